// The game benchmarks' table: the program folder of the run (a scratch folder that sees the
// build's skins, named before the application object, whose engine system takes it at once),
// the application the scene asks for its seats, room, settings and table data (an empty
// table, seated at no chair, whose requests go nowhere), and a scene started as the host view starts it, without
// a window.
#pragma once

#include "engine/resources/ResourceManager.h"
#include "game/CardApp.h"
#include "game/TableScene.h"
#include "platform/base/Paths.h"
#include "platform/mfc/CDC.h"
#include "tests/support/BuiltAssets.h"
#include "tests/support/ScratchFolder.h"

namespace vinq::bench::game {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

inline const ScratchFolder& ProgramFolder()
{
    static const ScratchFolder folder;
    static const bool linked = [] {
        LinkBuiltAssets(VINQ_PROGRAM_DIR_PATH, folder.Path(), { "skins" });
        PlatformSetProgramDirectory(folder.Path());
        return true;
    }();
    (void)linked;
    return folder;
}

class CBenchCardApp : public CCardApp {
public:
    BOOL InitInstance() override { return FALSE; }
    using CGameApp::m_nChairNo;
    using CGameApp::m_room;
    using CGameApp::m_seats;
};

class StartedTable {
public:
    StartedTable()
    {
        scene.InitScreenConfig();
        scene.ConfigureScreen();
        scene.SystemStart();
        scene.InitScreen(dc, kWidth, kHeight);
        scene.OnPrepareResources();
        scene.OnLoadResources();
        scene.OnCreateScene();
        scene.OnSceneStarted();
    }
    ~StartedTable()
    {
        scene.SystemShutdown();
        ::ReleaseDC(nullptr, dc->GetSafeHdc());
        while (ResourceManager::Instance()->Release() > 0) { }
    }
    int Compose() { return scene.GetObjectManager().Compose(scene.GetLogicalBuffer()); }

    CDC* dc { CDC::FromHandle(::GetDC(nullptr)) };
    TableScene scene;
};

} // namespace vinq::bench::game

// Defined once, in TableSceneBench.cpp, after the program folder.
extern vinq::bench::game::CBenchCardApp theApp;
