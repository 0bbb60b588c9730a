// Writing and reading a surface as a PNG file (screenshots of the desktop in tests).
#pragma once

#include "platform/display/Surface.h"

namespace vinq::display {

bool WriteSurfacePng(const Surface& surface, const char* path);
bool ReadSurfacePng(const char* path, Surface* out);

} // namespace vinq::display
