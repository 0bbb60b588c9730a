#include "engine/resources/TextRenderer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/resources/EngineUtil.h"
#include "platform/base/CString.h"
#include "platform/base/Gbk.h"

using namespace vinq::res;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

void TextRenderer::Init(std::unique_ptr<GlyphSurface> surface)
{
    Free();
    m_surface = std::move(surface);
    if (!m_surface || !m_surface->IsValid()) {
        WriteGameLog("%s", "字体创建错误，m_hBitmap==NULL||m_data==NULL");
        ShowLastErrorBox("字体创建");
        m_surface.reset();
    }
    SetColor(0xff7d327d);
    m_style.pitch = 0;
    m_style.rowSpace = 0;
    m_scriptTags.clear();
    m_scriptIndex = -1;
    m_lineStartStyle = TextStyle {};
}

void TextRenderer::Free()
{
    if (m_surface && m_hasFont)
        m_surface->DeleteFont();
    m_hasFont = false;
    m_surface.reset();
    m_glyphs.Clear();
}

void TextRenderer::SetStyle(const TextStyle& style)
{
    SelectFont(style.size, style.weight, style.face, style.italic, style.underline);
    int size = m_style.size;
    m_style = style;
    m_style.size = m_style.advance = size;
    SetColor(style.colour);
}

void TextRenderer::SetFace(const char* face)
{
    char copy[sizeof m_style.face] = {};
    std::memcpy(copy, face, strnlen(face, sizeof copy - 1));
    std::memcpy(m_style.face, copy, sizeof copy);
}

void TextRenderer::SelectFont(int size, int weight, const char* face, int italic, int underline)
{
    if (m_hasFont && size == m_style.size && weight == m_style.weight && italic == m_style.italic
        && underline == m_style.underline && std::strncmp(face, m_style.face, sizeof m_style.face) == 0)
        return;
    if (m_surface && m_hasFont)
        m_surface->DeleteFont();
    size = std::min(size, TEXT_MAX_SIZE);
    m_style.size = m_style.advance = size;
    m_halfAdvance = (size + 1) / 2;
    m_style.weight = weight;
    m_style.italic = italic;
    m_style.underline = underline;
    if (face != m_style.face)
        SetFace(face);
    if (m_surface) {
        m_surface->MakeFont(size, weight, m_style.face, italic, underline);
        m_glyphs.SelectFont(size, weight, m_style.face, italic, underline);
    }
    m_hasFont = true;
}

void TextRenderer::SetColor(COLORREF colour)
{
    m_style.colour = colour;
    m_drawColour = colour;
}

void TextRenderer::MeasureText(int x, int y, const char* text, int* width, int* height)
{
    m_measure = true;
    DrawText(nullptr, 9999999, 999999, x, y, text);
    m_measure = false;
    *width = static_cast<int>(std::clamp<int64_t>(m_widest, INT32_MIN, INT32_MAX));
    *height = static_cast<int>(std::clamp<int64_t>(m_totalHeight, INT32_MIN, INT32_MAX));
}

