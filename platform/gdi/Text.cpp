// Fonts and text: CreateFont, TextOut, ExtTextOut, DrawText, extents and metrics. Text comes
// as GBK bytes (A forms) or UTF-16 (W forms) and is drawn as code points.
#include "platform/base/Gbk.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using vinq::display::Surface;
using namespace vinq::gdi;

namespace {

// One element per code point, so an index into it is a character number; advances and underline
// positions rely on that.
typedef std::u32string Chars;

// A negative length means the text ends at its NUL; null text gives an empty result.
Chars DecodeGbk(LPCSTR text, int length)
{
    Chars out;
    if (!text)
        return out;
    size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    for (size_t i = 0; i < size;) {
        size_t used = 1;
        char32_t c = GbkCharToUnicode(text + i, size - i, &used);
        out += c;
        // Advances by at least one byte so the loop ends even if used comes back as 0.
        i += std::max<size_t>(used, 1);
    }
    return out;
}

Chars DecodeUtf16(LPCWSTR text, int length)
{
    Chars out;
    if (!text)
        return out;
    size_t size = 0;
    if (length < 0)
        while (text[size])
            ++size;
    else
        size = static_cast<size_t>(length);
    for (size_t i = 0; i < size; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < size && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Joins a surrogate pair: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A
            // half without its partner passes through as a character of its own.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out += c;
    }
    return out;
}

// The DC's font and character spacing as they are when a call begins, used for measuring and
// drawing alike so that widths and glyph positions agree. Without a font face, sizes are 0 and
// DrawChars draws nothing.
struct TextFont {
    const FontFace* face { nullptr };
    LOGFONTA logFont {};
    int charExtra { 0 };

