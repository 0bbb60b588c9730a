/*
 * Tests how windows become invalid and when they are painted. A test usually pumps once to get rid
 * of the paint a new window brings with it, clears its record, invalidates something and then
 * checks which WM_PAINT messages follow. Painting is observed through handlers that log it,
 * through RecordingWindow's message counts, or through pixels in a snapshot of the Desktop. Tests
 * that read pixels change the size of the shared Desktop and set it back to the defaults at the
 * end.
 */
#include "UserTestSupport.h"

#include "platform/display/Desktop.h"

#include <vector>

using vinq::display::Desktop;
using vinq::display::Surface;
using vinq::user::RecordingWindow;

namespace {

// Paints and remembers what BeginPaint said.
struct PaintLog {
    std::vector<RECT> rects;
    std::vector<BOOL> erased;
};

// Builds a handler that does its own painting. BeginPaint supplies the rectangle and erase flag
// and validates the window, so one invalidation gives one entry. The handler keeps only the
// pointer, so the log has to exist for as long as paints can arrive.
RecordingWindow::Handler Painter(PaintLog* log)
{
    return [log](HWND hwnd, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        if (msg != WM_PAINT)
            return 0;
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        log->rects.push_back(ps.rcPaint);
        log->erased.push_back(ps.fErase);
        EndPaint(hwnd, &ps);
        *handled = true;
        return 0;
    };
}

TEST_F(UserTest, InvalidationsCoalesceIntoOnePaintOfTheirUnion)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 200, 100 });
    PaintLog log;
    window.SetHandler(Painter(&log));
    pump.Pump();
    log = {};
    RECT a { 10, 10, 20, 20 };
    RECT b { 50, 5, 60, 15 };
    InvalidateRect(window.Hwnd(), &a, FALSE);
    InvalidateRect(window.Hwnd(), &b, FALSE);
    pump.Pump();
    ASSERT_EQ(log.rects.size(), 1u);
    // The union of a and b: left min(10, 50) = 10, top min(10, 5) = 5, right max(20, 60) = 60,
    // bottom max(20, 15) = 20.
    RECT expected { 10, 5, 60, 20 };
    EXPECT_TRUE(EqualRect(&log.rects[0], &expected));
    // A result of 0 means nothing was left to handle: the single paint validated both areas.
    EXPECT_EQ(pump.Pump(), 0);
}

TEST_F(UserTest, EraseIsSentFromBeginPaintAndFillsTheClassBrush)
{
    Desktop::Get().Configure(640, 480);
    RecordingWindow window(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 140, 130 });
    pump.Pump();
    window.Clear();
    // TRUE asks for the background to be erased, which is what leads BeginPaint to send
    // WM_ERASEBKGND.
    InvalidateRect(window.Hwnd(), nullptr, TRUE);
    pump.Pump();
    EXPECT_EQ(window.Count(WM_ERASEBKGND), 1);
    Surface screen = Desktop::Get().Snapshot();
    // COLOR_WINDOW is white.
    EXPECT_EQ(screen.Row(110)[110] & 0xFFFFFF, 0xFFFFFFu);
    // The window covers 100 to 140 across and 100 to 130 down, so (90, 90) lies outside it and
    // must still show the desktop.
    EXPECT_EQ(screen.Row(90)[90], Desktop::kBackgroundPixel);
    Desktop::Get().Configure(Desktop::kDefaultWidth, Desktop::kDefaultHeight);
}

TEST_F(UserTest, UpdateWindowAndRedrawNowPaintAtOnce)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE);
    PaintLog log;
    window.SetHandler(Painter(&log));
    pump.Pump();
    log = {};
    InvalidateRect(window.Hwnd(), nullptr, FALSE);
    UpdateWindow(window.Hwnd());
    EXPECT_EQ(log.rects.size(), 1u);
    // Nothing is invalid any more, so this call must not paint and the count stays at 1.
    UpdateWindow(window.Hwnd());
    EXPECT_EQ(log.rects.size(), 1u);
    // RDW_UPDATENOW paints before the call returns, so the count reaches 2 without pumping.
    RedrawWindow(window.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(log.rects.size(), 2u);
    EXPECT_EQ(pump.Pump(), 0);
}

