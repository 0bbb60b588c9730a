// The engine's small shared functions: the engine log, the program directory, whole-file
// reading, path and text helpers, and the three string hashes that identify every resource,
// kind and extension. Texts are GBK bytes. UI thread, except WriteGameLog and the program
// directory (GetEngineModuleDir, ModulePath), which any thread may call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

// Appends one dated line to today's log file in the program directory. Outside text must be
// passed as a "%s" argument, never as the format.
void WriteGameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A box "<what> 由于以下错误而失败: <system text>" for the calling thread's last error,
// caption "错误", error icon.
void ShowLastErrorBox(const char* what);

// Nonzero while the application's main window exists and is shown, neither hidden nor
// minimised; 0 without one.
BOOL IsMainWindowVisible();

// A 32-bit top-down DIB section of the size for the DC, its pixels (the canvas's own layout)
// in *bits; null, with *bits null, when it cannot be made.
HBITMAP CreateCanvasBitmap(HDC dc, int width, int height, uint32_t** bits);

// The program directory as it is named now, with its trailing backslash, in the Windows form.
const char* GetEngineModuleDir();
std::string ModulePath(const char* fileName);
BOOL FileExistsInModuleDir(const char* fileName);

// The whole file followed by one 0 byte (free with delete[]); null for an empty path or a
// file that cannot be opened. Every '/' of the path becomes '\'.
BYTE* ReadWholeFile(char* path, DWORD* length);

// ASCII capitals become small letters; two-byte characters (by the engine's rule) are left
// alone.
void GbkToLower(char* text);
// The extension with its dot, lower case; empty when the path has none.
std::string GetFileExt(const char* path);
// The file title: no directory, no extension.
std::string GetFileName(const char* path);
// The part strictly between the first and the last double quote, else the text unchanged.
std::string ExtractQuoted(const std::string& text);
// Appends the pieces between commas to the list; returns the list's size.
int SplitComma(const char* text, std::vector<std::string>& pieces);
// The value of the leading decimal digits, as atoi, clamped to the int range.
int ParseInt(const char* text);
// A new zeroed array of capacity + extra elements (twice the capacity when extra is 0) with
// the old contents; the old array (made by new[] of bytes) is freed.
void* GrowArray(void* array, size_t elementSize, int* capacity, int extra);

int HashRS(const char* text);
int HashJS(const char* text);
int HashX31(const char* text);

namespace vinq::res {

// The line WriteGameLog writes for the given local time, CR LF included.
std::string FormatGameLogLine(const SYSTEMTIME& now, const char* text);
// "Game%d%02d%02d.log" of the given day.
std::string GameLogFileName(const SYSTEMTIME& now);

// The engine's own byte rule for names and paths: any byte from 0x80 up starts a two-byte
// character, whatever follows it. Extensions and stored paths fold by it, and the hashes in
// packs were taken over them, so it stays apart from the platform's GBK rule.
inline bool IsEngineLeadByte(unsigned char c) { return c >= 0x80; }

} // namespace vinq::res
