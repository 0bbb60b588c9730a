// Lines, rectangles, ellipses, pixels, focus rectangles and edges.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/SysColors.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace vinq::gdi;

namespace {

// A binary raster operation: bit i of (rop2 - 1) is the result for pen bit (i & 2) and
// destination bit (i & 1).
inline uint32_t Rop2(int rop2, uint32_t pen, uint32_t dst)
{
    if (rop2 == R2_COPYPEN)
        return pen;
    // R2_XORPEN is 7, so the table is 6, binary 0110: the bits for pen 0 with dst 1 and pen 1 with
    // dst 0.
    unsigned table = static_cast<unsigned>(rop2 - 1) & 0x0F;
    uint32_t r = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (table & (1u << i))
            r |= ((i & 2) ? pen : ~pen) & ((i & 1) ? dst : ~dst);
    return r & 0x00FFFFFFu;
}

// Whether the n-th pixel of a styled line is drawn.
bool StyleOn(UINT style, int n)
{
    // n counts pixels from the line's start. A dash is 6 on and 2 off; PS_DASHDOT repeats every 12
    // with pixels 0 to 5 and 8 drawn.
    switch (style) {
    case PS_DOT:
        return n % 2 == 0;
    case PS_DASH:
        return n % 8 < 6;
    case PS_DASHDOT:
        return n % 12 < 6 || n % 12 == 8;
    case PS_DASHDOTDOT:
        return n % 14 < 6 || n % 14 == 8 || n % 14 == 11;
    default:
        return true;
    }
}

// Draws with the DC's pen in surface coordinates. Pen, clip and raster mode are read once at
// construction, so a plotter belongs to a single drawing call and must not outlive the scope it
// refers to.
class PenPlotter {
public:
    explicit PenPlotter(DrawScope& scope)
        : m_scope(scope)
        , m_clip(scope.DC().ClipRect())
    {
        const auto& pen = scope.DC().state.pen;
        m_style = pen ? pen->style : PS_SOLID;
        m_width = pen ? pen->width : 1;
        m_pixel = scope.DC().Pixel(pen ? pen->color : 0);
        m_rop2 = scope.DC().state.rop2;
    }
    bool Visible() const { return m_style != PS_NULL; }

    // Puts a square of m_width pixels around the point and clips it pixel by pixel: width 3 covers
    // x - 1 to x + 1, width 2 covers x - 1 and x. Visible() is not tested here, so a caller other
    // than Line checks it.
    void Plot(int x, int y)
    {
        int half = m_width / 2;
        for (int py = y - half; py < y - half + m_width; ++py) {
            for (int px = x - half; px < x - half + m_width; ++px) {
                if (!PtInRect(&m_clip, POINT { px, py }))
                    continue;
                uint32_t& d = m_scope.Target().Row(py)[px];
                d = Rop2(m_rop2, m_pixel, d);
                RECT touched { px, py, px + 1, py + 1 };
                m_scope.Touch(touched);
            }
        }
    }

