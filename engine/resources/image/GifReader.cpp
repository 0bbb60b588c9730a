#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/resources/image/ImageReaders.h"

namespace vinq::res {

namespace {

int ReadData(GifFileType* gif, GifByteType* out, int count)
{
    return static_cast<int>(static_cast<ByteSource*>(gif->UserData)->Read(out, size_t(std::max(count, 0))));
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

} // namespace

// Every frame is composed on the logical screen with the disposal of the frame before it,
// so each frame of the output is a whole picture. One palette serves all frames: the global
// one, else the first image's own.
bool ReadGif(const BYTE* bytes, size_t length, DecodedImage& out)
{
    ByteSource src { bytes, length };
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&src, ReadData, &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1)
        return false;
    const SavedImage& first = gif->SavedImages[0];
    const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : first.ImageDesc.ColorMap;
    if (!map)
        return false;
    out.width = gif->SWidth ? gif->SWidth : first.ImageDesc.Width;
    out.height = gif->SHeight ? gif->SHeight : first.ImageDesc.Height;
    out.MakePalette(map->BitsPerPixel);
    for (int i = 0; i < map->ColorCount && i < out.PaletteColours(); ++i) {
        out.palette[i * 3] = map->Colors[i].Red;
        out.palette[i * 3 + 1] = map->Colors[i].Green;
        out.palette[i * 3 + 2] = map->Colors[i].Blue;
    }
    GraphicsControlBlock control {};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), 0, &control);
    out.transparentIndex = control.TransparentColor;
    uint8_t background = static_cast<uint8_t>(
        out.transparentIndex >= 0 ? out.transparentIndex : gif->SBackGroundColor);
    out.frameCount = gif->ImageCount;
    // Each frame is a copy of the whole screen, so the frames need not be cleared first.
    if (!out.MakeFrames(gif->ImageCount, true, false))
        return false;

    std::vector<uint8_t> screen(size_t(out.width) * out.height, background);
    std::vector<uint8_t> saved;
    for (int k = 0; k < gif->ImageCount; ++k) {
        const SavedImage& image = gif->SavedImages[k];
        GraphicsControlBlock gcb {};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif.get(), k, &gcb);
        if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            saved = screen;
        const GifImageDesc& d = image.ImageDesc;
        int x0 = std::max(d.Left, 0), y0 = std::max(d.Top, 0);
        int x1 = std::min(d.Left + d.Width, out.width), y1 = std::min(d.Top + d.Height, out.height);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                uint8_t index = image.RasterBits[size_t(y - d.Top) * d.Width + (x - d.Left)];
                if (index != gcb.TransparentColor)
                    screen[size_t(y) * out.width + x] = index;
            }
        }
        std::copy(screen.begin(), screen.end(), out.Frame(k));
        out.delays[k] = gcb.DelayTime;
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = y0; y < y1; ++y)
                std::fill_n(&screen[size_t(y) * out.width + x0], std::max(x1 - x0, 0), background);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            screen = saved;
        }
    }
    return true;
}

} // namespace vinq::res
