#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "engine/resources/image/ImageReaders.h"

namespace vinq::res {

namespace {

void ReadData(png_structp png, png_bytep out, png_size_t count)
{
    if (static_cast<ByteSource*>(png_get_io_ptr(png))->Read(out, count) != count)
        png_error(png, "truncated");
}

void Quiet(png_structp, png_const_charp) { }

void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Sets the transformations and the picture's shape from the header; the frame is made
// before any row is read.
bool Prepare(png_structp png, png_infop info, DecodedImage& out, int& rowBytes, std::vector<uint8_t>& paletteAlpha)
{
    png_uint_32 w, h;
    int depth, colourType;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, nullptr, nullptr, nullptr);
    out.width = static_cast<int>(std::min<png_uint_32>(w, 0x10000));
    out.height = static_cast<int>(std::min<png_uint_32>(h, 0x10000));
    if (depth == 16)
        png_set_strip_16(png);
    png_bytep trans = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    bool hasTrns = png_get_tRNS(png, info, &trans, &transCount, &transColour) != 0;
    bool indexed = true;
    switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE: {
        png_set_packing(png);
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        out.MakePalette(depth);
        for (int i = 0; i < count && i < out.PaletteColours(); ++i) {
            out.palette[i * 3] = colours[i].red;
            out.palette[i * 3 + 1] = colours[i].green;
            out.palette[i * 3 + 2] = colours[i].blue;
        }
        if (hasTrns) {
            // One fully transparent entry is a transparent index; anything more is alpha.
            int clear = -1, partial = 0;
            for (int i = 0; i < transCount; ++i) {
                if (trans[i] == 0 && clear < 0)
                    clear = i;
                else if (trans[i] != 255)
                    ++partial;
            }
            if (partial == 0 && clear >= 0)
                out.transparentIndex = clear;
            else if (partial > 0 || clear >= 0)
                out.hasAlpha = true;
            paletteAlpha.assign(256, 255);
            std::copy(trans, trans + std::min(transCount, 256), paletteAlpha.begin());
        }
        break;
    }
    case PNG_COLOR_TYPE_GRAY:
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        out.MakeGreyPalette(256);
        if (hasTrns && transColour) {
            int grey = transColour->gray;
            out.transparentIndex = depth == 16 ? grey >> 8 : depth < 8 ? grey * 255 / ((1 << depth) - 1) : grey;
        }
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        out.MakeGreyPalette(256);
        out.hasAlpha = true;
        break;
    case PNG_COLOR_TYPE_RGB:
        png_set_bgr(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        indexed = false;
        if (hasTrns && transColour) {
            int shift = depth == 16 ? 8 : 0;
            out.hasTransparentColour = true;
            out.transparentColour = RGB(transColour->red >> shift, transColour->green >> shift, transColour->blue >> shift);
        }
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(png);
        out.hasAlpha = true;
        indexed = false;
        break;
    default:
        return false;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rowBytes = static_cast<int>(png_get_rowbytes(png, info));
    int expected = out.width * (indexed ? (out.hasAlpha && colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1) : 4);
    // libpng writes every row, so the frame need not be cleared first.
    return rowBytes == expected && out.MakeFrames(1, indexed, false);
}

} // namespace

bool ReadPng(const BYTE* bytes, size_t length, DecodedImage& out)
{
    if (length < 8 || png_sig_cmp(bytes, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    ByteSource src { bytes, length };
    std::vector<png_bytep> rows;
    std::vector<uint8_t> paletteAlpha;
    int rowBytes = 0;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, ReadData);
    png_set_user_limits(png, 0xFFFF, 0xFFFF);
    png_read_info(png, info);
    if (!Prepare(png, info, out, rowBytes, paletteAlpha))
        png_error(png, "unusable");
    // Rows go straight into the frame. Indices that get an alpha beside them are read into
    // the second half of their row and spread into index, alpha pairs afterwards.
    bool spread = out.hasAlpha && !paletteAlpha.empty();
    size_t stride = size_t(out.width) * out.bytesPerPixel;
    uint8_t* frame = out.Frame(0);
    rows.resize(out.height);
    for (int y = 0; y < out.height; ++y)
        rows[y] = frame + size_t(y) * stride + (spread ? size_t(out.width) : 0);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    if (spread) {
        // Front to back: pair i lands on bytes 2i and 2i + 1, never ahead of index i + 1.
        for (int y = 0; y < out.height; ++y) {
            uint8_t* row = frame + size_t(y) * stride;
            const uint8_t* indices = row + out.width;
            for (int x = 0; x < out.width; ++x) {
                uint8_t index = indices[x];
                row[2 * x] = index;
                row[2 * x + 1] = paletteAlpha[index];
            }
        }
    }
    return true;
}

} // namespace vinq::res
