// The pieces of content drawing that need no Renderer: animation stepping and pixel lists.
// UI thread; they run inside Renderer::Compose.
#pragma once

#include "engine/gfx/Canvas.h"
#include "engine/gfx/DrawContent.h"
#include "platform/base/WinTypes.h"

// Advances the animation to engine time now and fills its output fields.
void AnimateFrameSequence(vinq::gfx::Animation* anim, unsigned now);
// Draws the nodes inside area (layer coordinates); origin is the layer point at canvas 0, 0.
void BlitPixelList(Canvas* dst, const int origin[2], RECT area, const vinq::gfx::PixelList* list, double alpha);
