// GBK (code page 936) text: the character rules and the conversions to the outside world.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

// A GBK lead byte (0x81..0xFE) starts a two-byte character; its trail byte may be any of
// 0x40..0xFE, so it can look like '\\' or an ASCII letter.
inline bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsGbkTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// The length of the character at text[at]: a lead byte makes a two-byte character only with
// a valid trail byte after it, so a stray lead byte never swallows a separator, '=' or a
// line end.
inline size_t GbkCharLength(std::string_view text, size_t at)
{
    return at + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[at]))
            && IsGbkTrailByte(static_cast<unsigned char>(text[at + 1]))
        ? 2
        : 1;
}
BOOL IsDBCSLeadByte(BYTE c);

// The one case fold of the system: ASCII letters only, so a trail byte of a two-byte
// character is never changed when a caller steps over characters with GbkCharLength.
inline char AsciiToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
inline char AsciiToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The number of bytes of text (at most maxBytes) to keep so that no two-byte character is
// split: a cut of "ab游" at 3 keeps 2. A text that a full buffer has cut already may end in a
// lone lead byte, which counts as a character here: cut the whole text instead.
size_t GbkCutLength(const char* text, size_t maxBytes);
size_t GbkCutLength(std::string_view text, size_t maxBytes);

// Copies text into a fixed field of fieldSize bytes, cut at a character boundary and always
// NUL-terminated (so at most fieldSize - 1 bytes of text). Returns the bytes copied.
size_t GbkCopyField(char* field, size_t fieldSize, const char* text);

// Conversions. Bytes that are not valid GBK become U+FFFD in the Unicode forms; characters
// that GBK cannot hold are dropped on the way back.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u32string GbkToUtf32(std::string_view gbk);
std::string Utf32ToGbk(std::u32string_view text);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view text);

// The code point of the GBK character at text[0] (one or two bytes) and its length in bytes.
char32_t GbkCharToUnicode(const char* text, size_t available, size_t* length);

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008

// CP_ACP and 936 are GBK, CP_UTF8 is UTF-8. cbMultiByte / cchWideChar of -1 mean the text
// is NUL-terminated and the NUL is converted too.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide, int cchWide);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWide, LPSTR multiByte, int cbMultiByte,
    LPCSTR defaultChar, LPBOOL usedDefaultChar);
