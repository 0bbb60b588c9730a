// The coverage of the glyphs a TextRenderer has drawn, by font and character: a character
// met again in the same font is blended from what was rendered the first time instead of
// going through the glyph surface. Belongs to its renderer and that renderer's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/resources/GlyphSurface.h"

namespace vinq::res {

class GlyphCache {
public:
    struct Glyph {
        int width { 0 };
        int rows { 0 };
        std::vector<uint8_t> coverage; // rows x width bytes, top down
    };

    // The font the surface has just made; glyphs found from now on belong to it.
    void SelectFont(int size, int weight, const char* face, int italic, int underline);
    // Forgets every glyph and the font: the surface they came from is gone.
    void Clear();
    // The character's glyph in the selected font: its box of width x rows pixels at the
    // surface's top-left, rendered there the first time and read back from the box alone.
    const Glyph& Find(GlyphSurface& surface, const char* bytes, int length, int width, int rows);

private:
    // Past this many bytes of coverage every font starts afresh.
    static constexpr size_t kMaxBytes = 8u << 20;

    struct FontKey {
        bool made { false }; // false: whatever the surface draws before its first font
        int size { 0 };
        int weight { 0 };
        int italic { 0 };
        int underline { 0 };
        std::string face;
        bool operator<(const FontKey& other) const
        {
            return std::tie(made, size, weight, italic, underline, face)
                < std::tie(other.made, other.size, other.weight, other.italic, other.underline, other.face);
        }
    };
    using FontGlyphs = std::unordered_map<uint32_t, Glyph>;

    std::map<FontKey, FontGlyphs> m_fonts;
    FontKey m_currentKey;
    FontGlyphs* m_current { nullptr };
    size_t m_bytes { 0 };
};

} // namespace vinq::res
