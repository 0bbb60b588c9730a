// How the game names a rectangle of an image: passed by value between the game and the
// engine. Frames of an image are stacked vertically, so frame n is the rectangle
// (0, n x frame height, width, frame height).
#pragma once

#include <cstdint>

struct ImageRef {
    int resourceId { 0 }; // 0: none
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
    const uint8_t* pixels { nullptr }; // the image's pixels, as the frame look-up gives them; no drawing reads it
};
