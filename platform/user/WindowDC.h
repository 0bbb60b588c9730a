// A device context on a window's surface, as BeginPaint and GetDC hand it out: the layer
// the window draws into, the client (or window) origin in that surface and the clip that
// the window's ancestors and the update rectangle leave. The drawing layer draws through it.
#pragma once

#include "platform/base/Handles.h"
#include "platform/display/DisplayLayer.h"

#include <memory>

class WindowDC : public HandleObject {
public:
    HWND hwnd { nullptr };
    std::shared_ptr<DisplayLayer> layer;
    POINT origin { 0, 0 };
    RECT clip { 0, 0, 0, 0 };
    // The screen DC (GetDC of no window) draws on a copy of the composed desktop.
    std::unique_ptr<Surface> screen;

    Surface& Target() { return screen ? *screen : layer->GetSurface(); }
};

std::shared_ptr<WindowDC> FindWindowDC(HDC dc);
// Fills part of a DC (rectangle in DC coordinates) with one colour, under the surface lock.
void FillWindowDC(WindowDC& dc, const RECT& rect, COLORREF color);
