// Entity kind 4096: an entity with a 32-bit pixel buffer of its own that the engine paints
// into (fill colour, border, pixels, marked-up text, images) and the Renderer blits with
// per-pixel alpha. Pixels of the colour key are transparent. Text is drawn through an
// attached TextRenderer, whose own style is put back afterwards, or through a temporary one.
// UI thread only.
#pragma once

#include "engine/core/Entity.h"
#include "engine/core/ImageRef.h"
#include "platform/base/WinTypes.h"

class TextRenderer;
struct TextStyle;

// Frees the pixels when the buffer owns them, and the buffer when the size word is not 0.
void FreeCanvasBuffer(void* payload, int sizeWord);

class CanvasEntity : public Entity {
public:
    CanvasEntity()
        : Entity(vinq::gfx::CONTENT_BUFFER, FreeCanvasBuffer)
    {
    }

    // A new buffer of that size filled with the back colour, in place of any previous one;
    // the entity takes the buffer's size. Nothing for a size of 0. Does not commit.
    void Create(int width, int height, COLORREF backColour);
    void Clear();
    void SetBackColor(COLORREF colour);
    void SetTint(COLORREF colour);
    void SetPixel(int x, int y, COLORREF colour);
    void DrawBorder(COLORREF colour);
    // Pixels of the key's colour become transparent; then commits.
    void KnockOutKey();
    // Rescales the pixels (nearest neighbour); the entity's own size stays.
    void Resize(int width, int height);
    void ResizeTo(int width, int height) { Resize(width, height); }

    void AttachTextRenderer(TextRenderer* renderer, int copyStyle);
    void SetTextColor(COLORREF colour);
    // The face is cut to the style's 31 bytes on a character boundary; null keeps it.
    void SetFont(int size, int weight, const char* face);
    // Each taken only when it is 0 or more.
    void SetSpacing(int pitch, int rowSpace);
    // Draws the marked-up text with the canvas's style at the point, then KnockOutKey.
    void DrawText(POINT at, const char* text);
    // Resizes the buffer to the size the text needs; draws nothing.
    void FitBufferToText(const char* text);
    // Draws the image rectangle scaled to width x height (0: the canvas's) at (x, y), turned,
    // with opacity and tint, then KnockOutKey; nothing when it misses the buffer.
    void DrawImage(int x, int y, ImageRef ref, int width, int height, double angle, double opacity, COLORREF tint);
    void DrawImageEx(ImageRef ref, uint32_t drawFlags, int x, int y, int width, int height, double angle,
        double opacity, COLORREF tint);

    // The buffer, null before Create.
    const vinq::gfx::CanvasBuffer* GetBuffer() const;
    // The style the canvas draws its text with; null before Create.
    TextStyle* GetTextStyle();

private:
    vinq::gfx::CanvasBuffer* Buffer() const;
    uint32_t PixelOf(COLORREF colour) const;
    // Runs f with a TextRenderer holding the canvas's style: the attached one (its style put
    // back afterwards) or a temporary one.
    template <typename F>
    void WithTextRenderer(F f);
};
