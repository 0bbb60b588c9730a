// The deployment's configuration, shared by the client and the peers: the game connection's
// key table and greeting, the hall's key table, the advert whitelist's key table and the
// platform's web root. One INI file of the installation (VINQ_CONFIG, else "deploy.ini" in
// the program's directory), read through the profile functions and checked. Its values are
// never logged or shown: an error names the file, the entry and what is wrong with it, never
// what it holds. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>

namespace vinq::net {

constexpr int kKeyTableSize = 128;
constexpr int kGreetingLength = 20;

struct DeploymentConfig {
    BYTE connectionKey[kKeyTableSize] {};
    // ASCII without blanks, NUL-terminated; it goes on the wire with its NUL.
    char greeting[kGreetingLength + 1] {};
    BYTE hallKey[kKeyTableSize] {};
    BYTE whitelistKey[kKeyTableSize] {};
    // An absolute "http://" or "https://" address ending in '/'.
    std::string webRoot;
};

// The disk path of this process's file.
std::string DeploymentConfigPath();
// Reads and checks the file; false with the reason when it is missing or malformed.
bool ReadDeploymentConfig(const std::string& diskPath, DeploymentConfig* config, std::string* error);
// A development file: new random key tables and greeting, and the given web root.
bool WriteDevelopmentConfig(const std::string& diskPath, const std::string& webRoot, std::string* error);
// This process's configuration, read at the first call. A missing or malformed file ends the
// program with the reason.
const DeploymentConfig& TheDeploymentConfig();

} // namespace vinq::net
