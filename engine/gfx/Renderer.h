// The engine's software compositor: a 32-bit work canvas, a background, five render layers
// (0-2 scroll with the camera, 3-4 are fixed to the screen; layer 0 only carries dirty
// records and is never drawn) and a GDI back buffer. The background is prepared once and
// kept until its image, mode, colour or the view size changes. Each frame redraws only the
// changed areas of the canvas (the whole of it in full-frame mode) and presents either the
// whole canvas or only the changed rectangles; the canvas keeps what it showed elsewhere.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/Canvas.h"
#include "engine/gfx/DrawContent.h"
#include "engine/gfx/DrawState.h"
#include "engine/resources/ImageData.h"
#include "engine/gfx/RenderLayer.h"
#include "platform/base/WinTypes.h"

class CDC;
class ResourceManager;

namespace vinq::gfx {

constexpr int RENDER_LAYER_COUNT = 5;
constexpr int BACKGROUND_RECORD_COUNT = 100;

enum BackgroundMode {
    BACKGROUND_READ_TARGET = 1, // the target's own pixels are the background
    BACKGROUND_IMAGE = 2,
    BACKGROUND_COLOUR = 4,
    BACKGROUND_DUAL = 5,
};

// Background flag bit 0: keep the background pre-rendered and copy it each frame. Every
// background is kept prepared, so the flag changes nothing.
constexpr int BACKGROUND_PRERENDERED = 0x1;

struct BackgroundImage {
    int32_t imageId { 0 };
    int32_t srcX { 0 };
    int32_t srcY { 0 };
    int32_t width { 0 };
    int32_t height { 0 };
    int32_t unused { 0 };
};

} // namespace vinq::gfx

class Renderer {
public:
    explicit Renderer(ResourceManager* resources);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Set-up and view.
    void InitScreen(CDC* dc, int width, int height);
    void CreateBackBuffer(CDC* dc, int width, int height);
    int EnsureBackBuffer(CDC* dc, int width, int height);
    void SetViewSize(int width, int height);
    void SetWorldSize(int width, int height);
    void ClampCamera();
    void SetCamera(int x, int y, int redraw);
    void MoveCamera(int dx, int dy);
    void GetView(ViewRect* out) const { *out = m_view; }
    void ScreenToWorld(int* out, int layer, int x, int y) const;
    void WorldToScreen(int* out, int layer, int x, int y) const;
    void SetDrawToTarget(int on) { m_fullFrame = on != 0; }
    int SetDrawPreset(unsigned preset);

    // Background.
    int SetBackgroundMode(int mode);
    int SetBackgroundImage(int imageId, int srcX, int srcY, int width, int height, int flags);
    int SetDualBackground(const vinq::gfx::BackgroundImage* first, const vinq::gfx::BackgroundImage* second, int width, int height);

    // Elements.
    int AddElement(int layer, uint32_t owner, DrawState* state, double alpha, int visible, DrawContent* content);
    void UpdateElementState(int layer, int id, int visible, int topZ, double alpha, DrawState* state);
    void UpdateElement(int layer, int id, int visible, int topZ, double alpha);
    void RemoveElement(int layer, int id);
    int SetElementHitTestable(int layer, int id, int on);
    void PushTopElement(int id) { m_layers[4].PushTop(id); }
    void RemoveTopElement(int id) { m_layers[4].RemoveTop(id); }
    uint32_t GetTopElement() { return m_layers[4].GetTop(); }
    int GetMaxZ(unsigned layer, int all) const;
    uint32_t FindElementOwner(int layer, int id);
    uint32_t HitTest(int x, int y);

    // Frame.
    void Invalidate(int left, int top, int right, int bottom);
    void InvalidateAll() { Invalidate(0, 0, m_canvas.width, m_canvas.height); }
    int Compose(unsigned now, CDC* target);
    // Steps of Compose that need no device: the rectangle list, the background and the
    // layers, into the work canvas. -1 when nothing was dirty.
    int ComposeCanvas(unsigned now);
    void FreeBuffers();

    // Content drawing (each entry of a layer's draw list): steps its animation, then draws it
    // within the canvas's clip.
    void DrawElement(const LayerEntry& entry);

