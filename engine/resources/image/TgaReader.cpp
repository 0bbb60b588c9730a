// Our own reader of Truevision TGA: colour-mapped (8-bit indices), true colour (15/16, 24,
// 32 bits) and greyscale (8 bits), raw or run-length coded, either origin.
#include <algorithm>
#include <cstring>

#include "engine/resources/image/ImageReaders.h"

namespace vinq::res {

namespace {

uint16_t Read16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Blue, green, red, alpha of one stored pixel of the given depth.
void Colour(const BYTE* p, int depth, uint8_t* bgra)
{
    if (depth == 15 || depth == 16) {
        uint16_t v = Read16(p);
        bgra[0] = static_cast<uint8_t>((v & 31) * 255 / 31);
        bgra[1] = static_cast<uint8_t>((v >> 5 & 31) * 255 / 31);
        bgra[2] = static_cast<uint8_t>((v >> 10 & 31) * 255 / 31);
        bgra[3] = 255;
    } else {
        bgra[0] = p[0], bgra[1] = p[1], bgra[2] = p[2];
        bgra[3] = depth == 32 ? p[3] : 255;
    }
}

} // namespace

bool ReadTga(const BYTE* bytes, size_t length, DecodedImage& out)
{
    if (length < 18)
        return false;
    int idLength = bytes[0], mapType = bytes[1], type = bytes[2];
    int mapFirst = Read16(bytes + 3), mapLength = Read16(bytes + 5), mapDepth = bytes[7];
    int depth = bytes[16], descriptor = bytes[17];
    out.width = Read16(bytes + 12);
    out.height = Read16(bytes + 14);
    bool rle = type >= 9 && type <= 11;
    int base = rle ? type - 8 : type;
    if (base < 1 || base > 3 || mapType > 1)
        return false;
    bool indexed = base != 2;
    if ((indexed && depth != 8) || (!indexed && depth != 15 && depth != 16 && depth != 24 && depth != 32))
        return false;
    if (base == 1 && (mapType != 1 || (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)))
        return false;
    size_t at = 18 + size_t(idLength);
    size_t mapBytes = mapType ? size_t(mapLength) * ((mapDepth + 7) / 8) : 0;
    if (at + mapBytes > length || !out.CanHold(1))
        return false;
    if (base == 1) {
        out.MakePalette(8);
        for (int i = 0; i < mapLength && mapFirst + i < 256; ++i) {
            uint8_t bgra[4];
            Colour(bytes + at + size_t(i) * ((mapDepth + 7) / 8), mapDepth, bgra);
            uint8_t* c = &out.palette[(mapFirst + i) * 3];
            c[0] = bgra[2], c[1] = bgra[1], c[2] = bgra[0];
        }
    } else if (base == 3) {
        out.MakeGreyPalette(256);
    }
    at += mapBytes;
    out.hasAlpha = depth == 32 && (descriptor & 15) >= 8;
    if (!out.MakeFrames(1, indexed, true))
        return false;

    // Pixels in file order, then placed by the origin bits.
    size_t count = size_t(out.width) * out.height;
    size_t unit = (depth + 7) / 8;
    std::vector<uint8_t> stored(count * unit, 0);
    if (rle) {
        size_t n = 0;
        while (n < count && at < length) {
            int head = bytes[at++];
            size_t run = (head & 0x7F) + 1;
            if (head & 0x80) {
                if (at + unit > length)
                    break;
                for (size_t i = 0; i < run && n < count; ++i, ++n)
                    memcpy(&stored[n * unit], bytes + at, unit);
                at += unit;
            } else {
                size_t take = std::min({ run, count - n, (length - at) / unit });
                memcpy(&stored[n * unit], bytes + at, take * unit);
                n += take;
                at += run * unit;
            }
        }
    } else {
        memcpy(stored.data(), bytes + at, std::min(stored.size(), length - at));
    }
    bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    uint8_t* frame = out.Frame(0);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            size_t sy = topDown ? y : out.height - 1 - y;
            size_t sx = rightToLeft ? out.width - 1 - x : x;
            const uint8_t* src = &stored[(sy * out.width + sx) * unit];
            size_t o = size_t(y) * out.width + x;
            if (indexed)
                frame[o] = src[0];
            else
                Colour(src, depth, &frame[o * 4]);
        }
    }
    return true;
}

} // namespace vinq::res
