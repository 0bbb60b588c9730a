/*
 * Turns Windows-form paths into disk paths and back, and answers the Windows directory queries
 * with the result. Split cuts a path into GBK names with "." and ".." resolved; PlatformMapPath
 * converts those names and searches the disk for their spelling, while PlatformPathIsUnder
 * compares two such lists. The program folder and the platform root sit in one mutex-guarded
 * Config and fall back to the settings while no override is set. The directory queries build a
 * disk path first, convert it with PlatformWindowsPath and report its length through CopyResult.
 */
#include "platform/base/Paths.h"

#include "platform/base/CString.h"
#include "platform/base/Gbk.h"
#include "platform/base/Resources.h"
#include "platform/base/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A path as GBK names. ".." is left only at the front of a relative path, where there is no name
// for it to take back.
struct SplitPath {
    bool absolute { false };
    std::vector<std::string> names;
};

// Disk names are UTF-8, whose multi-byte sequences hold no ASCII bytes, so folding the
// ASCII letters alone is the GBK rule carried over.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiToLower(a[i]) != AsciiToLower(b[i]))
            return false;
    return true;
}

// "C:\a\.\b\..\c" comes out absolute with the names a and c; "..\..\x" stays relative with all
// three names.
bool Split(std::string_view path, SplitPath* out)
{
    size_t i = 0;
    // "C:a" comes out relative, since no separator follows the drive.
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':')
        i = 2;
    // Two separators at the start mean a UNC path, also after a drive. Doubled ones further on
    // just end an empty name, which finish skips.
    if (path.size() == 0 || (path.size() >= i + 2 && IsSeparator(path[i]) && IsSeparator(path[i + 1])))
        return false;
    out->absolute = i < path.size() && IsSeparator(path[i]);
    std::string name;
    // Ends the current name. ".." removes the name before it, vanishes at the root of an absolute
    // path ("\..\a" gives a) and is kept where a relative path starts with it.
    auto finish = [&]() {
        if (name == "..") {
            if (!out->names.empty() && out->names.back() != "..")
                out->names.pop_back();
            else if (!out->absolute)
                out->names.push_back(name);
        } else if (!name.empty() && name != ".") {
            out->names.push_back(name);
        }
        name.clear();
    };
    for (; i < path.size(); ++i) {
        if (GbkCharLength(path, i) == 2) {
            name += path[i];
            name += path[++i];
        } else if (IsSeparator(path[i])) {
            finish();
        } else {
            name += path[i];
        }
    }
    // The last name has no separator after it. After a trailing separator the name is empty and
    // nothing is added.
    finish();
    return true;
}

// An empty folder stands for the current directory, so the name is returned alone and the path
// stays relative.
std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The entry of folder whose name matches ignoring case; the first in byte order when several
// do, so the choice does not depend on the order the directory lists them in.
std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& name)
{
    // Join's empty folder has to be spelled "." for opendir. A folder that cannot be listed counts
    // as one without a match.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = readdir(dir)) {
        std::string_view entryName(entry->d_name);
        if (EqualsIgnoringAsciiCase(entryName, name) && (!found || entryName < *found))
            found = std::string(entryName);
    }
    closedir(dir);
    return found;
}

// An empty optional means that the settings decide; a value overrides them.
struct Config {
    std::mutex mutex;
    std::optional<std::string> programDirectory;
    std::optional<std::string> root;
};

Config& Settings()
{
    static Config config;
    return config;
}

std::string ExecutablePath()
{
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink writes no NUL, so the length sets the end. The fallback holds a slash because the
    // callers cut the text at the last one.
    return length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string("/vinq");
}

// Works from the top down: "/a/b/c" makes /a, /a/b and /a/b/c. The search starts at 1 to step over
// the root slash, and errors are ignored, as the upper folders mostly exist already.
void MakeDirectories(const std::string& path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0777);
        // At npos the substr above was the whole path, so the last folder has been tried before
        // the loop ends.
        if (slash == std::string::npos)
            break;
    }
}

