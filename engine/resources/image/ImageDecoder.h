// Decodes the common image formats into an ImageData: PNG, JPEG, GIF and TIFF through their
// own libraries, BMP and ICO on the GDI layer's DIB and icon decoding, TGA and WBMP with
// readers of our own. PCX, WMF and MNG are known extensions without a decoder: they give
// the empty image. Stateless; any thread.
#pragma once

#include "engine/resources/ImageData.h"
#include "platform/base/WinTypes.h"

class ImageDecoder {
public:
    // 0 for an extension (lower case, with its dot) it does not know; otherwise 1, also when
    // the data cannot be decoded (the image is then empty: 0 x 0, one frame, flags 0).
    BOOL Decode(const BYTE* bytes, DWORD length, const char* extension, ImageData* image) const;
    // Reads the whole file and decodes it; 0 when the file cannot be read.
    BOOL DecodeFile(const char* path, const char* extension, ImageData* image) const;
};
