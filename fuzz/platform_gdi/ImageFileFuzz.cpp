// LoadImage's decoders over the input: an even first byte reads the rest as a .bmp file (or
// packed DIB), an odd one as an .ico file.
#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"

#include <cstdint>

using vinq::display::Surface;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0) {
        Surface picture;
        vinq::gdi::DecodeBmpFile(data + 1, size - 1, &picture);
    } else if (HICON icon = vinq::gdi::DecodeIconFile(data + 1, size - 1, data[0] % 4 == 1 ? 0 : 16, data[0] % 4 == 1 ? 0 : 16)) {
        DestroyIcon(icon);
    }
    return 0;
}
