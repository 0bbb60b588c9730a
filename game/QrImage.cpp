/*
 * Encodes a text with libqrencode and appends it to a buffer as an uncompressed BMP. The pixels
 * start all white and each dark module is painted over them as a black square; the filled header
 * is appended first, then the pixels.
 */
#include "game/QrImage.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <qrencode.h>

#include "net/NetBuffer.h"

namespace {

void PutU16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value)
{
    PutU16(at, value & 0xFFFF);
    PutU16(at + 2, value >> 16);
}

} // namespace

int PaintQrBmp(const char* text, CNetBuffer* file)
{
    std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeString(text ? text : "", 0, QR_ECLEVEL_H, QR_MODE_8, 1), QRcode_free);
    if (!encoded)
        return 0;
    const QRcode& code = *encoded;
    const int width = code.width;
    // A code of 21 modules gives 168 pixels a side and rows of 504 bytes. A module takes 24 bytes
    // of a row, so row lengths are multiples of 4, as BMP requires, without padding.
    const int side = width * QR_MODULE_PIXELS;
    const uint32_t rowBytes = static_cast<uint32_t>(side) * 3;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(side);
    std::vector<uint8_t> pixels(pixelBytes, 0xFF);
    for (int row = 0; row < width; ++row)
        for (int column = 0; column < width; ++column) {
            if (!(code.data[row * width + column] & 1))
                continue;
            for (int dy = 0; dy < QR_MODULE_PIXELS; ++dy) {
                uint8_t* line = &pixels[(row * QR_MODULE_PIXELS + dy) * rowBytes + column * QR_MODULE_PIXELS * 3];
                std::fill(line, line + QR_MODULE_PIXELS * 3, 0);
            }
        }
    uint8_t header[BMP_HEADER_SIZE] = {};
    header[0] = 'B';
    header[1] = 'M';
    PutU32(header + 2, BMP_HEADER_SIZE + pixelBytes);
    PutU32(header + 10, BMP_HEADER_SIZE);
    PutU32(header + 14, 40);
    PutU32(header + 18, static_cast<uint32_t>(side));
    // The negative height marks the rows as stored from the top down, as the loop wrote them.
    PutU32(header + 22, static_cast<uint32_t>(-side));
    PutU16(header + 26, 1);
    PutU16(header + 28, 24);
    if (file->Append(header, sizeof header) != sizeof header || file->Append(pixels.data(), pixelBytes) != pixelBytes)
        return 0;
    return width;
}
