// The "RichEdit20A" class. The text is a row of cells, one per character, each naming its
// character format in a table of the formats in use; pictures are cells of their own. The
// text is cut into paragraphs at the marks, and each paragraph keeps its wrapped lines until
// a change touches it, so that appending to a long text lays out only the last paragraph.
#include "platform/base/Gbk.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/ScrollBars.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WinRichEdit.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vinq::user {

namespace {

constexpr DWORD kAllFormatMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
constexpr DWORD kEffectBits = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK | CFE_AUTOCOLOR;
constexpr int kTwipsPerPixel = 15;
constexpr int kInset = 1;
constexpr uint32_t kNoPicture = 0xFFFFFFFF;

// One character: its bytes (length 1 or 2), a paragraph mark, or a picture.
struct Cell {
    char bytes[2] { 0, 0 };
    uint8_t length { 0 };
    bool mark { false };
    uint32_t format { 0 };
    uint32_t picture { kNoPicture };
};

struct Picture {
    HBITMAP bitmap { nullptr };
    int cx { 0 };
    int cy { 0 };
};

struct LineBox {
    size_t start; // cell indexes, [start, end)
    size_t end;
    int ascent;
    int descent;
    int Height() const { return ascent + descent; }
};

struct Paragraph {
    bool laidOut { false };
    std::vector<LineBox> lines;
};

struct FontEntry {
    HFONT font { nullptr };
    int ascent { 0 };
    int descent { 0 };
};

// A line of the whole text: its paragraph and its place there.
struct LineRef {
    size_t paragraph;
    size_t line;
};

struct RichEditState {
    ~RichEditState()
    {
        for (auto& picture : pictures) {
            if (picture.bitmap)
                DeleteObject(picture.bitmap);
        }
        for (auto& entry : fonts) {
            if (entry.font)
                DeleteObject(entry.font);
        }
    }

