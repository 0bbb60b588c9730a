/*
 * Checks the small helpers of the network code one by one: hex text, random ids, integer powers,
 * string copying, path handling, adapter addresses and system flags. Most tests call a helper with
 * ordinary and edge-case input and look at the exact buffer contents afterwards. Those that depend
 * on the machine put a scratch folder or a made-up adapter list in place first and undo it at the
 * end, since these settings outlive a single test.
 */
#include "net/NetHelpers.h"
#include "platform/base/Paths.h"
#include "platform/base/SystemInfo.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

TEST(NetHelpers, BytesToHexAppends)
{
    const BYTE bytes[] = { 0x00, 0xAB };
    CString text("id:");
    // Each byte gives two lowercase digits, with 0x00 as "00", behind the text already there. Zero
    // and negative counts add nothing.
    BytesToHex(bytes, 2, text);
    EXPECT_EQ(text, "id:00ab");
    BytesToHex(bytes, 0, text);
    BytesToHex(bytes, -3, text);
    EXPECT_EQ(text, "id:00ab");
}

TEST(NetHelpers, MakeRandomIdWritesThirtyDigitsIntoAnEmptyText)
{
    char id[32];
    // The filler makes stray writes visible: the digits take places 0 to 29, the NUL place 30, and
    // place 31 must still hold the filler.
    std::memset(id, 'X', sizeof id);
    id[0] = '\0';
    ASSERT_TRUE(MakeRandomId(id));
    EXPECT_EQ(std::strlen(id), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) && !std::isupper(static_cast<unsigned char>(id[i])));
    EXPECT_EQ(id[31], 'X') << "nothing beyond the NUL";
    char again[32] = "";
    ASSERT_TRUE(MakeRandomId(again));
    EXPECT_STRNE(id, again);
    // The buffer must hold an empty text on entry; otherwise the call fails and leaves it alone.
    char taken[32] = "abc";
    EXPECT_FALSE(MakeRandomId(taken));
    EXPECT_STREQ(taken, "abc");
}

TEST(NetHelpers, IntLog2AndPowerOfTwo)
{
    // The logarithm is rounded down, so 1025 still gives 10, and numbers below 1 give 0. A
    // negative exponent gives 1, like exponent 0.
    const std::pair<int, int> logs[] = { { -4, 0 }, { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 1024, 10 }, { 1025, 10 } };
    for (auto [n, expected] : logs)
        EXPECT_EQ(IntLog2(n), expected) << n;
    const std::pair<int, int> powers[] = { { -1, 1 }, { 0, 1 }, { 1, 2 }, { 10, 1024 } };
    for (auto [n, expected] : powers)
        EXPECT_EQ(PowerOfTwo(n), expected) << n;
}

TEST(NetHelpers, SafeStrCopy)
{
    char out[8] = "zzzzzzz";
    SafeStrCopy(out, nullptr, -1);
    SafeStrCopy(nullptr, "abc", -1);
    EXPECT_STREQ(out, "zzzzzzz");
    // A limit of 2 copies "ab" and stops without a NUL, so the old "z" bytes follow; the limit -1
    // copies the whole text with its NUL. A null pointer on either side leaves the target as it
    // is.
    SafeStrCopy(out, "abc", 2);
    EXPECT_EQ(std::string(out, 7), "abzzzzz") << "no NUL when the source is n long or longer";
    SafeStrCopy(out, "abc", -1);
    EXPECT_STREQ(out, "abc");
}

TEST(NetHelpers, GetPathParts)
{
    CString out;
    GetPathParts("C:\\Games\\Vinq\\Game.exe", PATH_PART_DRIVE | PATH_PART_DIR, out);
    EXPECT_EQ(out, "C:\\Games\\Vinq\\");
    GetPathParts("C:\\Games\\Vinq\\Game.exe", PATH_PART_NAME | PATH_PART_EXT, out);
    EXPECT_EQ(out, "Game.exe");
    GetPathParts("C:\\Games\\Vinq\\Game.exe", PATH_PART_NAME, out);
    EXPECT_EQ(out, "Game");
}

