// A device context: where drawing goes (a window's surface or a memory DC's bitmap), the
// coordinate mapping (window and viewport origins, only MM_TEXT), the clip, the colours and
// modes, and the selected objects. One thread uses a DC at a time.
#pragma once

#include "platform/gdi/GdiObjects.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vinq::gdi {

class DeviceContext : public GdiObject {
public:
    DWORD Type() const override { return memory ? OBJ_MEMDC : OBJ_DC; }

    // Where pixels go: the selected bitmap's surface or the window surface; null when a
    // memory DC has only its 1x1 default bitmap.
    vinq::display::Surface* Target() const;
    GdiBitmap* TargetBitmap() const { return memory ? state.bitmap.get() : nullptr; }

    // Logical to surface coordinates.
    POINT ToSurface(int x, int y) const;
    RECT ToSurface(const RECT& r) const;
    // The rectangle drawing may touch, in surface coordinates (possibly empty).
    RECT ClipRect() const;
    // The rectangle in surface coordinates clipped to ClipRect; false when nothing is left.
    bool ClipToSurface(const RECT& logical, RECT* out) const;

    uint32_t Pixel(COLORREF color) const { return ColorToPixel(color, state.palette.get()); }

    struct State {
        COLORREF textColor { RGB(0, 0, 0) };
        COLORREF bkColor { RGB(255, 255, 255) };
        int bkMode { OPAQUE };
        UINT textAlign { TA_LEFT | TA_TOP };
        int rop2 { R2_COPYPEN };
        int stretchMode { BLACKONWHITE };
        int graphicsMode { GM_COMPATIBLE };
        int charExtra { 0 };
        POINT position { 0, 0 };
        POINT windowOrg { 0, 0 };
        POINT viewportOrg { 0, 0 };
        POINT brushOrg { 0, 0 };
        // In device coordinates; none = the whole base clip.
        std::optional<RECT> clip;
        std::shared_ptr<GdiBitmap> bitmap;
        std::shared_ptr<GdiBrush> brush;
        std::shared_ptr<GdiPen> pen;
        std::shared_ptr<GdiFont> font;
        std::shared_ptr<GdiPalette> palette;
        HGDIOBJ bitmapHandle { nullptr };
        HGDIOBJ brushHandle { nullptr };
        HGDIOBJ penHandle { nullptr };
        HGDIOBJ fontHandle { nullptr };
        HGDIOBJ paletteHandle { nullptr };
    };

    bool memory { true };
    // Window DCs: the surface, device (0, 0) on it, and the visible part (surface coordinates).
    vinq::display::Surface* surface { nullptr };
    POINT origin { 0, 0 };
    RECT baseClip { 0, 0, 0, 0 };
    std::mutex* surfaceLock { nullptr };
    std::shared_ptr<void> owner;
    std::function<void(const RECT&)> drawn;
    HWND window { nullptr };

    State state;
    std::vector<State> saved;
};

std::shared_ptr<DeviceContext> FindDC(HDC dc);
// The 1x1 monochrome bitmap a new memory DC starts with (a stock object).
HBITMAP DefaultDCBitmap();

// Held by every drawing call on a DC: finds it, brings a DIB section's bits into its surface
// and writes them back (and keeps a monochrome bitmap black and white) when the call ends.
class DrawScope {
public:
    // lock false leaves taking the surface lock to the caller (a blit takes both at once).
    explicit DrawScope(HDC hdc, bool lock = true);
    ~DrawScope();
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

    explicit operator bool() const { return m_dc && m_target; }
    DeviceContext& DC() { return *m_dc; }
    vinq::display::Surface& Target() { return *m_target; }
    bool TargetIsMono() const { return m_bitmap && m_bitmap->IsMono(); }
    // Marks a changed rectangle (surface coordinates).
    void Touch(const RECT& r);
    std::mutex* SurfaceLock() const { return m_dc ? m_dc->surfaceLock : nullptr; }

private:
    std::shared_ptr<DeviceContext> m_dc;
    std::unique_lock<std::mutex> m_lock;
    vinq::display::Surface* m_target { nullptr };
    GdiBitmap* m_bitmap { nullptr };
    RECT m_touched { 0, 0, 0, 0 };
};

} // namespace vinq::gdi
