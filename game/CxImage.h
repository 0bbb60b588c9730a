// The image object of the game's small dialogs: a BMP or PNG file decoded by the engine's
// image decoder and drawn stretched into a rectangle of a device context. BMP pictures draw
// opaque; pictures with an alpha channel blend over what the rectangle holds. An image that
// did not load draws nothing. UI thread only.
#pragma once

#include "engine/resources/ImageData.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <vector>

enum {
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_PNG = 4,
};

class CxImage {
public:
    CxImage() = default;
    CxImage(const CxImage&) = delete;
    CxImage& operator=(const CxImage&) = delete;

    // A Windows-form path; false (and an empty image) when the file is missing or unreadable.
    bool Load(const char* fileName, DWORD imageType);
    void Destroy();
    bool IsValid() const { return m_width > 0 && m_height > 0; }
    DWORD GetWidth() const { return static_cast<DWORD>(m_width); }
    DWORD GetHeight() const { return static_cast<DWORD>(m_height); }

    // Nearest-pixel stretch into rect; 0 when nothing was drawn.
    long Draw(HDC dc, const RECT& rect) const;

private:
    void TakePixels(const ImageData& image);
    long DrawBlended(HDC dc, const RECT& rect) const;

    int m_width { 0 };
    int m_height { 0 };
    bool m_alpha { false };
    // Blue, green, red, alpha per pixel, rows top down.
    std::vector<uint8_t> m_pixels;
};
