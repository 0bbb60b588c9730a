// The table scene the game's harnesses start once, headless, and keep for the whole run: the
// host view's start without a window, and its stop, which a replay runs when its inputs are
// done (VinqFuzzFinish, below) while the thread's message queue still stands.
#pragma once

#include "engine/resources/ResourceManager.h"
#include "game/TableScene.h"
#include "platform/mfc/CDC.h"
#include "platform/user/WinUser.h"

// Defined by a harness that keeps a world for the whole run; the replay driver calls it after
// the last input. Under a fuzzing driver the process ends without it.
extern "C" void VinqFuzzFinish();

namespace vinq::fuzz {

// The scene started at the size; the screen's device context, for StopScene.
inline CDC* StartScene(TableScene& scene, int width, int height)
{
    scene.InitScreenConfig();
    scene.ConfigureScreen();
    scene.SystemStart();
    CDC* dc = CDC::FromHandle(::GetDC(nullptr));
    scene.InitScreen(dc, width, height);
    scene.OnPrepareResources();
    scene.OnLoadResources();
    scene.OnCreateScene();
    scene.OnSceneStarted();
    return dc;
}

inline void StopScene(TableScene& scene, CDC* dc)
{
    scene.SystemShutdown();
    ::ReleaseDC(nullptr, dc->GetSafeHdc());
    while (ResourceManager::Instance()->Release() > 0) { }
}

// The one world a harness keeps from input to input (the scene's start is the slow part): made
// at the first input, ended by StopKeptWorld from the harness's VinqFuzzFinish.
template <class World> World*& KeptWorldSlot()
{
    static World* world = nullptr;
    return world;
}
template <class World> World& KeptWorld()
{
    World*& world = KeptWorldSlot<World>();
    if (!world)
        world = new World;
    return *world;
}
template <class World> void StopKeptWorld()
{
    delete KeptWorldSlot<World>();
    KeptWorldSlot<World>() = nullptr;
}

} // namespace vinq::fuzz
