/*
 * Encodes small test images and returns each as the bytes of a complete file, with no state kept
 * between calls. For BMP and ICO, rows are packed and padded first, Dib puts the bitmap header and
 * palette in front, and a file header or icon directory goes ahead of that with offsets worked out
 * from the sizes. PNG and GIF bytes reach the vector through write callbacks, JPEG through a
 * memory buffer and TIFF through a scratch file that is read back. The makers index their inputs
 * directly, so pixel vectors must cover the full width and height.
 */
#include "tests/engine_resources/ImageFixtures.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>

#include <jpeglib.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first makes the value little-endian. A height of -2, cast to uint32_t by the caller,
// goes out as FE FF FF FF.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// BITMAPINFOHEADER, palette and rows of a bitmap; used by BMP and ICO.
std::vector<uint8_t> Dib(int w, int h, int storedHeight, int bits, const std::vector<Rgb>& palette,
    const std::vector<std::vector<uint8_t>>& rowsBottomUp)
{
    // The fields before the palette must add up to 40 bytes, since the callers' pixel offsets
    // count on that. The stored height can differ from the image height: negative for top-down
    // rows, doubled for an icon.
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(storedHeight));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // The header's colour count of zero means a full table, so 4 bits with 3 colours needs 13
    // black entries after them. Colours beyond the table are left out.
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) {
            Rgb c = i < int(palette.size()) ? palette[i] : Rgb { 0, 0, 0 };
            out.insert(out.end(), { c.b, c.g, c.r, 0 });
        }
    }
    (void)h;
    for (const auto& row : rowsBottomUp)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}

// Puts the leftmost pixel in the highest bits and pads the row to a multiple of 4 bytes. It suits
// 1, 4 and 8 bits, where no value crosses a byte; a value too large for its bits would spill into
// its neighbour.
std::vector<uint8_t> PackRow(const std::vector<uint8_t>& values, int bits)
{
    std::vector<uint8_t> row(((values.size() * bits + 31) / 32) * 4, 0);
    for (size_t x = 0; x < values.size(); ++x) {
        size_t bit = x * bits;
        // With 4 bits, x = 0 shifts by 4 into the high half of the byte and x = 1 shifts by 0 into
        // the low half.
        row[bit / 8] |= static_cast<uint8_t>(values[x] << (8 - bits - bit % 8));
    }
    return row;
}

std::vector<uint8_t> FileHeader(size_t total, size_t pixelOffset)
{
    std::vector<uint8_t> out { 'B', 'M' };
    Put32(out, static_cast<uint32_t>(total));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(pixelOffset));
    return out;
}

} // namespace

std::vector<uint8_t> MakeBmp24(int w, int h, const std::vector<Rgb>& pixels, bool topDown)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int i = 0; i < h; ++i) {
        int y = topDown ? i : h - 1 - i;
        std::vector<uint8_t> row;
        for (int x = 0; x < w; ++x) {
            const Rgb& c = pixels[size_t(y) * w + x];
            row.insert(row.end(), { c.b, c.g, c.r });
        }
        // Three pixels give 9 bytes, padded to 12.
        row.resize((row.size() + 3) / 4 * 4, 0);
        rows.push_back(row);
    }
    // A negative height marks top-down storage, so its sign must agree with the row order chosen
    // above.
    std::vector<uint8_t> dib = Dib(w, h, topDown ? -h : h, 24, {}, rows);
    std::vector<uint8_t> out = FileHeader(14 + dib.size(), 54);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

std::vector<uint8_t> MakeBmpIndexed(int w, int h, int bits, const std::vector<uint8_t>& indices,
    const std::vector<Rgb>& palette)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int y = h - 1; y >= 0; --y)
        rows.push_back(PackRow(std::vector<uint8_t>(indices.begin() + y * w, indices.begin() + (y + 1) * w), bits));
    std::vector<uint8_t> dib = Dib(w, h, h, bits, palette, rows);
    // The palette takes 4 bytes for each of its 1 << bits entries, so pixels start at 62 for 1 bit
    // and at 1078 for 8.
    std::vector<uint8_t> out = FileHeader(14 + dib.size(), 54 + (size_t(4) << bits));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

