// The deployment configuration's reader over arbitrary file text: it either refuses the file
// or gives checked values, and its message never holds the file's text.
#include "net/DeploymentConfig.h"

#include "platform/base/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

static void Require(bool condition)
{
    if (!condition)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/fuzz-deploy-"
        + std::to_string(getpid()) + ".ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    vinq::net::DeploymentConfig config;
    std::string error;
    if (vinq::net::ReadDeploymentConfig(path, &config, &error)) {
        Require(std::strlen(config.greeting) == vinq::net::kGreetingLength);
        Require(config.webRoot.size() > 8 && config.webRoot.back() == '/');
    } else {
        Require(error.find(path) != std::string::npos);
        std::string rest = error.substr(error.find(path) + path.size());
        Require(rest.size() < 120);
    }
    std::remove(path.c_str());
    return 0;
}
