#include "UserTestSupport.h"

#include "platform/display/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageList.h"
#include "platform/user/testing/DesktopDriver.h"

#include <string>
#include <vector>

using vinq::display::Desktop;
using vinq::user::DesktopDriver;
using vinq::user::RecordingWindow;

namespace {

// A report list (id 7) in a visible parent that records the list's notifications.
class ListViewTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        parent = std::make_unique<RecordingWindow>(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 420, 300 });
        parent->SetHandler([this](HWND, UINT msg, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
            if (msg != WM_NOTIFY)
                return 0;
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->code == NM_CUSTOMDRAW && customDraw) {
                *handled = true;
                return customDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
            }
            if (header->code == NM_CLICK || header->code == NM_DBLCLK || header->code == NM_RCLICK)
                activations.push_back({ header->code, reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem });
            return 0;
        });
        list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 300, 180,
            parent->Hwnd(), reinterpret_cast<HMENU>(7), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        AddColumn(0, "名字", 120);
        AddColumn(1, "分", 80);
    }
    void TearDown() override
    {
        DestroyWindow(list);
        parent.reset();
        if (images)
            ImageList_Destroy(images);
        UserTest::TearDown();
    }
    void AddColumn(int index, const char* title, int width)
    {
        LVCOLUMN column { LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM, LVCFMT_LEFT, width, const_cast<LPSTR>(title), 0, index };
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
    }
    int AddRow(const char* name, LPARAM data = 0)
    {
        LVITEM item {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        item.pszText = const_cast<LPSTR>(name);
        item.lParam = data;
        return static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
    }
    RECT ItemRect(int row, int code = LVIR_BOUNDS)
    {
        RECT r { code, 0, 0, 0 };
        EXPECT_TRUE(SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    UINT State(int row) { return static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), 0xFFFF)); }
    void SetState(int row, UINT state, UINT mask)
    {
        LVITEM item {};
        item.state = state;
        item.stateMask = mask;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    POINT ScreenOf(POINT client)
    {
        ClientToScreen(list, &client);
        return client;
    }
    // Dark pixels of the row's first cell on the screen.
    int InkOfRow(int row)
    {
        RECT r = ItemRect(row);
        POINT topLeft = ScreenOf(POINT { r.left, r.top });
        vinq::display::Surface shot = Desktop::Get().Snapshot();
        int ink = 0;
        for (int y = topLeft.y; y < topLeft.y + (r.bottom - r.top); ++y) {
            for (int x = topLeft.x; x < topLeft.x + 120; ++x) {
                if ((shot.Row(y)[x] & 0xFF) < 0x80)
                    ++ink;
            }
        }
        return ink;
    }

    struct Activation {
        UINT code;
        int item;
        bool operator==(const Activation& other) const { return code == other.code && item == other.item; }
    };
    std::unique_ptr<RecordingWindow> parent;
    HWND list { nullptr };
    HIMAGELIST images { nullptr };
    std::function<LRESULT(NMLVCUSTOMDRAW*)> customDraw;
    std::vector<Activation> activations;
};

TEST_F(ListViewTest, RowHeightIsTheLargerOfTheFontAndTheSmallImages)
{
    AddRow("甲");
    AddRow("乙");
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    RECT first = ItemRect(0), second = ItemRect(1);
    EXPECT_EQ(first.bottom - first.top, metrics.tmHeight);
    EXPECT_EQ(second.top, first.bottom);
    EXPECT_EQ(first.right - first.left, 200);

    // A list of one-pixel-wide images only makes the rows taller.
    images = ImageList_Create(1, 40, ILC_COLOR32, 0, 1);
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    first = ItemRect(0);
    EXPECT_EQ(first.bottom - first.top, 40);
    EXPECT_EQ(ItemRect(1).top, first.bottom);
    RECT icon = ItemRect(0, LVIR_ICON), label = ItemRect(0, LVIR_LABEL);
    EXPECT_EQ(icon.left, 0);
    EXPECT_EQ(label.left, icon.right);
}

