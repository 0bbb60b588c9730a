#include "engine/resources/image/ImageDecoder.h"

#include <algorithm>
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

// Sets the alpha of every true-colour pixel: 0 where its colour is the key, else 255. Word by
// word over the pixels; answers how many were keyed out.
size_t ApplyColourKey(uint8_t* pixels, size_t count, bool keyed, COLORREF key)
{
    // The key's blue, green and red as they lie in a pixel's low three bytes; a key with a
    // top byte matches no colour.
    uint32_t bgr = keyed && key <= 0xFFFFFFu ? ((key & 0xFFu) << 16) | (key & 0xFF00u) | ((key >> 16) & 0xFFu)
                                              : 0xFFFFFFFFu;
    size_t keyedOut = 0;
    for (size_t i = 0; i < count; ++i, pixels += 4) {
        uint32_t p;
        memcpy(&p, pixels, 4);
        uint32_t colour = p & 0xFFFFFFu;
        bool hit = colour == bgr;
        keyedOut += hit;
        p = colour | (hit ? 0u : 0xFF000000u);
        memcpy(pixels, &p, 4);
    }
    return keyedOut;
}

// Lays the decoded picture out as the record's pixels, palette, transparency and frames. The
// reader's buffer becomes the record's pixels.
void Layout(DecodedImage& in, bool ownTransparency, ImageData* image)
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
    bool decoded = in.framesMade == frames && in.pixels;
    if (!decoded) {
        // Nothing decoded: one empty frame.
        image->width = image->height = 0;
    }
    size_t pixelCount = size_t(frames) * image->width * image->height;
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
        image->byteSize = static_cast<uint32_t>(pixelCount * (in.hasAlpha ? 2 : 1));
        image->pixels = decoded ? in.pixels.release() : new uint8_t[0];
        image->palette = new uint8_t[IMAGE_PALETTE_SIZE * 3]();
        memcpy(image->palette, in.palette.data(), in.palette.size());
        image->paletteCount = static_cast<uint16_t>(colours);
        if (!in.hasAlpha && transparentIndex >= 0 && transparentIndex < IMAGE_PALETTE_SIZE)
            count = static_cast<size_t>(
                std::count(image->pixels, image->pixels + pixelCount, static_cast<uint8_t>(transparentIndex)));
    } else {
        COLORREF key = IMAGE_COLOR_KEY;
        bool keyed = true;
        if (ownTransparency) {
            keyed = in.hasTransparentColour;
            if (keyed)
                key = in.transparentColour;
            image->transparent = key;
        }
        image->byteSize = static_cast<uint32_t>(pixelCount * 4);
        image->pixels = decoded ? in.pixels.release() : new uint8_t[0];
        if (!in.hasAlpha)
            count = ApplyColourKey(image->pixels, pixelCount, keyed, key);
    }
    // The first frame's delay is always 100 ms; the others come from the file.
    if (frames > 1) {
        image->delays = new int[frames];
        for (int k = 0; k < frames; ++k)
            image->delays[k] = k == 0 ? 100 : in.delays[k] * 10;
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

bool DecodedImage::MakeFrames(int count, bool indexed, bool cleared)
{
    if (!CanHold(count))
        return false;
    bytesPerPixel = indexed ? (hasAlpha ? 2 : 1) : 4;
    size_t bytes = FrameBytes() * count;
    pixels.reset(cleared ? new uint8_t[bytes]() : new uint8_t[bytes]);
    if (cleared && indexed && hasAlpha)
        for (size_t i = 1; i < bytes; i += 2)
            pixels[i] = 255;
    framesMade = count;
    delays.assign(size_t(count), 0);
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
