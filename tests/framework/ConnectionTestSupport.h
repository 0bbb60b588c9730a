// What the connection's tests share: an application with a fixed state, a game-data buffer
// with a guard behind it and recorded hooks; a main frame whose table view records the idle-kick
// calls; a connection whose SendRequest is scripted (no socket); and a stand-in server core on
// loopback with the test run's deployment configuration.
#pragma once

#include "framework/GameConnection.h"
#include "framework/GameTableView.h"
#include "net/DeploymentConfig.h"
#include "peers/server/core/ServerCore.h"
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"
#include "platform/base/SystemInfo.h"
#include "platform/user/WinUser.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/Signal.h"
#include "tests/support/TestBody.h"
#include "tests/framework/ScratchInstall.h"
#include "tests/framework/ScriptedConnection.h"
#include "tests/framework/TestGameApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

constexpr int kOwnUser = 1001;
constexpr int kOtherUser = 2002;
constexpr int kGameId = 1070900;
constexpr int kRoomId = 7;
constexpr int kTableNo = 5;
constexpr int kOwnChair = 2;
constexpr int kOwnSilver = 5000;
constexpr int kRoomTag = 44;
// The size of the game's table data, which the game hands out as its buffer.
constexpr int kGameDataSize = 8612;
inline const char kMachineId[] = "MACHINE-ID-0001";
inline const char kOwnName[] = "玩家甲";
inline const char kRoomName[] = "银子房";

class CConnectionTestApp : public CStateGameApp {
public:
    CConnectionTestApp()
    {
        m_nUserId = kOwnUser;
        m_nGameId = kGameId;
        m_nTableNo = kTableNo;
        m_nChairNo = kOwnChair;
        m_room.nOptions = ROOM_OPTION_SILVER;
        m_room.nConfig = ROOM_CONFIG_SAFEBOX_IN_GAME | ROOM_CONFIG_TABLE_REQUEST | ROOM_CONFIG_TABLE_CHANGE;
        m_room.nTag = kRoomTag;
        m_nRoomId = kRoomId;
        std::strcpy(m_szRoomName, kRoomName);
        Seat(kOwnChair, kOwnUser, kOwnName, kOwnSilver);
        Seat(0, kOtherUser, "乙", 800);
        m_seats[kOwnChair].nFlags = PLAYER_FLAG_MEMBER;
        std::memset(m_gameData.guard, 0xEE, sizeof m_gameData.guard);
    }
    void Seat(int chair, int userId, const char* name, int silver)
    {
        m_seats[chair] = {};
        m_seats[chair].nUserId = userId;
        m_seats[chair].nChairNo = chair;
        m_seats[chair].nTableNo = kTableNo;
        m_seats[chair].nSilver = silver;
        std::strcpy(m_seats[chair].szName, name);
    }

    BYTE* GetGameDataBuffer(int* pnSize) override
    {
        *pnSize = kGameDataSize;
        return m_gameData.data;
    }
    void OnTooLittleSilver(const BYTE* pReply, int nLength) override { Record("too little", pReply, nLength); }
    void OnTooMuchSilver(const BYTE* pReply, int nLength) override { Record("too much", pReply, nLength); }
    void Record(const char* what, const BYTE* pReply, int nLength)
    {
        hook = what;
        hookBody.assign(pReply, pReply + nLength);
    }

    bool GuardIntact() const
    {
        for (BYTE b : m_gameData.guard) {
            if (b != 0xEE)
                return false;
        }
        return true;
    }

    using CGameApp::m_bGameDataReceived;
    using CGameApp::m_nRoomId;
    using CGameApp::m_szRoomName;

    struct {
        BYTE data[kGameDataSize] {};
        BYTE guard[64];
    } m_gameData;
    std::string hook;
    Bytes hookBody;
};

class CRecordingTableView : public CTestGameTableView {
public:
    void ArmIdleKick() override { ++armed; }
    void StopIdleKick() override { ++stopped; }
    int armed { 0 };
    int stopped { 0 };
};

class CTableFrame : public CTestGameFrameWnd {
public:
    CGameTableView* GetTableView() override { return &view; }
    CRecordingTableView view;
};

// The application, its main frame and the scratch installation of one test; the machine id is
// fixed by the platform INI.
class ConnectionState {
public:
    ConnectionState()
    {
        PlatformSetFakeAdapters({});
        WritePrivateProfileString("SYSTEM", "UniqueID", kMachineId, install.PlatformIni().c_str());
        app.m_pMainWnd = &frame;
    }
    ~ConnectionState()
    {
        app.m_pMainWnd = nullptr;
        PlatformUseRealAdapters();
    }

    ScratchInstall install;
    CConnectionTestApp app;
    CTableFrame frame;
};

// A connection to a real socket for the test's application, whose time-out a test may set.
class CTestConnection : public CGameConnection {
public:
    explicit CTestConnection(CGameApp& app) : CGameConnection(nullptr, 0, 0, 0), m_app(app) { }
    CGameApp* GetApp() override { return &m_app; }
    int GetRequestTimeout(int nCode) override
    {
        auto it = timeouts.find(nCode);
        if (it != timeouts.end())
            return it->second;
        return timeoutSeconds > 0 ? timeoutSeconds : CGameConnection::GetRequestTimeout(nCode);
    }
    using CGameConnection::m_proxySocket;
    // Seconds for every code, and for single codes.
    int timeoutSeconds { 0 };
    std::map<int, int> timeouts;

private:
    CGameApp& m_app;
};

// A stand-in server core on loopback, speaking the test run's deployment configuration.
class CoreFixture : public testing::Test {
protected:
    void SetUp() override
    {
        StartLoopbackSockets();
        vinq::peers::ServerCoreOptions options = vinq::peers::ServerCoreOptions::FromConfig(vinq::net::TheDeploymentConfig());
        options.log = m_log.Sink();
        m_core = std::make_unique<vinq::peers::ServerCore>(options);
        ASSERT_TRUE(m_core->Start());
        m_connection.InitCodec();
        m_connection.SetNotifyThread(GetCurrentThreadId());
    }
    void TearDown() override
    {
        PlatformClock::UseReal();
        m_connection.Disconnect();
        m_core->Stop();
        DropQueuedSocketEvents();
    }

    bool ConnectDirectly()
    {
        int proxyFailed = 0;
        return m_connection.Connect("", "127.0.0.1", m_core->Port(), &proxyFailed) && proxyFailed == 0;
    }
    bool LogHas(const std::string& part) const { return m_log.Has(part); }

    ConnectionState m_state;
    std::unique_ptr<vinq::peers::ServerCore> m_core;
    CTestConnection m_connection { m_state.app };
    CapturedLog m_log;
};
