#include "DialogTestSupport.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

using vinq::user::DesktopDriver;
using vinq::user::RecordedMessage;
using vinq::user::RecordingWindow;
using vinq::user::SetTrackPopupMenuHook;

namespace {

std::string MenuText(HMENU menu, UINT item, UINT flags = MF_BYPOSITION)
{
    char text[64] = "";
    GetMenuString(menu, item, text, sizeof text, flags);
    return text;
}

// Two popups, as a resource script writes them: flags, id (not for popups), UTF-16 text.
const BYTE kTwoPopups[] = {
    0, 0, 0, 0,
    0x10, 0, 'a', 0, 0, 0,                 // POPUP "a"
    0x00, 0, 0x6C, 0x07, 'h', 0, 0, 0,     //   1900 "h"
    0, 0, 0, 0, 0, 0,                      //   separator
    0x89, 0, 0x6D, 0x07, 0xE6, 0x8B, 0xC6, 0x7E, 0, 0, // 1901 "详细" GRAYED | CHECKED | END
    0x90, 0, 'b', 0, 0, 0,                 // POPUP "b" END
    0x80, 0, 0xAD, 0x7E, 'x', 0, 0, 0,     //   32429 "x" END
};

TEST(Menus, LoadMenuIndirectReadsHandWrittenBytes)
{
    HMENU root = LoadMenuIndirect(kTwoPopups);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(GetMenuItemCount(root), 2);
    HMENU first = GetSubMenu(root, 0), second = GetSubMenu(root, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(MenuText(root, 0), "a");
    EXPECT_EQ(GetMenuItemID(root, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuState(root, 0, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (3 << 8)));
    EXPECT_EQ(GetMenuItemCount(first), 3);
    EXPECT_EQ(GetMenuItemID(first, 0), 1900u);
    EXPECT_EQ(GetMenuState(first, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuState(first, 1901, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED | MF_CHECKED));
    EXPECT_EQ(MenuText(first, 1901, MF_BYCOMMAND), "详细");
    EXPECT_EQ(GetMenuItemID(second, 0), 32429u);
    // Destroying the root takes the popups with it.
    EXPECT_TRUE(DestroyMenu(root));
    EXPECT_FALSE(IsMenu(first));
    EXPECT_FALSE(IsMenu(second));
}

TEST(Menus, TheCompiledScriptsMenuReadsBackAsWritten)
{
    HMENU root = LoadMenu(nullptr, MAKEINTRESOURCE(130));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(GetMenuItemCount(root), 2);
    EXPECT_EQ(MenuText(root, 0), "playerlist");
    EXPECT_EQ(MenuText(root, 1), "skin");
    HMENU players = GetSubMenu(root, 0);
    ASSERT_EQ(GetMenuItemCount(players), 4);
    EXPECT_EQ(GetMenuItemID(players, 0), 1900u);
    EXPECT_EQ(GetMenuState(players, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(MenuText(players, 1901, MF_BYCOMMAND), "详细信息");
    HMENU more = GetSubMenu(players, 3);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(GetMenuState(root, 1902, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(root, 1903, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(MenuText(GetSubMenu(root, 1), 0), "更多皮肤...");
    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(131)), nullptr);
    DestroyMenu(root);
}

TEST(Menus, ItemsAreInsertedChangedAndTakenAwayByCommandOrPosition)
{
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 11, "sub");
    AppendMenu(menu, MF_STRING, 1902, "级别");
    AppendMenu(menu, MF_STRING, 1903, "积分");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "more");
    // Before a command that a submenu holds, in that submenu.
    EXPECT_TRUE(InsertMenu(menu, 11, MF_BYCOMMAND | MF_STRING, 10, "first"));
    EXPECT_EQ(GetMenuItemID(sub, 0), 10u);
    EXPECT_FALSE(InsertMenu(menu, 999, MF_BYCOMMAND | MF_STRING, 12, "none"));
    EXPECT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, 1904, "银子"));
    EXPECT_EQ(GetMenuItemID(menu, 0), 1904u);
    EXPECT_TRUE(ModifyMenu(menu, 1902, MF_BYCOMMAND | MF_STRING, 1902, "级别：3"));
    EXPECT_EQ(MenuText(menu, 1902, MF_BYCOMMAND), "级别：3");
    EXPECT_EQ(EnableMenuItem(menu, 1903, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(menu, 1903, MF_BYCOMMAND | MF_ENABLED), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 999, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_EQ(CheckMenuItem(menu, 1902, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_TRUE(SetMenuDefaultItem(menu, 1903, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 1903u);
    EXPECT_TRUE(SetMenuDefaultItem(menu, 0, TRUE));
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 0u);
    // RemoveMenu hands the submenu back; DeleteMenu destroys it.
    EXPECT_TRUE(RemoveMenu(menu, 3, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "more");
    EXPECT_TRUE(DeleteMenu(menu, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    DestroyMenu(menu);
}

// A popup menu shown for an owner that records what the menu sends it, with steps run each
// time the menu's loop has nothing to do.
class TrackTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        owner = std::make_unique<RecordingWindow>(WS_POPUP | WS_VISIBLE, nullptr, RECT { 50, 50, 450, 350 });
        SetFocus(owner->Hwnd());
        owner->SetHandler([this](HWND, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) -> LRESULT {
            if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && !steps.empty()) {
                auto step = std::move(steps.front());
                steps.pop_front();
                popup = reinterpret_cast<HWND>(lParam);
                step();
            }
            if (msg == WM_MEASUREITEM) {
                auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                events.push_back("measure " + std::to_string(measure->itemID));
                measure->itemWidth = 120;
                measure->itemHeight = 22;
                *handled = true;
                return TRUE;
            }
            if (msg == WM_DRAWITEM) {
                auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
                events.push_back("draw " + std::to_string(draw->itemID));
                drawnMenus.push_back(reinterpret_cast<HMENU>(draw->hwndItem));
                drawnStates.push_back(draw->itemState);
                *handled = true;
                return TRUE;
            }
            return 0;
        });
        menu = CreatePopupMenu();
        sub = CreatePopupMenu();
        AppendMenu(sub, MF_OWNERDRAW, 21, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0x2121)));
        AppendMenu(sub, MF_STRING, 22, "二十二");
        AppendMenu(menu, MF_OWNERDRAW, 1900, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0x1900)));
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, 1901, "详细信息");
        AppendMenu(menu, MF_STRING | MF_GRAYED, 1905, "呼叫玩家");
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "更多");
    }
    void TearDown() override
    {
        DestroyMenu(menu);
        owner.reset();
        DialogTest::TearDown();
    }
    static void Key(UINT vk) { DesktopDriver::PressKey(vk); }
    // The screen point in the middle of a popup's item (items 22 and 19 pixels high here).
    POINT ItemPoint(HWND window, int top)
    {
        POINT at { 30, top };
        ClientToScreen(window, &at);
        return at;
    }
    std::vector<UINT> PostedCommands()
    {
        std::vector<UINT> ids;
        MSG msg;
        while (PeekMessage(&msg, owner->Hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            ids.push_back(LOWORD(msg.wParam));
        return ids;
    }

    std::unique_ptr<RecordingWindow> owner;
    HMENU menu { nullptr };
    HMENU sub { nullptr };
    HWND popup { nullptr };
    std::deque<std::function<void()>> steps;
    std::vector<std::string> events;
    std::vector<HMENU> drawnMenus;
    std::vector<UINT> drawnStates;
};

TEST_F(TrackTest, ReturnCmdGivesTheChosenCommandAndPostsNothing)
{
    steps.push_back([] { Key(VK_DOWN); });
    steps.push_back([] { Key(VK_DOWN); });
    steps.push_back([] { Key(VK_RETURN); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, 100, 100, 0, owner->Hwnd(), nullptr), 1901);
    EXPECT_TRUE(PostedCommands().empty());
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(owner->Count(WM_ENTERMENULOOP), 1);
    EXPECT_EQ(owner->Count(WM_EXITMENULOOP), 1);
}

TEST_F(TrackTest, WithoutReturnCmdAClickedCommandIsPosted)
{
    steps.push_back([this] { DesktopDriver::Click(ItemPoint(popup, 22 + 9 + 9)); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_LEFTALIGN, 100, 100, 0, owner->Hwnd(), nullptr), TRUE);
    EXPECT_EQ(PostedCommands(), (std::vector<UINT> { 1901 }));
}

TEST_F(TrackTest, EscapeOrAClickElsewhereGivesNothing)
{
    steps.push_back([] { Key(VK_ESCAPE); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner->Hwnd(), nullptr), 0);
    steps.push_back([] { DesktopDriver::Click(POINT { 1000, 700 }); });
    EXPECT_EQ(TrackPopupMenu(menu, 0, 100, 100, 0, owner->Hwnd(), nullptr), FALSE);
    // A greyed item is chosen by nobody.
    steps.push_back([this] { DesktopDriver::Click(ItemPoint(popup, 22 + 9 + 19 + 9)); });
    steps.push_back([] { Key(VK_ESCAPE); });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner->Hwnd(), nullptr), 0);
    EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(TrackTest, OwnerDrawnItemsAreMeasuredOnceBeforeTheirLevelIsDrawn)
{
    HMENU drawnSub = nullptr;
    steps.push_back([] {
        Key(VK_UP);
        Key(VK_RIGHT);
    });
    steps.push_back([&] {
        drawnSub = drawnMenus.empty() ? nullptr : drawnMenus.back();
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner->Hwnd(), nullptr), 0);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "measure 1900");
    EXPECT_EQ(std::count(events.begin(), events.end(), "measure 1900"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "measure 21"), 1);
    auto firstDraw21 = std::find(events.begin(), events.end(), "draw 21");
    EXPECT_LT(std::find(events.begin(), events.end(), "measure 21"), firstDraw21);
    EXPECT_NE(firstDraw21, events.end());
    // Each item's draw names the menu of its own level.
    EXPECT_EQ(drawnMenus.front(), menu);
    EXPECT_EQ(drawnSub, sub);
    // Opening it again asks for no size again.
    steps.push_back([] { Key(VK_ESCAPE); });
    TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner->Hwnd(), nullptr);
    EXPECT_EQ(std::count(events.begin(), events.end(), "measure 1900"), 1);
}

