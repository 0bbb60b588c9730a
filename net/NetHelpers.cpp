/*
 * A set of small services that give their results through the caller's buffers. Some build on
 * others: GetModuleDir uses GetPathParts and SafeStrCopy, MakeRandomId uses RandomBytes and
 * BytesToHex, and GetOsVersionFlags turns to ProductTypeFromRegistry when the system does not tell
 * the product type itself.
 */
#include "net/NetHelpers.h"

#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/SystemInfo.h"
#include "platform/base/Transfer.h"

#include <cstdio>
#include <cstring>
#include <vector>

int IntLog2(int n)
{
    int shifts = 0;
    // For n = 10 the values are 10, 5, 2, 1: three shifts.
    while (n > 1) {
        n >>= 1;
        ++shifts;
    }
    return shifts;
}

int PowerOfTwo(int n)
{
    // n must stay below 31 for the result to fit an int.
    return n <= 0 ? 1 : 1 << n;
}

void SafeStrCopy(char* destination, const char* source, int n)
{
    if (!destination || !source)
        return;
    // With n = -1 the destination must hold the whole text and its NUL. With n > 0, strncpy fills
    // a short text up with NULs but ends a long one without any: "abcd" with n = 3 writes just a,
    // b, c. Other values of n copy nothing.
    if (n == -1)
        std::strcpy(destination, source);
    else if (n > 0)
        std::strncpy(destination, source, n);
}

void GetPathParts(LPCSTR path, int parts, CString& destination)
{
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(path, drive, dir, name, ext);
    // Emptied only after the split, so path may point into destination's own text. Drive and
    // directory of "C:\app\run.exe" give "C:\app\".
    destination.Empty();
    if (parts & PATH_PART_DRIVE)
        destination += drive;
    if (parts & PATH_PART_DIR)
        destination += dir;
    if (parts & PATH_PART_NAME)
        destination += name;
    if (parts & PATH_PART_EXT)
        destination += ext;
}

BOOL PathExists(LPCSTR path, int directoryFlag)
{
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    // The find handle is not needed past the first match; data keeps its attributes after the
    // close.
    FindClose(find);
    bool isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return directoryFlag ? isDirectory : !isDirectory;
}

BOOL GetModuleDir(char* destination)
{
    char path[MAX_PATH] = "";
    GetModuleFileName(nullptr, path, sizeof path);
    CString parts;
    GetPathParts(path, PATH_PART_DRIVE | PATH_PART_DIR, parts);
    // Left keeps one byte free for the NUL, so the unbounded copy stays within MAX_PATH bytes.
    SafeStrCopy(destination, parts.Left(MAX_PATH - 1), -1);
    return TRUE;
}

void BytesToHex(const BYTE* bytes, int count, CString& text)
{
    for (int i = 0; i < count; ++i)
        text.AppendFormat("%02x", bytes[i]);
}

BOOL RandomBytes(BYTE* buffer, int n)
{
    // Nothing to fill counts as success, and a negative n never reaches the cast, where it would
    // become a huge size.
    return n <= 0 || vinq::base::FillRandom(buffer, static_cast<size_t>(n));
}

BOOL MakeRandomId(char* text)
{
    if (!text || text[0] != '\0')
        return FALSE;
    BYTE bytes[32];
    if (!RandomBytes(bytes, sizeof bytes))
        return FALSE;
    CString hex;
    BytesToHex(bytes, sizeof bytes, hex);
    // The 32 bytes make 64 digits, of which the first 30 are kept, so the id carries 15 random
    // bytes.
    std::memcpy(text, hex.GetString(), 30);
    text[30] = '\0';
    return TRUE;
}

