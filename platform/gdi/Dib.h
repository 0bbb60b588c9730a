// Device-independent bitmaps: BITMAPINFO plus bits to and from 32-bit surfaces, and .bmp
// files. Bits of 1, 4, 8, 16, 24 and 32 bits per pixel, BI_RGB or BI_BITFIELDS, rows
// bottom-up (positive height) or top-down.
#pragma once

#include "platform/display/Surface.h"
#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <vector>

// A little-endian 32-bit field of file data.
uint32_t ReadLe32(const uint8_t* p);

// The bytes of one row of a DIB of this width and depth (rows are DWORD-aligned).
size_t DibStride(int width, int bitCount);

// What a BITMAPINFO says about its bits; false when the header is one we cannot read or
// its sizes are out of range.
struct DibLayout {
    int width { 0 };
    int height { 0 };
    bool bottomUp { true };
    int bitCount { 0 };
    size_t stride { 0 };
    uint32_t masks[3] { 0, 0, 0 };
    std::vector<uint32_t> palette;
};
bool DibReadLayout(const BITMAPINFO* info, size_t infoSize, DibLayout* layout);

// Decodes rows [first, first + count) of the DIB (counted in the DIB's own row order) into
// the matching rows of out, which has the DIB's size.
void DibDecodeRows(const DibLayout& layout, const void* bits, int first, int count, Surface* out);
// Encodes a surface into bits of 16 (5-5-5), 24 or 32 bits per pixel, rows in the layout's order.
void DibEncodeRows(const Surface& in, const DibLayout& layout, int first, int count, void* bits);

// A whole .bmp file, or a packed DIB (header, colours and bits, as bitmap resources hold
// them), into a surface; false when the data is not a bitmap we can read.
bool DecodeBmpFile(const uint8_t* data, size_t size, Surface* out);
