// The platform's files as the client finds them: the platform-wide INI "pulk.ini" in the
// system directory names the platform's program ([SYSTEM] "ExePath"), whose folder is the
// platform root, and holds the machine id ([SYSTEM] "UniqueID"). Directory texts end in a
// backslash. Any thread.
#pragma once

#include "platform/base/CString.h"

#include <vector>

// [SYSTEM] "ExePath" of the platform INI.
CString GetPlatformExePath();
// The drive and folder of the platform's program.
CString GetPlatformRoot();
// The advert host whitelist, "Share\advert\domain.dat" under the platform root.
CString GetAdvertDomainPath();
// The machine id into out (32 bytes): the Ethernet adapters' addresses in hex, else the
// platform INI's "UniqueID", else a new random id, which is written there.
void GetMachineUniqueId(char* out);

namespace vinq::framework {

// "pulk.ini" in the system directory.
CString GetPlatformIniPath();
// The names of the sub-folders of folder (a Windows-form directory ending in a backslash), in
// listing order, without "." and "..".
std::vector<CString> ListSubDirectories(const CString& folder);

} // namespace vinq::framework
