/*
 * Keeps a stack of pixel layers and paints them, bottom to top, into one screen surface that a
 * backend then shows. Changes to a layer only widen a single dirty rectangle; Compose later
 * redraws that rectangle and presents it. The desktop's mutex guards stack, geometry and backend
 * pointer, and a layer's surface lock is taken after it, so code that holds a surface lock must
 * not call a method here that locks the desktop. The mutex is not recursive, hence the Locked
 * helpers, which expect the caller to hold it.
 */
#include "platform/display/Desktop.h"

#include "platform/base/Rect.h"
#include "platform/base/Settings.h"
#include "platform/display/HeadlessBackend.h"
#include "platform/display/SurfacePng.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vinq::display {

using vinq::base::RectEmpty;
using vinq::base::RectIntersection;
using vinq::base::RectOffset;
using vinq::base::RectUnion;

namespace {

// COLORREF is 0x00BBGGRR; surface pixels are 0xAARRGGBB.
uint32_t PixelOfColor(COLORREF color)
{
    // A COLORREF holds red in its low byte, so the channels swap places: 0x00563412 becomes
    // 0xFF123456.
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) | (static_cast<uint32_t>(GetGValue(color)) << 8)
        | GetBValue(color);
}

// Mixes the three colour channels and leaves the result opaque. Adding 127 before the division
// rounds to nearest: 200 over 100 at alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
uint32_t Blend(uint32_t src, uint32_t dst, unsigned alpha)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned s = (src >> shift) & 0xFF;
        unsigned d = (dst >> shift) & 0xFF;
        out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// Draws src's part that falls inside area (screen coordinates) onto screen, src placed at
// origin; clip limits it further, in the same screen coordinates.
void BlitLayer(Surface& screen, const DisplayLayer& layer, const Surface& src, POINT origin, const RECT& area)
{
    RECT placed { origin.x, origin.y, origin.x + src.width, origin.y + src.height };
    RECT part = RectIntersection(placed, area);
    if (RectEmpty(part))
        return;
    const bool keyed = layer.HasColorKey();
    // Key and pixel are compared without their top byte, so whatever alpha a drawer left in the
    // surface does not matter.
    const uint32_t key = PixelOfColor(layer.ColorKey()) & 0x00FFFFFFu;
    const unsigned alpha = layer.Alpha();
    for (LONG y = part.top; y < part.bottom; ++y) {
        // Skips the source pixels cut off by the area: with origin.x at -10 and part.left at 0,
        // reading starts at column 10.
        const uint32_t* from = src.Row(y - origin.y) + (part.left - origin.x);
        uint32_t* to = screen.Row(y) + part.left;
        for (LONG x = part.left; x < part.right; ++x, ++from, ++to) {
            uint32_t pixel = *from;
            if (keyed && (pixel & 0x00FFFFFFu) == key)
                continue;
            *to = alpha == 255 ? (pixel | 0xFF000000u) : Blend(pixel, *to, alpha);
        }
    }
}

} // namespace

Desktop& Desktop::Get()
{
    // Never deleted, so the desktop still works while static destructors run at exit, when the
    // display loop's thread may still be using it.
    static Desktop* desktop = new Desktop;
    return *desktop;
}

Desktop::Desktop()
{
    if (std::optional<std::string> setting = vinq::base::ReadSetting(vinq::base::Setting::Screen)) {
        int w = 0;
        int h = 0;
        // Both numbers must parse and lie in range, or the defaults stay: "1024x768" is taken,
        // "100x100" leaves 1280x800.
        if (std::sscanf(setting->c_str(), "%dx%d", &w, &h) == 2 && w >= 320 && h >= 200 && w <= 8192 && h <= 8192) {
            m_width = w;
            m_height = h;
        }
    }
    m_screen.Resize(m_width, m_height);
    m_dirty = RECT { 0, 0, m_width, m_height };
    m_backend = std::make_unique<HeadlessBackend>();
}

void Desktop::Configure(int width, int height, int taskbarHeight)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    // Leaves the work area at least one row: a height of 30 with a task bar of 40 gives a task bar
    // of 29.
    m_taskbar = std::clamp(taskbarHeight, 0, m_height - 1);
    m_screen.Resize(m_width, m_height);
    m_dirty = RECT { 0, 0, m_width, m_height };
}

int Desktop::Width() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_width;
}

int Desktop::Height() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_height;
}

RECT Desktop::WorkArea() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return RECT { 0, 0, m_width, m_height - m_taskbar };
}

// The new layer is hidden and in no stack; it appears only once it is shown and either restacked
// or attached to a shown parent.
std::shared_ptr<DisplayLayer> Desktop::CreateLayer() { return std::make_shared<DisplayLayer>(); }

// Adds one parent's origin and no more, which fits the compositor: it draws the children of
// stacked layers but not grandchildren.
POINT Desktop::ScreenOriginLocked(const DisplayLayer& layer) const
{
    POINT origin = layer.m_origin;
    if (layer.m_parent) {
        origin.x += layer.m_parent->m_origin.x;
        origin.y += layer.m_parent->m_origin.y;
    }
    return origin;
}

