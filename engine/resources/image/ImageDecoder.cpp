#include "engine/resources/image/ImageDecoder.h"

#include <cstring>
#include <string>

#include "engine/resources/EngineUtil.h"
#include "engine/resources/image/ImageReaders.h"

using namespace vinq::res;

namespace vinq::res {

namespace {

// Pictures past this many pixels (all frames together) are not decoded.
constexpr uint64_t kMaxPixels = 1u << 25;

// The colour a palette image gives when no index matches the key exactly.
constexpr uint32_t NO_KEY_INDEX = 0xff00fe;

enum class Format { Bmp, Gif, Jpg, Png, Ico, Tif, Tga, Pcx, Wbmp, Wmf, Mng };

struct FormatRow {
    const char* extension;
    Format format;
    bool (*read)(const BYTE*, size_t, DecodedImage&);
};

const FormatRow kFormats[] = {
    { ".bmp", Format::Bmp, ReadBmp }, { ".gif", Format::Gif, ReadGif }, { ".jpg", Format::Jpg, ReadJpeg },
    { ".png", Format::Png, ReadPng }, { ".ico", Format::Ico, ReadIco }, { ".tif", Format::Tif, ReadTiff },
    { ".tga", Format::Tga, ReadTga }, { ".pcx", Format::Pcx, nullptr }, { ".wbmp", Format::Wbmp, ReadWbmp },
    { ".wmf", Format::Wmf, nullptr }, { ".mng", Format::Mng, nullptr },
};

int NearestToKey(const std::vector<uint8_t>& palette)
{
    int best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i + 2 < palette.size(); i += 3) {
        int dr = palette[i] - 0xff, dg = palette[i + 1], db = palette[i + 2] - 0xff;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i / 3);
        }
    }
    return best;
}

// Lays the decoded picture out as the record's pixels, palette, transparency and frames.
void Layout(const DecodedImage& in, bool ownTransparency, ImageData* image)
{
    image->flags = IMAGE_TRANSPARENT;
    image->transparent = IMAGE_COLOR_KEY;
    if (in.hasAlpha)
        image->flags |= IMAGE_ALPHA;
    image->width = static_cast<uint16_t>(in.width);
    image->height = static_cast<uint16_t>(in.height);
    int frames = in.frameCount ? in.frameCount : 1;
    if (in.frameCount)
        image->flags |= IMAGE_FRAMES;
    image->frameCount = static_cast<uint16_t>(frames);
    if (in.frames.size() != size_t(frames)) {
        // Nothing decoded: one empty frame.
        image->width = image->height = 0;
    }
    size_t framePixels = size_t(image->width) * image->height;
    size_t count = 0;
    int colours = in.PaletteColours();
    if (colours >= 1 && colours <= IMAGE_PALETTE_SIZE) {
        image->flags |= IMAGE_PALETTE;
        int transparentIndex = in.transparentIndex;
        if (ownTransparency) {
            image->transparent = static_cast<uint32_t>(transparentIndex);
        } else {
            int nearest = NearestToKey(in.palette);
            const uint8_t* c = &in.palette[nearest * 3];
            bool exact = c[0] == 0xff && c[1] == 0 && c[2] == 0xff;
            transparentIndex = exact ? nearest : -1;
            image->transparent = exact ? static_cast<uint32_t>(nearest) : NO_KEY_INDEX;
        }
        int bpp = in.hasAlpha ? 2 : 1;
        image->byteSize = static_cast<uint32_t>(frames * framePixels * bpp);
        image->pixels = new uint8_t[image->byteSize]();
        image->palette = new uint8_t[IMAGE_PALETTE_SIZE * 3]();
        memcpy(image->palette, in.palette.data(), in.palette.size());
        image->paletteCount = static_cast<uint16_t>(colours);
        for (int k = 0; k < frames && framePixels; ++k) {
            const DecodedImage::Frame& f = in.frames[k];
            uint8_t* out = image->pixels + k * framePixels * bpp;
            for (size_t i = 0; i < framePixels; ++i) {
                if (in.hasAlpha) {
                    out[2 * i] = f.pixels[i];
                    out[2 * i + 1] = f.alpha[i];
                } else {
                    out[i] = f.pixels[i];
                    count += f.pixels[i] == transparentIndex;
                }
            }
        }
    } else {
        COLORREF key = IMAGE_COLOR_KEY;
        bool keyed = true;
        if (ownTransparency) {
            keyed = in.hasTransparentColour;
            if (keyed)
                key = in.transparentColour;
            image->transparent = key;
        }
        image->byteSize = static_cast<uint32_t>(frames * framePixels * 4);
        image->pixels = new uint8_t[image->byteSize]();
        for (int k = 0; k < frames && framePixels; ++k) {
            const uint8_t* src = in.frames[k].pixels.data();
            uint8_t* out = image->pixels + k * framePixels * 4;
            for (size_t i = 0; i < framePixels; ++i, src += 4, out += 4) {
                out[0] = src[0], out[1] = src[1], out[2] = src[2];
                if (in.hasAlpha) {
                    out[3] = src[3];
                } else if (keyed && RGB(src[2], src[1], src[0]) == key) {
                    out[3] = 0;
                    ++count;
                } else {
                    out[3] = 255;
                }
            }
        }
    }
    // The first frame's delay is always 100 ms; the others come from the file.
    if (frames > 1) {
        image->delays = new int[frames];
        for (int k = 0; k < frames; ++k)
            image->delays[k] = k == 0 ? 100 : in.frames[k].delay * 10;
    }
    if (!in.hasAlpha && count == 0)
        image->flags &= ~IMAGE_TRANSPARENT;
}

} // namespace

