// The game tests' application object, whose seats, room and table data a test sets directly,
// and a fixture that starts the table scene without a window against the build's packs, on the
// manual clock, with the program folder in the test's scratch root.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/EngineClock.h"
#include "engine/core/Entity.h"
#include "engine/core/ObjectManager.h"
#include "engine/resources/ResourceManager.h"
#include "framework/GameApp.h"
#include "game/TableScene.h"
#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "platform/mfc/CDC.h"
#include "rules/TableRecords.h"
#include "tests/support/ScratchFolder.h"

class CTableTestApp : public CGameApp {
public:
    CTableTestApp()
        : CGameApp("vinq", 31181, 29, 0)
    {
    }
    BOOL InitInstance() override { return FALSE; }
    BYTE* GetGameDataBuffer(int* pnSize) override
    {
        *pnSize = sizeof table;
        return reinterpret_cast<BYTE*>(&table);
    }

    // Empty seats and room, seated at chair 0, no game data.
    void Clear()
    {
        table = TableSnapshot {};
        for (PlayerRecord& seat : m_seats)
            seat = PlayerRecord {};
        m_room = RoomRecord {};
        m_nChairNo = 0;
        m_bLookOn = 0;
        m_nGameId = 0;
        SetGameDataReceived(0);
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

    TableSnapshot table {};
    using CGameApp::m_bLookOn;
    using CGameApp::m_nChairNo;
    using CGameApp::m_nGameId;
    using CGameApp::m_room;
    using CGameApp::m_seats;
};
extern CTableTestApp theApp;

// The program folder of the whole run (the engine takes it once): a scratch folder that sees
// the build's skins, so that the engine's log stays below the scratch root.
class GameProgramFolder : public testing::Environment {
public:
    void SetUp() override
    {
        m_folder = std::make_unique<ScratchFolder>();
        s_skins = *m_folder / "skins";
        std::filesystem::create_symlink(std::string(VINQ_PROGRAM_DIR_PATH) + "/skins", s_skins);
        PlatformSetProgramDirectory(m_folder->Path());
    }
    void TearDown() override
    {
        PlatformSetProgramDirectory("");
        m_folder.reset();
    }
    // The link through which the program folder sees the skins.
    static const std::string& Skins() { return s_skins; }

private:
    std::unique_ptr<ScratchFolder> m_folder;
    static inline std::string s_skins;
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
