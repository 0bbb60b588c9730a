// The "SysListView32" class in report mode: columns mirrored into a "SysHeader32" child at
// the top, rows below it from the top index on, a vertical scroll bar while the rows do not
// fit. The mouse selects one row (a press on no row clears the selection), focuses the list
// and tells the parent; the arrow keys move the focused row.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageList.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/ScrollBars.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WinListView.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vinq::user {

namespace {

// Text stands this far from a cell's edges, and an image from the row's left edge.
constexpr int kCellMargin = 6;
constexpr int kImageMargin = 2;

// The subItem is the key under which a row keeps this column's text, so a column's position and
// the text it shows are independent of each other.
struct Column {
    int format { LVCFMT_LEFT };
    int width { 0 };
    int subItem { 0 };
    std::string text;
};

// Texts are keyed by subitem, and a missing key reads as empty text. I_IMAGENONE is negative,
// which DrawCell takes as no image. The state holds the LVIS_ bits, so selection and focus move
// with the row when others are inserted or deleted.
struct Row {
    std::map<int, std::string> texts;
    int image { I_IMAGENONE };
    LPARAM data { 0 };
    UINT state { 0 };
};

// The font and image lists are borrowed: their handles are stored and handed back here, never
// deleted. The top index is the first row shown, and Layout keeps it within the rows.
struct ListState {
    HFONT font { nullptr };
    HWND header { nullptr };
    HIMAGELIST smallImages { nullptr };
    HIMAGELIST normalImages { nullptr };
    DWORD exStyle { 0 };
    COLORREF background { 0 };
    COLORREF text { 0 };
    COLORREF textBackground { 0 };
    std::vector<Column> columns;
    std::vector<Row> rows;
    int top { 0 };
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// Reads the style afresh each time, so a changed style takes effect at the next layout or paint
// without a copy to keep in step.
bool HasHeader(HWND hwnd)
{
    DWORD style = StyleOf(hwnd);
    return (style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER);
}

// Returns 0 without a header, so the row arithmetic below needs no separate case for it.
int HeaderHeight(HWND hwnd, const ListState& state) { return HasHeader(hwnd) ? LineHeight(state.font) + 8 : 0; }

// The taller of a text line and a small image: 16 and 20 give 20. It is at least 1 because
// PageRows and HitTest divide by it, and the grid loop in Paint steps by it.
int RowHeight(const ListState& state)
{
    int height = LineHeight(state.font);
    int cx = 0, cy = 0;
    if (state.smallImages && ImageList_GetIconSize(state.smallImages, &cx, &cy))
        height = std::max(height, cy);
    return std::max(height, 1);
}

// Gives 0 both without an image list and when its size can't be read; callers take 0 to mean that
// no space is set aside for images.
int ImageWidth(const ListState& state)
{
    int cx = 0, cy = 0;
    return state.smallImages && ImageList_GetIconSize(state.smallImages, &cx, &cy) ? cx : 0;
}

int RowCount(const ListState& state) { return static_cast<int>(state.rows.size()); }

bool ValidRow(const ListState& state, int row) { return row >= 0 && row < RowCount(state); }

// Counts whole rows: a client 200 tall with a header of 24 and rows of 20 gives 176 / 20 = 8. A
// window too small for one row still counts as 1, so paging and EnsureVisible have a step to work
// with.
int PageRows(HWND hwnd, const ListState& state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max<int>((client.bottom - HeaderHeight(hwnd, state)) / RowHeight(state), 1);
}

int ColumnsWidth(const ListState& state)
{
    int width = 0;
    for (const Column& column : state.columns)
        width += column.width;
    return width;
}

// The header across the top, and the scroll bar shown only while the rows do not fit.
void Layout(HWND hwnd, ListState* state)
{
    DWORD style = StyleOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    // Rows that fit exactly need no bar. With 176 of room and rows of 20, 8 rows take 160 and show
    // none, while 9 take 180 and do.
    int rowsTall = RowCount(*state) * RowHeight(*state);
    int room = client.bottom - HeaderHeight(hwnd, *state);
    bool wantBar = rowsTall > room;
    // The frame is touched just when the bar must appear or go. The style is set before
    // SetWindowPos, so a layout run by a WM_SIZE from inside that call finds the style it wants
    // and doesn't switch it again.
    if (wantBar != ((style & WS_VSCROLL) != 0)) {
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wantBar ? style | WS_VSCROLL : style & ~WS_VSCROLL));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        // The bar takes its width from the client area, so the header must be sized from the new
        // rectangle.
        GetClientRect(hwnd, &client);
    }
    int page = PageRows(hwnd, *state);
    // Pulls the top back after rows were deleted or the window grew: 10 rows with a page of 8
    // allow at most 2. This comes before SetScrollInfo so that the bar is given the corrected
    // position.
    state->top = std::clamp(state->top, 0, std::max(RowCount(*state) - page, 0));
    if (wantBar) {
        // The range ends at the last row, not at the last top. The bar itself stops at range end -
        // page + 1, so 10 rows and a page of 8 give 9 - 8 + 1 = 2, the same limit as the top's.
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(RowCount(*state) - 1, 0),
            static_cast<UINT>(page), state->top, 0 };
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    }
    // The header is still null if a layout runs before WM_CREATE has made it.
    if (state->header) {
        bool show = HasHeader(hwnd);
        MoveWindow(state->header, 0, 0, client.right, show ? HeaderHeight(hwnd, *state) : 0, TRUE);
        ShowWindow(state->header, show ? SW_SHOWNA : SW_HIDE);
    }
}