TEST_F(TrackTest, TheHookAnswersInPlaceOfTheLoop)
{
    HMENU seen = nullptr;
    SetTrackPopupMenuHook([&](HMENU shown, UINT, int, int, HWND) -> UINT {
        seen = shown;
        return GetMenuItemID(shown, 2);
    });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner->Hwnd(), nullptr), 1901);
    EXPECT_EQ(TrackPopupMenu(menu, 0, 0, 0, 0, owner->Hwnd(), nullptr), TRUE);
    SetTrackPopupMenuHook(nullptr);
    EXPECT_EQ(seen, menu);
    EXPECT_EQ(PostedCommands(), (std::vector<UINT> { 1901 }));
    EXPECT_TRUE(events.empty());
}

TEST_F(DialogTest, ContextMenusComeFromTheRightButtonAndShiftF10)
{
    RecordingWindow frame(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 400, 300 });
    RecordingWindow pane(WS_CHILD | WS_VISIBLE, frame.Hwnd(), RECT { 10, 10, 200, 150 });
    SetFocus(pane.Hwnd());
    ClickAt(POINT { 150, 160 });
    DesktopDriver::Click(POINT { 150, 160 }, 1);
    pump.Pump();
    auto menus = frame.Messages({ WM_CONTEXTMENU });
    ASSERT_EQ(menus.size(), 1u);
    // From the pane, up to its parent, at the screen point.
    EXPECT_EQ(reinterpret_cast<HWND>(menus[0].wParam), pane.Hwnd());
    EXPECT_EQ(GET_X_LPARAM(menus[0].lParam), 150);
    EXPECT_EQ(GET_Y_LPARAM(menus[0].lParam), 160);
    frame.Clear();
    PressWith(VK_SHIFT, VK_F10);
    menus = frame.Messages({ WM_CONTEXTMENU });
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(menus[0].lParam), -1);
    EXPECT_EQ(GET_Y_LPARAM(menus[0].lParam), -1);
}

