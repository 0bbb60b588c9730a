// The QR code of a text as a BMP file in memory: 24 bits, top-down, QR_MODULE_PIXELS square
// pixels per module, white with black modules, the 54 bytes of its two headers first. The
// code is libqrencode's at level H in 8-bit mode, its version chosen by the text. Pure; any
// thread.
#pragma once

class CNetBuffer;

inline constexpr int QR_MODULE_PIXELS = 8;
inline constexpr int BMP_HEADER_SIZE = 54;

// Appends the file to the buffer; the code's width in modules, or 0 (nothing appended) when
// the text cannot be encoded.
int PaintQrBmp(const char* text, CNetBuffer* file);
