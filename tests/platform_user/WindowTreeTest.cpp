#include "UserTestSupport.h"

#include "platform/user/WindowTree.h"

#include <cstring>
#include <string>
#include <vector>

using vinq::user::DescribeWindows;
using vinq::user::FormatWindowTree;
using vinq::user::ParseWindowTree;
using vinq::user::WindowInfo;

namespace {

class WindowTreeTest : public UserTest { };

const WindowInfo* Find(const std::vector<WindowInfo>& tree, HWND hwnd)
{
    for (const WindowInfo& info : tree)
        if (info.hwnd == hwnd)
            return &info;
    return nullptr;
}

TEST_F(WindowTreeTest, AListViewsRowsAndEveryTextCrossAsLinesAndBack)
{
    vinq::user::RecordingWindow parent(WS_POPUP | WS_VISIBLE, nullptr, RECT { 20, 30, 420, 330 });
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 180, parent.Hwnd(),
        reinterpret_cast<HMENU>(7), nullptr, nullptr);
    HWND button = CreateWindowEx(0, "Button", "a\tb\\c\nd", WS_CHILD | BS_PUSHBUTTON, 10, 200, 80, 30, parent.Hwnd(),
        reinterpret_cast<HMENU>(8), nullptr, nullptr);
    ASSERT_TRUE(list && button);
    const char* captions[] = { "名字", "积分" };
    for (int i = 0; i < 2; ++i) {
        LVCOLUMN column { LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM, LVCFMT_LEFT, 100, const_cast<LPSTR>(captions[i]), 0, i };
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    const char* names[] = { "东风", "南风" };
    for (int row = 0; row < 2; ++row) {
        LVITEM item {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPSTR>(names[row]);
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    LVITEM score {};
    score.iSubItem = 1;
    score.pszText = const_cast<LPSTR>("-50");
    SendMessage(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&score));

    const std::vector<WindowInfo> tree = DescribeWindows(true);
    const WindowInfo* rows = Find(tree, list);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->rows, (std::vector<std::string> { "名字\t积分", "东风\t-50", "南风\t" }));
    EXPECT_EQ(rows->depth, 1);
    EXPECT_EQ(rows->controlId, 7);
    EXPECT_TRUE(Find(DescribeWindows(false), list)->rows.empty());

    std::vector<WindowInfo> back;
    ASSERT_TRUE(ParseWindowTree(FormatWindowTree(tree), &back));
    ASSERT_EQ(back.size(), tree.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ(back[i].hwnd, tree[i].hwnd);
        EXPECT_EQ(back[i].className, tree[i].className);
        EXPECT_EQ(back[i].controlId, tree[i].controlId);
        EXPECT_EQ(back[i].text, tree[i].text);
        EXPECT_TRUE(EqualRect(&back[i].rect, &tree[i].rect));
        EXPECT_EQ(back[i].visible, tree[i].visible);
        EXPECT_EQ(back[i].enabled, tree[i].enabled);
        EXPECT_EQ(back[i].depth, tree[i].depth);
        EXPECT_EQ(back[i].rows, tree[i].rows);
    }
    const WindowInfo* hidden = Find(back, button);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->text, "a\tb\\c\nd");
    EXPECT_FALSE(hidden->visible);
    EXPECT_EQ(hidden->rect.left, 30);
    EXPECT_EQ(hidden->rect.top, 230);
    DestroyWindow(list);
    DestroyWindow(button);
}

TEST_F(WindowTreeTest, AnEditsTextNeverGoesToAnotherProcess)
{
    vinq::user::RecordingWindow parent(WS_POPUP | WS_VISIBLE);
    HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 0, 0, 80, 20, parent.Hwnd(),
        reinterpret_cast<HMENU>(9), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, "123456");
    SetFocus(edit);
    SendMessage(edit, WM_CHAR, '7', 0);
    char typed[16] = {};
    GetWindowText(edit, typed, sizeof typed);
    ASSERT_EQ(std::strlen(typed), 7u);
    HWND shown = CreateWindowEx(0, "Edit", "***", WS_CHILD | WS_VISIBLE | ES_READONLY, 0, 30, 80, 20, parent.Hwnd(),
        reinterpret_cast<HMENU>(10), nullptr, nullptr);
    const std::vector<WindowInfo> tree = DescribeWindows(true);
    const WindowInfo* info = Find(tree, edit);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text, "");
    EXPECT_EQ(FormatWindowTree(tree).find("123456"), std::string::npos);
    EXPECT_EQ(Find(DescribeWindows(false), edit)->text, typed) << "this process sees it";
    ASSERT_NE(Find(tree, shown), nullptr);
    EXPECT_EQ(Find(tree, shown)->text, "***") << "a read-only edit shows what the program put there";
    DestroyWindow(edit);
    DestroyWindow(shown);
}

TEST_F(WindowTreeTest, TextThatIsNotSuchLinesIsRefusedWhole)
{
    const std::string good = "5\t0\tButton\t7\tve\t0\t0\t10\t10\tok\n";
    std::vector<WindowInfo> kept;
    ASSERT_TRUE(ParseWindowTree(good + "6\t1\tStatic\t-1\t--\t-5\t0\t1\t1\t\n", &kept));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].text, "");
    EXPECT_EQ(kept[1].controlId, -1);
    EXPECT_EQ(kept[1].rect.left, -5);
    std::vector<WindowInfo> none;
    EXPECT_TRUE(ParseWindowTree("", &none));
    EXPECT_TRUE(none.empty());

    const char* bad[] = {
        "5\t0\tButton\t7\tve\t0\t0\t10\t10\tok",        // no line end
        "5\t0\tButton\t7\tve\t0\t0\t10\n",              // a field short
        "0\t0\tButton\t7\tve\t0\t0\t10\t10\tok\n",      // no window
        "5\t-1\tButton\t7\tve\t0\t0\t10\t10\tok\n",     // a depth below 0
        "5\t0\tButton\t7x\tve\t0\t0\t10\t10\tok\n",     // not a number
        "5\t0\tButton\t7\tvx\t0\t0\t10\t10\tok\n",      // no such state
        "5\t0\tButton\t7\tve\t0\t0\t10\t99999999999\tok\n", // beyond the field
        "5\t0\tButton\t7\tve\t0\t0\t10\t10\to\\k\n",    // no such escape
        "5\t0\tButton\t7\tve\t0\t0\t10\t10\tok\\\n",    // an escape cut off
    };
    for (const char* text : bad) {
        std::vector<WindowInfo> windows = kept;
        EXPECT_FALSE(ParseWindowTree(good + text, &windows)) << text;
        EXPECT_EQ(windows.size(), 2u) << "nothing changed: " << text;
    }
}

} // namespace