    std::vector<Cell> cells;
    std::vector<size_t> paraStart { 0 };
    std::vector<Paragraph> paragraphs { Paragraph {} };
    std::vector<CHARFORMATA> formats;
    std::map<std::string, uint32_t> formatIndex;
    std::vector<FontEntry> fonts;
    std::unordered_map<uint64_t, int> widths;
    std::vector<Picture> pictures;
    uint32_t defaultFormat { 0 };
    bool insertFormatSet { false };
    uint32_t insertFormat { 0 };
    size_t selMin { 0 };
    size_t selMax { 0 };
    bool hideSelection { false };
    bool wrap { true };
    bool autoUrl { false };
    DWORD eventMask { 0 };
    HFONT windowFont { nullptr };
    int layoutWidth { -1 };
    int firstLine { 0 };
    // The lines of all paragraphs, and the first paragraph that may want laying out: appends
    // touch only the end, so neither needs a walk over the whole text.
    int lineTotal { 0 };
    size_t firstDirty { 0 };
};

void MarkDirty(RichEditState& state, size_t paragraph)
{
    state.paragraphs[paragraph].laidOut = false;
    state.firstDirty = std::min(state.firstDirty, paragraph);
}

void MarkAllDirty(RichEditState& state)
{
    for (auto& paragraph : state.paragraphs)
        paragraph.laidOut = false;
    state.firstDirty = 0;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

std::string FormatKey(const CHARFORMATA& cf)
{
    return std::string(reinterpret_cast<const char*>(&cf), sizeof cf);
}

// The format with every field present, the effects cut to those this control knows and the
// face padded with zeroes, so that equal formats share one entry.
CHARFORMATA Normalised(const CHARFORMATA& cf)
{
    CHARFORMATA out {};
    out.cbSize = sizeof out;
    out.dwMask = kAllFormatMask;
    out.dwEffects = cf.dwEffects & kEffectBits;
    out.yHeight = std::max<LONG>(cf.yHeight, 0);
    out.crTextColor = cf.crTextColor & 0x00FFFFFF;
    out.bCharSet = cf.bCharSet;
    out.bPitchAndFamily = cf.bPitchAndFamily;
    size_t faceLength = GbkCutLength(std::string_view(cf.szFaceName, strnlen(cf.szFaceName, sizeof cf.szFaceName)), LF_FACESIZE - 1);
    std::memcpy(out.szFaceName, cf.szFaceName, faceLength);
    return out;
}

uint32_t Intern(RichEditState& state, const CHARFORMATA& cf)
{
    CHARFORMATA normal = Normalised(cf);
    std::string key = FormatKey(normal);
    auto found = state.formatIndex.find(key);
    if (found != state.formatIndex.end())
        return found->second;
    auto index = static_cast<uint32_t>(state.formats.size());
    state.formats.push_back(normal);
    state.fonts.push_back(FontEntry {});
    state.formatIndex.emplace(std::move(key), index);
    return index;
}

// base with the fields of change that its mask names.
CHARFORMATA Merged(const CHARFORMATA& base, const CHARFORMATA& change)
{
    CHARFORMATA out = base;
    DWORD mask = change.dwMask;
    auto effect = [&](DWORD maskBit, DWORD effectBit) {
        if (mask & maskBit)
            out.dwEffects = (out.dwEffects & ~effectBit) | (change.dwEffects & effectBit);
    };
    effect(CFM_BOLD, CFE_BOLD);
    effect(CFM_ITALIC, CFE_ITALIC);
    effect(CFM_UNDERLINE, CFE_UNDERLINE);
    effect(CFM_LINK, CFE_LINK);
    effect(CFM_COLOR, CFE_AUTOCOLOR);
    if (mask & CFM_SIZE)
        out.yHeight = change.yHeight;
    if (mask & CFM_COLOR)
        out.crTextColor = change.crTextColor;
    if (mask & CFM_CHARSET)
        out.bCharSet = change.bCharSet;
    if (mask & CFM_FACE) {
        std::memset(out.szFaceName, 0, sizeof out.szFaceName);
        std::memcpy(out.szFaceName, change.szFaceName, strnlen(change.szFaceName, sizeof change.szFaceName));
    }
    return out;
}

CHARFORMATA FormatOfFont(HFONT font)
{
    CHARFORMATA cf {};
    cf.cbSize = sizeof cf;
    cf.dwEffects = CFE_AUTOCOLOR;
    LOGFONTA lf {};
    if (!font || !GetObject(font, sizeof lf, &lf)) {
        cf.yHeight = 12 * kTwipsPerPixel;
        cf.bCharSet = GB2312_CHARSET;
        std::strcpy(cf.szFaceName, "宋体");
        return cf;
    }
    cf.yHeight = std::abs(lf.lfHeight) * kTwipsPerPixel;
    if (lf.lfWeight >= FW_BOLD)
        cf.dwEffects |= CFE_BOLD;
    if (lf.lfItalic)
        cf.dwEffects |= CFE_ITALIC;
    if (lf.lfUnderline)
        cf.dwEffects |= CFE_UNDERLINE;
    cf.bCharSet = lf.lfCharSet;
    std::memcpy(cf.szFaceName, lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    return cf;
}

const FontEntry& FontOf(RichEditState& state, uint32_t format)
{
    FontEntry& entry = state.fonts[format];
    if (entry.font)
        return entry;
    const CHARFORMATA& cf = state.formats[format];
    int pixels = std::max(1, static_cast<int>((cf.yHeight + kTwipsPerPixel / 2) / kTwipsPerPixel));
    entry.font = CreateFontA(-pixels, 0, 0, 0, (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL, (cf.dwEffects & CFE_ITALIC) ? 1 : 0,
        (cf.dwEffects & (CFE_UNDERLINE | CFE_LINK)) ? 1 : 0, 0, cf.bCharSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH, cf.szFaceName);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, entry.font);
    TEXTMETRICA tm {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    entry.ascent = tm.tmAscent;
    entry.descent = tm.tmDescent;
    return entry;
}

bool IsWide(const Cell& cell) { return cell.length == 2 || cell.picture != kNoPicture; }

int CellWidth(RichEditState& state, HDC dc, const Cell& cell)
{
    if (cell.picture != kNoPicture)
        return state.pictures[cell.picture].cx;
    if (cell.mark || cell.length == 0 || (cell.length == 1 && static_cast<unsigned char>(cell.bytes[0]) < 0x20))
        return 0;
    uint64_t code = (static_cast<uint64_t>(static_cast<unsigned char>(cell.bytes[0])) << 8)
        | (cell.length == 2 ? static_cast<unsigned char>(cell.bytes[1]) : 0);
    uint64_t key = (static_cast<uint64_t>(cell.format) << 17) | (static_cast<uint64_t>(cell.length) << 16) | code;
    auto found = state.widths.find(key);
    if (found != state.widths.end())
        return found->second;
    HGDIOBJ old = SelectObject(dc, FontOf(state, cell.format).font);
    SIZE size {};
    GetTextExtentPoint32A(dc, cell.bytes, cell.length, &size);
    SelectObject(dc, old);
    state.widths.emplace(key, size.cx);
    return size.cx;
}

int ViewWidth(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max<int>(client.right - client.left - 2 * kInset, 1);
}

int ViewHeight(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max<int>(client.bottom - client.top - 2 * kInset, 0);
}

size_t ParagraphEnd(const RichEditState& state, size_t paragraph)
{
    return paragraph + 1 < state.paraStart.size() ? state.paraStart[paragraph + 1] : state.cells.size();
}

void ExtendLine(RichEditState& state, LineBox& line, const Cell& cell)
{
    const FontEntry& font = FontOf(state, cell.format);
    int ascent = cell.picture != kNoPicture ? std::max(font.ascent, state.pictures[cell.picture].cy) : font.ascent;
    line.ascent = std::max(line.ascent, ascent);
    line.descent = std::max(line.descent, font.descent);
}

void LayOut(RichEditState& state, HDC dc, size_t index, int width)
{
    Paragraph& paragraph = state.paragraphs[index];
    state.lineTotal -= static_cast<int>(paragraph.lines.size());
    paragraph.lines.clear();
    size_t start = state.paraStart[index];
    size_t end = ParagraphEnd(state, index);
    size_t textEnd = end > start && state.cells[end - 1].mark ? end - 1 : end;
    std::vector<int> widths(end - start);
    for (size_t i = start; i < end; ++i)
        widths[i - start] = CellWidth(state, dc, state.cells[i]);
    LineBox line { start, start, 0, 0 };
    int x = 0;
    size_t lastBreak = SIZE_MAX;
    for (size_t i = start; i < textEnd; ++i) {
        int w = widths[i - start];
        if (state.wrap && x + w > width && i > line.start) {
            size_t cut = lastBreak != SIZE_MAX && lastBreak > line.start ? lastBreak : i;
            line.end = cut;
            paragraph.lines.push_back(line);
            line = LineBox { cut, cut, 0, 0 };
            for (size_t j = cut; j < i; ++j)
                ExtendLine(state, line, state.cells[j]);
            x = 0;
            for (size_t j = cut; j < i; ++j)
                x += widths[j - start];
            lastBreak = SIZE_MAX;
        }
        ExtendLine(state, line, state.cells[i]);
        x += w;
        const Cell& cell = state.cells[i];
        if ((cell.length == 1 && cell.bytes[0] == ' ') || (i + 1 < textEnd && (IsWide(cell) || IsWide(state.cells[i + 1]))))
            lastBreak = i + 1;
    }
    line.end = end;
    if (line.start == end) {
        // An empty line is as high as the mark's format, or the default one.
        uint32_t format = end > start ? state.cells[end - 1].format : state.defaultFormat;
        const FontEntry& font = FontOf(state, format);
        line.ascent = font.ascent;
        line.descent = font.descent;
    } else if (textEnd < end) {
        ExtendLine(state, line, state.cells[textEnd]);
    }
    paragraph.lines.push_back(line);
    paragraph.laidOut = true;
    state.lineTotal += static_cast<int>(paragraph.lines.size());
}

void EnsureLayout(HWND hwnd, RichEditState& state)
{
    int width = ViewWidth(hwnd);
    if (width != state.layoutWidth)
        MarkAllDirty(state);
    state.layoutWidth = width;
    HDC dc = nullptr;
    for (size_t i = state.firstDirty; i < state.paragraphs.size(); ++i) {
        if (state.paragraphs[i].laidOut)
            continue;
        if (!dc)
            dc = CreateCompatibleDC(nullptr);
        LayOut(state, dc, i, width);
    }
    state.firstDirty = state.paragraphs.size();
    if (dc)
        DeleteDC(dc);
}

int LineCount(const RichEditState& state) { return state.lineTotal; }

// The line at index (clamped to the last one).
LineRef LineAt(const RichEditState& state, int index)
{
    size_t remaining = static_cast<size_t>(std::max(index, 0));
    for (size_t p = 0; p < state.paragraphs.size(); ++p) {
        size_t count = state.paragraphs[p].lines.size();
        if (remaining < count)
            return LineRef { p, remaining };
        remaining -= count;
    }
    size_t last = state.paragraphs.size() - 1;
    return LineRef { last, state.paragraphs[last].lines.size() - 1 };
}

const LineBox& BoxOf(const RichEditState& state, LineRef ref) { return state.paragraphs[ref.paragraph].lines[ref.line]; }

bool NextLine(const RichEditState& state, LineRef& ref)
{
    if (ref.line + 1 < state.paragraphs[ref.paragraph].lines.size()) {
        ++ref.line;
        return true;
    }
    if (ref.paragraph + 1 < state.paragraphs.size()) {
        ++ref.paragraph;
        ref.line = 0;
        return true;
    }
    return false;
}

// The first line of the view that shows the last line at its bottom.
int BottomFirstLine(HWND hwnd, RichEditState& state)
{
    int height = ViewHeight(hwnd);
    int first = LineCount(state);
    int used = 0;
    for (size_t p = state.paragraphs.size(); p-- > 0;) {
        const auto& lines = state.paragraphs[p].lines;
        for (size_t l = lines.size(); l-- > 0;) {
            if (used + lines[l].Height() > height && used > 0)
                return first;
            used += lines[l].Height();
            --first;
        }
    }
    return 0;
}

void UpdateScrollBar(HWND hwnd, RichEditState& state)
{
    if (!(StyleOf(hwnd) & WS_VSCROLL))
        return;
    int count = LineCount(state);
    int bottom = BottomFirstLine(hwnd, state);
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(count - 1, 0),
        static_cast<UINT>(count - bottom), state.firstLine, 0 };
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void ScrollTo(HWND hwnd, RichEditState& state, int target)
{
    EnsureLayout(hwnd, state);
    int top = std::clamp(target, 0, BottomFirstLine(hwnd, state));
    if (top != state.firstLine) {
        state.firstLine = top;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    UpdateScrollBar(hwnd, state);
}

void Refresh(HWND hwnd, RichEditState& state)
{
    EnsureLayout(hwnd, state);
    state.firstLine = std::clamp(state.firstLine, 0, BottomFirstLine(hwnd, state));
    UpdateScrollBar(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

size_t ParagraphOf(const RichEditState& state, size_t cell)
{
    auto after = std::upper_bound(state.paraStart.begin(), state.paraStart.end(), cell);
    return static_cast<size_t>(after - state.paraStart.begin()) - 1;
}

// The paragraphs from the one holding cell on are cut again at the marks and laid out anew.
void Resplit(RichEditState& state, size_t cell)
{
    size_t from = ParagraphOf(state, std::min(cell, state.cells.size()));
    size_t at = state.paraStart[from];
    state.paraStart.resize(from + 1);
    for (size_t i = at; i < state.cells.size(); ++i) {
        if (state.cells[i].mark)
            state.paraStart.push_back(i + 1);
    }
    for (size_t p = from; p < state.paragraphs.size(); ++p)
        state.lineTotal -= static_cast<int>(state.paragraphs[p].lines.size());
    state.paragraphs.resize(from);
    state.paragraphs.resize(state.paraStart.size());
    state.firstDirty = std::min(state.firstDirty, from);
}

void Invalidate(RichEditState& state, size_t from, size_t to)
{
    size_t first = ParagraphOf(state, std::min(from, state.cells.size()));
    size_t last = ParagraphOf(state, std::min(to, state.cells.size()));
    for (size_t p = first; p <= last; ++p)
        MarkDirty(state, p);
}

void ReleasePictures(RichEditState& state, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        uint32_t picture = state.cells[i].picture;
        if (picture != kNoPicture && state.pictures[picture].bitmap) {
            DeleteObject(state.pictures[picture].bitmap);
            state.pictures[picture] = Picture {};
        }
    }
}

bool StartsWithNoCase(const std::vector<Cell>& cells, size_t at, size_t end, const char* prefix)
{
    for (size_t k = 0; prefix[k]; ++k) {
        if (at + k >= end || cells[at + k].length != 1 || AsciiToLower(cells[at + k].bytes[0]) != prefix[k])
            return false;
    }
    return true;
}

bool EndsUrl(const Cell& cell)
{
    if (cell.mark || cell.length != 1 || cell.picture != kNoPicture)
        return true;
    unsigned char c = static_cast<unsigned char>(cell.bytes[0]);
    return c <= ' ' || c >= 0x7F || c == '<' || c == '>' || c == '"';
}

bool IsWordChar(const Cell& cell)
{
    if (cell.length != 1 || cell.mark)
        return false;
    char c = cell.bytes[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// While automatic detection is on, the addresses within [from, to) are links; text outside
// the range is left as it is, so turning detection on for one insert links nothing else.
void DetectUrls(RichEditState& state, size_t from, size_t to)
{
    if (!state.autoUrl)
        return;
    size_t start = std::min(from, state.cells.size());
    size_t end = std::min(to, state.cells.size());
    std::map<uint32_t, uint32_t> linked;
    for (size_t i = start; i < end; ++i) {
        if (i > 0 && IsWordChar(state.cells[i - 1]))
            continue;
        if (!StartsWithNoCase(state.cells, i, end, "http://") && !StartsWithNoCase(state.cells, i, end, "https://")
            && !StartsWithNoCase(state.cells, i, end, "www."))
            continue;
        size_t stop = i;
        while (stop < end && !EndsUrl(state.cells[stop]))
            ++stop;
        for (size_t k = i; k < stop; ++k) {
            uint32_t old = state.cells[k].format;
            auto found = linked.find(old);
            if (found == linked.end()) {
                CHARFORMATA cf = state.formats[old];
                cf.dwEffects |= CFE_LINK;
                found = linked.emplace(old, Intern(state, cf)).first;
            }
            state.cells[k].format = found->second;
        }
        i = stop;
    }
}

// The format of text put in at the selection: the one set for it, else that of the character
// before it without the link effect, so that text after a link never extends the link.
uint32_t InsertionFormat(RichEditState& state)
{
    if (state.insertFormatSet)
        return state.insertFormat;
    uint32_t format = state.defaultFormat;
    if (state.selMin > 0)
        format = state.cells[state.selMin - 1].format;
    else if (!state.cells.empty())
        format = state.cells[0].format;
    if (!(state.formats[format].dwEffects & CFE_LINK))
        return format;
    CHARFORMATA plain = state.formats[format];
    plain.dwEffects &= ~CFE_LINK;
    return Intern(state, plain);
}

std::vector<Cell> CellsOf(std::string_view text, uint32_t format)
{
    std::vector<Cell> cells;
    cells.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        Cell cell;
        cell.format = format;
        if (text[at] == '\r' || text[at] == '\n') {
            cell.mark = true;
            cell.length = 1;
            cell.bytes[0] = '\r';
            at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
        } else {
            size_t length = GbkCharLength(text, at);
            cell.length = static_cast<uint8_t>(length);
            std::memcpy(cell.bytes, text.data() + at, length);
            at += length;
        }
        cells.push_back(cell);
    }
    return cells;
}

void ReplaceSelection(HWND hwnd, RichEditState& state, std::vector<Cell> insert)
{
    size_t from = state.selMin;
    size_t to = state.selMax;
    ReleasePictures(state, from, to);
    state.cells.erase(state.cells.begin() + static_cast<std::ptrdiff_t>(from), state.cells.begin() + static_cast<std::ptrdiff_t>(to));
    size_t count = insert.size();
    state.cells.insert(state.cells.begin() + static_cast<std::ptrdiff_t>(from), insert.begin(), insert.end());
    state.selMin = state.selMax = from + count;
    state.insertFormatSet = false;
    Resplit(state, from);
    DetectUrls(state, from, from + count);
    Refresh(hwnd, state);
}

void ReplaceWithText(HWND hwnd, RichEditState& state, std::string_view text)
{
    ReplaceSelection(hwnd, state, CellsOf(text, InsertionFormat(state)));
}

BOOL InsertPicture(HWND hwnd, RichEditState& state, HBITMAP source)
{
    BITMAP info {};
    if (!source || !GetObject(source, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return FALSE;
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HBITMAP copy = CreateBitmap(info.bmWidth, info.bmHeight, 1, 32, nullptr);
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    Cell cell;
    cell.format = InsertionFormat(state);
    cell.picture = static_cast<uint32_t>(state.pictures.size());
    state.pictures.push_back(Picture { copy, info.bmWidth, info.bmHeight });
    ReplaceSelection(hwnd, state, { cell });
    return TRUE;
}

void SetSelection(RichEditState& state, LONG start, LONG end)
{
    auto size = static_cast<LONG>(state.cells.size());
    if (start < 0 || start > size)
        start = size;
    if (end < 0 || end > size)
        end = size;
    state.selMin = static_cast<size_t>(std::min(start, end));
    state.selMax = static_cast<size_t>(std::max(start, end));
    state.insertFormatSet = false;
}

LRESULT SetCharFormat(HWND hwnd, RichEditState& state, WPARAM scope, const CHARFORMATA* cf)
{
    if (!cf)
        return 0;
    if (scope & SCF_ALL) {
        std::map<uint32_t, uint32_t> merged;
        for (auto& cell : state.cells) {
            auto found = merged.find(cell.format);
            if (found == merged.end())
                found = merged.emplace(cell.format, Intern(state, Merged(state.formats[cell.format], *cf))).first;
            cell.format = found->second;
        }
        DetectUrls(state, 0, state.cells.size());
        MarkAllDirty(state);
    } else if (scope & SCF_SELECTION) {
        if (state.selMin == state.selMax) {
            state.insertFormat = Intern(state, Merged(state.formats[InsertionFormat(state)], *cf));
            state.insertFormatSet = true;
            return 1;
        }
        std::map<uint32_t, uint32_t> merged;
        for (size_t i = state.selMin; i < state.selMax; ++i) {
            Cell& cell = state.cells[i];
            auto found = merged.find(cell.format);
            if (found == merged.end())
                found = merged.emplace(cell.format, Intern(state, Merged(state.formats[cell.format], *cf))).first;
            cell.format = found->second;
        }
        DetectUrls(state, state.selMin, state.selMax);
        Invalidate(state, state.selMin, state.selMax);
    } else {
        state.defaultFormat = Intern(state, Merged(state.formats[state.defaultFormat], *cf));
        if (state.cells.empty())
            MarkDirty(state, 0);
    }
    Refresh(hwnd, state);
    return 1;
}

// The format of the selection; the mask keeps only the fields that all of it shares.
void GetCharFormat(RichEditState& state, WPARAM scope, CHARFORMATA* out)
{
    if (!out)
        return;
    CHARFORMATA cf;
    DWORD mask = kAllFormatMask;
    if (!(scope & SCF_SELECTION)) {
        cf = state.formats[state.defaultFormat];
    } else if (state.selMin == state.selMax) {
        cf = state.formats[InsertionFormat(state)];
    } else {
        cf = state.formats[state.cells[state.selMin].format];
        for (size_t i = state.selMin + 1; i < state.selMax; ++i) {
            const CHARFORMATA& other = state.formats[state.cells[i].format];
            DWORD differ = cf.dwEffects ^ other.dwEffects;
            if (differ & CFE_BOLD)
                mask &= ~CFM_BOLD;
            if (differ & CFE_ITALIC)
                mask &= ~CFM_ITALIC;
            if (differ & CFE_UNDERLINE)
                mask &= ~CFM_UNDERLINE;
            if (differ & CFE_LINK)
                mask &= ~CFM_LINK;
            if (other.yHeight != cf.yHeight)
                mask &= ~CFM_SIZE;
            if (other.crTextColor != cf.crTextColor || (differ & CFE_AUTOCOLOR))
                mask &= ~CFM_COLOR;
            if (other.bCharSet != cf.bCharSet)
                mask &= ~CFM_CHARSET;
            if (std::strcmp(other.szFaceName, cf.szFaceName) != 0)
                mask &= ~CFM_FACE;
        }
    }
    cf.cbSize = out->cbSize ? out->cbSize : sizeof cf;
    cf.dwMask = mask;
    *out = cf;
}

std::string TextOf(const RichEditState& state, size_t from, size_t to, const char* mark)
{
    std::string text;
    for (size_t i = from; i < to; ++i) {
        const Cell& cell = state.cells[i];
        if (cell.mark)
            text += mark;
        else if (cell.picture == kNoPicture)
            text.append(cell.bytes, cell.length);
    }
    return text;
}

LRESULT CopyOut(const std::string& text, LPARAM buffer, size_t room)
{
    if (!buffer || room == 0)
        return 0;
    size_t n = GbkCutLength(text, room - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
    reinterpret_cast<char*>(buffer)[n] = 0;
    return static_cast<LRESULT>(n);
}

// The top of line ref in client coordinates, from the first line of the view on.
struct Placed {
    LineRef ref;
    int top;
};

template <typename Visit>
void ForVisibleLines(HWND hwnd, RichEditState& state, Visit visit)
{
    EnsureLayout(hwnd, state);
    RECT client;
    GetClientRect(hwnd, &client);
    LineRef ref = LineAt(state, state.firstLine);
    int top = client.top + kInset;
    do {
        if (top >= client.bottom)
            break;
        const LineBox& box = BoxOf(state, ref);
        if (visit(Placed { ref, top }, box))
            break;
        top += box.Height();
    } while (NextLine(state, ref));
}

COLORREF TextColour(const CHARFORMATA& cf)
{
    return (cf.dwEffects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT) : cf.crTextColor;
}

void Paint(HWND hwnd, RichEditState& state)
{
    ControlPaint paint(hwnd, state.windowFont);
    if (!paint)
        return;
    HDC dc = paint.Dc();
    FillSolidRect(dc, &paint.Client(), GetSysColor(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    bool showSelection = GetFocus() == hwnd && !state.hideSelection;
    HDC pictureDc = CreateCompatibleDC(dc);
    ForVisibleLines(hwnd, state, [&](const Placed& placed, const LineBox& box) {
        int x = paint.Client().left + kInset;
        int baseline = placed.top + box.ascent;
        for (size_t i = box.start; i < box.end; ++i) {
            const Cell& cell = state.cells[i];
            int width = CellWidth(state, dc, cell);
            bool selected = showSelection && i >= state.selMin && i < state.selMax;
            if (selected) {
                RECT mark { x, placed.top, x + std::max(width, 1), placed.top + box.Height() };
                FillSolidRect(dc, &mark, GetSysColor(COLOR_HIGHLIGHT));
            }
            if (cell.picture != kNoPicture) {
                const Picture& picture = state.pictures[cell.picture];
                HGDIOBJ old = SelectObject(pictureDc, picture.bitmap);
                BitBlt(dc, x, baseline - picture.cy, picture.cx, picture.cy, pictureDc, 0, 0, SRCCOPY);
                SelectObject(pictureDc, old);
            } else if (width > 0) {
                const FontEntry& font = FontOf(state, cell.format);
                HGDIOBJ old = SelectObject(dc, font.font);
                SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : TextColour(state.formats[cell.format]));
                TextOutA(dc, x, baseline - font.ascent, cell.bytes, cell.length);
                SelectObject(dc, old);
            }
            x += width;
        }
        return false;
    });
    DeleteDC(pictureDc);
}

// The cell under a client point, when the point is on one.
size_t CellAt(HWND hwnd, RichEditState& state, POINT at)
{
    size_t found = SIZE_MAX;
    HDC dc = CreateCompatibleDC(nullptr);
    ForVisibleLines(hwnd, state, [&](const Placed& placed, const LineBox& box) {
        if (at.y < placed.top)
            return true;
        if (at.y >= placed.top + box.Height())
            return false;
        int x = kInset;
        for (size_t i = box.start; i < box.end; ++i) {
            int width = CellWidth(state, dc, state.cells[i]);
            if (at.x >= x && at.x < x + width) {
                found = i;
                break;
            }
            x += width;
        }
        return true;
    });
    DeleteDC(dc);
    return found;
}

// Where the character at index is drawn, in client coordinates: lines above the view have
// tops above 0.
LRESULT PosFromChar(HWND hwnd, RichEditState& state, POINT* out, size_t index)
{
    if (!out)
        return 0;
    EnsureLayout(hwnd, state);
    HDC dc = CreateCompatibleDC(nullptr);
    int top = 0;
    int firstTop = 0;
    int line = 0;
    POINT found { kInset, 0 };
    LineRef ref = LineAt(state, 0);
    do {
        if (line == state.firstLine)
            firstTop = top;
        const LineBox& box = BoxOf(state, ref);
        if (index >= box.start && (index < box.end || (index == box.end && box.end == state.cells.size()))) {
            int x = kInset;
            for (size_t i = box.start; i < index; ++i)
                x += CellWidth(state, dc, state.cells[i]);
            found = POINT { x, top };
        }
        top += box.Height();
        ++line;
    } while (NextLine(state, ref));
    DeleteDC(dc);
    *out = POINT { found.x, kInset + found.y - firstTop };
    return 0;
}

bool LinkNotify(HWND hwnd, RichEditState& state, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!(state.eventMask & ENM_LINK))
        return false;
    POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    size_t cell = CellAt(hwnd, state, at);
    if (cell == SIZE_MAX || !(state.formats[state.cells[cell].format].dwEffects & CFE_LINK))
        return false;
    auto linked = [&](size_t i) { return (state.formats[state.cells[i].format].dwEffects & CFE_LINK) != 0 && !state.cells[i].mark; };
    size_t from = cell;
    while (from > 0 && linked(from - 1))
        --from;
    size_t to = cell + 1;
    while (to < state.cells.size() && linked(to))
        ++to;
    ENLINK link {};
    link.nmhdr.hwndFrom = hwnd;
    link.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    link.nmhdr.code = EN_LINK;
    link.msg = msg;
    link.wParam = wParam;
    link.lParam = lParam;
    link.chrg = CHARRANGE { static_cast<LONG>(from), static_cast<LONG>(to) };
    HWND parent = GetParent(hwnd);
    return parent && SendMessage(parent, WM_NOTIFY, link.nmhdr.idFrom, reinterpret_cast<LPARAM>(&link)) != 0;
}

LRESULT OnLineIndex(HWND hwnd, RichEditState& state, WPARAM wParam)
{
    EnsureLayout(hwnd, state);
    int index = static_cast<int>(wParam);
    if (index < 0)
        return -1;
    if (index >= LineCount(state))
        return -1;
    return static_cast<LRESULT>(BoxOf(state, LineAt(state, index)).start);
}

} // namespace

LRESULT CALLBACK RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = ControlStateFor<RichEditState>(hwnd, msg);
    if (!state)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (ScrollBarTrack(hwnd, msg, wParam, lParam))
        return 0;
    switch (msg) {
    case WM_NCCREATE: {
        state->defaultFormat = Intern(*state, FormatOfFont(nullptr));
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        LRESULT result = DefWindowProc(hwnd, msg, wParam, lParam);
        if (cs->lpszName && *cs->lpszName) {
            state->cells = CellsOf(cs->lpszName, state->defaultFormat);
            Resplit(*state, 0);
        }
        return result;
    }
    case WM_SIZE:
        Refresh(hwnd, *state);
        return 0;
    case WM_PAINT:
        Paint(hwnd, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_SETFONT:
        state->windowFont = reinterpret_cast<HFONT>(wParam);
        state->defaultFormat = Intern(*state, FormatOfFont(state->windowFont));
        if (state->cells.empty())
            MarkDirty(*state, 0);
        if (LOWORD(lParam))
            Refresh(hwnd, *state);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->windowFont);
    case WM_SETTEXT:
        state->selMin = 0;
        state->selMax = state->cells.size();
        state->insertFormatSet = true;
        state->insertFormat = state->defaultFormat;
        ReplaceWithText(hwnd, *state, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        state->selMin = state->selMax = 0;
        state->firstLine = 0;
        Refresh(hwnd, *state);
        return TRUE;
    case WM_GETTEXT:
        return CopyOut(TextOf(*state, 0, state->cells.size(), "\r\n"), lParam, static_cast<size_t>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(TextOf(*state, 0, state->cells.size(), "\r\n").size());
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (LinkNotify(hwnd, *state, msg, wParam, lParam))
            return 0;
        if (msg == WM_LBUTTONDOWN && GetFocus() != hwnd)
            SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_CLEAR:
        if (!(StyleOf(hwnd) & ES_READONLY) && state->selMin != state->selMax)
            ReplaceSelection(hwnd, *state, {});
        return 0;
    case WM_VSCROLL: {
        EnsureLayout(hwnd, *state);
        int bottom = BottomFirstLine(hwnd, *state);
        int code = LOWORD(wParam);
        int target = code == SB_BOTTOM ? bottom
            : code == SB_TOP           ? 0
                                       : ScrollTarget(code, state->firstLine, LineCount(*state) - bottom, static_cast<SHORT>(HIWORD(wParam)));
        ScrollTo(hwnd, *state, target);
        return 0;
    }
    case WM_MOUSEWHEEL:
        ScrollTo(hwnd, *state, state->firstLine - GET_WHEEL_DELTA_WPARAM(wParam) * 3 / WHEEL_DELTA);
        return 0;
    case EM_SETSEL:
        SetSelection(*state, static_cast<LONG>(wParam), static_cast<LONG>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_EXSETSEL:
        if (lParam) {
            const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
            SetSelection(*state, range->cpMin, range->cpMax);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return static_cast<LRESULT>(state->selMax);
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(state->selMin);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(state->selMax);
        return MAKELONG(std::min<size_t>(state->selMin, 0xFFFF), std::min<size_t>(state->selMax, 0xFFFF));
    case EM_EXGETSEL:
        if (lParam)
            *reinterpret_cast<CHARRANGE*>(lParam) = CHARRANGE { static_cast<LONG>(state->selMin), static_cast<LONG>(state->selMax) };
        return 0;
    case EM_REPLACESEL:
        ReplaceWithText(hwnd, *state, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        return 0;
    case EM_INSERTPICTURE:
        return InsertPicture(hwnd, *state, reinterpret_cast<HBITMAP>(lParam));
    case EM_GETSELTEXT: {
        std::string text = TextOf(*state, state->selMin, state->selMax, "\r");
        if (!lParam)
            return 0;
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case EM_SETCHARFORMAT:
        return SetCharFormat(hwnd, *state, wParam, reinterpret_cast<const CHARFORMATA*>(lParam));
    case EM_GETCHARFORMAT:
        GetCharFormat(*state, wParam, reinterpret_cast<CHARFORMATA*>(lParam));
        return lParam ? static_cast<LRESULT>(reinterpret_cast<CHARFORMATA*>(lParam)->dwMask) : 0;
    case EM_HIDESELECTION:
        state->hideSelection = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        return TRUE;
    }
    case EM_GETLINECOUNT:
        EnsureLayout(hwnd, *state);
        return LineCount(*state);
    case EM_LINEINDEX:
        return OnLineIndex(hwnd, *state, wParam);
    case EM_GETFIRSTVISIBLELINE:
        return state->firstLine;
    case EM_LINESCROLL:
        ScrollTo(hwnd, *state, state->firstLine + static_cast<int>(lParam));
        return TRUE;
    case EM_POSFROMCHAR:
        return PosFromChar(hwnd, *state, reinterpret_cast<POINT*>(wParam), static_cast<size_t>(lParam));
    case EM_SETTARGETDEVICE:
        state->wrap = !(wParam == 0 && lParam == 1);
        MarkAllDirty(*state);
        Refresh(hwnd, *state);
        return TRUE;
    case EM_SETEVENTMASK: {
        DWORD old = state->eventMask;
        state->eventMask = static_cast<DWORD>(lParam);
        return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK:
        return static_cast<LRESULT>(state->eventMask);
    case EM_AUTOURLDETECT:
        state->autoUrl = wParam != 0;
        return 0;
    case EM_GETAUTOURLDETECT:
        return state->autoUrl;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace vinq::user
