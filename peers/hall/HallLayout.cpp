#include "peers/hall/HallLayout.h"

#include "net/HallEnvelope.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace vinq::peers {

namespace {

// The colours a player list starts with.
constexpr const char* kPlayerColours[][2] = {
    { "FriendColor", "8421440" },
    { "KnowColor", "10715996" },
    { "UnwelcomeColor", "3158064" },
};

bool DiskPathOf(const std::string& windowsPath, std::string* disk, std::string* error)
{
    if (PlatformMapPath(windowsPath.c_str(), disk))
        return true;
    *error = windowsPath + ": no path on the disk";
    return false;
}

bool WriteFile(const std::string& windowsPath, const std::string& bytes, std::string* error)
{
    std::string disk;
    if (!DiskPathOf(windowsPath, &disk, error))
        return false;
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(disk).parent_path(), failed);
    std::ofstream out(disk, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
        *error = disk + ": cannot be written";
        return false;
    }
    return true;
}

bool CopyAsset(const HallSettings& settings, const std::string& relative, const std::string& root, std::string* error)
{
    std::string from = settings.assets + "/" + relative;
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        *error = from + ": the generator's file is missing";
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string windowsRelative = relative;
    for (char& c : windowsRelative)
        if (c == '/')
            c = '\\';
    return WriteFile(root + windowsRelative, bytes, error);
}

// Every file of the generator's chat face folder: the numbered faces and "face.ini".
bool CopyFaces(const HallSettings& settings, const std::string& root, std::string* error)
{
    std::error_code failure;
    std::filesystem::directory_iterator folder(settings.assets + "/Share/Image/face", failure);
    if (failure) {
        *error = settings.assets + "/Share/Image/face: the generator's faces are missing";
        return false;
    }
    for (const auto& entry : folder) {
        if (entry.is_regular_file() && !CopyAsset(settings, "Share/Image/face/" + entry.path().filename().string(), root, error))
            return false;
    }
    return true;
}

bool WriteProfile(const std::string& file, const char* section, const char* key, const std::string& value,
    std::string* error)
{
    if (WritePrivateProfileString(section, key, value.c_str(), file.c_str()))
        return true;
    *error = file + ": [" + section + "] " + key + " cannot be written";
    return false;
}

bool WriteWhitelist(const HallSettings& settings, const std::string& root, std::string* error)
{
    BYTE record[vinq::net::kWhitelistRecordSize];
    if (!vinq::net::EncodeWhitelistRecord(settings.webHost, record)) {
        *error = "the whitelist's record cannot be enciphered";
        return false;
    }
    return WriteFile(root + "Share\\advert\\domain.dat", std::string(reinterpret_cast<const char*>(record), sizeof record),
        error);
}

} // namespace

bool LayOutPlatformRoot(const HallSettings& settings, const DevDescription& description, std::string* root,
    std::string* error)
{
    char program[MAX_PATH] = {};
    char system[MAX_PATH] = {};
    GetModuleFileName(nullptr, program, sizeof program);
    GetSystemDirectory(system, sizeof system);
    if (!WriteProfile(std::string(system) + "\\pulk.ini", "SYSTEM", "ExePath", program, error))
        return false;
    char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
    _splitpath(program, drive, dir, nullptr, nullptr);
    *root = std::string(drive) + dir;

    const std::string hallIni = *root + "VozoZuru.ini";
    const HallProxy& proxy = settings.proxy;
    if (!WriteFile(hallIni, "", error) || !WriteProfile(hallIni, "PROXY", "Need", proxy.need ? "1" : "0", error))
        return false;
    if (proxy.need
        && !(WriteProfile(hallIni, "PROXY", "Sock", std::to_string(proxy.kind), error)
            && WriteProfile(hallIni, "PROXY", "Host", proxy.host, error)
            && WriteProfile(hallIni, "PROXY", "Port", std::to_string(proxy.port), error)
            && WriteProfile(hallIni, "PROXY", "User", proxy.user, error)
            && WriteProfile(hallIni, "PROXY", "pwd", proxy.password, error)))
        return false;

    std::set<int> portraits;
    for (const DevUser& user : description.users) {
        const std::string data = *root + "users\\" + std::to_string(user.id) + ".dat";
        if (!WriteFile(data, "", error))
            return false;
        for (const auto& [key, value] : kPlayerColours)
            if (!WriteProfile(data, "PLAYER", key, value, error))
                return false;
        if (user.portrait > 0)
            portraits.insert(user.portrait);
    }
    for (int id : portraits)
        if (!CopyAsset(settings, "Share/Image/portrait/" + std::to_string(id) + "_0.bmp", *root, error))
            return false;
    if (!CopyFaces(settings, *root, error))
        return false;
    return WriteWhitelist(settings, *root, error) && CopyAsset(settings, "share/sound/common/hit.wav", *root, error);
}

} // namespace vinq::peers
