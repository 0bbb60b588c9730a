#include "framework/IconMenu.h"

#include "tests/framework/IconMenuTestSupport.h"
#include "tests/framework/TestGameApp.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 240, kHeight = 22;

// One item of a popup drawn at the surface's origin in the state given.
void Draw(CIconMenu& menu, int pos, UINT state, Surface32& surface)
{
    DRAWITEMSTRUCT draw {};
    draw.CtlType = ODT_MENU;
    draw.itemID = menu.GetMenuItemID(pos);
    draw.itemState = state;
    draw.hwndItem = reinterpret_cast<HWND>(menu.GetSafeHmenu());
    draw.hDC = surface.DC()->GetSafeHdc();
    draw.rcItem = { 0, 0, kWidth, kHeight };
    draw.itemData = reinterpret_cast<ULONG_PTR>(IconMenuProbe::Item(&menu, pos));
    menu.DrawItem(&draw);
}

bool HasColor(Surface32& surface, int left, int right, COLORREF color)
{
    for (int y = 0; y < kHeight; ++y) {
        for (int x = left; x < right; ++x) {
            if (surface.At(x, y) == color)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(IconMenuDraw, TheClassicLookWhenTheMenuIsTheFaceColour)
{
    MenuLookColors colors(kFace);
    CIconMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING | MF_CHECKED, 1, "允许看牌");
    Surface32 selected(kWidth, kHeight);
    Draw(menu, 0, ODS_SELECTED | ODS_CHECKED, selected);
    EXPECT_NE(selected.At(20, 0), kHighlight);
    EXPECT_EQ(selected.At(21, 0), kHighlight) << "the bar starts after the picture column";
    EXPECT_EQ(selected.At(kWidth - 1, kHeight - 1), kHighlight);

    Surface32 checked(kWidth, kHeight);
    Draw(menu, 0, ODS_CHECKED, checked);
    // The glyph's first column at (box left + 4, box top + 4 + 2), the box at (1, dy + 2).
    EXPECT_EQ(checked.At(5, 9), kMenuText);
    EXPECT_EQ(checked.At(5, 11), kMenuText);
    EXPECT_EQ(checked.At(7, 13), kMenuText) << "the middle column is the lowest";
    EXPECT_EQ(checked.At(5, 12), RGB(223, 223, 223)) << "the box in the light colour";
    EXPECT_EQ(checked.At(100, 0), kFace);
    EXPECT_FALSE(HasColor(checked, 0, kWidth, kHighlight));
}

TEST(IconMenuDraw, TheFlatLookTintsTheSelectionButNeverAGreyedItem)
{
    MenuLookColors colors(kFlatMenu);
    const COLORREF tint = LightenColor(kHighlight, 0.7);
    CIconMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1, "IIII HHHH 级别");
    Surface32 plain(kWidth, kHeight), selected(kWidth, kHeight), greyed(kWidth, kHeight);
    Draw(menu, 0, 0, plain);
    EXPECT_EQ(plain.At(5, 10), kFace) << "the band down the picture column";
    EXPECT_EQ(plain.At(100, 1), kFlatMenu);
    Draw(menu, 0, ODS_SELECTED, selected);
    EXPECT_EQ(selected.At(0, 0), kHighlight);
    EXPECT_EQ(selected.At(5, 10), tint);
    EXPECT_EQ(selected.At(150, 1), tint);
    EXPECT_TRUE(HasColor(selected, 25, 120, kMenuText));

    Draw(menu, 0, ODS_SELECTED | ODS_GRAYED, greyed);
    EXPECT_FALSE(HasColor(greyed, 0, kWidth, tint));
    EXPECT_FALSE(HasColor(greyed, 0, kWidth, kHighlight));
    EXPECT_EQ(greyed.At(5, 10), kFace);
    EXPECT_TRUE(HasColor(greyed, 25, 120, RGB(128, 128, 128))) << "the text in the disabled colour";
    EXPECT_FALSE(HasColor(greyed, 25, 120, kMenuText));
}

TEST(IconMenuDraw, ATextWithTwoTabsShowsItsFirstAndLastParts)
{
    MenuLookColors colors(kFlatMenu);
    CIconMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1, "WWW\tMMM\tHHH");
    Surface32 item(kWidth, kHeight);
    Draw(menu, 0, 0, item);
    EXPECT_TRUE(HasColor(item, 25, 70, kMenuText));
    EXPECT_FALSE(HasColor(item, 80, 170, kMenuText)) << "the middle part is not drawn";
    EXPECT_TRUE(HasColor(item, 180, kWidth - 16, kMenuText)) << "the accelerator at the right, a picture width in";
    EXPECT_FALSE(HasColor(item, kWidth - 16, kWidth, kMenuText));
}

TEST(IconMenuDraw, AGreyedPictureIsEmbossedInTheShadowColour)
{
    for (COLORREF menuColor : { kFace, kFlatMenu }) {
        MenuLookColors colors(menuColor);
        CIconMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 1900, "hello");
        CImageList portraits;
        MakeSolidPictureList(&portraits, RGB(200, 0, 0));
        menu.ModifyMenuImage(nullptr, 1900, &portraits, 0);

        Surface32 greyed(kWidth, kHeight), shown(kWidth, kHeight);
        Draw(menu, 0, ODS_GRAYED, greyed);
        EXPECT_EQ(greyed.At(6, 8), RGB(128, 128, 128)) << menuColor;
        EXPECT_FALSE(HasColor(greyed, 0, 20, RGB(200, 0, 0)));
        Draw(menu, 0, 0, shown);
        EXPECT_TRUE(HasColor(shown, 0, 20, RGB(200, 0, 0))) << menuColor;
    }
}

TEST(IconMenuDraw, TheBoldItemIsDrawnHeavier)
{
    MenuLookColors colors(kFlatMenu);
    CIconMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1901, "详细信息");
    auto inked = [&menu](UINT bold) {
        menu.SetBoldItem(bold);
        Surface32 item(kWidth, kHeight);
        Draw(menu, 0, 0, item);
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 25; x < kWidth; ++x)
                count += item.At(x, y) != kFlatMenu;
        }
        return count;
    };
    EXPECT_GT(inked(1901), inked(0));
}
