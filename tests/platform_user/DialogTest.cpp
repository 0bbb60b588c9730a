#include "DialogTestSupport.h"

#include "platform/base/Trace.h"
#include "platform/display/Desktop.h"
#include "platform/user/ModalLoop.h"

#include <string>
#include <vector>

using vinq::user::DesktopDriver;
using vinq::user::RecordingWindow;

namespace {

bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

struct UnitCase {
    const char* name;
    RECT units;
    RECT pixels;
};

class DialogUnits : public DialogTest, public ::testing::WithParamInterface<UnitCase> { };

// "宋体" 9 is 6 x 12 dialog units, whatever the CJK font measures; halves round away from 0.
TEST_P(DialogUnits, MapToPixelsOfTheDialogFont)
{
    DialogLog log;
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(143), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&log));
    ASSERT_NE(dialog, nullptr);
    RECT r = GetParam().units;
    ASSERT_TRUE(MapDialogRect(dialog, &r));
    EXPECT_TRUE(r == GetParam().pixels) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(SongTi9, DialogUnits,
    ::testing::Values(UnitCase { "BaseUnits", { 0, 0, 4, 8 }, { 0, 0, 6, 12 } },
        UnitCase { "CountdownBox", { 0, 0, 179, 63 }, { 0, 0, 269, 95 } },
        UnitCase { "WaitBox", { 0, 0, 207, 45 }, { 0, 0, 311, 68 } },
        UnitCase { "OkButton", { 39, 46, 89, 64 }, { 59, 69, 134, 96 } },
        UnitCase { "Negative", { -3, -5, 1, 1 }, { -5, -8, 2, 2 } }),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, ADialogByIdHasItsControlsWhereTheTemplatePutsThem)
{
    DialogLog log;
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(143), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&log));
    ASSERT_NE(dialog, nullptr);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 269);
    EXPECT_EQ(client.bottom, 95);
    char text[32];
    GetWindowText(dialog, text, sizeof text);
    EXPECT_STREQ(text, "游戏");
    EXPECT_TRUE(ChildRect(GetDlgItem(dialog, IDOK)) == (RECT { 59, 69, 134, 96 }));
    EXPECT_TRUE(ChildRect(GetDlgItem(dialog, IDCANCEL)) == (RECT { 143, 69, 218, 96 }));
    // An icon static takes its icon's size.
    EXPECT_TRUE(ChildRect(GetDlgItem(dialog, 1012)) == (RECT { 11, 12, 43, 44 }));
    EXPECT_NE(SendDlgItemMessage(dialog, 1012, STM_GETICON, 0, 0), 0);
    EXPECT_EQ(GetDlgItem(dialog, 1033), nullptr);
    GetDlgItemText(dialog, 1011, text, sizeof text);
    EXPECT_STREQ(text, "10");
    // Every control has the dialog's font.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessage(dialog, 1010, WM_GETFONT, 0, 0)), font);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, InitDialogNamesTheFirstTabStopWhichHasTheFocusOnceShown)
{
    DialogLog log;
    HWND first = nullptr;
    log.handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG)
            first = reinterpret_cast<HWND>(wParam);
        return 0;
    };
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(143), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&log));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(first, GetDlgItem(dialog, IDOK));
    // A hidden dialog takes the focus from nobody.
    EXPECT_NE(GetFocus(), first);
    ShowWindow(dialog, SW_SHOWNORMAL);
    EXPECT_EQ(GetFocus(), first);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, TheWaitBoxIsCentredTopmostAndTakesNoInput)
{
    RecordingWindow frame(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 400, 300 });
    SetFocus(frame.Hwnd());
    DialogLog log;
    HWND box = CreateDialogParam(nullptr, MAKEINTRESOURCE(142), frame.Hwnd(), &DialogLog::Proc, reinterpret_cast<LPARAM>(&log));
    ASSERT_NE(box, nullptr);
    ShowWindow(box, SW_SHOWNORMAL);
    pump.Pump();
    EXPECT_FALSE(IsWindowEnabled(box));
    EXPECT_TRUE(GetWindowLongPtr(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetFocus(), frame.Hwnd());
    RECT work, r;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(box, &r);
    EXPECT_NEAR((r.left + r.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, (work.top + work.bottom) / 2, 1);
    // No border, no caption: the client area is the template's 207 x 45.
    EXPECT_EQ(r.right - r.left, 311);
    EXPECT_EQ(r.bottom - r.top, 68);
    frame.Clear();
    ClickAt(CentreOnScreen(box));
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(WindowFromPoint(CentreOnScreen(box)), box);
    DestroyWindow(box);
}

TEST_F(DialogTest, AnUnknownClassFailsTheWholeDialogAndSaysWhich)
{
    auto bytes = MakeTemplate(WS_POPUP | WS_CAPTION, 100, 50,
        { Item("Button", 1, BS_PUSHBUTTON, 5, 5, 40, 14, "ok"), Item("NoSuchClass", 7, 0, 5, 25, 40, 14) });
    size_t windowsBefore = DesktopDriver::Tree().size();
    PlatformTraceCapture trace;
    DialogLog log;
    EXPECT_EQ(CreateDialogIndirectParam(nullptr, AsTemplate(bytes), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&log)),
        nullptr);
    EXPECT_TRUE(trace.Contains("\"NoSuchClass\""));
    EXPECT_EQ(DesktopDriver::Tree().size(), windowsBefore);
    EXPECT_TRUE(log.commands.empty());
}

