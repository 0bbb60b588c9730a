/*
 * Answers Windows-style questions about the machine on a Linux host: adapters come from
 * /sys/class/net or from a list a test installed, UUIDs from random bytes, and the version and
 * product type are constants. GetAdaptersInfo copies the fake list under the mutex of
 * AdapterSource and scans the real interfaces only when no fake is set. The registry calls form a
 * sequence: RegOpenKeyEx puts a RegistryKey in the HandleTable, RegQueryValueEx accepts only a
 * handle of that kind, and RegCloseKey ends it.
 */
#include "platform/base/SystemInfo.h"

#include "platform/base/CString.h"
#include "platform/base/Gbk.h"
#include "platform/base/Transfer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <optional>

using vinq::base::HandleObject;
using vinq::base::HandleTable;

namespace {

struct AdapterSource {
    std::mutex mutex;
    // Unset means the real interfaces are scanned; set but empty stands for a machine without
    // adapters, so the two states must stay distinct.
    std::optional<std::vector<PlatformAdapter>> fake;
};

AdapterSource& Adapters()
{
    static AdapterSource source;
    return source;
}

// "aa:bb:cc:dd:ee:ff"; null for anything else and for the all-zero address.
std::optional<std::vector<BYTE>> ParseHardwareAddress(const std::string& text)
{
    std::vector<BYTE> address;
    // Each step of 3 covers two digits and the colon after them: a 17-character address is read at
    // offsets 0, 3, 6, 9, 12 and 15 and gives six bytes. The length test comes first so that
    // text[i + 1] is within the string.
    for (size_t i = 0; i < text.size(); i += 3) {
        if (i + 2 > text.size() || !std::isxdigit(static_cast<unsigned char>(text[i]))
            || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) || (i + 2 < text.size() && text[i + 2] != ':')
            || address.size() == MAX_ADAPTER_ADDRESS_LENGTH)
            return std::nullopt;
        address.push_back(static_cast<BYTE>(std::stoul(text.substr(i, 2), nullptr, 16)));
    }
    bool allZero = std::all_of(address.begin(), address.end(), [](BYTE b) { return b == 0; });
    return address.empty() || allZero ? std::nullopt : std::optional(address);
}

// Ethernet-framed interfaces (ARPHRD_ETHER) of /sys/class/net with an address, by name.
std::vector<PlatformAdapter> SystemAdapters()
{
    std::vector<PlatformAdapter> adapters;
    DIR* dir = opendir("/sys/class/net");
    if (!dir)
        return adapters;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string base = "/sys/class/net/" + name + "/";
        // An unreadable file leaves these defaults, and both lead to a skip: 0 is not the wanted
        // type, and an empty address does not parse.
        int type = 0;
        std::string address;
        std::ifstream(base + "type") >> type;
        std::ifstream(base + "address") >> address;
        std::optional<std::vector<BYTE>> bytes = ParseHardwareAddress(address);
        if (type == 1 && bytes)
            adapters.push_back(PlatformAdapter { name, *bytes, MIB_IF_TYPE_ETHERNET });
    }
    closedir(dir);
    // readdir promises no order; sorting keeps the indexes that GetAdaptersInfo hands out the same
    // from call to call while the set of interfaces is unchanged.
    std::sort(adapters.begin(), adapters.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return adapters;
}

// Carries no data, since there is only one key to open; its type alone lets FindAs tell a registry
// handle from other kinds.
class RegistryKey : public HandleObject { };

const char kProductOptions[] = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";

}

