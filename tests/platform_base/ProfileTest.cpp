#include "platform/base/Profile.h"

#include "platform/base/Paths.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include <thread>

namespace {

const char* const kSample =
    "; platform settings\r\n"
    "[SYSTEM]\r\n"
    "ExePath = \\opt\\hall\\hall.exe  \r\n"
    "Name=游戏\r\n"
    "Long=a游戏\r\n"
    "Empty=\r\n"
    "\r\n"
    "[乚]\r\n"
    "Key=trail\r\n"
    "[Other]\r\n"
    "Count=12\r\n"
    "[system]\r\n"
    "Name=second\r\n";

struct ReadCase {
    const char* name;
    bool fileExists;
    const char* section;
    const char* key;
    const char* defaultValue;
    DWORD size;
    const char* expected;
    DWORD result;
};

class ProfileRead : public testing::TestWithParam<ReadCase> {
protected:
    void SetUp() override { m_folder.Write("pulk.ini", kSample); }
    std::string Path(const char* name) const { return PlatformWindowsPath(m_folder / name); }
    ScratchFolder m_folder;
};

TEST_P(ProfileRead, GivesValueOrDefault)
{
    const ReadCase& c = GetParam();
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    std::string file = Path(c.fileExists ? "PULK.INI" : "missing.ini");
    DWORD result = GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, c.size, file.c_str());
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileRead,
    testing::Values(ReadCase { "MissingFile", false, "SYSTEM", "Name", "dflt", 64, "dflt", 4 },
        ReadCase { "MissingSection", true, "NOPE", "Name", "dflt", 64, "dflt", 4 },
        ReadCase { "MissingKey", true, "SYSTEM", "Nope", "dflt", 64, "dflt", 4 },
        ReadCase { "NullDefault", true, "SYSTEM", "Nope", nullptr, 64, "", 0 },
        ReadCase { "DefaultLosesTrailingBlanks", true, "SYSTEM", "Nope", "dflt \t ", 64, "dflt", 4 },
        ReadCase { "CaseOfSectionAndKey", true, "system", "EXEPATH", "", 64, "\\opt\\hall\\hall.exe", 18 },
        ReadCase { "GbkValue", true, "SYSTEM", "name", "", 64, "游戏", 4 },
        ReadCase { "EmptyValueIsNoDefault", true, "SYSTEM", "Empty", "dflt", 64, "", 0 },
        ReadCase { "FirstOfRepeatedSections", true, "System", "Name", "", 64, "游戏", 4 },
        ReadCase { "TrailByteOfSectionName", true, "乚", "key", "", 64, "trail", 5 },
        ReadCase { "TruncatedToSizeLessOne", true, "Other", "Count", "", 2, "1", 1 },
        ReadCase { "TruncatedAtCharacter", true, "SYSTEM", "Long", "", 4, "a游", 3 },
        ReadCase { "CutNeverSplitsCharacter", true, "SYSTEM", "Long", "", 3, "a", 2 },
        ReadCase { "DefaultTruncatedToo", true, "SYSTEM", "Nope", "abcdef", 4, "abc", 3 },
        ReadCase { "SizeOne", true, "Other", "Count", "", 1, "", 0 }),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileRead, NullSectionListsSectionsAndNullKeyListsKeys)
{
    char buffer[64];
    std::string file = Path("pulk.ini");
    DWORD length = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(std::string(buffer, length + 1), std::string("SYSTEM\0乚\0Other\0system\0\0", 24));
    length = GetPrivateProfileString("other", nullptr, "", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(std::string(buffer, length + 1), std::string("Count\0\0", 7));
    length = GetPrivateProfileString(nullptr, nullptr, "", buffer, 9, file.c_str());
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(std::string(buffer, 9), std::string("SYSTEM\0乚\0", 9).substr(0, 7) + std::string("\0\0", 2));
}

struct IntCase {
    const char* value;
    INT expected;
};

class ProfileInt : public testing::TestWithParam<IntCase> { };

TEST_P(ProfileInt, ParsesLeadingSignAndDigits)
{
    ScratchFolder folder;
    folder.Write("vinq.ini", std::string("[GAMESET]\nValue=") + GetParam().value + "\n");
    std::string file = PlatformWindowsPath(folder / "vinq.ini");
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileInt("gameset", "value", 77, file.c_str())), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileInt,
    testing::Values(IntCase { "12", 12 }, IntCase { "-7", -7 }, IntCase { "+5x", 5 }, IntCase { " 31181 ", 31181 },
        IntCase { "abc", 0 }, IntCase { "", 0 }, IntCase { "99999999999", INT_MAX }, IntCase { "-99999999999", INT_MIN }));

