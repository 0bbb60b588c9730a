// Writes ".pps" images and ".quad" palettes. A frame is given in its decoded layout (index;
// index and alpha; colour and alpha; colour with alpha 255) and is split into the planes
// and codes the coding asks for. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/ImageData.h"

namespace vinq::tools {

struct PpsFrameSource {
    uint16_t frameFlags { 0 }; // PPS_FRAME_INDEXED, PPS_FRAME_ALPHA
    uint32_t delay { 0 };
    std::vector<uint8_t> pixels; // the decoded frame: 1, 2 or 4 bytes a pixel
    // Coding 6 only: the colour plane as a zlib stream (frame flag 0x20) instead of RLE.
    bool zlibColour { false };
};

struct PpsSource {
    uint32_t flags { 0 }; // the image flags the file carries
    uint16_t width { 0 };
    uint16_t height { 0 };
    uint32_t transparent { 0 };
    std::string paletteName;      // with flag 2
    std::vector<uint8_t> palette; // with flag 4 and no name: red, green, blue
    uint16_t paletteCount { 0 };
    uint32_t trailer { 0 }; // with flag 0x20
    std::vector<PpsFrameSource> frames;
};

std::vector<uint8_t> EncodePps(const PpsSource& source, uint8_t coding);
// The run-length code of one plane (3 bytes a pixel when wide).
std::vector<uint8_t> EncodePpsRle(const std::vector<uint8_t>& plane, bool wide);
// A .pps source of a decoded image: its frames, palette, transparency and delays.
PpsSource PpsFromImage(const ImageData& image);
// The bytes of a ".quad" resource: 32-byte name, u16 count, count colours.
std::vector<uint8_t> EncodeQuad(const std::string& name, const std::vector<uint8_t>& colours);

} // namespace vinq::tools
