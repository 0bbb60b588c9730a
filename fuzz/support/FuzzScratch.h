// What the harnesses that need files share: a folder of their own below the scratch root
// (one per process, so parallel fuzzers never meet), and a development deployment
// configuration in it, named by VINQ_CONFIG before anything reads the key tables.
#pragma once

#include "net/DeploymentConfig.h"
#include "platform/base/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace vinq::fuzz {

inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The harness's folder on the disk, made on first use; the configuration is written there.
inline const std::string& FuzzScratch(const char* name)
{
    static const std::string folder = [name] {
        std::string path = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/" + name + "-"
            + std::to_string(getpid());
        std::filesystem::create_directories(path);
        std::string config = path + "/deploy.ini";
        std::string error;
        Require(vinq::net::WriteDevelopmentConfig(config, "http://127.0.0.1:18080/", &error));
        setenv(vinq::base::SettingRowOf(vinq::base::Setting::Config).name, config.c_str(), 1);
        return path;
    }();
    return folder;
}

} // namespace vinq::fuzz
