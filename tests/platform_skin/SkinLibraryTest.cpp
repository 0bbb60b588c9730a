/*
 * Checks the skin library's functions against two small skins written to a scratch folder: where
 * bitmaps and colours come from, how long bitmaps last, and what a switch does to a window. The
 * loaded skin is state that outlives a test, so the fixture unloads it each time. The last test
 * puts a recording fake in the library's place and takes it away again.
 */
#include "platform/skin/zvSkin.h"

#include "platform/base/Paths.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/support/BmpFile.h"
#include "tests/support/RecordingSkinLibrary.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

using vinq::user::MessagePump;

namespace {

// Two skins, each with a bar bitmap of its own colour.
class SkinLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 65280 is 0x00FF00 and 255 is 0x0000FF; read as COLORREF, with red in the low byte, they
        // are green and red. The second skin names no colours.
        WriteSkin("skin1", RGB(200, 0, 0), "[zvSkin]\r\nColor1=65280\r\nColor2=255\r\n");
        WriteSkin("skin2", RGB(0, 0, 200), "");
    }
    void TearDown() override { zvSkinUnload(); }

    void WriteSkin(const std::string& name, COLORREF bar, const std::string& extra)
    {
        // Gone names a bitmap that is never written. The extra text follows the [BitmapResource]
        // keys, so it has to open a section of its own.
        folder.Write(name + "/skin.ini",
            "[SKIN]\r\nName=" + name + "\r\n[BitmapResource]\r\nSplitterVerBK=bars/ver.bmp\r\nGone=gone.bmp\r\n" + extra);
        folder.Write(name + "/bars/ver.bmp", Bmp24(4, 2, [&](int, int) { return bar; }));
    }
    std::string Ini(const std::string& name) { return PlatformWindowsPath(folder / (name + "/skin.ini")); }
    static COLORREF FirstPixel(HBITMAP bitmap)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        COLORREF pixel = GetPixel(dc, 0, 0);
        // A bitmap still selected into a device context cannot be deleted, and the library has to
        // free this one later.
        SelectObject(dc, previous);
        DeleteDC(dc);
        return pixel;
    }

    ScratchFolder folder;
};

// A window whose own erase draws a red line across its top row.
LRESULT CALLBACK LineOnErase(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ERASEBKGND) {
        // Only the top row is drawn, so the rows below show what was there before this procedure
        // ran.
        RECT line { 0, 0, 10, 1 };
        FillSolidRect(reinterpret_cast<HDC>(wParam), &line, RGB(255, 0, 0));
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace

TEST_F(SkinLibraryTest, BitmapsComeFromTheSkinsFilesAndLastUntilTheNextSwitch)
{
    EXPECT_EQ(zvSkinGetBitmapRes("SplitterVerBK"), nullptr) << "no skin";
    EXPECT_EQ(zvSkinLoad((Ini("none")).c_str(), 1), 0);
    EXPECT_EQ(zvSkinGetBitmapRes("SplitterVerBK"), nullptr);

    ASSERT_EQ(zvSkinLoad(Ini("skin1").c_str(), 1), 1);
    HBITMAP first = zvSkinGetBitmapRes("SplitterVerBK");
    ASSERT_NE(first, nullptr);
    // Keys are matched without regard to case, and a repeated lookup hands out the same handle.
    EXPECT_EQ(zvSkinGetBitmapRes("splitterverbk"), first) << "one bitmap per key";
    EXPECT_EQ(FirstPixel(first), RGB(200, 0, 0));
    EXPECT_EQ(zvSkinGetBitmapRes("Missing"), nullptr) << "a key the skin lacks";
    EXPECT_EQ(zvSkinGetBitmapRes("Gone"), nullptr) << "a file the skin lacks";

    zvSkinSwitch(Ini("skin2").c_str(), 1);
    // The library owns its bitmaps, so a handle kept across a switch is dead. This is asked before
    // the next lookup, since a new bitmap could reuse the handle's value.
    EXPECT_EQ(GetObjectType(first), 0u) << "released at the switch";
    HBITMAP second = zvSkinGetBitmapRes("SplitterVerBK");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FirstPixel(second), RGB(0, 0, 200));

    zvSkinUnload();
    EXPECT_EQ(GetObjectType(second), 0u);
    EXPECT_EQ(zvSkinGetBitmapRes("SplitterVerBK"), nullptr);
}

