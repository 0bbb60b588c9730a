// Rectangle and point helpers with the Windows rules: right and bottom are exclusive, and an
// empty rectangle (right <= left or bottom <= top) never intersects anything.
#pragma once

#include "platform/base/WinTypes.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dest, LPCRECT src);
BOOL IsRectEmpty(LPCRECT rect);
BOOL EqualRect(LPCRECT a, LPCRECT b);
BOOL PtInRect(LPCRECT rect, POINT point);
BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b);
BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b);
BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
