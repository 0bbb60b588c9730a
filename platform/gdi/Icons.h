// Icons: a colour image with a transparency mask (or an alpha channel), shared by HICON and
// the image lists, and the directory of icon files, which the engine's reader uses too.
// The icon table is the GDI handle table's; any thread.
#pragma once

#include "platform/base/Handles.h"
#include "platform/gdi/DeviceContext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vinq::gdi {

struct IconImage {
    vinq::display::Surface color;
    // White where the image is transparent, black where it is drawn.
    vinq::display::Surface mask;
    bool hasMask { false };
    // A 32-bit image with an alpha channel is blended by it and needs no mask.
    bool hasAlpha { false };

    // The image stretched (nearest pixel) to width x height.
    IconImage Scaled(int width, int height) const;
};

class GdiIcon : public vinq::base::HandleObject {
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

// One image of an icon file's directory: its size (256 where the byte says 0) and where its
// bytes lie.
struct IconDirEntry {
    int width { 0 };
    int height { 0 };
    uint32_t length { 0 };
    uint32_t offset { 0 };
};
// The count an icon file (type 1) or a cursor file (type 2) declares, 0 when the data is
// neither; the entries whose records the data holds go to entries.
size_t ReadIconDirectory(const uint8_t* data, size_t size, std::vector<IconDirEntry>* entries);

// The entry of an .ico file nearest to cx x cy (0 = the first one's own size).
HICON DecodeIconFile(const uint8_t* data, size_t size, int cx, int cy);

} // namespace vinq::gdi
