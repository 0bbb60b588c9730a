// Writing and reading a surface as a PNG file (screenshots of the desktop in tests), and
// decoding a PNG held in memory.
#pragma once

#include "platform/display/Surface.h"

namespace vinq::display {

bool WriteSurfacePng(const Surface& surface, const char* path);
bool ReadSurfacePng(const char* path, Surface* out);
// A PNG file held in memory (an image of a web page), as B, G, R, A pixels.
bool DecodePngBytes(const void* data, size_t size, Surface* out);

} // namespace vinq::display
