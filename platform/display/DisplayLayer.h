// One composited layer of the desktop: the backing surface of a top-level window, or of a
// layered child window, which the compositor places over its top-level's surface.
// Geometry and flags are guarded by the desktop's lock; pixels by SurfaceLock(), which every
// drawer of the surface holds while it draws (windows on several threads paint at once).
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/display/Surface.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vinq::display {

class DisplayLayer {
public:
    Surface& GetSurface() { return m_surface; }
    std::mutex& SurfaceLock() { return m_surfaceLock; }

    // Screen position for a top-level, position in the top-level's surface for a child.
    POINT Origin() const { return m_origin; }
    bool Visible() const { return m_visible; }
    bool HasColorKey() const { return m_hasKey; }
    COLORREF ColorKey() const { return m_key; }
    BYTE Alpha() const { return m_alpha; }
    // The part of a child layer that its ancestors leave visible, in the top-level's surface.
    RECT Clip() const { return m_clip; }

private:
    friend class Desktop;
    std::mutex m_surfaceLock;
    Surface m_surface;
    POINT m_origin { 0, 0 };
    bool m_visible { false };
    bool m_hasKey { false };
    COLORREF m_key { 0 };
    BYTE m_alpha { 255 };
    RECT m_clip { 0, 0, 0, 0 };
    // Layered child windows, bottom first (top-levels only).
    std::vector<std::shared_ptr<DisplayLayer>> m_children;
    DisplayLayer* m_parent { nullptr };
};

} // namespace vinq::display
