// The network library's small services: numbers, texts, paths, random ids, adapters.
// Free functions without shared state; any thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Right shifts until n is at most 1 (floor of log2 for n >= 1, 0 below).
int IntLog2(int n);
// 1 << n (1 for n <= 0).
int PowerOfTwo(int n);
// Nothing when a pointer is null; n = -1 copies the whole text, otherwise strncpy of n.
void SafeStrCopy(char* destination, const char* source, int n);

#define PATH_PART_DRIVE 1
#define PATH_PART_DIR 2
#define PATH_PART_NAME 4
#define PATH_PART_EXT 8
// The chosen parts of path joined in the order drive, directory (with its trailing
// backslash), name, extension (with its dot).
void GetPathParts(LPCSTR path, int parts, CString& destination);
// True when an entry matches path (wild cards allowed) and the first match is a directory
// (directoryFlag 1) or not one (0).
BOOL PathExists(LPCSTR path, int directoryFlag);
// The running program's drive and directory, with the trailing backslash. destination
// holds MAX_PATH bytes.
BOOL GetModuleDir(char* destination);

#define OSVER_WIN32S 0x1
#define OSVER_WIN95 0x2
#define OSVER_WIN98 0x4
#define OSVER_WINME 0x8
#define OSVER_NT4 0x10
#define OSVER_WIN2000 0x20
#define OSVER_WINXP 0x40
#define OSVER_VISTA 0x80
#define OSVER_WIN7 0x100
#define OSVER_WIN8 0x200
#define OSVER_NT_NEWER 0x10000000
#define OSVER_NT_WORKSTATION_REG 0x10000
#define OSVER_WORKSTATION 0x20000
#define OSVER_SERVER 0x40000
#define OSVER_DOMAIN_CONTROLLER 0x80000
// The Windows version as flags; false (flags 0) when it cannot be read.
BOOL GetOsVersionFlags(DWORD* flags);

// Appends two lower-case hex digits per byte; nothing for a count of 0 or less.
void BytesToHex(const BYTE* bytes, int count, CString& text);
// Fills n bytes from the system's random source; false when it fails.
BOOL RandomBytes(BYTE* buffer, int n);
// On an empty text (at least 31 bytes of room): 30 lower-case hex digits and a NUL, true.
// A text that is not empty stays as it is: false.
BOOL MakeRandomId(char* text);
// Copies the hardware address of every Ethernet adapter of GetAdaptersInfo's list, in its
// order, into buffer while whole addresses fit in size bytes; the number copied (0 without
// adapters), or -1 when the adapters cannot be listed.
int GetMacAddresses(BYTE* buffer, int size);
