/*
 * Saves surfaces as PNG through libpng's row-by-row writer and loads them through its simplified
 * png_image reader. Both load functions start the read from their own source, a path or a memory
 * block, then hand the image to FinishRead, which checks the size, allocates and decodes. The
 * caller's surface is replaced only after a complete decode, so a failed load leaves it as it was.
 */
#include "platform/display/SurfacePng.h"

#include <png.h>

#include "platform/base/Transfer.h"

#include <cstdio>

namespace vinq::display {

bool WriteSurfacePng(const Surface& surface, const char* path)
{
    if (!path || surface.width <= 0 || surface.height <= 0)
        return false;
    vinq::base::UniqueFile file(std::fopen(path, "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers both failures, as png_destroy_write_struct accepts a png that was never
    // created.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports later errors by jumping back here, so this must be set before the first write
    // call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, surface.width, surface.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Pixels are B, G, R, A bytes in memory: drop the fourth byte and swap to R, G, B.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    // Both conversions describe the rows handed to png_write_row; the file itself holds 8-bit RGB
    // without alpha.
    png_set_bgr(png);
    for (int y = 0; y < surface.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(surface.Row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

namespace {

// Finishes a read begun on image: BGRA rows into out, sides of at most 16384 pixels.
bool FinishRead(png_image& image, Surface* out)
{
    image.format = PNG_FORMAT_BGRA;
    // Checked before the pixels are allocated: the largest accepted picture takes 16384 * 16384 *
    // 4 bytes, 1 GiB.
    if (image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    Surface surface(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 means tightly packed rows, which is how Surface stores them.
    if (!png_image_finish_read(&image, nullptr, surface.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *out = std::move(surface);
    return true;
}

} // namespace

bool ReadSurfacePng(const char* path, Surface* out)
{
    if (!path || !out)
        return false;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return false;
    return FinishRead(image, out);
}

bool DecodePngBytes(const void* data, size_t size, Surface* out)
{
    if (!data || !size || !out)
        return false;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return false;
    return FinishRead(image, out);
}

} // namespace vinq::display