    // Bresenham from a to b (surface coordinates), b itself not drawn.
    void Line(POINT a, POINT b)
    {
        if (!Visible())
            return;
        // From (0, 0) to (3, 1), dx is 3, dy -1 and err 2; the loop plots (0, 0), (1, 0) and (2,
        // 1) and stops on reaching (3, 1). Equal end points plot nothing.
        int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
        int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
        int err = dx + dy;
        int x = a.x, y = a.y;
        for (int n = 0; x != b.x || y != b.y; ++n) {
            // Styles do not apply to pens wider than one pixel, and n starts at 0 again for each
            // line.
            if (m_width > 1 || StyleOn(m_style, n))
                Plot(x, y);
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }

private:
    DrawScope& m_scope;
    RECT m_clip;
    UINT m_style { PS_SOLID };
    int m_width { 1 };
    uint32_t m_pixel { 0 };
    int m_rop2 { R2_COPYPEN };
};

void FillLogical(DrawScope& scope, const RECT& r, int sysColor)
{
    FillPixels(scope, scope.DC().ToSurface(r), scope.DC().Pixel(GdiSysColor(sysColor)));
}

// One ring of an edge: top and left in light, bottom and right in dark, on the sides asked.
void EdgeRing(DrawScope& scope, RECT& r, UINT flags, int light, int dark)
{
    // Bottom and right are painted after top and left, so dark takes the two corners they share.
    // The rectangle shrinks only after that, since the strips are measured from its full size, and
    // the caller's next ring then fits inside.
    if (flags & BF_TOP)
        FillLogical(scope, RECT { r.left, r.top, r.right, r.top + 1 }, light);
    if (flags & BF_LEFT)
        FillLogical(scope, RECT { r.left, r.top, r.left + 1, r.bottom }, light);
    if (flags & BF_BOTTOM)
        FillLogical(scope, RECT { r.left, r.bottom - 1, r.right, r.bottom }, dark);
    if (flags & BF_RIGHT)
        FillLogical(scope, RECT { r.right - 1, r.top, r.right, r.bottom }, dark);
    if (flags & BF_TOP)
        ++r.top;
    if (flags & BF_LEFT)
        ++r.left;
    if (flags & BF_BOTTOM)
        --r.bottom;
    if (flags & BF_RIGHT)
        --r.right;
}

} // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old)
{
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->state.position;
    dc->state.position = POINT { x, y };
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point)
{
    auto dc = FindDC(hdc);
    if (!dc || !point)
        return FALSE;
    *point = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    DrawScope scope(hdc);
    // When no scope can be opened the position still moves if the DC exists; an unknown handle
    // gives FALSE.
    if (!scope)
        return MoveToEx(hdc, x, y, nullptr);
    DeviceContext& dc = scope.DC();
    PenPlotter pen(scope);
    pen.Line(dc.ToSurface(dc.state.position.x, dc.state.position.y), dc.ToSurface(x, y));
    dc.state.position = POINT { x, y };
    return TRUE;
}

// Neither reads nor moves the current position. Each segment omits its end, which the next one
// draws as its start, so a one-pixel pen does not draw joints twice and the last point stays
// undrawn.
BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    DrawScope scope(hdc);
    if (!scope)
        return FindDC(hdc) ? TRUE : FALSE;
    PenPlotter pen(scope);
    for (int i = 1; i < count; ++i)
        pen.Line(scope.DC().ToSurface(points[i - 1].x, points[i - 1].y), scope.DC().ToSurface(points[i].x, points[i].y));
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    DrawScope scope(hdc);
    if (!scope)
        return FindDC(hdc) ? TRUE : FALSE;
    DeviceContext& dc = scope.DC();
    PenPlotter pen(scope);
    // Right and bottom are exclusive, so the outline runs along right - 1 and bottom - 1. Without
    // a visible pen the fill starts at left and top but still stops before that last column and
    // row.
    RECT inside { left, top, right - 1, bottom - 1 };
    if (pen.Visible())
        inside = RECT { left + 1, top + 1, right - 1, bottom - 1 };
    Pattern brush = SelectedPattern(dc);
    RasterBlit(scope, dc.ToSurface(inside), false, false, nullptr, &brush, PATCOPY);
    if (pen.Visible()) {
        POINT a = dc.ToSurface(left, top);
        POINT b = dc.ToSurface(right - 1, bottom - 1);
        // Going round in one direction lets each side begin on the corner the previous one left
        // out. Corners are therefore drawn once, which matters for modes such as R2_XORPEN.
        pen.Line(a, POINT { b.x, a.y });
        pen.Line(POINT { b.x, a.y }, b);
        pen.Line(b, POINT { a.x, b.y });
        pen.Line(POINT { a.x, b.y }, a);
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    DrawScope scope(hdc);
    if (!scope)
        return FindDC(hdc) ? TRUE : FALSE;
    DeviceContext& dc = scope.DC();
    RECT box = dc.ToSurface(RECT { left, top, right, bottom });
    int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0)
        return TRUE;
    double rx = w / 2.0, ry = h / 2.0;
    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        // Tests the pixel's centre. In a 4 x 4 box, (0, 0) gives 0.5625 + 0.5625 = 1.125 and is
        // out, while (1, 0) gives 0.0625 + 0.5625 and is in.
        double u = (x + 0.5 - rx) / rx, v = (y + 0.5 - ry) / ry;
        return u * u + v * v <= 1.0;
    };
    Pattern brush = SelectedPattern(dc);
    PenPlotter pen(scope);
    RECT clip = dc.ClipRect();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y))
                continue;
            // An inside pixel with an outside neighbour above, below or beside it belongs to the
            // outline; coordinates beyond the box count as outside.
            bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            POINT p { box.left + x, box.top + y };
            if (edge && pen.Visible()) {
                pen.Plot(p.x, p.y);
            } else if (!brush.none && PtInRect(&clip, p)) {
                scope.Target().Row(p.y)[p.x] = brush.At(p.x, p.y);
                scope.Touch(RECT { p.x, p.y, p.x + 1, p.y + 1 });
            }
        }
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DrawScope scope(hdc);
    if (!scope)
        return CLR_INVALID;
    POINT p = scope.DC().ToSurface(x, y);
    RECT clip = scope.DC().ClipRect();
    if (!PtInRect(&clip, p))
        return CLR_INVALID;
    uint32_t pixel = scope.DC().Pixel(color);
    // A monochrome target is given only 0 or 0x00FFFFFF, so anything but black becomes 1, and the
    // returned colour is the one stored.
    if (scope.TargetIsMono())
        pixel = pixel == 0 ? 0 : 0x00FFFFFFu;
    scope.Target().Row(p.y)[p.x] = pixel;
    scope.Touch(RECT { p.x, p.y, p.x + 1, p.y + 1 });
    return PixelToColor(pixel);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DrawScope scope(hdc);
    if (!scope)
        return CLR_INVALID;
    POINT p = scope.DC().ToSurface(x, y);
    RECT clip = scope.DC().ClipRect();
    if (!PtInRect(&clip, p))
        return CLR_INVALID;
    return PixelToColor(scope.Target().Row(p.y)[p.x]);
}

