/*
 * Drives the standard controls inside a real dialog: buttons, check boxes, statics, edits and
 * combo boxes. A test builds a dialog around one control, feeds it input or messages, pumps, and
 * then compares the notifications logged by the dialog, the control's own state or the pixels on
 * the desktop. The log also offers a handler hook, through which a test sees or answers the
 * dialog's messages. Time moves by the platform clock, so whether two clicks make a double click
 * depends on the test advancing it.
 */
#include "DialogTestSupport.h"

#include "platform/display/Desktop.h"
#include "platform/gdi/Gdi.h"

#include <string>
#include <vector>

using vinq::display::Desktop;
using vinq::user::DesktopDriver;
using vinq::user::RecordingWindow;

namespace {

// A dialog holding one control (id 100) of the given class and style, and the log of what
// reaches the dialog.
class ControlTest : public DialogTest {
protected:
    // Sizes are in dialog units, not pixels. The log is emptied after the first pump, so that
    // Codes starts with nothing from creation. The dialog member is overwritten, so a test that
    // calls this twice destroys the first dialog before the second call.
    HWND Make(const char* className, DWORD style, short cx = 60, short cy = 14, const char* text = "")
    {
        bytes = MakeTemplate(WS_POPUP | WS_VISIBLE, 200, 120, { Item(className, 100, style, 10, 10, cx, cy, text) });
        dialog = CreateDialogIndirectParam(nullptr, AsTemplate(bytes), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&log));
        // An ASSERT would not compile here, as it returns without a value. GetDlgItem on a missing
        // dialog then gives null.
        EXPECT_NE(dialog, nullptr);
        pump.Pump();
        log.commands.clear();
        return GetDlgItem(dialog, 100);
    }
    // The dialog goes before the base class cleans up. A test may have destroyed it itself, hence
    // the check.
    void TearDown() override
    {
        if (IsWindow(dialog))
            DestroyWindow(dialog);
        DialogTest::TearDown();
    }
    // The notification codes of control 100 in order of arrival; commands with other ids, such as
    // IDOK, are left out.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const auto& command : log.commands) {
            if (command.id == 100)
                codes.push_back(command.code);
        }
        return codes;
    }
    // The middle of the control in screen coordinates, moved sideways by dx pixels.
    static POINT Inside(HWND control, int dx = 0)
    {
        POINT at = CentreOnScreen(control);
        at.x += dx;
        return at;
    }

    std::vector<BYTE> bytes;
    DialogLog log;
    HWND dialog { nullptr };
};

TEST_F(ControlTest, AButtonClicksOnlyOnAReleaseInsideIt)
{
    HWND button = Make("Button", BS_PUSHBUTTON | WS_TABSTOP, 60, 14, "ok");
    POINT inside = Inside(button);
    POINT outside { inside.x + 200, inside.y };
    DesktopDriver::Press(inside);
    pump.Pump();
    EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    DesktopDriver::MoveTo(outside);
    pump.Pump();
    // The button is still held down, but the pointer has left, so the pushed look goes away.
    EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    DesktopDriver::Release(outside);
    pump.Pump();
    EXPECT_TRUE(Codes().empty());
    // A second passes, so that the next press is not taken as a double click with the first.
    PlatformClock::Advance(1000);
    ClickAt(inside);
    EXPECT_EQ(Codes(), (std::vector<int> { BN_CLICKED }));
    EXPECT_EQ(GetFocus(), button);
}

// The style of a button and the notifications expected from two quick clicks on it.
struct DoubleClickCase {
    const char* name;
    DWORD style;
    std::vector<int> codes;
};

class ButtonDoubleClicks : public ControlTest, public ::testing::WithParamInterface<DoubleClickCase> { };

