#include "engine/gfx/BlitGeometry.h"

#include <cmath>

#include "platform/base/Rect.h"

using namespace vinq::gfx;

int BoundingRadius(int w, int h)
{
    if (w <= 0 || h <= 0)
        return 0;
    double a = (w + 1) / 2;
    double b = (h + 1) / 2;
    return static_cast<int>(std::sqrt(a * a + b * b) + 0.5);
}

RECT BoundingRect(DrawState* s)
{
    if (s->angle != 0.0) {
        if (s->radius <= 0)
            s->radius = BoundingRadius(s->width, s->height);
        int r = s->radius;
        return RECT { s->screenX - r, s->screenY - r, s->screenX + r, s->screenY + r };
    }
    LONG left = s->screenX - (s->width + 1) / 2;
    LONG top = s->screenY - (s->height + 1) / 2;
    return RECT { left, top, left + s->width, top + s->height };
}

RECT ClipRectOfState(const Canvas* dst, const DrawState* s)
{
    RECT out;
    RECT whole { 0, 0, dst->width, dst->height };
    IntersectRect(&out, &s->clip, &whole);
    return out;
}

static double RoundAway(double v) { return std::round(v); }

PointF RotateRectCorner(int x, int y, int cx, int cy, double degrees, int direction)
{
    if (degrees == 0.0)
        return PointF { double(x), double(y) };
    double rad = DegreesToRadians(degrees);
    double c = std::cos(rad), s = std::sin(rad);
    double dx = x - cx, dy = cy - y;
    if (direction == ROTATE_FORWARD)
        return PointF { cx + RoundAway(c * dx - s * dy), cy - RoundAway(c * dy + s * dx) };
    return PointF { cx + RoundAway(c * dx + s * dy), cy - RoundAway(c * dy - s * dx) };
}

POINT RotatePoint(int x, int y, int cx, int cy, double degrees, int direction)
{
    PointF p = RotateRectCorner(x, y, cx, cy, degrees, direction);
    return POINT { static_cast<LONG>(p.x), static_cast<LONG>(p.y) };
}

static int SignOf(double v)
{
    if (std::fabs(v) < 1e-7)
        return 0;
    return v < 0 ? -1 : 1;
}

static int DotSign(double ax, double ay, double bx, double by) { return SignOf(ax * bx + ay * by); }

int IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
    double y4, PointF* out)
{
    double d1 = (y3 - y1) * (x2 - x1) - (y2 - y1) * (x3 - x1);
    double d2 = (x2 - x1) * (y4 - y1) - (y2 - y1) * (x4 - x1);
    double d3 = (y1 - y3) * (x4 - x3) - (y4 - y3) * (x1 - x3);
    double d4 = (x4 - x3) * (y2 - y3) - (y4 - y3) * (x2 - x3);
    int s1 = SignOf(d1), s2 = SignOf(d2), s3 = SignOf(d3), s4 = SignOf(d4);
    if (s1 * s2 < 0 && s3 * s4 < 0) {
        if (out) {
            out->x = (x3 * d2 - d1 * x4) / (d2 - d1);
            out->y = (y3 * d2 - d1 * y4) / (d2 - d1);
        }
        return 1;
    }
    if (s1 == 0 && DotSign(x1 - x3, y1 - y3, x2 - x3, y2 - y3) <= 0)
        return 2;
    if (s2 == 0 && DotSign(x2 - x4, y2 - y4, x1 - x4, y1 - y4) <= 0)
        return 2;
    if (s3 == 0 && DotSign(x3 - x1, y3 - y1, x4 - x1, y4 - y1) <= 0)
        return 2;
    if (s4 == 0 && DotSign(x4 - x2, y4 - y2, x3 - x2, y3 - y2) <= 0)
        return 2;
    return 0;
}
