/*
 * Each of the three calls maps the file name to a disk path, takes the lock kept for that path,
 * and parses the file afresh into a ProfileFile; no parsed text is cached between calls. Reads
 * copy a string or name list from it into the caller's buffer, while a write serializes the edited
 * lines and renames a new file into place. The lock is held from load to replace, so threads
 * changing different keys of one path do not lose each other's edits. It does not hold off other
 * processes: between them the last rename wins.
 */
#include "platform/base/Profile.h"

#include "platform/base/CRuntime.h"
#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "platform/base/ProfileFile.h"
#include "platform/base/Transfer.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using vinq::base::ProfileFile;

namespace {

// Steps by whole GBK characters, since the trail byte of a two-byte character can be 0x5C, the
// same byte as a backslash.
bool HasFolder(std::string_view name)
{
    for (size_t i = 0; i < name.size(); i += GbkCharLength(name, i))
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':')
            return true;
    return false;
}

bool ProfilePath(LPCSTR fileName, std::string* disk)
{
    if (!fileName || !*fileName)
        return false;
    if (HasFolder(fileName))
        return PlatformMapPath(fileName, disk);
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectory(windows, sizeof windows);
    // By the Windows convention a result of the buffer's size or more means the path did not fit,
    // so the buffer can't be used then.
    if (length == 0 || length >= sizeof windows)
        return false;
    return PlatformMapPath((std::string(windows) + "\\" + fileName).c_str(), disk);
}

// One lock per file on disk, made on first use and kept for the run.
std::mutex& FileLock(const std::string& disk)
{
    // Guards only the table. The mutex handed out stays valid after this lock is released, because
    // it lives on the heap behind its entry and no entry is erased.
    static std::mutex tableMutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::lock_guard<std::mutex> lock(tableMutex);
    std::unique_ptr<std::mutex>& entry = locks[disk];
    if (!entry)
        entry = std::make_unique<std::mutex>();
    return *entry;
}

bool ReadText(const std::string& disk, std::string* text)
{
    vinq::base::UniqueFd fd(open(disk.c_str(), O_RDONLY | O_CLOEXEC));
    return fd && vinq::base::ReadToEnd(fd.Get(), text);
}

bool ReplaceText(const std::string& disk, const std::string& text)
{
    static std::atomic<unsigned> counter { 0 };
    // Lies beside the target so that rename stays within one file system. The process id and
    // counter keep names apart between processes and threads, as O_EXCL refuses a name that
    // exists.
    std::string temporary = disk + ".~" + std::to_string(getpid()) + "." + std::to_string(counter++);
    vinq::base::UniqueFd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    struct stat st;
    // The rename puts a new file in the old one's place, so its permission bits must be carried
    // over first.
    if (stat(disk.c_str(), &st) == 0)
        fchmod(fd.Get(), st.st_mode & 07777);
    bool written = vinq::base::WriteAll(fd.Get(), text.data(), text.size());
    // Close stands first in the && so that it runs even after a failed write, and its own failure
    // counts as a failed write.
    written = fd.Close() && written;
    if (!written || rename(temporary.c_str(), disk.c_str()) != 0) {
        unlink(temporary.c_str());
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

// Needs size of at least 1, or size - 1 would wrap. Two two-byte characters into size 4 leave room
// for 3 bytes: keep is 2, yet 3 is returned, so a cut result can exceed the text's length.
DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size)
{
    size_t keep = GbkCutLength(text, size - 1);
    std::memcpy(buffer, text.data(), keep);
    buffer[keep] = '\0';
    return keep < text.size() ? size - 1 : static_cast<DWORD>(keep);
}

DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t at = 0;
    for (const std::string& name : names) {
        if (at + name.size() + 2 > size) {
            size_t keep = GbkCutLength(name, size - 2 - at);
            std::memcpy(buffer + at, name.data(), keep);
            buffer[at + keep] = '\0';
            buffer[at + keep + 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + at, name.data(), name.size());
        at += name.size();
        buffer[at++] = '\0';
    }
    buffer[at] = '\0';
    // With names, the last name's NUL and the one above form the closing pair; an empty list has
    // no name to supply the first.
    if (names.empty())
        buffer[1] = '\0';
    return static_cast<DWORD>(at);
}

std::optional<ProfileFile> Load(const std::string& disk)
{
    std::string text;
    if (!ReadText(disk, &text))
        return std::nullopt;
    ProfileFile file;
    file.Parse(text);
    return file;
}

bool HoldsLineBreak(LPCSTR text) { return std::strpbrk(text, "\r\n") != nullptr; }

}

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
    LPCSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    // Copied before the buffer is written, so defaultValue may point into buffer.
    std::string fallback(defaultValue ? defaultValue : "");
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
        fallback.pop_back();
    std::string disk;
    if (!ProfilePath(fileName, &disk)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyText(fallback, buffer, size);
    }
    std::lock_guard<std::mutex> lock(FileLock(disk));
    std::optional<ProfileFile> file = Load(disk);
    if (!file)
        SetLastError(ERROR_FILE_NOT_FOUND);
    // A null section is tested before key, so key is ignored here, and a missing file gives an
    // empty list instead of the default.
    if (!section)
        return CopyList(file ? file->SectionNames() : std::vector<std::string>(), buffer, size);
    if (!key) {
        // A section without keys gives an empty list; only a missing file or section falls back to
        // the default.
        std::optional<std::vector<std::string>> keys = file ? file->KeyNames(section) : std::nullopt;
        return keys ? CopyList(*keys, buffer, size) : CopyText(fallback, buffer, size);
    }
    std::optional<std::string> value = file ? file->Value(section, key) : std::nullopt;
    return CopyText(value ? *value : fallback, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    std::string disk;
    if (!section || !key || !ProfilePath(fileName, &disk))
        return static_cast<UINT>(defaultValue);
    std::lock_guard<std::mutex> lock(FileLock(disk));
    std::optional<ProfileFile> file = Load(disk);
    std::optional<std::string> value = file ? file->Value(section, key) : std::nullopt;
    // A negative number wraps in the UINT: "-1" comes back as 4294967295, and callers cast it to
    // INT.
    return static_cast<UINT>(value ? PlatformAtoi(value->c_str()) : defaultValue);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    // All three null is the Windows request to flush cached profile data; each write here already
    // goes to disk, so it just succeeds.
    if (!section)
        return !key && !value ? TRUE : FALSE;
    if (HoldsLineBreak(section) || (key && HoldsLineBreak(key))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string disk;
    if (!ProfilePath(fileName, &disk)) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(FileLock(disk));
    std::optional<ProfileFile> file = Load(disk);
    if (!file) {
        // Deleting from a file that could not be loaded succeeds without creating one.
        if (!key || !value)
            return TRUE;
        file.emplace();
    }
    if (!key) {
        // Nothing was removed, so the file is left alone instead of being rewritten with the same
        // text.
        if (!file->RemoveSection(section))
            return TRUE;
    } else if (!value) {
        if (!file->RemoveKey(section, key))
            return TRUE;
    } else {
        file->SetValue(section, key, std::string_view(value, std::strcspn(value, "\r\n")));
    }
    return ReplaceText(disk, file->Serialize()) ? TRUE : FALSE;
}
