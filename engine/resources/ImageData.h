// The one record of every image the engine draws: size, pixels in one of three layouts,
// transparency, palette and animation frames stacked vertically in one buffer. A plain
// record: its owner's thread (the manager's images, the UI thread).
#pragma once

#include <cstdint>

// Pixels: 1 byte (palette index), 2 bytes (index, alpha) or 4 bytes (blue, green, red,
// alpha) each; frame k occupies rows k * height .. k * height + height - 1, top down.
struct ImageData {
    uint32_t id { 0 };
    uint16_t width { 0 };
    uint16_t height { 0 }; // rows of one frame
    uint8_t* pixels { nullptr };
    uint32_t byteSize { 0 };
    uint32_t transparent { 0 }; // palette index (256 and above: none), else a COLORREF key
    uint16_t frameCount { 0 };
    int32_t flags { 0 };
    uint8_t* palette { nullptr }; // red, green, blue triples
    uint16_t paletteCount { 0 };
    int* delays { nullptr }; // milliseconds per frame; null for a single frame
    int16_t trailerHigh { 0 };
    int16_t trailerLow { 0 };
};

namespace vinq::res {

enum ImageFlags : int32_t {
    IMAGE_TRANSPARENT = 0x1,    // some pixels equal the colour key or the transparent index
    IMAGE_GLOBAL_PALETTE = 0x2, // the palette belongs to the manager's palette table
    IMAGE_PALETTE = 0x4,        // pixels are palette indices
    IMAGE_ALPHA = 0x8,          // an alpha channel (palette images: index, alpha pairs)
    IMAGE_FRAMES = 0x10,        // a frame list with delays
    IMAGE_TRAILER = 0x20,       // the .pps trailer is present
};

// The colour key of every image that has no transparent colour of its own.
constexpr uint32_t IMAGE_COLOR_KEY = 0xff00ff;
// A palette always holds this many colours; those past paletteCount are black.
constexpr int IMAGE_PALETTE_SIZE = 256;

// Bytes per pixel of the image's layout.
inline int ImageBytesPerPixel(const ImageData& image)
{
    if (image.flags & IMAGE_PALETTE)
        return (image.flags & IMAGE_ALPHA) ? 2 : 1;
    return 4;
}

} // namespace vinq::res

// Frees the delays, the palette (unless it is a named global one) and the pixels, then
// zeroes every field. The record itself stays with its owner.
void FreeImageData(ImageData* image);
