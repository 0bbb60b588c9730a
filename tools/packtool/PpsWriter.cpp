#include "tools/packtool/PpsWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/resources/PpsDecoder.h"

using namespace vinq::res;

namespace vinq::tools {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plane)
{
    uLongf length = compressBound(plane.size());
    std::vector<uint8_t> out(length);
    compress2(out.data(), &length, plane.data(), plane.size(), Z_BEST_COMPRESSION);
    out.resize(length);
    return out;
}

// One control byte (and the count's high part for long items).
void PutControl(std::vector<uint8_t>& out, size_t count, int op)
{
    if (count < 64) {
        out.push_back(static_cast<uint8_t>(count << 2 | op));
    } else {
        out.push_back(static_cast<uint8_t>((count & 63) << 2 | (op + 2)));
        out.push_back(static_cast<uint8_t>(count >> 6));
    }
}

} // namespace

std::vector<uint8_t> EncodePpsRle(const std::vector<uint8_t>& plane, bool wide)
{
    const size_t unit = wide ? 3 : 1, maxCount = 16383;
    size_t pixels = plane.size() / unit;
    auto same = [&](size_t a, size_t b) { return memcmp(&plane[a * unit], &plane[b * unit], unit) == 0; };
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < pixels) {
        size_t run = 1;
        while (i + run < pixels && run < maxCount && same(i, i + run))
            ++run;
        if (run >= 2) {
            PutControl(out, run, 0);
            out.insert(out.end(), &plane[i * unit], &plane[i * unit] + unit);
            i += run;
            continue;
        }
        size_t literal = 1;
        while (i + literal < pixels && literal < maxCount
            && !(i + literal + 1 < pixels && same(i + literal, i + literal + 1)))
            ++literal;
        PutControl(out, literal, 1);
        out.insert(out.end(), &plane[i * unit], &plane[(i + literal) * unit]);
        i += literal;
    }
    return out;
}

std::vector<uint8_t> EncodePps(const PpsSource& source, uint8_t coding)
{
    std::vector<uint8_t> out;
    out.insert(out.end(), { 'p', 'p', 's', coding });
    Put32(out, source.flags);
    Put16(out, static_cast<uint16_t>(source.frames.size()));
    Put16(out, source.width);
    Put16(out, source.height);
    Put16(out, 0);
    Put32(out, source.transparent);
    uint32_t byteSize = 0;
    for (const PpsFrameSource& f : source.frames)
        byteSize += static_cast<uint32_t>(f.pixels.size());
    Put32(out, byteSize);
    Put32(out, 0);
    Put16(out, source.paletteCount);
    Put16(out, 0);
    if (source.flags & IMAGE_GLOBAL_PALETTE) {
        char name[32] {};
        strncpy(name, source.paletteName.c_str(), sizeof name - 1);
        out.insert(out.end(), name, name + sizeof name);
    } else if (source.flags & IMAGE_PALETTE) {
        std::vector<uint8_t> palette = source.palette;
        palette.resize(source.paletteCount * 3u);
        out.insert(out.end(), palette.begin(), palette.end());
    }
    for (const PpsFrameSource& f : source.frames) {
        bool indexed = f.frameFlags & PPS_FRAME_INDEXED, alpha = f.frameFlags & PPS_FRAME_ALPHA;
        std::vector<uint8_t> colour, alphas;
        uint16_t frameFlags = f.frameFlags;
        if (coding == PPS_RAW) {
            colour = f.pixels;
        } else if (coding >= PPS_RLE && coding <= PPS_MIXED) {
            size_t bpp = indexed ? (alpha ? 2 : 1) : 4;
            std::vector<uint8_t> plane, alphaPlane;
            for (size_t p = 0; p + bpp <= f.pixels.size(); p += bpp) {
                size_t colourBytes = indexed ? 1 : 3;
                plane.insert(plane.end(), &f.pixels[p], &f.pixels[p] + colourBytes);
                if (alpha)
                    alphaPlane.push_back(f.pixels[p + bpp - 1]);
            }
            bool colourZlib = coding == PPS_ZLIB || (coding == PPS_MIXED && f.zlibColour);
            if (coding == PPS_MIXED && f.zlibColour)
                frameFlags |= PPS_FRAME_ZLIB;
            colour = colourZlib ? Deflate(plane) : EncodePpsRle(plane, !indexed);
            if (alpha)
                alphas = coding == PPS_RLE ? EncodePpsRle(alphaPlane, false) : Deflate(alphaPlane);
        }
        Put16(out, frameFlags);
        Put16(out, 0);
        Put32(out, f.delay);
        Put32(out, static_cast<uint32_t>(colour.size()));
        Put32(out, static_cast<uint32_t>(alphas.size()));
        Put32(out, static_cast<uint32_t>(f.pixels.size()));
        out.insert(out.end(), colour.begin(), colour.end());
        out.insert(out.end(), alphas.begin(), alphas.end());
    }
    if (source.flags & IMAGE_TRAILER)
        Put32(out, source.trailer);
    return out;
}

PpsSource PpsFromImage(const ImageData& image)
{
    PpsSource source;
    source.flags = static_cast<uint32_t>(image.flags) & ~uint32_t(IMAGE_GLOBAL_PALETTE | IMAGE_TRAILER);
    source.width = image.width;
    source.height = image.height;
    source.transparent = image.transparent;
    if (image.flags & IMAGE_PALETTE) {
        source.paletteCount = image.paletteCount;
        source.palette.assign(image.palette, image.palette + image.paletteCount * 3);
    }
    int bpp = ImageBytesPerPixel(image);
    bool anyAlpha = false;
    if (!(image.flags & IMAGE_PALETTE)) {
        for (uint32_t i = 3; i < image.byteSize && !anyAlpha; i += 4)
            anyAlpha = image.pixels[i] != 255;
    }
    uint16_t frameFlags = (image.flags & IMAGE_PALETTE) ? PPS_FRAME_INDEXED : 0;
    if ((image.flags & IMAGE_ALPHA) || anyAlpha)
        frameFlags |= PPS_FRAME_ALPHA;
    size_t frameBytes = size_t(image.width) * image.height * bpp;
    for (int k = 0; k < image.frameCount; ++k) {
        PpsFrameSource frame;
        frame.frameFlags = frameFlags;
        frame.delay = image.delays ? static_cast<uint32_t>(image.delays[k]) : 0;
        frame.pixels.assign(image.pixels + k * frameBytes, image.pixels + (k + 1) * frameBytes);
        source.frames.push_back(std::move(frame));
    }
    if (image.frameCount > 1 && image.delays)
        source.flags |= IMAGE_FRAMES;
    else
        source.flags &= ~uint32_t(IMAGE_FRAMES);
    return source;
}

std::vector<uint8_t> EncodeQuad(const std::string& name, const std::vector<uint8_t>& colours)
{
    std::vector<uint8_t> out(32, 0);
    memcpy(out.data(), name.data(), std::min<size_t>(name.size(), 31));
    Put16(out, static_cast<uint16_t>(colours.size() / 3));
    out.insert(out.end(), colours.begin(), colours.end() - colours.size() % 3);
    return out;
}

} // namespace vinq::tools