TEST_F(DialogTest, FindResourceTellsWhichTemplatesThereAre)
{
    EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(143), RT_DIALOG), nullptr);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(175), RT_DIALOG), nullptr);
    // The build compiled a file of its own into the table too.
    HRSRC sound = FindResource(nullptr, MAKEINTRESOURCE(29011), "sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, sound))), 4), "RIFF");
    char text[64];
    EXPECT_GT(LoadString(nullptr, 800, text, sizeof text), 0);
    EXPECT_STREQ(text, "控件一览\n按钮");
}

TEST_F(DialogTest, TheDefaultButtonLookFollowsTheFocusAndDmSetDefId)
{
    auto bytes = MakeTemplate(WS_POPUP | WS_VISIBLE, 160, 60,
        { Item("Edit", 3, WS_TABSTOP | WS_BORDER, 5, 5, 60, 12), Item("Button", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 30, 40, 14, "ok"),
            Item("Button", 2, BS_PUSHBUTTON | WS_TABSTOP, 50, 30, 40, 14, "no") });
    DialogLog log;
    HWND dialog = CreateDialogIndirectParam(nullptr, AsTemplate(bytes), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&log));
    ASSERT_NE(dialog, nullptr);
    auto kind = [&](int id) { return GetWindowLongPtr(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK; };
    auto code = [&](int id) { return SendDlgItemMessage(dialog, id, WM_GETDLGCODE, 0, 0); };
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 3));
    EXPECT_EQ(kind(1), BS_DEFPUSHBUTTON);
    SetFocus(GetDlgItem(dialog, 2));
    EXPECT_EQ(kind(2), BS_DEFPUSHBUTTON);
    EXPECT_EQ(kind(1), BS_PUSHBUTTON);
    EXPECT_TRUE(code(2) & DLGC_DEFPUSHBUTTON);
    SetFocus(GetDlgItem(dialog, 3));
    EXPECT_EQ(kind(2), BS_PUSHBUTTON);
    EXPECT_EQ(kind(1), BS_DEFPUSHBUTTON);
    SendMessage(dialog, DM_SETDEFID, 2, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(2, DC_HASDEFID));
    EXPECT_EQ(kind(2), BS_DEFPUSHBUTTON);
    EXPECT_EQ(kind(1), BS_PUSHBUTTON);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, ItemHelpersCheckButtonsAndWalkTheTabOrder)
{
    auto bytes = MakeTemplate(WS_POPUP, 160, 90,
        { Item("Button", 10, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 5, 60, 12, "a"), Item("Static", 11, SS_LEFT, 5, 20, 60, 8),
            Item("Button", 12, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 5, 30, 40, 14, "off"),
            Item("Edit", 13, WS_TABSTOP, 5, 50, 60, 12), Item("Edit", 14, 0, 5, 65, 60, 12) });
    DialogLog log;
    HWND dialog = CreateDialogIndirectParam(nullptr, AsTemplate(bytes), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&log));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 10), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_TRUE(CheckDlgButton(dialog, 10, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 10), static_cast<UINT>(BST_CHECKED));
    EXPECT_FALSE(CheckDlgButton(dialog, 99, BST_CHECKED));
    HWND box = GetDlgItem(dialog, 10), edit = GetDlgItem(dialog, 13);
    // The static, the disabled button and the edit without WS_TABSTOP are passed over.
    EXPECT_EQ(GetNextDlgTabItem(dialog, box, FALSE), edit);
    EXPECT_EQ(GetNextDlgTabItem(dialog, edit, FALSE), box);
    EXPECT_EQ(GetNextDlgTabItem(dialog, box, TRUE), edit);
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), box);
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, TRUE), edit);
    ShowWindow(edit, SW_HIDE);
    EXPECT_EQ(GetNextDlgTabItem(dialog, box, FALSE), box);
    SetDlgItemInt(dialog, 14, static_cast<UINT>(-42), TRUE);
    BOOL translated = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, 14, &translated, TRUE)), -42);
    EXPECT_TRUE(translated);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, DialogBoxRunsUntilATimerEndsItWithTheOwnerDisabledMeanwhile)
{
    RecordingWindow owner(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 300, 200 });
    int idle = 0;
    bool ownerDisabled = false;
    owner.SetHandler([&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, bool*) -> LRESULT {
        if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
            ++idle;
            ownerDisabled = !IsWindowEnabled(owner.Hwnd());
            // The dialog waits on its timer: time moves on while it is idle.
            SetTimer(reinterpret_cast<HWND>(lParam), 5, 100, nullptr);
            PlatformClock::Advance(100);
        }
        return 0;
    });
    DialogLog log;
    int ticks = 0;
    log.handler = [&](HWND dialog, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_TIMER && wParam == 5 && ++ticks == 3)
            EndDialog(dialog, 77);
        return 0;
    };
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(143), owner.Hwnd(), &DialogLog::Proc, reinterpret_cast<LPARAM>(&log)),
        77);
    EXPECT_EQ(ticks, 3);
    EXPECT_GE(idle, 3);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner.Hwnd()));
    EXPECT_EQ(GetActiveWindow(), owner.Hwnd());
}

