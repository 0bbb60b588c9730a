/*
 * Checks the mapping between Windows paths in GBK and disk paths in UTF-8, and the calls that give
 * out or split such paths. On the way to the disk, components are matched without regard to case
 * until one is missing, and the rest is kept as written. On the way back, separators and encoding
 * change. Some GBK characters have a second byte equal to a backslash or a letter, so code that
 * goes byte by byte would split or fold them. Program directory and platform root outlive a test,
 * so the tests set them again when done.
 */
#include "platform/base/Paths.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <cstring>
#include <unistd.h>

namespace {

// Both paths are appended directly to the folder's path, so each begins with its own separator.
struct MappingCase {
    const char* name;
    const char* windows;    // below the scratch folder, GBK
    std::string disk;       // expected below the scratch folder, UTF-8
};

// The cases only look names up, so one folder is built for the whole suite and shared. The plain
// tests of the same name below do not derive from this class and cannot count on s_folder.
class PathMapping : public testing::TestWithParam<MappingCase> {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new ScratchFolder;
        s_folder->Write("Skins/Skin1/skin.ini", "x");
        s_folder->Write(Utf8(u8"Skins/游戏资源包.zvr"), "x");
        s_folder->Write(Utf8(u8"乗/Data.bin"), "x");
        // In GBK 乤 is 81 61 and 丄 is 81 41, which are 'a' and 'A' in the second byte. Folding case
        // byte by byte would make 丄.txt find this file, where the table expects the name
        // unchanged.
        s_folder->Write(Utf8(u8"乤.txt"), "x");
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static ScratchFolder* s_folder;
};

ScratchFolder* PathMapping::s_folder = nullptr;

TEST_P(PathMapping, FindsTheNameOnDisk)
{
    const MappingCase& c = GetParam();
    std::string windows = PlatformWindowsPath(s_folder->Path()) + c.windows;
    std::string disk;
    // A refused path stops the case here, before disk is compared.
    ASSERT_TRUE(PlatformMapPath(windows.c_str(), &disk));
    EXPECT_EQ(disk, s_folder->Path() + c.disk);
}

INSTANTIATE_TEST_SUITE_P(Table, PathMapping,
    testing::Values(MappingCase { "ExactName", "\\Skins\\Skin1\\skin.ini", "/Skins/Skin1/skin.ini" },
        MappingCase { "MixedCaseOnDisk", "\\skins\\SKIN1\\Skin.INI", "/Skins/Skin1/skin.ini" },
        MappingCase { "SlashesAndDoubledSeparators", "/skins//skin1\\\\skin.ini", "/Skins/Skin1/skin.ini" },
        MappingCase { "DotAndDotDot", "\\skins\\.\\..\\Skins\\skin1\\skin.ini", "/Skins/Skin1/skin.ini" },
        MappingCase { "GbkFileName", "\\SKINS\\游戏资源包.ZVR", Utf8(u8"/Skins/游戏资源包.zvr") },
        MappingCase { "TrailByteBackslashIsNoSeparator", "\\乗\\data.BIN", Utf8(u8"/乗/Data.bin") },
        MappingCase { "TrailByteLetterIsNotFolded", "\\丄.txt", Utf8(u8"/丄.txt") },
        MappingCase { "MissingComponentKeepsTheRest", "\\skins\\Missing\\Sub\\New.TXT", "/Skins/Missing/Sub/New.TXT" },
        MappingCase { "NewFileKeepsItsCase", "\\skins\\NewFile.TXT", "/Skins/NewFile.TXT" },
        MappingCase { "TrailingSeparator", "\\skins\\skin1\\", "/Skins/Skin1" }),
    [](const testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

TEST(PathMapping, DriveLettersAreDropped)
{
    std::string disk;
    // The drive goes but the root separator stays, so the result is not empty.
    ASSERT_TRUE(PlatformMapPath("Z:\\", &disk));
    EXPECT_EQ(disk, "/");
    // SELF is matched to the name on disk, but the symbolic link is not followed: the result stays
    // /proc/self and does not become the folder of the process number.
    ASSERT_TRUE(PlatformMapPath("c:/proc/SELF", &disk));
    EXPECT_EQ(disk, "/proc/self");
}

TEST(PathMapping, RefusesEmptyAndUncPaths)
{
    std::string disk;
    EXPECT_FALSE(PlatformMapPath("", &disk));
    EXPECT_FALSE(PlatformMapPath(nullptr, &disk));
    EXPECT_FALSE(PlatformMapPath("\\\\server\\share\\file.txt", &disk));
    EXPECT_FALSE(PlatformMapPath("//server/share", &disk));
    // Without the drive the rest still begins with two separators, so it is refused like the
    // network paths above.
    EXPECT_FALSE(PlatformMapPath("C:\\\\server\\share", &disk));
}

TEST(PathMapping, RelativePathsStayRelative)
{
    std::string disk;
    // Nothing matches on disk, yet the separators are still turned and no current directory is put
    // in front.
    ASSERT_TRUE(PlatformMapPath("no-such-dir\\x.txt", &disk));
    EXPECT_EQ(disk, "no-such-dir/x.txt");
    ASSERT_TRUE(PlatformMapPath(".", &disk));
    EXPECT_EQ(disk, ".");
}

TEST(PathMapping, WindowsFormOfDiskPaths)
{
    EXPECT_EQ(PlatformWindowsPath(Utf8(u8"/opt/游戏/乗.exe")), "\\opt\\游戏\\乗.exe");
}

TEST(PathMapping, PathIsUnderDirectory)
{
    // Letter case, a drive letter and a separator at the end of the directory make no difference.
    EXPECT_TRUE(PlatformPathIsUnder("\\opt\\Game\\skins\\a.bmp", "\\opt\\game"));
    EXPECT_TRUE(PlatformPathIsUnder("D:\\opt\\game\\乗\\a.bmp", "\\opt\\game\\"));
    // The dots are resolved before the comparison: this path becomes \opt\etc\passwd, which lies
    // outside.
    EXPECT_FALSE(PlatformPathIsUnder("\\opt\\game\\..\\etc\\passwd", "\\opt\\game"));
    // The match has to end at a separator, since gamex merely begins with game.
    EXPECT_FALSE(PlatformPathIsUnder("\\opt\\gamex\\a.bmp", "\\opt\\game"));
    // A directory does not count as being under itself.
    EXPECT_FALSE(PlatformPathIsUnder("\\opt\\game", "\\opt\\game"));
    EXPECT_FALSE(PlatformPathIsUnder("\\\\server\\opt\\game\\a", "\\opt\\game"));
    // "乗" is 81 5C: its trail byte must not end the folder name "乗" early.
    EXPECT_FALSE(PlatformPathIsUnder("\\乗x\\a", "\\乗"));
}

TEST(PathMapping, RelativePathsAreUnderTheCurrentDirectory)
{
    char current[MAX_PATH];
    ASSERT_GT(GetCurrentDirectory(sizeof current, current), 0u);
    // A relative path is completed with the current directory first, so it can lie under it, or
    // leave it through the two steps up below.
    EXPECT_TRUE(PlatformPathIsUnder("sub\\file.txt", current));
    EXPECT_FALSE(PlatformPathIsUnder("..\\..\\file.txt", current));
}

TEST(ModuleFileName, IsTheWindowsFormInTheProgramDirectory)
{
    PlatformSetProgramDirectory(Utf8(u8"/opt/游戏"));
    char name[MAX_PATH];
    DWORD length = GetModuleFileName(nullptr, name, sizeof name);
    EXPECT_EQ(length, std::strlen(name));
    EXPECT_STREQ(name, "\\opt\\游戏\\test_platform_base");

    char small[8];
    // A buffer that is too small is told by a return value equal to its size, here 8, whereas
    // success gives the length without the terminator.
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // "\opt\游" is 7 bytes; the cut keeps whole characters only.
    EXPECT_STREQ(small, "\\opt\\游");

    PlatformSetProgramDirectory("");
    GetModuleFileName(nullptr, name, sizeof name);
    char exe[MAX_PATH] {};
    // readlink writes no terminator, so one byte is held back and the zeros in exe end the string.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(name, PlatformWindowsPath(exe));
}

TEST(SystemDirectories, LieUnderThePlatformRootAndExist)
{
    ScratchFolder root;
    PlatformSetPlatformRoot(root.Path());
    char system[MAX_PATH];
    char windows[MAX_PATH];
    UINT length = GetSystemDirectory(system, sizeof system);
    EXPECT_EQ(length, std::strlen(system));
    EXPECT_EQ(std::string(system), PlatformWindowsPath(root.Path()) + "\\WINDOWS\\system32");
    UINT windowsLength = GetWindowsDirectory(windows, sizeof windows);
    EXPECT_EQ(windowsLength, std::strlen(windows));
    EXPECT_EQ(std::string(windows), PlatformWindowsPath(root.Path()) + "\\WINDOWS");
    // Nothing in this test makes the folder, so setting the root or asking for the path has to
    // have done it.
    EXPECT_TRUE(std::filesystem::is_directory(root / "WINDOWS/system32"));

    char tiny[4] = "abc";
    // Unlike GetModuleFileName, this call cuts nothing: it returns the size needed, terminator
    // included, and leaves the buffer as it was.
    EXPECT_EQ(GetSystemDirectory(tiny, sizeof tiny), length + 1);
    EXPECT_STREQ(tiny, "abc");
    PlatformSetPlatformRoot("");
}

TEST(SystemDirectories, CurrentDirectoryIsTheWindowsForm)
{
    char current[MAX_PATH];
    DWORD length = GetCurrentDirectory(sizeof current, current);
    EXPECT_EQ(length, std::strlen(current));
    EXPECT_EQ(current, PlatformWindowsPath(std::filesystem::current_path().string()));
}

TEST(ShortPathName, IsTheLongNameEvenInPlace)
{
    char path[MAX_PATH] = "\\opt\\game\\sound\\Long Music Name.mp3";
    // Input and output are the same buffer, so the path must not be overwritten before it has been
    // read.
    EXPECT_EQ(GetShortPathNameA(path, path, sizeof path), std::strlen(path));
    EXPECT_STREQ(path, "\\opt\\game\\sound\\Long Music Name.mp3");
}

// A missing part is expected as an empty string, and drive, dir, fname and ext joined in this
// order give path again.
struct SplitCase {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
};

class SplitPath : public testing::TestWithParam<SplitCase> { };

TEST_P(SplitPath, GivesDriveFolderNameAndExtension)
{
    const SplitCase& c = GetParam();
    char drive[_MAX_DRIVE];
    char dir[_MAX_DIR];
    char fname[_MAX_FNAME];
    char ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);
}

// The extension starts at the last dot after the last separator: name.tar.gz gives .gz, but the
// dot in a.b\c belongs to the folder. Both kinds of slash separate, and the second byte of 乗 does
// not.
INSTANTIATE_TEST_SUITE_P(Table, SplitPath,
    testing::Values(SplitCase { "C:\\opt\\game\\vinq.exe", "C:", "\\opt\\game\\", "vinq", ".exe" },
        SplitCase { "\\opt\\game\\vinq", "", "\\opt\\game\\", "vinq", "" },
        SplitCase { "name.tar.gz", "", "", "name.tar", ".gz" },
        SplitCase { "a.b\\c", "", "a.b\\", "c", "" },
        SplitCase { "\\dir/乗.txt", "", "\\dir/", "乗", ".txt" },
        SplitCase { "\\乗\\", "", "\\乗\\", "", "" }));

TEST(SplitPath, NullOutputsAreSkipped)
{
    char fname[_MAX_FNAME];
    // A caller that wants a single part passes null for the others.
    _splitpath("C:\\x\\y.z", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(fname, "y");
}

}
