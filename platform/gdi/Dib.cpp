#include "platform/gdi/Dib.h"

#include <climits>
#include <cstring>

using vinq::display::Surface;

namespace vinq::gdi {

namespace {

// The calls refuse pictures beyond this many pixels a side rather than allocate them.
constexpr int kMaxSide = 16384;

// BI_ALPHABITFIELDS: bit fields for red, green, blue and alpha after a 40-byte header.
constexpr uint32_t kAlphaBitFields = 6;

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
    int shift = MaskShift(mask);
    uint64_t v = (value & mask) >> shift;
    uint64_t max = mask >> shift;
    return static_cast<uint32_t>(v * 255 / max);
}

uint32_t FieldPixel(const DibLayout& layout, uint32_t value, bool alpha)
{
    uint32_t pixel = (Channel(value, layout.masks[0]) << 16) | (Channel(value, layout.masks[1]) << 8)
        | Channel(value, layout.masks[2]);
    return alpha ? pixel | Channel(value, layout.masks[3]) << 24 : pixel;
}

// The pixels of rows the caller does not hold inside a surface: indices through the palette.
void ApplyPalette(const DibLayout& layout, uint32_t* row, int count)
{
    for (int x = 0; x < count; ++x)
        row[x] = row[x] < layout.palette.size() ? layout.palette[row[x]] : 0;
}

} // namespace

uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t ReadLe32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

size_t DibStride(int width, int bitCount)
{
    return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}

bool DibReadHeader(const uint8_t* data, size_t size, DibLayout* layout)
{
    if (!data || !layout || size < 12)
        return false;
    uint32_t headerSize = ReadLe32(data);
    size_t entrySize = 4;
    uint32_t used = 0;
    int32_t height = 0;
    layout->compression = BI_RGB;
    if (headerSize == 12) {
        layout->width = static_cast<int16_t>(ReadLe16(data + 4));
        height = static_cast<int16_t>(ReadLe16(data + 6));
        layout->bitCount = ReadLe16(data + 10);
        entrySize = 3;
    } else if (headerSize >= 40 && size >= headerSize) {
        layout->width = static_cast<int32_t>(ReadLe32(data + 4));
        height = static_cast<int32_t>(ReadLe32(data + 8));
        layout->bitCount = ReadLe16(data + 14);
        layout->compression = ReadLe32(data + 16);
        used = ReadLe32(data + 32);
    } else {
        return false;
    }
    layout->bottomUp = height > 0;
    layout->height = height == INT32_MIN ? 0 : height < 0 ? -height : height;
    int bits = layout->bitCount;
    uint32_t compression = layout->compression;
    bool fields = compression == BI_BITFIELDS || compression == kAlphaBitFields;
    if (layout->width <= 0 || layout->height <= 0
        || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    if (compression == BI_RLE8 ? bits != 8
            : compression == BI_RLE4 ? bits != 4
            : fields ? layout->Indexed()
            : compression != BI_RGB)
        return false;
    layout->stride = DibStride(layout->width, bits);

    size_t at = headerSize;
    if (fields) {
        size_t count = compression == kAlphaBitFields ? 4 : 3;
        const uint8_t* masks = data + 40;
        // Version 4 and 5 headers carry the fields inside (alpha from 56 bytes on); a shorter
        // header has them after it.
        if (headerSize < 52) {
            if (size - at < count * 4)
                return false;
            masks = data + at;
            at += count * 4;
        } else {
            count = headerSize >= 56 ? 4 : 3;
        }
        for (size_t i = 0; i < 4; ++i)
            layout->masks[i] = i < count ? ReadLe32(masks + 4 * i) : 0;
    } else if (bits == 16) {
        const uint32_t masks[4] = { 0x7C00, 0x03E0, 0x001F, 0 };
        std::memcpy(layout->masks, masks, sizeof masks);
    } else {
        const uint32_t masks[4] = { 0x00FF0000, 0x0000FF00, 0x000000FF, bits == 32 ? 0xFF000000u : 0 };
        std::memcpy(layout->masks, masks, sizeof masks);
    }
    layout->palette.clear();
    size_t colours = 0;
    if (layout->Indexed()) {
        colours = used && used < (1u << bits) ? used : 1u << bits;
        for (size_t i = 0; i < colours && at + i * entrySize + 3 <= size; ++i) {
            const uint8_t* q = data + at + i * entrySize;
            layout->palette.push_back(q[0] | (q[1] << 8) | (static_cast<uint32_t>(q[2]) << 16));
        }
    }
    layout->bitsOffset = at + colours * entrySize;
    return true;
}

bool DibReadIconHeader(const uint8_t* data, size_t size, DibLayout* layout)
{
    if (!DibReadHeader(data, size, layout))
        return false;
    layout->height /= 2;
    return layout->height > 0;
}

bool DibReadLayout(const BITMAPINFO* info, size_t infoSize, DibLayout* layout)
{
    if (!info || infoSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    // The calls address the bits row by row, which run-length bits do not allow, and take
    // a BITMAPINFO whole, colours and all.
    return DibReadHeader(reinterpret_cast<const uint8_t*>(info), infoSize, layout) && !layout->RunLength()
        && layout->width <= kMaxSide && layout->height <= kMaxSide && layout->bitsOffset <= infoSize;
}

int DibDecodeRow(const DibLayout& layout, const uint8_t* row, size_t rowBytes, uint32_t* out)
{
    int bits = layout.bitCount;
    size_t fit = bits < 8 ? rowBytes * (8 / bits) : rowBytes / (bits / 8);
    int count = fit < static_cast<size_t>(layout.width) ? static_cast<int>(fit) : layout.width;
    switch (bits) {
    case 1:
    case 4:
    case 8:
        for (int x = 0; x < count; ++x) {
            size_t bit = static_cast<size_t>(x) * bits;
            int shift = 8 - bits - static_cast<int>(bit % 8);
            out[x] = (row[bit / 8] >> shift) & ((1u << bits) - 1);
        }
        break;
    case 16:
        for (int x = 0; x < count; ++x)
            out[x] = FieldPixel(layout, ReadLe16(row + x * 2), false);
        break;
    case 24:
        for (int x = 0; x < count; ++x)
            out[x] = row[x * 3] | (row[x * 3 + 1] << 8) | (static_cast<uint32_t>(row[x * 3 + 2]) << 16);
        break;
    case 32: {
        bool usual = layout.masks[0] == 0x00FF0000 && layout.masks[1] == 0x0000FF00 && layout.masks[2] == 0xFF
            && (layout.masks[3] == 0 || layout.masks[3] == 0xFF000000);
        for (int x = 0; x < count; ++x) {
            uint32_t value = ReadLe32(row + x * 4);
            out[x] = usual ? value : FieldPixel(layout, value, true);
        }
        break;
    }
    }
    return count;
}

void DibDecodeRunLength(const DibLayout& layout, const uint8_t* data, size_t size, uint8_t* indices)
{
    int x = 0, y = 0;
    bool four = layout.bitCount == 4;
    auto put = [&](int value) {
        if (x < layout.width && y < layout.height)
            indices[static_cast<size_t>(layout.height - 1 - y) * layout.width + x] = static_cast<uint8_t>(value);
        ++x;
    };
    size_t at = 0;
    while (at + 1 < size) {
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
            if (at + 1 >= size)
                return;
            x += data[at], y += data[at + 1];
            at += 2;
        } else {
            size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > size)
                return;
            for (int i = 0; i < value; ++i)
                put(four ? (i & 1 ? data[at + i / 2] & 15 : data[at + i / 2] >> 4) : data[at + i]);
            at += (bytes + 1) & ~size_t(1);
        }
    }
}

