// The Renderer's view set up as InitScreen sets it for a screen of that size, without a device.
#pragma once

#include "engine/gfx/Renderer.h"

inline void SetUpScreenView(Renderer* renderer, int width, int height)
{
    renderer->SetWorldSize(width, height);
    renderer->SetViewSize(width, height);
    renderer->SetCamera(width / 2 + 1, height / 2 + 1, 1);
}