bool DecodedImage::CanHold(int frameCount) const
{
    return width > 0 && height > 0 && width <= 0xFFFF && height <= 0xFFFF && frameCount > 0
        && uint64_t(width) * height * frameCount <= kMaxPixels;
}

bool DecodedImage::AddFrame(bool indexed)
{
    if (!CanHold(static_cast<int>(frames.size()) + 1))
        return false;
    Frame& frame = frames.emplace_back();
    frame.pixels.assign(size_t(width) * height * (indexed ? 1 : 4), 0);
    if (indexed && hasAlpha)
        frame.alpha.assign(size_t(width) * height, 255);
    return true;
}

void DecodedImage::MakePalette(int bitsPerPixel)
{
    int colours = bitsPerPixel <= 1 ? 2 : bitsPerPixel <= 4 ? 16 : 256;
    palette.assign(colours * 3, 0);
}

void DecodedImage::MakeGreyPalette(int levels)
{
    MakePalette(levels <= 2 ? 1 : levels <= 16 ? 4 : 8);
    for (int i = 0; i < levels; ++i)
        memset(&palette[i * 3], levels > 1 ? i * 255 / (levels - 1) : 0, 3);
}

} // namespace vinq::res

BOOL ImageDecoder::Decode(const BYTE* bytes, DWORD length, const char* extension, ImageData* image) const
{
    const FormatRow* row = nullptr;
    for (const FormatRow& r : kFormats) {
        if (strcmp(r.extension, extension) == 0)
            row = &r;
    }
    if (!row)
        return FALSE;
    uint32_t id = image->id;
    FreeImageData(image);
    image->id = id;
    DecodedImage decoded;
    if (!row->read || !row->read(bytes, length, decoded))
        decoded = DecodedImage {};
    bool ownTransparency = row->format == Format::Gif || row->format == Format::Png;
    Layout(decoded, ownTransparency, image);
    return TRUE;
}

BOOL ImageDecoder::DecodeFile(const char* path, const char* extension, ImageData* image) const
{
    std::string copy(path);
    DWORD length = 0;
    BYTE* bytes = ReadWholeFile(copy.data(), &length);
    if (!bytes)
        return FALSE;
    BOOL ok = Decode(bytes, length, extension, image);
    delete[] bytes;
    return ok;
}
