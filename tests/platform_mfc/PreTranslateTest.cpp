/*
 * Checks who may filter a posted message before it is dispatched: the target window, its parents
 * up to the main window, then the application object, until one returns TRUE. Three nested windows
 * and the application append their names to one shared list, which is compared with the expected
 * walk and must be cleared between walks. The probes are posted and pumped, because a sent message
 * goes straight to the window procedure and passes no filter.
 */
#include "MfcTestSupport.h"

#include "platform/user/MessageBox.h"

#include <string>
#include <vector>

using vinq::user::SetMessageBoxHook;
using vinq::user::kMessageBoxClass;

namespace {

const UINT kProbe = WM_USER + 77;

std::vector<std::string> g_walk;

// Records its turn in the walk; swallows the probe when told to.
class CWalkWnd : public CWnd {
public:
    explicit CWalkWnd(std::string name) : m_name(std::move(name)) { }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Other queued messages pass unrecorded, so the list holds the probe alone.
        if (pMsg->message != kProbe)
            return FALSE;
        g_walk.push_back(m_name);
        if (onProbe)
            onProbe();
        return m_swallow;
    }
    // Delivery gets its own entry, so a swallowed probe is known by the lack of a "dispatched"
    // line.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kProbe)
            g_walk.push_back(m_name + " dispatched");
        return CWnd::WindowProc(message, wParam, lParam);
    }
    BOOL m_swallow { FALSE };
    // Runs during the filter step, before the probe is dispatched.
    std::function<void()> onProbe;

private:
    std::string m_name;
};

class PreTranslateTest : public MfcTest {
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        g_walk.clear();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(pane.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 200, 100), &main, 1));
        ASSERT_TRUE(control.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 50, 20), &pane, 2));
        theApp.m_pMainWnd = &main;
        theApp.preTranslate = [](MSG* pMsg) {
            if (pMsg->message == kProbe)
                g_walk.push_back("thread");
            return FALSE;
        };
    }
    void TearDown() override
    {
        // Takes the nested pane and control with it, while the base TearDown has yet to reset the
        // application object.
        main.DestroyWindow();
        MfcTest::TearDown();
    }
    CWalkWnd main { "main" };
    CWalkWnd pane { "pane" };
    CWalkWnd control { "control" };
};

TEST_F(PreTranslateTest, TheWalkGoesFromTheTargetUpToTheMainWindowThenToTheThread)
{
    control.PostMessage(kProbe);
    pump.Pump();
    EXPECT_EQ(g_walk, (std::vector<std::string> { "control", "pane", "main", "thread", "control dispatched" }));
}

TEST_F(PreTranslateTest, TrueAtAnyStepSwallowsTheMessage)
{
    // A stop in the middle: main and the thread are not asked, and the control does not receive
    // its message.
    pane.m_swallow = TRUE;
    control.PostMessage(kProbe);
    pump.Pump();
    EXPECT_EQ(g_walk, (std::vector<std::string> { "control", "pane" }));
    pane.m_swallow = FALSE;
    g_walk.clear();
    theApp.preTranslate = [](MSG*) {
        g_walk.push_back("thread");
        return TRUE;
    };
    pane.PostMessage(kProbe);
    pump.Pump();
    EXPECT_EQ(g_walk, (std::vector<std::string> { "pane", "main", "thread" }));
}

TEST_F(PreTranslateTest, TheWalkStopsAtTheMainWindowAndRunsInsideTheMessageBoxLoop)
{
    // A window above the main one is not asked.
    CWalkWnd outer("outer");
    ASSERT_TRUE(outer.CreateEx(0, nullptr, "outer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CWalkWnd inner("inner");
    ASSERT_TRUE(inner.Create(nullptr, "", 0, CRect(0, 0, 5, 5), &outer, 3));
    // The child becomes the main window, so the walk must end there and skip its parent.
    theApp.m_pMainWnd = &inner;
    inner.PostMessage(kProbe);
    pump.Pump();
    EXPECT_EQ(g_walk, (std::vector<std::string> { "inner", "thread", "inner dispatched" }));
    theApp.m_pMainWnd = &main;

    // The box's own loop hands the probe to the filter; the control then closes the box.
    SetMessageBoxHook(nullptr);
    g_walk.clear();
    // Runs inside the box's loop, when the box can be found by its class. WM_CLOSE is posted, not
    // sent, so the probe finishes its walk and is dispatched before the box closes.
    control.onProbe = [] { PostMessage(FindWindow(kMessageBoxClass, nullptr), WM_CLOSE, 0, 0); };
    // Not pumped here: the probe waits in the queue until the message box starts its loop.
    control.PostMessage(kProbe);
    // Closing a box that has a Cancel button counts as Cancel.
    EXPECT_EQ(AfxMessageBox("等待", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(g_walk, (std::vector<std::string> { "control", "pane", "main", "thread", "control dispatched" }));
    outer.DestroyWindow();
}

TEST_F(PreTranslateTest, WindowLessMessagesGoToTheThreadsHandlers)
{
    std::vector<WPARAM> got;
    theApp.onThreadMessage = [&](WPARAM wParam, LPARAM lParam) { got.push_back(wParam + static_cast<WPARAM>(lParam)); };
    // The handler adds both parameters, so 40 and 2 arriving intact give 42. This message also
    // passes the application's filter, which records nothing but the probe.
    PostThreadMessage(GetCurrentThreadId(), kTestThreadMessage, 40, 2);
    PostThreadMessage(GetCurrentThreadId(), kProbe, 0, 0);
    pump.Pump();
    EXPECT_EQ(got, (std::vector<WPARAM> { 42 }));
    // A thread message without a handler still passes the thread's own turn.
    EXPECT_EQ(g_walk, (std::vector<std::string> { "thread" }));
}

} // namespace
