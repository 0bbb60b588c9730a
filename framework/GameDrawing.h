// The framework's drawing helpers on MFC device contexts. UI thread, like the DCs.
#pragma once

#include "platform/mfc/CDC.h"
#include "platform/mfc/Geometry.h"

class CWnd;

// A one-pixel solid line from (x1, y) to (x2, y).
void DrawHLine(CDC* pDC, COLORREF color, int x1, int x2, int y);
// Copies the source rectangle to (x, y) except its pixels of the transparent colour, through
// a monochrome mask.
void DrawMaskedBitmap(CDC* pDC, int x, int y, int width, int height, CDC* pSrcDC, int srcX, int srcY,
    COLORREF transparent);
// Repeats the bitmap over the rectangle, the pattern anchored at the DC's origin, so that
// neighbouring rectangles join without a seam; a bitmap without width fills the rectangle with
// the colour instead.
void TileBitmap(CDC* pDC, const CRect& rect, HBITMAP bitmap, COLORREF color);
// The size of the text in the font; the DC's font is put back.
CSize GetTextSize(CDC* pDC, CFont* pFont, LPCSTR text);
// A static control's colours on a painted background: a static with colours of its own (a
// link) answers itself; the others draw transparently over the parent's pixels.
HBRUSH StaticOnBackground(CDC* pDC, CWnd* pStatic);
// length x the screen's pixels per inch / 96, truncated; each factor is read once.
int ScaleByDpiX(int length);
int ScaleByDpiY(int length);
