// The desktop screenshot: the whole virtual desktop captured, turned into red-green-blue lines
// and written as a baseline JPEG. The picture buffer holds 3 bytes per pixel (red, green,
// blue), lines packed without gaps, the lowest screen line first. UI thread only (the desktop
// DC), but for the pure conversions.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

// Captures the desktop and writes it to the path; 1 when the file was written. Depths other
// than 16 and 32 bits per pixel write nothing.
int SaveScreenJpeg(LPCSTR lpszPath, int nQuality);
// 1 when the file was written; a file that cannot be created is reported in a message box.
int WriteJpegFile(LPCSTR lpszPath, const BYTE* pBuffer, int nWidth, int nHeight, int nQuality);

namespace vinq::game {

// A 5-bit colour value spread over 0..255: 0 stays 0, 31 becomes 255, the others 8v + 8.
inline uint8_t Expand5(unsigned v) { return v == 0 ? 0 : v >= 31 ? 255 : static_cast<uint8_t>(8 * v + 8); }
// DIB lines (bottom up, nStride bytes each) of 5-5-5 or 32-bit blue-green-red pixels into
// the picture buffer (width x height x 3).
void Convert16BitLines(const BYTE* pLines, int nStride, int nWidth, int nHeight, BYTE* pOut);
void Convert32BitLines(const BYTE* pLines, int nStride, int nWidth, int nHeight, BYTE* pOut);
// "<app>_<user>_<year><month*100+day>_<hour*10000+minute*100+second>.jpg".
CString ScreenshotFileName(LPCSTR lpszAppName, int nUserId, const SYSTEMTIME& time);

} // namespace vinq::game
