// The ".quad" palette reader over the input's bytes: a palette it takes never counts more
// colours than 256 or than the bytes hold, and its name always ends inside the field.
#include <cstdint>

#include "engine/resources/GlobalPalette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GlobalPalette palette;
    if (palette.Parse(data, static_cast<DWORD>(size))
        && (palette.count > 256 || 34 + palette.count * 3 > size || palette.name[sizeof palette.name - 1] != 0))
        __builtin_trap();
    return 0;
}