int GetMacAddresses(BYTE* buffer, int size)
{
    ULONG needed = 0;
    // Asked without a buffer, the call reports the size it needs, and ERROR_BUFFER_OVERFLOW is the
    // answer hoped for.
    DWORD result = GetAdaptersInfo(nullptr, &needed);
    if (result == ERROR_NO_DATA)
        return 0;
    if (result != ERROR_BUFFER_OVERFLOW)
        return -1;
    // The division rounds down, so one record more covers the rest. A vector of records also gives
    // the list the alignment its structures need.
    std::vector<IP_ADAPTER_INFO> adapters(needed / sizeof(IP_ADAPTER_INFO) + 1);
    needed = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
    if (GetAdaptersInfo(adapters.data(), &needed) != ERROR_SUCCESS)
        return -1;
    int count = 0;
    int offset = 0;
    for (const IP_ADAPTER_INFO* adapter = adapters.data(); adapter; adapter = adapter->Next) {
        if (adapter->Type != MIB_IF_TYPE_ETHERNET || adapter->AddressLength == 0)
            continue;
        // The first address that does not fit ends the copying. With 6-byte addresses and size 10,
        // one is copied and 1 returned.
        if (offset + static_cast<int>(adapter->AddressLength) > size)
            break;
        std::memcpy(buffer + offset, adapter->Address, adapter->AddressLength);
        offset += static_cast<int>(adapter->AddressLength);
        ++count;
    }
    return count;
}

// Gives 0 when the key or value cannot be read or holds another text; the caller ORs the result
// in, so 0 adds nothing.
static DWORD ProductTypeFromRegistry()
{
    HKEY key;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return 0;
    char type[80] = "";
    // One byte is held back from the query, so the zeroed array still ends in a NUL if the stored
    // text has none.
    DWORD size = sizeof type - 1;
    DWORD flags = 0;
    if (RegQueryValueEx(key, "ProductType", nullptr, nullptr, reinterpret_cast<LPBYTE>(type), &size) == ERROR_SUCCESS) {
        CString text(type);
        if (text.CompareNoCase("WINNT") == 0)
            flags = OSVER_NT_WORKSTATION_REG;
        else if (text.CompareNoCase("SERVERNT") == 0)
            flags = OSVER_SERVER;
    }
    RegCloseKey(key);
    return flags;
}

BOOL GetOsVersionFlags(DWORD* flags)
{
    *flags = 0;
    OSVERSIONINFOEX info {};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEX);
    // The larger record is tried first. If it is refused, the shorter one still gives the version,
    // but not wProductType.
    bool extended = GetVersionEx(&info);
    if (!extended) {
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
        if (!GetVersionEx(&info))
            return FALSE;
    }
    DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
    DWORD result = 0;
    switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        result = OSVER_WIN32S;
        break;
    case VER_PLATFORM_WIN32_WINDOWS:
        // Among major version 4 the minor number decides: 4.0, 4.10 and 4.90 give the three flags.
        if (major < 4 || (major == 4 && minor == 0))
            result = OSVER_WIN95;
        else if (minor == 10)
            result = OSVER_WIN98;
        else if (minor == 90)
            result = OSVER_WINME;
        break;
    case VER_PLATFORM_WIN32_NT:
        if (major <= 4)
            result = OSVER_NT4;
        else if (major == 5 && minor == 0)
            result = OSVER_WIN2000;
        else if (major == 5 && minor == 1)
            result = OSVER_WINXP;
        else if (major == 6 && minor == 0)
            result = OSVER_VISTA;
        else if (major == 6 && minor == 1)
            result = OSVER_WIN7;
        else if (major == 6 && minor == 2)
            result = OSVER_WIN8;
        else if (major > 6)
            result = OSVER_NT_NEWER;
        // wProductType is filled only by the larger record, so otherwise the registry must tell
        // workstation from server.
        if (!extended)
            result |= ProductTypeFromRegistry();
        else if (info.wProductType == VER_NT_WORKSTATION)
            result |= OSVER_WORKSTATION;
        else if (info.wProductType == VER_NT_DOMAIN_CONTROLLER)
            result |= OSVER_DOMAIN_CONTROLLER;
        else if (info.wProductType == VER_NT_SERVER)
            result |= OSVER_SERVER;
        break;
    default:
        break;
    }
    *flags = result;
    return TRUE;
}
