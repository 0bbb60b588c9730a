// The software blitters: draw an image rectangle into a 32-bit Canvas at an element's
// DrawState with opacity, tint, colour key or alpha channel and clipping. One loop per
// pixel format, rotation and flag combination. Pure functions over caller-owned buffers.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/gfx/Canvas.h"
#include "engine/gfx/DrawState.h"
#include "engine/resources/ImageData.h"
#include "platform/base/WinTypes.h"

// Tint colour 0xTTBBGGRR: blended towards instead of the destination and written opaque;
// TT is an alpha threshold. NO_TINT (0xff00ff) means none.
void BlitImage(Canvas* dst, DrawState* state, ImageData image, int srcX, int srcY, int srcW, int srcH,
    double alpha, uint32_t tint);

std::unique_ptr<uint8_t[]> ScaleImage8(const uint8_t* src, int stride, int rows, int srcX, int srcY, int srcW,
    int srcH, int newW, int newH, int flags);
std::unique_ptr<uint32_t[]> ScaleImage32(const uint32_t* src, int stride, int rows, int srcX, int srcY,
    int srcW, int srcH, int newW, int newH);

// The 32-bit members for callers that draw a whole buffer at a top-left corner (the particle
// drawer); the rotated ones take (x, y) as the corner of their rotation square.
void BlitRgba(Canvas* dst, int x, int y, const uint32_t* src, int stride, int w, int h, const RECT& clip,
    double alpha, uint32_t tint);
void BlitRgbaRotated(Canvas* dst, int x, int y, const uint32_t* src, int stride, int w, int h, double angle,
    const RECT& clip, double alpha, uint32_t tint);
void BlitRgb(Canvas* dst, int x, int y, const uint32_t* src, int stride, int w, int h, const RECT& clip,
    double alpha, uint32_t tint);
void BlitRgbRotated(Canvas* dst, int x, int y, const uint32_t* src, int stride, int w, int h, double angle,
    const RECT& clip, double alpha, uint32_t tint);
