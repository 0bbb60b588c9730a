// The virtual desktop of this process: its size and work area, the stack of window layers,
// the compositor that draws them into the screen surface, and the backend that shows it.
// Any thread may call it; layers of windows on different threads are drawn concurrently,
// each under its own surface lock.
#pragma once

#include "platform/display/DisplayBackend.h"
#include "platform/display/DisplayLayer.h"
#include "platform/display/InputEvent.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vinq::display {

class Desktop {
public:
    static Desktop& Get();

    // Size from the VINQ_SCREEN setting ("<width>x<height>"), 1280x800 by default; the work
    // area leaves a task-bar strip at the bottom.
    void Configure(int width, int height, int taskbarHeight = kDefaultTaskbarHeight);
    int Width() const;
    int Height() const;
    RECT WorkArea() const;

    std::shared_ptr<DisplayLayer> CreateLayer();
    // Moves and sizes a layer; the surface keeps the pixels that still fit.
    void PlaceLayer(DisplayLayer& layer, POINT origin, int width, int height);
    void ShowLayer(DisplayLayer& layer, bool visible);
    void SetLayerKey(DisplayLayer& layer, bool hasKey, COLORREF key, BYTE alpha);
    // The top-level layers, topmost first; layers not named are taken off the screen.
    void Restack(const std::vector<std::shared_ptr<DisplayLayer>>& topFirst);
    // Puts a child layer over parent's surface (children draw in the order attached).
    void AttachChild(const std::shared_ptr<DisplayLayer>& parent, const std::shared_ptr<DisplayLayer>& child);
    void DetachLayer(DisplayLayer& layer);
    void SetChildClip(DisplayLayer& child, const RECT& clip);
    void RaiseChild(DisplayLayer& child);

    // Marks part of a layer (layer coordinates) as changed.
    void InvalidateLayer(DisplayLayer& layer, const RECT& rect);
    // Composes what changed and presents it through the backend.
    void Compose();
    // The whole composed screen.
    Surface Snapshot();
    bool SaveScreenshotPng(const char* path);
    // Whether the layer shows nothing at a point of its surface (a colour-key pixel).
    bool IsTransparentAt(DisplayLayer& layer, POINT point);

    void SetBackend(std::unique_ptr<DisplayBackend> backend);
    DisplayBackend& Backend();
    // Returns the sink it replaces (the windowing layer's router once that layer started).
    InputSink* SetInputSink(InputSink* sink);
    // Input from a backend or a test, handed to the input sink on the calling thread.
    void Inject(const InputEvent& event);
    bool PumpBackend();

    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 800;
    static constexpr int kDefaultTaskbarHeight = 40;
    static constexpr uint32_t kBackgroundPixel = 0xFF3A6EA5u;

private:
    Desktop();
    void ComposeLocked(const RECT& area);
    void AddDirtyLocked(const RECT& screenRect);
    POINT ScreenOriginLocked(const DisplayLayer& layer) const;

    mutable std::mutex m_lock;
    int m_width { kDefaultWidth };
    int m_height { kDefaultHeight };
    int m_taskbar { kDefaultTaskbarHeight };
    std::vector<std::shared_ptr<DisplayLayer>> m_stack;
    Surface m_screen;
    RECT m_dirty { 0, 0, 0, 0 };
    std::unique_ptr<DisplayBackend> m_backend;
    InputSink* m_sink { nullptr };
};

} // namespace vinq::display
