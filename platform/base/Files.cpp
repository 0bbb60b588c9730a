/*
 * Implements Win32-style file, directory and search calls on top of POSIX ones. Names are first
 * mapped to a disk path; open files and searches then live as objects in the handle table, where
 * later calls look them up by handle and type. Most failures surface as a last-error code
 * translated from errno, while PlatformFopen reports through errno and ReadWholeFile only through
 * its result. A search reads and sorts the whole folder when it starts, so FindNextFile just walks
 * a stored list.
 */
#include "platform/base/Files.h"

#include "platform/base/Gbk.h"
#include "platform/base/Paths.h"
#include "platform/base/Transfer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using vinq::base::HandleObject;
using vinq::base::HandleTable;

namespace {

class FileObject : public HandleObject {
public:
    explicit FileObject(int fd) : m_fd(fd) { }
    int Fd() const { return m_fd.Get(); }

private:
    vinq::base::UniqueFd m_fd;
};

// A finished search result plus a cursor. The list is a snapshot, so files created or deleted
// after FindFirstFile do not change what Next returns. At the end the cursor stays put and further
// calls keep returning false.
class FindObject : public HandleObject {
public:
    explicit FindObject(std::vector<WIN32_FIND_DATA> entries) : m_entries(std::move(entries)) { }
    bool Next(WIN32_FIND_DATA* data)
    {
        if (m_next >= m_entries.size())
            return false;
        *data = m_entries[m_next++];
        return true;
    }

private:
    std::vector<WIN32_FIND_DATA> m_entries;
    size_t m_next { 0 };
};

// For "/a/b.txt" this tests "/a"; for "/b.txt" the root itself is tested, as the substring would
// be empty. A path without a slash counts as having a parent.
bool ParentExists(const std::string& disk)
{
    size_t slash = disk.rfind('/');
    if (slash == std::string::npos)
        return true;
    struct stat st;
    return stat(slash == 0 ? "/" : disk.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT covers both a missing file and a missing folder, which have separate Win32 codes, so the
// parent is checked. errno arrives by value, so the stat in ParentExists cannot disturb it.
DWORD ErrorFor(int error, const std::string& disk)
{
    switch (error) {
    case ENOENT:
        return ParentExists(disk) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
        return ERROR_WRITE_FAULT;
    case EBADF:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

bool MapOrFail(LPCSTR name, std::string* disk)
{
    if (PlatformMapPath(name, disk))
        return true;
    SetLastError(name && *name ? ERROR_BAD_NETPATH : ERROR_PATH_NOT_FOUND);
    return false;
}

// The returned shared_ptr keeps the file object alive for the whole call, even if its handle
// leaves the table meanwhile. On null the last error is already set, so callers just return.
std::shared_ptr<FileObject> FileOf(HANDLE handle)
{
    std::shared_ptr<FileObject> file = HandleTable::FindAs<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// Unix time 0 becomes 116444736000000000 ticks, split into low 0xD53E8000 and high 0x019DB1DE. A
// negative tv_sec wraps in the unsigned cast and the added offset wraps it back, so dates from
// 1601 to 1970 convert too.
FILETIME FileTimeOf(const struct timespec& time)
{
    // 100 ns steps since 1601-01-01.
    uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + 11644473600ull) * 10000000ull
        + static_cast<uint64_t>(time.tv_nsec) / 100;
    return FILETIME { static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32) };
}

// Only the owner's write bit decides READONLY, whoever runs the process. FILE_ATTRIBUTE_NORMAL
// appears only alone: a file with mode 0644 gives 0x80, a directory with mode 0555 gives 0x11.
DWORD AttributesOf(const struct stat& st)
{
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool SameChar(std::string_view a, size_t i, size_t lengthA, std::string_view b, size_t j, size_t lengthB)
{
    if (lengthA != lengthB)
        return false;
    // Two-byte characters are compared exactly, because a trail byte may have the value of an
    // ASCII letter and must not be case-folded.
    if (lengthA == 2)
        return a[i] == b[j] && a[i + 1] == b[j + 1];
    return AsciiToLower(a[i]) == AsciiToLower(b[j]);
}

// '*' and '?' over GBK characters, letters ignoring case.
bool Matches(std::string_view pattern, std::string_view name)
{
    // Matching keeps one backtrack point, the latest '*'. On a mismatch that star swallows one
    // more character and matching resumes behind it. With "*.txt" and "a.b.txt", the first '.'
    // matches but 'b' fails against 't'; the star then grows until it covers "a.b" and the rest
    // fits.
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        size_t nameLength = GbkCharLength(name, n);
        // The star is tested before literals since a disk name may itself contain '*', which must
        // not use up the wildcard.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
            continue;
        }
        if (p < pattern.size()) {
            size_t patternLength = GbkCharLength(pattern, p);
            if ((pattern[p] == '?' && patternLength == 1) || SameChar(pattern, p, patternLength, name, n, nameLength)) {
                p += patternLength;
                n += nameLength;
                continue;
            }
        }
        if (starP == std::string_view::npos)
            return false;
        p = starP + 1;
        starN += GbkCharLength(name, starN);
        n = starN;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string SortKey(std::string_view name)
{
    std::string key(name);
    // Stepping by whole characters leaves trail bytes alone; some lie in the range of ASCII
    // lower-case letters.
    for (size_t i = 0; i < key.size(); i += GbkCharLength(key, i))
        key[i] = AsciiToUpper(key[i]);
    return key;
}

// name must be shorter than MAX_PATH, since it is copied with its NUL and no check; FindFirstFile
// filters on that.
bool FillEntry(const std::string& folder, const std::string& diskName, const std::string& name, WIN32_FIND_DATA* data)
{
    struct stat st;
    std::string path = folder == "/" ? "/" + diskName : folder + "/" + diskName;
    // lstat is the fallback for a symbolic link whose target is missing, so the link is still
    // listed.
    if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0)
        return false;
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = AttributesOf(st);
    data->ftCreationTime = FileTimeOf(st.st_ctim);
    data->ftLastAccessTime = FileTimeOf(st.st_atim);
    data->ftLastWriteTime = FileTimeOf(st.st_mtim);
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    return true;
}

}

// Share mode, security attributes, flags and template are ignored. The last error matters on
// success too: ERROR_ALREADY_EXISTS tells that CREATE_ALWAYS or OPEN_ALWAYS found a file,
// otherwise it is ERROR_SUCCESS.
HANDLE CreateFile(LPCSTR fileName, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE)
{
    std::string disk;
    if (!MapOrFail(fileName, &disk))
        return INVALID_HANDLE_VALUE;
    int flags = O_CLOEXEC;
    bool reading = access & GENERIC_READ;
    bool writing = access & GENERIC_WRITE;
    flags |= reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        if (!writing) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // Looked up before open, because afterwards a file just created cannot be told from one that
    // was there. Folders are refused here since POSIX would open one read-only.
    bool existed = stat(disk.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int fd = open(disk.c_str(), flags, 0666);
    if (fd < 0) {
        SetLastError(ErrorFor(errno, disk));
        return INVALID_HANDLE_VALUE;
    }
    uint32_t id = HandleTable::Add(std::make_shared<FileObject>(fd));
    bool reportsExisting = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return IdToHandle(id);
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read)
        *read = 0;
    std::shared_ptr<FileObject> file = FileOf(handle);
    if (!file)
        return FALSE;
    if (overlapped || (!buffer && toRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int fd = file->Fd();
    vinq::base::TransferResult got = vinq::base::TransferAll(static_cast<char*>(buffer), toRead,
        [fd](char* p, size_t n) { return ::read(fd, p, n); });
    // A short count without failure, as at end of file, still returns TRUE, so callers must look
    // at *read. On failure *read stays 0. EBADF arises when the file was opened without read
    // access.
    if (got.failed) {
        SetLastError(errno == EBADF ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT);
        return FALSE;
    }
    if (read)
        *read = static_cast<DWORD>(got.bytes);
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written)
        *written = 0;
    std::shared_ptr<FileObject> file = FileOf(handle);
    if (!file)
        return FALSE;
    if (overlapped || (!buffer && toWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int fd = file->Fd();
    vinq::base::TransferResult put = vinq::base::TransferAll(static_cast<const char*>(buffer), toWrite,
        [fd](const char* p, size_t n) { return ::write(fd, p, n); });
    // Unlike in ReadFile, the count is stored before the check, so a partly failed write still
    // tells how many bytes went out.
    if (written)
        *written = static_cast<DWORD>(put.bytes);
    if (put.bytes < toWrite) {
        SetLastError(errno == EBADF ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method)
{
    std::shared_ptr<FileObject> file = FileOf(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // With a high half the low half counts as unsigned: distance -1 with high 0 is 4294967295.
    // Without it, distance is signed and -1 steps back one byte.
    int64_t offset = distanceHigh
        ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) | static_cast<uint32_t>(distance))
        : static_cast<int64_t>(distance);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = lseek(file->Fd(), 0, SEEK_CUR);
    else if (whence == SEEK_END)
        base = lseek(file->Fd(), 0, SEEK_END);
    if (base < 0 || base + offset < 0) {
        SetLastError(base < 0 ? ERROR_INVALID_HANDLE : ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    off_t position = lseek(file->Fd(), static_cast<off_t>(base + offset), SEEK_SET);
    if (position < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
    // A position whose low half is 0xFFFFFFFF looks like INVALID_SET_FILE_POINTER; the cleared
    // error lets callers tell them apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh)
{
    std::shared_ptr<FileObject> file = FileOf(handle);
    struct stat st;
    if (!file || fstat(file->Fd(), &st) != 0) {
        if (file)
            SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL SetEndOfFile(HANDLE handle)
{
    std::shared_ptr<FileObject> file = FileOf(handle);
    if (!file)
        return FALSE;
    // The current position becomes the size: a longer file is cut, a shorter one grows with zero
    // bytes.
    off_t position = lseek(file->Fd(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->Fd(), position) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string_view text(pattern);
    size_t nameStart = 0;
    // Finds the end of the last separator, stepping by whole characters because a GBK trail byte
    // can equal '\'. A colon counts only as the second byte. "C:\data\*.txt" splits into
    // "C:\data\" and "*.txt", "C:*.txt" into "C:" and "*.txt".
    for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i))
        if (text[i] == '\\' || text[i] == '/' || (i == 1 && text[i] == ':'))
            nameStart = i + 1;
    std::string folderText(text.substr(0, nameStart));
    std::string namePattern(text.substr(nameStart));
    // Taken literally, "*.*" would miss names without a dot.
    if (namePattern == "*.*")
        namePattern = "*";
    std::string folder;
    if (namePattern.empty() || !MapOrFail(folderText.empty() ? "." : folderText.c_str(), &folder)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    struct Name {
        std::string sortKey;
        std::string gbk;
        std::string disk;
    };
    std::vector<Name> names;
    while (dirent* entry = readdir(dir)) {
        std::string diskName = entry->d_name;
        if (diskName == "." || diskName == "..")
            continue;
        // Utf8ToGbk drops characters GBK lacks, so the name is converted back and kept only if
        // nothing was lost; otherwise the caller would get a name that does not lead to the file.
        // The size test leaves room for the NUL in cFileName.
        std::string name = Utf8ToGbk(diskName);
        if (name.size() < MAX_PATH && GbkToUtf8(name) == diskName && Matches(namePattern, name))
            names.push_back(Name { SortKey(name), std::move(name), std::move(diskName) });
    }
    closedir(dir);
    // readdir gives no fixed order. Names equal but for case, such as "A" and "a", share a key and
    // fall back to their bytes, which keeps the result stable.
    std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) {
        return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.gbk < b.gbk;
    });
    if (folder != "/") {
        // Each is put at the front, so ".." goes first for "." to end up ahead of it.
        for (const char* dots : { "..", "." })
            if (Matches(namePattern, dots))
                names.insert(names.begin(), Name { dots, dots, dots });
    }
    std::vector<WIN32_FIND_DATA> entries;
    for (const Name& name : names) {
        WIN32_FIND_DATA entry;
        // An entry that vanished since readdir is skipped.
        if (FillEntry(folder, name.disk, name.gbk, &entry))
            entries.push_back(entry);
    }
    if (entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>(std::move(entries));
    find->Next(data);
    SetLastError(ERROR_SUCCESS);
    return IdToHandle(HandleTable::Add(std::move(find)));
}

BOOL FindNextFile(HANDLE handle, LPWIN32_FIND_DATA data)
{
    std::shared_ptr<FindObject> find = HandleTable::FindAs<FindObject>(handle);
    if (!find || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!find->Next(data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    // The type check keeps a file handle from being closed through this call.
    if (!HandleTable::FindAs<FindObject>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(handle);
}

BOOL CreateDirectory(LPCSTR pathName, LPSECURITY_ATTRIBUTES)
{
    std::string disk;
    if (!MapOrFail(pathName, &disk))
        return FALSE;
    if (mkdir(disk.c_str(), 0777) != 0) {
        // EEXIST is mapped here because ErrorFor would give ERROR_FILE_EXISTS, and ENOENT from
        // mkdir means a missing parent folder, so no further lookup is needed.
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFor(errno, disk));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFile(LPCSTR fileName)
{
    std::string disk;
    if (!MapOrFail(fileName, &disk))
        return FALSE;
    struct stat st;
    // lstat does not follow links, so a symbolic link to a folder passes this test and unlink
    // removes just the link.
    if (lstat(disk.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(disk.c_str()) != 0) {
        SetLastError(ErrorFor(errno, disk));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributes(LPCSTR fileName)
{
    std::string disk;
    if (!MapOrFail(fileName, &disk))
        return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (stat(disk.c_str(), &st) != 0) {
        SetLastError(ErrorFor(errno, disk));
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(st);
}

FILE* PlatformFopen(LPCSTR fileName, const char* mode)
{
    std::string disk;
    if (!mode || !PlatformMapPath(fileName, &disk)) {
        errno = ENOENT;
        return nullptr;
    }
    // "rt" becomes "re": 't' is no POSIX mode letter, and 'e' sets close-on-exec as O_CLOEXEC does
    // in CreateFile.
    std::string posixMode;
    for (const char* m = mode; *m; ++m)
        if (*m != 't')
            posixMode += *m;
    posixMode += 'e';
    return std::fopen(disk.c_str(), posixMode.c_str());
}

bool vinq::base::ReadWholeFile(LPCSTR fileName, std::vector<uint8_t>* bytes)
{
    std::string disk;
    if (!PlatformMapPath(fileName, &disk))
        return false;
    UniqueFd fd(open(disk.c_str(), O_RDONLY | O_CLOEXEC));
    // When the file cannot be opened, ReadToEnd is not reached and *bytes keeps its old content.
    return fd && ReadToEnd(fd.Get(), bytes);
}
