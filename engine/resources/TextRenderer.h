// The engine's text renderer: lays GBK text with inline markup out in lines inside a box and
// blends each glyph into a 32-bit pixel buffer, or only measures it. Every line is laid out
// twice: once to find its height (its largest size), then to draw it standing on the line's
// bottom. FitTextToBox picks a size and spacing that make a caption fill a button.
// UI thread only; a renderer is never shared between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/GlyphCache.h"
#include "engine/resources/GlyphSurface.h"
#include "engine/resources/TextStyle.h"
#include "platform/base/WinTypes.h"

namespace vinq::res {

constexpr int TEXT_MAX_SIZE = 300;

} // namespace vinq::res

class TextRenderer {
public:
    TextRenderer() = default;
    ~TextRenderer() { Free(); }
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    void Init();
    // Init over a surface of the caller's (tests lay text out over a fake glyph source).
    void Init(std::unique_ptr<vinq::res::GlyphSurface> surface);
    void Free();
    void SetStyle(const TextStyle& style);
    void GetStyle(TextStyle* out) const { *out = m_style; }
    void SelectFont(int size, int weight, const char* face, int italic, int underline);
    void SetColor(COLORREF colour);
    void SetSize(int size) { SelectFont(size, m_style.weight, m_style.face, 0, 0); }
    void DrawText(uint32_t* buffer, int width, int height, int x, int y, const char* text);
    void MeasureText(int x, int y, const char* text, int* width, int* height);
    int ParseTag(const char* body, int length);
    int ApplyTag(const char* name, const char* value);

    const std::vector<std::string>& GetScriptTags() const { return m_scriptTags; }

private:
    void NewLine();
    void DrawGlyph(const char* ch, int length, int charWidth, int64_t charPitch, int64_t top);
    // Where a line ends; 64-bit, as are the pen and line positions, since tags may set any int.
    int64_t LineEnd() const { return int64_t(m_width) - m_style.rightMargin; }
    void RestoreSaved() { SetStyle(m_saved); }
    void SetFace(const char* face);

    int m_halfAdvance { 0 };
    TextStyle m_style {};
    TextStyle m_saved {};
    std::unique_ptr<vinq::res::GlyphSurface> m_surface;
    vinq::res::GlyphCache m_glyphs;
    bool m_hasFont { false };
    COLORREF m_drawColour { 0 };
    uint32_t* m_target { nullptr };
    int m_width { 0 };
    int m_height { 0 };
    int64_t m_penX { 0 };
    int64_t m_lineTop { 0 };
    int64_t m_lineHeight { 0 };
    int64_t m_lineBottom { 0 };
    int m_pos { 0 };
    int m_lineStartPos { 0 };
    int64_t m_lineStartX { 0 };
    bool m_drawPass { false };
    bool m_measure { false };
    TextStyle m_lineStartStyle {};
    int64_t m_widest { 0 };
    int64_t m_totalHeight { 0 };
    std::vector<std::string> m_scriptTags;
    int m_scriptIndex { -1 };
};

// Sets size, pitch, row space and left margin of the style so that the text fills the box
// and returns the text's position in it. The text may be shortened in place to end in "..".
POINT FitTextToBox(int boxWidth, int boxHeight, char* text, TextStyle* style, int marginX, int marginY, int fixedSize);
