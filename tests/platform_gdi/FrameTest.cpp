#include "Canvas.h"

#include "platform/gdi/Raster.h"
#include "platform/gdi/WindowFrame.h"

#include <gtest/gtest.h>

using vinq::gdi::ButtonFace;
using vinq::gdi::ColorToPixel;
using vinq::gdi::DefaultCtlColor;
using vinq::gdi::DrawMessageBoxFace;
using vinq::gdi::DrawWindowFrame;
using vinq::gdi::GdiSysColor;
using vinq::gdi::MessageBoxFace;
using vinq::gdi::MessageBoxTextRect;
using vinq::gdi::WindowFrameParts;

namespace {

uint32_t Sys(int index) { return ColorToPixel(GdiSysColor(index)); }

TEST(WindowFrame, PaintsFrameCaptionAndCloseBoxAroundAnUntouchedClient)
{
    Canvas c(100, 60);
    WindowFrameParts parts;
    parts.window = RECT { 0, 0, 100, 60 };
    parts.client = RECT { 3, 22, 97, 57 };
    parts.caption = RECT { 3, 3, 97, 21 };
    parts.closeBox = RECT { 78, 5, 94, 19 };
    parts.title = "掼蛋牌桌";
    parts.thickFrame = true;
    DrawWindowFrame(c.dc, parts);
    EXPECT_EQ(c.At(0, 0), Sys(22)); // COLOR_3DLIGHT, the outer raised edge
    EXPECT_EQ(c.At(3, 20), Sys(2)); // COLOR_ACTIVECAPTION where the gradient starts
    EXPECT_EQ(c.At(96, 20), Sys(27));
    EXPECT_EQ(c.At(86, 7), Sys(15)); // the close box face
    EXPECT_EQ(c.At(3, 21), Sys(15));
    // The title is drawn in the caption text colour somewhere left of the close box.
    int ink = 0;
    for (int y = 3; y < 21; ++y)
        for (int x = 3; x < 76; ++x)
            ink += c.At(x, y) == Sys(9);
    EXPECT_GT(ink, 20);
    for (int y = 22; y < 57; ++y)
        for (int x = 3; x < 97; ++x)
            ASSERT_EQ(c.At(x, y), 0u);

    parts.active = false;
    DrawWindowFrame(c.dc, parts);
    EXPECT_EQ(c.At(3, 20), Sys(3));
}

TEST(WindowFrame, DefaultControlColours)
{
    Canvas c(1, 1);
    EXPECT_EQ(DefaultCtlColor(c.dc, CTLCOLOR_EDIT), 5);
    EXPECT_EQ(GetBkColor(c.dc), GdiSysColor(5));
    EXPECT_EQ(DefaultCtlColor(c.dc, CTLCOLOR_STATIC), 15);
    EXPECT_EQ(GetBkColor(c.dc), GdiSysColor(15));
    EXPECT_EQ(GetTextColor(c.dc), GdiSysColor(8));
}

} // namespace

namespace {

TEST(MessageBoxFace, IconTextAndButtons)
{
    Canvas c(300, 120);
    MessageBoxFace face;
    face.client = RECT { 0, 0, 300, 120 };
    face.icon = LoadIconA(nullptr, IDI_ERROR);
    face.text = "连接服务器失败，请检查您的网络设置后重新登录游戏大厅。";
    ButtonFace ok;
    ok.rect = RECT { 140, 85, 215, 108 };
    ok.label = "确定";
    ok.isDefault = true;
    ButtonFace cancel;
    cancel.rect = RECT { 220, 85, 295, 108 };
    cancel.label = "取消";
    cancel.disabled = true;
    face.buttons = { ok, cancel };
    DrawMessageBoxFace(c.dc, face);

    EXPECT_EQ(c.At(2, 110), Sys(15));
    EXPECT_EQ(c.At(16 + 4, 16 + 16), 0xD21E1Eu); // the error icon's red disc
    EXPECT_EQ(c.At(140, 90), Sys(6)); // the default button's black frame
    RECT text = MessageBoxTextRect(c.dc, face.client, true, face.text);
    EXPECT_GE(text.left, 48);
    EXPECT_LE(text.right, 284);
    EXPECT_GT(text.bottom - text.top, 12); // wrapped onto more than one line
    int ink = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            ink += c.At(x, y) == Sys(8);
    EXPECT_GT(ink, 100);
    int label = 0;
    for (int y = 88; y < 106; ++y)
        for (int x = 160; x < 200; ++x)
            label += c.At(x, y) == Sys(18);
    EXPECT_GT(label, 10);
}

} // namespace
