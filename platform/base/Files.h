// Files, folders and directory listings under their Win32 names. Every name is a
// Windows-form path (see Paths.h). File and find handles live in the handle table; share
// modes are accepted and not enforced (nothing here locks files against other openers).
// Any thread may call these; one handle is not meant for two threads at once.
#pragma once

#include "platform/base/Handles.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIRECTORY 267L

// Asynchronous I/O is not offered: calls given one fail with ERROR_INVALID_PARAMETER.
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATA WIN32_FIND_DATAA;
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATA;

HANDLE CreateFile(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
    DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL SetEndOfFile(HANDLE file);

// Entries come in a stable order: "." and ".." first (they are listed in every folder but
// the root), then the names in NTFS order (ASCII letters upper-cased). '*' and '?' match any
// run and any one character; "*.*" matches every name. Names GBK cannot spell are left out.
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data);
BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data);
BOOL FindClose(HANDLE find);

BOOL CreateDirectory(LPCSTR pathName, LPSECURITY_ATTRIBUTES attributes);
BOOL DeleteFile(LPCSTR fileName);
DWORD GetFileAttributes(LPCSTR fileName);

// fopen for Windows-form names; the text-mode 't' is accepted (no CR LF translation).
FILE* PlatformFopen(LPCSTR fileName, const char* mode);

namespace vinq::base {
// The whole file of a Windows-form name; false when it cannot be opened or read.
bool ReadWholeFile(LPCSTR fileName, std::vector<uint8_t>* bytes);
} // namespace vinq::base

inline HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
    DWORD disposition, DWORD flags, HANDLE templateFile)
{
    return CreateFile(fileName, access, shareMode, attributes, disposition, flags, templateFile);
}
inline HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATA data) { return FindFirstFile(pattern, data); }
inline BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATA data) { return FindNextFile(find, data); }
inline BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES attributes) { return CreateDirectory(pathName, attributes); }
inline BOOL DeleteFileA(LPCSTR fileName) { return DeleteFile(fileName); }
inline DWORD GetFileAttributesA(LPCSTR fileName) { return GetFileAttributes(fileName); }