std::vector<uint8_t> MakePng(const PngFixture& fixture)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.depth, fixture.colourType, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const Rgb& c : fixture.palette)
        palette.push_back({ c.r, c.g, c.b });
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_color_16 key {};
    // Must be set before png_write_info, because the tRNS chunk goes ahead of the image data. A
    // palette image takes one alpha per entry; other types take a single key colour, grey from the
    // first value, or red, green and blue when there are three.
    if (!fixture.trns.empty()) {
        if (fixture.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, fixture.trns.data(), static_cast<int>(fixture.trns.size()), nullptr);
        } else {
            key.gray = fixture.trns[0];
            if (fixture.trns.size() >= 3)
                key.red = fixture.trns[0], key.green = fixture.trns[1], key.blue = fixture.trns[2];
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    // Taken from the header fields, so packed depths work too: 9 pixels of 1-bit grey use 2 bytes
    // a row.
    size_t rowBytes = png_get_rowbytes(png, info);
    for (int y = 0; y < fixture.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&fixture.pixels[y * rowBytes]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> MakeGif(int screenW, int screenH, const std::vector<Rgb>& palette,
    const std::vector<GifFrameSpec>& frames)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* data, int n) {
            auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
            v->insert(v->end(), data, data + n);
            return n;
        },
        &error);
    std::vector<GifColorType> colours;
    for (const Rgb& c : palette)
        colours.push_back({ c.r, c.g, c.b });
    // GIF colour tables hold a power of two entries, and GifMakeMapObject refuses other counts.
    // Five colours give bits = 3 and are padded with black to 8.
    int bits = 1;
    while ((1 << bits) < int(colours.size()))
        ++bits;
    colours.resize(size_t(1) << bits, GifColorType { 0, 0, 0 });
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    // Graphics control extensions belong to GIF89, and the version is written with the screen
    // descriptor, so this comes first.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenW, screenH, bits, 0, map);
    for (const GifFrameSpec& f : frames) {
        GraphicsControlBlock gcb {};
        gcb.DisposalMode = f.disposal;
        gcb.DelayTime = f.delay;
        gcb.TransparentColor = f.transparent;
        GifByteType ext[4];
        size_t n = EGifGCBToExtension(&gcb, ext);
        // The control block applies to the image that follows it, so it must precede the image
        // descriptor. A transparent value of -1 leaves the transparency flag clear.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr);
        for (int y = 0; y < f.height; ++y)
            EGifPutLine(gif, const_cast<GifPixelType*>(&f.indices[size_t(y) * f.width]), f.width);
    }
    // Closing writes the trailer byte through the callback, so out is complete only after this.
    // The map is still ours to free, as the library made its own copy.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

namespace {

std::vector<uint8_t> Jpeg(int w, int h, int components, J_COLOR_SPACE space, const std::vector<uint8_t>& samples)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on the input colour space, and they would overwrite a quality set
    // earlier.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[size_t(info.next_scanline) * w * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated the buffer because it was given null; finishing sets its final
    // address and size. It outlives the compressor and must be freed here.
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

} // namespace

std::vector<uint8_t> MakeGreyJpeg(int w, int h, const std::vector<uint8_t>& greys)
{
    return Jpeg(w, h, 1, JCS_GRAYSCALE, greys);
}

std::vector<uint8_t> MakeColourJpeg(int w, int h, Rgb fill)
{
    std::vector<uint8_t> samples;
    // One flat colour leaves no edges for the default chroma subsampling to blend.
    for (int i = 0; i < w * h; ++i)
        samples.insert(samples.end(), { fill.r, fill.g, fill.b });
    return Jpeg(w, h, 3, JCS_RGB, samples);
}