void Desktop::AddDirtyLocked(const RECT& screenRect)
{
    // Clipping here keeps the dirty rectangle inside the screen, which ComposeLocked relies on
    // when it writes rows.
    RECT clipped = RectIntersection(screenRect, RECT { 0, 0, m_width, m_height });
    m_dirty = RectUnion(m_dirty, clipped);
}

void Desktop::PlaceLayer(DisplayLayer& layer, POINT origin, int width, int height)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Taken before the origin changes, so that the place the layer leaves is repainted along with
    // the place it moves to.
    POINT before = ScreenOriginLocked(layer);
    {
        std::lock_guard<std::mutex> surfaceGuard(layer.m_surfaceLock);
        Surface& surface = layer.m_surface;
        AddDirtyLocked(RECT { before.x, before.y, before.x + surface.width, before.y + surface.height });
        width = std::max(width, 0);
        height = std::max(height, 0);
        // A pure move keeps the buffer. Otherwise the top-left overlap is copied: going from
        // 100x50 to 80x60 keeps 80x50 pixels.
        if (surface.width != width || surface.height != height) {
            Surface resized(width, height);
            int w = std::min(width, surface.width);
            int h = std::min(height, surface.height);
            for (int y = 0; y < h; ++y)
                std::copy(surface.Row(y), surface.Row(y) + w, resized.Row(y));
            // Replaces the pixel buffer, so a drawer must fetch its row pointers after taking the
            // surface lock and not keep them past it.
            surface = std::move(resized);
        }
    }
    layer.m_origin = origin;
    POINT after = ScreenOriginLocked(layer);
    AddDirtyLocked(RECT { after.x, after.y, after.x + width, after.y + height });
}

void Desktop::ShowLayer(DisplayLayer& layer, bool visible)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (layer.m_visible == visible)
        return;
    layer.m_visible = visible;
    POINT at = ScreenOriginLocked(layer);
    std::lock_guard<std::mutex> surfaceGuard(layer.m_surfaceLock);
    AddDirtyLocked(RECT { at.x, at.y, at.x + layer.m_surface.width, at.y + layer.m_surface.height });
}

void Desktop::SetLayerKey(DisplayLayer& layer, bool hasKey, COLORREF key, BYTE alpha)
{
    std::lock_guard<std::mutex> guard(m_lock);
    layer.m_hasKey = hasKey;
    layer.m_key = key;
    layer.m_alpha = alpha;
    POINT at = ScreenOriginLocked(layer);
    std::lock_guard<std::mutex> surfaceGuard(layer.m_surfaceLock);
    AddDirtyLocked(RECT { at.x, at.y, at.x + layer.m_surface.width, at.y + layer.m_surface.height });
}

void Desktop::Restack(const std::vector<std::shared_ptr<DisplayLayer>>& topFirst)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Compares the pointers in order, so passing an unchanged stack costs no repaint.
    if (m_stack == topFirst)
        return;
    m_stack = topFirst;
    AddDirtyLocked(RECT { 0, 0, m_width, m_height });
}

void Desktop::AttachChild(const std::shared_ptr<DisplayLayer>& parent, const std::shared_ptr<DisplayLayer>& child)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A child has one parent at a time. Attaching it again, even to the same parent, puts it last
    // in the list and so on top of its siblings.
    if (child->m_parent) {
        auto& siblings = child->m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    // A plain pointer that does not keep the parent alive, while m_children does keep the child
    // alive; DetachLayer must therefore run before a parent with children is destroyed.
    child->m_parent = parent.get();
    parent->m_children.push_back(child);
    AddDirtyLocked(RECT { 0, 0, m_width, m_height });
}

// Takes the layer out of its parent and the stack and cuts its own children loose; those are then
// drawn nowhere until attached again. The caller must hold its own reference during the call,
// since the erasures drop the desktop's.
void Desktop::DetachLayer(DisplayLayer& layer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (layer.m_parent) {
        auto& siblings = layer.m_parent->m_children;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                           [&](const std::shared_ptr<DisplayLayer>& l) { return l.get() == &layer; }),
            siblings.end());
        layer.m_parent = nullptr;
    }
    for (auto& child : layer.m_children)
        child->m_parent = nullptr;
    layer.m_children.clear();
    m_stack.erase(std::remove_if(m_stack.begin(), m_stack.end(),
                      [&](const std::shared_ptr<DisplayLayer>& l) { return l.get() == &layer; }),
        m_stack.end());
    AddDirtyLocked(RECT { 0, 0, m_width, m_height });
}

void Desktop::SetChildClip(DisplayLayer& child, const RECT& clip)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A new layer's clip is empty, so an attached child draws nothing until a clip is set here.
    if (EqualRect(&child.m_clip, &clip))
        return;
    child.m_clip = clip;
    AddDirtyLocked(RECT { 0, 0, m_width, m_height });
}

