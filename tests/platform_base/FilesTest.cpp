/*
 * Runs the Windows file calls on a scratch folder and checks their results, their error codes and
 * what is left on disk. Most paths are built in Windows form and often spelled in another letter
 * case than the disk name, so the lookup has to ignore case. Test files are written and read back
 * through the scratch folder under their disk names, which keeps the check apart from the calls
 * under test. The last error is read straight after the call it belongs to, since a later call may
 * change it.
 */
#include "platform/base/Files.h"

#include "platform/base/Paths.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// The test framework builds this fixture anew for each test, so the files of one test are not seen
// by the next.
class Files : public testing::Test {
protected:
    // The Windows form of a path below the scratch folder.
    std::string At(const char* relative) const { return PlatformWindowsPath(m_folder.Path()) + "\\" + relative; }

    // Gives the names in the order the search yields them, with a slash after folders. An empty
    // list means that the search did not open.
    std::vector<std::string> List(const char* pattern) const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATA data;
        HANDLE find = FindFirstFile(At(pattern).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        // FindFirstFile has already filled data with the first match, so the name is taken before
        // FindNextFile is asked.
        do
            names.push_back(std::string(data.cFileName) + (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? "/" : ""));
        while (FindNextFile(find, &data));
        // FindNextFile returns false both at the end and on failure; this code shows that the list
        // was simply used up.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(find));
        return names;
    }

    ScratchFolder m_folder;
};