    explicit TextFont(const DeviceContext& dc)
    {
        if (dc.state.font) {
            face = dc.state.font->face;
            logFont = dc.state.font->logFont;
        }
        charExtra = dc.state.charExtra;
    }
    int Advance(char32_t c) const { return face ? face->Advance(c) + charExtra : 0; }
    int Width(const Chars& text) const
    {
        int w = 0;
        for (char32_t c : text)
            w += Advance(c);
        return w;
    }
    int Height() const { return face ? face->Metrics().height : 0; }
    int Ascent() const { return face ? face->Metrics().ascent : 0; }
};

// Draws text with its cells' top-left at (x, y) (surface coordinates), inside clip.
// underlineAt, when not negative, underlines that one character (a mnemonic).
void DrawChars(DrawScope& scope, const TextFont& font, const Chars& text, int x, int y, const RECT& clip,
    const INT* dx, int underlineAt = -1)
{
    if (!font.face)
        return;
    DeviceContext& dc = scope.DC();
    Surface& target = scope.Target();
    uint32_t color = dc.Pixel(dc.state.textColor);
    bool mono = scope.TargetIsMono();
    int height = font.Height();
    // The underline goes one row below the baseline but starts no lower than the last row of the
    // cell: ascent 13 and height 16 give row 14.
    int lineY = y + std::min(font.Ascent() + 1, height - 1);
    int lineWeight = std::max(1, height / 16);
    // Clips on its own because it writes straight into the rows; clip must lie within the target.
    auto hline = [&](int x0, int x1, int row) {
        for (int r = row; r < row + lineWeight; ++r) {
            RECT line { x0, r, x1, r + 1 };
            RECT visible;
            if (IntersectRect(&visible, &line, &clip))
                std::fill(target.Row(r) + visible.left, target.Row(r) + visible.right, color);
        }
    };
    int penX = x;
    for (size_t i = 0; i < text.size(); ++i) {
        auto glyph = font.face->Glyph(text[i]);
        // A caller's dx replaces the font's advance together with charExtra, and must hold one
        // entry per character.
        int advance = dx ? dx[i] : font.Advance(text[i]);
        for (int gy = 0; gy < glyph->height; ++gy) {
            int ty = y + glyph->top + gy;
            if (ty < clip.top || ty >= clip.bottom)
                continue;
            uint32_t* row = target.Row(ty);
            const uint8_t* cov = glyph->coverage.data() + static_cast<size_t>(gy) * static_cast<size_t>(glyph->width);
            for (int gx = 0; gx < glyph->width; ++gx) {
                int tx = penX + glyph->left + gx;
                uint32_t a = cov[gx];
                if (a == 0 || tx < clip.left || tx >= clip.right)
                    continue;
                // A monochrome target cannot hold blended values, so coverage of 128 or more
                // becomes full text colour and less is dropped. Elsewhere only partial coverage
                // needs blending.
                if (a == 255 || mono) {
                    if (a >= 128 || !mono)
                        row[tx] = color;
                    continue;
                }
                row[tx] = BlendPixel(row[tx], color, a);
            }
        }
        if (static_cast<int>(i) == underlineAt)
            hline(penX, penX + advance, lineY);
        penX += advance;
    }
    if (font.logFont.lfUnderline)
        hline(x, penX, lineY);
    if (font.logFont.lfStrikeOut)
        hline(x, penX, y + font.Ascent() * 2 / 3);
    scope.Touch(RECT { x, y, penX, y + height });
}

BOOL ExtTextOutChars(HDC hdc, int x, int y, UINT options, LPCRECT rect, const Chars& text, const INT* dx)
{
    DrawScope scope(hdc);
    if (!scope)
        return FindDC(hdc) ? TRUE : FALSE;
    DeviceContext& dc = scope.DC();
    TextFont font(dc);
    uint32_t bk = dc.Pixel(dc.state.bkColor);
    // Comes before the empty-text return: a call with ETO_OPAQUE and no text is a way to fill a
    // rectangle.
    if ((options & ETO_OPAQUE) && rect)
        FillPixels(scope, dc.ToSurface(*rect), bk);
    if (text.empty())
        return TRUE;
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i)
        width += dx ? dx[i] : font.Advance(text[i]);
    UINT align = dc.state.textAlign;
    if (align & TA_UPDATECP) {
        x = dc.state.position.x;
        y = dc.state.position.y;
    }
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the wider value
    // has to be compared whole and first.
    if ((align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (align & TA_RIGHT)
        x -= width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        y -= font.Ascent();
    else if (align & TA_BOTTOM)
        y -= font.Height();
    // Leaves the position where the text ends: from x = 100 with width 40, left-aligned text moves
    // it to 140 and right-aligned text to 60, which is x after the shift above.
    if (align & TA_UPDATECP)
        dc.state.position.x = (align & TA_RIGHT) && (align & TA_CENTER) != TA_CENTER ? x : x + width;

    RECT clip = dc.ClipRect();
    if ((options & ETO_CLIPPED) && rect) {
        RECT limit = dc.ToSurface(*rect);
        RECT inner = clip;
        IntersectRect(&clip, &inner, &limit);
    }
    POINT at = dc.ToSurface(x, y);
    if (dc.state.bkMode == OPAQUE) {
        RECT box { at.x, at.y, at.x + width, at.y + font.Height() };
        RECT visible;
        if (IntersectRect(&visible, &box, &clip))
            FillPixels(scope, visible, bk);
    }
    DrawChars(scope, font, text, at.x, at.y, clip, dx);
    return TRUE;
}

// Everything from U+2E80 up counts, which takes in kana, Hangul syllables and full-width
// punctuation as well as ideographs.
bool IsCjk(char32_t c) { return c >= 0x2E80; }

// One line to draw; underlineAt is an index into text, or -1 for none.
struct Line {
    Chars text;
    int underlineAt { -1 };
};

// The lines DrawText shows, after mnemonics, line breaks, word wrapping and the ellipsis.
std::vector<Line> LayOut(const TextFont& font, const Chars& input, UINT format, int width)
{
    Chars text;
    std::vector<int> marks;
    int underlineAt = -1;
    // The first pass removes prefixes and replaces tabs, with underlineAt counted in the resulting
    // text: "E&xit" becomes "Exit" with 1. A doubled & gives one &, a single one at the end
    // disappears, and a later mnemonic replaces an earlier one.
    for (size_t i = 0; i < input.size(); ++i) {
        char32_t c = input[i];
        if (c == '&' && !(format & DT_NOPREFIX)) {
            if (i + 1 < input.size() && input[i + 1] == '&') {
                text += U'&';
                ++i;
            } else if (i + 1 < input.size()) {
                underlineAt = static_cast<int>(text.size());
            }
            continue;
        }
        if (c == '\t') {
            // A tab becomes a fixed run of spaces whatever the column, not a jump to the next
            // stop.
            text.append((format & DT_EXPANDTABS) ? 8 : 1, U' ');
            continue;
        }
        text += c;
    }
    // The & signs are removed all the same; only the underline is given up.
    if (format & DT_HIDEPREFIX)
        underlineAt = -1;

    std::vector<Line> lines;
    Line current;
    auto finish = [&](Line& line) {
        lines.push_back(line);
        line = Line();
    };
    // Runs one step past the end to finish the last line, so empty text yields one empty line.
    // Outside DT_SINGLELINE, text ending in a line feed yields an extra empty one.
    for (size_t i = 0; i <= text.size(); ++i) {
        bool end = i == text.size();
        char32_t c = end ? 0 : text[i];
        if (!end && (format & DT_SINGLELINE)) {
            if (c != '\r' && c != '\n')
                current.text += c;
            if (static_cast<int>(i) == underlineAt)
                current.underlineAt = static_cast<int>(current.text.size()) - 1;
            continue;
        }
        if (end || c == '\n') {
            finish(current);
            continue;
        }
        // Dropping the carriage return makes CR LF a single break.
        if (c == '\r')
            continue;
        if (static_cast<int>(i) == underlineAt)
            current.underlineAt = static_cast<int>(current.text.size());
        current.text += c;
        // A line of one character is accepted at any width, since splitting it could not make
        // progress.
        if (!(format & DT_WORDBREAK) || font.Width(current.text) <= width || current.text.size() == 1)
            continue;
        // Too wide: break after the last space, or between CJK characters.
        size_t cut = Chars::npos;
        // Looks backwards for the rightmost place to break, k being the number of characters that
        // stay. If "hello wor" is too wide, k = 6 matches the space at index 5; "hello" is
        // finished once its trailing space is gone, and "wor" starts the next line.
        for (size_t k = current.text.size() - 1; k > 0; --k) {
            if (current.text[k - 1] == ' ' || IsCjk(current.text[k]) || IsCjk(current.text[k - 1])) {
                cut = k;
                break;
            }
        }
        if (cut == Chars::npos)
            continue; // a word wider than the line stays whole, as on Windows
        Line rest;
        rest.text = current.text.substr(cut);
        // The mnemonic moves along if its character lies past the cut, with its index counted from
        // there.
        if (current.underlineAt >= static_cast<int>(cut)) {
            rest.underlineAt = current.underlineAt - static_cast<int>(cut);
            current.underlineAt = -1;
        }
        current.text.resize(cut);
        while (!current.text.empty() && current.text.back() == ' ')
            current.text.pop_back();
        finish(current);
        // A break beside a CJK character can leave a space at the front of the rest; it is dropped
        // so that the new line does not start with a blank, and the underline index shifts by the
        // same amount.
        size_t skip = 0;
        while (skip < rest.text.size() && rest.text[skip] == ' ')
            ++skip;
        current.text = rest.text.substr(skip);
        current.underlineAt = rest.underlineAt >= 0 ? rest.underlineAt - static_cast<int>(skip) : -1;
    }

    if (format & DT_END_ELLIPSIS) {
        const Chars dots = U"...";
        for (Line& line : lines) {
            if (font.Width(line.text) <= width)
                continue;
            // Applies to each line that is too wide, not just the last one. If not even the dots
            // fit, the text runs empty and the dots stand alone.
            while (!line.text.empty() && font.Width(line.text) + font.Width(dots) > width)
                line.text.pop_back();
            line.text += dots;
            // The kept characters number size - 3: for "Opt..." an underline at 3 or later
            // belonged to a removed character.
            if (line.underlineAt >= static_cast<int>(line.text.size()) - 3)
                line.underlineAt = -1;
        }
    }
    return lines;
}

int DrawTextChars(HDC hdc, const Chars& text, LPRECT rect, UINT format)
{
    auto dc = FindDC(hdc);
    if (!dc || !rect)
        return 0;
    TextFont font(*dc);
    int width = rect->right - rect->left;
    std::vector<Line> lines = LayOut(font, text, format, width);
    int lineHeight = font.Height();
    int total = lineHeight * static_cast<int>(lines.size());
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, font.Width(line.text));

    if (format & DT_CALCRECT) {
        // Wrapped text keeps the caller's width unless a line is wider still, as with a word that
        // could not be broken; otherwise the rectangle is fitted to the widest line.
        if (format & DT_WORDBREAK)
            rect->right = std::max<LONG>(rect->right, rect->left + widest);
        else
            rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    // With vertical alignment the result is the distance from the rectangle's top to the text's
    // bottom: for height 30 and lineHeight 16, y is 7 below the top and the result 23. In other
    // cases it is the height of the lines.
    int result = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect->top + lineHeight : total;

    DrawScope scope(hdc);
    // Layout is finished by now, so the caller gets the height even if nothing can be drawn.
    if (!scope)
        return result;
    RECT clip = dc->ClipRect();
    if (!(format & DT_NOCLIP)) {
        RECT limit = dc->ToSurface(*rect);
        RECT inner = clip;
        IntersectRect(&clip, &inner, &limit);
    }
    uint32_t bk = dc->Pixel(dc->state.bkColor);
    for (const Line& line : lines) {
        int w = font.Width(line.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        POINT at = dc->ToSurface(x, y);
        if (dc->state.bkMode == OPAQUE) {
            RECT box { at.x, at.y, at.x + w, at.y + lineHeight };
            RECT visible;
            if (IntersectRect(&visible, &box, &clip))
                FillPixels(scope, visible, bk);
        }
        DrawChars(scope, font, line.text, at.x, at.y, clip, nullptr, line.underlineAt);
        y += lineHeight;
    }
    return result;
}

BOOL ExtentOf(HDC hdc, const Chars& text, LPSIZE size)
{
    auto dc = FindDC(hdc);
    if (!dc || !size)
        return FALSE;
    TextFont font(*dc);
    size->cx = font.Width(text);
    size->cy = font.Height();
    return TRUE;
}

template <typename TM>
BOOL Metrics(HDC hdc, TM* tm)
{
    auto dc = FindDC(hdc);
    if (!dc || !tm || !dc->state.font || !dc->state.font->face)
        return FALSE;
    const LOGFONTA& lf = dc->state.font->logFont;
    const FontFace& face = *dc->state.font->face;
    const FontMetrics& m = face.Metrics();
    std::memset(tm, 0, sizeof *tm);
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    // Weight 0 means no preference in a LOGFONT; a metric has to give a real weight.
    tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic ? 1 : 0;
    tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // TMPF_FIXED_PITCH set means a variable pitch font (the flag's name is the wrong way round).
    tm->tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR | (face.FixedCells() ? 0 : TMPF_FIXED_PITCH)
        | (lf.lfPitchAndFamily & 0xF0));
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

} // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
    DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
    LPCSTR face)
{
    LOGFONTA lf {};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
    lf.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut ? 1 : 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    GbkCopyField(lf.lfFaceName, LF_FACESIZE, face ? face : "");
    return CreateFontIndirectA(&lf);
}

// Resolves the face once, at creation; drawing then uses the one stored in the font object.
HFONT CreateFontIndirectA(const LOGFONTA* logFont)
{
    if (!logFont)
        return nullptr;
    auto font = std::make_shared<GdiFont>();
    font->logFont = *logFont;
    // The caller's name may fill the whole array, so the last byte is forced to end it before
    // Resolve is called.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    font->face = FontEngine::Instance().Resolve(font->logFont);
    return AddGdiObject<HFONT>(font);
}

HFONT CreateFontIndirectW(const LOGFONTW* logFont)
{
    if (!logFont)
        return nullptr;
    LOGFONTA a {};
    // LOGFONTA and LOGFONTW match field for field up to lfFaceName, so that part is copied as
    // bytes; the name needs conversion.
    std::memcpy(&a, logFont, offsetof(LOGFONTW, lfFaceName));
    std::u16string face;
    for (size_t i = 0; i < LF_FACESIZE && logFont->lfFaceName[i]; ++i)
        face += static_cast<char16_t>(logFont->lfFaceName[i]);
    GbkCopyField(a.lfFaceName, LF_FACESIZE, Utf16ToGbk(face).c_str());
    return CreateFontIndirectA(&a);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length)
{
    // A negative length draws nothing; DecodeGbk itself would read it as NUL-terminated.
    return ExtTextOutChars(hdc, x, y, 0, nullptr, DecodeGbk(text, length < 0 ? 0 : length), nullptr);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int length)
{
    return ExtTextOutChars(hdc, x, y, 0, nullptr, DecodeUtf16(text, length < 0 ? 0 : length), nullptr);
}

// dx holds one advance per byte of the GBK text; a two-byte character takes both.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, const INT* dx)
{
    Chars chars = DecodeGbk(text, static_cast<int>(length));
    std::vector<INT> advances;
    if (dx && text) {
        // One advance per character as DecodeGbk counts them: a stray lead byte is one.
        std::string_view bytes(text, length);
        // For a one-byte character followed by a two-byte one, dx of 8, 9, 7 gives advances 8 and
        // 16.
        for (size_t i = 0; i < length; i += GbkCharLength(bytes, i))
            advances.push_back(dx[i] + (GbkCharLength(bytes, i) == 2 ? dx[i + 1] : 0));
    }
    return ExtTextOutChars(hdc, x, y, options, rect, chars, dx ? advances.data() : nullptr);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT length, const INT* dx)
{
    Chars chars = DecodeUtf16(text, static_cast<int>(length));
    // dx has one entry per UTF-16 unit. Once a surrogate pair has been joined, the counts differ
    // and the font's own advances are used instead.
    return ExtTextOutChars(hdc, x, y, options, rect, chars, chars.size() == length ? dx : nullptr);
}

// Unlike TextOutA, passes a negative length on, so the text runs to its NUL.
int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    return DrawTextChars(hdc, DecodeGbk(text, length), rect, format);
}

int DrawTextW(HDC hdc, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    return DrawTextChars(hdc, DecodeUtf16(text, length), rect, format);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size)
{
    // As in TextOutA, a negative length counts as empty text, which here gives width 0.
    return ExtentOf(hdc, DecodeGbk(text, length < 0 ? 0 : length), size);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, LPSIZE size)
{
    return ExtentOf(hdc, DecodeUtf16(text, length < 0 ? 0 : length), size);
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics) { return Metrics(hdc, metrics); }
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) { return Metrics(hdc, metrics); }

int GetTextFaceA(HDC hdc, int size, LPSTR face)
{
    auto dc = FindDC(hdc);
    if (!dc || !dc->state.font)
        return 0;
    const char* name = dc->state.font->logFont.lfFaceName;
    // A null buffer asks for the size needed, terminator included.
    if (!face)
        return static_cast<int>(strnlen(name, LF_FACESIZE)) + 1;
    if (size <= 0)
        return 0;
    return static_cast<int>(GbkCopyField(face, static_cast<size_t>(size), name));
}
