// Icons: a colour image with a transparency mask (or an alpha channel), shared by HICON and
// the image lists.
#pragma once

#include "platform/base/Handles.h"
#include "platform/gdi/DeviceContext.h"

#include <memory>

struct IconImage {
    Surface color;
    // White where the image is transparent, black where it is drawn.
    Surface mask;
    bool hasMask { false };
    // A 32-bit image with an alpha channel is blended by it and needs no mask.
    bool hasAlpha { false };

    // The image stretched (nearest pixel) to width x height.
    IconImage Scaled(int width, int height) const;
};

class GdiIcon : public HandleObject {
public:
    IconImage image;
    DWORD hotX { 0 };
    DWORD hotY { 0 };
    bool isIcon { true };
};

std::shared_ptr<GdiIcon> FindIcon(HICON icon);
HICON AddIcon(IconImage image);

// Draws image into dstRect (surface coordinates): DI_MASK, DI_IMAGE or both (DI_NORMAL).
void DrawIconImage(DrawScope& scope, const IconImage& image, const RECT& dstRect, UINT diFlags);
// The greyed look of a disabled image at (x, y), surface coordinates: its shape embossed in
// the highlight and shadow colours.
void DrawIconImageDisabled(DrawScope& scope, const IconImage& image, POINT at);

// The entry of an .ico file nearest to cx x cy (0 = the first one's own size).
HICON DecodeIconFile(const uint8_t* data, size_t size, int cx, int cy);
