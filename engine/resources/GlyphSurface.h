// Where the TextRenderer rasterises one character at a time: a 300 x 300 32-bit top-down
// surface, the character white on black at its top-left, coverage in the red byte. A
// surface belongs to its TextRenderer and that renderer's thread.
#pragma once

#include <cstdint>
#include <memory>

namespace vinq::res {

constexpr int GLYPH_SURFACE_SIZE = 300;

class GlyphSurface {
public:
    virtual ~GlyphSurface() = default;
    // False when the surface could not be made; nothing is drawn then.
    virtual bool IsValid() const = 0;
    // Height in pixels (character height), weight, face (GBK), italic, underline.
    virtual void MakeFont(int size, int weight, const char* face, int italic, int underline) = 0;
    virtual void DeleteFont() = 0;
    // One GBK character of 1 or 2 bytes at (0, 0), drawn only inside the box of width x
    // height pixels at the top-left.
    virtual void DrawChar(const char* bytes, int length, int width, int height) = 0;
    virtual const uint32_t* Pixels() const = 0;
    // Clears the box at the top-left: all that a DrawChar of that box can have touched.
    virtual void Clear(int width, int height) = 0;
};

// The surface over the platform's GDI: a memory DC, a DIB section and GDI fonts.
std::unique_ptr<GlyphSurface> CreateGdiGlyphSurface();

} // namespace vinq::res
