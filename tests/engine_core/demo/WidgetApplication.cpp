// The widgets' scene in a frame window of its own. Injected input rests the pointer on the
// second image button so that it shows its hover frame; the countdown runs once a second. A
// screenshot taken a few seconds after the start shows every widget.
#include <filesystem>

#include "platform/base/Settings.h"
#include "platform/user/testing/DesktopDriver.h"
#include "tests/engine_core/demo/WidgetDemo.h"

namespace {

constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT_PTR kCleanTimer = 2;
constexpr UINT kHoverMs = 300;
// The demo script has played its sound by then; the files may go.
constexpr UINT kCleanMs = 2000;

class CWidgetDemoApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        m_folder = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TmpDir, "/tmp"))
            / ("vinq-widgets-demo-" + std::to_string(::GetCurrentProcessId()));
        std::filesystem::create_directories(m_folder);
        m_scene.folder = m_folder.string();

        if (!demo::OpenSceneWindow(
                "引擎控件", 60, 60, widgets::kSceneWidth, widgets::kSceneHeight, &m_scene, &m_frame, &m_view))
            return FALSE;
        m_frame->SetTimer(kHoverTimer, kHoverMs, Hover);
        m_frame->SetTimer(kCleanTimer, kCleanMs, Clean);
        return TRUE;
    }

private:
    static CWidgetDemoApp* App() { return static_cast<CWidgetDemoApp*>(AfxGetApp()); }
    static void CALLBACK Hover(HWND hwnd, UINT, UINT_PTR id, DWORD)
    {
        POINT at = widgets::kButtonCentres[1];
        App()->m_view->ClientToScreen(&at);
        vinq::user::DesktopDriver::MoveTo(at);
        ::KillTimer(hwnd, id);
    }
    static void CALLBACK Clean(HWND hwnd, UINT, UINT_PTR id, DWORD)
    {
        std::error_code ignored;
        std::filesystem::remove_all(App()->m_folder, ignored);
        ::KillTimer(hwnd, id);
    }

    std::filesystem::path m_folder;
    WidgetScene m_scene;
    CTestPaneFrame* m_frame { nullptr };
    CDemoTableView* m_view { nullptr };
};

CWidgetDemoApp theApp;

} // namespace
