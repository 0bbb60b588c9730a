#include "platform/user/BridgeFolder.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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
    if (const char* dir = std::getenv("VINQ_BRIDGE_DIR"); dir && *dir)
        return OwnPrivateFolder(dir) ? std::string(dir) : std::string();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::string path = std::string(runtime) + "/vinq";
        if (OwnPrivateFolder(path))
            return path;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vinq-" + std::to_string(getuid());
    return OwnPrivateFolder(path) ? path : std::string();
}

} // namespace

std::string BridgeFolder()
{
    // Every process of a run looks once; IsWindow of a gone window asks here each time.
    static const std::string folder = FindBridgeFolder();
    return folder;
}