// Windows' rule for the directory queries: the length without the NUL when it fits,
// else the size needed with the NUL and the buffer left alone.
DWORD CopyResult(const std::string& text, LPSTR buffer, DWORD size)
{
    // A text of 8 bytes returns 8 for a size of 9, but 9 for a size of 8, so a result below size
    // means that the text was copied.
    if (!buffer || text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

std::string WindowsDirectoryOnDisk()
{
    return Join(PlatformRootDirectory(), "WINDOWS");
}

}

bool PlatformMapPath(LPCSTR path, std::string* diskPath)
{
    SplitPath split;
    if (!path || !Split(path, &split))
        return false;
    std::vector<std::string> names;
    std::string direct = split.absolute ? "/" : "";
    for (const std::string& name : split.names) {
        // Converted only after the split, which needs the GBK bytes to tell separators from trail
        // bytes.
        names.push_back(GbkToUtf8(name));
        direct = Join(direct, names.back());
    }
    // Most paths are spelled as they are on disk: one look settles them.
    struct stat st;
    // No names are left for ".", "a\.." or "C:", which all mean the current directory. lstat does
    // not follow a link, so a link whose target is gone still counts as found.
    if (direct.empty() || lstat(direct.c_str(), &st) == 0) {
        *diskPath = direct.empty() ? std::string(".") : direct;
        return true;
    }
    std::string disk = split.absolute ? "/" : "";
    // Cleared at the first name that is not found: nothing below it can exist, so the rest is
    // appended without reading folders. With only /Data/Maps on disk, "\data\maps\new\A.txt"
    // becomes "/Data/Maps/new/A.txt".
    bool lookUp = true;
    for (const std::string& utf8 : names) {
        std::string candidate = Join(disk, utf8);
        if (lookUp && utf8 != ".." && lstat(candidate.c_str(), &st) != 0) {
            if (std::optional<std::string> found = FindIgnoringCase(disk, utf8))
                candidate = Join(disk, *found);
            else
                lookUp = false;
        }
        disk = std::move(candidate);
    }
    *diskPath = disk.empty() ? std::string(".") : disk;
    return true;
}

std::string PlatformWindowsPath(std::string_view diskPath)
{
    std::string path = Utf8ToGbk(diskPath);
    // Replacing byte by byte works here because '/' is 0x2F, below the lowest trail byte 0x40.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Compares whole names rather than text, so "\ab" is not under "\a". The inner path must have more
// names, so a directory is not under itself. Neither path has to exist, and links are not
// followed.
bool PlatformPathIsUnder(LPCSTR path, LPCSTR directory)
{
    if (!path || !directory)
        return false;
    char current[MAX_PATH * 4];
    if (GetCurrentDirectory(sizeof current, current) >= sizeof current)
        return false;
    auto absolute = [&](LPCSTR text, SplitPath* out) {
        std::string_view view(text);
        bool relative = !(view.size() >= 1 && IsSeparator(view[0]))
            && !(view.size() >= 3 && IsAsciiLetter(view[0]) && view[1] == ':' && IsSeparator(view[2]));
        return Split(relative ? std::string(current) + "\\" + text : std::string(text), out);
    };
    SplitPath inner;
    SplitPath outer;
    if (!absolute(path, &inner) || !absolute(directory, &outer) || inner.names.size() <= outer.names.size())
        return false;
    for (size_t i = 0; i < outer.names.size(); ++i)
        if (GbkCompareNoCase(inner.names[i].c_str(), outer.names[i].c_str()) != 0)
            return false;
    return true;
}

void PlatformSetProgramDirectory(std::string_view diskDirectory)
{
    Config& config = Settings();
    std::lock_guard<std::mutex> lock(config.mutex);
    if (diskDirectory.empty())
        config.programDirectory.reset();
    else
        config.programDirectory = std::string(diskDirectory);
}

std::string PlatformProgramDirectory()
{
    Config& config = Settings();
    std::lock_guard<std::mutex> lock(config.mutex);
    if (config.programDirectory)
        return *config.programDirectory;
    std::string exe = ExecutablePath();
    // "/opt/v/app" gives "/opt/v". The minimum of 1 keeps the slash for a program in the root,
    // where "/vinq" gives "/" and not an empty text.
    return vinq::base::SettingOr(vinq::base::Setting::ProgramDir, exe.substr(0, std::max<size_t>(exe.rfind('/'), 1)));
}

void PlatformSetPlatformRoot(std::string_view diskDirectory)
{
    Config& config = Settings();
    std::lock_guard<std::mutex> lock(config.mutex);
    if (diskDirectory.empty())
        config.root.reset();
    else
        config.root = std::string(diskDirectory);
}

std::string PlatformRootDirectory()
{
    Config& config = Settings();
    std::lock_guard<std::mutex> lock(config.mutex);
    if (config.root)
        return *config.root;
    using vinq::base::Setting;
    // Each value is the default of the next, so the last setting wins. With none of the three set,
    // the root is /tmp/.local/share/vinq.
    std::string home = vinq::base::SettingOr(Setting::Home, "/tmp");
    std::string data = vinq::base::SettingOr(Setting::XdgDataHome, home + "/.local/share");
    return vinq::base::SettingOr(Setting::PlatformRoot, data + "/vinq");
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size)
{
    if (module && module != PlatformModuleHandle()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string exe = ExecutablePath();
    // The folder can be overridden but the name comes from the running executable, so the two
    // together need not name an existing file.
    std::string path = PlatformWindowsPath(Join(PlatformProgramDirectory(), exe.substr(exe.rfind('/') + 1)));
    size_t copied = GbkCopyField(fileName, size, path.c_str());
    // A cut text stays in the buffer, NUL-terminated. Returning size marks the cut, since a full
    // copy returns at most size - 1.
    if (copied < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(copied);
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size)
{
    std::string disk = WindowsDirectoryOnDisk();
    // Made before the buffer is looked at, so a call that just asks for the length creates the
    // folder too.
    MakeDirectories(disk);
    return CopyResult(PlatformWindowsPath(disk), buffer, size);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size)
{
    std::string disk = Join(WindowsDirectoryOnDisk(), "system32");
    MakeDirectories(disk);
    return CopyResult(PlatformWindowsPath(disk), buffer, size);
}

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer)
{
    std::vector<char> cwd(4096);
    if (!getcwd(cwd.data(), cwd.size())) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    return CopyResult(PlatformWindowsPath(cwd.data()), buffer, size);
}

DWORD GetShortPathName(LPCSTR longPath, LPSTR shortPath, DWORD size)
{
    if (!longPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Copied first because shortPath may be the same buffer, and memcpy must not work on
    // overlapping memory.
    std::string path(longPath);
    return CopyResult(path, shortPath, size);
}

// "C:\a.b\read.me.txt" gives "C:", "\a.b\", "read.me" and ".txt".
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    std::string_view text(path ? path : "");
    size_t start = 0;
    if (text.size() >= 2 && text[1] == ':')
        start = 2;
    size_t nameStart = start;
    std::optional<size_t> dot;
    for (size_t i = start; i < text.size(); ++i) {
        if (GbkCharLength(text, i) == 2) {
            ++i;
        } else if (IsSeparator(text[i])) {
            nameStart = i + 1;
            // A dot seen so far belonged to a folder name and starts no extension.
            dot.reset();
        } else if (text[i] == '.') {
            dot = i;
        }
    }
    // Without a dot the extension starts at the end of the text and comes out empty.
    size_t extStart = dot.value_or(text.size());
    auto put = [](char* field, size_t fieldSize, std::string_view part) {
        if (field)
            GbkCopyField(field, fieldSize, std::string(part).c_str());
    };
    put(drive, _MAX_DRIVE, text.substr(0, start));
    put(dir, _MAX_DIR, text.substr(start, nameStart - start));
    put(fname, _MAX_FNAME, text.substr(nameStart, extStart - nameStart));
    put(ext, _MAX_EXT, text.substr(extStart));
}
