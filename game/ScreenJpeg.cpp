/*
 * Copies the screen into a memory bitmap, reads the pixels back as DIB lines, converts them to
 * packed red-green-blue and compresses them to a JPEG file. SaveScreenJpeg runs the whole path and
 * picks the converter by the bitmap's colour depth, while WriteJpegFile can also be called alone
 * with a picture buffer. The lines stay lowest first through every step until WriteJpegFile
 * reverses them with a table of row pointers, so no pixel data is moved for the flip.
 */
#include "game/ScreenJpeg.h"

#include "platform/base/Files.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/WinUser.h"

#include <algorithm>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace vinq::game {

// Each pixel is a little-endian word with red in bits 10 to 14: bytes 00 7C give 0x7C00, red 31,
// and so the output 255, 0, 0.
void Convert16BitLines(const BYTE* pLines, int nStride, int nWidth, int nHeight, BYTE* pOut)
{
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* in = pLines + size_t(y) * nStride;
        for (int x = 0; x < nWidth; ++x, in += 2, pOut += 3) {
            unsigned pixel = in[0] | (in[1] << 8);
            pOut[0] = Expand5((pixel >> 10) & 31);
            pOut[1] = Expand5((pixel >> 5) & 31);
            pOut[2] = Expand5(pixel & 31);
        }
    }
}

// Reverses the blue-green-red order and drops the fourth byte.
void Convert32BitLines(const BYTE* pLines, int nStride, int nWidth, int nHeight, BYTE* pOut)
{
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* in = pLines + size_t(y) * nStride;
        for (int x = 0; x < nWidth; ++x, in += 4, pOut += 3) {
            pOut[0] = in[2];
            pOut[1] = in[1];
            pOut[2] = in[0];
        }
    }
}

CString ScreenshotFileName(LPCSTR lpszAppName, int nUserId, const SYSTEMTIME& time)
{
    CString name;
    // The numbers are not padded with zeros: 5 March 2024, 09:07:03 gives 2024305_90703.
    name.Format("%s_%d_%d%d_%d", lpszAppName, nUserId, time.wYear, time.wMonth * 100 + time.wDay,
        time.wHour * 10000 + time.wMinute * 100 + time.wSecond);
    return name + ".jpg";
}

} // namespace vinq::game

int WriteJpegFile(LPCSTR lpszPath, const BYTE* pBuffer, int nWidth, int nHeight, int nQuality)
{
    if (!pBuffer || nWidth <= 0 || nHeight <= 0)
        return 0;
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr jerr {};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    FILE* file = PlatformFopen(lpszPath, "wb");
    if (!file) {
        CString text;
        text.Format("JpegFile :\nCan't open %s\n", lpszPath);
        ::MessageBox(nullptr, text, nullptr, MB_OK);
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(nWidth);
    cinfo.image_height = static_cast<JDIMENSION>(nHeight);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality follows
    // because the defaults reset the quantization tables.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, nQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The buffer's first line is the lowest: JPEG line height - 1 - j takes buffer line j.
    const size_t lineBytes = size_t(nWidth) * 3;
    std::vector<JSAMPROW> rows(static_cast<size_t>(nHeight));
    for (int j = 0; j < nHeight; ++j)
        rows[size_t(nHeight - 1 - j)] = const_cast<JSAMPROW>(pBuffer + size_t(j) * lineBytes);
    jpeg_write_scanlines(&cinfo, rows.data(), static_cast<JDIMENSION>(nHeight));
    jpeg_finish_compress(&cinfo);
    // Finishing the compression writes the last data to the stream, so it precedes fclose, whose
    // result also reports a failed flush.
    bool closed = fclose(file) == 0;
    jpeg_destroy_compress(&cinfo);
    return closed ? 1 : 0;
}

int SaveScreenJpeg(LPCSTR lpszPath, int nQuality)
{
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return 0;
    const int width = ::GetDeviceCaps(screen, HORZRES);
    const int height = ::GetDeviceCaps(screen, VERTRES);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    BITMAP description {};
    ::GetObject(bitmap, sizeof(description), &description);
    const int bits = description.bmBitsPixel;
    // DIB lines are padded to 4 bytes: 1365 pixels of 16 bits take 2730 bytes, rounded up to 2732.
    const int stride = (description.bmWidth * bits / 8 + 3) / 4 * 4;
    std::vector<BYTE> lines(size_t(stride) * std::max(0, static_cast<int>(description.bmHeight)));
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = description.bmWidth;
    // A positive height asks for bottom-up lines, the order the converters and WriteJpegFile
    // expect.
    info.bmiHeader.biHeight = description.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    // With BI_RGB, 16-bit pixels arrive as 5-5-5, which Convert16BitLines unpacks.
    info.bmiHeader.biCompression = BI_RGB;
    int got = lines.empty() ? 0
                            : ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(description.bmHeight), lines.data(),
                                  &info, DIB_RGB_COLORS);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
    // The converters read width by height pixels from a buffer sized by the bitmap's own
    // description, so the two sizes must agree.
    if (got <= 0 || description.bmWidth != width || description.bmHeight != height)
        return 0;
    std::vector<BYTE> picture(size_t(width) * height * 3);
    if (bits == 32)
        vinq::game::Convert32BitLines(lines.data(), stride, width, height, picture.data());
    else if (bits == 16)
        vinq::game::Convert16BitLines(lines.data(), stride, width, height, picture.data());
    else
        return 0;
    return WriteJpegFile(lpszPath, picture.data(), width, height, nQuality);
}
