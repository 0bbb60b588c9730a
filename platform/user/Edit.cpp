// The "Edit" class: single-line and multi-line edits over GBK text. Positions are byte
// offsets that always stand on a character boundary: a lead and a trail byte of WM_CHAR
// make one character, and the caret, Backspace and the arrows move over whole characters
// (and over a line's "\r\n" at once). A multi-line edit wraps its lines at its formatting
// rectangle unless it scrolls sideways, and keeps Enter for itself.
#include "platform/base/Gbk.h"
#include "platform/gdi/Gdi.h"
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

constexpr size_t kDefaultLimit = 30000;
constexpr size_t kLargestLimit = 0x7FFFFFFE;

struct EditState {
    HFONT font { nullptr };
    std::string text;
    size_t anchor { 0 };
    size_t caret { 0 };
    unsigned char pendingLead { 0 };
    size_t limit { kDefaultLimit };
    char passwordChar { 0 };
    bool modified { false };
    bool selecting { false };
    int scrollX { 0 };
    int firstLine { 0 };
    RECT format { 0, 0, 0, 0 };
    bool formatSet { false };
};

// One line as shown: [start, end) of the text, and where the next one starts.
struct Line {
    size_t start;
    size_t end;
    size_t next;
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool IsMultiLine(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
bool Wraps(HWND hwnd)
{
    DWORD style = StyleOf(hwnd);
    return (style & ES_MULTILINE) && !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
}

// The combo box this edit is the text field of, or null.
HWND ComboOf(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    char name[16] = "";
    if (parent)
        GetClassName(parent, name, sizeof name);
    return std::strcmp(name, WC_COMBOBOX) == 0 ? parent : nullptr;
}

// The length of the unit at pos: a character, or a whole "\r\n".
size_t UnitLength(const std::string& text, size_t pos)
{
    if (pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n')
        return 2;
    return GbkCharLength(text, pos);
}

size_t NextPos(const std::string& text, size_t pos) { return pos >= text.size() ? text.size() : pos + UnitLength(text, pos); }

// The boundary before pos, found by walking from the start: GBK is read forwards only.
size_t PrevPos(const std::string& text, size_t pos)
{
    size_t previous = 0;
    for (size_t at = 0; at < pos && at < text.size(); at += UnitLength(text, at))
        previous = at;
    return previous;
}

// The boundary at or before pos.
size_t Snap(const std::string& text, size_t pos)
{
    pos = std::min(pos, text.size());
    size_t at = 0;
    while (at < pos) {
        size_t next = at + UnitLength(text, at);
        if (next > pos)
            break;
        at = next;
    }
    return at;
}

class MeasureDC {
public:
    explicit MeasureDC(HFONT font)
        : m_dc(CreateCompatibleDC(nullptr))
        , m_old(SelectObject(m_dc, FontOrSystem(font)))
    {
    }
    ~MeasureDC()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    MeasureDC(const MeasureDC&) = delete;
    MeasureDC& operator=(const MeasureDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// What is shown for [from, to): the text, or one password character per character.
std::string Shown(const EditState& state, size_t from, size_t to)
{
    if (!state.passwordChar)
        return state.text.substr(from, to - from);
    std::string shown;
    for (size_t at = from; at < to; at += GbkCharLength(state.text, at))
        shown += state.passwordChar;
    return shown;
}

int LineHeightOf(const EditState& state) { return std::max(LineHeight(state.font), 1); }
int FormatWidth(const EditState& state) { return std::max<int>(state.format.right - state.format.left, 1); }

std::vector<Line> LayoutLines(HWND hwnd, const EditState& state)
{
    std::vector<Line> lines;
    const std::string& text = state.text;
    if (!IsMultiLine(hwnd)) {
        lines.push_back(Line { 0, text.size(), text.size() });
        return lines;
    }
    bool wrap = Wraps(hwnd);
    MeasureDC dc(state.font);
    int width = FormatWidth(state);
    size_t start = 0;
    for (;;) {
        size_t paragraphEnd = text.find('\n', start);
        size_t stop = paragraphEnd == std::string::npos ? text.size() : paragraphEnd;
        size_t next = paragraphEnd == std::string::npos ? text.size() : paragraphEnd + 1;
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        size_t lineStart = start;
        while (wrap && lineStart < stop) {
            // The longest part that fits, broken after a blank when there is one.
            size_t at = lineStart;
            size_t lastBlank = std::string::npos;
            while (at < stop) {
                size_t after = at + GbkCharLength(text, at);
                if (after > lineStart + GbkCharLength(text, lineStart)
                    && TextWidth(dc.Get(), Shown(state, lineStart, after)) > width)
                    break;
                if (text[at] == ' ')
                    lastBlank = after;
                at = after;
            }
            if (at >= stop)
                break;
            size_t cut = lastBlank != std::string::npos && lastBlank > lineStart ? lastBlank : at;
            lines.push_back(Line { lineStart, cut, cut });
            lineStart = cut;
        }
        lines.push_back(Line { lineStart, stop, next });
        if (paragraphEnd == std::string::npos)
            break;
        start = next;
    }
    return lines;
}

int LineOf(const std::vector<Line>& lines, size_t pos)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (pos < lines[i].next || i + 1 == lines.size())
            return static_cast<int>(i);
        // A position at a wrapped break belongs to the line after it.
        if (pos == lines[i].end && lines[i].end != lines[i].next && pos < lines[i].next)
            return static_cast<int>(i);
    }
    return 0;
}

int VisibleLines(const EditState& state)
{
    return std::max<int>((state.format.bottom - state.format.top) / LineHeightOf(state), 1);
}

// Where a line's text begins, from the alignment.
int LineOffset(HWND hwnd, const EditState& state, HDC dc, const Line& line)
{
    DWORD align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
    if (!align)
        return 0;
    int spare = FormatWidth(state) - TextWidth(dc, Shown(state, line.start, line.end));
    if (spare <= 0)
        return 0;
    return align == ES_CENTER ? spare / 2 : spare;
}

int XOf(HWND hwnd, const EditState& state, HDC dc, const Line& line, size_t pos)
{
    return state.format.left - state.scrollX + LineOffset(hwnd, state, dc, line)
        + TextWidth(dc, Shown(state, line.start, std::min(pos, line.end)));
}

size_t PosFromPoint(HWND hwnd, const EditState& state, POINT at)
{
    std::vector<Line> lines = LayoutLines(hwnd, state);
    int index = state.firstLine + (at.y - state.format.top) / LineHeightOf(state);
    if (at.y < state.format.top)
        index = state.firstLine - 1;
    const Line& line = lines[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(lines.size()) - 1))];
    MeasureDC dc(state.font);
    size_t best = line.start;
    int left = XOf(hwnd, state, dc.Get(), line, line.start);
    for (size_t pos = line.start; pos < line.end;) {
        size_t next = pos + GbkCharLength(state.text, pos);
        int right = XOf(hwnd, state, dc.Get(), line, next);
        if (at.x >= (left + right) / 2)
            best = next;
        left = right;
        pos = next;
    }
    return best;
}

void UpdateScrollBar(HWND hwnd, const EditState& state, int lineCount)
{
    if (!(StyleOf(hwnd) & WS_VSCROLL))
        return;
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(lineCount - 1, 0),
        static_cast<UINT>(VisibleLines(state)), state.firstLine, 0 };
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void ScrollToCaret(HWND hwnd, EditState* state)
{
    std::vector<Line> lines = LayoutLines(hwnd, *state);
    int caretLine = LineOf(lines, state->caret);
    if (IsMultiLine(hwnd)) {
        int visible = VisibleLines(*state);
        if (caretLine < state->firstLine)
            state->firstLine = caretLine;
        else if (caretLine >= state->firstLine + visible)
            state->firstLine = caretLine - visible + 1;
        state->firstLine = std::clamp(state->firstLine, 0, std::max(static_cast<int>(lines.size()) - 1, 0));
    }
    if (!Wraps(hwnd)) {
        MeasureDC dc(state->font);
        const Line& line = lines[static_cast<size_t>(caretLine)];
        int x = TextWidth(dc.Get(), Shown(*state, line.start, state->caret)) + LineOffset(hwnd, *state, dc.Get(), line);
        int width = FormatWidth(*state);
        // The view jumps by a third of its width, as Windows' edits do.
        if (x - state->scrollX > width)
            state->scrollX = x - width + width / 3;
        else if (x < state->scrollX)
            state->scrollX = std::max(0, x - width / 3);
    }
    UpdateScrollBar(hwnd, *state, static_cast<int>(lines.size()));
}

void Changed(HWND hwnd, EditState* state, bool notify)
{
    state->modified = true;
    // The window record keeps the text too, for the finders of windows by their text.
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state->text.c_str()));
    ScrollToCaret(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (notify) {
        NotifyParent(hwnd, EN_UPDATE);
        NotifyParent(hwnd, EN_CHANGE);
    }
}