TEST_F(Files, CreateWriteSeekReadAndTruncate)
{
    HANDLE file = CreateFile(At("Notice.TXT").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // OPEN_ALWAYS opens new and existing files alike, and the last error tells them apart: success
    // for a new file here, ERROR_ALREADY_EXISTS for the second open below.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "hello world", 11, &written, nullptr));
    EXPECT_EQ(written, 11u);
    EXPECT_EQ(GetFileSize(file, nullptr), 11u);
    // The file has 11 bytes, so 5 back from the end is offset 6, where "world" starts.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
    char buffer[16] {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "world");
    // Reading at the end of the file is no failure: the call succeeds and reports zero bytes.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(SetFilePointer(file, 5, nullptr, FILE_BEGIN), 5u);
    // The file is cut at the current position, 5, which leaves "hello".
    ASSERT_TRUE(SetEndOfFile(file));
    // From position 5, a step of -6 would land at -1, so the seek is refused.
    EXPECT_EQ(SetFilePointer(file, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(m_folder.Read("Notice.TXT"), "hello");
    // Both calls get the handle that was closed above and have to fail.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);

    // The lower-case name has to find Notice.TXT. If it made a second file instead, the last error
    // would be ERROR_SUCCESS.
    HANDLE again = CreateFile(At("notice.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CloseHandle(again));
}

// One row: whether f.dat is there beforehand, how it is opened, and the expected outcome. The
// error is compared on success too, because CREATE_ALWAYS on an existing file opens it and still
// reports ERROR_ALREADY_EXISTS.
struct DispositionCase {
    const char* name;
    bool exists;
    DWORD disposition;
    bool opens;
    DWORD error;
    const char* contentAfter; // null: no file
};

// Files already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class Disposition : public Files, public testing::WithParamInterface<DispositionCase> { };

TEST_P(Disposition, OpensCreatesOrFails)
{
    const DispositionCase& c = GetParam();
    if (c.exists)
        m_folder.Write("f.dat", "old");
    HANDLE file = CreateFile(At("F.DAT").c_str(), GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    // This has to come before CloseHandle, which may change the last error.
    EXPECT_EQ(GetLastError(), c.error);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    // An existing file keeps its spelling f.dat, even when it is emptied, while a new one takes
    // the caller's spelling F.DAT.
    std::string name = c.exists ? "f.dat" : "F.DAT";
    EXPECT_EQ(std::filesystem::exists(m_folder / name), c.contentAfter != nullptr);
    if (c.contentAfter) {
        EXPECT_EQ(m_folder.Read(name), c.contentAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Disposition,
    testing::Values(DispositionCase { "NewOnMissing", false, CREATE_NEW, true, ERROR_SUCCESS, "" },
        DispositionCase { "NewOnExisting", true, CREATE_NEW, false, ERROR_FILE_EXISTS, "old" },
        DispositionCase { "AlwaysOnExisting", true, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, "" },
        DispositionCase { "ExistingOnMissing", false, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr },
        DispositionCase { "ExistingOnExisting", true, OPEN_EXISTING, true, ERROR_SUCCESS, "old" },
        DispositionCase { "TruncateExisting", true, TRUNCATE_EXISTING, true, ERROR_SUCCESS, "" },
        DispositionCase { "TruncateMissing", false, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr }),
    [](const testing::TestParamInfo<DispositionCase>& info) { return std::string(info.param.name); });

TEST_F(Files, MissingFolderIsPathNotFound)
{
    // Even CREATE_ALWAYS makes only the file and not its folder. The missing folder has its own
    // error code, distinct from that of a missing file.
    EXPECT_EQ(CreateFile(At("none\\x.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(CreateFile("\\\\server\\share\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_NETPATH));
}

TEST_F(Files, FindListsSortedWithDotsAndAttributes)
{
    m_folder.Write("b.bmp", "1");
    m_folder.Write("A.BMP", "22");
    m_folder.Write("c.txt", "");
    m_folder.Write(Utf8(u8"乗.bmp"), "");
    m_folder.Write("skins/skin1/skin.ini", "");
    m_folder.Write("_x", "");
    // Names compare as NTFS sorts them, upper-cased: '_' comes after the letters.
    EXPECT_EQ(List("*.*"), (std::vector<std::string> { "./", "../", "A.BMP", "b.bmp", "c.txt", "skins/", "_x", "乗.bmp" }));
    EXPECT_EQ(List("*.bmp"), (std::vector<std::string> { "A.BMP", "b.bmp", "乗.bmp" }));
    // The two GBK bytes of 乗 count as one character for '?', so its name matches just as A.BMP and
    // b.bmp do.
    EXPECT_EQ(List("?.BMP"), (std::vector<std::string> { "A.BMP", "b.bmp", "乗.bmp" }));
    EXPECT_EQ(List("SKINS\\*"), (std::vector<std::string> { "./", "../", "skin1/" }));
    // A pattern without wildcards finds the one file and gives its name as spelled on disk.
    EXPECT_EQ(List("c.TXT"), (std::vector<std::string> { "c.txt" }));

    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(At("a.bmp").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // A.BMP was written with "22", hence 2 bytes.
    EXPECT_EQ(data.nFileSizeLow, 2u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(find);
    // Mode 0444 takes away the write permission, which shows as the read-only attribute. That
    // attribute then stands alone, without FILE_ATTRIBUTE_NORMAL.
    chmod((m_folder / "c.txt").c_str(), 0444);
    find = FindFirstFile(At("c.txt").c_str(), &data);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_READONLY);
    FindClose(find);
}

TEST_F(Files, FindFailsCleanly)
{
    WIN32_FIND_DATA data;
    // An existing folder without a match and a missing folder both fail at once, but with
    // different codes.
    EXPECT_EQ(FindFirstFile(At("*.zvr").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFile(At("missing\\*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(FindNextFile(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(nullptr));
}

TEST_F(Files, FindOfTheRootHasNoDots)
{
    WIN32_FIND_DATA data;
    // The root has no parent folder, so its list must lack the two dot entries that other folders
    // begin with.
    HANDLE find = FindFirstFile("\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        EXPECT_STRNE(data.cFileName, ".");
        EXPECT_STRNE(data.cFileName, "..");
    } while (FindNextFile(find, &data));
    FindClose(find);
}

TEST_F(Files, DirectoriesAttributesAndDeletion)
{
    // A trailing separator is accepted, and the same name in capitals then counts as the existing
    // folder.
    EXPECT_TRUE(CreateDirectory(At("temp\\").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(At("TEMP").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Only the last component is created: with a missing, b cannot be made.
    EXPECT_FALSE(CreateDirectory(At("a\\b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributes(At("Temp").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    // The parent is there and only the last name is missing, so the code is file-not-found and not
    // path-not-found.
    EXPECT_EQ(GetFileAttributes(At("temp\\none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    m_folder.Write("temp/GameLog.ini", "x");
    EXPECT_EQ(GetFileAttributes(At("temp\\gamelog.ini").c_str()), FILE_ATTRIBUTE_NORMAL);
    // DeleteFile refuses a folder, and the deletion inside it below shows that the folder is still
    // there.
    EXPECT_FALSE(DeleteFile(At("temp").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(DeleteFile(At("TEMP\\GAMELOG.INI").c_str()));
    EXPECT_FALSE(DeleteFile(At("temp\\GameLog.ini").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, FopenTakesWindowsNamesAndTextModes)
{
    m_folder.Write(Utf8(u8"Logs/游戏.log"), "line1\r\n");
    // The name arrives in GBK and in another case than on disk, so it needs both conversion to
    // UTF-8 and a lookup without regard to case.
    FILE* file = PlatformFopen(At("logs\\游戏.LOG").c_str(), "at");
    ASSERT_NE(file, nullptr);
    std::fputs("line2\n", file);
    std::fclose(file);
    // The 't' in the mode translates nothing: the old line keeps its \r\n and the new one ends in
    // a bare \n.
    EXPECT_EQ(m_folder.Read(Utf8(u8"Logs/游戏.log")), "line1\r\nline2\n");
    EXPECT_EQ(PlatformFopen(At("logs\\none.log").c_str(), "rb"), nullptr);
    EXPECT_EQ(PlatformFopen("\\\\server\\x", "rb"), nullptr);
}

}
