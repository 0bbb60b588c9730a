#include "net/DeploymentConfig.h"

#include "net/NetHelpers.h"
#include "platform/base/CString.h"
#include "platform/base/FatalExit.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/Settings.h"

#include <cstdio>
#include <cstring>

namespace vinq::net {

namespace {

struct KeyTableEntry {
    const char* section;
    BYTE (DeploymentConfig::*table)[kKeyTableSize];
};

constexpr char kKeyName[] = "KeyTable";
constexpr char kConnectionSection[] = "CONNECTION";
constexpr char kGreetingKey[] = "Greeting";
constexpr char kWebSection[] = "WEB";
constexpr char kRootKey[] = "Root";

// Room for a value one byte longer than any valid one, so that a long value shows as long
// rather than cut to a valid length.
constexpr DWORD kValueRoom = 2 * kKeyTableSize + 2;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = AsciiToLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string Read(const std::string& file, const char* section, const char* key)
{
    char value[kValueRoom] = {};
    GetPrivateProfileString(section, key, "", value, sizeof value, file.c_str());
    return value;
}

bool ReadKeyTable(const std::string& file, const char* section, BYTE* table, std::string* problem)
{
    std::string hex = Read(file, section, kKeyName);
    if (hex.size() != 2 * kKeyTableSize) {
        *problem = "[" + std::string(section) + "] " + kKeyName + " must be " + std::to_string(2 * kKeyTableSize)
            + " hex digits";
        return false;
    }
    for (int i = 0; i < kKeyTableSize; ++i) {
        int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            *problem = "[" + std::string(section) + "] " + kKeyName + " holds a character that is no hex digit";
            return false;
        }
        table[i] = static_cast<BYTE>(high << 4 | low);
    }
    return true;
}

bool ReadGreeting(const std::string& file, char* greeting, std::string* problem)
{
    std::string text = Read(file, kConnectionSection, kGreetingKey);
    bool printable = true;
    for (char c : text)
        printable = printable && c > ' ' && c < 0x7F;
    if (text.size() != kGreetingLength || !printable) {
        *problem = "[" + std::string(kConnectionSection) + "] " + kGreetingKey + " must be "
            + std::to_string(kGreetingLength) + " ASCII characters without blanks";
        return false;
    }
    std::memcpy(greeting, text.data(), kGreetingLength + 1);
    return true;
}

bool ReadWebRoot(const std::string& file, std::string* root, std::string* problem)
{
    std::string text = Read(file, kWebSection, kRootKey);
    CString lower(text);
    lower.MakeLower();
    size_t schemeEnd = lower.Find("http://") == 0 ? 7 : lower.Find("https://") == 0 ? 8 : 0;
    if (schemeEnd == 0 || text.size() <= schemeEnd || text[schemeEnd] == '/' || text.back() != '/'
        || text.size() >= kValueRoom - 1) {
        *problem = "[" + std::string(kWebSection) + "] " + kRootKey
            + " must be an absolute http:// or https:// address ending in '/'";
        return false;
    }
    *root = text;
    return true;
}

constexpr KeyTableEntry kKeyTables[] = {
    { kConnectionSection, &DeploymentConfig::connectionKey },
    { "HALL", &DeploymentConfig::hallKey },
    { "WHITELIST", &DeploymentConfig::whitelistKey },
};

bool RandomHex(int bytes, std::string* text)
{
    BYTE buffer[kKeyTableSize];
    if (bytes > kKeyTableSize || !RandomBytes(buffer, bytes))
        return false;
    CString hex;
    BytesToHex(buffer, bytes, hex);
    *text = hex.Str();
    return true;
}

} // namespace

std::string DeploymentConfigPath()
{
    return vinq::base::SettingOr(vinq::base::Setting::Config, PlatformProgramDirectory() + "/deploy.ini");
}

bool ReadDeploymentConfig(const std::string& diskPath, DeploymentConfig* config, std::string* error)
{
    std::string file = PlatformWindowsPath(diskPath);
    std::string problem = "the file is missing";
    bool ok = PathExists(file.c_str(), 0);
    for (const KeyTableEntry& entry : kKeyTables)
        ok = ok && ReadKeyTable(file, entry.section, config->*entry.table, &problem);
    ok = ok && ReadGreeting(file, config->greeting, &problem) && ReadWebRoot(file, &config->webRoot, &problem);
    if (!ok)
        *error = "deployment configuration " + diskPath + ": " + problem;
    return ok;
}

bool WriteDevelopmentConfig(const std::string& diskPath, const std::string& webRoot, std::string* error)
{
    std::string file = PlatformWindowsPath(diskPath);
    bool ok = true;
    for (const KeyTableEntry& entry : kKeyTables) {
        std::string hex;
        ok = ok && RandomHex(kKeyTableSize, &hex)
            && WritePrivateProfileString(entry.section, kKeyName, hex.c_str(), file.c_str());
    }
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    BYTE noise[kGreetingLength];
    char greeting[kGreetingLength + 1] = {};
    ok = ok && RandomBytes(noise, kGreetingLength);
    for (int i = 0; ok && i < kGreetingLength; ++i)
        greeting[i] = kAlphabet[noise[i] % (sizeof kAlphabet - 1)];
    ok = ok && WritePrivateProfileString(kConnectionSection, kGreetingKey, greeting, file.c_str())
        && WritePrivateProfileString(kWebSection, kRootKey, webRoot.c_str(), file.c_str());
    if (!ok)
        *error = "cannot write the development configuration " + diskPath;
    return ok;
}

const DeploymentConfig& TheDeploymentConfig()
{
    static const DeploymentConfig config = [] {
        DeploymentConfig read;
        std::string error;
        if (!ReadDeploymentConfig(DeploymentConfigPath(), &read, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            PlatformFatalExit(error.c_str());
        }
        return read;
    }();
    return config;
}

} // namespace vinq::net
