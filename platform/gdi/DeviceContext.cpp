/*
 * Keeps the drawing state behind each HDC and maps logical coordinates to surface pixels. A
 * surface DC draws on pixels it is given, with their lock, clip and change listener; a memory DC
 * draws on its selected bitmap. Drawing code opens a DrawScope, which finds the DC, takes the lock
 * and syncs the bitmap, collects the touched area, and on leaving writes the result back and tells
 * the listener. The GDI calls look the DC up by handle and return their failure value when there
 * is none.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/display/Desktop.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>

using vinq::base::HandleTable;
using vinq::display::Desktop;
using vinq::display::DisplayLayer;
using vinq::display::Surface;
using namespace vinq::gdi;

namespace {

// Sets the object and its handle together, so that the state's two records of one selection agree.
template <typename T>
void SetStock(std::shared_ptr<T>& slot, HGDIOBJ& handleSlot, HGDIOBJ handle)
{
    slot = FindGdiObject<T>(handle);
    handleSlot = handle;
}

// Last step for every new DC: selects the stock objects, so drawing code finds a brush, pen, font
// and palette from the start.
HDC AddDC(std::shared_ptr<DeviceContext> dc)
{
    DeviceContext::State& s = dc->state;
    SetStock(s.brush, s.brushHandle, GetStockObject(WHITE_BRUSH));
    SetStock(s.pen, s.penHandle, GetStockObject(BLACK_PEN));
    SetStock(s.font, s.fontHandle, GetStockObject(SYSTEM_FONT));
    SetStock(s.palette, s.paletteHandle, GetStockObject(DEFAULT_PALETTE));
    // A surface DC has its pixels already; only a memory DC draws through a selected bitmap.
    if (dc->memory)
        SetStock(s.bitmap, s.bitmapHandle, DefaultDCBitmap());
    return AddGdiObject<HDC>(std::move(dc));
}

int RegionKind(const DeviceContext& dc)
{
    // The clip is a single rectangle, so the answer is never a complex region.
    RECT r = dc.ClipRect();
    return IsRectEmpty(&r) ? NULLREGION : SIMPLEREGION;
}

} // namespace

std::shared_ptr<DeviceContext> vinq::gdi::FindDC(HDC dc) { return FindGdiObject<DeviceContext>(dc); }

Surface* DeviceContext::Target() const
{
    if (!memory)
        return surface;
    // The stock bitmap is shared by DCs, so it offers no surface: drawing on a fresh memory DC
    // does nothing until a bitmap is selected.
    return state.bitmap && !state.bitmap->stock ? &state.bitmap->surface : nullptr;
}

// Logical to device coordinates, then to the surface by adding the DC's origin. With window origin
// 2, viewport origin 5 and DC origin 100, x 10 becomes 113.
POINT DeviceContext::ToSurface(int x, int y) const
{
    return POINT { x - state.windowOrg.x + state.viewportOrg.x + origin.x,
        y - state.windowOrg.y + state.viewportOrg.y + origin.y };
}

RECT DeviceContext::ToSurface(const RECT& r) const
{
    // There is no scaling, so mapping two corners moves the rectangle and keeps its size.
    POINT a = ToSurface(r.left, r.top);
    POINT b = ToSurface(r.right, r.bottom);
    return RECT { a.x, a.y, b.x, b.y };
}

RECT DeviceContext::ClipRect() const
{
    Surface* target = Target();
    if (!target)
        return RECT { 0, 0, 0, 0 };
    RECT bounds { 0, 0, target->width, target->height };
    RECT r = bounds;
    // baseClip is already in surface coordinates, so it is not shifted by the origin.
    if (!memory)
        IntersectRect(&r, &bounds, &baseClip);
    // The program's clip is in device coordinates and has to be moved by the origin first: clip
    // 0,0,50,50 in a DC at 20,10 covers 20,10,70,60 of the surface.
    if (state.clip) {
        RECT c = *state.clip;
        OffsetRect(&c, origin.x, origin.y);
        RECT inner = r;
        IntersectRect(&r, &inner, &c);
    }
    return r;
}

bool DeviceContext::ClipToSurface(const RECT& logical, RECT* out) const
{
    RECT s = ToSurface(logical);
    RECT clip = ClipRect();
    // False means that no pixel of the rectangle would be drawn.
    return IntersectRect(out, &s, &clip) != FALSE;
}

// Holds the DC for as long as the scope lives. With lock false the caller must guard the pixels
// itself, as Blit does to take two locks together.
DrawScope::DrawScope(HDC hdc, bool lock) : m_dc(FindDC(hdc))
{
    if (!m_dc)
        return;
    if (lock && m_dc->surfaceLock)
        m_lock = std::unique_lock<std::mutex>(*m_dc->surfaceLock);
    m_target = m_dc->Target();
    m_bitmap = m_dc->TargetBitmap();
    // The program may have written into a DIB section's bits directly; drawing has to start from
    // those pixels.
    if (m_target && m_bitmap)
        m_bitmap->PullMirror();
}

DrawScope::~DrawScope()
{
    // Without a Touch there is nothing to write back or report, so drawing code must record each
    // area it changes.
    if (!m_target || IsRectEmpty(&m_touched))
        return;
    if (m_bitmap) {
        // Reduced to two colours before the mirror is written, so the program's bits receive the
        // final pixels.
        if (m_bitmap->IsMono())
            m_bitmap->QuantizeMono(m_touched);
        m_bitmap->PushMirror();
    }
    // Told outside the surface lock: the listener may take the desktop's lock, which is
    // taken before surface locks.
    if (m_lock.owns_lock())
        m_lock.unlock();
    if (m_dc->drawn) {
        RECT clip = m_dc->ClipRect();
        RECT changed;
        if (IntersectRect(&changed, &m_touched, &clip))
            m_dc->drawn(changed);
    }
}

void DrawScope::Touch(const RECT& r)
{
    // Keeps one bounding box: touching 0,0,10,10 and 90,90,100,100 reports all of 0,0,100,100.
    RECT before = m_touched;
    UnionRect(&m_touched, &before, &r);
}

HDC vinq::gdi::CreateSurfaceDC(const SurfaceDCTarget& target)
{
    if (!target.surface)
        return nullptr;
    auto dc = std::make_shared<DeviceContext>();
    dc->memory = false;
    // The surface and lock are plain pointers into an object held elsewhere, so the owner is
    // stored along with them.
    dc->surface = target.surface;
    dc->origin = target.origin;
    dc->baseClip = target.clip;
    dc->surfaceLock = target.lock;
    dc->owner = target.owner;
    dc->drawn = target.drawn;
    dc->window = target.window;
    return AddDC(std::move(dc));
}

vinq::gdi::SurfaceDCTarget vinq::gdi::LayerDCTarget(const std::shared_ptr<DisplayLayer>& layer, POINT origin, RECT clip)
{
    SurfaceDCTarget target;
    if (!layer)
        return target;
    target.surface = &layer->GetSurface();
    target.origin = origin;
    target.clip = clip;
    target.lock = &layer->SurfaceLock();
    target.owner = layer;
    // Holds the layer weakly, so the listener does not prolong its life and does nothing once the
    // layer is gone.
    target.drawn = [weak = std::weak_ptr<DisplayLayer>(layer)](const RECT& changed) {
        if (auto drawn = weak.lock())
            Desktop::Get().InvalidateLayer(*drawn, changed);
    };
    return target;
}

HWND WindowFromDC(HDC hdc)
{
    auto dc = FindDC(hdc);
    return dc ? dc->window : nullptr;
}

// Unlike DrawScope this takes no lock and does not sync a section's bits, so the caller has to see
// to both.
Surface* vinq::gdi::GetDCSurface(HDC hdc)
{
    auto dc = FindDC(hdc);
    return dc ? dc->Target() : nullptr;
}

// The reference DC is ignored, as all bitmaps here share one pixel format apart from monochrome.
HDC CreateCompatibleDC(HDC) { return AddDC(std::make_shared<DeviceContext>()); }

BOOL DeleteDC(HDC hdc)
{
    // Checked first, so the handle of another kind of object is refused instead of removed.
    if (!FindDC(hdc))
        return FALSE;
    return HandleTable::Remove(HandleToId(hdc)) ? TRUE : FALSE;
}

int SaveDC(HDC hdc)
{
    auto dc = FindDC(hdc);
    if (!dc)
        return 0;
    // Copies the whole state, selected objects included. The returned level counts from 1, as
    // RestoreDC expects.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDc)
{
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    int count = static_cast<int>(dc->saved.size());
    // A negative number counts back from the newest save: with three saved, -1 is level 3 and -3
    // is level 1. Zero and levels that do not exist fail without changing anything.
    int level = savedDc < 0 ? count + savedDc + 1 : savedDc;
    if (level < 1 || level > count)
        return FALSE;
    dc->state = dc->saved[static_cast<size_t>(level - 1)];
    // The restored level is dropped together with all newer ones, so each save can be restored
    // once.
    dc->saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

// Every DC reports the virtual desktop's size as the screen, memory DCs too.
int GetDeviceCaps(HDC hdc, int index)
{
    if (!FindDC(hdc))
        return 0;
    const int screenWidth = Desktop::Get().Width();
    const int screenHeight = Desktop::Get().Height();
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZRES:
    case DESKTOPHORZRES:
        return screenWidth;
    case VERTRES:
    case DESKTOPVERTRES:
        return screenHeight;
    case HORZSIZE:
        // Millimetres at 96 pixels per inch, 25.4 / 96 kept in integers: 1920 pixels give 508.
        return screenWidth * 254 / 960;
    case VERTSIZE:
        return screenHeight * 254 / 960;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case COLORRES:
        return 24;
    default:
        return 0;
    }
}

namespace {

// Sets one int field of the DC's state and returns the old value (0 for a bad DC).
template <typename T>
T Exchange(HDC hdc, T DeviceContext::State::*field, T value, T failure)
{
    // Each caller picks its failure value: CLR_INVALID for colours, GDI_ERROR for text alignment
    // and mostly 0 elsewhere. The new value is stored unchecked.
    auto dc = FindDC(hdc);
    if (!dc)
        return failure;
    T old = dc->state.*field;
    dc->state.*field = value;
    return old;
}

template <typename T>
T Read(HDC hdc, T DeviceContext::State::*field, T failure)
{
    auto dc = FindDC(hdc);
    return dc ? dc->state.*field : failure;
}

// The member pointer chooses which origin is set, so window, viewport and brush origins share this
// code. The old value is optional and is stored before the new one replaces it.
BOOL SetOrigin(HDC hdc, POINT DeviceContext::State::*field, int x, int y, LPPOINT old)
{
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->state.*field;
    dc->state.*field = POINT { x, y };
    return TRUE;
}

BOOL GetOrigin(HDC hdc, POINT DeviceContext::State::*field, LPPOINT point)
{
    auto dc = FindDC(hdc);
    if (!dc || !point)
        return FALSE;
    *point = dc->state.*field;
    return TRUE;
}

} // namespace

int SetGraphicsMode(HDC hdc, int mode) { return Exchange(hdc, &DeviceContext::State::graphicsMode, mode, 0); }
int SetStretchBltMode(HDC hdc, int mode) { return Exchange(hdc, &DeviceContext::State::stretchMode, mode, 0); }
int GetStretchBltMode(HDC hdc) { return Read(hdc, &DeviceContext::State::stretchMode, 0); }
// Only MM_TEXT exists: one logical unit is one pixel.
int SetMapMode(HDC hdc, int) { return FindDC(hdc) ? MM_TEXT : 0; }
COLORREF SetTextColor(HDC hdc, COLORREF c) { return Exchange(hdc, &DeviceContext::State::textColor, c, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &DeviceContext::State::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF c) { return Exchange(hdc, &DeviceContext::State::bkColor, c, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return Read(hdc, &DeviceContext::State::bkColor, CLR_INVALID); }
int SetBkMode(HDC hdc, int mode) { return Exchange(hdc, &DeviceContext::State::bkMode, mode, 0); }
int GetBkMode(HDC hdc) { return Read(hdc, &DeviceContext::State::bkMode, 0); }
UINT SetTextAlign(HDC hdc, UINT align) { return Exchange(hdc, &DeviceContext::State::textAlign, align, GDI_ERROR); }
UINT GetTextAlign(HDC hdc) { return Read(hdc, &DeviceContext::State::textAlign, GDI_ERROR); }
int SetROP2(HDC hdc, int rop2) { return Exchange(hdc, &DeviceContext::State::rop2, rop2, 0); }
int GetROP2(HDC hdc) { return Read(hdc, &DeviceContext::State::rop2, 0); }
int SetTextCharacterExtra(HDC hdc, int extra)
{
    // Zero is a valid spacing, so failure needs a value of its own.
    return Exchange(hdc, &DeviceContext::State::charExtra, extra, static_cast<int>(0x80000000u));
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetOrigin(hdc, &DeviceContext::State::windowOrg, x, y, old); }
BOOL GetWindowOrgEx(HDC hdc, LPPOINT point) { return GetOrigin(hdc, &DeviceContext::State::windowOrg, point); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old)
{
    return SetOrigin(hdc, &DeviceContext::State::viewportOrg, x, y, old);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT point) { return GetOrigin(hdc, &DeviceContext::State::viewportOrg, point); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old)
{
    POINT current;
    if (!GetViewportOrgEx(hdc, &current))
        return FALSE;
    // Setting through SetViewportOrgEx also hands back the origin from before the shift.
    return SetViewportOrgEx(hdc, current.x + dx, current.y + dy, old);
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetOrigin(hdc, &DeviceContext::State::brushOrg, x, y, old); }

// Device coordinates are relative to the DC's own area, so its origin on the surface is left out,
// unlike in ToSurface. With window origin 2 and viewport origin 5, x 10 becomes 13.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count)
{
    auto dc = FindDC(hdc);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x += dc->state.viewportOrg.x - dc->state.windowOrg.x;
        points[i].y += dc->state.viewportOrg.y - dc->state.windowOrg.y;
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count)
{
    auto dc = FindDC(hdc);
    // A null array is accepted as long as no points are asked for.
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x -= dc->state.viewportOrg.x - dc->state.windowOrg.x;
        points[i].y -= dc->state.viewportOrg.y - dc->state.windowOrg.y;
    }
    return TRUE;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = FindDC(hdc);
    if (!dc)
        return 0;
    POINT d[2] = { { left, top }, { right, bottom } };
    // The clip is kept in device coordinates, so moving the window or viewport origin later does
    // not move it.
    LPtoDP(hdc, d, 2);
    RECT r { d[0].x, d[0].y, d[1].x, d[1].y };
    // With no clip set the rectangle becomes the clip as it is. An empty overlap is stored too,
    // and then nothing is drawn until the clip is replaced.
    if (dc->state.clip) {
        RECT current = *dc->state.clip;
        IntersectRect(&r, &current, &r);
    }
    dc->state.clip = r;
    return RegionKind(*dc);
}

int SelectClipRgn(HDC hdc, HRGN handle)
{
    auto dc = FindDC(hdc);
    if (!dc)
        return 0;
    if (!handle) {
        // A null region removes the program's clip; the surface bounds and the base clip still
        // apply.
        dc->state.clip.reset();
        return RegionKind(*dc);
    }
    auto region = FindGdiObject<GdiRegion>(handle);
    if (!region)
        return 0;
    // Replaces the old clip instead of narrowing it. The rectangle is copied, so later changes to
    // the region do not reach the DC, and it is taken as device coordinates without conversion.
    dc->state.clip = region->rect;
    return RegionKind(*dc);
}

int GetClipBox(HDC hdc, LPRECT rect)
{
    auto dc = FindDC(hdc);
    if (!dc || !rect)
        return 0;
    RECT r = dc->ClipRect();
    // Undoes ToSurface in reverse order, first the DC's origin and then the logical origins. A
    // clip of 20,10,70,60 in a DC at 20,10 with window origin 5,5 comes back as 5,5,55,55.
    OffsetRect(&r, -dc->origin.x, -dc->origin.y);
    POINT p[2] = { { r.left, r.top }, { r.right, r.bottom } };
    DPtoLP(hdc, p, 2);
    *rect = RECT { p[0].x, p[0].y, p[1].x, p[1].y };
    return IsRectEmpty(rect) ? NULLREGION : SIMPLEREGION;
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    RECT clip = dc->ClipRect();
    // The right and bottom edges are exclusive, so a point on them is not visible.
    return PtInRect(&clip, dc->ToSurface(x, y));
}

BOOL RectVisible(HDC hdc, LPCRECT rect)
{
    auto dc = FindDC(hdc);
    RECT r;
    // True when at least one pixel of the rectangle survives clipping.
    return dc && rect && dc->ClipToSurface(*rect, &r);
}

// Drawing is never batched, so there is nothing to flush.
BOOL GdiFlush() { return TRUE; }