std::vector<uint8_t> MakeTiff(const std::string& scratchPath, int w, int h,
    const std::vector<std::vector<uint8_t>>& pages, const std::vector<Rgb>& palette)
{
    TIFF* tif = TIFFOpen(scratchPath.c_str(), "w");
    for (const auto& page : pages) {
        bool indexed = !palette.empty();
        // Writing a directory starts a fresh one, so the tags are set again for each page. Bits
        // per sample must precede the colour map, whose length libtiff derives from it.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, indexed ? 1 : 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, indexed ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        std::vector<uint16_t> r(256), g(256), b(256);
        if (indexed) {
            // TIFF colour maps are 16-bit; multiplying by 257 takes 255 to 65535 exactly. The
            // palette may have at most 256 colours.
            for (size_t i = 0; i < palette.size(); ++i)
                r[i] = palette[i].r * 257, g[i] = palette[i].g * 257, b[i] = palette[i].b * 257;
            TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
        int stride = w * (indexed ? 1 : 3);
        for (int y = 0; y < h; ++y)
            TIFFWriteScanline(tif, const_cast<uint8_t*>(&page[size_t(y) * stride]), y, 0);
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    // Read only after TIFFClose has flushed the file, which stays on disk afterwards.
    std::ifstream in(scratchPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> MakeTga(int w, int h, int depth, const std::vector<uint8_t>& pixels, bool topDown, bool rle)
{
    std::vector<uint8_t> out { 0, 0, static_cast<uint8_t>(rle ? 10 : 2), 0, 0, 0, 0, 0 };
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(w));
    Put16(out, static_cast<uint32_t>(h));
    out.push_back(static_cast<uint8_t>(depth));
    // The low bits give the number of alpha bits, and 0x20 marks a top-left origin.
    out.push_back(static_cast<uint8_t>((depth == 32 ? 8 : 0) | (topDown ? 0x20 : 0)));
    size_t unit = depth / 8;
    for (int i = 0; i < h; ++i) {
        int y = topDown ? i : h - 1 - i;
        const uint8_t* row = &pixels[size_t(y) * w * unit];
        if (!rle) {
            out.insert(out.end(), row, row + w * unit);
            continue;
        }
        // One run packet per row when it is uniform, else raw packets of one pixel.
        bool uniform = true;
        for (int x = 1; x < w; ++x)
            uniform = uniform && memcmp(row, row + x * unit, unit) == 0;
        if (uniform) {
            // The run length is stored less one in 7 bits, so 128 pixels give 0xFF and rows must
            // not be wider.
            out.push_back(static_cast<uint8_t>(0x80 | (w - 1)));
            out.insert(out.end(), row, row + unit);
        } else {
            for (int x = 0; x < w; ++x) {
                out.push_back(0);
                out.insert(out.end(), row + x * unit, row + (x + 1) * unit);
            }
        }
    }
    return out;
}

std::vector<uint8_t> MakeWbmp(int w, int h, const std::vector<uint8_t>& bits)
{
    // Sizes are multi-byte integers in this format; one byte holds them up to 127.
    std::vector<uint8_t> out { 0, 0, static_cast<uint8_t>(w), static_cast<uint8_t>(h) };
    for (int y = 0; y < h; ++y) {
        // Rows pad to whole bytes, not to 4 as in PackRow: 10 pixels take 2 bytes.
        std::vector<uint8_t> row((w + 7) / 8, 0);
        for (int x = 0; x < w; ++x)
            row[x / 8] |= static_cast<uint8_t>(bits[size_t(y) * w + x] << (7 - x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> MakeIco(int w, int h, const std::vector<uint8_t>& indices, const std::vector<Rgb>& palette,
    const std::vector<uint8_t>& mask)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int y = h - 1; y >= 0; --y)
        rows.push_back(PackRow(std::vector<uint8_t>(indices.begin() + y * w, indices.begin() + (y + 1) * w), 8));
    for (int y = h - 1; y >= 0; --y)
        rows.push_back(PackRow(std::vector<uint8_t>(mask.begin() + y * w, mask.begin() + (y + 1) * w), 1));
    // The stored height counts the colour rows and the mask rows together, hence twice h.
    std::vector<uint8_t> first = Dib(w, h, 2 * h, 8, palette, rows);
    std::vector<uint8_t> second = Dib(1, 1, 2, 8, { { 9, 9, 9 } }, { PackRow({ 0 }, 8), PackRow({ 0 }, 1) });
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 2);
    // The directory is 6 bytes plus two 16-byte entries, so the first bitmap starts at 38 and the
    // second right after it.
    size_t offset = 6 + 2 * 16;
    for (const auto* image : { &first, &second }) {
        out.insert(out.end(), { static_cast<uint8_t>(w), static_cast<uint8_t>(h), 0, 0 });
        Put16(out, 1);
        Put16(out, 8);
        Put32(out, static_cast<uint32_t>(image->size()));
        Put32(out, static_cast<uint32_t>(offset));
        offset += image->size();
    }
    out.insert(out.end(), first.begin(), first.end());
    out.insert(out.end(), second.begin(), second.end());
    return out;
}
