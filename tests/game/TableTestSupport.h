// The game tests' application object, whose seats, room and table data a test sets directly,
// and a fixture that starts the table scene without a window against the build's packs, on the
// manual clock, with the program folder in the test's scratch root.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/core/Entity.h"
#include "engine/core/ObjectManager.h"
#include "engine/resources/ResourceManager.h"
#include "game/CardApp.h"
#include "game/CardConnection.h"
#include "game/TableScene.h"
#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "platform/base/Settings.h"
#include "platform/mfc/CDC.h"
#include "rules/TableRecords.h"
#include "tests/support/BuiltAssets.h"
#include "tests/support/ScratchFolder.h"

// A connection that keeps every request it is asked to send and answers each as sent, with
// the reply record when one is set.
class CRecordingConnection : public CCardConnection {
public:
    struct Request {
        int code;
        std::vector<uint8_t> body;
    };
    BOOL SendRequest(CString& strError, int nCode, int& nLength, const void* pBody, int& nReplyCode, BYTE*& pReply, BOOL) override
    {
        const auto* bytes = static_cast<const uint8_t*>(pBody);
        requests.push_back(Request { nCode, std::vector<uint8_t>(bytes, bytes + nLength) });
        nReplyCode = replyCode;
        pReply = nullptr;
        if (nCode == failingCode) {
            strError = failingText;
            return FALSE;
        }
        if (!replyRecord.empty()) {
            pReply = new BYTE[replyRecord.size()];
            std::memcpy(pReply, replyRecord.data(), replyRecord.size());
            nLength = static_cast<int>(replyRecord.size());
        }
        return TRUE;
    }
    // The table messages among them (request 229510), by their code at 8.
    std::vector<Request> TableMessages(int code) const
    {
        std::vector<Request> found;
        for (const Request& r : requests)
            if (r.code == 229510 && r.body.size() >= 20 && *reinterpret_cast<const int32_t*>(&r.body[8]) == code)
                found.push_back(r);
        return found;
    }
    int Count(int code) const
    {
        int n = 0;
        for (const Request& r : requests)
            n += r.code == code;
        return n;
    }

    std::vector<Request> requests;
    // The reply code and record of every request; a request of the failing code is not sent,
    // with the text.
    int replyCode { 0 };
    std::vector<uint8_t> replyRecord;
    int failingCode { 0 };
    CString failingText;
};

class CTableTestApp : public CCardApp {
public:
    BOOL InitInstance() override { return FALSE; }
    CCardConnection* GetConnection() override { return &connection; }
    // The scene a test started, in place of the application's own.
    GameBaseSystem* GetTableScene() override { return scene ? scene : CCardApp::GetTableScene(); }

    // Empty seats, table data and room, settings 0, seated at chair 0, no game data.
    void Clear()
    {
        std::memset(GetTableData().GetBuffer(), 0, CCardTableData::GetBufferSize());
        for (PlayerRecord& seat : m_seats)
            seat = PlayerRecord {};
        m_room = RoomRecord {};
        m_nChairNo = 0;
        m_bLookOn = 0;
        SetSettings(GameSettings {});
        SetGameDataReceived(0);
        connection.requests.clear();
        connection.replyCode = 0;
        connection.replyRecord.clear();
        connection.failingCode = 0;
        scene = nullptr;
    }
    void Seat(int chair, int userId, const char* name, int female = 0)
    {
        PlayerRecord& seat = m_seats[chair];
        seat = PlayerRecord {};
        seat.nUserId = userId;
        seat.bFemale = female;
        seat.nChairNo = chair;
        GbkCopyField(seat.szName, sizeof seat.szName, name);
    }
    TableSnapshot& Table() { return *GetTableData().GetSnapshot(); }

    CRecordingConnection connection;
    GameBaseSystem* scene { nullptr };
    using CGameApp::m_bLookOn;
    using CGameApp::m_nChairNo;
    using CGameApp::m_room;
    using CGameApp::m_seats;
};
extern CTableTestApp theApp;

// The program folder of the whole run, below the scratch root and seeing the build's skins,
// so that the engine's log stays out of the build. The engine takes the folder once, when the
// application object is built: the path is named then (TestApp.cpp), the folder made when
// the tests start.
class GameProgramFolder : public testing::Environment {
public:
    static const std::string& Path()
    {
        static const std::string path = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/game-program-"
            + std::to_string(getpid());
        return path;
    }
    static std::string Skins() { return Path() + "/skins"; }
    void SetUp() override
    {
        std::filesystem::create_directories(Path());
        LinkBuiltAssets(VINQ_PROGRAM_DIR_PATH, Path(), { "skins" });
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(Path(), ignored);
    }
};

// The scene of a test, started headless at a size.
class TableSceneTest : public testing::Test {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override
    {
        theApp.Clear();
        PlatformClock::UseManual();
        EngineClock::ResetForTesting();
        ResourceManager::SetMessageBoxHook([](const char* text) { resourceBoxes.push_back(GbkToUtf8(text)); });
        resourceBoxes.clear();
    }
    void TearDown() override
    {
        if (started)
            scene->SystemShutdown();
        scene.reset();
        if (dc)
            ::ReleaseDC(nullptr, dc->GetSafeHdc());
        while (ResourceManager::Instance()->Release() > 0) { }
        ResourceManager::SetMessageBoxHook(nullptr);
        PlatformClock::UseReal();
    }

    // The host view's start without a window: the screen, resources, creation and start.
    void Start(int width = kWidth, int height = kHeight)
    {
        scene->InitScreenConfig();
        scene->ConfigureScreen();
        scene->SystemStart();
        started = true;
        dc = CDC::FromHandle(::GetDC(nullptr));
        scene->InitScreen(dc, width, height);
        scene->OnPrepareResources();
        scene->OnLoadResources();
        scene->OnCreateScene();
        scene->OnSceneStarted();
    }
    void Resize(int width, int height)
    {
        scene->OnResize(dc, width, height);
        scene->OnLayout();
    }
    // Runs the queued applies and events as frames would.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            PlatformClock::Advance(40);
            scene->FrameDue();
            scene->GetObjectManager().RunApplies();
            scene->DispatchEvents();
        }
    }

    ObjectManager& manager() { return scene->GetObjectManager(); }

    std::unique_ptr<TableScene> scene { std::make_unique<TableScene>() };
    CDC* dc { nullptr };
    bool started { false };
    static inline std::vector<std::string> resourceBoxes;
};

#include "platform/gdi/Gdi.h"

// The table as the next frame would show it, without the colour bits' top byte: w x h pixels.
inline std::vector<uint32_t> ComposeTable(TableScene& scene, int w, int h)
{
    scene.RedrawAll();
    CDC* buffer = scene.GetLogicalBuffer();
    scene.GetObjectManager().Compose(buffer);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(buffer->GetSafeHdc(), OBJ_BITMAP));
    GetBitmapBits(bitmap, static_cast<LONG>(px.size() * 4), px.data());
    for (uint32_t& p : px)
        p &= 0xFFFFFF;
    return px;
}

// The folder of the game's screenshots below the test scratch root, made when missing.
inline std::string GameShotFolder()
{
    const std::string folder = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/game";
    std::filesystem::create_directories(folder);
    return folder;
}
