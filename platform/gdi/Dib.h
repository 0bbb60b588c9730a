// Device-independent bitmaps, read in this one place for the GDI calls, LoadImage and the
// engine's image reader: BITMAPINFO plus bits to and from 32-bit surfaces, .bmp files and
// the bitmaps inside icons. Headers of 12 bytes (core) or of 40 and more; 1, 4 and 8 bits
// with a palette, also run-length coded; 16, 24 and 32 bits, plain or with bit fields (an
// alpha field too); rows bottom-up (positive height) or top-down. Stateless; any thread.
#pragma once

#include "platform/display/Surface.h"
#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vinq::gdi {

// Little-endian fields of file data.
uint16_t ReadLe16(const uint8_t* p);
uint32_t ReadLe32(const uint8_t* p);

// The bytes of one row of a DIB of this width and depth (rows are DWORD-aligned).
size_t DibStride(int width, int bitCount);

// What a DIB header says about its bits.
struct DibLayout {
    int width { 0 };
    int height { 0 };
    bool bottomUp { true };
    int bitCount { 0 };
    uint32_t compression { BI_RGB };
    size_t stride { 0 };
    uint32_t masks[4] { 0, 0, 0, 0 }; // red, green, blue, alpha (0: no alpha channel)
    std::vector<uint32_t> palette;    // 0x00RRGGBB, the colours that the data holds
    size_t bitsOffset { 0 };          // bits packed after the header: past its masks and all declared colours

    bool Indexed() const { return bitCount <= 8; }
    bool RunLength() const { return compression == BI_RLE8 || compression == BI_RLE4; }
};

// Reads the header at data with its bit fields and the colours that lie within size; false
// when it is no header we can read or its sizes are not positive.
bool DibReadHeader(const uint8_t* data, size_t size, DibLayout* layout);
// The header of an icon's bitmap, whose height counts the colour rows and the mask rows:
// the layout of the colour rows.
bool DibReadIconHeader(const uint8_t* data, size_t size, DibLayout* layout);
// What a BITMAPINFO handed to the DIB calls says about its bits; false when it is not one
// they can take or its sizes are out of range.
bool DibReadLayout(const BITMAPINFO* info, size_t infoSize, DibLayout* layout);

// Decodes the pixels of one row that lie wholly within rowBytes and answers how many there
// are: palette indices for 1, 4 and 8 bits, else 0xAARRGGBB with the alpha field's value (0
// without one; 16-bit pixels carry none); 32-bit pixels with the usual colour fields keep
// their fourth byte as it stands.
int DibDecodeRow(const DibLayout& layout, const uint8_t* row, size_t rowBytes, uint32_t* out);
// Decodes run-length bits into width x height palette indices, rows top down; pixels that
// the runs skip or that lie outside the picture keep what indices held.
void DibDecodeRunLength(const DibLayout& layout, const uint8_t* data, size_t size, uint8_t* indices);
// Whether an icon's AND mask (1 bit a pixel, rows in the DIB's order) marks pixel x of the
// given row transparent; false where the mask's size ends first.
bool DibMaskBit(const uint8_t* mask, size_t size, int width, int row, int x);

// Decodes rows [first, first + count) of the DIB (counted in the DIB's own row order) into
// the matching rows of out, which has the DIB's size.
void DibDecodeRows(const DibLayout& layout, const void* bits, int first, int count, vinq::display::Surface* out);
// Encodes a surface into bits of 16 (5-5-5), 24 or 32 bits per pixel, rows in the layout's order.
void DibEncodeRows(const vinq::display::Surface& in, const DibLayout& layout, int first, int count, void* bits);

// A whole .bmp file, or a packed DIB (header, colours and bits, as bitmap resources hold
// them), into a surface; false when the data is not a bitmap we can read.
bool DecodeBmpFile(const uint8_t* data, size_t size, vinq::display::Surface* out);

} // namespace vinq::gdi
