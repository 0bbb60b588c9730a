// The pixel target of the blitters and the Renderer's view of the world. Plain records,
// used on the UI thread with the Renderer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/base/WinTypes.h"

// 32-bit pixels, bytes blue, green, red, alpha (0xAARRGGBB little-endian), rows top down,
// each row exactly width pixels. Alpha 0 marks a pixel nothing was drawn on yet.
struct Canvas {
    uint32_t* pixels { nullptr };
    int width { 0 };
    int height { 0 };
    int bytesPerPixel { 4 };
    // Drawing stays inside this rectangle: the whole canvas unless the Renderer narrows it to
    // the changed area it is redrawing.
    RECT clip { 0, 0, INT32_MAX, INT32_MAX };
};

// The part of the canvas that drawing may touch: its clip cut to its size.
inline RECT DrawableArea(const Canvas& canvas)
{
    return RECT { std::max<LONG>(canvas.clip.left, 0), std::max<LONG>(canvas.clip.top, 0),
        std::min<LONG>(canvas.clip.right, canvas.width), std::min<LONG>(canvas.clip.bottom, canvas.height) };
}

struct ViewRect {
    int32_t halfWidth { 0 };
    int32_t halfHeight { 0 };
    int32_t width { 0 };
    int32_t height { 0 };
    int32_t cameraX { 0 };
    int32_t cameraY { 0 };
    int32_t worldWidth { 0 };
    int32_t worldHeight { 0 };
};