DWORD GetAdaptersInfo(PIP_ADAPTER_INFO adapters, ULONG* size)
{
    if (!size)
        return ERROR_INVALID_PARAMETER;
    std::optional<std::vector<PlatformAdapter>> fake;
    {
        // Copied out so that the mutex is not held during the directory scan and the filling of
        // the caller's buffer.
        AdapterSource& source = Adapters();
        std::lock_guard<std::mutex> lock(source.mutex);
        fake = source.fake;
    }
    std::vector<PlatformAdapter> list = fake ? *fake : SystemAdapters();
    if (list.empty())
        return ERROR_NO_DATA;
    // The list is built anew on each call, so an adapter that appears between the size query and
    // the second call can make that one fail too, with a larger size.
    ULONG needed = static_cast<ULONG>(list.size() * sizeof(IP_ADAPTER_INFO));
    if (!adapters || *size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memset(adapters, 0, needed);
    for (size_t i = 0; i < list.size(); ++i) {
        IP_ADAPTER_INFO& info = adapters[i];
        // The links point into the caller's own buffer; a copy of the block would still link to
        // the old one.
        info.Next = i + 1 < list.size() ? &adapters[i + 1] : nullptr;
        info.ComboIndex = static_cast<DWORD>(i + 1);
        info.Index = static_cast<DWORD>(i + 1);
        GbkCopyField(info.AdapterName, sizeof info.AdapterName, list[i].name.c_str());
        GbkCopyField(info.Description, sizeof info.Description, list[i].name.c_str());
        // Real addresses are already at most 8 bytes, but a fake one may be longer: 10 bytes would
        // be cut to 8.
        info.AddressLength = static_cast<UINT>(std::min<size_t>(list[i].address.size(), MAX_ADAPTER_ADDRESS_LENGTH));
        std::memcpy(info.Address, list[i].address.data(), info.AddressLength);
        info.Type = list[i].type;
    }
    return ERROR_SUCCESS;
}

void PlatformSetFakeAdapters(const std::vector<PlatformAdapter>& adapters)
{
    AdapterSource& source = Adapters();
    std::lock_guard<std::mutex> lock(source.mutex);
    source.fake = adapters;
}

void PlatformUseRealAdapters()
{
    AdapterSource& source = Adapters();
    std::lock_guard<std::mutex> lock(source.mutex);
    source.fake.reset();
}

RPC_STATUS UuidCreate(UUID* uuid)
{
    if (!uuid)
        return RPC_S_UUID_NO_ADDRESS;
    BYTE bytes[16];
    if (!vinq::base::FillRandom(bytes, sizeof bytes))
        return RPC_S_UUID_NO_ADDRESS;
    // On a little-endian host byte 7 is the high byte of Data3, whose upper four bits hold the
    // version: 0xAB becomes 0x4B. Byte 8 starts Data4 and its top two bits hold the variant: 0xFF
    // becomes 0xBF. The other 122 bits stay random.
    bytes[7] = static_cast<BYTE>((bytes[7] & 0x0F) | 0x40);
    bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80);
    std::memcpy(uuid, bytes, sizeof bytes);
    return RPC_S_OK;
}

BOOL GetVersionEx(LPOSVERSIONINFO info)
{
    if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEX))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Kept aside because the clearing below wipes the field too. It also bounds the clearing, so a
    // plain 148-byte record is not written past its end.
    DWORD size = info->dwOSVersionInfoSize;
    std::memset(static_cast<void*>(info), 0, size);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::strcpy(info->szCSDVersion, "Service Pack 1");
    if (size == sizeof(OSVERSIONINFOEX)) {
        OSVERSIONINFOEX* ex = static_cast<OSVERSIONINFOEX*>(info);
        ex->wServicePackMajor = 1;
        ex->wProductType = VER_NT_WORKSTATION;
    }
    return TRUE;
}

// Gives 0x1DB10106: build 7601 is 0x1DB1, then minor 1 and major 6. Keep these numbers in step
// with GetVersionEx.
DWORD GetVersion() { return (7601u << 16) | (1u << 8) | 6u; }

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // The whole path has to match in one piece, ignoring case; opening a parent key first and
    // going down from it finds nothing.
    if (key != HKEY_LOCAL_MACHINE || !subKey || GbkCompareNoCase(subKey, kProductOptions) != 0)
        return ERROR_FILE_NOT_FOUND;
    *result = IdToHandle<HKEY>(HandleTable::Add(std::make_shared<RegistryKey>()));
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (!HandleTable::FindAs<RegistryKey>(key))
        return ERROR_INVALID_HANDLE;
    if (!valueName || GbkCompareNoCase(valueName, "ProductType") != 0)
        return ERROR_FILE_NOT_FOUND;
    static const char kValue[] = "WinNT";
    if (type)
        *type = REG_SZ;
    if (!dataSize)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    // The caller's capacity is read before the field is overwritten with the needed 6 bytes, five
    // letters and the terminating null. A null or short buffer therefore still learns the size: a
    // capacity of 5 gives ERROR_MORE_DATA and leaves data untouched.
    DWORD available = *dataSize;
    *dataSize = sizeof kValue;
    if (!data)
        return ERROR_SUCCESS;
    if (available < sizeof kValue)
        return ERROR_MORE_DATA;
    std::memcpy(data, kValue, sizeof kValue);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    // Checked before CloseHandle so that a handle of another kind is refused and stays open.
    if (!HandleTable::FindAs<RegistryKey>(key))
        return ERROR_INVALID_HANDLE;
    CloseHandle(key);
    return ERROR_SUCCESS;
}
