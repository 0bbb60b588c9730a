// ImageDecoder::Decode over the input: the first byte picks the format, the rest is the file.
#include <cstdint>

#include "engine/resources/image/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const extensions[] = { ".bmp", ".gif", ".jpg", ".png", ".ico", ".tif", ".tga", ".wbmp" };
    if (size < 1)
        return 0;
    ImageData image;
    ImageDecoder().Decode(data + 1, static_cast<DWORD>(size - 1), extensions[data[0] % 8], &image);
    FreeImageData(&image);
    return 0;
}