TEST_P(ButtonDoubleClicks, AreTheirOwnNotificationOnlyForOwnerDrawnAndNotifyButtons)
{
    HWND button = Make("Button", GetParam().style | WS_TABSTOP, 60, 14, "ok");
    DesktopDriver::Click(Inside(button));
    // The clock is not advanced between the clicks, so the second makes a double click. A plain
    // push button reports it as one more BN_CLICKED.
    DesktopDriver::Click(Inside(button));
    pump.Pump();
    EXPECT_EQ(Codes(), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(Styles, ButtonDoubleClicks,
    ::testing::Values(DoubleClickCase { "PushButton", BS_PUSHBUTTON, { BN_CLICKED, BN_CLICKED } },
        DoubleClickCase { "Notify", BS_PUSHBUTTON | BS_NOTIFY, { BN_CLICKED, BN_DOUBLECLICKED } },
        DoubleClickCase { "OwnerDrawn", BS_OWNERDRAW, { BN_CLICKED, BN_DOUBLECLICKED } }),
    [](const ::testing::TestParamInfo<DoubleClickCase>& info) { return std::string(info.param.name); });

// What is done to the button before it is drawn, and the exact ODS_ flags that must result.
struct DrawCase {
    const char* name;
    bool focus;
    bool press;
    bool disable;
    UINT state;
};

class OwnerDrawnStates : public ControlTest, public ::testing::WithParamInterface<DrawCase> { };

TEST_P(OwnerDrawnStates, ReachTheParentInDrawItemStruct)
{
    std::vector<DRAWITEMSTRUCT> draws;
    // The structure is copied, because the pointer is good only during the message.
    log.handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
        if (msg == WM_DRAWITEM)
            draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return 0;
    };
    HWND button = Make("Button", BS_OWNERDRAW | WS_TABSTOP);
    // Without a focus case the focus is taken away, since a dialog gives it to its first tab stop
    // by itself.
    SetFocus(GetParam().focus ? button : nullptr);
    // Pressing also gives the button the focus, so the Pressed case expects ODS_FOCUS although its
    // focus flag is false.
    if (GetParam().press)
        DesktopDriver::Press(Inside(button));
    if (GetParam().disable)
        EnableWindow(button, FALSE);
    pump.Pump();
    // Draws from the set-up are dropped. UpdateWindow then paints at once, so the last entry shows
    // the state just made.
    draws.clear();
    InvalidateRect(button, nullptr, TRUE);
    UpdateWindow(button);
    ASSERT_FALSE(draws.empty());
    const DRAWITEMSTRUCT& item = draws.back();
    EXPECT_EQ(item.CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(item.CtlID, 100u);
    EXPECT_EQ(item.hwndItem, button);
    EXPECT_EQ(item.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(item.itemState, GetParam().state);
    RECT client;
    GetClientRect(button, &client);
    EXPECT_TRUE(EqualRect(&item.rcItem, &client));
    // The mouse button is let go again, so that the press does not reach into the next test.
    if (GetParam().press)
        DesktopDriver::Release(Inside(button));
    pump.Pump();
}

INSTANTIATE_TEST_SUITE_P(States, OwnerDrawnStates,
    ::testing::Values(DrawCase { "Idle", false, false, false, 0 }, DrawCase { "Focused", true, false, false, ODS_FOCUS },
        DrawCase { "Pressed", false, true, false, ODS_SELECTED | ODS_FOCUS },
        DrawCase { "Disabled", false, false, true, ODS_DISABLED }),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST_F(ControlTest, SetStyleChangesTheKindAndChecksAreKeptByCheckBoxesOnly)
{
    HWND button = Make("Button", BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 60, 14, "ok");
    SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // BM_SETSTYLE changes the kind of button, while BS_NOTIFY, which lies outside the type bits,
    // has to survive.
    EXPECT_EQ(GetWindowLongPtr(button, GWL_STYLE) & (BS_TYPEMASK | BS_NOTIFY), BS_DEFPUSHBUTTON | BS_NOTIFY);
    EXPECT_TRUE(SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
    // A push button has no check to keep, so the message leaves it unchecked.
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    DestroyWindow(dialog);

    HWND box = Make("Button", BS_AUTOCHECKBOX | WS_TABSTOP, 60, 14, "记住");
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ClickAt(Inside(box));
    // An automatic check box turns its own check over; the dialog does nothing for it.
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Codes(), (std::vector<int> { BN_CLICKED }));
    SendMessage(box, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Still the one code from the click: a check set by message notifies nobody.
    EXPECT_EQ(Codes().size(), 1u);
}

TEST_F(ControlTest, ANotifyStaticTellsOfClicksAndAPlainOneLetsThemThrough)
{
    std::vector<UINT> dialogMouse;
    // Returning 0 leaves the message to its normal handling, so the handler just watches.
    log.handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_LBUTTONDOWN)
            dialogMouse.push_back(msg);
        return 0;
    };
    HWND link = Make("Static", SS_LEFT | SS_NOTIFY, 60, 10, "忘记密码");
    ClickAt(Inside(link));
    EXPECT_EQ(Codes(), (std::vector<int> { STN_CLICKED }));
    EXPECT_TRUE(dialogMouse.empty());
    DestroyWindow(dialog);

    HWND text = Make("Static", SS_LEFT, 60, 10, "文字");
    // A static without SS_NOTIFY is transparent to the mouse, so the press lands on the dialog
    // behind it.
    ClickAt(Inside(text));
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(dialogMouse.size(), 1u);
}

// Reads one pixel of what the desktop shows. The surface keeps red in bits 16 to 23, while a
// COLORREF keeps it in the lowest byte, so the parts are taken out and put together anew: 0xC80000
// becomes RGB(200, 0, 0).
COLORREF PixelAt(POINT screen)
{
    vinq::display::Surface shot = Desktop::Get().Snapshot();
    uint32_t pixel = shot.Row(screen.y)[screen.x];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

TEST_F(ControlTest, AStaticOnANullBrushLeavesItsParentsPixels)
{
    const COLORREF red = RGB(200, 0, 0);
    HBRUSH redBrush = CreateSolidBrush(red);
    bool transparent = false;
    log.handler = [&](HWND dialog, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_ERASEBKGND) {
            RECT client;
            GetClientRect(dialog, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, redBrush);
            // TRUE says that the dialog procedure handled the message; the message's own result, 1
            // for "erased", has to go through DWLP_MSGRESULT.
            SetWindowLongPtr(dialog, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        if (msg == WM_CTLCOLORSTATIC && transparent) {
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            // The WM_CTLCOLOR messages are an exception to that: the brush is returned directly. A
            // null brush paints nothing, so the dialog's red stays.
            return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
        }
        return 0;
    };
    HWND text = Make("Static", SS_LEFT, 80, 20, "x");
    RECT r;
    GetWindowRect(text, &r);
    // Far from the letter, at the static's lower right.
    POINT corner { r.right - 3, r.bottom - 3 };
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // At first the static fills itself with the default button face colour, which covers the red.
    EXPECT_EQ(PixelAt(corner), GetSysColor(COLOR_BTNFACE));
    transparent = true;
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(PixelAt(corner), red);
    DeleteObject(redBrush);
}

TEST_F(ControlTest, TypedGbkIsWholeCharactersForBackspaceTheArrowsAndSelections)
{
    HWND edit = Make("Edit", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 100, 12);
    SetFocus(edit);
    DesktopDriver::Type(Utf8(u8"a游b"));
    pump.Pump();
    char text[32];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "a游b");
    // Lengths and positions count bytes. The middle character takes two, so the text has 4 and its
    // characters start at 0, 1 and 3.
    EXPECT_EQ(GetWindowTextLength(edit), 4);
    auto selection = [&] {
        DWORD from = 0, to = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return std::make_pair(from, to);
    };
    EXPECT_EQ(selection(), std::make_pair(4u, 4u));
    Press(VK_LEFT);
    Press(VK_LEFT);
    // The first Left goes from 4 to 3, the second steps over both bytes to 1.
    EXPECT_EQ(selection(), std::make_pair(1u, 1u));
    PressWith(VK_SHIFT, VK_RIGHT);
    EXPECT_EQ(selection(), std::make_pair(1u, 3u));
    // A selection never ends inside a character.
    SendMessage(edit, EM_SETSEL, 0, 2);
    // Position 2 lies between the two bytes of the middle character, so the end moves back to 1.
    EXPECT_EQ(selection(), std::make_pair(0u, 1u));
    SendMessage(edit, EM_SETSEL, 4, 4);
    // The first Backspace removes "b", the second both bytes of the character before it.
    Press(VK_BACK);
    Press(VK_BACK);
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "a");
    // A lead byte whose trail never comes is dropped.
    SendMessage(edit, WM_CHAR, 0xD3, 0);
    // The byte '1' is 0x31, below the range of GBK trail bytes, so it cannot complete the
    // character and goes in alone.
    SendMessage(edit, WM_CHAR, '1', 0);
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "a1");
    // Three typed characters, two Backspaces and the "1" make six changes; the dropped lead byte
    // makes none.
    EXPECT_EQ(std::count_if(log.commands.begin(), log.commands.end(), [](const auto& c) { return c.code == EN_CHANGE; }), 6);
}

// What a password edit's subclass does: it keeps its text to itself.
LRESULT CALLBACK Secretive(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Zero tells the caller that no characters were copied. WM_GETTEXTLENGTH is not held back, so
    // the length still gets out.
    if (msg == WM_GETTEXT || msg == EM_GETLINE)
        return 0;
    // The earlier procedure is kept in the window's user data, where the test stores it right
    // after putting this one in place.
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    return CallWindowProc(previous, hwnd, msg, wParam, lParam);
}

TEST_F(ControlTest, TheTextOfAnEditPassesItsSubclassWhileItsLengthIsStillReported)
{
    HWND edit = Make("Edit", WS_TABSTOP | ES_PASSWORD, 100, 12);
    SetWindowText(edit, "1234");
    // EM_GETLINE reads the size of the buffer from its first word, so that is written before the
    // call. The text comes back without a terminator, and the count of 4 is what gets checked.
    char line[16] = {};
    *reinterpret_cast<WORD*>(line) = sizeof line;
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 4);
    // The inner call runs first and returns the edit's old procedure, which the outer one stores
    // for Secretive to find. No message may reach the edit between the two.
    SetWindowLongPtr(edit, GWLP_USERDATA, SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Secretive)));
    // The "x" is there to show that GetWindowText empties the buffer even when it gets no text.
    char text[16] = "x";
    EXPECT_EQ(GetWindowText(edit, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(GetWindowTextLength(edit), 4);
    // The size word was overwritten by the text above, but the subclass answers before the buffer
    // is read.
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 0);
    EXPECT_EQ(SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
}

// Adds a combo box with twenty amounts, a filter for the notifications about its list, and access
// to the list window.
class ComboTest : public ControlTest {
protected:
    HWND MakeCombo()
    {
        // The amount box: its list is 200 high from the creation rectangle, items 16 high.
        HWND combo = Make("ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, 100,
            MulDivDown(200));
        SendMessage(combo, CB_SETITEMHEIGHT, 0, 16);
        for (int i = 0; i < 20; ++i) {
            std::string text = std::to_string((i + 1) * 1000);
            // CB_ADDSTRING answers with the index of the new item, which is where its data goes.
            // Items run from "1000" to "20000", each with the same number as its data.
            SendMessage(combo, CB_SETITEMDATA, SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())),
                (i + 1) * 1000);
        }
        return combo;
    }
    // The dialog units that make pixels high in "宋体" 9 (12 pixels to 8 units).
    static short MulDivDown(int pixels) { return static_cast<short>(pixels * 8 / 12); }
    // Keeps the codes about the list and the selection, so that focus and edit notifications do
    // not disturb the order under test.
    std::vector<int> Notifications()
    {
        std::vector<int> codes;
        for (int code : Codes()) {
            if (code == CBN_SELENDOK || code == CBN_SELENDCANCEL || code == CBN_DROPDOWN || code == CBN_CLOSEUP
                || code == CBN_SELCHANGE)
                codes.push_back(code);
        }
        return codes;
    }
    // The list is a top-level window of its own and not a child of the dialog, so it is found by
    // class, even while hidden. This relies on there being one combo box at a time.
    HWND List() { return FindWindow(WC_COMBOLBOX, nullptr); }
};

