/*
 * Tests modal waiting: a ModalLoop run by hand, and the MessageBox calls that wait for an answer
 * in the same way. Because Run and MessageBox block the test thread, each test arranges beforehand
 * what will end the wait: a posted message, a quit, a timer whose handler acts from inside the
 * wait, or a hook that answers directly. Time comes from PlatformClock, so timers fall due when a
 * test advances it. The checks afterwards cover the returned code, the order in which nested waits
 * end, and whether owner windows can take input again.
 */
#include "UserTestSupport.h"

#include "platform/display/Desktop.h"
#include "platform/user/MessageBox.h"
#include "platform/user/ModalLoop.h"

#include <string>
#include <vector>

using vinq::display::Desktop;
using vinq::display::InputEvent;
using vinq::user::MessageBoxButtonRect;
using vinq::user::ModalLoop;
using vinq::user::RecordingWindow;
using vinq::user::SetMessageBoxHook;
using vinq::user::SetThreadMessageFilter;
using vinq::user::kMessageBoxClass;

namespace {

TEST_F(UserTest, ModalLoopKeepsTimersPostsAndThreadMessagesFlowing)
{
    RecordingWindow owner(WS_POPUP | WS_VISIBLE);
    RecordingWindow dialog(WS_POPUP | WS_VISIBLE);
    std::vector<UINT> threadMessages;
    // Records messages that belong to no window and returns true for them. Window messages get
    // false, and the timer and posted message below still reach the dialog's handler.
    SetThreadMessageFilter([&](MSG& msg) {
        if (msg.hwnd)
            return false;
        threadMessages.push_back(msg.message);
        return true;
    });
    int ticks = 0;
    bool posted = false;
    ModalLoop loop(owner.Hwnd(), dialog.Hwnd());
    // Each tick advances the clock by the timer's own period of 10 ms, so the next WM_TIMER falls
    // due while Run is still pumping. The third tick calls End(IDOK), which becomes Run's result.
    dialog.SetHandler([&](HWND, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
        if (msg == WM_TIMER && ++ticks == 3)
            loop.End(IDOK);
        if (msg == WM_TIMER)
            PlatformClock::Advance(10);
        if (msg == WM_USER + 1)
            posted = true;
        return 0;
    });
    SetTimer(dialog.Hwnd(), 1, 10, nullptr);
    PostMessage(dialog.Hwnd(), WM_USER + 1, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 2, 0, 0);
    // Makes the first tick due before Run starts; the later ones come from the handler.
    PlatformClock::Advance(10);
    // The owner is already disabled here, before Run: constructing the loop is enough.
    EXPECT_FALSE(IsWindowEnabled(owner.Hwnd()));
    EXPECT_EQ(loop.Run(), IDOK);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(posted);
    EXPECT_EQ(threadMessages, (std::vector<UINT> { WM_USER + 2 }));
    // The filter holds references to locals of this test, so it must be removed before they go out
    // of scope.
    SetThreadMessageFilter(nullptr);
    KillTimer(dialog.Hwnd(), 1);
}

TEST_F(UserTest, ModalLoopReEnablesItsOwnerAndNestedLoopsEndInOrder)
{
    RecordingWindow owner(WS_POPUP | WS_VISIBLE);
    RecordingWindow outerBox(WS_POPUP | WS_VISIBLE);
    RecordingWindow innerBox(WS_POPUP | WS_VISIBLE);
    std::vector<std::string> order;
    {
        // The enclosing block destroys the outer loop before the final checks, so those see the
        // windows' state once both loops are gone.
        ModalLoop outer(owner.Hwnd(), outerBox.Hwnd());
        // Runs inside outer.Run(). The inner loop has to finish first, which records "inner 1";
        // only then does End(2) let the outer Run return and record "outer 2".
        outerBox.SetHandler([&](HWND, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
            if (msg == WM_USER + 1) {
                // The outer box is the inner loop's owner, so it is disabled in its turn while the
                // inner loop runs.
                ModalLoop inner(outerBox.Hwnd(), innerBox.Hwnd());
                PostMessage(innerBox.Hwnd(), WM_USER + 2, 0, 0);
                order.push_back("inner " + std::to_string(inner.Run()));
                EXPECT_TRUE(outer.Running());
                outer.End(2);
            }
            return 0;
        });
        innerBox.SetHandler([&](HWND, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
            if (msg == WM_USER + 2) {
                EXPECT_FALSE(IsWindowEnabled(outerBox.Hwnd()));
                // The inner loop is a local of the other handler and out of reach here, so it is
                // looked up through its dialog window.
                ModalLoop::ForWindow(innerBox.Hwnd())->End(1);
            }
            return 0;
        });
        PostMessage(outerBox.Hwnd(), WM_USER + 1, 0, 0);
        order.push_back("outer " + std::to_string(outer.Run()));
    }
    EXPECT_EQ(order, (std::vector<std::string> { "inner 1", "outer 2" }));
    EXPECT_TRUE(IsWindowEnabled(owner.Hwnd()));
    EXPECT_TRUE(IsWindowEnabled(outerBox.Hwnd()));
}

TEST_F(UserTest, QuitInsideAModalLoopReachesTheOuterLoop)
{
    RecordingWindow box(WS_POPUP | WS_VISIBLE);
    ModalLoop loop(nullptr, box.Hwnd());
    PostQuitMessage(4);
    // A quit makes Run return -1 but is not used up: the GetMessage below still returns 0 and
    // finds the exit code 4 in wParam.
    EXPECT_EQ(loop.Run(), -1);
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 4u);
}