void TextRenderer::DrawText(uint32_t* buffer, int width, int height, int x, int y, const char* text)
{
    if (m_style.size >= TEXT_MAX_SIZE || !text)
        return;
    // Script tags are collected per call; nothing in the engine runs them.
    m_scriptTags.clear();
    m_scriptIndex = -1;
    m_pos = 0;
    m_target = buffer;
    m_width = width;
    m_height = height;
    m_widest = 0;
    m_totalHeight = 0;
    m_penX = x;
    m_lineTop = y;
    m_saved = m_style;
    m_halfAdvance = (m_style.advance + 1) / 2;
    m_drawColour = m_style.colour;
    if (y + m_style.size > height) {
        RestoreSaved();
        return;
    }
    if (m_style.leftMargin > 0 && x < m_style.leftMargin)
        m_penX = m_style.leftMargin;
    m_lineStartX = m_penX;
    m_lineHeight = 1;
    m_lineBottom = y + 1;
    m_lineStartPos = 0;
    m_drawPass = false;
    m_lineStartStyle = m_style;
    const int n = static_cast<int>(std::strlen(text));
    for (;;) {
        if (m_pos >= n) {
            m_totalHeight = m_lineBottom;
            return;
        }
        const char* ch = text + m_pos;
        bool two = GbkCharLength(std::string_view(text, static_cast<size_t>(n)), static_cast<size_t>(m_pos)) == 2;
        if (!two && *ch == '<') {
            int end = -1;
            for (int k = m_pos + 1; k <= m_pos + 256 && k < n; ++k)
                if (text[k] == '>') {
                    end = k;
                    break;
                }
            if (end > m_pos + 1 && ParseTag(text + m_pos + 1, end - m_pos - 1)) {
                m_pos = end + 1;
                if (m_penX >= LineEnd()) {
                    // A full line ends the drawing when lines do not wrap.
                    if (!m_style.wrap && m_drawPass && !m_measure) {
                        RestoreSaved();
                        return;
                    }
                    NewLine();
                } else if (!m_measure && m_pos >= n && !m_drawPass) {
                    NewLine();
                }
                continue;
            }
        }
        int charWidth = two ? m_style.advance : m_halfAdvance;
        int64_t charPitch = two ? 2LL * m_style.pitch : m_style.pitch;
        int length = two ? 2 : 1;
        if (m_penX + charWidth + charPitch > LineEnd()) {
            if (!m_style.wrap) {
                RestoreSaved();
                return;
            }
            // The next line must fit below the current one, and a character that does not fit
            // an empty line never will.
            bool emptyLine = m_pos == m_lineStartPos;
            if ((m_lineTop + m_style.size + m_lineHeight + m_style.rowSpace > m_height && m_drawPass) || emptyLine) {
                RestoreSaved();
                return;
            }
            NewLine();
            if (m_penX + charWidth > m_width) {
                RestoreSaved();
                return;
            }
            continue;
        }
        if (m_penX != m_lineStartX)
            m_penX += charPitch;
        DrawGlyph(ch, length, charWidth, charPitch, m_lineBottom - m_style.size);
        m_pos += length;
        m_widest = std::max(m_widest, m_penX + m_style.rightMargin);
        if (m_pos >= n && !m_drawPass && !m_measure)
            NewLine();
    }
}

void TextRenderer::NewLine()
{
    if (m_measure || m_drawPass) {
        m_lineTop += m_lineHeight + m_style.rowSpace;
        m_penX = m_style.leftMargin;
        m_lineStartX = m_penX;
        m_lineHeight = m_measure ? 1 : m_style.size;
        m_lineBottom = m_lineTop + m_lineHeight;
        m_lineStartPos = m_pos;
        m_lineStartStyle = m_style;
        m_drawPass = false;
        return;
    }
    // The line's height is known now: lay it out again and draw it.
    m_drawPass = true;
    m_pos = m_lineStartPos;
    m_penX = m_lineStartX;
    SetStyle(m_lineStartStyle);
}

void TextRenderer::DrawGlyph(const char* ch, int length, int charWidth, int64_t charPitch, int64_t top)
{
    int64_t w = charWidth;
    if (m_penX + w >= m_width)
        w = m_width - m_penX;
    if (w <= 0)
        return;
    if (m_style.size > m_lineHeight) {
        m_lineHeight = m_style.size;
        m_lineBottom = m_lineTop + m_lineHeight;
    }
    if (m_drawPass && (m_penX < m_style.leftMargin || top < 0)) {
        m_penX += w + charPitch;
        return;
    }
    if (m_drawPass && m_surface && m_target) {
        int rows = std::min(m_style.size, GLYPH_SURFACE_SIZE);
        const GlyphCache::Glyph& glyph = m_glyphs.Find(*m_surface, ch, length, std::min(charWidth, GLYPH_SURFACE_SIZE), rows);
        uint32_t R = GetRValue(m_drawColour), G = GetGValue(m_drawColour), B = GetBValue(m_drawColour);
        int cols = static_cast<int>(std::min<int64_t>(w, glyph.width));
        // A negative left margin may put the pen left of the buffer.
        int firstCol = static_cast<int>(std::clamp<int64_t>(-m_penX, 0, cols));
        int lastRow = static_cast<int>(std::clamp<int64_t>(m_height - top, 0, rows));
        for (int i = 0; i < lastRow; ++i) {
            const uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(i) * glyph.width;
            uint32_t* row = m_target + static_cast<size_t>(top + i) * m_width;
            for (int j = firstCol; j < cols; ++j) {
                uint32_t g = coverage[j];
                if (!g)
                    continue;
                uint8_t* p = reinterpret_cast<uint8_t*>(row + (m_penX + j));
                if (p[3]) {
                    p[0] = static_cast<uint8_t>((B * g + p[0] * (255 - g)) >> 8);
                    p[1] = static_cast<uint8_t>((G * g + p[1] * (255 - g)) >> 8);
                    p[2] = static_cast<uint8_t>((R * g + p[2] * (255 - g)) >> 8);
                    p[3] = static_cast<uint8_t>(std::max<uint32_t>(p[3], g));
                } else {
                    p[0] = static_cast<uint8_t>(B);
                    p[1] = static_cast<uint8_t>(G);
                    p[2] = static_cast<uint8_t>(R);
                    p[3] = static_cast<uint8_t>(g);
                }
            }
        }
    }
    m_penX += w;
}

