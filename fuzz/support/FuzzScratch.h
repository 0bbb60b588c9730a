// What the harnesses that need files share: a folder of their own below the scratch root
// (one per process, so parallel fuzzers never meet, removed at the end), and a development deployment
// configuration in it, named by VINQ_CONFIG before anything reads the key tables.
#pragma once

#include "net/DeploymentConfig.h"
#include "net/HallEnvelope.h"
#include "platform/base/Paths.h"
#include "platform/base/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>

namespace vinq::fuzz {

inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The harness's folder on the disk, made on first use and removed when the process ends; the
// configuration is written there.
inline const std::string& FuzzScratch(const char* name)
{
    struct Folder {
        explicit Folder(const char* name)
            : path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/" + name + "-" + std::to_string(getpid()))
        {
            std::filesystem::create_directories(path);
            std::string config = path + "/deploy.ini";
            std::string error;
            Require(vinq::net::WriteDevelopmentConfig(config, "http://127.0.0.1:18080/", &error));
            setenv(vinq::base::SettingRowOf(vinq::base::Setting::Config).name, config.c_str(), 1);
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };
    static const Folder folder(name);
    return folder.path;
}

// The platform's root (portraits, the platform INI) in the harness's folder, set on the first
// input; the later ones find it set.
inline void UseFuzzPlatformRoot(const char* name)
{
    static const bool rooted = (PlatformSetPlatformRoot(FuzzScratch(name)), true);
    (void)rooted;
}

// An advert whitelist file of these hosts in the harness's folder, by its Windows path.
inline std::string WriteFuzzWhitelist(const char* name, std::initializer_list<const char*> hosts)
{
    std::string disk = FuzzScratch(name) + "/domain.dat";
    std::ofstream out(disk, std::ios::binary | std::ios::trunc);
    for (const char* host : hosts) {
        BYTE record[vinq::net::kWhitelistRecordSize];
        Require(vinq::net::EncodeWhitelistRecord(host, record));
        out.write(reinterpret_cast<const char*>(record), sizeof record);
    }
    out.close();
    Require(static_cast<bool>(out));
    return PlatformWindowsPath(disk);
}

} // namespace vinq::fuzz