struct BoxCall {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

TEST_F(UserTest, MessageBoxHookAnswersAndRecords)
{
    std::vector<BoxCall> calls;
    SetMessageBoxHook([&](HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
        calls.push_back(BoxCall { owner, text, caption, type });
        // The mask strips the icon bits, so MB_YESNO | MB_ICONQUESTION compares equal to MB_YESNO
        // and gives IDNO, while MB_OK | MB_ICONERROR falls through to IDOK.
        return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    });
    // "网络连接中断，请重新登录大厅"
    const char* text = "\xCD\xF8\xC2\xE7\xC1\xAC\xBD\xD3\xD6\xD0\xB6\xCF";
    EXPECT_EQ(MessageBox(nullptr, text, nullptr, MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "?", "Room", MB_YESNO | MB_ICONQUESTION), IDNO);
    // Removed before the ASSERT, which can leave the test early while the hook still refers to the
    // local calls.
    SetMessageBoxHook(nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, text);
    // The call passed a null caption, yet the hook received a default text. BoxCall copies the
    // caption into a std::string, which cannot be built from null.
    EXPECT_EQ(calls[0].caption, "\xB4\xED\xCE\xF3");
    EXPECT_EQ(calls[1].caption, "Room");
    EXPECT_EQ(calls[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
}

struct BoxCase {
    UINT type;
    int answer;
};

class MessageBoxButtons : public UserTest, public ::testing::WithParamInterface<BoxCase> { };

TEST_P(MessageBoxButtons, AClickOnAButtonGivesItsResultWhileTimersRun)
{
    RecordingWindow owner(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 640, 480 });
    int ticks = 0;
    int answer = GetParam().answer;
    // MessageBox blocks the test, so the click has to come from this handler, driven by the
    // owner's timer while the box is pumping.
    owner.SetHandler([&](HWND, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
        if (msg != WM_TIMER)
            return 0;
        ++ticks;
        HWND box = FindWindow(kMessageBoxClass, nullptr);
        // Clicking on the second tick rather than the first shows that the box keeps timers
        // running while it waits.
        if (ticks == 2 && box) {
            EXPECT_FALSE(IsWindowEnabled(GetParent(box)));
            RECT r;
            EXPECT_TRUE(MessageBoxButtonRect(box, answer, &r));
            // The button rectangle is in the box's client coordinates, while injected input uses
            // screen coordinates, so its centre is converted first.
            POINT at { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
            ClientToScreen(box, &at);
            for (auto kind : { InputEvent::Kind::ButtonDown, InputEvent::Kind::ButtonUp }) {
                InputEvent e;
                e.kind = kind;
                e.x = at.x;
                e.y = at.y;
                Desktop::Get().Inject(e);
            }
        }
        // Makes the next tick due. Without this the clock would stand still after the first tick
        // and the click would never happen.
        PlatformClock::Advance(10);
        return 0;
    });
    SetTimer(owner.Hwnd(), 1, 10, nullptr);
    PlatformClock::Advance(10);
    EXPECT_EQ(MessageBox(owner.Hwnd(), "text", "caption", GetParam().type), answer);
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(FindWindow(kMessageBoxClass, nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner.Hwnd()));
    KillTimer(owner.Hwnd(), 1);
}

// MB_YESNO appears with both answers, so a box that returned a fixed result whatever was clicked
// would fail one of the two.
INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxButtons,
    ::testing::Values(BoxCase { MB_OK | MB_ICONINFORMATION, IDOK }, BoxCase { MB_OKCANCEL, IDCANCEL },
        BoxCase { MB_YESNO | MB_ICONQUESTION, IDYES }, BoxCase { MB_YESNO, IDNO }));

TEST_F(UserTest, MessageBoxKeysAnswerTheDefaultAndCancel)
{
    struct Key {
        static void Press(UINT vk)
        {
            InputEvent e;
            e.kind = InputEvent::Kind::KeyDown;
            e.vk = vk;
            Desktop::Get().Inject(e);
            e.kind = InputEvent::Kind::KeyUp;
            Desktop::Get().Inject(e);
        }
    };
    struct Timer {
        static void CALLBACK Enter(HWND hwnd, UINT, UINT_PTR id, DWORD)
        {
            // Stops the timer first, so each box gets exactly one key press.
            KillTimer(hwnd, id);
            // The timer id selects the key: 1 presses Enter, 2 presses Escape.
            Press(id == 1 ? VK_RETURN : VK_ESCAPE);
        }
        static void Press(UINT vk) { Key::Press(vk); }
    };
    RecordingWindow owner(WS_POPUP | WS_VISIBLE);
    SetTimer(owner.Hwnd(), 1, 10, &Timer::Enter);
    PlatformClock::Advance(10);
    // MB_DEFBUTTON2 makes No the default, so Enter must give IDNO; with the first button as
    // default it would give IDYES.
    EXPECT_EQ(MessageBox(owner.Hwnd(), "t", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
    SetTimer(owner.Hwnd(), 2, 10, &Timer::Enter);
    PlatformClock::Advance(10);
    EXPECT_EQ(MessageBox(owner.Hwnd(), "t", "c", MB_OKCANCEL), IDCANCEL);
}

} // namespace
