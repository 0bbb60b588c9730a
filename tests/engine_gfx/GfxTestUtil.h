// Small builders for the drawing tests: canvases and images made from pixel lists.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/Canvas.h"
#include "engine/gfx/DrawState.h"
#include "engine/resources/ImageData.h"

struct TestCanvas {
    std::vector<uint32_t> pixels;
    Canvas canvas;
    TestCanvas(int w, int h, uint32_t fill = 0)
        : pixels(static_cast<size_t>(w) * h, fill)
    {
        canvas = Canvas { pixels.data(), w, h, 4 };
    }
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * canvas.width + x]; }
};

struct TestImage {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> palette;
    ImageData data;
    static TestImage Rgba(int w, int h, const std::vector<uint32_t>& px, int flags)
    {
        TestImage t;
        t.bytes.resize(px.size() * 4);
        for (size_t i = 0; i < px.size(); ++i)
            for (int b = 0; b < 4; ++b)
                t.bytes[i * 4 + b] = static_cast<uint8_t>(px[i] >> (8 * b));
        t.Fill(w, h, flags);
        return t;
    }
    // Palette image: bytes are indices, or index, alpha pairs with IMAGE_ALPHA.
    static TestImage Indexed(int w, int h, std::vector<uint8_t> bytes, std::vector<uint8_t> rgb, int flags,
        uint32_t transparent)
    {
        TestImage t;
        size_t rgbCount = rgb.size() / 3;
        t.bytes = std::move(bytes);
        t.palette = std::move(rgb);
        if (!t.palette.empty())
            t.palette.resize(vinq::res::IMAGE_PALETTE_SIZE * 3);
        t.Fill(w, h, flags | vinq::res::IMAGE_PALETTE);
        t.data.palette = t.palette.empty() ? nullptr : t.palette.data();
        t.data.paletteCount = static_cast<uint16_t>(rgbCount);
        t.data.transparent = transparent;
        return t;
    }
    void Fill(int w, int h, int flags)
    {
        data.width = static_cast<uint16_t>(w);
        data.height = static_cast<uint16_t>(h);
        data.pixels = bytes.data();
        data.byteSize = static_cast<uint32_t>(bytes.size());
        data.frameCount = 1;
        data.flags = flags;
        data.transparent = 256;
    }
};

// An unrotated element whose top-left corner lands on (left, top).
inline DrawState ElementAt(int left, int top, int w, int h, double angle = 0.0, uint32_t flags = 0)
{
    DrawState s;
    s.screenX = left + (w + 1) / 2;
    s.screenY = top + (h + 1) / 2;
    s.width = w;
    s.height = h;
    s.angle = angle;
    s.flags = flags;
    return s;
}

#include <cstring>

#include "engine/resources/ResourceManager.h"

// Registers a generated 32-bit image with the process's resource manager; returns its id.
inline int RegisterTestImage(const char* key, int w, int h, const std::vector<uint32_t>& px, int flags)
{
    ImageData* image = new ImageData;
    image->width = static_cast<uint16_t>(w);
    image->height = static_cast<uint16_t>(h);
    image->pixels = new uint8_t[px.size() * 4];
    std::memcpy(image->pixels, px.data(), px.size() * 4);
    image->byteSize = static_cast<uint32_t>(px.size() * 4);
    image->frameCount = 1;
    image->flags = flags;
    image->transparent = 256;
    return ResourceManager::Instance()->RegisterGenerated(key, vinq::res::RESOURCE_LOADED, vinq::res::KIND_IMAGE, vinq::res::KIND_IMAGE, image);
}

inline int RegisterSolidImage(const char* key, int w, int h, uint32_t pixel, int flags = 0)
{
    return RegisterTestImage(key, w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, pixel), flags);
}
