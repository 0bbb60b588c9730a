// The engine's frame loop runs on a 5 ms timer and mouse moves: WM_TIMER and WM_MOUSEMOVE
// through a three-level message map behind the PreTranslateMessage walk (a view in a
// splitter in the main frame), against the same messages to a raw window procedure.
#include "platform/mfc/Mfc.h"
#include "platform/user/ModalLoop.h"

#include <benchmark/benchmark.h>

namespace {

class CBenchApp : public CWinApp {
public:
    CBenchApp() : CWinApp("DispatchBench") { }
};
// MFC expects one application object, built before main; RunMapped lends it the main window for
// the length of a run.
CBenchApp theApp;

// A plain long is enough, as both the mapped handlers and RawProc run on the thread that pumps.
long g_handled = 0;

class CFrameLevel : public CWnd {
protected:
    afx_msg void OnTimer(UINT_PTR) { ++g_handled; }
    // Post sends x from 0 to 1023, so the test always holds and adds one. It is there to make the
    // handler use the decoded point.
    afx_msg void OnMouseMove(UINT, CPoint point) { g_handled += point.x > -1; }
    DECLARE_MESSAGE_MAP()
};
// The two measured messages are mapped only in this base class, so a message to CHostLevel is
// looked up in two other maps before it is found here.
BEGIN_MESSAGE_MAP(CFrameLevel, CWnd)
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

class CTableLevel : public CFrameLevel {
protected:
    // These handlers and those of CHostLevel are never the target of a posted message; their
    // entries give the search something to pass over.
    afx_msg void OnSize(UINT, int, int) { }
    afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return TRUE; }
    afx_msg void OnLButtonDown(UINT, CPoint) { }
    afx_msg void OnLButtonUp(UINT, CPoint) { }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTableLevel, CFrameLevel)
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

class CHostLevel : public CTableLevel {
public:
    // Claims keyboard messages only. WM_TIMER and WM_MOUSEMOVE both lie above WM_KEYLAST, so they
    // pay for the two comparisons and go on to be dispatched.
    BOOL PreTranslateMessage(MSG* pMsg) override { return pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST; }

protected:
    afx_msg void OnKeyDown(UINT, UINT, UINT) { }
    afx_msg void OnKeyUp(UINT, UINT, UINT) { }
    afx_msg void OnRButtonDown(UINT, CPoint) { }
    afx_msg void OnRButtonUp(UINT, CPoint) { }
    afx_msg BOOL OnMouseWheel(UINT, short, CPoint) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHostLevel, CTableLevel)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

LRESULT CALLBACK RawProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_TIMER:
        ++g_handled;
        return 0;
    case WM_MOUSEMOVE:
        // Does the same work as CFrameLevel's handler, so that the two results differ by the
        // dispatch alone.
        g_handled += GET_X_LPARAM(lParam) > -1;
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

HWND MakeRawWindow()
{
    // A class name can be registered only once in a process, so the static does it on the first
    // call and later calls just create a window.
    static bool registered = [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = RawProc;
        wc.lpszClassName = "VinqBenchRawView";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowEx(0, "VinqBenchRawView", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

void Post(HWND hwnd, UINT message, int i)
{
    if (message == WM_TIMER)
        PostMessage(hwnd, WM_TIMER, 0, 0);
    else
        PostMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(i & 0x3FF, 100));
}

void RunMapped(benchmark::State& state, UINT message)
{
    // Three nested windows, so a message for the view has two parents above it on the
    // PreTranslateMessage walk.
    CWnd frame;
    frame.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
    CWnd splitter;
    splitter.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 400, 300), &frame, AFX_IDW_PANE_FIRST);
    CHostLevel view;
    view.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 300, 300), &splitter, AFX_IDW_PANE_FIRST);
    // The pump finds the main window through the application object, so this has to be set before
    // the first message is taken out.
    theApp.m_pMainWnd = &frame;
    const int batch = static_cast<int>(state.range(0));
    MSG msg;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            Post(view.m_hWnd, message, i);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            vinq::user::PumpMessage(msg);
    }
    state.SetItemsProcessed(state.iterations() * batch);
    // The application object outlives this function, so the pointer to the local frame is cleared
    // before the frame goes.
    theApp.m_pMainWnd = nullptr;
    // Destroys the splitter and view windows too, while their C++ objects are still alive.
    frame.DestroyWindow();
}

void RunRaw(benchmark::State& state, UINT message)
{
    HWND hwnd = MakeRawWindow();
    const int batch = static_cast<int>(state.range(0));
    MSG msg;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            Post(hwnd, message, i);
        // The bare Win32 loop: translate and dispatch, without the walk that PumpMessage makes in
        // RunMapped.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    DestroyWindow(hwnd);
}

void BM_TimerThroughMessageMap(benchmark::State& state) { RunMapped(state, WM_TIMER); }
void BM_TimerToRawProcedure(benchmark::State& state) { RunRaw(state, WM_TIMER); }
void BM_MouseMoveThroughMessageMap(benchmark::State& state) { RunMapped(state, WM_MOUSEMOVE); }
void BM_MouseMoveToRawProcedure(benchmark::State& state) { RunRaw(state, WM_MOUSEMOVE); }

BENCHMARK(BM_TimerThroughMessageMap)->Arg(64);
BENCHMARK(BM_TimerToRawProcedure)->Arg(64);
BENCHMARK(BM_MouseMoveThroughMessageMap)->Arg(64);
BENCHMARK(BM_MouseMoveToRawProcedure)->Arg(64);

} // namespace