TEST_F(ComboTest, TheFieldIsAsTallAsItsFontAndTheListTakesTheRestOfTheCreateHeight)
{
    HWND combo = MakeCombo();
    RECT box, dropped;
    GetWindowRect(combo, &box);
    // The 12 pixels of the font and 8 around them.
    EXPECT_EQ(box.bottom - box.top, 12 + 8);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 16);
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // 200 pixels become 200 * 8 / 12 = 133 dialog units, rounded down. Turned back that is 199.5
    // pixels, which is rounded up to 200.
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    pump.Pump();
    RECT list;
    GetWindowRect(List(), &list);
    EXPECT_EQ(list.top, box.bottom);
    // The field's 20 pixels come off the 200, which leaves the list 180.
    EXPECT_EQ(list.bottom - list.top, 200 - 20);
    EXPECT_EQ(list.right - list.left, box.right - box.left);
    // The edit field is the combo box's child, and its text is the box's.
    HWND edit = GetWindow(combo, GW_CHILD);
    EXPECT_TRUE(IsChild(combo, edit));
    SetWindowText(combo, "12");
    char text[8];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "12");
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ComboTest, ClearRemovesTheFieldsSelection)
{
    HWND combo = MakeCombo();
    SetWindowText(combo, "12345");
    // Start 1 and end 3 select "23", so clearing leaves "145". An end of -1, as used further down,
    // reaches to the end of the text.
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
    SendMessage(combo, WM_CLEAR, 0, 0);
    char text[8];
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "145");
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    SendMessage(combo, WM_CLEAR, 0, 0);
    EXPECT_EQ(GetWindowTextLength(combo), 0);
}

