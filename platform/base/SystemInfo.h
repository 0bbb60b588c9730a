// What the system asks about the machine: network adapters, random UUIDs, the Windows
// version (a fixed NT 6.1 workstation, Windows 7 SP1) and the registry keys behind it.
// Any thread may call these.
#pragma once

#include "platform/base/Handles.h"

#include <string>
#include <vector>

#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_ADDRESS_LENGTH 8
#define MIB_IF_TYPE_OTHER 1
#define MIB_IF_TYPE_ETHERNET 6
#define ERROR_NO_DATA 232L

// The fields of the adapter record the system reads; IP address lists are not offered.
struct IP_ADAPTER_INFO {
    IP_ADAPTER_INFO* Next;
    DWORD ComboIndex;
    char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
    char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
    UINT AddressLength;
    BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
    DWORD Index;
    UINT Type;
    UINT DhcpEnabled;
};
typedef IP_ADAPTER_INFO* PIP_ADAPTER_INFO;

// The machine's Ethernet adapters (with a hardware address, sorted by name), or the list a
// test set. A null or short buffer gets ERROR_BUFFER_OVERFLOW and the size needed; no
// adapter at all gives ERROR_NO_DATA.
DWORD GetAdaptersInfo(PIP_ADAPTER_INFO adapters, ULONG* size);

struct PlatformAdapter {
    std::string name;
    std::vector<BYTE> address;
    UINT type { MIB_IF_TYPE_ETHERNET };
};
// Tests: GetAdaptersInfo answers with this list (it may be empty) until the real one is back.
void PlatformSetFakeAdapters(const std::vector<PlatformAdapter>& adapters);
void PlatformUseRealAdapters();

struct UUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
static_assert(sizeof(UUID) == 16);
typedef LONG RPC_STATUS;
#define RPC_S_OK 0L
#define RPC_S_UUID_LOCAL_ONLY 1824L
#define RPC_S_UUID_NO_ADDRESS 1739L
// A random (version 4) UUID from the kernel's generator; RPC_S_UUID_NO_ADDRESS when that
// cannot be read.
RPC_STATUS UuidCreate(UUID* uuid);

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 1
#define VER_NT_DOMAIN_CONTROLLER 2
#define VER_NT_SERVER 3

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148);
// Derived so that the system's cast of the extended record to the plain one stays a cast
// between base and derived.
struct OSVERSIONINFOEX : OSVERSIONINFO {
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEX) == 156);
typedef OSVERSIONINFO OSVERSIONINFOA;
typedef OSVERSIONINFO* LPOSVERSIONINFO;
typedef OSVERSIONINFOEX OSVERSIONINFOEXA;

// dwOSVersionInfoSize says which record it is; any other size fails.
BOOL GetVersionEx(LPOSVERSIONINFO info);
inline BOOL GetVersionExA(LPOSVERSIONINFO info) { return GetVersionEx(info); }
// Major version in the low byte, minor in the next, the build in the high word (NT: top bit clear).
DWORD GetVersion();

// The registry holds one key, "SYSTEM\CurrentControlSet\Control\ProductOptions" of
// HKEY_LOCAL_MACHINE, with "ProductType" = "WinNT" as a workstation has it. Everything else
// is missing (ERROR_FILE_NOT_FOUND).
typedef DWORD REGSAM;
typedef HKEY* PHKEY;
#define HKEY_CLASSES_ROOT IdToHandle<HKEY>(0x80000000u)
#define HKEY_CURRENT_USER IdToHandle<HKEY>(0x80000001u)
#define HKEY_LOCAL_MACHINE IdToHandle<HKEY>(0x80000002u)
#define HKEY_USERS IdToHandle<HKEY>(0x80000003u)
#define KEY_QUERY_VALUE 0x0001u
#define KEY_READ 0x20019u
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_DWORD 4u

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegCloseKey(HKEY key);
inline LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    return RegOpenKeyEx(key, subKey, options, access, result);
}
inline LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    return RegQueryValueEx(key, valueName, reserved, type, data, dataSize);
}
