#include "framework/GamePaths.h"

#include "framework/GameHelpers.h"
#include "net/NetHelpers.h"
#include "platform/base/Files.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"

#include <cstring>

namespace vinq::framework {

CString GetPlatformIniPath()
{
    char system[MAX_PATH] = {};
    GetSystemDirectory(system, sizeof system);
    return CString(system) + "\\pulk.ini";
}

std::vector<CString> ListSubDirectories(const CString& folder)
{
    std::vector<CString> names;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(folder + "*.*", &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        CString name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFile(find, &found));
    FindClose(find);
    return names;
}

} // namespace vinq::framework

using vinq::framework::GetPlatformIniPath;

CString GetPlatformExePath()
{
    char path[MAX_PATH] = {};
    GetPrivateProfileString("SYSTEM", "ExePath", "", path, sizeof path, GetPlatformIniPath());
    return path;
}

CString GetPlatformRoot()
{
    CString root;
    GetPathParts(GetPlatformExePath(), PATH_PART_DRIVE | PATH_PART_DIR, root);
    return root;
}

CString GetAdvertDomainPath()
{
    return GetPlatformRoot() + "Share\\advert\\domain.dat";
}

void GetMachineUniqueId(char* out)
{
    // Room for every adapter address the buffer can take; the id is its first 31 hex digits.
    BYTE addresses[128] = {};
    char id[32] = {};
    if (GetMacAddresses(addresses, sizeof addresses) > 0) {
        CString hex;
        BytesToHex(addresses, sizeof addresses, hex);
        GbkCopyField(id, sizeof id, hex);
    } else {
        GetPrivateProfileString("SYSTEM", "UniqueID", "", id, sizeof id, GetPlatformIniPath());
    }
    TrimBlanks(id);
    if (id[0] == '\0' && MakeRandomId(id))
        WritePrivateProfileString("SYSTEM", "UniqueID", id, GetPlatformIniPath());
    std::memcpy(out, id, sizeof id);
}
