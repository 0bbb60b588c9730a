/*
 * Decodes a picture file into four-byte pixels and draws them stretched. Load empties the object,
 * checks the file and has TakePixels copy the decoder's result into m_pixels. Draw hands those
 * bytes straight to StretchDIBits, or goes through DrawBlended when the picture has alpha. The
 * size is set along with the pixels, so IsValid answers for both.
 */
#include "game/CxImage.h"

#include "engine/resources/EngineUtil.h"
#include "engine/resources/image/ImageDecoder.h"
#include "platform/base/Files.h"
#include "platform/gdi/Gdi.h"

#include <cstring>

bool CxImage::Load(const char* fileName, DWORD imageType)
{
    // Emptied before the checks, so that a failed Load does not leave the previous picture behind.
    Destroy();
    const char* extension = imageType == CXIMAGE_FORMAT_BMP ? ".bmp" : imageType == CXIMAGE_FORMAT_PNG ? ".png" : nullptr;
    // The decoder logs a file it cannot open; a missing picture is an ordinary case here.
    if (!extension || !fileName || GetFileAttributes(fileName) == INVALID_FILE_ATTRIBUTES)
        return false;
    ImageData image;
    if (ImageDecoder().DecodeFile(fileName, extension, &image))
        TakePixels(image);
    // Needed on both outcomes; TakePixels has made its own copy by now.
    FreeImageData(&image);
    return IsValid();
}

void CxImage::Destroy()
{
    m_width = m_height = 0;
    m_alpha = false;
    m_pixels.clear();
}

void CxImage::TakePixels(const ImageData& image)
{
    using namespace vinq::res;
    if (image.width == 0 || image.height == 0 || !image.pixels)
        return;
    m_width = image.width;
    m_height = image.height;
    m_alpha = (image.flags & IMAGE_ALPHA) != 0;
    // Widened before the multiplication, which could overflow an int.
    size_t count = size_t(m_width) * m_height;
    m_pixels.resize(count * 4);
    const int step = ImageBytesPerPixel(image);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* in = image.pixels + i * step;
        uint8_t* out = &m_pixels[i * 4];
        if (image.flags & IMAGE_PALETTE) {
            // The palette holds red, green, blue triples, so index 5 starts at byte 15. The order
            // is reversed because a 32-bit DIB wants blue first.
            const uint8_t* rgb = &image.palette[in[0] * 3];
            out[0] = rgb[2];
            out[1] = rgb[1];
            out[2] = rgb[0];
            // A palette pixel of two bytes is the index followed by its alpha; a pixel of one byte
            // is opaque.
            out[3] = step == 2 ? in[1] : 255;
        } else {
            memcpy(out, in, 4);
            // The decoder keys magenta out of pictures without alpha; a picture file draws
            // every pixel it holds.
            if (!m_alpha)
                out[3] = 255;
        }
    }
}

long CxImage::Draw(HDC dc, const RECT& rect) const
{
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // DrawBlended divides by the width and the height, so empty and mirrored rectangles have to be
    // turned away here.
    if (!IsValid() || !dc || width <= 0 || height <= 0)
        return 0;
    if (m_alpha)
        return DrawBlended(dc, rect);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_width;
    // A negative height means rows from the top down; a positive one would turn the picture upside
    // down.
    info.bmiHeader.biHeight = -m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return StretchDIBits(dc, rect.left, rect.top, width, height, 0, 0, m_width, m_height, m_pixels.data(), &info,
               DIB_RGB_COLORS, SRCCOPY)
        ? 1
        : 0;
}

// Reads the rectangle back into a memory bitmap, blends the stretched picture over it and
// puts it back: the platform's blits copy, they do not blend.
long CxImage::DrawBlended(HDC dc, const RECT& rect) const
{
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    uint32_t* bits = nullptr;
    HBITMAP bitmap = CreateCanvasBitmap(dc, width, height, &bits);
    if (!bitmap)
        return 0;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
    // The loop walks the canvas as one run of pixels, so it relies on four-byte pixels and rows
    // from the top down without gaps.
    auto* dst = reinterpret_cast<uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        // Integer division picks the source row: with 10 rows stretched to 25, y = 24 gives 240 /
        // 25 = 9, the last row. The columns work the same way.
        const uint8_t* row = &m_pixels[size_t(y * m_height / height) * m_width * 4];
        for (int x = 0; x < width; ++x, dst += 4) {
            const uint8_t* src = row + size_t(x * m_width / width) * 4;
            // Each colour is a weighted mean, with 127 added for rounding: 200 over 100 at alpha
            // 128 gives (25600 + 12700 + 127) / 255 = 150. Alpha 0 keeps the background and 255
            // replaces it.
            int a = src[3];
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<uint8_t>((src[c] * a + dst[c] * (255 - a) + 127) / 255);
        }
    }
    BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a context cannot be deleted, so the old one goes back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return 1;
}
