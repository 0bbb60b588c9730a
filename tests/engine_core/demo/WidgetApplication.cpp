// The widgets' scene in a frame window of its own. Injected input rests the pointer on the
// second image button so that it shows its hover frame; the countdown runs once a second. A
// screenshot taken a few seconds after the start shows every widget.
#include <filesystem>

#include "framework/GameMessages.h"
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

        RECT frame { 0, 0, widgets::kSceneWidth, widgets::kSceneHeight };
        ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CLIENTEDGE);
        m_frame = new CTestPaneFrame();
        if (!m_frame->Create(nullptr, "引擎控件", WS_OVERLAPPEDWINDOW,
                CRect(60, 60, 60 + frame.right - frame.left, 60 + frame.bottom - frame.top)))
            return FALSE;
        m_pMainWnd = m_frame;
        m_view = new CDemoTableView();
        CRect client;
        m_frame->GetClientRect(&client);
        if (!m_view->Create(nullptr, "", AFX_WS_DEFAULT_VIEW, client, m_frame, AFX_IDW_PANE_FIRST))
            return FALSE;
        m_frame->m_pTable = m_view;
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
        m_view->AttachSystem(&m_scene);
        m_view->SendMessage(WM_PANE_ENTER_GAME);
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