// Every other pixel of the outline inverted, so drawing it twice removes it.
BOOL DrawFocusRect(HDC hdc, LPCRECT rect)
{
    DrawScope scope(hdc);
    if (!scope || !rect)
        return FALSE;
    RECT r = scope.DC().ToSurface(*rect);
    RECT clip = scope.DC().ClipRect();
    // The chequer follows the parity of x + y on the surface, not the distance from the
    // rectangle's corner.
    auto invert = [&](int x, int y) {
        if (((x + y) & 1) == 0 && PtInRect(&clip, POINT { x, y }))
            scope.Target().Row(y)[x] ^= 0x00FFFFFFu;
    };
    for (int x = r.left; x < r.right; ++x) {
        invert(x, r.top);
        // In a rectangle one pixel high both edges are the same row, and inverting it twice would
        // erase it.
        if (r.bottom - 1 > r.top)
            invert(x, r.bottom - 1);
    }
    // Leaves out the corner rows, already inverted above.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        invert(r.left, y);
        if (r.right - 1 > r.left)
            invert(r.right - 1, y);
    }
    scope.Touch(r);
    return TRUE;
}

// Paints an outer and then an inner ring on a copy of the rectangle, each ring shrinking it by a
// pixel on the sides in flags. From 10, 10, 50, 30 with EDGE_RAISED and BF_RECT, 12, 12, 48, 28 is
// left for BF_MIDDLE to fill, and BF_ADJUST hands that back to the caller. If both raised and
// sunken bits are set, raised wins.
BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags)
{
    DrawScope scope(hdc);
    if (!scope || !rect)
        return FALSE;
    RECT r = *rect;
    UINT outer = edge & BDR_OUTER;
    UINT inner = edge & BDR_INNER;
    if (outer & BDR_RAISEDOUTER)
        EdgeRing(scope, r, flags, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (outer & BDR_SUNKENOUTER)
        EdgeRing(scope, r, flags, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (inner & BDR_RAISEDINNER)
        EdgeRing(scope, r, flags, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else if (inner & BDR_SUNKENINNER)
        EdgeRing(scope, r, flags, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    if (flags & BF_MIDDLE)
        FillLogical(scope, r, COLOR_BTNFACE);
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}