// To be called after a change to the row count, the row height or the columns. The layout comes
// first, since it may move the top that the repaint draws from.
void Changed(HWND hwnd, ListState* state)
{
    Layout(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Uses the same limit as Layout, so scroll and wheel code may pass a target outside the rows. An
// unchanged top returns early and spares a repaint.
void SetTop(HWND hwnd, ListState* state, int top)
{
    top = std::clamp(top, 0, std::max(RowCount(*state) - PageRows(hwnd, *state), 0));
    if (top == state->top)
        return;
    state->top = top;
    Changed(hwnd, state);
}

// Scrolls no further than needed. A row above the top becomes the top; one below the page becomes
// its last whole row: with page 8 and top 0, row 9 gives top 9 - 8 + 1 = 2.
void EnsureVisible(HWND hwnd, ListState* state, int row)
{
    if (!ValidRow(*state, row))
        return;
    int page = PageRows(hwnd, *state);
    if (row < state->top)
        SetTop(hwnd, state, row);
    else if (row >= state->top + page)
        SetTop(hwnd, state, row - page + 1);
}

// Works for rows out of view too; a row above the top gets a y above the header's lower edge. With
// a header of 24, rows of 20 and top 2, row 5 spans 84 to 104.
RECT RowBounds(HWND hwnd, const ListState& state, int row)
{
    int height = RowHeight(state);
    int y = HeaderHeight(hwnd, state) + (row - state.top) * height;
    return RECT { 0, y, ColumnsWidth(state), y + height };
}

// The cell of column c in a row's rectangle.
RECT CellRect(const ListState& state, const RECT& row, int c)
{
    int left = row.left;
    for (int i = 0; i < c; ++i)
        left += state.columns[i].width;
    // A column past the end gets an empty cell at the right edge, which lets PartRect ask for
    // column 0 in a list without columns.
    int width = c < static_cast<int>(state.columns.size()) ? state.columns[c].width : 0;
    return RECT { left, row.top, left + width, row.bottom };
}

// Codes other than LVIR_BOUNDS and LVIR_ICON get the label, which is what the image leaves of the
// first cell.
RECT PartRect(HWND hwnd, const ListState& state, int row, int code)
{
    RECT bounds = RowBounds(hwnd, state, row);
    if (code == LVIR_BOUNDS)
        return bounds;
    RECT first = CellRect(state, bounds, 0);
    // An image 16 wide ends at 2 + 16 = 18. Both parts are cut at the column's edge, so in a
    // column 10 wide the icon is 0 to 10 and the label is empty.
    int imageRight = first.left + (ImageWidth(state) ? kImageMargin + ImageWidth(state) : 0);
    if (code == LVIR_ICON)
        return RECT { first.left, first.top, std::min<LONG>(imageRight, first.right), first.bottom };
    return RECT { std::min<LONG>(imageRight, first.right), first.top, first.right, first.bottom };
}

void HitTest(HWND hwnd, const ListState& state, LVHITTESTINFO* info)
{
    // The miss is written first, so each early return below reports no row.
    info->flags = LVHT_NOWHERE;
    info->iItem = -1;
    info->iSubItem = 0;
    RECT client;
    GetClientRect(hwnd, &client);
    POINT at = info->pt;
    int headerBottom = HeaderHeight(hwnd, state);
    if (!PtInRect(&client, at) || at.y < headerBottom)
        return;
    // The header was ruled out above, so the division never sees a negative number, which would
    // round towards row 0. With a header of 24 and rows of 20, y = 70 gives 46 / 20 = 2 rows below
    // the top.
    int row = state.top + (at.y - headerBottom) / RowHeight(state);
    if (!ValidRow(state, row))
        return;
    RECT bounds = RowBounds(hwnd, state, row);
    int column = -1;
    for (int c = 0; c < static_cast<int>(state.columns.size()); ++c) {
        RECT cell = CellRect(state, bounds, c);
        if (at.x >= cell.left && at.x < cell.right)
            column = c;
    }
    // Without full-row select, a row answers only in its first column; a point beyond the last
    // column misses in either mode.
    if (column < 0 || (column > 0 && !(state.exStyle & LVS_EX_FULLROWSELECT)))
        return;
    RECT icon = PartRect(hwnd, state, row, LVIR_ICON);
    info->flags = column == 0 && at.x < icon.right ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
    info->iItem = row;
    // Reports the column's subitem key rather than its position, so the caller can use it to ask
    // for the text.
    info->iSubItem = state.columns[column].subItem;
}

// A row's state bits change; only one row holds the focus.
void SetRowState(HWND hwnd, ListState* state, int row, UINT bits, UINT mask)
{
    // The row must be valid; callers check it first. Focus is taken from the other rows before the
    // target's bits are set, so the target keeps it.
    if ((mask & LVIS_FOCUSED) && (bits & LVIS_FOCUSED)) {
        for (Row& other : state->rows)
            other.state &= ~LVIS_FOCUSED;
    }
    Row& target = state->rows[row];
    // Bits outside the mask survive: on a selected and focused row, bits 0 with mask LVIS_SELECTED
    // leaves just the focus.
    target.state = (target.state & ~mask) | (bits & mask);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// If the focus is among the bits set, each row takes it from the one before, so the last row ends
// up with it.
void SetAllStates(HWND hwnd, ListState* state, UINT bits, UINT mask)
{
    for (int row = 0; row < RowCount(*state); ++row)
        SetRowState(hwnd, state, row, bits, mask);
}

// Only this row selected and focused; -1 clears the selection and keeps the focus.
void SelectOnly(HWND hwnd, ListState* state, int row)
{
    // Clears just the selection; the old focus goes in SetRowState, and only when there is a new
    // row to receive it.
    for (Row& each : state->rows)
        each.state &= ~LVIS_SELECTED;
    if (ValidRow(*state, row)) {
        SetRowState(hwnd, state, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(hwnd, state, row);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The parent gets the address of this header and casts it back to the full structure for the code,
// so the NMHDR must be that structure's first member. SendMessage returns after the parent has
// answered, so callers can keep the structure on the stack. Without a parent the answer is 0,
// which custom drawing reads as CDRF_DODEFAULT.
LRESULT Notify(HWND hwnd, NMHDR* header, UINT code)
{
    header->hwndFrom = hwnd;
    header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    header->code = code;
    HWND parent = GetParent(hwnd);
    return parent ? SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

// A miss is reported as well, with item -1, so the parent also hears of clicks on empty space.
LRESULT NotifyActivate(HWND hwnd, const LVHITTESTINFO& hit, UINT code)
{
    NMITEMACTIVATE activate {};
    activate.iItem = hit.iItem;
    activate.iSubItem = hit.iSubItem;
    activate.ptAction = hit.pt;
    return Notify(hwnd, &activate.hdr, code);
}

void DrawCell(HDC dc, const ListState& state, const Row& row, int c, const RECT& cell, bool withImage)
{
    RECT text = cell;
    // Images belong to the first column by position, whichever subitem it shows.
    if (c == 0 && ImageWidth(state)) {
        int cx = ImageWidth(state);
        int cy = 0;
        ImageList_GetIconSize(state.smallImages, &cx, &cy);
        // The image is centred in the row's height: 16 tall in a row of 20 starts 2 down.
        if (withImage && row.image >= 0)
            ImageList_Draw(state.smallImages, row.image, dc, cell.left + kImageMargin, cell.top + (cell.bottom - cell.top - cy) / 2,
                ILD_TRANSPARENT);
        // Applies to rows without an image too, so the labels of the first column line up.
        text.left += kImageMargin + cx;
    }
    auto found = row.texts.find(state.columns[c].subItem);
    if (found == row.texts.end() || found->second.empty())
        return;
    // Three pixels go from each side, so beside an image 16 wide the text starts at 2 + 16 + 3 =
    // 21 from the cell's left.
    text.left += kCellMargin / 2;
    text.right -= kCellMargin / 2;
    // The format may carry other bits, so it is masked before being compared.
    int justify = state.columns[c].format & LVCFMT_JUSTIFYMASK;
    UINT align = justify == LVCFMT_CENTER ? DT_CENTER : justify == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawTextA(dc, found->second.c_str(), -1, &text, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void Paint(HWND hwnd, ListState* state)
{
    ControlPaint paint(hwnd, state->font);
    if (!paint)
        return;
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    // WM_ERASEBKGND erases nothing, so the background must be laid here, before the parent is
    // asked to draw.
    FillSolidRect(dc, &client, state->background);
    SetBkMode(dc, TRANSPARENT);
    // Kept because the parent may select its own font into this DC while answering, and the list's
    // font must come back afterwards.
    HGDIOBJ listFont = GetCurrentObject(dc, OBJ_FONT);

    NMLVCUSTOMDRAW draw {};
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = client;
    // The first of up to three stages of custom drawing. This answer decides whether the parent is
    // asked about each row, and a row's answer whether it is asked about each cell.
    LRESULT wants = Notify(hwnd, &draw.nmcd.hdr, NM_CUSTOMDRAW);

    bool focused = GetFocus() == hwnd;
    // The selection is hidden while the list lacks the focus, unless the style asks for it; the
    // row's state bits stay as they are.
    bool showSelection = focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS);
    int headerBottom = HeaderHeight(hwnd, *state);
    // One row more than the whole ones, for the row cut off at the bottom; the check on bounds.top
    // drops it when nothing of it would show.
    int page = PageRows(hwnd, *state) + 1;
    for (int r = state->top; r < std::min(RowCount(*state), state->top + page); ++r) {
        const Row& row = state->rows[r];
        RECT bounds = RowBounds(hwnd, *state, r);
        if (bounds.top >= client.bottom)
            break;
        bool selected = showSelection && (row.state & LVIS_SELECTED);
        NMLVCUSTOMDRAW item {};
        item.nmcd.hdc = dc;
        item.nmcd.rc = bounds;
        item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(r);
        // Tells the parent the row's real state, even while the selection isn't being shown.
        item.nmcd.uItemState = (row.state & LVIS_SELECTED ? CDIS_SELECTED : 0) | (row.state & LVIS_FOCUSED ? CDIS_FOCUS : 0);
        item.nmcd.lItemlParam = row.data;
        item.clrText = state->text;
        item.clrTextBk = state->textBackground;
        LRESULT itemAnswer = CDRF_DODEFAULT;
        if (wants & CDRF_NOTIFYITEMDRAW) {
            item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            itemAnswer = Notify(hwnd, &item.nmcd.hdr, NM_CUSTOMDRAW);
        }
        // The parent drew the row itself. Its font may still be selected, so the list's goes back
        // before the next row.
        if (itemAnswer & CDRF_SKIPDEFAULT) {
            SelectObject(dc, listFont);
            continue;
        }
        // A new font of the row's answer draws all its cells, unless a cell's answer differs.
        HGDIOBJ rowFont = (itemAnswer & CDRF_NEWFONT) ? GetCurrentObject(dc, OBJ_FONT) : listFont;
        COLORREF selectedBack = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        COLORREF selectedText = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
        for (int c = 0; c < static_cast<int>(state->columns.size()); ++c) {
            RECT cell = CellRect(*state, bounds, c);
            // Each cell starts from a fresh copy of the row's answer: colours the parent set for
            // the row reach all its cells, while colours set for one cell don't carry over to the
            // next.
            NMLVCUSTOMDRAW sub = item;
            HGDIOBJ cellFont = rowFont;
            SelectObject(dc, rowFont);
            if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
                sub.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                sub.nmcd.rc = cell;
                sub.iSubItem = state->columns[c].subItem;
                LRESULT answer = Notify(hwnd, &sub.nmcd.hdr, NM_CUSTOMDRAW);
                if (answer & CDRF_SKIPDEFAULT)
                    continue;
                // Once cells are asked about, a cell answer without CDRF_NEWFONT draws in the
                // list's font, even if the row's answer chose another.
                cellFont = (answer & CDRF_NEWFONT) ? GetCurrentObject(dc, OBJ_FONT) : listFont;
            }
            // A selected row shows the selection across the whole row, or over its first label.
            bool highlight = selected && (c == 0 || (state->exStyle & LVS_EX_FULLROWSELECT));
            COLORREF back = highlight ? selectedBack : sub.clrTextBk;
            // With neither colour there is nothing to fill, and the list's background shows
            // through.
            if (back != CLR_NONE && back != CLR_DEFAULT) {
                RECT fill = cell;
                // The highlight starts at the label, so the image keeps its own background.
                if (highlight && c == 0 && ImageWidth(*state))
                    fill.left = PartRect(hwnd, *state, r, LVIR_LABEL).left;
                FillSolidRect(dc, &fill, back);
            }
            // The highlight outranks the parent's colour, and CLR_DEFAULT falls back to the list's
            // text colour.
            SetTextColor(dc, highlight ? selectedText : sub.clrText == CLR_DEFAULT ? state->text : sub.clrText);
            // Selected again after the notification, since the parent may have changed the DC's
            // font without saying so.
            SelectObject(dc, cellFont);
            DrawCell(dc, *state, row, c, cell, true);
        }
        SelectObject(dc, listFont);
    }
    if (state->exStyle & LVS_EX_GRIDLINES) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, pen);
        int height = RowHeight(*state);
        // Lines lie on the last pixel of each row, at 43, 63 and so on for a header of 24 and rows
        // of 20. They go on below the last row to the bottom of the window.
        for (int y = headerBottom + height - 1; y < client.bottom; y += height) {
            MoveToEx(dc, 0, y, nullptr);
            LineTo(dc, client.right, y);
        }
        int x = 0;
        for (const Column& column : state->columns) {
            x += column.width;
            MoveToEx(dc, x - 1, headerBottom, nullptr);
            LineTo(dc, x - 1, client.bottom);
        }
        // The old pen goes back first, since a pen must not be deleted while it is selected into a
        // DC.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

// Changes just the fields named in the mask, so a new column keeps its defaults and an existing
// one its old values for the rest.
void ApplyColumn(Column* column, const LVCOLUMNA& from)
{
    if (from.mask & LVCF_FMT)
        column->format = from.fmt;
    if (from.mask & LVCF_WIDTH)
        column->width = std::max(from.cx, 0);
    if (from.mask & LVCF_TEXT)
        column->text = from.pszText ? from.pszText : "";
    if (from.mask & LVCF_SUBITEM)
        column->subItem = from.iSubItem;
}

// The header's item of column index follows the column (message HDM_INSERTITEMA or HDM_SETITEMA).
void MirrorColumn(const ListState& state, int index, UINT message)
{
    if (!state.header)
        return;
    const Column& column = state.columns[static_cast<size_t>(index)];
    // The text pointer is good only for this call, which is enough: the header copies the text
    // into its own string and doesn't write through the pointer. The alignment bits pass
    // unconverted because LVCFMT_ and HDF_ use the same values for left, right and centre.
    HDITEMA item { HDI_WIDTH | HDI_TEXT | HDI_FORMAT, column.width, const_cast<LPSTR>(column.text.c_str()), nullptr, 0,
        column.format & LVCFMT_JUSTIFYMASK, 0, 0, 0 };
    SendMessage(state.header, message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void InsertColumn(HWND hwnd, ListState* state, int index, const LVCOLUMNA& from)
{
    Column column;
    // A column inserted without LVCF_SUBITEM shows the subitem of its position. Columns pushed to
    // the right keep their subitem, and so their texts.
    column.subItem = index;
    ApplyColumn(&column, from);
    // The column must be in the list before it is mirrored, as MirrorColumn reads it by index.
    // Header items and columns share their indexes, so each insert or delete has to be made in
    // both.
    state->columns.insert(state->columns.begin() + index, column);
    MirrorColumn(*state, index, HDM_INSERTITEMA);
    Changed(hwnd, state);
}

void SetColumn(HWND hwnd, ListState* state, int index, const LVCOLUMNA& from)
{
    ApplyColumn(&state->columns[static_cast<size_t>(index)], from);
    MirrorColumn(*state, index, HDM_SETITEMA);
    Changed(hwnd, state);
}

BOOL SetItem(HWND hwnd, ListState* state, const LVITEMA& from)
{
    if (!ValidRow(*state, from.iItem))
        return FALSE;
    Row& row = state->rows[from.iItem];
    if (from.mask & LVIF_TEXT)
        row.texts[from.iSubItem] = from.pszText ? from.pszText : "";
    // Image, data and state belong to the row as a whole, so they are taken only from its main
    // item; text is stored for whichever subitem is named.
    if (from.iSubItem == 0) {
        if (from.mask & LVIF_IMAGE)
            row.image = from.iImage;
        if (from.mask & LVIF_PARAM)
            row.data = from.lParam;
        if (from.mask & LVIF_STATE)
            SetRowState(hwnd, state, from.iItem, from.state, from.stateMask);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// Fills in just what the mask asks for. Image, data and state come from the row whichever subitem
// is named, and only state bits in stateMask are returned.
BOOL GetItem(const ListState& state, LVITEMA* to)
{
    if (!ValidRow(state, to->iItem))
        return FALSE;
    const Row& row = state.rows[to->iItem];
    if (to->mask & LVIF_TEXT) {
        auto found = row.texts.find(to->iSubItem);
        CopyTextOut(found == row.texts.end() ? std::string() : found->second, to->pszText, to->cchTextMax);
    }
    if (to->mask & LVIF_IMAGE)
        to->iImage = row.image;
    if (to->mask & LVIF_PARAM)
        to->lParam = row.data;
    if (to->mask & LVIF_STATE)
        to->state = row.state & to->stateMask;
    return TRUE;
}

// Searches after start, so -1 begins at row 0. Both flags together need a row that has both bits,
// and no flags gives simply the next row; -1 means there is none.
int NextItem(const ListState& state, int start, UINT flags)
{
    for (int row = std::max(start + 1, 0); row < RowCount(state); ++row) {
        UINT bits = state.rows[row].state;
        if ((flags & LVNI_FOCUSED) && !(bits & LVIS_FOCUSED))
            continue;
        if ((flags & LVNI_SELECTED) && !(bits & LVIS_SELECTED))
            continue;
        return row;
    }
    return -1;
}

void MoveFocus(HWND hwnd, ListState* state, UINT vk)
{
    int count = RowCount(*state);
    if (!count)
        return;
    int focused = NextItem(*state, -1, LVNI_FOCUSED);
    int target = focused;
    // With no row focused, Up is sent to row 0, and Down gets there by itself, as -1 + 1 = 0.
    // Steps beyond either end are clamped below, so Up on row 0 stays there.
    if (vk == VK_UP)
        target = focused < 0 ? 0 : focused - 1;
    else if (vk == VK_DOWN)
        target = focused + 1;
    else if (vk == VK_HOME)
        target = 0;
    else if (vk == VK_END)
        target = count - 1;
    SelectOnly(hwnd, state, std::clamp(target, 0, count - 1));
}

LRESULT SetColour(HWND hwnd, COLORREF* slot, LPARAM value)
{
    *slot = static_cast<COLORREF>(value);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// The coordinates are read as signed, since a point left of or above the client area is negative.
// A miss comes back as item -1.
LVHITTESTINFO HitAt(HWND hwnd, const ListState& state, LPARAM lParam)
{
    LVHITTESTINFO hit {};
    hit.pt = POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    HitTest(hwnd, state, &hit);
    return hit;
}

} // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = ControlStateFor<ListState>(hwnd, msg);
    if (!state)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Asked before the switch; a message it takes is finished and goes no further.
    if (ScrollBarTrack(hwnd, msg, wParam, lParam))
        return 0;
    switch (msg) {
    case WM_CREATE:
        // The colours are in place before the child is created and laid out, since either may
        // bring on a paint.
        state->background = GetSysColor(COLOR_WINDOW);
        state->text = GetSysColor(COLOR_WINDOWTEXT);
        state->textBackground = GetSysColor(COLOR_WINDOW);
        state->header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
        Layout(hwnd, state);
        // A result of -1 from WM_CREATE makes the creation of the list window fail, so a list
        // doesn't come up without its header.
        return state->header ? 0 : -1;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        // The header needs the same font, as its height is worked out from the list's.
        if (state->header)
            SendMessage(state->header, WM_SETFONT, wParam, lParam);
        Changed(hwnd, state);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SIZE:
        Layout(hwnd, state);
        return 0;
    case WM_PAINT:
        Paint(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_HOME || wParam == VK_END) {
            MoveFocus(hwnd, state, static_cast<UINT>(wParam));
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        LVHITTESTINFO hit = HitAt(hwnd, *state, lParam);
        // A press on no row passes -1, which clears the selection. The parent is told afterwards,
        // so it finds the new selection when it asks.
        SelectOnly(hwnd, state, hit.iItem);
        NotifyActivate(hwnd, hit, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK);
        return 0;
    }
    case WM_RBUTTONDOWN: {
        SetFocus(hwnd);
        LVHITTESTINFO hit = HitAt(hwnd, *state, lParam);
        // A right press on a row already selected leaves the selection alone, so a menu can act on
        // several rows.
        if (hit.iItem >= 0 && !(state->rows[hit.iItem].state & LVIS_SELECTED))
            SelectOnly(hwnd, state, hit.iItem);
        else if (hit.iItem < 0)
            SelectOnly(hwnd, state, -1);
        // A nonzero answer means the parent dealt with the press; otherwise the list sends itself
        // WM_CONTEXTMENU, which carries screen coordinates.
        if (!NotifyActivate(hwnd, hit, NM_RCLICK)) {
            POINT screen = hit.pt;
            ClientToScreen(hwnd, &screen);
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
        }
        return 0;
    }
    case WM_RBUTTONUP:
        // The press already asked for the menu.
        return 0;
    case WM_MOUSEWHEEL:
        // One notch is three rows: 120 moves the top up by 3, -120 down by 3. Multiplying first
        // lets part of a notch count: 40 * 3 / 120 = 1.
        SetTop(hwnd, state, state->top - GET_WHEEL_DELTA_WPARAM(wParam) * 3 / WHEEL_DELTA);
        return 0;
    case WM_VSCROLL:
        SetTop(hwnd, state,
            ScrollTarget(LOWORD(wParam), state->top, PageRows(hwnd, *state), static_cast<SHORT>(HIWORD(wParam))));
        return 0;

    case LVM_GETBKCOLOR:
        return static_cast<LRESULT>(state->background);
    case LVM_SETBKCOLOR:
        return SetColour(hwnd, &state->background, lParam);
    case LVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(state->text);
    case LVM_SETTEXTCOLOR:
        return SetColour(hwnd, &state->text, lParam);
    case LVM_GETTEXTBKCOLOR:
        return static_cast<LRESULT>(state->textBackground);
    case LVM_SETTEXTBKCOLOR:
        return SetColour(hwnd, &state->textBackground, lParam);
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL ? state->smallImages : state->normalImages);
    case LVM_SETIMAGELIST: {
        HIMAGELIST& slot = wParam == LVSIL_SMALL ? state->smallImages : state->normalImages;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        // Small images can change the row height, and with it the page and the scroll bar.
        Changed(hwnd, state);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(state->exStyle);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = state->exStyle;
        // A mask of 0 means all bits. Otherwise bits outside it stay: grid lines on, then full-row
        // select set under its own mask, leaves both on.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        state->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(state->header);

    case LVM_INSERTCOLUMNA: {
        auto* from = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (!from)
            return -1;
        int index = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(state->columns.size()));
        InsertColumn(hwnd, state, index, *from);
        return index;
    }
    case LVM_SETCOLUMNA: {
        auto* from = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (!from || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= static_cast<int>(state->columns.size()))
            return FALSE;
        SetColumn(hwnd, state, static_cast<int>(wParam), *from);
        return TRUE;
    }
    case LVM_GETCOLUMNA: {
        auto* to = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (!to || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= static_cast<int>(state->columns.size()))
            return FALSE;
        const Column& column = state->columns[wParam];
        if (to->mask & LVCF_FMT)
            to->fmt = column.format;
        if (to->mask & LVCF_WIDTH)
            to->cx = column.width;
        if (to->mask & LVCF_TEXT)
            CopyTextOut(column.text, to->pszText, to->cchTextMax);
        if (to->mask & LVCF_SUBITEM)
            to->iSubItem = column.subItem;
        return TRUE;
    }
    case LVM_DELETECOLUMN: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= static_cast<int>(state->columns.size()))
            return FALSE;
        // Read before the erase, as it is needed afterwards to drop the column's text from each
        // row.
        int subItem = state->columns[index].subItem;
        state->columns.erase(state->columns.begin() + index);
        for (Row& row : state->rows)
            row.texts.erase(subItem);
        if (state->header)
            SendMessage(state->header, HDM_DELETEITEM, wParam, 0);
        Changed(hwnd, state);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return static_cast<int>(wParam) >= 0 && static_cast<int>(wParam) < static_cast<int>(state->columns.size())
            ? state->columns[wParam].width
            : 0;
    case LVM_SETCOLUMNWIDTH: {
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= static_cast<int>(state->columns.size()))
            return FALSE;
        // The width is the signed low word of lParam. With just LVCF_WIDTH in the mask, SetColumn
        // leaves the title, format and subitem alone and passes the new width on to the header.
        LVCOLUMNA width { LVCF_WIDTH, 0, static_cast<int>(static_cast<short>(LOWORD(lParam))), nullptr, 0, 0 };
        SetColumn(hwnd, state, static_cast<int>(wParam), width);
        return TRUE;
    }

    case LVM_GETITEMCOUNT:
        return RowCount(*state);
    case LVM_INSERTITEMA: {
        auto* from = reinterpret_cast<const LVITEMA*>(lParam);
        if (!from || from->iSubItem != 0 || from->iItem < 0)
            return -1;
        // A position past the end appends. The row goes in blank, then SetItem fills it through a
        // copy of the item that carries the corrected index.
        int index = std::min(from->iItem, RowCount(*state));
        state->rows.insert(state->rows.begin() + index, Row {});
        LVITEMA item = *from;
        item.iItem = index;
        SetItem(hwnd, state, item);
        Changed(hwnd, state);
        return index;
    }
    case LVM_SETITEMA: {
        auto* from = reinterpret_cast<const LVITEMA*>(lParam);
        return from ? SetItem(hwnd, state, *from) : FALSE;
    }
    case LVM_GETITEMA: {
        auto* to = reinterpret_cast<LVITEMA*>(lParam);
        return to ? GetItem(*state, to) : FALSE;
    }
    case LVM_SETITEMTEXTA: {
        auto* from = reinterpret_cast<const LVITEMA*>(lParam);
        if (!from)
            return FALSE;
        // The row comes from wParam, not from the caller's structure; just its subitem and text
        // are used, and a null text empties the cell.
        LVITEMA item {};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(wParam);
        item.iSubItem = from->iSubItem;
        item.pszText = from->pszText;
        return SetItem(hwnd, state, item);
    }
    case LVM_GETITEMTEXTA: {
        auto* to = reinterpret_cast<LVITEMA*>(lParam);
        if (!to || !ValidRow(*state, static_cast<int>(wParam)))
            return 0;
        const Row& row = state->rows[wParam];
        auto found = row.texts.find(to->iSubItem);
        std::string text = found == row.texts.end() ? std::string() : found->second;
        CopyTextOut(text, to->pszText, to->cchTextMax);
        // Counts what is in the caller's buffer after the copy, not the length of the stored text;
        // without a buffer the answer is 0.
        return to->pszText && to->cchTextMax > 0 ? static_cast<LRESULT>(std::strlen(to->pszText)) : 0;
    }
    case LVM_DELETEITEM:
        if (!ValidRow(*state, static_cast<int>(wParam)))
            return FALSE;
        state->rows.erase(state->rows.begin() + static_cast<int>(wParam));
        Changed(hwnd, state);
        return TRUE;
    case LVM_DELETEALLITEMS:
        state->rows.clear();
        state->top = 0;
        Changed(hwnd, state);
        return TRUE;
    case LVM_SETITEMSTATE: {
        auto* from = reinterpret_cast<const LVITEMA*>(lParam);
        if (!from)
            return FALSE;
        int row = static_cast<int>(wParam);
        // Row -1 stands for every row.
        if (row == -1) {
            SetAllStates(hwnd, state, from->state, from->stateMask);
            return TRUE;
        }
        if (!ValidRow(*state, row))
            return FALSE;
        SetRowState(hwnd, state, row, from->state, from->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return ValidRow(*state, static_cast<int>(wParam)) ? state->rows[wParam].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETNEXTITEM:
        return NextItem(*state, static_cast<int>(wParam), static_cast<UINT>(LOWORD(lParam)));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(
            state->rows.begin(), state->rows.end(), [](const Row& row) { return (row.state & LVIS_SELECTED) != 0; });
    case LVM_GETITEMRECT: {
        // The rectangle works both ways: its left field comes in holding the LVIR_ code of the
        // part wanted, and the result then overwrites it.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || !ValidRow(*state, static_cast<int>(wParam)))
            return FALSE;
        *rect = PartRect(hwnd, *state, static_cast<int>(wParam), rect->left);
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        HitTest(hwnd, *state, info);
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(hwnd, state, static_cast<int>(wParam));
        return ValidRow(*state, static_cast<int>(wParam));
    case LVM_GETTOPINDEX:
        return state->top;
    case LVM_GETCOUNTPERPAGE:
        return PageRows(hwnd, *state);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace vinq::user
