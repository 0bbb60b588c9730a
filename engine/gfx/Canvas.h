// The pixel target of the blitters and the Renderer's view of the world. Plain records,
// used on the UI thread with the Renderer.
#pragma once

#include <cstdint>

// 32-bit pixels, bytes blue, green, red, alpha (0xAARRGGBB little-endian), rows top down,
// each row exactly width pixels. Alpha 0 marks a pixel nothing was drawn on yet.
struct Canvas {
    uint32_t* pixels { nullptr };
    int width { 0 };
    int height { 0 };
    int bytesPerPixel { 4 };
};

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