TEST_F(SkinLibraryTest, ColoursAreTheSkinsOwnElseTheSystems)
{
    EXPECT_EQ(zvSkinGetColor(2), GetSysColor(COLOR_BTNSHADOW));
    zvSkinLoad(Ini("skin1").c_str(), 1);
    EXPECT_EQ(zvSkinGetColor(1), RGB(0, 255, 0));
    EXPECT_EQ(zvSkinGetColor(2), RGB(255, 0, 0));
    zvSkinSwitch(Ini("skin2").c_str(), 1);
    EXPECT_EQ(zvSkinGetColor(1), GetSysColor(COLOR_BTNFACE));
}

TEST_F(SkinLibraryTest, ADialogsBackgroundIsFilledInTheSkinBeforeItsOwnErase)
{
    zvSkinLoad(Ini("skin1").c_str(), 1);
    WNDCLASSA wc {};
    wc.lpfnWndProc = &LineOnErase;
    wc.lpszClassName = "SkinTestDialog";
    RegisterClass(&wc);
    HWND dialog = CreateWindowEx(0, "SkinTestDialog", "", WS_POPUP, 0, 0, 10, 4, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateBitmap(10, 4, 1, 32, nullptr);
    HGDIOBJ previous = SelectObject(dc, surface);
    auto erase = [&] {
        RECT all { 0, 0, 10, 4 };
        // White first, so that a pixel the erase leaves alone can be told from the skin's green.
        FillSolidRect(dc, &all, RGB(255, 255, 255));
        return SendMessage(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    };
    zvSkinSetDialogEraseBkgnd(dialog, TRUE);
    EXPECT_EQ(erase(), 1);
    // Row 0 is red because the fill comes first and the dialog's line goes over it; row 2 shows
    // Color1 of skin1.
    EXPECT_EQ(GetPixel(dc, 5, 0), RGB(255, 0, 0)) << "the dialog's own line";
    EXPECT_EQ(GetPixel(dc, 5, 2), RGB(0, 255, 0)) << "the skin's fill";
    zvSkinSetDialogEraseBkgnd(dialog, FALSE);
    erase();
    EXPECT_EQ(GetPixel(dc, 5, 2), RGB(255, 255, 255));

    zvSkinSetDialogEraseBkgnd(dialog, TRUE);
    DestroyWindow(dialog);
    SelectObject(dc, previous);
    DeleteObject(surface);
    DeleteDC(dc);
}

TEST_F(SkinLibraryTest, ASwitchRepaintsTheFrameWhole)
{
    MessagePump pump;
    WNDCLASSA wc {};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "SkinTestFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindowEx(0, "SkinTestFrame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
        nullptr, nullptr, nullptr);
    zvSkinLoad(Ini("skin1").c_str(), 1);
    zvSkinAttachFrame(frame, 128);
    pump.Pump();
    // Clears what is still waiting to be painted, so an update region found later comes from the
    // switch. Nothing is pumped between the switch and the check, or a paint would clear the
    // region again.
    ValidateRect(frame, nullptr);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(frame, &update, FALSE));
    zvSkinSwitch(Ini("skin2").c_str(), 1);
    ASSERT_TRUE(GetUpdateRect(frame, &update, FALSE));
    RECT client;
    GetClientRect(frame, &client);
    EXPECT_TRUE(EqualRect(&update, &client));
    DestroyWindow(frame);
    pump.Pump();
}

TEST(SkinLibrary, AFakeInItsPlaceGetsEveryCall)
{
    {
        RecordingSkinLibrary fake;
        fake.loadResult = 7;
        fake.color = RGB(1, 2, 3);
        EXPECT_EQ(zvSkinLoad("a\\skin.ini", 1), 7);
        zvSkinSwitch("b\\skin.ini", 1);
        // The handles are made-up numbers that show up in the fake's log; no window has to exist
        // for them.
        zvSkinAttachFrame(reinterpret_cast<HWND>(uintptr_t { 5 }), 128);
        zvSkinPaneHidden(reinterpret_cast<HWND>(uintptr_t { 6 }));
        EXPECT_EQ(zvSkinGetColor(2), RGB(1, 2, 3));
        zvSkinSetDialogEraseBkgnd(reinterpret_cast<HWND>(uintptr_t { 7 }), TRUE);
        EXPECT_EQ(zvSkinGetBitmapRes("PropsBK"), nullptr);
        zvSkinUnload();
        const std::vector<std::string> expected = { "load a\\skin.ini 1", "switch b\\skin.ini 1", "frame 5 128",
            "pane hidden 6", "colour 2", "dialog erase 7 1", "bitmap PropsBK", "unload" };
        EXPECT_EQ(fake.calls, expected);
    }
    // The fake went out of scope with the block, so a missing file gives 0 here and not the fake's
    // 7.
    EXPECT_EQ(zvSkinLoad("missing\\skin.ini", 1), 0) << "ours is back";
}
