// Geometry of drawn elements: bounding radius and rectangle, clip rectangles, rotation of
// points and segment crossing. Shared by the blitters and the render layers. Pure
// functions; any thread.
#pragma once

#include "engine/gfx/Canvas.h"
#include "engine/gfx/DrawState.h"
#include "platform/base/WinTypes.h"

namespace vinq::gfx {

struct PointF {
    double x { 0.0 };
    double y { 0.0 };
};

enum RotateDirection { ROTATE_INVERSE = 0, ROTATE_FORWARD = 1 };

// Degrees to radians with the engine's own value of pi.
inline double DegreesToRadians(double degrees) { return degrees * 3.14159 / 180.0; }

} // namespace vinq::gfx

int BoundingRadius(int w, int h);
RECT BoundingRect(DrawState* s);
// Clip rectangles are screen coordinates; cut to the canvas.
RECT ClipRectOfState(const Canvas* dst, const DrawState* s);
vinq::gfx::PointF RotateRectCorner(int x, int y, int cx, int cy, double degrees, int direction);
POINT RotatePoint(int x, int y, int cx, int cy, double degrees, int direction);
int IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
    double y4, vinq::gfx::PointF* out);