TEST_F(ListViewTest, ItemsKeepTheirTextsDataAndFindTheirStates)
{
    AddRow("甲", 11);
    AddRow("乙", 22);
    LVITEM cell {};
    cell.iSubItem = 1;
    cell.pszText = const_cast<LPSTR>("300");
    SendMessage(list, LVM_SETITEMTEXT, 1, reinterpret_cast<LPARAM>(&cell));
    char text[16] = "";
    LVITEM get {};
    get.iSubItem = 1;
    get.pszText = text;
    get.cchTextMax = sizeof text;
    EXPECT_EQ(SendMessage(list, LVM_GETITEMTEXT, 1, reinterpret_cast<LPARAM>(&get)), 3);
    EXPECT_STREQ(text, "300");
    LVITEM data {};
    data.mask = LVIF_PARAM;
    data.iItem = 0;
    ASSERT_TRUE(SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data)));
    EXPECT_EQ(data.lParam, 11);

    SetState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    SetState(1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    // Only one row holds the focus.
    EXPECT_EQ(State(0), 0u);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, 1, LVNI_SELECTED), -1);
    // Clearing the selection of every row keeps the focus.
    SetState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(State(1), static_cast<UINT>(LVIS_FOCUSED));
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);

    SendMessage(list, LVM_DELETEITEM, 0, 0);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 1);
    SendMessage(list, LVM_DELETECOLUMN, 0, 0);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(ListViewTest, HitTestsFindRowsButNotTheHeaderOrEmptySpace)
{
    AddRow("甲");
    AddRow("乙");
    RECT second = ItemRect(1);
    struct Case {
        const char* name;
        POINT at;
        bool fullRow;
        int row;
    };
    const Case cases[] = {
        { "first cell", { 10, (second.top + second.bottom) / 2 }, false, 1 },
        { "second cell without full-row selection", { 150, (second.top + second.bottom) / 2 }, false, -1 },
        { "second cell with full-row selection", { 150, (second.top + second.bottom) / 2 }, true, 1 },
        { "header", { 10, 2 }, true, -1 },
        { "below the rows", { 10, second.bottom + 5 }, true, -1 },
        { "right of the columns", { 250, (second.top + second.bottom) / 2 }, true, -1 },
    };
    for (const Case& c : cases) {
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, c.fullRow ? LVS_EX_FULLROWSELECT : 0);
        LVHITTESTINFO hit {};
        hit.pt = c.at;
        EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.row) << c.name;
        EXPECT_EQ(hit.flags == LVHT_NOWHERE, c.row < 0) << c.name;
    }
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    HDHITTESTINFO onHeader { { 130, 3 }, 0, 0 };
    EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&onHeader)), 1);
    EXPECT_EQ(onHeader.flags, static_cast<UINT>(HHT_ONHEADER));
    RECT headerItem {};
    ASSERT_TRUE(SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&headerItem)));
    EXPECT_EQ(headerItem.left, 120);
    EXPECT_EQ(headerItem.right, 200);
    EXPECT_EQ(headerItem.bottom, ItemRect(0).top);
}

TEST_F(ListViewTest, CustomDrawAsksPerRowAndSubItemAndTakesANewFont)
{
    AddRow("粗体字样");
    AddRow("粗体字样");
    LOGFONTA bold {};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof bold, &bold);
    bold.lfWeight = FW_BOLD;
    HFONT boldFont = CreateFontIndirectA(&bold);
    struct Stage {
        DWORD stage;
        int row;
        int subItem;
        bool operator==(const Stage& other) const
        {
            return stage == other.stage && row == other.row && subItem == other.subItem;
        }
    };
    std::vector<Stage> stages;
    customDraw = [&](NMLVCUSTOMDRAW* draw) -> LRESULT {
        DWORD stage = draw->nmcd.dwDrawStage;
        int row = stage & CDDS_ITEM ? static_cast<int>(draw->nmcd.dwItemSpec) : -1;
        stages.push_back({ stage, row, stage & CDDS_SUBITEM ? draw->iSubItem : -1 });
        if (stage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (stage == CDDS_ITEMPREPAINT)
            return CDRF_NOTIFYSUBITEMDRAW;
        if (row == 1) {
            SelectObject(draw->nmcd.hdc, boldFont);
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    };
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    const DWORD sub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    EXPECT_EQ(stages,
        (std::vector<Stage> { { CDDS_PREPAINT, -1, -1 }, { CDDS_ITEMPREPAINT, 0, -1 }, { sub, 0, 0 }, { sub, 0, 1 },
            { CDDS_ITEMPREPAINT, 1, -1 }, { sub, 1, 0 }, { sub, 1, 1 } }));
    Desktop::Get().Compose();
    // The same text in the bold font covers more pixels.
    EXPECT_GT(InkOfRow(1), InkOfRow(0) + 10);
    DeleteObject(boldFont);
}

TEST_F(ListViewTest, ClicksSelectOneRowAndTellTheParent)
{
    for (int i = 0; i < 3; ++i)
        AddRow("行");
    RECT second = ItemRect(1);
    POINT onSecond = ScreenOf(POINT { 10, (second.top + second.bottom) / 2 });
    DesktopDriver::Click(onSecond);
    pump.Pump();
    EXPECT_EQ(State(1), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(GetFocus(), list);
    DesktopDriver::Click(ScreenOf(POINT { 10, ItemRect(2).bottom + 10 }));
    pump.Pump();
    // A press on no row clears the selection and leaves the focus where it was.
    EXPECT_EQ(State(1), static_cast<UINT>(LVIS_FOCUSED));
    DesktopDriver::Key(VK_DOWN, true);
    pump.Pump();
    EXPECT_EQ(State(2), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(activations, (std::vector<Activation> { { NM_CLICK, 1 }, { NM_CLICK, -1 } }));
}

TEST_F(ListViewTest, RowsBeyondTheListScrollWithTheBar)
{
    for (int i = 0; i < 40; ++i)
        AddRow("行");
    EXPECT_TRUE(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL);
    int page = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(page, 1);
    SendMessage(list, LVM_ENSUREVISIBLE, 39, FALSE);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 40 - page);
    SendMessage(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_FALSE(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL);
}

} // namespace
