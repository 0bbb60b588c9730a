// Where and how an element is drawn. The entity owns and writes it; the layer writes the
// screen position and the on-screen bits into it. UI thread only.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

namespace vinq::gfx {

enum DrawFlags : uint32_t {
    DRAW_CLIP = 0x2,        // clip to the clip rectangle (screen coordinates)
    DRAW_HIT_PIXEL = 0x4,   // hit tests look at the content's pixels
    DRAW_MASKED = 0x8,      // draw only over destination pixels of alpha 255
    DRAW_ON_SCREEN = 0x10 | 0x10000000,
    DRAW_SMOOTH = 0x20,     // bilinear rotation
    DRAW_INVERT = 0x800,
};

} // namespace vinq::gfx

struct DrawState {
    double angle { 0.0 }; // degrees, counter-clockwise on the screen
    int32_t screenX { 0 };
    int32_t screenY { 0 };
    int32_t reserved { 0 };
    int32_t x { 0 }; // centre in layer coordinates
    int32_t y { 0 };
    int32_t z { 0 };
    int32_t width { 0 };
    int32_t height { 0 };
    int32_t radius { 0 }; // computed when <= 0 and rotated
    uint32_t flags { 0 };
    RECT clip { 0, 0, 0, 0 };
};
