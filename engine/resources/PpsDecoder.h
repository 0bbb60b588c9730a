// The engine's own palettised image format ".pps": a 32-byte header, a palette name or a
// local palette, frames of index or colour planes with optional alpha planes (raw,
// run-length, zlib or mixed), and an optional 4-byte trailer. Every plane and run stays
// inside its buffer; data that run short leave the rest of the frame zero. Stateless; any
// thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/resources/ImageData.h"
#include "platform/base/WinTypes.h"

struct PpsHeader {
    char magic[3]; // "pps"
    uint8_t coding;
    uint32_t flags; // become the ImageData flags
    uint16_t frameCount;
    uint16_t width;
    uint16_t height; // of one frame
    uint16_t unread1;
    uint32_t transparent;
    uint32_t byteSize; // of all decoded frames together
    uint32_t unread2;
    uint16_t paletteCount;
    uint16_t unread3;
};
static_assert(sizeof(PpsHeader) == 32);

struct PpsFrameHeader {
    uint16_t frameFlags; // PPS_FRAME_*
    uint16_t unread;
    uint32_t delay; // milliseconds
    uint32_t colourLength;
    uint32_t alphaLength;
    uint32_t decodedSize; // bytes of this frame's pixels in the output
};
static_assert(sizeof(PpsFrameHeader) == 20);

// Fills the image from the file bytes; the header's byte size, or 0 when the data are not a
// .pps file. A named palette is not bound here: its name goes to paletteName and the image
// keeps no palette.
uint32_t DecodePps(const BYTE* bytes, DWORD length, ImageData* image, std::string* paletteName);

namespace vinq::res {

constexpr uint16_t PPS_FRAME_INDEXED = 0x1;
constexpr uint16_t PPS_FRAME_ALPHA = 0x4;
constexpr uint16_t PPS_FRAME_ZLIB = 0x20; // coding 6: the colour data are a zlib stream

// Codings of the header's byte 3.
constexpr uint8_t PPS_RAW = 1;
constexpr uint8_t PPS_NONE = 2;
constexpr uint8_t PPS_RLE = 3;
constexpr uint8_t PPS_RLE_ZLIB_ALPHA = 4;
constexpr uint8_t PPS_ZLIB = 5;
constexpr uint8_t PPS_MIXED = 6;

// Decodes one run-length plane (3 bytes per pixel when wide) into out; returns the bytes
// written. Runs never pass the end of out or of the data.
size_t DecodePpsRle(const BYTE* data, size_t length, BYTE* out, size_t capacity, bool wide);

} // namespace vinq::res