void Desktop::RaiseChild(DisplayLayer& child)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!child.m_parent)
        return;
    auto& siblings = child.m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
        [&](const std::shared_ptr<DisplayLayer>& l) { return l.get() == &child; });
    if (it == siblings.end())
        return;
    // Moves the child to the end and keeps the others in order: raising A in A, B, C gives B, C,
    // A, and the last one is drawn on top.
    std::rotate(it, it + 1, siblings.end());
    AddDirtyLocked(RECT { 0, 0, m_width, m_height });
}

void Desktop::InvalidateLayer(DisplayLayer& layer, const RECT& rect)
{
    std::lock_guard<std::mutex> guard(m_lock);
    POINT at = ScreenOriginLocked(layer);
    // A rectangle 10,10,20,20 in a layer at 100,50 marks 110,60,120,70 on the screen.
    AddDirtyLocked(RectOffset(rect, at.x, at.y));
}

void Desktop::ComposeLocked(const RECT& area)
{
    if (RectEmpty(area))
        return;
    // The area starts from the background because keyed and translucent pixels let through what is
    // already there; without the fill, old frames would show.
    for (LONG y = area.top; y < area.bottom; ++y)
        std::fill(m_screen.Row(y) + area.left, m_screen.Row(y) + area.right, kBackgroundPixel);
    // The stack is topmost first, so it is walked backwards to paint lower layers before those
    // that cover them. A hidden layer hides its children too.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        DisplayLayer& layer = **it;
        if (!layer.m_visible)
            continue;
        {
            // Released before the children are drawn, so the compositor holds one surface lock at
            // a time.
            std::lock_guard<std::mutex> surfaceGuard(layer.m_surfaceLock);
            BlitLayer(m_screen, layer, layer.m_surface, layer.m_origin, area);
        }
        for (auto& child : layer.m_children) {
            if (!child->m_visible)
                continue;
            // The clip is relative to the top-level's surface, not to the child, so only the
            // top-level's origin is added.
            RECT clip = RectOffset(child->m_clip, layer.m_origin.x, layer.m_origin.y);
            RECT childArea = RectIntersection(area, clip);
            POINT at { layer.m_origin.x + child->m_origin.x, layer.m_origin.y + child->m_origin.y };
            std::lock_guard<std::mutex> surfaceGuard(child->m_surfaceLock);
            BlitLayer(m_screen, *child, child->m_surface, at, childArea);
        }
    }
}

void Desktop::Compose()
{
    std::lock_guard<std::mutex> guard(m_lock);
    RECT dirty = m_dirty;
    // Cleared under the same lock that covers drawing and presenting, so a change marked meanwhile
    // waits and lands in the next frame. Present runs with the lock held and must not call back
    // into the desktop.
    m_dirty = RECT { 0, 0, 0, 0 };
    ComposeLocked(dirty);
    if (!RectEmpty(dirty))
        m_backend->Present(m_screen, dirty);
}

Surface Desktop::Snapshot()
{
    Compose();
    // Compose has released the lock by now, so it is taken afresh for the copy.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_screen;
}

bool Desktop::SaveScreenshotPng(const char* path) { return WriteSurfacePng(Snapshot(), path); }

// The point is in the layer's own coordinates. A point outside the surface, or a layer without a
// key, counts as not transparent, whatever its alpha; the key test matches the one used for
// drawing.
bool Desktop::IsTransparentAt(DisplayLayer& layer, POINT point)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!layer.m_hasKey)
        return false;
    std::lock_guard<std::mutex> surfaceGuard(layer.m_surfaceLock);
    if (!layer.m_surface.Contains(point.x, point.y))
        return false;
    uint32_t pixel = layer.m_surface.Row(point.y)[point.x] & 0x00FFFFFFu;
    return pixel == (PixelOfColor(layer.m_key) & 0x00FFFFFFu);
}

void Desktop::SetBackend(std::unique_ptr<DisplayBackend> backend)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Null selects the headless backend, so m_backend is never null. The old backend is destroyed
    // here, on the calling thread and under the lock.
    m_backend = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
    // A new backend has shown nothing yet, so the next Compose must hand it the whole screen.
    m_dirty = RECT { 0, 0, m_width, m_height };
}

DisplayBackend& Desktop::Backend()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return *m_backend;
}

InputSink* Desktop::SetInputSink(InputSink* sink)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // After the swap the parameter holds the previous sink, which the caller can put back later.
    // The desktop does not own either one; null stops delivery.
    std::swap(m_sink, sink);
    return sink;
}

void Desktop::Inject(const InputEvent& event)
{
    InputSink* sink;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Copied under the lock but called outside it, so the sink may call desktop methods that
        // lock.
        sink = m_sink;
    }
    if (sink)
        sink->OnInput(event);
}

bool Desktop::PumpBackend()
{
    DisplayBackend* backend;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        backend = m_backend.get();
    }
    // Called without the lock because PumpEvents passes its events to Inject, which takes it.
    return backend->PumpEvents(*this);
}

} // namespace vinq::display