    // Accessors.
    const Canvas& GetCanvas() const { return m_canvas; }
    const RectList& GetRectList() const { return m_rects; }
    RenderLayer& GetLayer(int layer) { return m_layers[layer]; }
    int GetChanged() const { return m_changed; }
    void SetChanged(int changed) { m_changed = changed; }
    unsigned GetTime() const { return m_now; }
    void SetBackgroundColour(COLORREF colour) { m_backgroundColour = colour; }

private:
    bool ValidLayer(int layer) const { return layer >= 0 && layer < vinq::gfx::RENDER_LAYER_COUNT; }
    bool AnyDirty() const;
    void BuildRectList();
    void DrawLayers();
    // The areas this frame redraws: the whole canvas, or the rectangle list cut into pieces
    // that do not overlap, so that no pixel is drawn twice.
    void FindDrawAreas(bool whole);
    // Puts the background back wherever a draw area meets a covered part of the canvas.
    void RestoreBackground();
    // Brings the prepared background up to date with the mode, the images and the view; false
    // when the background is a plain colour (then in solid).
    bool PrepareBackground(uint32_t* solid);
    // The canvas no longer shows the background anywhere we know of, or no longer in r; a
    // rectangle inside one already listed is not listed again.
    void CoverWholeCanvas();
    void AddCovered(const RECT& r);
    // Where drawing the content at the entry can touch the canvas.
    RECT ContentBox(const LayerEntry& entry, const DrawContent* content);
    void DrawBackgroundRecord(Canvas* target, const vinq::gfx::BackgroundImage& record, int width, int height);
    const ImageData* FindImage(int id);
    void HandViewToLayers();
    void AllocateBuffers();
    // Animations that step when drawn advance once per frame and entry, before any drawing.
    void StepContentAt(const DrawContent* content);
    void DrawContentAt(const LayerEntry& entry, const DrawContent* content);
    void DrawAnimation(const LayerEntry& entry, const DrawContent* content);
    void DrawPixelList(const LayerEntry& entry, const DrawContent* content);
    void DrawBuffer(const LayerEntry& entry, const DrawContent* content);
    void DrawParticles(const LayerEntry& entry, const DrawContent* content);
    void ReadBackBuffer();
    void WriteCanvasTo(HBITMAP bitmap);
    // The draw areas into the back buffer.
    void WriteBackBuffer();
    void ConvertToShadow(const RECT& area);
    void PresentRects(CDC* target);

    uint8_t m_bitsPerPixel { 32 };
    uint8_t m_bytesPerPixel { 4 };
    int m_changed { 0 };
    int m_fullFrame { 0 };
    int m_preset[3] { 0, 0, 0 };
    ResourceManager* m_resources { nullptr };
    HBITMAP m_backBitmap { nullptr };
    // The back buffer's own pixels on a 32-bit screen (a DIB section); null otherwise.
    uint32_t* m_backBits { nullptr };
    HGDIOBJ m_previousBitmap { nullptr };
    HDC m_memDC { nullptr };
    Canvas m_canvas {};
    std::vector<uint32_t> m_canvasPixels;
    int m_backgroundMode { vinq::gfx::BACKGROUND_COLOUR };
    Canvas m_backgroundBuffer {};
    std::vector<uint32_t> m_backgroundPixels;
    std::vector<uint16_t> m_shadow16;
    std::vector<uint8_t> m_shadow24;
    vinq::gfx::BackgroundImage m_backgrounds[vinq::gfx::BACKGROUND_RECORD_COUNT] {};
    int m_backgroundCount { 0 };
    int m_backgroundSize[2] { 0, 0 };
    COLORREF m_backgroundColour { 0 };
    // What the background buffer was prepared from: a frame whose background would come out
    // otherwise prepares it again.
    struct PreparedBackground {
        bool valid { false };
        int mode { 0 };
        int count { 0 };
        vinq::gfx::BackgroundImage records[2] {};
        int size[2] { 0, 0 };
        int width { 0 };
        int height { 0 };
        const ImageData* images[2] { nullptr, nullptr };
        ImageData copies[2] {};
        bool operator==(const PreparedBackground& other) const;
    };
    PreparedBackground m_prepared;
    unsigned m_preparedGeneration { 0 };
    RectList m_drawAreas;
    // The parts of the canvas that may show more than the background (elements drawn since
    // the background was put there), and which background the rest shows.
    RectList m_covered;
    struct ShownBackground {
        bool prepared { false };
        uint32_t solid { 0 };
        unsigned generation { 0 };
        bool valid { false };
        bool operator==(const ShownBackground&) const = default;
    };
    ShownBackground m_shown;
    ViewRect m_view {};
    RenderLayer m_layers[vinq::gfx::RENDER_LAYER_COUNT];
    RectList m_rects;
    unsigned m_now { 0 };
    ImageData m_scratch {};
};