// A box of another thread (the wait box of a request) shown over a dialog and hidden again hands
// the activation back to that dialog with a notice this thread reads later; a dialog shown
// meanwhile stays active and on top when the stale notice comes.
TEST_F(DialogTest, ALateActivationNoticeTakesNoActivationBack)
{
    const std::vector<BYTE> bytes = MakeTemplate(WS_POPUP | WS_VISIBLE, 120, 60, { Item("BUTTON", 10, WS_TABSTOP, 10, 10, 50, 14, "go") });
    DialogLog first, second;
    HWND below = CreateDialogIndirectParam(nullptr, AsTemplate(bytes), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&first));
    ASSERT_NE(below, nullptr);
    ASSERT_EQ(GetActiveWindow(), below);
    std::thread other([] {
        // Like the wait box, it takes no input and so no focus.
        RecordingWindow box(WS_POPUP | WS_VISIBLE | WS_DISABLED, nullptr, RECT { 0, 0, 100, 40 });
        SetForegroundWindow(box.Hwnd());
        ShowWindow(box.Hwnd(), SW_HIDE);
    });
    other.join();
    HWND above = CreateDialogIndirectParam(nullptr, AsTemplate(bytes), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&second));
    ASSERT_NE(above, nullptr);
    pump.Pump();
    EXPECT_EQ(GetActiveWindow(), above);
    EXPECT_EQ(GetFocus(), GetDlgItem(above, 10));
    HWND top = GetWindow(GetDesktopWindow(), GW_CHILD);
    while (top && top != above && top != below)
        top = GetWindow(top, GW_HWNDNEXT);
    EXPECT_EQ(top, above);
    DestroyWindow(above);
    DestroyWindow(below);
}

TEST_F(DialogTest, EndDialogInInitDialogNeverShowsTheBox)
{
    DialogLog log;
    bool shown = false;
    log.handler = [&](HWND dialog, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG)
            EndDialog(dialog, IDCANCEL);
        if (msg == WM_SHOWWINDOW && wParam)
            shown = true;
        return 0;
    };
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(143), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&log)),
        IDCANCEL);
    EXPECT_FALSE(shown);
}

} // namespace
