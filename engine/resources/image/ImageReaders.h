// The readers behind ImageDecoder: each turns one format's bytes into a DecodedImage, the
// neutral picture the decoder then lays out as an ImageData. Rows top down. Pure functions
// over the caller's bytes; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/WinTypes.h"

namespace vinq::res {

struct DecodedImage {
    int width { 0 };
    int height { 0 };
    std::vector<uint8_t> palette; // red, green, blue; empty for true colour
    bool hasAlpha { false };
    int transparentIndex { -1 };   // GIF and PNG
    bool hasTransparentColour { false }; // a true-colour PNG's tRNS
    COLORREF transparentColour { 0 };
    int frameCount { 0 }; // the format's own count: GIF its images, the others 0
    // Every frame, stacked top down, already in the record's layout: blue, green, red and
    // alpha for true colour; an index, or index and alpha pairs, for indexed pictures. The
    // decoder hands this buffer to the record as it stands.
    std::unique_ptr<uint8_t[]> pixels;
    int framesMade { 0 };
    int bytesPerPixel { 0 };
    std::vector<int> delays; // hundredths of a second, one per frame

    int PaletteColours() const { return static_cast<int>(palette.size() / 3); }
    // Makes count frames of the image's size; false when the size is unusable (0, beyond the
    // record's 16-bit fields, or too many pixels). Frames start cleared (an indexed alpha at
    // 255) unless the reader writes every byte itself.
    bool MakeFrames(int count, bool indexed, bool cleared);
    // Whether frames of the image's size fit within those limits.
    bool CanHold(int frameCount) const;
    size_t FrameBytes() const { return size_t(width) * height * bytesPerPixel; }
    uint8_t* Frame(int k) { return pixels.get() + FrameBytes() * k; }
    // A palette of 2, 16 or 256 colours for the bit depth, black until filled.
    void MakePalette(int bitsPerPixel);
    void MakeGreyPalette(int levels);
};

// The bytes of one file read front to back by a library's read callback.
struct ByteSource {
    const BYTE* bytes;
    size_t length;
    size_t at { 0 };

    // Copies up to count bytes; returns how many there were.
    size_t Read(void* out, size_t count)
    {
        size_t n = count < length - at ? count : length - at;
        memcpy(out, bytes + at, n);
        at += n;
        return n;
    }
};

// Each gives false when the bytes are not a picture it can read.
bool ReadPng(const BYTE* bytes, size_t length, DecodedImage& out);
bool ReadJpeg(const BYTE* bytes, size_t length, DecodedImage& out);
bool ReadGif(const BYTE* bytes, size_t length, DecodedImage& out);
bool ReadTiff(const BYTE* bytes, size_t length, DecodedImage& out);
bool ReadBmp(const BYTE* bytes, size_t length, DecodedImage& out);
bool ReadIco(const BYTE* bytes, size_t length, DecodedImage& out);
bool ReadTga(const BYTE* bytes, size_t length, DecodedImage& out);
bool ReadWbmp(const BYTE* bytes, size_t length, DecodedImage& out);

} // namespace vinq::res
