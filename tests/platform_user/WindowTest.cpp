#include "UserTestSupport.h"

#include <string>
#include <vector>

using vinq::user::RecordingWindow;

namespace {

std::vector<UINT> Sequence(const RecordingWindow& window, std::initializer_list<UINT> only)
{
    std::vector<UINT> seq;
    for (const auto& m : window.Messages(only))
        seq.push_back(m.message);
    return seq;
}

TEST_F(UserTest, CreationSendsItsMessagesInOrder)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE, nullptr, RECT { 10, 20, 110, 70 });
    EXPECT_EQ(Sequence(window, { WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW }),
        (std::vector<UINT> { WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW }));
    EXPECT_TRUE(IsWindowVisible(window.Hwnd()));
    RECT r;
    GetWindowRect(window.Hwnd(), &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 70);
}

TEST_F(UserTest, ClassNamesIgnoreCaseAndClassesWithWindowsStay)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Vek Socket Window";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);
    HWND hwnd = CreateWindowEx(0, "VEK SOCKET WINDOW", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(FindWindow("vek socket window", nullptr), hwnd);
    EXPECT_FALSE(UnregisterClass("Vek Socket Window", nullptr));
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClass("vek socket window", nullptr));
    EXPECT_EQ(CreateWindowEx(0, "Vek Socket Window", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(UserTest, ClassNamesFoldOnlyLettersOutsideTwoByteCharacters)
{
    // The trail bytes 'A' and 'a' make two different characters, not two cases of one.
    WNDCLASS wc {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "\x81\x41 Frame";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(CreateWindowEx(0, "\x81\x61 Frame", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
    HWND hwnd = CreateWindowEx(0, "\x81\x41 FRAME", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClass("\x81\x41 frame", nullptr));
}

TEST_F(UserTest, DestroyWindowTakesChildrenInWindowsOrder)
{
    std::vector<std::pair<HWND, UINT>> order;
    auto track = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
        if (msg == WM_DESTROY || msg == WM_NCDESTROY)
            order.emplace_back(hwnd, msg);
        return 0;
    };
    auto parent = std::make_unique<RecordingWindow>(WS_POPUP);
    RecordingWindow child(WS_CHILD | WS_VISIBLE, parent->Hwnd(), RECT { 0, 0, 10, 10 }, 0, 5);
    parent->SetHandler(track);
    child.SetHandler(track);
    HWND p = parent->Hwnd();
    HWND c = child.Hwnd();
    EXPECT_EQ(GetDlgItem(p, 5), c);
    EXPECT_EQ(GetDlgCtrlID(c), 5);
    EXPECT_TRUE(DestroyWindow(p));
    EXPECT_FALSE(IsWindow(p));
    EXPECT_FALSE(IsWindow(c));
    std::vector<std::pair<HWND, UINT>> expected { { p, WM_DESTROY }, { c, WM_DESTROY }, { c, WM_NCDESTROY },
        { p, WM_NCDESTROY } };
    EXPECT_EQ(order, expected);
}

TEST_F(UserTest, OnlyTheOwnerThreadDestroysAWindow)
{
    RecordingWindow window;
    HWND hwnd = window.Hwnd();
    BOOL destroyed = TRUE;
    TestThread other([&] { destroyed = DestroyWindow(hwnd); });
    other.Join();
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(UserTest, TopmostBandAndTopmostOnce)
{
    RecordingWindow a(WS_POPUP | WS_VISIBLE);
    RecordingWindow b(WS_POPUP | WS_VISIBLE);
    RecordingWindow c(WS_POPUP | WS_VISIBLE);
    HWND desktop = GetDesktopWindow();
    auto order = [&] {
        std::vector<HWND> seen;
        for (HWND h = GetWindow(desktop, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            if (h == a.Hwnd() || h == b.Hwnd() || h == c.Hwnd())
                seen.push_back(h);
        }
        return seen;
    };
    EXPECT_EQ(order(), (std::vector<HWND> { c.Hwnd(), b.Hwnd(), a.Hwnd() }));
    SetWindowPos(a.Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLongPtr(a.Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(c.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND> { a.Hwnd(), c.Hwnd(), b.Hwnd() }));
    // "Topmost once": raised above all, then back in the normal band at its top.
    SetWindowPos(b.Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(b.Hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(a.Hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order().front(), a.Hwnd());
    EXPECT_FALSE(GetWindowLongPtr(b.Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(UserTest, ChangesMadeInWindowPosChangingAreHonoured)
{
    RecordingWindow window(WS_POPUP | WS_VISIBLE);
    window.SetHandler([](HWND, UINT msg, WPARAM, LPARAM lp, bool* handled) -> LRESULT {
        if (msg == WM_WINDOWPOSCHANGING) {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
            pos->x -= 1;
            pos->y -= 1;
            pos->cx += 2;
            pos->cy += 2;
            *handled = true;
        }
        return 0;
    });
    window.Clear();
    MoveWindow(window.Hwnd(), 100, 100, 200, 150, TRUE);
    RECT r;
    GetWindowRect(window.Hwnd(), &r);
    EXPECT_EQ(r.left, 99);
    EXPECT_EQ(r.top, 99);
    EXPECT_EQ(r.right - r.left, 202);
    EXPECT_EQ(r.bottom - r.top, 152);
    auto sizes = window.Messages({ WM_SIZE });
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 202);
    // A zero size still reaches WM_SIZE.
    window.SetHandler(nullptr);
    window.Clear();
    SetWindowPos(window.Hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    sizes = window.Messages({ WM_SIZE });
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, 0);
}

TEST_F(UserTest, MinimumTrackSizeOfAFrameIsEnforced)
{
    RecordingWindow frame(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT { 0, 0, 800, 600 });
    frame.SetHandler([](HWND, UINT msg, WPARAM, LPARAM lp, bool*) -> LRESULT {
        if (msg == WM_GETMINMAXINFO)
            reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize.y = 500;
        return 0;
    });
    MoveWindow(frame.Hwnd(), 0, 0, 800, 300, TRUE);
    RECT r;
    GetWindowRect(frame.Hwnd(), &r);
    EXPECT_EQ(r.bottom - r.top, 500);
}

TEST_F(UserTest, ShowStatesFollowTheWorkAreaAndTheParentChain)
{
    RecordingWindow frame(WS_POPUP | WS_CAPTION, nullptr, RECT { 50, 50, 450, 350 });
    RecordingWindow child(WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 5, 5, 50, 50 });
    EXPECT_FALSE(IsWindowVisible(child.Hwnd()));
    ShowWindow(frame.Hwnd(), SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsWindowVisible(child.Hwnd()));
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    RECT r;
    GetWindowRect(frame.Hwnd(), &r);
    EXPECT_TRUE(EqualRect(&r, &work));
    EXPECT_TRUE(IsZoomed(frame.Hwnd()));
    ShowWindow(frame.Hwnd(), SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(frame.Hwnd()));
    ShowWindow(frame.Hwnd(), SW_RESTORE);
    EXPECT_FALSE(IsIconic(frame.Hwnd()));
    EXPECT_FALSE(IsZoomed(frame.Hwnd()));
    GetWindowRect(frame.Hwnd(), &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 450);
    ShowWindow(frame.Hwnd(), SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(frame.Hwnd()));
}

TEST_F(UserTest, ClientAreaAndCoordinatesAccountForTheFrame)
{
    RecordingWindow frame(WS_POPUP | WS_CAPTION | WS_VISIBLE, nullptr, RECT { 100, 100, 500, 400 });
    RecordingWindow pane(WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 10, 20, 110, 70 }, WS_EX_CLIENTEDGE);
    RECT client;
    GetClientRect(frame.Hwnd(), &client);
    int frameX = GetSystemMetrics(SM_CXDLGFRAME);
    int top = frameX + GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(client.right, 400 - 2 * frameX);
    EXPECT_EQ(client.bottom, 300 - top - frameX);
    POINT p { 0, 0 };
    ClientToScreen(pane.Hwnd(), &p);
    EXPECT_EQ(p.x, 100 + frameX + 10 + 2);
    EXPECT_EQ(p.y, 100 + top + 20 + 2);
    ScreenToClient(frame.Hwnd(), &p);
    EXPECT_EQ(p.x, 12);
    GetWindowRect(pane.Hwnd(), &client);
    EXPECT_EQ(client.left, 100 + frameX + 10);
    EXPECT_EQ(GetParent(pane.Hwnd()), frame.Hwnd());
    EXPECT_TRUE(IsChild(frame.Hwnd(), pane.Hwnd()));
}

TEST_F(UserTest, PopupWithTheChildBitIsAnOwnedPopupInScreenCoordinates)
{
    RecordingWindow frame(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 400, 400 });
    RecordingWindow picker(WS_POPUP | WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 150, 160, 250, 260 });
    RECT r;
    GetWindowRect(picker.Hwnd(), &r);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 160);
    EXPECT_FALSE(IsChild(frame.Hwnd(), picker.Hwnd()));
    EXPECT_EQ(GetParent(picker.Hwnd()), frame.Hwnd());
    EXPECT_EQ(GetWindow(picker.Hwnd(), GW_OWNER), frame.Hwnd());
    EXPECT_TRUE(GetWindowLongPtr(picker.Hwnd(), GWL_STYLE) & WS_CHILD);
    // Owned popups stay above their owner.
    SetWindowPos(frame.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(frame.Hwnd(), GW_HWNDPREV), picker.Hwnd());
}

TEST_F(UserTest, TextGoesThroughTheSubclassChain)
{
    static WNDPROC original = nullptr;
    struct Safe {
        static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
        {
            if (msg == WM_GETTEXT)
                return 0;
            return CallWindowProc(original, hwnd, msg, wp, lp);
        }
    };
    RecordingWindow edit;
    SetWindowText(edit.Hwnd(), "\xC3\xDC\xC2\xEB");
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(edit.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Safe::Proc)));
    char text[16] = "x";
    EXPECT_EQ(GetWindowText(edit.Hwnd(), text, sizeof(text)), 0);
    EXPECT_EQ(GetWindowTextLength(edit.Hwnd()), 4);
    SetWindowLongPtr(edit.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    EXPECT_EQ(GetWindowText(edit.Hwnd(), text, sizeof(text)), 4);
    EXPECT_STREQ(text, "\xC3\xDC\xC2\xEB");
    EXPECT_EQ(GetWindowText(edit.Hwnd(), text, 3), 2);
}

TEST_F(UserTest, WindowDataAndExtraBytes)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = DefWindowProc;
    wc.cbWndExtra = 16;
    wc.lpszClassName = "VinqExtraBytes";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "VinqExtraBytes", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 1234);
    SetWindowLongPtr(hwnd, 8, 77);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), 1234);
    EXPECT_EQ(GetWindowLongPtr(hwnd, 8), 77);
    EXPECT_EQ(GetWindowLongPtr(hwnd, 16), 0);
    SetWindowLongPtr(hwnd, GWL_STYLE, GetWindowLongPtr(hwnd, GWL_STYLE) | WS_DISABLED);
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    DestroyWindow(hwnd);
    UnregisterClass("VinqExtraBytes", nullptr);
}

TEST_F(UserTest, FocusMovesWithMessagesAndLeavesDisabledWindows)
{
    RecordingWindow frame(WS_POPUP | WS_VISIBLE);
    RecordingWindow a(WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 0, 0, 10, 10 });
    RecordingWindow b(WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 10, 0, 20, 10 });
    SetFocus(a.Hwnd());
    a.Clear();
    EXPECT_EQ(SetFocus(b.Hwnd()), a.Hwnd());
    EXPECT_EQ(GetFocus(), b.Hwnd());
    auto kills = a.Messages({ WM_KILLFOCUS });
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(kills[0].wParam), b.Hwnd());
    EXPECT_EQ(b.Count(WM_SETFOCUS), 1);
    EnableWindow(b.Hwnd(), FALSE);
    EXPECT_NE(GetFocus(), b.Hwnd());
    EXPECT_EQ(SetFocus(b.Hwnd()), nullptr);
    EXPECT_EQ(b.Count(WM_ENABLE), 1);
    EXPECT_EQ(GetActiveWindow(), frame.Hwnd());
}

TEST_F(UserTest, CloseDestroysByDefault)
{
    auto window = std::make_unique<RecordingWindow>();
    HWND hwnd = window->Hwnd();
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(UserTest, WindowIdsAreLargeAndNeverReused)
{
    HWND first;
    {
        RecordingWindow a;
        first = a.Hwnd();
    }
    RecordingWindow b;
    EXPECT_NE(b.Hwnd(), first);
    EXPECT_GE(HandleToId(b.Hwnd()), 0x10000u);
    EXPECT_LT(HandleToId(b.Hwnd()), 0x80000000u);
}

} // namespace
