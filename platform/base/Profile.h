// The INI profile functions over GBK text files. A file name without a folder lies in the
// Windows directory, as on Windows. Each file has one lock in the process, so a worker may
// write a file while another thread reads it; writes replace the file in one rename, so
// other processes never read half a file.
#pragma once

#include "platform/base/WinTypes.h"

// The value, or the default (trailing blanks dropped) when the file, section or key is
// missing. The text is cut at a character boundary to fit size - 1 bytes; the result is then
// size - 1. A null section lists the section names, a null key the section's keys, each
// NUL-terminated with one more NUL at the end (cut: size - 2).
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
    LPCSTR fileName);
// The leading sign and digits of the value (0 when it has none, saturating); the default
// only when the key is missing.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Creates the file, section and key as needed and replaces a present value in place. A null
// value deletes the key, a null key the whole section. A value is cut at its first line
// break, and names holding one are refused, so no write can forge other entries.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

inline DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
    LPCSTR fileName)
{
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, fileName);
}
inline UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    return GetPrivateProfileInt(section, key, defaultValue, fileName);
}
inline BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    return WritePrivateProfileString(section, key, value, fileName);
}
