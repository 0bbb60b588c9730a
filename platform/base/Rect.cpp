/*
 * Plain arithmetic on rectangles whose left and top edges lie inside and whose right and bottom
 * edges lie outside. Null pointers yield FALSE, except that IsRectEmpty counts null as empty.
 * Combined results are complete before the destination is written, so it may be one of the inputs.
 */
#include "platform/base/Rect.h"

#include <algorithm>

using vinq::base::RectEmpty;

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT { left, top, right, bottom };
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) { return !rect || RectEmpty(*rect); }

// A rectangle 0, 0, 10, 10 holds the point 9, 9 but not 10, 10, so neighbours sharing an edge
// never both claim a point.
BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Each side moves, so the width changes by twice dx: 10 to 20 with dx 3 becomes 7 to 23. A
    // negative dx shrinks it and can carry left past right; nothing reorders them.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // The later start and the earlier end on each axis. Rectangles that are apart give an end
    // before the start, which counts as empty.
    RECT r { std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
        std::min(a->bottom, b->bottom) };
    if (RectEmpty(r)) {
        *dst = RECT { 0, 0, 0, 0 };
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // An empty rectangle is left out of the union; taking its edges in would stretch the result to
    // a place that covers nothing.
    if (RectEmpty(*a)) {
        *dst = RectEmpty(*b) ? RECT { 0, 0, 0, 0 } : *b;
        return !RectEmpty(*dst);
    }
    if (RectEmpty(*b)) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT { std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
        std::max(a->bottom, b->bottom) };
    return TRUE;
}

// Compares edges, not areas: two empty rectangles at different places are unequal, and so are two
// nulls.
BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// Only a part of a that b covers across its whole width or height is taken away, as on
// Windows: the result must stay one rectangle.
BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b)
{
    if (!dest || !a || !b)
        return FALSE;
    RECT r = *a;
    RECT cut;
    if (IntersectRect(&cut, a, b)) {
        // With a as 0, 0, 10, 10, a b of 0, 0, 10, 4 leaves 0, 4, 10, 10, while 0, 3, 10, 6 would
        // leave two pieces, so a is kept whole. Full cover takes the first branch: top moves down
        // to bottom and the result is empty.
        if (cut.left == r.left && cut.right == r.right) {
            if (cut.top == r.top)
                r.top = cut.bottom;
            else if (cut.bottom == r.bottom)
                r.bottom = cut.top;
        } else if (cut.top == r.top && cut.bottom == r.bottom) {
            if (cut.left == r.left)
                r.left = cut.right;
            else if (cut.right == r.right)
                r.right = cut.left;
        }
    }
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    *dest = r;
    return TRUE;
}
