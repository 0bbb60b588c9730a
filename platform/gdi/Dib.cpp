#include "platform/gdi/Dib.h"

#include <cstring>

namespace {

// Pictures beyond this many pixels a side are refused rather than allocated.
constexpr int kMaxSide = 16384;

int MaskShift(uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A channel of mask scaled to 0..255.
uint32_t Channel(uint32_t value, uint32_t mask)
{
    if (!mask)
        return 0;
    uint32_t v = (value & mask) >> MaskShift(mask);
    uint32_t max = mask >> MaskShift(mask);
    return max ? v * 255 / max : 0;
}

} // namespace

uint32_t ReadLe32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

size_t DibStride(int width, int bitCount)
{
    return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}

bool DibReadLayout(const BITMAPINFO* info, size_t infoSize, DibLayout* layout)
{
    if (!info || !layout || infoSize < sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > infoSize || h.biWidth <= 0 || h.biWidth > kMaxSide
        || h.biHeight == 0 || h.biHeight < -kMaxSide || h.biHeight > kMaxSide)
        return false;
    int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32)))
        return false;
    layout->width = h.biWidth;
    layout->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    layout->bottomUp = h.biHeight > 0;
    layout->bitCount = bits;
    layout->stride = DibStride(layout->width, bits);
    const uint8_t* after = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    size_t left = infoSize - h.biSize;
    if (h.biCompression == BI_BITFIELDS) {
        // Version 4 and 5 headers carry the masks inside; the plain header has them after it.
        const uint8_t* masks = h.biSize >= 52 ? reinterpret_cast<const uint8_t*>(info) + 40 : after;
        if (h.biSize < 52) {
            if (left < 12)
                return false;
            after += 12;
            left -= 12;
        }
        for (int i = 0; i < 3; ++i)
            layout->masks[i] = ReadLe32(masks + 4 * i);
    } else if (bits == 16) {
        layout->masks[0] = 0x7C00;
        layout->masks[1] = 0x03E0;
        layout->masks[2] = 0x001F;
    } else if (bits >= 24) {
        layout->masks[0] = 0x00FF0000;
        layout->masks[1] = 0x0000FF00;
        layout->masks[2] = 0x000000FF;
    }
    layout->palette.clear();
    if (bits <= 8) {
        size_t count = h.biClrUsed ? h.biClrUsed : (1u << bits);
        if (count > (1u << bits))
            count = 1u << bits;
        if (left < count * 4)
            return false;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* q = after + i * 4;
            layout->palette.push_back(q[0] | (q[1] << 8) | (static_cast<uint32_t>(q[2]) << 16));
        }
    }
    return true;
}

void DibDecodeRows(const DibLayout& layout, const void* bits, int first, int count, Surface* out)
{
    const uint8_t* base = static_cast<const uint8_t*>(bits);
    for (int i = 0; i < count; ++i) {
        int row = first + i;
        if (row < 0 || row >= layout.height)
            continue;
        const uint8_t* p = base + static_cast<size_t>(i) * layout.stride;
        uint32_t* dst = out->Row(layout.bottomUp ? layout.height - 1 - row : row);
        for (int x = 0; x < layout.width; ++x) {
            uint32_t pixel = 0;
            switch (layout.bitCount) {
            case 1:
            case 4:
            case 8: {
                int perByte = 8 / layout.bitCount;
                int shift = 8 - layout.bitCount * (x % perByte + 1);
                uint32_t index = (p[x / perByte] >> shift) & ((1u << layout.bitCount) - 1);
                pixel = index < layout.palette.size() ? layout.palette[index] : 0;
                break;
            }
            case 16:
            case 32: {
                uint32_t v = layout.bitCount == 16 ? static_cast<uint32_t>(p[x * 2] | (p[x * 2 + 1] << 8)) : ReadLe32(p + x * 4);
                if (layout.bitCount == 32 && layout.masks[0] == 0x00FF0000 && layout.masks[2] == 0xFF)
                    pixel = v;
                else
                    pixel = (Channel(v, layout.masks[0]) << 16) | (Channel(v, layout.masks[1]) << 8) | Channel(v, layout.masks[2]);
                break;
            }
            case 24:
                pixel = p[x * 3] | (p[x * 3 + 1] << 8) | (static_cast<uint32_t>(p[x * 3 + 2]) << 16);
                break;
            }
            dst[x] = pixel;
        }
    }
}

void DibEncodeRows(const Surface& in, const DibLayout& layout, int first, int count, void* bits)
{
    uint8_t* base = static_cast<uint8_t*>(bits);
    for (int i = 0; i < count; ++i) {
        int row = first + i;
        if (row < 0 || row >= layout.height || row >= in.height)
            continue;
        uint8_t* p = base + static_cast<size_t>(i) * layout.stride;
        std::memset(p, 0, layout.stride);
        const uint32_t* src = in.Row(layout.bottomUp ? layout.height - 1 - row : row);
        for (int x = 0; x < layout.width && x < in.width; ++x) {
            uint32_t v = src[x];
            if (layout.bitCount == 32) {
                std::memcpy(p + x * 4, &v, 4);
            } else if (layout.bitCount == 24) {
                p[x * 3] = v & 0xFF;
                p[x * 3 + 1] = (v >> 8) & 0xFF;
                p[x * 3 + 2] = (v >> 16) & 0xFF;
            } else if (layout.bitCount == 16) {
                uint32_t w = (((v >> 19) & 0x1F) << 10) | (((v >> 11) & 0x1F) << 5) | ((v >> 3) & 0x1F);
                p[x * 2] = w & 0xFF;
                p[x * 2 + 1] = (w >> 8) & 0xFF;
            }
        }
    }
}

bool DecodeBmpFile(const uint8_t* data, size_t size, Surface* out)
{
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return false;
    bool file = data[0] == 'B' && data[1] == 'M';
    size_t headerStart = file ? sizeof(BITMAPFILEHEADER) : 0;
    if (size < headerStart + sizeof(BITMAPINFOHEADER))
        return false;
    // The header is copied out: the data need not be aligned for the record.
    std::vector<uint8_t> info(data + headerStart, data + size);
    DibLayout layout;
    if (!DibReadLayout(reinterpret_cast<const BITMAPINFO*>(info.data()), info.size(), &layout))
        return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, info.data(), sizeof h);
    size_t masks = h.biCompression == BI_BITFIELDS && h.biSize < 52 ? 12 : 0;
    size_t offBits = headerStart + h.biSize + masks + layout.palette.size() * 4;
    if (file)
        offBits = ReadLe32(data + 10);
    if (offBits > size || (size - offBits) / layout.stride < static_cast<size_t>(layout.height))
        return false;
    out->Resize(layout.width, layout.height);
    DibDecodeRows(layout, data + offBits, 0, layout.height, out);
    return true;
}
