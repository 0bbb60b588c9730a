#include "net/NetHelpers.h"

#include "platform/base/Paths.h"

#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <sys/random.h>

int IntLog2(int n)
{
    int shifts = 0;
    while (n > 1) {
        n >>= 1;
        ++shifts;
    }
    return shifts;
}

int PowerOfTwo(int n)
{
    return n <= 0 ? 1 : 1 << n;
}

void SafeStrCopy(char* destination, const char* source, int n)
{
    if (!destination || !source)
        return;
    if (n == -1)
        std::strcpy(destination, source);
    else if (n > 0)
        std::strncpy(destination, source, n);
}

void GetPathParts(LPCSTR path, int parts, CString& destination)
{
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(path, drive, dir, name, ext);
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

BOOL GetModuleDir(char* destination)
{
    char path[MAX_PATH] = "";
    GetModuleFileName(nullptr, path, sizeof path);
    CString parts;
    GetPathParts(path, PATH_PART_DRIVE | PATH_PART_DIR, parts);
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
    int filled = 0;
    while (filled < n) {
        ssize_t got = getrandom(buffer + filled, n - filled, 0);
        if (got <= 0)
            return FALSE;
        filled += static_cast<int>(got);
    }
    return TRUE;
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
    std::memcpy(text, hex.GetString(), 30);
    text[30] = '\0';
    return TRUE;
}

int GetMacAddresses(BYTE* buffer, int size)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return -1;
    int count = 0;
    int offset = 0;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen == 0)
            continue;
        if (offset + link->sll_halen > size)
            break;
        std::memcpy(buffer + offset, link->sll_addr, link->sll_halen);
        offset += link->sll_halen;
        ++count;
    }
    freeifaddrs(list);
    return count;
}
