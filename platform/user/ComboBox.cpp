// The "ComboBox" class (CBS_DROPDOWN: an edit field, id 1001, with a button that drops a
// list; CBS_DROPDOWNLIST: the same field read-only) and its drop-down list ("ComboLBox"), a
// topmost popup that holds the mouse while it is open. The combo box is as tall as its field;
// the list takes the rest of the height the box was created with. Choosing an item, by the
// mouse or by the keyboard (F4 or Alt+Down, the arrows, Enter), puts its text in the field and
// tells the parent CBN_SELENDOK.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowFrame.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/ScrollBars.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WinMenus.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vinq::user {

namespace {

constexpr int kEditId = 1001;
constexpr int kBorder = 2;

struct ComboItem {
    std::string text;
    // The parent's own value, handed back by CB_GETITEMDATA and not otherwise used here.
    ULONG_PTR data { 0 };
};

// One per combo box. The list window keeps no copy: it reaches this state through its ListState,
// so both window procedures change the same items, hot and top.
struct ComboState {
    HFONT font { nullptr };
    HWND edit { nullptr };
    HWND list { nullptr };
    std::vector<ComboItem> items;
    // Index into items, or -1 for none. Inserting and deleting shift it so that it stays on the
    // same item; typing in the field leaves it alone.
    int current { -1 };
    // The item the list shows chosen while it is open.
    int hot { -1 };
    // Index of the first row shown. SetTop keeps it from scrolling past the last full page.
    int top { 0 };
    // 0 until set: then both follow the font.
    int itemHeight { 0 };
    int fieldHeight { 0 };
    // The height asked for at creation. The window itself shrinks to the field, so this is the
    // only record of how far the list may reach.
    int createHeight { 0 };
    bool dropped { false };
    // Taken from the box's WS_VSCROLL in WM_NCCREATE, before that style is removed, and used in
    // WM_CREATE to make the list.
    bool listScrolls { false };
    // The field's text is being set by the box itself, not typed.
    bool settingText { false };
};

// Links the list to its box. The combo field stays null while the list is being created, and
// ComboListProc leaves messages to DefWindowProc until it is set.
struct ListState {
    HWND combo { nullptr };
    // The scroll bar's thumb drag is giving the mouse back to the list.
    bool releasing { false };
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// With a font 16 pixels high and no height set, a row is 18 pixels and the field 24.
int ItemHeight(const ComboState& state) { return state.itemHeight ? state.itemHeight : LineHeight(state.font) + 2; }
int FieldHeight(const ComboState& state) { return state.fieldHeight ? state.fieldHeight : LineHeight(state.font) + 8; }

RECT ButtonRect(HWND combo)
{
    RECT client;
    GetClientRect(combo, &client);
    int width = GetSystemMetrics(SM_CXVSCROLL);
    return RECT { client.right - kBorder - width, client.top + kBorder, client.right - kBorder, client.bottom - kBorder };
}

// Counts whole rows only, from the list's present size: a client height of 100 with rows of 18
// gives 5. The minimum of 1 keeps paging and scrolling moving when the list has no size yet.
int VisibleItems(const ComboState& state)
{
    RECT client;
    GetClientRect(state.list, &client);
    return std::max<int>(client.bottom / ItemHeight(state), 1);
}

// The range ends at the last index and the page is the visible rows, so the thumb stops where
// SetTop does. With 10 items and 4 visible, the range is 0 to 9 and the last position is 6.
void UpdateListScroll(const ComboState& state)
{
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0,
        std::max(static_cast<int>(state.items.size()) - 1, 0), static_cast<UINT>(VisibleItems(state)), state.top, 0 };
    SetScrollInfo(state.list, SB_VERT, &info, TRUE);
}

void SetTop(ComboState* state, int top)
{
    int count = static_cast<int>(state->items.size());
    // The upper limit is 0 when all the items fit, so a short list can't scroll.
    top = std::clamp(top, 0, std::max(count - VisibleItems(*state), 0));
    if (top == state->top)
        return;
    state->top = top;
    UpdateListScroll(*state);
    InvalidateRect(state->list, nullptr, TRUE);
}

// Scrolls only as far as needed to bring the item into view. With top 0 and 5 rows visible, hot 7
// moves top to 3, which makes it the last row.
void SetHot(ComboState* state, int hot)
{
    int count = static_cast<int>(state->items.size());
    // A negative index means no item, while one past the end becomes the last item. Callers that
    // step upwards must therefore stop at 0 themselves, or the highlight would vanish.
    hot = hot < 0 || !count ? -1 : std::min(hot, count - 1);
    if (hot >= 0) {
        int visible = VisibleItems(*state);
        if (hot < state->top)
            SetTop(state, hot);
        else if (hot >= state->top + visible)
            SetTop(state, hot - visible + 1);
    }
    if (hot != state->hot) {
        state->hot = hot;
        InvalidateRect(state->list, nullptr, TRUE);
    }
}

void LayoutField(HWND combo, ComboState* state)
{
    RECT client;
    GetClientRect(combo, &client);
    RECT button = ButtonRect(combo);
    // The field starts 3 pixels in, inside the sunken edge, and ends one pixel short of the
    // button. A box 24 pixels high leaves it 18.
    MoveWindow(state->edit, kBorder + 1, kBorder + 1, std::max<int>(button.left - kBorder - 2, 0),
        std::max<int>(client.bottom - 2 * kBorder - 2, 0), TRUE);
}

void FitHeight(HWND combo, ComboState* state)
{
    RECT r;
    GetWindowRect(combo, &r);
    SetWindowPos(combo, nullptr, 0, 0, r.right - r.left, FieldHeight(*state), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Needed even after SetWindowPos: when the height doesn't change no WM_SIZE arrives, and the
    // field would not be placed.
    LayoutField(combo, state);
}

// The edit field sends its EN_UPDATE and EN_CHANGE before SetWindowText returns, so holding
// settingText around the call is enough to keep them from reaching the parent as if the user had
// typed.
void SetFieldText(ComboState* state, const std::string& text)
{
    state->settingText = true;
    SetWindowText(state->edit, text.c_str());
    SendMessage(state->edit, EM_SETSEL, 0, -1);
    state->settingText = false;
}

// The list's place on the screen: below the box, or above it when the screen ends first.
RECT ListRect(HWND combo, const ComboState& state)
{
    RECT box;
    GetWindowRect(combo, &box);
    int item = ItemHeight(state);
    int border = 2;
    // What the created height leaves below the field, but at least one row. Created 120 high with
    // a field of 24, the list may take 96.
    int dropped = std::max(state.createHeight - FieldHeight(state), item + border);
    // An empty list still gets one blank row.
    int content = std::max(static_cast<int>(state.items.size()), 1) * item + border;
    int height = std::min(dropped, content);
    // Cuts the height to whole rows: 96 with rows of 18 holds 5, so the list becomes 5 * 18 + 2 =
    // 92 pixels high.
    if (!(StyleOf(combo) & CBS_NOINTEGRALHEIGHT))
        height = std::max((height - border) / item, 1) * item + border;
    // The list moves above the box only if it fits there completely; otherwise it stays below.
    int top = box.bottom;
    if (top + height > GetSystemMetrics(SM_CYSCREEN) && box.top - height >= 0)
        top = box.top - height;
    return RECT { box.left, top, box.right, top + height };
}

void Drop(HWND combo, ComboState* state)
{
    if (state->dropped)
        return;
    // Sent before the list is measured, so a parent that fills the box in answer to CBN_DROPDOWN
    // gets a list sized for the new items.
    NotifyParent(combo, CBN_DROPDOWN);
    RECT r = ListRect(combo, *state);
    SetWindowPos(state->list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
        SWP_SHOWWINDOW | SWP_NOACTIVATE);
    state->dropped = true;
    state->hot = -1;
    UpdateListScroll(*state);
    // Must follow SetWindowPos, because scrolling the current item into view depends on the list's
    // real height.
    SetHot(state, state->current);
    InvalidateRect(combo, nullptr, FALSE);
    // With the capture, the list also receives clicks outside itself, which is how it learns that
    // it should close.
    SetCapture(state->list);
}

// The index must be valid; callers check it. No notification is sent from here, so CB_SETCURSEL
// stays silent while the keyboard and mouse paths tell the parent themselves.
void Choose(ComboState* state, int index)
{
    state->current = index;
    SetFieldText(state, state->items[static_cast<size_t>(index)].text);
}

// Closes the list, taking the highlighted item if select is true. With nothing highlighted, even a
// selecting close is reported as CBN_SELENDCANCEL.
void CloseUp(HWND combo, ComboState* state, bool select)
{
    if (!state->dropped)
        return;
    // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED to the list, whose handler
    // would otherwise close it again as a cancel, before the choice is made.
    state->dropped = false;
    ShowWindow(state->list, SW_HIDE);
    if (GetCapture() == state->list)
        ReleaseCapture();
    InvalidateRect(combo, nullptr, FALSE);
    if (select && state->hot >= 0) {
        // The new index and text are in place before the parent hears of them, so it can read them
        // from within its handler. CBN_SELCHANGE goes out even when the same item is chosen again.
        Choose(state, state->hot);
        NotifyParent(combo, CBN_SELENDOK);
        NotifyParent(combo, CBN_CLOSEUP);
        NotifyParent(combo, CBN_SELCHANGE);
    } else {
        NotifyParent(combo, CBN_SELENDCANCEL);
        NotifyParent(combo, CBN_CLOSEUP);
    }
}

void Paint(HWND combo, ComboState* state)
{
    ControlPaint paint(combo, state->font);
    if (!paint)
        return;
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    // The question is put for the edit field, whose parent is this box, so WM_CTLCOLOREDIT arrives
    // at ComboBoxProc and DefWindowProc answers it.
    FillBackground(dc, client, AskColours(state->edit, dc, WM_CTLCOLOREDIT));
    RECT edge = client;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    vinq::gdi::ButtonFace button;
    button.rect = ButtonRect(combo);
    button.pressed = state->dropped;
    button.disabled = !IsWindowEnabled(combo);
    vinq::gdi::DrawButtonFace(dc, button);
    RECT glyph = button.rect;
    // The arrow moves one pixel right and down along with the pressed button face.
    if (state->dropped)
        OffsetRect(&glyph, 1, 1);
    DrawArrowGlyph(dc, glyph, 1, GetSysColor(button.disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

void PaintList(HWND list, ComboState* state)
{
    ControlPaint paint(list, state->font);
    if (!paint)
        return;
    HDC dc = paint.Dc();
    const RECT& client = paint.Client();
    // The list is a popup, so GetParent gives its owner, the combo box. The colours are asked of
    // the box's own parent, one step further.
    HWND combo = GetParent(list);
    HWND parent = GetParent(combo);
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORLISTBOX,
                                reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(list)))
                          : GetSysColorBrush(COLOR_WINDOW);
    FillBackground(dc, client, brush);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    // Read after the parent has answered, since it may have set the text colour. Rows that aren't
    // highlighted go back to this colour.
    COLORREF text = GetTextColor(dc);
    int height = ItemHeight(*state);
    for (int i = state->top; i < static_cast<int>(state->items.size()); ++i) {
        RECT row { 0, (i - state->top) * height, client.right, (i - state->top + 1) * height };
        // Stops at the first row wholly below the client area, so a row cut by the bottom edge is
        // still drawn.
        if (row.top >= client.bottom)
            break;
        if (i == state->hot) {
            FillSolidRect(dc, &row, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, text);
        }
        RECT label { row.left + 2, row.top, row.right - 2, row.bottom };
        // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next
        // letter.
        DrawTextA(dc, state->items[static_cast<size_t>(i)].text.c_str(), -1, &label,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    SetBkMode(dc, oldMode);
}

// Returns true when the key is used up; otherwise the caller passes it to DefWindowProc. An open
// list moves only its highlight, whereas a closed one changes the current item at once.
bool OnKey(HWND combo, ComboState* state, UINT msg, UINT vk)
{
    int count = static_cast<int>(state->items.size());
    if (vk == VK_F4 || (msg == WM_SYSKEYDOWN && (vk == VK_DOWN || vk == VK_UP))) {
        if (state->dropped)
            CloseUp(combo, state, true);
        else
            Drop(combo, state);
        return true;
    }
    if (msg != WM_KEYDOWN)
        return false;
    if (state->dropped) {
        switch (vk) {
        case VK_UP:
        case VK_DOWN:
            // The first arrow press with nothing highlighted goes to item 0. Up on item 0 gives
            // -1, which is raised to 0 because SetHot would take it as no item.
            SetHot(state, std::max(state->hot < 0 ? 0 : state->hot + (vk == VK_UP ? -1 : 1), 0));
            return true;
        case VK_PRIOR:
        case VK_NEXT:
            // Moves by a page: with 5 rows visible, Page Up from item 2 gives -3 and so item 0.
            // SetHot limits the other end.
            SetHot(state, std::max(state->hot + (vk == VK_PRIOR ? -1 : 1) * VisibleItems(*state), 0));
            return true;
        case VK_RETURN:
            CloseUp(combo, state, true);
            return true;
        case VK_ESCAPE:
            CloseUp(combo, state, false);
            return true;
        default:
            return false;
        }
    }
    // Without items the clamp below would have an upper limit of -1, which std::clamp doesn't
    // allow.
    if ((vk == VK_UP || vk == VK_DOWN) && count) {
        int next = std::clamp(state->current < 0 ? 0 : state->current + (vk == VK_UP ? -1 : 1), 0, count - 1);
        // At either end the index stays the same and no CBN_SELCHANGE is sent, but the key still
        // counts as handled.
        if (next != state->current) {
            Choose(state, next);
            NotifyParent(combo, CBN_SELCHANGE);
        }
        return true;
    }
    return false;
}

// Returns the length without the terminator, and copies only if there is a buffer, so
// CB_GETLBTEXTLEN shares it by passing 0. The message carries no buffer size: the caller must
// provide room for the length plus one.
LRESULT CopyItemText(const ComboState& state, WPARAM index, LPARAM buffer)
{
    if (index >= state.items.size())
        return CB_ERR;
    const std::string& text = state.items[index].text;
    if (buffer) {
        std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    }
    return static_cast<LRESULT>(text.size());
}

int InsertItem(ComboState* state, int index, LPCSTR text)
{
    ComboItem item { text ? text : "", 0 };
    int count = static_cast<int>(state->items.size());
    // An index out of range appends; CB_ADDSTRING relies on this by passing -1.
    if (index < 0 || index > count)
        index = count;
    state->items.insert(state->items.begin() + index, std::move(item));
    // Items at or after the insertion point move down. With current 2, inserting at 1 makes it 3,
    // while appending leaves it as it is.
    if (state->current >= index)
        ++state->current;
    // A closed list needs no update, as Drop measures it and sets its scroll bar afresh.
    if (state->dropped) {
        UpdateListScroll(*state);
        InvalidateRect(state->list, nullptr, TRUE);
    }
    return index;
}

} // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ComboState* state = ControlStateFor<ComboState>(hwnd, msg);
    if (!state)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        // The scroll bar a template gives the box is its list's.
        DWORD style = StyleOf(hwnd);
        state->listScrolls = (style & WS_VSCROLL) != 0;
        // Done before DefWindowProc sees WM_NCCREATE, so that the box itself doesn't get a scroll
        // bar.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~(WS_VSCROLL | WS_HSCROLL)));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        state->createHeight = cs->cy;
        // CBS_DROPDOWNLIST contains the bit of CBS_DROPDOWN, so both bits must be compared; a
        // plain test for nonzero would make every CBS_DROPDOWN box read-only.
        bool readOnly = (cs->style & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
        state->edit = CreateWindowEx(0, WC_EDIT, cs->lpszName,
            WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0), 0, 0, 0, 0, hwnd,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), cs->hInstance, nullptr);
        // A popup owned by the box rather than a child, so it isn't clipped to the box or the
        // parent window.
        state->list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WC_COMBOLBOX, "",
            WS_POPUP | WS_BORDER | (state->listScrolls ? WS_VSCROLL : 0),
            0, 0, 0, 0, hwnd, nullptr, cs->hInstance, nullptr);
        // Returning -1 makes the creation of the box fail.
        if (!state->edit || !state->list)
            return -1;
        ControlStateOf<ListState>(state->list)->combo = hwnd;
        FitHeight(hwnd, state);
        return 0;
    }
    case WM_DESTROY:
        // The edit field is a child and goes with the box; the list is a separate popup and is
        // destroyed here.
        if (state->list)
            DestroyWindow(state->list);
        state->list = nullptr;
        return 0;
    case WM_SIZE:
        LayoutField(hwnd, state);
        return 0;
    case WM_PAINT:
        Paint(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only flicker.
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        SendMessage(state->edit, WM_SETFONT, wParam, lParam);
        // Unless CB_SETITEMHEIGHT has set it, the field height follows the font, so the box must
        // be fitted again.
        FitHeight(hwnd, state);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    // The edit field's selection is removed.
    case WM_CLEAR:
        // The box has no text of its own: its window text is the field's. Setting it this way
        // doesn't change the current item.
        return SendMessage(state->edit, msg, wParam, lParam);
    case WM_ENABLE:
        EnableWindow(state->edit, static_cast<BOOL>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(state->edit);
        SendMessage(state->edit, EM_SETSEL, 0, -1);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != state->edit)
            SetFocus(state->edit);
        POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        RECT button = ButtonRect(hwnd);
        bool listOnly = (StyleOf(hwnd) & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
        // A read-only box opens from a click on any part of it that reaches this window, the other
        // kind only from its button.
        if (listOnly || PtInRect(&button, at)) {
            if (state->dropped)
                CloseUp(hwnd, state, false);
            else
                Drop(hwnd, state);
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OnKey(hwnd, state, msg, static_cast<UINT>(wParam)))
            return 0;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
        // One wheel notch scrolls three rows: a delta of 120 lowers top by 3. A closed box ignores
        // the wheel.
        if (state->dropped)
            SetTop(state, state->top - GET_WHEEL_DELTA_WPARAM(wParam) * 3 / WHEEL_DELTA);
        return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == state->edit) {
            switch (HIWORD(wParam)) {
            case EN_SETFOCUS:
                NotifyParent(hwnd, CBN_SETFOCUS);
                break;
            case EN_KILLFOCUS:
                // Losing the focus cancels an open list, and the parent hears of that before
                // CBN_KILLFOCUS.
                CloseUp(hwnd, state, false);
                NotifyParent(hwnd, CBN_KILLFOCUS);
                break;
            case EN_UPDATE:
                if (!state->settingText)
                    NotifyParent(hwnd, CBN_EDITUPDATE);
                break;
            case EN_CHANGE:
                if (!state->settingText)
                    NotifyParent(hwnd, CBN_EDITCHANGE);
                break;
            default:
                break;
            }
        }
        return 0;
    case CB_ADDSTRING:
        return InsertItem(state, -1, reinterpret_cast<LPCSTR>(lParam));
    case CB_INSERTSTRING:
        return InsertItem(state, static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam));
    case CB_DELETESTRING: {
        if (wParam >= state->items.size())
            return CB_ERR;
        int index = static_cast<int>(wParam);
        state->items.erase(state->items.begin() + index);
        // With current 3, deleting item 1 makes it 2, and deleting item 3 itself leaves none
        // current.
        if (state->current == index)
            state->current = -1;
        else if (state->current > index)
            --state->current;
        if (state->hot >= static_cast<int>(state->items.size()))
            state->hot = -1;
        InvalidateRect(state->list, nullptr, TRUE);
        return static_cast<LRESULT>(state->items.size());
    }
    case CB_RESETCONTENT:
        state->items.clear();
        state->current = state->hot = -1;
        state->top = 0;
        InvalidateRect(state->list, nullptr, TRUE);
        return 0;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(state->items.size());
    case CB_GETCURSEL:
        return state->current;
    case CB_SETCURSEL:
        // An index such as -1 clears both selection and field, and CB_ERR is the answer even when
        // clearing was the purpose.
        if (static_cast<int>(wParam) < 0 || wParam >= state->items.size()) {
            state->current = -1;
            SetFieldText(state, "");
            return CB_ERR;
        }
        Choose(state, static_cast<int>(wParam));
        return state->current;
    case CB_GETLBTEXT:
        return CopyItemText(*state, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return CopyItemText(*state, wParam, 0);
    case CB_SETITEMDATA:
        if (wParam >= state->items.size())
            return CB_ERR;
        state->items[wParam].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case CB_GETITEMDATA:
        return wParam < state->items.size() ? static_cast<LRESULT>(state->items[wParam].data) : CB_ERR;
    case CB_SETITEMHEIGHT:
        if (lParam <= 0 || lParam > 255)
            return CB_ERR;
        // An index of -1 means the field. Any other index sets the one height shared by all rows.
        if (static_cast<int>(wParam) == -1) {
            state->fieldHeight = static_cast<int>(lParam);
            FitHeight(hwnd, state);
        } else {
            state->itemHeight = static_cast<int>(lParam);
            InvalidateRect(state->list, nullptr, TRUE);
        }
        return 0;
    case CB_GETITEMHEIGHT:
        return static_cast<int>(wParam) == -1 ? FieldHeight(*state) : ItemHeight(*state);
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(hwnd, state);
        else
            CloseUp(hwnd, state, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state->dropped;
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam) {
            RECT box;
            // Reports the box with its created height, not the list's present place, which may be
            // shorter or above the box.
            GetWindowRect(hwnd, &box);
            *reinterpret_cast<RECT*>(lParam) = RECT { box.left, box.top, box.right, box.top + state->createHeight };
        }
        return TRUE;
    case CB_GETTOPINDEX:
        return state->top;
    case CB_SETTOPINDEX:
        if (wParam >= state->items.size())
            return CB_ERR;
        SetTop(state, static_cast<int>(wParam));
        return 0;
    case CB_LIMITTEXT:
        return SendMessage(state->edit, EM_LIMITTEXT, wParam, 0);
    case CB_SETEDITSEL:
        // The words are widened with their sign, so an end of 0xFFFF reaches the edit field as -1,
        // meaning the end of the text.
        SendMessage(state->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
            static_cast<LPARAM>(static_cast<SHORT>(HIWORD(lParam))));
        return TRUE;
    case CB_GETEDITSEL:
        return SendMessage(state->edit, EM_GETSEL, wParam, lParam);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* list = ControlStateFor<ListState>(hwnd, msg);
    if (!list)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    ComboState* state = list->combo ? ControlStateOf<ComboState>(list->combo) : nullptr;
    if (!state)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_CAPTURECHANGED)
        ScrollBarTrack(hwnd, msg, wParam, lParam);
    if (msg == WM_LBUTTONUP || msg == WM_MOUSEMOVE) {
        // Ending a thumb drag can release the mouse. The flag lets WM_CAPTURECHANGED tell this
        // from a real loss, which would close the list.
        list->releasing = msg == WM_LBUTTONUP;
        bool scrolled = ScrollBarTrack(hwnd, msg, wParam, lParam);
        list->releasing = false;
        if (scrolled) {
            // The list takes the mouse back after the drag, or it would miss clicks outside.
            if (state->dropped && GetCapture() != hwnd)
                SetCapture(hwnd);
            return 0;
        }
    }
    // Holds a position only for mouse messages; the other cases don't use it.
    POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    RECT client;
    GetClientRect(hwnd, &client);
    switch (msg) {
    case WM_PAINT:
        PaintList(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        // Keeps the focus in the edit field. If the list took it, EN_KILLFOCUS would close the
        // list.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        if (PtInRect(&client, at)) {
            // With top 3 and rows of 18, a y of 40 is in the third row shown, item 5.
            int index = state->top + at.y / ItemHeight(*state);
            if (index < static_cast<int>(state->items.size()))
                SetHot(state, index);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT screen = at;
        ClientToScreen(hwnd, &screen);
        // While the mouse is captured, presses on the scroll bar arrive as client messages, so the
        // bar has to be tested for by hand.
        if (ScrollBarHitTest(hwnd, screen) == HTVSCROLL) {
            ScrollBarPress(hwnd, SB_VERT, screen);
            return 0;
        }
        if (!PtInRect(&client, at))
            CloseUp(list->combo, state, false);
        return 0;
    }
    case WM_LBUTTONUP:
        // The choice is made on release. A release outside does nothing, because the click that
        // opened the list also ends here and must not close it.
        if (PtInRect(&client, at)) {
            int index = state->top + at.y / ItemHeight(*state);
            if (index < static_cast<int>(state->items.size())) {
                SetHot(state, index);
                CloseUp(list->combo, state, true);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window has taken the mouse, so the list can no longer see outside clicks and is
        // cancelled.
        if (!list->releasing && reinterpret_cast<HWND>(lParam) != hwnd && state->dropped)
            CloseUp(list->combo, state, false);
        return 0;
    case WM_MOUSEWHEEL:
        SetTop(state, state->top - GET_WHEEL_DELTA_WPARAM(wParam) * 3 / WHEEL_DELTA);
        return 0;
    case WM_VSCROLL:
        SetTop(state, ScrollTarget(LOWORD(wParam), state->top, VisibleItems(*state), static_cast<SHORT>(HIWORD(wParam))));
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace vinq::user
