// Our own readers of Windows bitmaps and icons: BMP (core and info headers, 1/4/8-bit with
// palette, RLE4 and RLE8, 16/24/32-bit, bit fields, bottom-up and top-down) and ICO (the
// first image, a bitmap with its AND mask or a PNG).
#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/resources/image/ImageReaders.h"

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

uint16_t Read16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// One channel of a bit-field pixel scaled to 8 bits.
struct Channel {
    uint32_t mask { 0 };
    int shift { 0 };
    int bits { 0 };

    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            bits = std::popcount(m);
        }
    }
    uint8_t Get(uint32_t pixel) const
    {
        if (!bits)
            return 0;
        uint32_t v = (pixel & mask) >> shift;
        uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        return static_cast<uint8_t>(uint64_t(v) * 255 / max);
    }
};

struct Dib {
    int width { 0 };
    int height { 0 };
    bool topDown { false };
    int bits { 0 };
    uint32_t compression { BI_RGB };
    Channel red, green, blue, alpha;
};

// The RLE codes of 4- and 8-bit bitmaps write indices bottom-up row by row; runs that leave
// the picture are dropped.
void DecodeRle(const BYTE* data, size_t length, const Dib& dib, std::vector<uint8_t>& indices)
{
    int x = 0, y = 0;
    bool four = dib.bits == 4;
    auto put = [&](int value) {
        if (x < dib.width && y < dib.height)
            indices[size_t(dib.height - 1 - y) * dib.width + x] = static_cast<uint8_t>(value);
        ++x;
    };
    size_t at = 0;
    while (at + 1 < length) {
        int count = data[at], value = data[at + 1];
        at += 2;
        if (count) {
            for (int i = 0; i < count; ++i)
                put(four ? (i & 1 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0, ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (at + 1 >= length)
                return;
            x += data[at], y += data[at + 1];
            at += 2;
        } else {
            size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > length)
                return;
            for (int i = 0; i < value; ++i)
                put(four ? (i & 1 ? data[at + i / 2] & 15 : data[at + i / 2] >> 4) : data[at + i]);
            at += (bytes + 1) & ~size_t(1);
        }
    }
}

// Reads a device-independent bitmap: info header at dib, palette after it, pixels at bits.
// For icons the height is halved and the AND mask follows the pixels.
bool ReadDib(const BYTE* bytes, size_t length, size_t at, size_t pixelOffset, bool icon, DecodedImage& out)
{
    if (length < at + 12)
        return false;
    uint32_t headerSize = Read32(bytes + at);
    Dib dib;
    int paletteEntry = 4;
    uint32_t used = 0;
    if (headerSize == 12) {
        dib.width = static_cast<int16_t>(Read16(bytes + at + 4));
        dib.height = static_cast<int16_t>(Read16(bytes + at + 6));
        dib.bits = Read16(bytes + at + 10);
        paletteEntry = 3;
    } else if (headerSize >= 40 && length >= at + headerSize) {
        dib.width = static_cast<int32_t>(Read32(bytes + at + 4));
        dib.height = static_cast<int32_t>(Read32(bytes + at + 8));
        dib.bits = Read16(bytes + at + 14);
        dib.compression = Read32(bytes + at + 16);
        used = Read32(bytes + at + 32);
    } else {
        return false;
    }
    if (dib.height < 0) {
        dib.topDown = true;
        dib.height = dib.height == INT32_MIN ? 0 : -dib.height;
    }
    if (icon)
        dib.height /= 2;
    size_t paletteAt = at + headerSize;
    bool fields = dib.compression == BI_BITFIELDS || dib.compression == BI_ALPHABITFIELDS;
    if (fields) {
        const BYTE* masks = bytes + at + 40;
        if (headerSize == 40) {
            size_t count = dib.compression == BI_ALPHABITFIELDS ? 4 : 3;
            if (length < paletteAt + count * 4)
                return false;
            masks = bytes + paletteAt;
            paletteAt += count * 4;
        }
        dib.red = Channel(Read32(masks));
        dib.green = Channel(Read32(masks + 4));
        dib.blue = Channel(Read32(masks + 8));
        if (dib.compression == BI_ALPHABITFIELDS || headerSize >= 56)
            dib.alpha = Channel(Read32(masks + 12));
    } else if (dib.bits == 16) {
        dib.red = Channel(0x7C00), dib.green = Channel(0x03E0), dib.blue = Channel(0x001F);
    } else if (dib.bits == 32) {
        dib.red = Channel(0xFF0000), dib.green = Channel(0xFF00), dib.blue = Channel(0xFF);
        dib.alpha = Channel(0xFF000000);
    }
    out.width = dib.width;
    out.height = dib.height;
    if (!out.CanHold(1))
        return false;
    bool indexed = dib.bits == 1 || dib.bits == 4 || dib.bits == 8;
    if (!indexed && dib.bits != 16 && dib.bits != 24 && dib.bits != 32)
        return false;
    if ((dib.compression == BI_RLE8 && dib.bits != 8) || (dib.compression == BI_RLE4 && dib.bits != 4)
        || (fields && indexed) || dib.compression > BI_ALPHABITFIELDS)
        return false;

    if (indexed) {
        out.MakePalette(dib.bits);
        uint32_t colours = used && used < (1u << dib.bits) ? used : 1u << dib.bits;
        for (uint32_t i = 0; i < colours; ++i) {
            size_t p = paletteAt + size_t(i) * paletteEntry;
            if (p + 3 > length)
                break;
            out.palette[i * 3] = bytes[p + 2];
            out.palette[i * 3 + 1] = bytes[p + 1];
            out.palette[i * 3 + 2] = bytes[p];
        }
    }
    if (pixelOffset == 0)
        pixelOffset = paletteAt + (indexed ? (size_t(used && used < (1u << dib.bits) ? used : 1u << dib.bits) * paletteEntry) : 0);
    if (pixelOffset > length)
        return false;

    size_t stride = (size_t(dib.width) * dib.bits + 31) / 32 * 4;
    size_t maskStride = (size_t(dib.width) + 31) / 32 * 4;
    const BYTE* data = bytes + pixelOffset;
    size_t available = length - pixelOffset;
    // Icons without an alpha channel take their transparency from the AND mask.
    bool maskAlpha = false;
    if (icon) {
        size_t maskAt = stride * dib.height;
        for (size_t i = maskAt; i < std::min(available, maskAt + maskStride * dib.height) && !maskAlpha; ++i)
            maskAlpha = data[i] != 0;
    }
    bool dataAlpha = false;
    if (dib.bits == 32 && dib.alpha.mask) {
        for (size_t y = 0; y < size_t(dib.height) && !dataAlpha; ++y) {
            for (size_t x = 0; x < size_t(dib.width); ++x) {
                size_t p = y * stride + x * 4;
                if (p + 4 > available)
                    break;
                if (dib.alpha.Get(Read32(data + p))) {
                    dataAlpha = true;
                    break;
                }
            }
        }
    }
    out.hasAlpha = dataAlpha || maskAlpha;
    if (!out.AddFrame(indexed))
        return false;
    DecodedImage::Frame& frame = out.frames[0];

    if (dib.compression == BI_RLE8 || dib.compression == BI_RLE4) {
        DecodeRle(data, available, dib, frame.pixels);
        return true;
    }
    for (int y = 0; y < dib.height; ++y) {
        size_t row = dib.topDown ? y : dib.height - 1 - y;
        const BYTE* src = data + row * stride;
        bool whole = row * stride + stride <= available;
        for (int x = 0; x < dib.width; ++x) {
            size_t bit = size_t(x) * dib.bits;
            if (!whole && row * stride + bit / 8 + (dib.bits + 7) / 8 > available)
                break;
            size_t o = size_t(y) * dib.width + x;
            if (indexed) {
                int shift = 8 - dib.bits - int(bit % 8);
                frame.pixels[o] = static_cast<uint8_t>((src[bit / 8] >> shift) & ((1 << dib.bits) - 1));
                continue;
            }
            uint8_t* dst = &frame.pixels[o * 4];
            if (dib.bits == 24) {
                dst[0] = src[x * 3], dst[1] = src[x * 3 + 1], dst[2] = src[x * 3 + 2], dst[3] = 255;
                continue;
            }
            uint32_t pixel = dib.bits == 16 ? Read16(src + x * 2) : Read32(src + x * 4);
            dst[0] = dib.blue.Get(pixel), dst[1] = dib.green.Get(pixel), dst[2] = dib.red.Get(pixel);
            dst[3] = dataAlpha ? dib.alpha.Get(pixel) : 255;
        }
    }
    if (maskAlpha && !dataAlpha) {
        for (int y = 0; y < dib.height; ++y) {
            size_t row = dib.topDown ? y : dib.height - 1 - y;
            for (int x = 0; x < dib.width; ++x) {
                size_t p = stride * dib.height + row * maskStride + x / 8;
                bool clear = p < available && (data[p] >> (7 - x % 8) & 1);
                uint8_t a = clear ? 0 : 255;
                size_t o = size_t(y) * dib.width + x;
                if (indexed)
                    frame.alpha[o] = a;
                else
                    frame.pixels[o * 4 + 3] = a;
            }
        }
    }
    return true;
}

} // namespace

bool ReadBmp(const BYTE* bytes, size_t length, DecodedImage& out)
{
    if (length < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    size_t pixelOffset = Read32(bytes + 10);
    return ReadDib(bytes, length, 14, pixelOffset, false, out);
}

bool ReadIco(const BYTE* bytes, size_t length, DecodedImage& out)
{
    if (length < 6 + 16 || Read16(bytes) != 0 || (Read16(bytes + 2) != 1 && Read16(bytes + 2) != 2)
        || Read16(bytes + 4) == 0)
        return false;
    size_t size = Read32(bytes + 6 + 8);
    size_t offset = Read32(bytes + 6 + 12);
    if (offset >= length)
        return false;
    size = std::min(size, length - offset);
    static const BYTE pngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (size >= 8 && memcmp(bytes + offset, pngSignature, 8) == 0)
        return ReadPng(bytes + offset, size, out);
    return ReadDib(bytes + offset, size, 0, 0, true, out);
}
