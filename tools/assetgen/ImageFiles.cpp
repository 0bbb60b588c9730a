#include "tools/assetgen/ImageFiles.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/resources/PpsDecoder.h"
#include "tools/packtool/PpsWriter.h"

using namespace vinq::res;

namespace vinq::tools {

namespace {

constexpr Rgba kMagenta { 255, 0, 255, 255 };

void Put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

uint32_t Key(Rgba c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// Opaque enough to show: laid on the matte; otherwise the transparent colour.
Rgba Flatten(Rgba c, Rgba matte, Rgba transparent)
{
    if (c.a < 128)
        return transparent;
    Rgba out = Mix(matte, c, c.a / 255.0);
    out.a = 255;
    return out;
}

int TotalRows(const Picture& p) { return p.Height() * p.Frames(); }

Rgba Pixel(const Picture& p, int row, int x) { return p.At(row / p.Height(), x, row % p.Height()); }

} // namespace

ColourTable ColourTable::Of(const std::vector<const Picture*>& pictures, int count)
{
    std::map<uint32_t, int> histogram;
    for (const Picture* picture : pictures)
        for (const Rgba& c : picture->Pixels())
            if (c.a >= 128)
                ++histogram[Key(c)];
    struct Box {
        std::vector<std::pair<uint32_t, int>> colours;
    };
    std::vector<Box> boxes(1);
    for (const auto& entry : histogram)
        boxes[0].colours.push_back(entry);
    auto channel = [](uint32_t key, int ch) { return static_cast<int>((key >> (16 - 8 * ch)) & 0xFF); };
    while (static_cast<int>(boxes.size()) < count) {
        int best = -1, bestRange = 0, bestChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2)
                continue;
            for (int ch = 0; ch < 3; ++ch) {
                auto [lo, hi] = std::minmax_element(boxes[i].colours.begin(), boxes[i].colours.end(),
                    [&](const auto& a, const auto& b) { return channel(a.first, ch) < channel(b.first, ch); });
                int range = channel(hi->first, ch) - channel(lo->first, ch);
                if (range > bestRange)
                    best = static_cast<int>(i), bestRange = range, bestChannel = ch;
            }
        }
        if (best < 0)
            break;
        auto& colours = boxes[best].colours;
        std::sort(colours.begin(), colours.end(), [&](const auto& a, const auto& b) {
            return std::make_pair(channel(a.first, bestChannel), a.first) < std::make_pair(channel(b.first, bestChannel), b.first);
        });
        Box upper;
        upper.colours.assign(colours.begin() + static_cast<ptrdiff_t>(colours.size() / 2), colours.end());
        colours.resize(colours.size() / 2);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgba> table;
    for (const Box& box : boxes) {
        if (box.colours.empty())
            continue;
        double sum[3] {}, n = 0;
        for (const auto& [key, weight] : box.colours) {
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += channel(key, ch) * weight;
            n += weight;
        }
        table.push_back({ static_cast<uint8_t>(sum[0] / n + 0.5), static_cast<uint8_t>(sum[1] / n + 0.5),
            static_cast<uint8_t>(sum[2] / n + 0.5), 255 });
    }
    return ColourTable(std::move(table));
}

int ColourTable::Nearest(Rgba c) const
{
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < m_colours.size(); ++i) {
        const Rgba& p = m_colours[i];
        long dr = p.r - c.r, dg = p.g - c.g, db = p.b - c.b;
        long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || d < bestDistance)
            best = static_cast<int>(i), bestDistance = d;
    }
    return best;
}

Bytes EncodePng(const Picture& picture)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, picture.Width(), TotalRows(picture), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(picture.Width()) * 4);
    for (int y = 0; y < TotalRows(picture); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            Rgba c = Pixel(picture, y, x);
            std::memcpy(&row[static_cast<size_t>(x) * 4], &c, 4);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes EncodeBmp(const Picture& picture, Rgba matte)
{
    int w = picture.Width(), h = TotalRows(picture);
    uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    Bytes out { 'B', 'M' };
    Put32(out, 54 + stride * h);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, w);
    Put32(out, h);
    Put16(out, 1);
    Put16(out, 24);
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < w; ++x) {
            Rgba c = Flatten(Pixel(picture, y, x), matte, kMagenta);
            out.insert(out.end(), { c.b, c.g, c.r });
        }
        out.resize(start + stride, 0);
    }
    return out;
}

