// The rectangle helpers of the Windows API, shared by the drawing and windowing layers.
// Rectangles are half-open: right and bottom lie outside.
#pragma once

#include "platform/base/WinTypes.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);

namespace vinq::base {

inline RECT MakeRect(LONG left, LONG top, LONG right, LONG bottom) { return RECT { left, top, right, bottom }; }
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT RectIntersection(const RECT& a, const RECT& b)
{
    RECT r;
    IntersectRect(&r, &a, &b);
    return r;
}
inline RECT RectUnion(const RECT& a, const RECT& b)
{
    RECT r;
    UnionRect(&r, &a, &b);
    return r;
}
inline RECT RectOffset(RECT r, LONG dx, LONG dy)
{
    OffsetRect(&r, dx, dy);
    return r;
}

} // namespace vinq::base
