// The table scene started as the host view starts it, without a window, at 1280x800, for the
// game's benchmarks; the application object and the program folder are the bench program's.
#pragma once

#include "engine/resources/ResourceManager.h"
#include "game/TableScene.h"
#include "platform/mfc/CDC.h"
#include "platform/user/WinUser.h"

namespace vinq::bench {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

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

} // namespace vinq::bench