TEST_F(ComboTest, ChoosingAnItemByTheMouseEndsOkWithItsData)
{
    HWND combo = MakeCombo();
    RECT box;
    GetWindowRect(combo, &box);
    // Six pixels in from the right edge is on the drop-down button, not in the edit field.
    POINT button { box.right - 6, (box.top + box.bottom) / 2 };
    ClickAt(button);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = List();
    ASSERT_TRUE(IsWindowVisible(list));
    RECT r;
    GetWindowRect(list, &r);
    // The third item, 16 pixels a row below the list's border.
    ClickAt(POINT { r.left + 20, r.top + 1 + 2 * 16 + 8 });
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    // The list is closed before CBN_SELCHANGE arrives, so a parent that reacts to the change finds
    // it gone.
    EXPECT_EQ(Notifications(), (std::vector<int> { CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE }));
    LRESULT chosen = SendMessage(combo, CB_GETCURSEL, 0, 0);
    // The click was 41 pixels below the list's top. Less the border of 1 that is 40, and 40 / 16
    // gives row 2.
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, chosen, 0), 3000);
    char text[16];
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "3000");
}

TEST_F(ComboTest, ChoosingAnItemByTheKeyboardEndsOkAndEscapeCancels)
{
    HWND combo = MakeCombo();
    // With keys routed by way of the dialog, an Enter or Escape that the open list did not take
    // could show up as IDOK or IDCANCEL.
    RouteKeysTo(dialog);
    SetFocus(combo);
    Press(VK_F4);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_EQ(Notifications(), (std::vector<int> { CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE }));
    // Nothing was selected at first, so the first Down goes to item 0 and the second to item 1.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    // The dialog saw no Enter of its own.
    EXPECT_TRUE(std::none_of(log.commands.begin(), log.commands.end(), [](const auto& c) { return c.id == IDOK; }));
    log.commands.clear();
    // Alt+Down opens the list just as F4 does.
    PressWith(VK_MENU, VK_DOWN);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    Press(VK_DOWN);
    Press(VK_ESCAPE);
    EXPECT_EQ(Notifications(), (std::vector<int> { CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP }));
    // Down had moved on in the list, but Escape brings back the choice from before it opened, and
    // no CBN_SELCHANGE is sent.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(std::none_of(log.commands.begin(), log.commands.end(), [](const auto& c) { return c.id == IDCANCEL; }));
}

