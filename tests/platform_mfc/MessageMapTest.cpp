/*
 * Checks how message maps turn raw window messages into handler calls: unpacked arguments, return
 * values, command ids, chaining to a base class and the fall back to the default procedure.
 * CCrackWnd writes its arguments as text, which a table of cases compares; CBaseWnd and
 * CDerivedWnd share a list that shows the order of calls. Messages go through SendMessage, so the
 * handler has finished when the call returns and its record can be read at once.
 */
#include "MfcTestSupport.h"

#include <string>
#include <vector>

namespace {

// Every handler writes what it was given, so one table checks the cracking of each entry.
class CCrackWnd : public CWnd {
public:
    // Holds the latest note only. The table test clears it before each case, so a message that
    // reaches no handler shows as empty and not as the previous text.
    std::string seen;
    // Returned for WM_NCHITTEST, to show that a handler's result gets back to the sender.
    LRESULT hitAnswer { HTCAPTION };
    std::vector<UINT> commands;

    void Note(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        CString text;
        text.FormatV(format, args);
        va_end(args);
        seen = text.Str();
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        Note("create %s", cs->lpszName);
        // The base result is passed on because it decides whether creation goes ahead: -1 would
        // make CreateEx fail.
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnSize(UINT nType, int cx, int cy) { Note("size %u %d %d", nType, cx, cy); }
    afx_msg void OnMove(int x, int y) { Note("move %d %d", x, y); }
    // The cast fits the argument to %u, as UINT_PTR is wider than unsigned on 64-bit builds.
    afx_msg void OnTimer(UINT_PTR id) { Note("timer %u", static_cast<unsigned>(id)); }
    afx_msg void OnMouseMove(UINT nFlags, CPoint point)
    {
        Note("move-mouse %u %d %d", nFlags, static_cast<int>(point.x), static_cast<int>(point.y));
    }
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point)
    {
        Note("dblclk %u %d %d", nFlags, static_cast<int>(point.x), static_cast<int>(point.y));
    }
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point)
    {
        Note("rup %u %d %d", nFlags, static_cast<int>(point.x), static_cast<int>(point.y));
    }
    // The delta is a signed short, so turning the wheel towards the user arrives as a negative
    // number.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        Note("wheel %u %d %d %d", nFlags, zDelta, static_cast<int>(pt.x), static_cast<int>(pt.y));
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { Note("key %u %u %x", nChar, nRepCnt, nFlags); }
    // Comparing pWnd with this proves that the handle was mapped back to the attached object and
    // not to a temporary wrapper.
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
    {
        Note("cursor %d %u %x", pWnd == this, nHitTest, message);
        return TRUE;
    }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos)
    {
        Note("context %d %d %d", pWnd == this, static_cast<int>(pos.x), static_cast<int>(pos.y));
    }
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* data)
    {
        // The precision limits the text to cbData bytes, since the payload need not end in a zero.
        // The sender is noted as 1 when there is none.
        Note("copy %d %lu %.*s", pWnd == nullptr, static_cast<unsigned long>(data->dwData),
            static_cast<int>(data->cbData), static_cast<const char*>(data->lpData));
        return TRUE;
    }
    afx_msg LRESULT OnNcHitTest(CPoint point)
    {
        Note("hit %d %d", static_cast<int>(point.x), static_cast<int>(point.y));
        return hitAnswer;
    }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info)
    {
        // Far above the 100 pixels the windows ask for, so the creation test can see the minimum
        // take effect.
        info->ptMinTrackSize.y = 500;
        Note("minmax");
    }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus) { Note("show %d %u", bShow, nStatus); }
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
    {
        Note("mouseactivate %d %u %x", pDesktopWnd == nullptr, nHitTest, message);
        return MA_NOACTIVATE;
    }
    afx_msg LRESULT OnPrivate(WPARAM wParam, LPARAM lParam)
    {
        Note("private %lu %ld", static_cast<unsigned long>(wParam), static_cast<long>(lParam));
        return 42;
    }
    // A range handler serves many ids and is told which one came; OnRules takes no argument and
    // records its own id.
    afx_msg void OnSkin(UINT nID) { commands.push_back(nID); }
    afx_msg void OnRules() { commands.push_back(1001); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCrackWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
    ON_WM_CONTEXTMENU()
    ON_WM_COPYDATA()
    ON_WM_NCHITTEST()
    ON_WM_GETMINMAXINFO()
    ON_WM_SHOWWINDOW()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_APP + 1457, OnPrivate)
    ON_COMMAND_RANGE(20001, 20064, OnSkin)
    ON_COMMAND(1001, OnRules)
