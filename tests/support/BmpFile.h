// The bytes of a 24-bit .bmp file, bottom-up rows, from a colour per pixel.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

// Calls color once per pixel, with y counted from the top.
inline std::string Bmp24(int width, int height, const std::function<COLORREF(int x, int y)>& color)
{
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string bytes(54 + static_cast<size_t>(stride) * height, '\0');
    // Copies the host's byte order, which must be little-endian as the format is.
    auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = color(x, y);
            // The top row, y = 0, is stored last, and each pixel as blue, green, red.
            char* pixel = &bytes[54 + static_cast<size_t>(height - 1 - y) * stride + x * 3];
            pixel[0] = static_cast<char>(GetBValue(c));
            pixel[1] = static_cast<char>(GetGValue(c));
            pixel[2] = static_cast<char>(GetRValue(c));
        }
    }
    return bytes;
}
