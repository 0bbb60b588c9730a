// A glyph source for exact-layout tests: every character is a solid cell as tall as the
// font and as wide as its advance, and every font and character is recorded.
#pragma once

#include <string>
#include <vector>

#include "engine/resources/GlyphSurface.h"

class FakeGlyphSurface : public vinq::res::GlyphSurface {
public:
    struct Font {
        int size, weight;
        std::string face;
        int italic, underline;
    };
    struct Drawn {
        std::string text;
        Font font;
    };

    explicit FakeGlyphSurface(std::vector<Font>* fonts = nullptr, std::vector<Drawn>* drawn = nullptr)
        : m_fonts(fonts)
        , m_drawn(drawn)
        , m_pixels(vinq::res::GLYPH_SURFACE_SIZE * vinq::res::GLYPH_SURFACE_SIZE, 0)
    {
    }
    bool IsValid() const override { return true; }
    void MakeFont(int size, int weight, const char* face, int italic, int underline) override
    {
        m_font = Font { size, weight, face, italic, underline };
        if (m_fonts)
            m_fonts->push_back(m_font);
    }
    void DeleteFont() override { }
    void DrawChar(const char* bytes, int length, int, int) override
    {
        if (m_drawn)
            m_drawn->push_back(Drawn { std::string(bytes, length), m_font });
        int w = length == 2 ? m_font.size : (m_font.size + 1) / 2;
        for (int y = 0; y < m_font.size && y < vinq::res::GLYPH_SURFACE_SIZE; ++y)
            for (int x = 0; x < w && x < vinq::res::GLYPH_SURFACE_SIZE; ++x)
                m_pixels[y * vinq::res::GLYPH_SURFACE_SIZE + x] = 0xFFFFFFFF;
    }
    const uint32_t* Pixels() const override { return m_pixels.data(); }
    void Clear(int, int) override { std::fill(m_pixels.begin(), m_pixels.end(), 0u); }

private:
    std::vector<Font>* m_fonts;
    std::vector<Drawn>* m_drawn;
    Font m_font { 0, 400, "", 0, 0 };
    std::vector<uint32_t> m_pixels;
};
