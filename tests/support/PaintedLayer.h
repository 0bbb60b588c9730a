// A top-level layer of the desktop painted through a GDI DC on its surface, as a window's
// WM_PAINT draws: felt (RGB(0, 100, 0)) over all of it, a white rectangle with a black
// outline at (10, 10)-(60, 80), an ellipse at (150, 10)-(210, 70) where the layer is wide
// enough, and yellow GBK text from (80, 40); then shown at the top of the desktop. Only for
// the test programs that link platform_gdi.
#pragma once

#include "platform/display/Desktop.h"
#include "platform/gdi/Gdi.h"

#include <cstring>
#include <memory>

inline std::shared_ptr<vinq::display::DisplayLayer> PaintedLayer(vinq::display::Desktop& desktop, POINT origin, int width, int height, const char* text)
{
    auto layer = desktop.CreateLayer();
    desktop.PlaceLayer(*layer, origin, width, height);
    HDC dc = vinq::gdi::CreateSurfaceDC(vinq::gdi::LayerDCTarget(layer, POINT { 0, 0 }, RECT { 0, 0, width, height }));
    RECT all { 0, 0, width, height };
    HBRUSH felt = CreateSolidBrush(RGB(0, 100, 0));
    FillRect(dc, &all, felt);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, 10, 10, 60, 80);
    if (width >= 240)
        Ellipse(dc, 150, 10, 210, 70);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, RGB(255, 255, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 80, 40, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, oldBrush);
    DeleteObject(felt);
    DeleteDC(dc);
    desktop.Restack({ layer });
    desktop.ShowLayer(*layer, true);
    desktop.InvalidateLayer(*layer, all);
    return layer;
}
