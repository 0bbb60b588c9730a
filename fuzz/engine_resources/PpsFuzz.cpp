// The .pps decoder over the input's bytes.
#include <cstdint>
#include <string>

#include "engine/resources/PpsDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageData image;
    std::string name;
    DecodePps(data, static_cast<DWORD>(size), &image, &name);
    FreeImageData(&image);
    return 0;
}
