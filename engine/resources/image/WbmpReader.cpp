// Our own reader of the wireless bitmap (type 0): 1 bit a pixel, 1 white, 0 black.
#include <algorithm>

#include "engine/resources/image/ImageReaders.h"

namespace vinq::res {

namespace {

// A multi-byte integer: 7 bits a byte, high bit set while more follow.
bool ReadNumber(const BYTE* bytes, size_t length, size_t& at, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= length)
            return false;
        BYTE b = bytes[at++];
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

} // namespace

bool ReadWbmp(const BYTE* bytes, size_t length, DecodedImage& out)
{
    size_t at = 0;
    uint32_t type, width, height;
    if (!ReadNumber(bytes, length, at, type) || type != 0 || at >= length)
        return false;
    // The fixed header byte, then any extension headers it announces.
    BYTE fixed = bytes[at++];
    while ((fixed & 0x80) && at < length)
        fixed = bytes[at++];
    if (!ReadNumber(bytes, length, at, width) || !ReadNumber(bytes, length, at, height))
        return false;
    out.width = static_cast<int>(std::min<uint32_t>(width, 0x10000));
    out.height = static_cast<int>(std::min<uint32_t>(height, 0x10000));
    out.MakePalette(1);
    out.palette[3] = out.palette[4] = out.palette[5] = 255;
    // A file cut short leaves pixels unwritten: the frame starts cleared.
    if (!out.MakeFrames(1, true, true))
        return false;
    size_t stride = (size_t(out.width) + 7) / 8;
    uint8_t* pixels = out.Frame(0);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            size_t p = at + y * stride + x / 8;
            if (p >= length)
                return true;
            pixels[size_t(y) * out.width + x] = bytes[p] >> (7 - x % 8) & 1;
        }
    }
    return true;
}

} // namespace vinq::res