TEST(ProfileInt, DefaultOnlyWhenKeyIsMissing)
{
    ScratchFolder folder;
    folder.Write("vinq.ini", "[GAMESET]\nSortType=1\n");
    std::string file = PlatformWindowsPath(folder / "vinq.ini");
    std::string missing = PlatformWindowsPath(folder / "none.ini");
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "Other", -3, file.c_str()), static_cast<UINT>(-3));
    EXPECT_EQ(GetPrivateProfileInt("PROXY", "Port", 1080, file.c_str()), 1080u);
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "SortType", 9, missing.c_str()), 9u);
}

class ProfileWrite : public testing::Test {
protected:
    std::string Path() const { return PlatformWindowsPath(m_folder / "vinq.ini"); }
    std::string Read(const char* section, const char* key) const
    {
        char buffer[256];
        GetPrivateProfileString(section, key, "<none>", buffer, sizeof buffer, Path().c_str());
        return buffer;
    }
    ScratchFolder m_folder;
};

TEST_F(ProfileWrite, CreatesFileSectionAndKeyWithCrLf)
{
    ASSERT_TRUE(WritePrivateProfileString("SKIN", "Path", "skins\\skin1\\", Path().c_str()));
    ASSERT_TRUE(WritePrivateProfileString("SKIN", "Name", "默认", Path().c_str()));
    ASSERT_TRUE(WritePrivateProfileString("GAMESET", "SortType", "2", Path().c_str()));
    EXPECT_EQ(m_folder.Read("vinq.ini"), "[SKIN]\r\nPath=skins\\skin1\\\r\nName=默认\r\n[GAMESET]\r\nSortType=2\r\n");
    EXPECT_EQ(Read("skin", "name"), "默认");
}

TEST_F(ProfileWrite, ReplacesInPlaceAndKeepsTheRest)
{
    m_folder.Write("vinq.ini", "; keep me\n[BOUTCOUNT]\nA = 1\n\n[Other]\nB=2");
    ASSERT_TRUE(WritePrivateProfileString("boutcount", "a", "5", Path().c_str()));
    ASSERT_TRUE(WritePrivateProfileString("BOUTCOUNT", "New", "6", Path().c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Other", "C", "3", Path().c_str()));
    EXPECT_EQ(m_folder.Read("vinq.ini"), "; keep me\n[BOUTCOUNT]\na=5\nNew=6\n\n[Other]\nB=2\nC=3\n");
    EXPECT_EQ(Read("BOUTCOUNT", "A"), "5");
}

TEST_F(ProfileWrite, NullValueDeletesKeyAndNullKeyDeletesSection)
{
    m_folder.Write("vinq.ini", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n");
    ASSERT_TRUE(WritePrivateProfileString("a", "X", nullptr, Path().c_str()));
    ASSERT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, Path().c_str()));
    EXPECT_EQ(m_folder.Read("vinq.ini"), "[A]\r\ny=2\r\n[C]\r\nw=4\r\n");
    EXPECT_EQ(Read("A", "x"), "<none>");
    EXPECT_EQ(Read("B", "z"), "<none>");
    EXPECT_TRUE(WritePrivateProfileString("Missing", nullptr, nullptr, Path().c_str()));
}

TEST_F(ProfileWrite, DeletingInAMissingFileCreatesNothing)
{
    EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, Path().c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "vinq.ini"));
}

TEST_F(ProfileWrite, ValuesCannotForgeLines)
{
    ASSERT_TRUE(WritePrivateProfileString("USER", "Name", "bob\r\n[SYSTEM]\r\nExePath=evil", Path().c_str()));
    EXPECT_EQ(Read("USER", "Name"), "bob");
    EXPECT_EQ(Read("SYSTEM", "ExePath"), "<none>");
    EXPECT_FALSE(WritePrivateProfileString("USER", "A\nB", "1", Path().c_str()));
    EXPECT_FALSE(WritePrivateProfileString("U]\n[S", "A", "1", Path().c_str()));
}

TEST_F(ProfileWrite, MissingFolderFails)
{
    std::string file = PlatformWindowsPath(m_folder / "nofolder/vinq.ini");
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(ProfileFileName, WithoutFolderLiesInTheWindowsDirectory)
{
    ScratchFolder root;
    PlatformSetPlatformRoot(root.Path());
    ASSERT_TRUE(WritePrivateProfileString("SYSTEM", "UniqueID", "31:abc", "ViNqSvr.ini"));
    EXPECT_EQ(root.Read("WINDOWS/ViNqSvr.ini"), "[SYSTEM]\r\nUniqueID=31:abc\r\n");
    PlatformSetPlatformRoot("");
}

TEST_F(ProfileWrite, ConcurrentWritersToOneFileLoseNothing)
{
    auto key = [](int i) { return std::string("K").append(std::to_string(i)); };
    auto writer = [this, key](const char* section) {
        for (int i = 0; i < 40; ++i)
            WritePrivateProfileString(section, key(i).c_str(), "v", Path().c_str());
    };
    std::thread a(writer, "A");
    std::thread b(writer, "B");
    a.join();
    b.join();
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(Read("A", key(i).c_str()), "v");
        EXPECT_EQ(Read("B", key(i).c_str()), "v");
    }
}

}