TEST_F(ComboTest, TheListScrollsByItsBarAndTheWheel)
{
    HWND combo = MakeCombo();
    SetFocus(combo);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    pump.Pump();
    HWND list = List();
    EXPECT_EQ(SendMessage(combo, CB_GETTOPINDEX, 0, 0), 0);
    // The first member must hold the structure's size before the call.
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 19);
    // The list is 180 high with a border of 1 on either side, and 178 / 16 gives 11 whole rows.
    // nMax is the last index, 19, and not the count.
    EXPECT_EQ(info.nPage, 11u);
    RECT r;
    GetWindowRect(list, &r);
    // The bar's down arrow, in its last 16 pixels.
    DesktopDriver::Click(POINT { r.right - 8, r.bottom - 8 });
    pump.Pump();
    EXPECT_EQ(SendMessage(combo, CB_GETTOPINDEX, 0, 0), 1);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The open list takes the capture back after its bar was used. That is how it goes on getting
    // the mouse.
    EXPECT_EQ(GetCapture(), list);
    DesktopDriver::Wheel(-WHEEL_DELTA);
    pump.Pump();
    // One notch of the wheel moves three rows, from 1 to 4.
    EXPECT_EQ(SendMessage(combo, CB_GETTOPINDEX, 0, 0), 4);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

} // namespace
