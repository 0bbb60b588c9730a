#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/resources/image/ImageReaders.h"

namespace vinq::res {

namespace {

tsize_t Read(thandle_t handle, tdata_t out, tsize_t count)
{
    return static_cast<tsize_t>(static_cast<ByteSource*>(handle)->Read(out, static_cast<size_t>(count)));
}

tsize_t Write(thandle_t, tdata_t, tsize_t) { return 0; }

toff_t Seek(thandle_t handle, toff_t offset, int whence)
{
    ByteSource* src = static_cast<ByteSource*>(handle);
    toff_t base = whence == SEEK_CUR ? src->at : whence == SEEK_END ? src->length : 0;
    toff_t to = base + offset;
    if (to > src->length)
        return static_cast<toff_t>(-1);
    src->at = to;
    return to;
}

int Close(thandle_t) { return 0; }

toff_t Size(thandle_t handle) { return static_cast<ByteSource*>(handle)->length; }

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// Indexed pictures of up to 8 bits a pixel, in strips, keep their indices; the rest are read
// as colour.
bool ReadIndexed(TIFF* tif, uint16_t bits, uint16_t photometric, DecodedImage& out)
{
    int levels = 1 << bits;
    if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *r, *g, *b;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b))
            return false;
        out.MakePalette(bits);
        // Some writers store 8-bit colour maps.
        bool wide = false;
        for (int i = 0; i < levels; ++i)
            wide = wide || r[i] > 255 || g[i] > 255 || b[i] > 255;
        int shift = wide ? 8 : 0;
        for (int i = 0; i < levels; ++i) {
            out.palette[i * 3] = static_cast<uint8_t>(r[i] >> shift);
            out.palette[i * 3 + 1] = static_cast<uint8_t>(g[i] >> shift);
            out.palette[i * 3 + 2] = static_cast<uint8_t>(b[i] >> shift);
        }
    } else {
        out.MakeGreyPalette(levels);
        if (photometric == PHOTOMETRIC_MINISWHITE) {
            for (int i = 0; i < levels; ++i)
                memset(&out.palette[i * 3], 255 - (levels > 1 ? i * 255 / (levels - 1) : 0), 3);
        }
    }
    // Every pixel is written or the read fails, so the frame need not be cleared first.
    if (!out.MakeFrames(1, true, false))
        return false;
    tmsize_t lineBytes = TIFFScanlineSize(tif);
    if (lineBytes < (tmsize_t(out.width) * bits + 7) / 8)
        return false;
    std::vector<uint8_t> line(lineBytes);
    uint8_t* pixels = out.Frame(0);
    for (int y = 0; y < out.height; ++y) {
        if (TIFFReadScanline(tif, line.data(), y, 0) < 0)
            return false;
        for (int x = 0; x < out.width; ++x) {
            size_t bit = size_t(x) * bits;
            int value = (line[bit / 8] >> (8 - bits - bit % 8)) & (levels - 1);
            pixels[size_t(y) * out.width + x] = static_cast<uint8_t>(value);
        }
    }
    return true;
}

bool ReadColour(TIFF* tif, DecodedImage& out)
{
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0)
        out.hasAlpha = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA;
    // The library's raster is read into the frame itself, then each word's red and blue trade
    // places. A damaged strip may leave pixels unwritten: the frame starts cleared.
    if (!out.MakeFrames(1, false, true))
        return false;
    uint8_t* frame = out.Frame(0);
    if (!TIFFReadRGBAImageOriented(tif, out.width, out.height, reinterpret_cast<uint32_t*>(frame), ORIENTATION_TOPLEFT, 0))
        return false;
    size_t count = size_t(out.width) * out.height;
    for (uint8_t* p = frame; count > 0; --count, p += 4) {
        uint32_t abgr;
        memcpy(&abgr, p, 4);
        uint32_t argb = (abgr & 0xFF00FF00u) | ((abgr & 0xFFu) << 16) | ((abgr >> 16) & 0xFFu);
        memcpy(p, &argb, 4);
    }
    return true;
}

} // namespace

// The first image of the file only.
bool ReadTiff(const BYTE* bytes, size_t length, DecodedImage& out)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
    if (length < 8)
        return false;
    ByteSource src { bytes, length };
    std::unique_ptr<TIFF, TiffCloser> tif(
        TIFFClientOpen("memory", "rm", &src, Read, Write, Seek, Close, Size, nullptr, nullptr));
    if (!tif)
        return false;
    uint32_t w = 0, h = 0;
    uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    out.width = static_cast<int>(std::min<uint32_t>(w, 0x10000));
    out.height = static_cast<int>(std::min<uint32_t>(h, 0x10000));
    if (!out.CanHold(1))
        return false;
    bool indexed = samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8) && !TIFFIsTiled(tif.get())
        && planar == PLANARCONFIG_CONTIG
        && (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_MINISBLACK
            || photometric == PHOTOMETRIC_MINISWHITE);
    if (indexed)
        return ReadIndexed(tif.get(), bits, photometric, out);
    return ReadColour(tif.get(), out);
}

} // namespace vinq::res
