#include "framework/IconMenu.h"
#include "framework/GameApp.h"

#include "platform/base/Resources.h"
#include "platform/gdi/Gdi.h"
#include "tests/framework/IconMenuTestSupport.h"
#include "tests/framework/TestGameApp.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> PopupTexts(CMenu* popup)
{
    std::vector<std::string> texts;
    for (int pos = 0; pos < IconMenuProbe::Count(popup); ++pos) {
        const UINT id = popup->GetMenuItemID(pos);
        texts.push_back(id ? std::to_string(id) + " " + IconMenuProbe::Text(popup, pos) : "-");
    }
    return texts;
}

} // namespace

TEST(ProgramResources, TheMenusAsThePlayerListAndTheSkinMenuLoadThem)
{
    CIconMenu players;
    ASSERT_TRUE(players.LoadMenu(130));
    EXPECT_EQ(PopupTexts(players.GetSubMenu(0)),
        (std::vector<std::string> { "1900 hello", "-", "1901 详细信息", "-", "1902 级别", "1903 积分", "1904 银子", "-",
            "32782 允许看牌", "-", "1905 呼叫玩家" }));
    CIconMenu skins;
    ASSERT_TRUE(skins.LoadMenu(131));
    EXPECT_EQ(PopupTexts(skins.GetSubMenu(0)), std::vector<std::string> { "32781 更多皮肤..." });
}

TEST(ProgramResources, TheDefaultPortraitAndTheSoundsAreInTheTable)
{
    for (int size : { 32, 16 }) {
        HICON icon = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(IDI_DEFAULT_PORTRAIT), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap {};
        GetObject(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    std::set<std::string> sounds;
    for (int id : { 29010, 29012, 29013, 29014, 29015 }) {
        HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(id), "sound");
        ASSERT_NE(found, nullptr) << id;
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
        const DWORD size = SizeofResource(nullptr, found);
        ASSERT_GT(size, 44u);
        EXPECT_EQ(std::string(bytes, 4), "RIFF");
        sounds.insert(std::string(bytes, size));
    }
    EXPECT_EQ(sounds.size(), 5u) << "each sound is its own";
}
