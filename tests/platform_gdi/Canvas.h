// A memory DC with a 32-bit bitmap selected, for drawing tests.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"

#include <cstdint>
#include <vector>

class Canvas {
public:
    Canvas(int width, int height, int bitsPixel = 32)
        : m_width(width)
        , m_height(height)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = bitsPixel == 1 ? CreateBitmap(width, height, 1, 1, nullptr) : CreateCompatibleBitmap(dc, width, height);
        m_old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        SelectObject(dc, m_old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Pixels as 0x00RRGGBB, rows top-down (32-bit canvases).
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> p(static_cast<size_t>(m_width * m_height));
        GetBitmapBits(bitmap, static_cast<LONG>(p.size() * 4), p.data());
        for (uint32_t& v : p)
            v &= 0x00FFFFFFu;
        return p;
    }
    // The bitmap's own pixel, whatever the DC's origins and clip.
    uint32_t At(int x, int y) const
    {
        return vinq::gdi::FindGdiObject<vinq::gdi::GdiBitmap>(bitmap)->surface.Row(y)[x] & 0x00FFFFFFu;
    }
    void Fill(uint32_t pixel)
    {
        std::vector<uint32_t> p(static_cast<size_t>(m_width * m_height), pixel);
        SetBitmapBits(bitmap, static_cast<DWORD>(p.size() * 4), p.data());
    }

    HDC dc { nullptr };
    HBITMAP bitmap { nullptr };

private:
    int m_width;
    int m_height;
    HGDIOBJ m_old { nullptr };
};
