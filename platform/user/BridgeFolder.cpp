#include "platform/user/BridgeFolder.h"

#include "platform/base/Settings.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vinq::user {

namespace {

bool OwnPrivateFolder(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (mkdir(path.c_str(), 0700) != 0 || lstat(path.c_str(), &info) != 0)
            return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    // A folder of our own that others could enter is closed again rather than given up.
    return (info.st_mode & 077) == 0 || chmod(path.c_str(), 0700) == 0;
}

std::string FindBridgeFolder()
{
    using vinq::base::Setting;
    if (std::string dir = vinq::base::SettingOr(Setting::BridgeDir, ""); !dir.empty())
        return OwnPrivateFolder(dir) ? dir : std::string();
    if (std::string runtime = vinq::base::SettingOr(Setting::XdgRuntimeDir, ""); !runtime.empty()) {
        std::string path = runtime + "/vinq";
        if (OwnPrivateFolder(path))
            return path;
    }
    std::string path = vinq::base::SettingOr(Setting::TmpDir, "/tmp") + "/vinq-" + std::to_string(getuid());
    return OwnPrivateFolder(path) ? path : std::string();
}

} // namespace

std::string BridgeFolder()
{
    // Every process of a run looks once; IsWindow of a gone window asks here each time. The
    // name is never destroyed: a thread still sending while the process exits reads it.
    static const std::string* const folder = new std::string(FindBridgeFolder());
    return *folder;
}

} // namespace vinq::user