TEST_F(DialogTest, AGreyedCloseInTheSystemMenuRefusesTheCloseBoxAndAltF4)
{
    RecordingWindow box(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, nullptr, RECT { 100, 100, 400, 300 });
    bool closeAsked = false;
    box.SetHandler([&](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        if (msg == WM_CLOSE) {
            closeAsked = true;
            *handled = true;
        }
        return 0;
    });
    SetFocus(box.Hwnd());
    HMENU system = GetSystemMenu(box.Hwnd(), FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(GetSystemMenu(box.Hwnd(), FALSE), system);
    EXPECT_NE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), 0xFFFFFFFFu);
    EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    RECT window;
    GetWindowRect(box.Hwnd(), &window);
    // The close box: the last pixels of the caption, above the client area's right end.
    POINT closeBox { window.right - 10, window.top + 10 };
    EXPECT_EQ(SendMessage(box.Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(closeBox.x, closeBox.y)), HTCLOSE);
    ClickAt(closeBox);
    PressWith(VK_LMENU, VK_F4);
    EXPECT_FALSE(closeAsked);
    EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    PressWith(VK_LMENU, VK_F4);
    EXPECT_TRUE(closeAsked);
    closeAsked = false;
    ClickAt(closeBox);
    EXPECT_TRUE(closeAsked);
}

} // namespace
