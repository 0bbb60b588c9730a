#include "framework/SkinManager.h"

#include "platform/base/Profile.h"
#include "platform/user/WinMenus.h"
#include "tests/framework/IconMenuTestSupport.h"
#include "tests/framework/ScratchInstall.h"
#include "tests/framework/TestGameApp.h"
#include "tests/support/PlainWindow.h"
#include "tests/support/RecordingSkinLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class SkinManagerTest : public ::testing::Test {
protected:
    void WriteSkin(const std::string& folder, const std::string& ini)
    {
        install.Program().Write("skins/" + folder + "/skin.ini", ini);
    }
    CString SkinIni(const std::string& folder) const
    {
        return (install.ProgramDir() + "skins\\" + folder + "\\skin.ini").c_str();
    }
    CString SavedPath() const
    {
        char path[MAX_PATH] = {};
        GetPrivateProfileString("SKIN", "Path", "", path, sizeof path, theApp.GetIniPath());
        return path;
    }

    ScratchInstall install;
    RecordingSkinLibrary library;
    CSkinManager skins;
};

} // namespace

TEST_F(SkinManagerTest, WithoutASavedChoiceTheFirstSkinIsTakenAndKept)
{
    WriteSkin("skin1", "[SKIN]\r\nName=经典\r\n");
    std::filesystem::create_directories(install.Program() / "skins/skin0");
    WriteSkin("skin2", "[SKIN]\r\nName=蓝色\r\n");
    library.loadResult = 5;
    EXPECT_EQ(skins.Load(), 5);
    EXPECT_EQ(skins.GetSkinPath(), SkinIni("skin1"));
    EXPECT_EQ(SavedPath(), SkinIni("skin1"));
    EXPECT_EQ(library.calls, std::vector<std::string> { "load " + std::string(SkinIni("skin1")) + " 1" });
    ASSERT_EQ(skins.GetListedSkinCount(), 2) << "a folder without skin.ini is no skin";
    EXPECT_EQ(skins.GetListedSkinPath(0), SkinIni("skin1"));
    EXPECT_EQ(skins.GetListedSkinPath(1), SkinIni("skin2"));
    EXPECT_TRUE(skins.GetListedSkinPath(2).IsEmpty());
    EXPECT_EQ(skins.GetCurrentSkinNumber(), 0);
    EXPECT_EQ(skins.GetSkinName(SkinIni("skin2")), "蓝色");

    skins.Unload();
    EXPECT_FALSE(skins.HasSkin());
    EXPECT_EQ(library.calls.back(), "unload");
    skins.Unload();
    EXPECT_EQ(library.calls.size(), 2u) << "nothing held, nothing unloaded";
}

TEST_F(SkinManagerTest, ASavedChoiceIsKeptAndAStaleOneFallsBackToTheFirstSkin)
{
    WriteSkin("skin1", "");
    WriteSkin("skin2", "");
    WritePrivateProfileString("SKIN", "Path", SkinIni("skin2"), theApp.GetIniPath());
    skins.Load();
    EXPECT_EQ(skins.GetSkinPath(), SkinIni("skin2"));
    EXPECT_EQ(skins.GetCurrentSkinNumber(), 1);

    CSkinManager stale;
    WritePrivateProfileString("SKIN", "Path", SkinIni("gone"), theApp.GetIniPath());
    stale.Load();
    EXPECT_EQ(stale.GetSkinPath(), SkinIni("skin1"));
    EXPECT_EQ(SavedPath(), SkinIni("skin1")) << "the INI is written again";
}

TEST_F(SkinManagerTest, WithoutSkinsTheProgramRunsWithoutOne)
{
    EXPECT_EQ(skins.Load(), 0);
    EXPECT_FALSE(skins.HasSkin());
    EXPECT_EQ(skins.GetListedSkinCount(), 0);
    EXPECT_TRUE(library.calls.empty()) << "no load without a path";
    skins.Unload();
    EXPECT_TRUE(library.calls.empty());
    EXPECT_TRUE(skins.GetSkinDir().IsEmpty());
    EXPECT_EQ(skins.GetSplitterVerWidth(), 8);
    EXPECT_EQ(skins.GetSplitterHorHeight(), 6);
    EXPECT_EQ(skins.GetAdvertLeft(), 3);
    EXPECT_EQ(skins.ReadSkinColor("CommColors", "WaitBarfg", RGB(1, 2, 3)), RGB(1, 2, 3));
}

TEST_F(SkinManagerTest, CurrentSkinsAreComparedIgnoringCase)
{
    skins.SetSkinPath("C:\\Game\\skins\\Skin1\\skin.ini");
    EXPECT_TRUE(skins.IsCurrentSkin("c:\\game\\SKINS\\skin1\\SKIN.INI"));
    EXPECT_FALSE(skins.IsCurrentSkin("c:\\game\\skins\\skin2\\skin.ini"));
    EXPECT_EQ(skins.GetCurrentSkinNumber(), -1) << "not listed";
}