bool DibMaskBit(const uint8_t* mask, size_t size, int width, int row, int x)
{
    size_t at = static_cast<size_t>(row) * DibStride(width, 1) + static_cast<size_t>(x / 8);
    return at < size && (mask[at] >> (7 - x % 8) & 1);
}

void DibDecodeRows(const DibLayout& layout, const void* bits, int first, int count, Surface* out)
{
    const uint8_t* base = static_cast<const uint8_t*>(bits);
    for (int i = 0; i < count; ++i) {
        int row = first + i;
        if (row < 0 || row >= layout.height)
            continue;
        uint32_t* dst = out->Row(layout.bottomUp ? layout.height - 1 - row : row);
        int decoded = DibDecodeRow(layout, base + static_cast<size_t>(i) * layout.stride, layout.stride, dst);
        if (layout.Indexed())
            ApplyPalette(layout, dst, decoded);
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
    if (!data || size < 2)
        return false;
    bool file = data[0] == 'B' && data[1] == 'M';
    size_t headerStart = file ? sizeof(BITMAPFILEHEADER) : 0;
    DibLayout layout;
    if (size < headerStart || !DibReadHeader(data + headerStart, size - headerStart, &layout))
        return false;
    size_t offBits = headerStart + layout.bitsOffset;
    if (file && ReadLe32(data + 10))
        offBits = ReadLe32(data + 10);
    // LoadImage refuses a file cut short; the engine's reader shows what one holds.
    if (layout.width > kMaxSide || layout.height > kMaxSide || headerStart + layout.bitsOffset > size
        || offBits > size)
        return false;
    if (layout.RunLength()) {
        std::vector<uint8_t> indices(static_cast<size_t>(layout.width) * layout.height, 0);
        DibDecodeRunLength(layout, data + offBits, size - offBits, indices.data());
        out->Resize(layout.width, layout.height);
        for (size_t i = 0; i < indices.size(); ++i)
            out->pixels[i] = indices[i] < layout.palette.size() ? layout.palette[indices[i]] : 0;
        return true;
    }
    if ((size - offBits) / layout.stride < static_cast<size_t>(layout.height))
        return false;
    out->Resize(layout.width, layout.height);
    DibDecodeRows(layout, data + offBits, 0, layout.height, out);
    return true;
}

} // namespace vinq::gdi
