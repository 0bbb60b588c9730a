/*
 * Checks where the application looks for its files, web pages, machine id and sound folders. Most
 * tests build a scratch install first, write settings or folders into it and then ask the
 * application or a free function for the result. Settings written between two calls show up in the
 * second, so the order of writing and asking is part of what is tested.
 */
#include "framework/GamePaths.h"

#include "platform/base/Files.h"
#include "platform/base/SystemInfo.h"
#include "tests/framework/ScratchInstall.h"
#include "tests/framework/TestGameApp.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>

TEST(Paths, TheProgramsFilesLieBesideItAndThePlatformsBelowItsRoot)
{
    ScratchInstall install;
    CStateGameApp app;
    app.m_nUserId = 123;
    const CString program = install.ProgramDir().c_str(), root = install.PlatformRoot().c_str();
    EXPECT_EQ(app.GetExeDir(), program);
    EXPECT_EQ(app.GetIniPath(), program + "vinq.ini");
    EXPECT_EQ(GetPlatformExePath(), root + "Zorvu.exe");
    EXPECT_EQ(GetPlatformRoot(), root);
    EXPECT_EQ(app.GetHallIniPath(), root + "VozoZuru.ini");
    EXPECT_EQ(app.GetUserDataPath(), root + "users\\123.dat");
    EXPECT_EQ(app.GetPortraitDir(), root + "Share\\Image\\portrait\\");
    EXPECT_EQ(GetAdvertDomainPath(), root + "Share\\advert\\domain.dat");

    EXPECT_EQ(app.GetTempDir(), program + "temp\\");
    EXPECT_TRUE(std::filesystem::is_directory(install.Program() / "temp")) << "made on request";

    EXPECT_TRUE(app.GetSkinPath().IsEmpty());
    WritePrivateProfileString("SKIN", "Path", "C:\\skins\\skin2\\skin.ini", app.GetIniPath());
    EXPECT_EQ(app.GetSkinPath(), "C:\\skins\\skin2\\skin.ini");
}

TEST(Paths, TheAdvertPageIsTheProgramsSettingElseTheRooms)
{
    ScratchInstall install;
    CStateGameApp app;
    app.m_nGameId = 1070900;
    std::strcpy(app.m_room.szWebBase, "http://ad.example");
    EXPECT_EQ(app.GetAdvertUrl(), "http://ad.example/advert/window/1070900/zv.htm");
    // Three blanks count as no setting, so the address is still built from the room's web base and
    // the game id; blanks in front of a real address are trimmed.
    WritePrivateProfileString("ADVERT", "WWW3", "   ", app.GetIniPath());
    EXPECT_EQ(app.GetAdvertUrl(), "http://ad.example/advert/window/1070900/zv.htm") << "blanks only";
    WritePrivateProfileString("ADVERT", "WWW3", "  http://own.example/a.htm", app.GetIniPath());
    EXPECT_EQ(app.GetAdvertUrl(), "http://own.example/a.htm");
}

TEST(Paths, TheSkinPageLiesUnderTheConfiguredWebRoot)
{
    EXPECT_EQ(theApp.GetSkinPageUrl(), "http://web.example:8080/zv/skin/vinq/");
}

TEST(Paths, TheMachineIdIsTheAdaptersInHexElseTheStoredOneElseANewOne)
{
    ScratchInstall install;
    PlatformSetFakeAdapters({ { "eth0", { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E } } });
    char id[32];
    // The buffer starts full of X, so the terminator must come from the call: 12 hex digits and 19
    // zeros make 31 characters, and the NUL fills the last of the 32 bytes.
    std::memset(id, 'X', sizeof id);
    GetMachineUniqueId(id);
    EXPECT_STREQ(id, (std::string("001a2b3c4d5e") + std::string(19, '0')).c_str());

    PlatformSetFakeAdapters({});
    // With no adapter the stored id is used, trimmed of its blanks. An empty one counts as missing
    // and leads to a new id of 30 hex digits, one shorter than the adapter form.
    WritePrivateProfileString("SYSTEM", "UniqueID", "  stored-id ", install.PlatformIni().c_str());
    GetMachineUniqueId(id);
    EXPECT_STREQ(id, "stored-id");

    WritePrivateProfileString("SYSTEM", "UniqueID", "", install.PlatformIni().c_str());
    GetMachineUniqueId(id);
    ASSERT_EQ(std::strlen(id), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])));
    char again[32] = {};
    GetMachineUniqueId(again);
    EXPECT_STREQ(again, id) << "the new id was written and is read back";
    PlatformUseRealAdapters();
}

TEST(Paths, SoundFoldersAreSortedByTheirFirstLetter)
{
    ScratchInstall install;
    CStringList zero, one;
    theApp.ListSoundDirs(zero, one);
    EXPECT_TRUE(zero.IsEmpty() && one.IsEmpty()) << "no Sound folder";
    // 0wh is made before 0lb but must be listed after it, which shows the sorting. x1 belongs to
    // neither list, and the plain file 0file is passed over despite its first letter.
    for (const char* dir : { "Sound/0wh", "Sound/1lb", "Sound/0lb", "Sound/x1" })
        std::filesystem::create_directories(install.Program() / dir);
    install.Program().Write("Sound/0file", "not a folder");
    theApp.ListSoundDirs(zero, one);
    ASSERT_EQ(zero.GetCount(), 2);
    EXPECT_EQ(zero.GetHead(), "0lb");
    EXPECT_EQ(zero.GetTail(), "0wh");
    ASSERT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.GetHead(), "1lb");
}
