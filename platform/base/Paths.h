// Paths as the system writes them ("Windows form": '\' or '/' separators, an optional drive,
// GBK names, case-insensitive) and their mapping to the disk (slashes, UTF-8 names, the
// exact case found there). Every file call of the layer maps through PlatformMapPath, and
// every path the layer hands the system is in the Windows form without a drive.
// Any thread may call these.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

#define ERROR_BAD_NETPATH 53L

// Maps a Windows-form path to the disk: the drive is dropped, doubled separators and "."
// collapse, ".." is taken lexically, each name becomes UTF-8, and a name that does not exist
// as written is looked up ignoring ASCII case in its folder (GBK trail bytes are never
// separators or letters). Names not found stay as given, so new files get the case asked
// for. Relative paths stay relative to the current directory. False for an empty path and
// for UNC paths ("\\server\share"), which are never opened.
bool PlatformMapPath(LPCSTR path, std::string* diskPath);
// The Windows form (backslashes, GBK, no drive) of a disk path.
std::string PlatformWindowsPath(std::string_view diskPath);
// True when path names something inside directory (both Windows form; relative ones are
// taken from the current directory; names compared ignoring case), after ".." is resolved.
bool PlatformPathIsUnder(LPCSTR path, LPCSTR directory);

// The folder GetModuleFileName reports the program in: the executable's own unless
// VINQ_PROGRAM_DIR or PlatformSetProgramDirectory names another (an empty text resets it).
void PlatformSetProgramDirectory(std::string_view diskDirectory);
std::string PlatformProgramDirectory();
// The emulated Windows installation: <root>\WINDOWS and <root>\WINDOWS\system32. The root is
// VINQ_PLATFORM_ROOT, else $XDG_DATA_HOME/vinq or ~/.local/share/vinq, unless set here.
void PlatformSetPlatformRoot(std::string_view diskDirectory);
std::string PlatformRootDirectory();

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);
inline DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) { return GetModuleFileName(module, fileName, size); }
// Both create their folder on first use, so files can be written there at once.
UINT GetSystemDirectory(LPSTR buffer, UINT size);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
DWORD GetCurrentDirectory(DWORD size, LPSTR buffer);
// Short names do not exist here: the path comes back as given (also in place).
DWORD GetShortPathName(LPCSTR longPath, LPSTR shortPath, DWORD size);
inline DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size) { return GetShortPathName(longPath, shortPath, size); }

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
// Splits into drive ("C:"), folder (up to and with the last separator), name and extension
// (from the last '.' of the name on). Any output may be null; each is cut to its _MAX_ size.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