TEST(NetHelpers, GetModuleDirEndsWithABackslash)
{
    ScratchFolder scratch;
    PlatformSetProgramDirectory(scratch.Path());
    char dir[MAX_PATH];
    ASSERT_TRUE(GetModuleDir(dir));
    // The setting is cleared before the checks on the text, which may leave the test early.
    PlatformSetProgramDirectory("");
    std::string text(dir);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\\');
    EXPECT_EQ(text, PlatformWindowsPath(scratch.Path()) + "\\");
}

TEST(NetHelpers, MacAddressesStopWhenTheBufferIsFull)
{
    // An address takes 6 bytes and is written whole or not at all, so 4 bytes hold none and 128
    // hold at most 21.
    BYTE none[4];
    EXPECT_EQ(GetMacAddresses(none, sizeof none), 0) << "not one whole address fits";
    BYTE room[128];
    int count = GetMacAddresses(room, sizeof room);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, 128 / 6);
}

TEST(NetHelpers, MacAddressesComeFromTheEthernetAdaptersOfTheList)
{
    // The middle adapter is not of the Ethernet type and must be skipped without leaving a gap:
    // the two others fill 12 bytes and the last 4 stay zero.
    PlatformSetFakeAdapters({ { "eth0", { 1, 2, 3, 4, 5, 6 } }, { "lo", { 9, 9, 9, 9, 9, 9 }, MIB_IF_TYPE_OTHER },
        { "eth1", { 7, 8, 9, 10, 11, 12 } } });
    BYTE room[16] = {};
    EXPECT_EQ(GetMacAddresses(room, sizeof room), 2);
    const BYTE expected[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    EXPECT_EQ(std::memcmp(room, expected, sizeof room), 0);
    // 11 bytes hold one address, and the 5 left over are too few for a second.
    BYTE one[11] = {};
    EXPECT_EQ(GetMacAddresses(one, sizeof one), 1);
    PlatformSetFakeAdapters({});
    EXPECT_EQ(GetMacAddresses(room, sizeof room), 0);
    PlatformUseRealAdapters();
}

TEST(NetHelpers, PathExistsTellsFilesFromDirectories)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() + "/Sub");
    std::ofstream(scratch.Path() + "/file.txt") << "x";
    std::string dir = PlatformWindowsPath(scratch.Path());
    // Flag 1 asks for a directory and flag 0 for a file, so the wrong kind counts as missing.
    // Names match without regard to case, and a wildcard is enough if some file fits it.
    const std::tuple<std::string, int, bool> cases[] = {
        { dir + "\\Sub", 1, true }, { dir + "\\Sub", 0, false }, { dir + "\\file.txt", 0, true },
        { dir + "\\file.txt", 1, false }, { dir + "\\FILE.TXT", 0, true }, { dir + "\\*.txt", 0, true },
        { dir + "\\missing", 0, false },
    };
    for (const auto& [path, flag, expected] : cases)
        EXPECT_EQ(PathExists(path.c_str(), flag), expected) << path << " " << flag;
}

TEST(NetHelpers, VersionFlagsShowAnNtSystem)
{
    DWORD flags = 0;
    ASSERT_TRUE(GetOsVersionFlags(&flags));
    // Any one of the NT bits will do, so the test does not depend on which version is reported.
    const DWORD nt = OSVER_NT4 | OSVER_WIN2000 | OSVER_WINXP | OSVER_VISTA | OSVER_WIN7 | OSVER_WIN8 | OSVER_NT_NEWER;
    EXPECT_NE(flags & nt, 0u) << std::hex << flags;
    EXPECT_NE(flags & OSVER_WORKSTATION, 0u) << std::hex << flags;
}
