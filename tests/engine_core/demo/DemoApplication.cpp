// The demonstration scene in a frame window of its own. Once the scene runs, its timeline
// plays (a card flies across, a marker fades out and in, a lamp runs its frames) and injected
// input presses the button, drags it across the table and lets it go, so that a screenshot
// taken a few seconds after the start shows it where the drag left it.
#include <filesystem>

#include "platform/base/Settings.h"
#include "platform/user/testing/DesktopDriver.h"
#include "tests/engine_core/demo/EngineDemo.h"

namespace {

constexpr UINT_PTR kInputTimer = 1;
constexpr UINT kInputStepMs = 100;
// Where the drag takes the button, in the view's coordinates.
constexpr POINT kDragTarget { 250, 200 };
constexpr int kDragSteps = 8;

class CEngineDemoApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        std::filesystem::path folder = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TmpDir, "/tmp"))
            / ("vinq-engine-demo-" + std::to_string(::GetCurrentProcessId()));
        std::filesystem::create_directories(folder);
        std::string error;
        if (!demo::WritePacks(folder.string(), &m_packs, &error))
            return FALSE;
        m_scene.packs = &m_packs;

        if (!demo::OpenSceneWindow(
                "引擎演示", 100, 100, demo::kSceneWidth + 40, demo::kSceneHeight + 40, &m_scene, &m_frame, &m_view))
            return FALSE;
        m_scene.PlayTimeline();
        // Loaded now, the packs are no longer needed on disk.
        std::filesystem::remove_all(folder);
        m_frame->SetTimer(kInputTimer, kInputStepMs, InputStep);
        return TRUE;
    }

private:
    static POINT OnScreen(POINT client)
    {
        CEngineDemoApp* app = static_cast<CEngineDemoApp*>(AfxGetApp());
        app->m_view->ClientToScreen(&client);
        return client;
    }
    // One step of the drag every 100 ms: over the button, press, move, release.
    static void CALLBACK InputStep(HWND hwnd, UINT, UINT_PTR id, DWORD)
    {
        using vinq::user::DesktopDriver;
        CEngineDemoApp* app = static_cast<CEngineDemoApp*>(AfxGetApp());
        int step = app->m_step++;
        POINT start = demo::kButtonStart;
        if (step == 2) {
            DesktopDriver::MoveTo(OnScreen(start));
        } else if (step == 4) {
            DesktopDriver::Press(OnScreen(start));
        } else if (step > 4 && step <= 4 + kDragSteps) {
            int k = step - 4;
            POINT at { start.x + (kDragTarget.x - start.x) * k / kDragSteps,
                start.y + (kDragTarget.y - start.y) * k / kDragSteps };
            DesktopDriver::MoveTo(OnScreen(at));
        } else if (step == 6 + kDragSteps) {
            DesktopDriver::Release(OnScreen(kDragTarget));
            ::KillTimer(hwnd, id);
        }
    }

    demo::Packs m_packs;
    DemoScene m_scene;
    CTestPaneFrame* m_frame { nullptr };
    CDemoTableView* m_view { nullptr };
    int m_step { 0 };
};

CEngineDemoApp theApp;

} // namespace
