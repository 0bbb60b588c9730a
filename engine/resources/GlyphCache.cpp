#include "engine/resources/GlyphCache.h"

#include <cstring>

namespace vinq::res {

void GlyphCache::SelectFont(int size, int weight, const char* face, int italic, int underline)
{
    m_currentKey = FontKey { true, size, weight, italic, underline, std::string(face, strnlen(face, 32)) };
    m_current = &m_fonts[m_currentKey];
}

void GlyphCache::Clear()
{
    m_fonts.clear();
    m_currentKey = FontKey {};
    m_current = nullptr;
    m_bytes = 0;
}

const GlyphCache::Glyph& GlyphCache::Find(GlyphSurface& surface, const char* bytes, int length, int width, int rows)
{
    if (m_bytes > kMaxBytes) {
        m_fonts.clear();
        m_bytes = 0;
        m_current = nullptr;
    }
    if (!m_current)
        m_current = &m_fonts[m_currentKey];
    uint32_t code = length == 2 ? 0x10000u | uint32_t(uint8_t(bytes[0])) << 8 | uint8_t(bytes[1]) : uint8_t(bytes[0]);
    auto [it, added] = m_current->try_emplace(code);
    Glyph& glyph = it->second;
    if (!added)
        return glyph;
    glyph.width = width;
    glyph.rows = rows;
    glyph.coverage.resize(static_cast<size_t>(width) * rows);
    surface.DrawChar(bytes, length, width, rows);
    const uint32_t* pixels = surface.Pixels();
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < width; ++j)
            glyph.coverage[static_cast<size_t>(i) * width + j]
                = static_cast<uint8_t>(pixels[static_cast<size_t>(i) * GLYPH_SURFACE_SIZE + j] >> 16);
    surface.Clear(width, rows);
    m_bytes += glyph.coverage.size() + sizeof(Glyph);
    return glyph;
}

} // namespace vinq::res
