// A 32-bit memory surface of its own, for the drawing helpers' and the menus' tests.
#pragma once

#include "platform/mfc/CDC.h"
#include "platform/mfc/GdiObject.h"

// A 32-bit memory surface of its own.
class Surface32 {
public:
    Surface32(int width, int height, COLORREF fill = RGB(255, 255, 255))
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        m_previous = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, width, height, fill);
    }
    ~Surface32() { m_dc.SelectObject(m_previous); }
    CDC* DC() { return &m_dc; }
    HBITMAP Release()
    {
        m_dc.SelectObject(m_previous);
        m_previous = nullptr;
        return static_cast<HBITMAP>(m_bitmap.Detach());
    }
    COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_previous { nullptr };
};
