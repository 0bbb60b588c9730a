// Image files made in memory for the decoder's tests and benchmarks: PNG, GIF, JPEG and
// TIFF through their libraries' writers, BMP, ICO, TGA and WBMP from their byte layouts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

// 24-bit, rows given top down; stored bottom-up unless topDown.
std::vector<uint8_t> MakeBmp24(int w, int h, const std::vector<Rgb>& pixels, bool topDown = false);
// 1, 4 or 8 bits a pixel with the given palette (padded to the depth's size).
std::vector<uint8_t> MakeBmpIndexed(int w, int h, int bits, const std::vector<uint8_t>& indices,
    const std::vector<Rgb>& palette);

struct PngFixture {
    int width { 1 };
    int height { 1 };
    int colourType { 2 }; // PNG_COLOR_TYPE_*
    int depth { 8 };
    std::vector<uint8_t> pixels; // rows top down, packed as the colour type and depth give
    std::vector<Rgb> palette;
    std::vector<uint8_t> trns;  // palette alphas, or the grey / colour key as 16-bit values
};
std::vector<uint8_t> MakePng(const PngFixture& fixture);

struct GifFrameSpec {
    int left { 0 }, top { 0 }, width { 1 }, height { 1 };
    std::vector<uint8_t> indices;
    int delay { 0 }; // hundredths
    int transparent { -1 };
    int disposal { 0 };
};
std::vector<uint8_t> MakeGif(int screenW, int screenH, const std::vector<Rgb>& palette,
    const std::vector<GifFrameSpec>& frames);

std::vector<uint8_t> MakeGreyJpeg(int w, int h, const std::vector<uint8_t>& greys);
std::vector<uint8_t> MakeColourJpeg(int w, int h, Rgb fill);

// pages: each page is RGB pixels of w x h; with a palette the pages are indices instead.
std::vector<uint8_t> MakeTiff(const std::string& scratchPath, int w, int h,
    const std::vector<std::vector<uint8_t>>& pages, const std::vector<Rgb>& palette = {});

// 24-bit (bottom-left origin unless topDown) or 32-bit with alpha; run-length coded when rle.
std::vector<uint8_t> MakeTga(int w, int h, int depth, const std::vector<uint8_t>& bgrOrBgra, bool topDown, bool rle);
std::vector<uint8_t> MakeWbmp(int w, int h, const std::vector<uint8_t>& bits);
// An icon whose first image is an 8-bit bitmap with an AND mask (1 = transparent), followed
// by a second image that must be ignored.
std::vector<uint8_t> MakeIco(int w, int h, const std::vector<uint8_t>& indices, const std::vector<Rgb>& palette,
    const std::vector<uint8_t>& mask);
