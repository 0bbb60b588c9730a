// The readers of Windows bitmaps and icons, on the GDI layer's one DIB and icon decoding:
// BMP (every header and depth it reads, run-length coded too) and ICO (the first image, a
// bitmap with its AND mask or a PNG). Palette images keep their indices.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/resources/image/ImageReaders.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Icons.h"

namespace vinq::res {

namespace {

namespace gdi = vinq::gdi;
using gdi::DibLayout;

// Reads the DIB whose header starts at headerAt; pixelOffset (from the start of bytes, 0 for
// right after the colours) is where its bits begin. For icons the height is halved and the
// AND mask follows the bits. A file cut short gives what it holds, as every reader here does.
bool ReadDib(const BYTE* bytes, size_t length, size_t headerAt, size_t pixelOffset, bool icon, DecodedImage& out)
{
    if (length < headerAt)
        return false;
    DibLayout dib;
    const BYTE* header = bytes + headerAt;
    size_t headerBytes = length - headerAt;
    if (!(icon ? gdi::DibReadIconHeader(header, headerBytes, &dib) : gdi::DibReadHeader(header, headerBytes, &dib)))
        return false;
    out.width = dib.width;
    out.height = dib.height;
    if (!out.CanHold(1))
        return false;
    bool indexed = dib.Indexed();
    if (indexed) {
        out.MakePalette(dib.bitCount);
        for (size_t i = 0; i < dib.palette.size(); ++i) {
            out.palette[i * 3] = static_cast<uint8_t>(dib.palette[i] >> 16);
            out.palette[i * 3 + 1] = static_cast<uint8_t>(dib.palette[i] >> 8);
            out.palette[i * 3 + 2] = static_cast<uint8_t>(dib.palette[i]);
        }
    }
    if (pixelOffset == 0)
        pixelOffset = headerAt + dib.bitsOffset;
    if (pixelOffset > length)
        return false;

    const BYTE* data = bytes + pixelOffset;
    size_t available = length - pixelOffset;
    size_t height = static_cast<size_t>(dib.height);
    // The bytes of a file row y holds; rows cut off hold none.
    auto rowBytes = [&](size_t row) { return row * dib.stride < available ? std::min(dib.stride, available - row * dib.stride) : 0; };
    size_t maskAt = dib.stride * height;
    const BYTE* mask = maskAt < available ? data + maskAt : nullptr;
    size_t maskBytes = mask ? std::min(available - maskAt, gdi::DibStride(dib.width, 1) * height) : 0;
    // Icons without an alpha channel take their transparency from the AND mask.
    bool maskAlpha = icon && std::any_of(mask, mask + maskBytes, [](BYTE b) { return b != 0; });
    std::vector<uint32_t> row(static_cast<size_t>(dib.width));
    bool dataAlpha = false;
    if (dib.bitCount == 32 && dib.masks[3]) {
        for (size_t y = 0; y < height && !dataAlpha; ++y) {
            int count = gdi::DibDecodeRow(dib, data + y * dib.stride, rowBytes(y), row.data());
            dataAlpha = std::any_of(row.begin(), row.begin() + count, [](uint32_t p) { return (p >> 24) != 0; });
        }
    }
    out.hasAlpha = dataAlpha || maskAlpha;
    // A file cut short leaves pixels unwritten: the frame starts cleared.
    if (!out.MakeFrames(1, indexed, true))
        return false;
    uint8_t* frame = out.Frame(0);
    int bpp = out.bytesPerPixel;

    if (dib.RunLength()) {
        if (bpp != 2) {
            gdi::DibDecodeRunLength(dib, data, available, frame);
        } else {
            // Index and alpha pairs: the indices are spread out beside their alpha of 255.
            std::vector<uint8_t> indices(size_t(dib.width) * height, 0);
            gdi::DibDecodeRunLength(dib, data, available, indices.data());
            for (size_t i = 0; i < indices.size(); ++i)
                frame[2 * i] = indices[i];
        }
        return true;
    }
    for (size_t y = 0; y < height; ++y) {
        size_t fileRow = dib.bottomUp ? height - 1 - y : y;
        int count = gdi::DibDecodeRow(dib, data + fileRow * dib.stride, rowBytes(fileRow), row.data());
        size_t o = y * dib.width;
        for (int x = 0; x < count; ++x, ++o) {
            if (indexed) {
                frame[o * bpp] = static_cast<uint8_t>(row[x]);
                continue;
            }
            uint8_t* dst = &frame[o * 4];
            dst[0] = static_cast<uint8_t>(row[x]);
            dst[1] = static_cast<uint8_t>(row[x] >> 8);
            dst[2] = static_cast<uint8_t>(row[x] >> 16);
            dst[3] = dataAlpha ? static_cast<uint8_t>(row[x] >> 24) : 255;
        }
    }
    if (maskAlpha && !dataAlpha) {
        for (size_t y = 0; y < height; ++y) {
            int fileRow = static_cast<int>(dib.bottomUp ? height - 1 - y : y);
            for (int x = 0; x < dib.width; ++x) {
                uint8_t a = gdi::DibMaskBit(mask, maskBytes, dib.width, fileRow, x) ? 0 : 255;
                size_t o = y * dib.width + x;
                frame[o * bpp + bpp - 1] = a;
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
    return ReadDib(bytes, length, 14, gdi::ReadLe32(bytes + 10), false, out);
}

bool ReadIco(const BYTE* bytes, size_t length, DecodedImage& out)
{
    std::vector<gdi::IconDirEntry> entries;
    gdi::ReadIconDirectory(bytes, length, &entries);
    if (entries.empty())
        return false;
    size_t offset = entries[0].offset;
    if (offset >= length)
        return false;
    size_t size = std::min<size_t>(entries[0].length, length - offset);
    static const BYTE pngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (size >= 8 && memcmp(bytes + offset, pngSignature, 8) == 0)
        return ReadPng(bytes + offset, size, out);
    return ReadDib(bytes + offset, size, 0, 0, true, out);
}

} // namespace vinq::res
