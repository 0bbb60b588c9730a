// A 32-bit pixel surface: the backing store of a top-level window, of a bitmap and of the
// desktop. Pixels are B, G, R, A bytes (0xAARRGGBB as a little-endian uint32_t), rows top
// down, stride exactly width pixels. Not locked itself: its owner's lock guards it (a
// layer's SurfaceLock, the desktop's lock for the screen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vinq::display {

struct Surface {
    int width { 0 };
    int height { 0 };
    std::vector<uint32_t> pixels;

    Surface() = default;
    Surface(int w, int h) { Resize(w, h); }

    void Resize(int w, int h)
    {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

} // namespace vinq::display
