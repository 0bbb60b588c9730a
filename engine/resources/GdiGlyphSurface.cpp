// The glyph surface over the platform's GDI: a memory DC with a 300 x 300 top-down 32-bit
// DIB section and the renderer's font, text white on black.
#include <algorithm>
#include <cstring>

#include "engine/resources/EngineUtil.h"
#include "engine/resources/GlyphSurface.h"
#include "engine/resources/TextRenderer.h"
#include "platform/gdi/Gdi.h"

namespace vinq::res {

namespace {

class GdiGlyphSurface : public GlyphSurface {
public:
    GdiGlyphSurface()
    {
        m_dc = CreateCompatibleDC(nullptr);
        if (!m_dc)
            return;
        m_bitmap = CreateCanvasBitmap(m_dc, GLYPH_SURFACE_SIZE, GLYPH_SURFACE_SIZE, &m_bits);
        if (!m_bitmap || !m_bits)
            return;
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        SetTextColor(m_dc, RGB(255, 255, 255));
        SetBkColor(m_dc, RGB(0, 0, 0));
        SetBkMode(m_dc, TRANSPARENT);
        Clear(GLYPH_SURFACE_SIZE, GLYPH_SURFACE_SIZE);
    }
    ~GdiGlyphSurface() override
    {
        DeleteFont();
        if (m_dc && m_oldBitmap)
            SelectObject(m_dc, m_oldBitmap);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        if (m_dc)
            DeleteDC(m_dc);
    }
    bool IsValid() const override { return m_dc && m_bitmap && m_bits; }
    void MakeFont(int size, int weight, const char* face, int italic, int underline) override
    {
        DeleteFont();
        if (!IsValid())
            return;
        m_font = CreateFontA(-size, 0, 0, 0, weight, italic, underline, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH, face);
        if (m_font)
            m_oldFont = SelectObject(m_dc, m_font);
    }
    void DeleteFont() override
    {
        if (!m_font)
            return;
        SelectObject(m_dc, m_oldFont);
        DeleteObject(m_font);
        m_font = nullptr;
        m_oldFont = nullptr;
    }
    void DrawChar(const char* bytes, int length, int width, int height) override
    {
        if (!IsValid())
            return;
        // The clip keeps overhangs out of the surface, so that clearing the box leaves it clean.
        IntersectClipRect(m_dc, 0, 0, width, height);
        TextOutA(m_dc, 0, 0, bytes, length);
        SelectClipRgn(m_dc, nullptr);
    }
    const uint32_t* Pixels() const override { return m_bits; }
    void Clear(int width, int height) override
    {
        if (!m_bits)
            return;
        width = std::clamp(width, 0, GLYPH_SURFACE_SIZE);
        height = std::clamp(height, 0, GLYPH_SURFACE_SIZE);
        for (int y = 0; y < height; ++y)
            std::memset(m_bits + static_cast<size_t>(y) * GLYPH_SURFACE_SIZE, 0, sizeof(uint32_t) * width);
    }

private:
    HDC m_dc { nullptr };
    HBITMAP m_bitmap { nullptr };
    HGDIOBJ m_oldBitmap { nullptr };
    uint32_t* m_bits { nullptr };
    HFONT m_font { nullptr };
    HGDIOBJ m_oldFont { nullptr };
};

} // namespace

std::unique_ptr<GlyphSurface> CreateGdiGlyphSurface() { return std::make_unique<GdiGlyphSurface>(); }

} // namespace vinq::res

void TextRenderer::Init() { Init(vinq::res::CreateGdiGlyphSurface()); }
