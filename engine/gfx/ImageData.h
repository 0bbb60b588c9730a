// The one record of every image the engine draws: size, pixels in one of three layouts,
// transparency, palette and animation frames stacked vertically in one buffer.
#pragma once

#include <cstdint>

enum ImageFlags : int32_t {
    IMAGE_TRANSPARENT = 0x1,    // some pixels equal the colour key or the transparent index
    IMAGE_GLOBAL_PALETTE = 0x2, // the palette belongs to the manager's palette table
    IMAGE_PALETTE = 0x4,        // pixels are palette indices
    IMAGE_ALPHA = 0x8,          // an alpha channel (palette images: index, alpha pairs)
    IMAGE_FRAMES = 0x10,        // a frame list with delays
    IMAGE_TRAILER = 0x20,       // the .pps trailer is present
};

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
    int* delays { nullptr };
    int16_t trailerHigh { 0 };
    int16_t trailerLow { 0 };
};
