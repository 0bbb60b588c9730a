// The skins the build lays out beside the program, read as the client reads them (from a copy
// in a scratch installation, since choosing a skin writes the program's INI).
#include "framework/SkinManager.h"

#include "platform/base/Profile.h"
#include "platform/gdi/Gdi.h"
#include "platform/skin/zvSkin.h"
#include "tests/framework/ScratchInstall.h"
#include "tests/framework/TestGameApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

COLORREF CentrePixel(HBITMAP bitmap)
{
    BITMAP info {};
    GetObject(bitmap, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    COLORREF pixel = GetPixel(dc, info.bmWidth / 2, info.bmHeight / 2);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return pixel;
}

} // namespace

TEST(InstalledSkins, EachSkinHasItsIniItsBitmapsAndItsIconAndTheTwoDiffer)
{
    ScratchInstall install;
    std::filesystem::copy(std::filesystem::path(VINQ_PROGRAM_DIR) / "skins", install.Program() / "skins",
        std::filesystem::copy_options::recursive);
    CSkinManager skins;
    ASSERT_EQ(skins.Load(), 1);
    ASSERT_EQ(skins.GetListedSkinCount(), 2);
    const char* const keys[] = { "CommDlgBK", "SplitterVerBK", "SplitterHorBK", "PropsBK", "PropsTipBK", "Operate2BK" };
    CString names[2];
    COLORREF bars[2] {}, frames[2] {}, waitBars[2] {}, waitBoxes[2] {};
    for (int n = 0; n < 2; ++n) {
        CString ini = skins.GetListedSkinPath(n);
        EXPECT_NE(ini.Find(n == 0 ? "skin1" : "skin2"), -1) << ini;
        names[n] = skins.GetSkinName(ini);
        EXPECT_EQ(names[n], n == 0 ? "经典金" : "海洋蓝");
        HICON icon = skins.LoadSkinIcon(ini);
        EXPECT_NE(icon, nullptr);
        DestroyIcon(icon);

        skins.SetSkinPath(ini);
        if (n == 0)
            zvSkinLoad(ini, 1);
        else
            zvSkinSwitch(ini, 1);
        for (const char* key : keys) {
            EXPECT_NE(skins.GetBitmapResourcePath(key), skins.GetSkinDir()) << key;
            EXPECT_NE(zvSkinGetBitmapRes(key), nullptr) << key << " of " << ini;
        }
        bars[n] = CentrePixel(zvSkinGetBitmapRes("SplitterVerBK"));
        waitBoxes[n] = CentrePixel(zvSkinGetBitmapRes("CommDlgBK"));
        FrameColors colors {};
        skins.GetFrameColors(&colors);
        frames[n] = colors.LeftOut;
        waitBars[n] = skins.ReadSkinColor("CommColors", "WaitBarfg", 0);
    }
    zvSkinUnload();
    EXPECT_NE(bars[0], bars[1]);
    EXPECT_NE(waitBoxes[0], waitBoxes[1]);
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(waitBars[0], waitBars[1]);
}