TEST_F(UserTest, ParentsPaintBeforeChildrenAndHiddenWindowsWait)
{
    RecordingWindow parent(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 100, 100 });
    RecordingWindow child(WS_CHILD | WS_VISIBLE, parent.Hwnd(), RECT { 10, 10, 50, 50 });
    RecordingWindow hidden(WS_POPUP);
    std::vector<HWND> painted;
    // Only notes the window and leaves handled alone, unlike Painter, which paints and claims the
    // message itself.
    auto note = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
        if (msg == WM_PAINT)
            painted.push_back(hwnd);
        return 0;
    };
    parent.SetHandler(note);
    child.SetHandler(note);
    hidden.SetHandler(note);
    pump.Pump();
    painted.clear();
    // The child is invalidated first on purpose: the expected order, parent then child, cannot
    // come from the order of these calls.
    InvalidateRect(child.Hwnd(), nullptr, FALSE);
    InvalidateRect(parent.Hwnd(), nullptr, FALSE);
    InvalidateRect(hidden.Hwnd(), nullptr, FALSE);
    pump.Pump();
    EXPECT_EQ(painted, (std::vector<HWND> { parent.Hwnd(), child.Hwnd() }));
    painted.clear();
    // The invalidation made while the window was hidden gave no paint; showing it brings one.
    ShowWindow(hidden.Hwnd(), SW_SHOWNOACTIVATE);
    pump.Pump();
    EXPECT_EQ(painted, (std::vector<HWND> { hidden.Hwnd() }));
}

TEST_F(UserTest, AChildsLoneScrollBarIsRepaintedAfterItsParentPaintsOverIt)
{
    Desktop::Get().Configure(640, 480);
    RecordingWindow parent(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 300, 200 });
    RecordingWindow child(WS_CHILD | WS_VISIBLE | WS_VSCROLL, parent.Hwnd(), RECT { 0, 0, 100, 80 });
    SCROLLINFO info { sizeof info, SIF_RANGE | SIF_PAGE, 0, 299, 80, 0, 0 };
    SetScrollInfo(child.Hwnd(), SB_VERT, &info, TRUE);
    pump.Pump();
    child.Clear();
    // The parent's erase fills its whole client area, the child's bar included.
    InvalidateRect(parent.Hwnd(), nullptr, TRUE);
    pump.Pump();
    EXPECT_EQ(child.Count(WM_NCPAINT), 1);
    Surface screen = Desktop::Get().Snapshot();
    // The child sits at the parent's origin, so it covers 100 to 200 across on screen. Pixel (192,
    // 108) is 92 across and 8 down in the child, on the bar at its right edge, while x = 150 falls
    // in its client area. The mask drops the top byte, leaving just the colour.
    EXPECT_NE(screen.Row(108)[192] & 0xFFFFFF, 0xFFFFFFu) << "the up arrow's face";
    EXPECT_EQ(screen.Row(108)[150] & 0xFFFFFF, 0xFFFFFFu) << "the client area";
    Desktop::Get().Configure(Desktop::kDefaultWidth, Desktop::kDefaultHeight);
}

TEST_F(UserTest, ValidateRectRemovesThePendingPaint)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE);
    pump.Pump();
    window.Clear();
    InvalidateRect(window.Hwnd(), nullptr, FALSE);
    ValidateRect(window.Hwnd(), nullptr);
    pump.Pump();
    EXPECT_EQ(window.Count(WM_PAINT), 0);
    RECT update;
    // Validating the whole window empties its update region, so there is no rectangle left to
    // report.
    EXPECT_FALSE(GetUpdateRect(window.Hwnd(), &update, FALSE));
}

TEST_F(UserTest, WindowsOfAnotherThreadPaintOnTheirOwnThread)
{
    std::atomic<DWORD> paintedOn { 0 };
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HWND hwnd = nullptr;
    TestThread worker([&] {
        RecordingWindow box(WS_POPUP | WS_VISIBLE);
        box.SetHandler([&](HWND, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
            if (msg == WM_PAINT)
                paintedOn = GetCurrentThreadId();
            return 0;
        });
        hwnd = box.Hwnd();
        // hwnd is a plain variable shared by two threads; it is written before this event is set
        // and read after the wait, which orders the accesses.
        SetEvent(ready);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
    });
    WaitForSingleObject(ready, INFINITE);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Returns once the worker has handled the message. That does not prove it has painted, so the
    // loop below waits for the handler to store its thread id in place of the initial 0.
    SendMessage(hwnd, WM_NULL, 0, 0);
    while (!paintedOn.load())
        std::this_thread::yield();
    EXPECT_EQ(paintedOn.load(), worker.Id());
    // WM_QUIT makes the worker's GetMessage return 0. Without it the loop would never end and Join
    // would hang.
    PostThreadMessage(worker.Id(), WM_QUIT, 0, 0);
    worker.Join();
    CloseHandle(ready);
}

} // namespace
