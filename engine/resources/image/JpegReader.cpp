#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>

#include "engine/resources/image/ImageReaders.h"

namespace vinq::res {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void Fail(j_common_ptr info) { longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

void Quiet(j_common_ptr, int) { }

} // namespace

// Greyscale pictures stay indexed with 256 greys; colour ones become blue, green, red.
bool ReadJpeg(const BYTE* bytes, size_t length, DecodedImage& out)
{
    if (length < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = Fail;
    errors.base.emit_message = Quiet;
    std::vector<uint8_t> row;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    out.width = static_cast<int>(info.image_width);
    out.height = static_cast<int>(info.image_height);
    if (grey)
        out.MakeGreyPalette(256);
    // Every scan line is written, so the frame need not be cleared first.
    if (!out.MakeFrames(1, grey, false))
        Fail(reinterpret_cast<j_common_ptr>(&info));
    jpeg_start_decompress(&info);
    if (int(info.output_width) != out.width || int(info.output_height) != out.height)
        Fail(reinterpret_cast<j_common_ptr>(&info));
    // Grey and blue, green, red, alpha lines go straight into the frame; CMYK is converted.
    if (cmyk)
        row.resize(size_t(info.output_width) * info.output_components);
    size_t stride = size_t(out.width) * out.bytesPerPixel;
    uint8_t* frame = out.Frame(0);
    while (info.output_scanline < info.output_height) {
        uint8_t* line = frame + info.output_scanline * stride;
        JSAMPROW rows[1] = { cmyk ? row.data() : line };
        jpeg_read_scanlines(&info, rows, 1);
        if (!cmyk)
            continue;
        uint8_t* dst = line;
        for (int x = 0; x < out.width; ++x, dst += 4) {
            const uint8_t* s = &row[size_t(x) * 4];
            // Adobe writes CMYK inverted.
            dst[0] = static_cast<uint8_t>(s[2] * s[3] / 255);
            dst[1] = static_cast<uint8_t>(s[1] * s[3] / 255);
            dst[2] = static_cast<uint8_t>(s[0] * s[3] / 255);
            dst[3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace vinq::res