END_MESSAGE_MAP()

struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Must match the handler's format exactly, including hexadecimal fields without a prefix.
    std::string expected;
};

class MessageMapTest : public MfcTest {
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "crack", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    }
    void TearDown() override
    {
        // Comes before the base TearDown, so that the final pump runs without this window.
        wnd.DestroyWindow();
        MfcTest::TearDown();
    }
    CCrackWnd wnd;
};

TEST_F(MessageMapTest, HandlersGetWindowsCrackedArguments)
{
    HWND self = wnd.m_hWnd;
    static char payload[] = "大厅";
    // Four bytes are the two characters in GBK, two bytes each; the terminating zero is not
    // counted.
    COPYDATASTRUCT copy { 14, 4, payload };
    // Two values share one parameter in most rows, low word first. The wheel row packs MK_CONTROL
    // (8) below -240 and must give both back, the delta signed. The key row has repeat count 3 in
    // the low word and 0x401C in the high word as flags. The cursor row gives hit test 2 and
    // message 0x201. The right button row takes the extremes: 0x7FFF stays 32767, while 0x8000
    // turns into -32768.
    const Case cases[] = {
        { WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1280, 760), "size 2 1280 760" },
        { WM_MOVE, 0, MAKELPARAM(-8, -8), "move -8 -8" },
        { WM_TIMER, 1005, 0, "timer 1005" },
        { WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-3, 70), "move-mouse 1 -3 70" },
        { WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 6), "dblclk 5 5 6" },
        { WM_RBUTTONUP, 0, MAKELPARAM(0x7FFF, 0x8000), "rup 0 32767 -32768" },
        { WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-240)), MAKELPARAM(400, 300),
            "wheel 8 -240 400 300" },
        { WM_KEYDOWN, VK_RETURN, MAKELPARAM(3, 0x401C), "key 13 3 401c" },
        { WM_SETCURSOR, reinterpret_cast<WPARAM>(self), MAKELPARAM(HTCAPTION, WM_LBUTTONDOWN), "cursor 1 2 201" },
        // The keyboard's context menu comes at (-1, -1).
        { WM_CONTEXTMENU, reinterpret_cast<WPARAM>(self), MAKELPARAM(-1, -1), "context 1 -1 -1" },
        { WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), "copy 1 14 大厅" },
        { WM_NCHITTEST, 0, MAKELPARAM(-100, 20), "hit -100 20" },
        { WM_SHOWWINDOW, TRUE, 0, "show 1 0" },
        { WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN), "mouseactivate 1 1 204" },
        { WM_APP + 1457, 7, -9, "private 7 -9" },
    };
    for (const Case& c : cases) {
        wnd.seen.clear();
        SendMessage(self, c.message, c.wParam, c.lParam);
        // On failure the message number is printed in hexadecimal, which names the row.
        EXPECT_EQ(wnd.seen, c.expected) << std::hex << c.message;
    }
    // The table looks at arguments only; these sends check that the handlers' results travel back
    // through the map.
    EXPECT_EQ(SendMessage(self, WM_NCHITTEST, 0, 0), HTCAPTION);
    EXPECT_EQ(SendMessage(self, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
    EXPECT_EQ(SendMessage(self, WM_APP + 1457, 0, 0), 42);
    EXPECT_EQ(SendMessage(self, WM_MOUSEWHEEL, 0, 0), TRUE);
}

TEST_F(MessageMapTest, CreationAndTheDefaultProcedureSeeTheHandlers)
{
    // WM_CREATE reached the map: the object was attached before the window's first message.
    CCrackWnd fresh;
    ASSERT_TRUE(fresh.CreateEx(0, nullptr, "新窗口", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(CWnd::FromHandlePermanent(fresh.m_hWnd), &fresh);
    // The default procedure's own WM_GETMINMAXINFO goes through the handler.
    wnd.ModifyStyle(0, WS_THICKFRAME);
    // The asked height of 100 is below the handler's minimum of 500. The default procedure applies
    // that minimum to a window with a thick frame, which is why the style was added, and raises
    // the height.
    wnd.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOZORDER | SWP_NOMOVE);
    CRect rect;
    wnd.GetWindowRect(&rect);
    EXPECT_EQ(rect.Height(), 500);
    fresh.DestroyWindow();
    // Destroying the window also clears the handle in the object, which can then go out of scope
    // with nothing attached.
    EXPECT_EQ(fresh.m_hWnd, nullptr);
}

TEST_F(MessageMapTest, CommandsGoByIdAndRange)
{
    // Both ends of the range, the id just past it, a single id and an id without an entry. The
    // range includes its ends, so 20001 and 20064 are recorded; 20065 and 1002 leave nothing.
    const WPARAM ids[] = { 20001, 20064, 20065, 1001, 1002 };
    for (WPARAM id : ids)
        SendMessage(wnd.m_hWnd, WM_COMMAND, id, 0);
    EXPECT_EQ(wnd.commands, (std::vector<UINT> { 20001, 20064, 1001 }));
}

// A handler of a base class's map serves the derived class; the derived map comes first.
class CBaseWnd : public CWnd {
public:
    // Written by both classes, so one list shows the order between them.
    std::vector<std::string> calls;

protected:
    afx_msg void OnTimer(UINT_PTR) { calls.push_back("base timer"); }
    afx_msg void OnSize(UINT, int, int) { calls.push_back("base size"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
protected:
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        calls.push_back("derived size");
        // Called by hand because the search stops at the derived entry; the base map's handler
        // would otherwise not run.
        CBaseWnd::OnSize(nType, cx, cy);
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        calls.push_back("derived key");
        // The default procedure for the message as it came.
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    // Does not call the base, so the default procedure never gets to destroy the window.
    afx_msg void OnClose() { calls.push_back("close ignored"); }
    DECLARE_MESSAGE_MAP()

public:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only the key message is logged; other messages also end here and would blur the expected
        // list.
        if (message == WM_KEYDOWN)
            calls.push_back("default " + std::to_string(wParam));
        return CBaseWnd::DefWindowProc(message, wParam, lParam);
    }
};

// Has no timer entry, so WM_TIMER goes on to the map of CBaseWnd, named as the second argument.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST_F(MfcTest, BaseMapsAreChainedAndDefaultRunsTheDefaultProcedure)
{
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Creating the window may already have sent size messages, which would stand in front of the
    // expected calls.
    wnd.calls.clear();
    wnd.SendMessage(WM_TIMER, 3);
    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(5, 5));
    wnd.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    wnd.SendMessage(WM_CLOSE);
    // The timer is found in the base map alone, the size goes through both classes, and VK_SPACE
    // reaches the default procedure as 32.
    EXPECT_EQ(wnd.calls,
        (std::vector<std::string> {
            "base timer", "derived size", "base size", "derived key", "default 32", "close ignored" }));
    // No handler swallowed WM_CLOSE into the default procedure: the window lives.
    EXPECT_TRUE(IsWindow(wnd.m_hWnd));
    // Without a handler in any map the default procedure answers: WM_CLOSE destroys.
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Saved first, because the object's own handle is null once the window is destroyed.
    HWND plainHwnd = plain.m_hWnd;
    plain.SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(plainHwnd));
    EXPECT_EQ(plain.m_hWnd, nullptr);
    wnd.DestroyWindow();
}

} // namespace