void Moved(HWND hwnd, EditState* state)
{
    ScrollToCaret(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Puts insert in place of the selection, as much of it as the limit lets in.
void ReplaceSelection(HWND hwnd, EditState* state, std::string_view insert, bool notify)
{
    size_t from = std::min(state->anchor, state->caret);
    size_t to = std::max(state->anchor, state->caret);
    size_t room = state->limit > state->text.size() - (to - from) ? state->limit - (state->text.size() - (to - from)) : 0;
    size_t keep = GbkCutLength(insert, room);
    state->text.replace(from, to - from, insert.substr(0, keep));
    state->anchor = state->caret = from + keep;
    Changed(hwnd, state, notify);
    if (keep < insert.size())
        NotifyParent(hwnd, EN_MAXTEXT);
}

bool HasSelection(const EditState& state) { return state.anchor != state.caret; }

void TypeByte(HWND hwnd, EditState* state, unsigned char c)
{
    DWORD style = StyleOf(hwnd);
    if (state->pendingLead) {
        unsigned char lead = state->pendingLead;
        state->pendingLead = 0;
        if (IsGbkTrailByte(c)) {
            if (!(style & ES_NUMBER)) {
                char pair[2] = { static_cast<char>(lead), static_cast<char>(c) };
                ReplaceSelection(hwnd, state, std::string_view(pair, 2), true);
            }
            return;
        }
    }
    if (IsGbkLeadByte(c)) {
        state->pendingLead = c;
        return;
    }
    if (c < 0x20 || c >= 0x7F)
        return;
    if ((style & ES_NUMBER) && (c < '0' || c > '9'))
        return;
    char ch = static_cast<char>(c);
    if (style & ES_UPPERCASE)
        ch = AsciiToUpper(ch);
    else if (style & ES_LOWERCASE)
        ch = AsciiToLower(ch);
    ReplaceSelection(hwnd, state, std::string_view(&ch, 1), true);
}

void OnChar(HWND hwnd, EditState* state, unsigned char c)
{
    bool readOnly = (StyleOf(hwnd) & ES_READONLY) != 0;
    if (readOnly)
        return;
    bool multi = IsMultiLine(hwnd);
    switch (c) {
    case '\b':
        state->pendingLead = 0;
        if (!HasSelection(*state))
            state->anchor = PrevPos(state->text, state->caret);
        if (HasSelection(*state))
            ReplaceSelection(hwnd, state, "", true);
        return;
    case '\r':
        if (multi)
            ReplaceSelection(hwnd, state, "\r\n", true);
        return;
    case '\t':
        if (multi)
            ReplaceSelection(hwnd, state, "\t", true);
        return;
    default:
        TypeByte(hwnd, state, c);
    }
}

void MoveCaret(HWND hwnd, EditState* state, size_t to, bool extend)
{
    state->caret = to;
    if (!extend)
        state->anchor = to;
    Moved(hwnd, state);
}

// The position on the line above (delta -1) or below (+1) at the caret's x.
size_t VerticalMove(HWND hwnd, EditState* state, int delta)
{
    std::vector<Line> lines = LayoutLines(hwnd, *state);
    int line = LineOf(lines, state->caret);
    int target = std::clamp(line + delta, 0, static_cast<int>(lines.size()) - 1);
    if (target == line)
        return delta < 0 ? lines[static_cast<size_t>(line)].start : lines[static_cast<size_t>(line)].end;
    MeasureDC dc(state->font);
    int x = XOf(hwnd, *state, dc.Get(), lines[static_cast<size_t>(line)], state->caret);
    POINT at { x, state->format.top + (target - state->firstLine) * LineHeightOf(*state) };
    return PosFromPoint(hwnd, *state, at);
}

bool OnKeyDown(HWND hwnd, EditState* state, UINT vk)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool multi = IsMultiLine(hwnd);
    size_t from = std::min(state->anchor, state->caret);
    size_t to = std::max(state->anchor, state->caret);
    std::vector<Line> lines = LayoutLines(hwnd, *state);
    const Line& line = lines[static_cast<size_t>(LineOf(lines, state->caret))];
    switch (vk) {
    case VK_LEFT:
        MoveCaret(hwnd, state, shift ? PrevPos(state->text, state->caret) : (HasSelection(*state) ? from : PrevPos(state->text, state->caret)), shift);
        return true;
    case VK_RIGHT:
        MoveCaret(hwnd, state, shift ? NextPos(state->text, state->caret) : (HasSelection(*state) ? to : NextPos(state->text, state->caret)), shift);
        return true;
    case VK_HOME:
        MoveCaret(hwnd, state, control || !multi ? 0 : line.start, shift);
        return true;
    case VK_END:
        MoveCaret(hwnd, state, control || !multi ? state->text.size() : line.end, shift);
        return true;
    case VK_UP:
    case VK_DOWN:
        if (multi) {
            MoveCaret(hwnd, state, VerticalMove(hwnd, state, vk == VK_UP ? -1 : 1), shift);
            return true;
        }
        return false;
    case VK_PRIOR:
    case VK_NEXT:
        if (multi) {
            MoveCaret(hwnd, state, VerticalMove(hwnd, state, (vk == VK_PRIOR ? -1 : 1) * VisibleLines(*state)), shift);
            return true;
        }
        return false;
    case VK_DELETE:
        if (StyleOf(hwnd) & ES_READONLY)
            return true;
        if (!HasSelection(*state))
            state->caret = NextPos(state->text, state->caret);
        if (HasSelection(*state))
            ReplaceSelection(hwnd, state, "", true);
        return true;
    default:
        return false;
    }
}

// Keys a combo box's field hands to its combo box: the list's keys.
bool IsComboKey(UINT msg, UINT vk)
{
    if (msg == WM_SYSKEYDOWN)
        return vk == VK_UP || vk == VK_DOWN;
    return vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_F4 || vk == VK_RETURN
        || vk == VK_ESCAPE;
}

void Paint(HWND hwnd, EditState* state)
{
    ControlPaint paint(hwnd, state->font);
    if (!paint)
        return;
    HDC dc = paint.Dc();
    DWORD style = StyleOf(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    HBRUSH brush = AskColours(hwnd, dc, (style & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillBackground(dc, paint.Client(), brush);
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    int saved = SaveDC(dc);
    IntersectClipRect(dc, state->format.left, state->format.top, state->format.right, state->format.bottom);
    std::vector<Line> lines = LayoutLines(hwnd, *state);
    int height = LineHeightOf(*state);
    bool focused = GetFocus() == hwnd;
    bool showSelection = focused || (style & ES_NOHIDESEL);
    size_t selFrom = std::min(state->anchor, state->caret);
    size_t selTo = std::max(state->anchor, state->caret);
    int last = std::min(static_cast<int>(lines.size()), state->firstLine + VisibleLines(*state) + 1);
    for (int i = state->firstLine; i < last; ++i) {
        const Line& line = lines[static_cast<size_t>(i)];
        int y = state->format.top + (i - state->firstLine) * height;
        size_t cuts[4] = { line.start, std::clamp(selFrom, line.start, line.end), std::clamp(selTo, line.start, line.end),
            line.end };
        for (int part = 0; part < 3; ++part) {
            if (cuts[part + 1] <= cuts[part])
                continue;
            std::string shown = Shown(*state, cuts[part], cuts[part + 1]);
            int x = XOf(hwnd, *state, dc, line, cuts[part]);
            bool selected = part == 1 && showSelection;
            if (selected) {
                COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
                int oldMode = SetBkMode(dc, OPAQUE);
                TextOutA(dc, x, y, shown.c_str(), static_cast<int>(shown.size()));
                SetBkMode(dc, oldMode);
                SetBkColor(dc, oldBack);
                SetTextColor(dc, oldText);
            } else {
                TextOutA(dc, x, y, shown.c_str(), static_cast<int>(shown.size()));
            }
        }
    }
    if (focused) {
        int caretLine = LineOf(lines, state->caret);
        if (caretLine >= state->firstLine && caretLine < last) {
            int x = XOf(hwnd, *state, dc, lines[static_cast<size_t>(caretLine)], state->caret);
            int y = state->format.top + (caretLine - state->firstLine) * height;
            RECT caret { x, y, x + 1, y + height };
            FillSolidRect(dc, &caret, GetTextColor(dc));
        }
    }
    RestoreDC(dc, saved);
}

void ResetFormat(HWND hwnd, EditState* state)
{
    if (state->formatSet && IsMultiLine(hwnd))
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    state->format = RECT { client.left + 2, client.top + 1, client.right - 2, client.bottom - 1 };
    if (state->format.right < state->format.left)
        state->format.right = state->format.left;
    if (state->format.bottom < state->format.top)
        state->format.bottom = state->format.top;
}

void ScrollLines(HWND hwnd, EditState* state, int target)
{
    std::vector<Line> lines = LayoutLines(hwnd, *state);
    int top = std::clamp(target, 0, std::max(static_cast<int>(lines.size()) - VisibleLines(*state), 0));
    if (top == state->firstLine)
        return;
    state->firstLine = top;
    UpdateScrollBar(hwnd, *state, static_cast<int>(lines.size()));
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, EN_VSCROLL);
}

LRESULT GetLine(HWND hwnd, EditState* state, WPARAM index, LPARAM buffer)
{
    if (!buffer)
        return 0;
    WORD size;
    std::memcpy(&size, reinterpret_cast<void*>(buffer), sizeof size);
    std::vector<Line> lines = LayoutLines(hwnd, *state);
    size_t i = IsMultiLine(hwnd) ? static_cast<size_t>(index) : 0;
    if (i >= lines.size())
        return 0;
    size_t length = GbkCutLength(std::string_view(state->text).substr(lines[i].start, lines[i].end - lines[i].start), size);
    std::memcpy(reinterpret_cast<void*>(buffer), state->text.data() + lines[i].start, length);
    return static_cast<LRESULT>(length);
}

LRESULT DialogCode(HWND hwnd, LPARAM lParam)
{
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    bool key = msg && msg->message == WM_KEYDOWN;
    if (IsMultiLine(hwnd)) {
        // Everything but Tab and Esc, which still move on and cancel.
        if (!key || (msg->wParam != VK_TAB && msg->wParam != VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
    } else if (HWND combo = ComboOf(hwnd); combo && key && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)
               && SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) {
        code |= DLGC_WANTMESSAGE;
    }
    return code;
}

} // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = ControlStateFor<EditState>(hwnd, msg);
    if (!state)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (ScrollBarTrack(hwnd, msg, wParam, lParam))
        return 0;
    switch (msg) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs->lpszName)
            state->text = cs->lpszName;
        if (cs->style & ES_PASSWORD)
            state->passwordChar = '*';
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE:
        ResetFormat(hwnd, state);
        ScrollToCaret(hwnd, state);
        return 0;
    case WM_PAINT:
        Paint(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DialogCode(hwnd, lParam);
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        ScrollToCaret(hwnd, state);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT:
        state->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        state->anchor = state->caret = 0;
        state->pendingLead = 0;
        state->scrollX = 0;
        state->firstLine = 0;
        Changed(hwnd, state, !IsMultiLine(hwnd));
        state->modified = false;
        return TRUE;
    case WM_GETTEXT: {
        if (!lParam || wParam == 0)
            return 0;
        size_t n = GbkCutLength(state->text, static_cast<size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), state->text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state->text.size());
    case WM_CHAR:
        OnChar(hwnd, state, static_cast<unsigned char>(wParam));
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (HWND combo = ComboOf(hwnd); combo && IsComboKey(msg, static_cast<UINT>(wParam)))
            return SendMessage(combo, msg, wParam, lParam);
        if (msg == WM_KEYDOWN && OnKeyDown(hwnd, state, static_cast<UINT>(wParam)))
            return 0;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        MoveCaret(hwnd, state, PosFromPoint(hwnd, *state, at), (wParam & MK_SHIFT) != 0);
        state->selecting = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->selecting) {
            POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            size_t pos = PosFromPoint(hwnd, *state, at);
            if (pos != state->caret)
                MoveCaret(hwnd, state, pos, true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->selecting) {
            state->selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        state->selecting = false;
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->selecting = false;
        state->pendingLead = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_CLEAR:
        if (!(StyleOf(hwnd) & ES_READONLY) && HasSelection(*state))
            ReplaceSelection(hwnd, state, "", true);
        return 0;
    case WM_VSCROLL:
        ScrollLines(hwnd, state,
            ScrollTarget(LOWORD(wParam), state->firstLine, VisibleLines(*state), static_cast<SHORT>(HIWORD(wParam))));
        return 0;
    case WM_MOUSEWHEEL:
        if (HWND combo = ComboOf(hwnd))
            return SendMessage(combo, msg, wParam, lParam);
        if (IsMultiLine(hwnd)) {
            ScrollLines(hwnd, state, state->firstLine - GET_WHEEL_DELTA_WPARAM(wParam) * 3 / WHEEL_DELTA);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case EM_GETSEL: {
        DWORD from = static_cast<DWORD>(std::min(state->anchor, state->caret));
        DWORD to = static_cast<DWORD>(std::max(state->anchor, state->caret));
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = from;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = to;
        return MAKELONG(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
    }
    case EM_SETSEL: {
        int start = static_cast<int>(wParam);
        int end = static_cast<int>(lParam);
        if (start < 0) {
            state->anchor = state->caret;
        } else {
            state->anchor = Snap(state->text, static_cast<size_t>(start));
            state->caret = end < 0 ? state->text.size() : Snap(state->text, static_cast<size_t>(end));
        }
        Moved(hwnd, state);
        return 0;
    }
    case EM_REPLACESEL:
        ReplaceSelection(hwnd, state, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", true);
        return 0;
    case EM_GETLINE:
        return GetLine(hwnd, state, wParam, lParam);
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(LayoutLines(hwnd, *state).size());
    case EM_LINEINDEX: {
        std::vector<Line> lines = LayoutLines(hwnd, *state);
        int line = static_cast<int>(wParam) < 0 ? LineOf(lines, state->caret) : static_cast<int>(wParam);
        return line < static_cast<int>(lines.size()) ? static_cast<LRESULT>(lines[static_cast<size_t>(line)].start) : -1;
    }
    case EM_LINEFROMCHAR: {
        std::vector<Line> lines = LayoutLines(hwnd, *state);
        size_t pos = static_cast<int>(wParam) < 0 ? state->caret : static_cast<size_t>(wParam);
        return LineOf(lines, pos);
    }
    case EM_LINELENGTH: {
        std::vector<Line> lines = LayoutLines(hwnd, *state);
        size_t pos = static_cast<int>(wParam) < 0 ? state->caret : static_cast<size_t>(wParam);
        const Line& line = lines[static_cast<size_t>(LineOf(lines, pos))];
        return static_cast<LRESULT>(line.end - line.start);
    }
    case EM_GETFIRSTVISIBLELINE:
        return state->firstLine;
    case EM_LINESCROLL:
        if (IsMultiLine(hwnd))
            ScrollLines(hwnd, state, state->firstLine + static_cast<int>(lParam));
        return TRUE;
    case EM_SCROLLCARET:
        Moved(hwnd, state);
        return TRUE;
    case EM_GETRECT:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = state->format;
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        // Only a multi-line edit takes a formatting rectangle of its caller's.
        if (IsMultiLine(hwnd) && lParam) {
            state->format = *reinterpret_cast<const RECT*>(lParam);
            state->formatSet = true;
            if (msg == EM_SETRECT)
                InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_LIMITTEXT:
        state->limit = wParam ? static_cast<size_t>(wParam) : kLargestLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state->limit);
    case EM_SETPASSWORDCHAR:
        state->passwordChar = static_cast<char>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(state->passwordChar);
    case EM_GETMODIFY:
        return state->modified;
    case EM_SETMODIFY:
        state->modified = wParam != 0;
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace vinq::user