int TextRenderer::ParseTag(const char* body, int length)
{
    std::string lower = CString(body, std::clamp(length, 0, 255)).MakeLower().Str();
    size_t start = 0;
    while (start < lower.size() && IsBlank(lower[start]))
        ++start;
    size_t colon = lower.find(':', start);
    std::string head = lower.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (head == "script") {
        m_scriptTags.push_back(lower);
        m_scriptIndex = 0;
        return 1;
    }
    if (head == "//")
        return 1;
    int applied = 0;
    size_t i = 0;
    const size_t n = lower.size();
    for (;;) {
        while (i < n && (IsBlank(lower[i]) || lower[i] == ';'))
            ++i;
        if (i >= n)
            break;
        size_t nameEnd = i;
        while (nameEnd < n && lower[nameEnd] != '=' && lower[nameEnd] != ';')
            ++nameEnd;
        std::string name = lower.substr(i, nameEnd - i);
        size_t v = nameEnd;
        while (v < n && (IsBlank(lower[v]) || lower[v] == '='))
            ++v;
        size_t valueEnd = v;
        while (valueEnd < n && lower[valueEnd] != ';')
            ++valueEnd;
        std::string value = lower.substr(v, valueEnd - v);
        if (!ApplyTag(name.c_str(), value.c_str()))
            break;
        ++applied;
        i = valueEnd;
    }
    return applied > 0;
}

int TextRenderer::ApplyTag(const char* name, const char* value)
{
    std::string n(name);
    if (n == "color" || n == "c") {
        m_saved.colour = m_style.colour;
        SetColor(static_cast<COLORREF>(ParseInt(value)));
    } else if (n == "rgb") {
        std::vector<std::string> pieces;
        if (SplitComma(value, pieces) != 3)
            return 0;
        m_saved.colour = m_style.colour;
        SetColor(static_cast<COLORREF>((ParseInt(pieces[0].c_str()) & 255) + (ParseInt(pieces[1].c_str()) & 255) * 256
            + (ParseInt(pieces[2].c_str()) & 255) * 65536));
    } else if (n == "/color") {
        SetColor(m_saved.colour);
    } else if (n == "size") {
        SetSize(ParseInt(value));
    } else if (n == "/size") {
        SetSize(m_saved.size);
    } else if (n == "fontname") {
        std::string face = ExtractQuoted(value);
        SelectFont(m_style.size, m_style.weight, face.c_str(), 0, 0);
    } else if (n == "/fontname") {
        SelectFont(m_style.size, m_style.weight, m_saved.face, 0, 0);
    } else if (n == "bold") {
        SelectFont(m_style.size, *value ? ParseInt(value) : 700, m_style.face, 0, 0);
    } else if (n == "/bold") {
        SelectFont(m_style.size, m_saved.weight, m_style.face, 0, 0);
    } else if (n == "underline" || n == "/underline") {
        SelectFont(m_style.size, m_style.weight, m_style.face, m_style.italic, n == "underline");
    } else if (n == "italic" || n == "/italic") {
        SelectFont(m_style.size, m_style.weight, m_style.face, n == "italic", m_style.underline);
    } else if (n == "rowspace") {
        m_style.rowSpace = ParseInt(value);
    } else if (n == "/rowspace") {
        m_style.rowSpace = m_saved.rowSpace;
    } else if (n == "pitch") {
        m_style.pitch = ParseInt(value);
    } else if (n == "/pitch") {
        m_style.pitch = m_saved.pitch;
    } else if (n == "rightmargin") {
        m_style.rightMargin = ParseInt(value);
    } else if (n == "/rightmargin") {
        m_style.rightMargin = m_saved.rightMargin;
    } else if (n == "leftmargin") {
        m_style.leftMargin = ParseInt(value);
        if (m_lineStartX < m_style.leftMargin)
            m_lineStartX = m_style.leftMargin;
    } else if (n == "/leftmargin") {
        m_style.leftMargin = m_saved.leftMargin;
    } else if (n == "break") {
        m_penX = LineEnd();
    } else {
        return 0;
    }
    return 1;
}
