#include "DialogTestSupport.h"

#include <string>
#include <vector>

namespace {

// The chat pane's arrangement: the input (a combo box) is control 1, the face button 2.
enum Layout { ChatLike, WithDefaultButton, WithoutButtonTwo };

std::vector<BYTE> LayoutTemplate(Layout layout)
{
    std::vector<vinq::user::DialogItemDescription> items = {
        Item("ComboBox", 1, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 5, 5, 100, 60),
        Item("Button", 2, BS_PUSHBUTTON | WS_TABSTOP, 110, 5, 30, 14, "表情"),
        Item("Edit", 3, ES_MULTILINE | WS_TABSTOP, 5, 25, 100, 30),
        Item("Edit", 4, WS_TABSTOP | WS_BORDER, 5, 60, 100, 12),
        Item("Button", 5, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 110, 60, 30, 14, "off"),
        Item("Static", 6, SS_LEFT, 5, 75, 100, 8, "text"),
        Item("Button", 7, BS_PUSHBUTTON | WS_TABSTOP, 110, 75, 30, 14, "go"),
    };
    if (layout == WithDefaultButton)
        items.push_back(Item("Button", 8, BS_DEFPUSHBUTTON | WS_TABSTOP, 150, 75, 30, 14, "ok"));
    if (layout == WithoutButtonTwo)
        items.erase(items.begin() + 1);
    return MakeTemplate(WS_POPUP | WS_VISIBLE, 200, 100, items);
}

struct KeyCase {
    const char* name;
    Layout layout;
    int focus;
    UINT key;
    bool shift;
    // The WM_COMMAND the dialog gets (0: none) and the control it names (0: none).
    int command;
    int commandControl;
    // Where the focus is afterwards (its control of the dialog).
    int focusAfter;
};

// A dialog of a layout, its keys through its dialog manager.
class LayoutTest : public DialogTest {
protected:
    HWND Open(Layout layout)
    {
        bytes = LayoutTemplate(layout);
        dialog = CreateDialogIndirectParam(nullptr, AsTemplate(bytes), nullptr, &DialogLog::Proc, reinterpret_cast<LPARAM>(&log));
        EXPECT_NE(dialog, nullptr);
        RouteKeysTo(dialog);
        return dialog;
    }
    void TearDown() override
    {
        if (IsWindow(dialog))
            DestroyWindow(dialog);
        DialogTest::TearDown();
    }
    std::vector<BYTE> bytes;
    DialogLog log;
    HWND dialog { nullptr };
};

class DialogKeys : public LayoutTest, public ::testing::WithParamInterface<KeyCase> { };

// The control of the dialog that holds the focus (a combo box for its edit field).
int FocusedItem(HWND dialog)
{
    HWND focus = GetFocus();
    while (focus && GetParent(focus) != dialog)
        focus = GetParent(focus);
    return focus ? GetDlgCtrlID(focus) : 0;
}

TEST_P(DialogKeys, GoWhereTheDialogManagerSendsThem)
{
    const KeyCase& c = GetParam();
    ASSERT_NE(Open(c.layout), nullptr);
    SetFocus(GetDlgItem(dialog, c.focus));
    pump.Pump();
    log.commands.clear();
    if (c.shift)
        PressWith(VK_SHIFT, c.key);
    else
        Press(c.key);
    std::vector<DialogLog::Command> expected;
    if (c.command) {
        HWND control = c.commandControl ? GetDlgItem(dialog, c.commandControl) : nullptr;
        expected.push_back(DialogLog::Command { c.command, BN_CLICKED, control });
    }
    std::vector<DialogLog::Command> got;
    // Only the commands the key made, not the notifications of focus moves.
    for (const auto& command : log.commands) {
        if (command.code == BN_CLICKED)
            got.push_back(command);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(FocusedItem(dialog), c.focusAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, DialogKeys,
    ::testing::Values(
        KeyCase { "EnterInTheComboBoxsFieldIsIdOk", ChatLike, 1, VK_RETURN, false, IDOK, 1, 1 },
        KeyCase { "EnterPressesTheDefaultButton", WithDefaultButton, 4, VK_RETURN, false, 8, 8, 4 },
        KeyCase { "EnterOnAFocusedPushButtonPressesIt", WithDefaultButton, 7, VK_RETURN, false, 7, 7, 7 },
        KeyCase { "EnterStaysInAMultiLineEdit", ChatLike, 3, VK_RETURN, false, 0, 0, 3 },
        KeyCase { "EscIsIdCancelWithoutAControlTwo", WithoutButtonTwo, 4, VK_ESCAPE, false, IDCANCEL, 0, 4 },
        KeyCase { "EscIsIdCancelEvenWhenControlTwoIsAnotherButton", ChatLike, 4, VK_ESCAPE, false, IDCANCEL, 2, 4 },
        KeyCase { "EscLeavesAMultiLineEdit", ChatLike, 3, VK_ESCAPE, false, IDCANCEL, 2, 3 },
        KeyCase { "TabPassesDisabledAndStaticItems", ChatLike, 4, VK_TAB, false, 0, 0, 7 },
        KeyCase { "ShiftTabGoesBack", ChatLike, 7, VK_TAB, true, 0, 0, 4 },
        KeyCase { "TabWrapsRoundToTheFirstItem", ChatLike, 7, VK_TAB, false, 0, 0, 1 },
        KeyCase { "TabLeavesAMultiLineEdit", ChatLike, 3, VK_TAB, false, 0, 0, 4 },
        KeyCase { "SpaceClicksAFocusedButton", ChatLike, 7, VK_SPACE, false, 7, 7, 7 }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, EnterInAMultiLineEditBreaksTheLine)
{
    ASSERT_NE(Open(ChatLike), nullptr);
    SetFocus(GetDlgItem(dialog, 3));
    vinq::user::DesktopDriver::Type("ab");
    Press(VK_RETURN);
    vinq::user::DesktopDriver::Type("c");
    pump.Pump();
    char text[16];
    GetDlgItemText(dialog, 3, text, sizeof text);
    EXPECT_STREQ(text, "ab\r\nc");
    EXPECT_EQ(SendDlgItemMessage(dialog, 3, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(LayoutTest, TabIntoAnEditSelectsItsText)
{
    ASSERT_NE(Open(ChatLike), nullptr);
    SetDlgItemText(dialog, 4, "游戏ab");
    SetFocus(GetDlgItem(dialog, 3));
    Press(VK_TAB);
    DWORD from = 1, to = 0;
    SendDlgItemMessage(dialog, 4, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 6u);
}

} // namespace
