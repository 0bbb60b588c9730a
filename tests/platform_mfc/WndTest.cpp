/*
 * Checks how window objects and window handles are tied together, then some services for windows:
 * centring, the wait cursor and frame layout. The tests go through ways in which an object gets a
 * handle, such as creating, attaching and subclassing, and what happens to one side when the other
 * goes. Where a window must have a procedure of its own, a recording window supplies it and counts
 * the messages that reach it.
 */
#include "MfcTestSupport.h"

#include "platform/user/testing/RecordingWindow.h"

#include <string>
#include <vector>

namespace {

CWnd* g_fromTimer = nullptr;

// The callback is given the bare handle only, so the object has to come from the handle map.
void CALLBACK FrameTick(HWND hwnd, UINT, UINT_PTR, DWORD) { g_fromTimer = CWnd::FromHandle(hwnd); }

TEST_F(MfcTest, InsideATimerProcTheHandleMapsBackToItsObject)
{
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    g_fromTimer = nullptr;
    view.SetTimer(0, 5, FrameTick);
    pump.Advance(5);
    EXPECT_EQ(g_fromTimer, &view);
    view.KillTimer(0);
    view.DestroyWindow();
}

TEST_F(MfcTest, ForeignWindowsGetTemporaryObjectsAndDestroyedOnesNone)
{
    auto foreign = std::make_unique<RecordingWindow>(WS_POPUP);
    SetWindowText(foreign->Hwnd(), "大厅");
    HWND hwnd = foreign->Hwnd();
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    CWnd* temporary = CWnd::FromHandle(hwnd);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CWnd::FromHandle(hwnd), temporary);
    CString text;
    temporary->GetWindowText(text);
    EXPECT_EQ(text, "大厅");
    // The thread's idle time deletes the temporary, never the window.
    theApp.OnIdle(0);
    theApp.OnIdle(1);
    EXPECT_TRUE(IsWindow(hwnd));
    // The object behind temporary may be deleted by now and must not be used; this lookup starts
    // afresh.
    EXPECT_NE(CWnd::FromHandle(hwnd), nullptr);
    foreign.reset();
    EXPECT_EQ(CWnd::FromHandle(hwnd), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

class CSubclassing : public CWnd {
public:
    std::vector<std::string> calls;

protected:
    void PreSubclassWindow() override { calls.push_back("pre-subclass"); }
    afx_msg LRESULT OnProbe(WPARAM, LPARAM)
    {
        calls.push_back("probe");
        return 11;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSubclassing, CWnd)
    ON_MESSAGE(WM_USER + 1, OnProbe)
END_MESSAGE_MAP()

TEST_F(MfcTest, SubclassingPutsTheMapInFrontOfTheWindowsOwnProcedure)
{
    RecordingWindow window(WS_POPUP);
    CSubclassing wnd;
    ASSERT_TRUE(wnd.SubclassWindow(window.Hwnd()));
    // A second try is refused, and the single pre-subclass entry checked below shows that the hook
    // does not run again for it.
    EXPECT_FALSE(wnd.SubclassWindow(window.Hwnd()));
    EXPECT_EQ(CWnd::FromHandlePermanent(window.Hwnd()), &wnd);
    EXPECT_EQ(SendMessage(window.Hwnd(), WM_USER + 1, 0, 0), 11);
    // The map has no entry for WM_USER + 2, so it falls through to the recorder's procedure, while
    // WM_USER + 1 was answered with 11 and did not get there.
    SendMessage(window.Hwnd(), WM_USER + 2, 0, 0);
    EXPECT_EQ(window.Count(WM_USER + 1), 0);
    EXPECT_EQ(window.Count(WM_USER + 2), 1);
    EXPECT_EQ(wnd.UnsubclassWindow(), window.Hwnd());
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    SendMessage(window.Hwnd(), WM_USER + 1, 0, 0);
    EXPECT_EQ(window.Count(WM_USER + 1), 1);
    EXPECT_EQ(wnd.calls, (std::vector<std::string> { "pre-subclass", "probe" }));

    // Attached without subclassing, the window keeps its procedure alone.
    CSubclassing attached;
    ASSERT_TRUE(attached.Attach(window.Hwnd()));
    EXPECT_EQ(CWnd::FromHandle(window.Hwnd()), &attached);
    SendMessage(window.Hwnd(), WM_USER + 1, 0, 0);
    EXPECT_TRUE(attached.calls.empty());
    // Detached before the destructor runs, as a CWnd that still holds a handle destroys its
    // window.
    EXPECT_EQ(attached.Detach(), window.Hwnd());
    EXPECT_EQ(CWnd::FromHandlePermanent(window.Hwnd()), nullptr);
}

bool g_selfDeleted = false;

class CSelfDeleting : public CWnd {
public:
    ~CSelfDeleting() override { g_selfDeleted = true; }

protected:
    // This is the last call an object gets for its window, after the handle is gone. Deleting here
    // requires that the object was made with new.
    void PostNcDestroy() override { delete this; }
};

TEST_F(MfcTest, SelfDeletingWindowsGoWithTheirWindowAndObjectsTakeTheirWindowAlong)
{
    g_selfDeleted = false;
    auto* wnd = new CSelfDeleting;
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Read beforehand, since wnd is dangling once the window is destroyed.
    HWND hwnd = wnd->m_hWnd;
    DestroyWindow(hwnd);
    EXPECT_TRUE(g_selfDeleted);

    // A failed creation (an unknown class) ends the object too.
    g_selfDeleted = false;
    EXPECT_FALSE((new CSelfDeleting)->CreateEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    EXPECT_TRUE(g_selfDeleted);

    {
        CWnd member;
        ASSERT_TRUE(member.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        hwnd = member.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(MfcTest, WindowsAreCentredOverTheirParentOrTheWorkArea)
{
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    popup.CenterWindow();
    CRect work, rect;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    popup.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, work.left + (work.Width() - 200) / 2);
    EXPECT_EQ(rect.top, work.top + (work.Height() - 100) / 2);

    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "", 0, CRect(0, 0, 50, 20), &popup, 1));
    child.CenterWindow();
    child.GetWindowRect(&rect);
    popup.ScreenToClient(&rect);
    // Over the 200 by 100 parent the 50 by 20 child gets (200 - 50) / 2 = 75 and (100 - 20) / 2 =
    // 40.
    EXPECT_EQ(rect, CRect(75, 40, 125, 60));
    popup.DestroyWindow();
}

TEST_F(MfcTest, TheWaitCursorStaysUpUntilTheLastLevelEnds)
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    SetCursor(arrow);
    {
        CWaitCursor outer;
        EXPECT_EQ(GetCursor(), wait);
        // This raises the count to two, so the end below brings it back to one and the wait cursor
        // stays. The destructor of outer takes it to zero and puts the arrow back.
        theApp.BeginWaitCursor();
        SetCursor(arrow);
        theApp.RestoreWaitCursor();
        EXPECT_EQ(GetCursor(), wait);
        theApp.EndWaitCursor();
        EXPECT_EQ(GetCursor(), wait);
    }
    EXPECT_EQ(GetCursor(), arrow);
}

// A control bar that takes the top 30 pixels of its frame's layout.
class CTopBar : public CWnd {
protected:
    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        CRect bar(layout->rect.left, layout->rect.top, layout->rect.right, layout->rect.top + 30);
        AfxRepositionWindow(layout, m_hWnd, &bar);
        // Whoever is laid out next gets what is left, so the cut must equal the height of the bar
        // just placed: with a top of 0 the rest starts at 30.
        layout->rect.top += 30;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTopBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

TEST_F(MfcTest, AFrameLaysOutItsBarsAndGivesThePaneTheRest)
{
    // On the heap, because a CFrameWnd deletes itself when its window is destroyed.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "布局", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CTopBar bar;
    ASSERT_TRUE(bar.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 0, 0), frame, 141));
    CWnd pane;
    // This id marks the child that gets the area the bars leave over.
    ASSERT_TRUE(pane.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST));
    frame->RecalcLayout();
    CRect client, barRect, paneRect;
    frame->GetClientRect(&client);
    bar.GetWindowRect(&barRect);
    frame->ScreenToClient(&barRect);
    pane.GetWindowRect(&paneRect);
    frame->ScreenToClient(&paneRect);
    EXPECT_EQ(barRect, CRect(0, 0, client.right, 30));
    EXPECT_EQ(paneRect, CRect(0, 30, client.right, client.bottom));
    frame->DestroyWindow();
}

} // namespace