TEST_F(SkinManagerTest, TheCurrentSkinsSizesColoursAndFiles)
{
    WriteSkin("skin1", "[SKIN]\r\nName=" + std::string(300, 'n') + "\r\n[FRAMECOLOR]\r\nLeftOut=300 1 2\r\nLeftIn= 10 20 \r\n"
            "[SPLITTER]\r\nVerWidth=5\r\n[DLGBAR]\r\nBTNWidth=60\r\nAdvertTop=7\r\n[BitmapResource]\r\n"
            "SplitterVerBK=  ver.bmp  \r\nDlgBarBKLeftWidth=12\r\n[JPGResource]\r\nBack=back.jpg\r\n");
    skins.Load();
    const CString dir = (install.ProgramDir() + "skins\\skin1\\").c_str();
    EXPECT_EQ(skins.GetSkinDir(), dir);
    EXPECT_EQ(skins.GetBitmapResourcePath("SplitterVerBK"), dir + "ver.bmp");
    EXPECT_EQ(skins.GetBitmapResourcePath("Missing"), dir);
    EXPECT_EQ(skins.GetJpgResourcePath("Back"), dir + "back.jpg");
    EXPECT_EQ(skins.GetSkinName(SkinIni("skin1")).GetLength(), 255);
    EXPECT_EQ(skins.GetSkinName(SkinIni("none")), "方案");
    EXPECT_EQ(skins.GetSplitterVerWidth(), 5);
    EXPECT_EQ(skins.GetSplitterHorHeight(), 6);
    EXPECT_EQ(skins.GetButtonWidth(), 60);
    EXPECT_EQ(skins.GetButtonHeight(), 0);
    EXPECT_EQ(skins.GetAdvertTop(), 7);
    EXPECT_EQ(skins.GetDlgBarBkLeftWidth(), 12);
    FrameColors colors {};
    skins.GetFrameColors(&colors);
    EXPECT_EQ(colors.LeftOut, RGB(44, 1, 2));
    EXPECT_EQ(colors.LeftIn, RGB(10, 20, 20));
    EXPECT_EQ(colors.RightIn, RGB(212, 208, 200)) << "a missing key";
    EXPECT_EQ(colors.RightOut, RGB(255, 255, 255));
    EXPECT_EQ(skins.LoadSkinIcon(SkinIni("skin1")), nullptr) << "no skin.ico";
}

namespace {

// The skin menu as the hook sees it: one line per item, "id text" with " checked" or
// "separator".
std::vector<std::string> ShownSkinMenu(CSkinManager& skins, int answer, int* result)
{
    std::vector<std::string> shown;
    vinq::user::SetTrackPopupMenuHook([&shown, answer](HMENU menu, UINT flags, int x, int y, HWND) {
        EXPECT_EQ(flags & (TPM_RETURNCMD | TPM_RIGHTALIGN), static_cast<UINT>(TPM_RETURNCMD | TPM_RIGHTALIGN));
        EXPECT_EQ(x, 300);
        EXPECT_EQ(y, 40);
        CMenu* level = CMenu::FromHandlePermanent(menu);
        for (int pos = 0; pos < GetMenuItemCount(menu); ++pos) {
            const UINT state = GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
            if (state & MF_SEPARATOR) {
                shown.push_back("separator");
                continue;
            }
            shown.push_back(std::to_string(GetMenuItemID(menu, pos)) + " " + IconMenuProbe::Text(level, pos)
                + ((state & MF_CHECKED) ? " checked" : ""));
        }
        return static_cast<UINT>(answer);
    });
    HWND owner = CreatePlainWindow();
    *result = skins.PopupSkinMenu(300, 40, CWnd::FromHandle(owner));
    vinq::user::SetTrackPopupMenuHook(nullptr);
    DestroyWindow(owner);
    return shown;
}

} // namespace

TEST_F(SkinManagerTest, TheSkinMenuListsTheSkinsWithTheCurrentOneCheckedAndThenTheWebPage)
{
    WriteSkin("skin1", "[SKIN]\r\nName=经典\r\n");
    std::filesystem::create_directories(install.Program() / "skins/skin2");
    WriteSkin("skin3", "[SKIN]\r\nName=蓝色\r\n");
    skins.Load();
    skins.SetSkinPath(SkinIni("skin3"));
    int result = 0;
    EXPECT_EQ(ShownSkinMenu(skins, 20001, &result),
        (std::vector<std::string> { "20001 经典", "20002 蓝色 checked", "separator", "20000 更多皮肤..." }));
    EXPECT_EQ(result, 20001);
    ShownSkinMenu(skins, 0, &result);
    EXPECT_EQ(result, 0) << "dismissed";

    CSkinManager none;
    ScratchInstall empty;
    none.Load();
    EXPECT_EQ(ShownSkinMenu(none, 0, &result), std::vector<std::string> { "20000 更多皮肤..." });
}