Bytes EncodeIco(const std::vector<const Picture*>& images)
{
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(images.size()));
    std::vector<Bytes> entries;
    for (const Picture* image : images) {
        int w = image->Width(), h = image->Height();
        uint32_t maskStride = ((static_cast<uint32_t>(w) + 31) / 32) * 4;
        Bytes dib;
        Put32(dib, 40);
        Put32(dib, w);
        Put32(dib, 2 * h);
        Put16(dib, 1);
        Put16(dib, 32);
        for (int i = 0; i < 6; ++i)
            Put32(dib, 0);
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) {
                Rgba c = image->At(0, x, y);
                dib.insert(dib.end(), { c.b, c.g, c.r, c.a });
            }
        }
        for (int y = h - 1; y >= 0; --y) {
            Bytes row(maskStride, 0);
            for (int x = 0; x < w; ++x) {
                if (image->At(0, x, y).a < 128)
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
            dib.insert(dib.end(), row.begin(), row.end());
        }
        entries.push_back(std::move(dib));
    }
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(images[i]->Width() % 256));
        out.push_back(static_cast<uint8_t>(images[i]->Height() % 256));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<uint32_t>(entries[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(entries[i].size());
    }
    for (const Bytes& entry : entries)
        out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

Bytes EncodeJpeg(const Picture& picture, int quality)
{
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr err {};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.Width());
    cinfo.image_height = static_cast<JDIMENSION>(TotalRows(picture));
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(picture.Width()) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < picture.Width(); ++x) {
            Rgba c = Pixel(picture, static_cast<int>(cinfo.next_scanline), x);
            row[x * 3] = c.r, row[x * 3 + 1] = c.g, row[x * 3 + 2] = c.b;
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

Bytes EncodeGif(const Picture& picture, Rgba matte)
{
    Picture flat(picture.Width(), picture.Height(), picture.Frames());
    for (int f = 0; f < picture.Frames(); ++f)
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                flat.At(f, x, y) = Flatten(picture.At(f, x, y), matte, {});
    ColourTable table = ColourTable::Of({ &flat }, 255);
    std::vector<GifColorType> colours(256, GifColorType { 255, 0, 255 });
    for (size_t i = 0; i < table.Colours().size(); ++i)
        colours[i + 1] = { table.Colours()[i].r, table.Colours()[i].g, table.Colours()[i].b };

    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out,
        [](GifFileType* g, const GifByteType* data, int length) {
            auto* o = static_cast<Bytes*>(g->UserData);
            o->insert(o->end(), data, data + length);
            return length;
        },
        &error);
    if (!gif)
        return {};
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifPutScreenDesc(gif, picture.Width(), picture.Height(), 8, 0, map);
    if (picture.Frames() > 1) {
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        const unsigned char loop[3] = { 1, 0, 0 };
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    std::map<uint32_t, int> cache;
    std::vector<GifPixelType> line(static_cast<size_t>(picture.Width()));
    for (int f = 0; f < picture.Frames(); ++f) {
        GraphicsControlBlock gcb {};
        gcb.DisposalMode = DISPOSE_BACKGROUND;
        gcb.TransparentColor = 0;
        gcb.DelayTime = f < static_cast<int>(picture.Delays().size()) ? picture.Delays()[f] / 10 : 10;
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        EGifPutImageDesc(gif, 0, 0, picture.Width(), picture.Height(), false, nullptr);
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                Rgba c = flat.At(f, x, y);
                if (!c.a) {
                    line[x] = 0;
                    continue;
                }
                auto found = cache.find(Key(c));
                if (found == cache.end())
                    found = cache.emplace(Key(c), table.Nearest(c) + 1).first;
                line[x] = static_cast<GifPixelType>(found->second);
            }
            EGifPutLine(gif, line.data(), picture.Width());
        }
    }
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    return out;
}

Bytes EncodePpsColour(const Picture& picture)
{
    PpsSource source;
    source.flags = IMAGE_ALPHA | (picture.Frames() > 1 ? IMAGE_FRAMES : 0);
    source.width = static_cast<uint16_t>(picture.Width());
    source.height = static_cast<uint16_t>(picture.Height());
    source.transparent = IMAGE_COLOR_KEY;
    for (int f = 0; f < picture.Frames(); ++f) {
        PpsFrameSource frame;
        frame.frameFlags = PPS_FRAME_ALPHA;
        frame.delay = f < static_cast<int>(picture.Delays().size()) ? picture.Delays()[f] : 0;
        frame.zlibColour = true;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                Rgba c = picture.At(f, x, y);
                frame.pixels.insert(frame.pixels.end(), { c.b, c.g, c.r, c.a });
            }
        source.frames.push_back(std::move(frame));
    }
    return EncodePps(source, PPS_MIXED);
}

Bytes EncodePpsIndexed(const Picture& picture, const std::string& paletteName, const ColourTable& palette)
{
    PpsSource source;
    source.flags = IMAGE_GLOBAL_PALETTE | IMAGE_PALETTE | IMAGE_ALPHA;
    source.width = static_cast<uint16_t>(picture.Width());
    source.height = static_cast<uint16_t>(picture.Height());
    source.transparent = IMAGE_PALETTE_SIZE;
    source.paletteName = paletteName;
    source.paletteCount = static_cast<uint16_t>(palette.Colours().size());
    std::map<uint32_t, int> cache;
    for (int f = 0; f < picture.Frames(); ++f) {
        PpsFrameSource frame;
        frame.frameFlags = PPS_FRAME_INDEXED | PPS_FRAME_ALPHA;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                Rgba c = picture.At(f, x, y);
                auto found = cache.find(Key(c));
                if (found == cache.end())
                    found = cache.emplace(Key(c), palette.Nearest(c)).first;
                frame.pixels.push_back(static_cast<uint8_t>(found->second));
                frame.pixels.push_back(c.a);
            }
        source.frames.push_back(std::move(frame));
    }
    return EncodePps(source, PPS_RLE_ZLIB_ALPHA);
}

} // namespace vinq::tools
