// The screenshot's pixel conversions, its JPEG written upright, and its file name.
#include <gtest/gtest.h>

#include "engine/resources/image/ImageDecoder.h"
#include "game/ScreenJpeg.h"
#include "platform/base/Paths.h"
#include "platform/user/MessageBox.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace vinq::game;

// Apart from both ends the expected bytes follow (v + 1) * 8: 1 gives 16, 15 gives 128, 30 gives
// 248. Zero stays 0, so black remains black, and 31 gives 255 because 256 would not fit a byte.
TEST(ScreenJpeg, FiveBitValuesSpreadOverTheByte)
{
    EXPECT_EQ(Expand5(0), 0);
    EXPECT_EQ(Expand5(1), 16);
    EXPECT_EQ(Expand5(15), 128);
    EXPECT_EQ(Expand5(30), 248);
    EXPECT_EQ(Expand5(31), 255);
}

TEST(ScreenJpeg, SixteenBitLinesConvertEachFromItsOwnStart)
{
    // Three pixels a line (6 bytes, padded to 8): white, one in each colour, black; then red,
    // green, blue. The padding holds bytes that must never be read as a pixel.
    const BYTE lines[] = {
        0xFF, 0x7F, 0x21, 0x04, 0x00, 0x00, 0xAA, 0xAA,
        0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xAA, 0xAA,
    };
    BYTE out[18] = {};
    // The 8 is the step from one line to the next, padding included; stepping by 3 * 2 = 6 would
    // take 0xAAAA as the second line's first pixel. The output is packed, 9 bytes a line, red
    // first: 0x0421 has a 1 in each five-bit field and becomes 16, 16, 16.
    Convert16BitLines(lines, 8, 3, 2, out);
    const BYTE expected[18] = { 255, 255, 255, 16, 16, 16, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255 };
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(out[i], expected[i]) << "byte " << i;
}

TEST(ScreenJpeg, ThirtyTwoBitPixelsLoseTheirFourthByte)
{
    // Two lines of one pixel, stored blue, green, red and a fourth byte. That byte is 0xFF in one
    // and 0x00 in the other, so a shift by one byte shows up in either.
    const BYTE lines[] = { 0x10, 0x20, 0x30, 0xFF, 0x01, 0x02, 0x03, 0x00 };
    BYTE out[6] = {};
    Convert32BitLines(lines, 4, 1, 2, out);
    const BYTE expected[6] = { 0x30, 0x20, 0x10, 0x03, 0x02, 0x01 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i]) << "byte " << i;
}

TEST(ScreenJpeg, TheWrittenPictureIsUpright)
{
    ScratchFolder folder;
    // 3 x 2, the lowest line first: black, black, white below; white, black, black above.
    // Only brightness is compared: the colours of so small a picture share one chroma block.
    const BYTE bottomUp[] = {
        0, 0, 0, 0, 0, 0, 255, 255, 255,
        255, 255, 255, 0, 0, 0, 0, 0, 0,
    };
    std::string path = PlatformWindowsPath(folder / "shot.jpg");
    ASSERT_EQ(WriteJpegFile(path.c_str(), bottomUp, 3, 2, 75), 1);
    ImageData image;
    ASSERT_TRUE(ImageDecoder().DecodeFile(path.c_str(), ".jpg", &image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    const bool white[2][3] = { { true, false, false }, { false, false, true } };
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = image.pixels + (y * 3 + x) * 4;
            // A decoded pixel takes four bytes, so x = 2, y = 1 starts at (3 + 2) * 4 = 20. JPEG
            // is lossy, hence a threshold at 128 and no exact comparison.
            int brightness = (p[0] + p[1] + p[2]) / 3;
            EXPECT_EQ(brightness > 128, white[y][x]) << x << "," << y << ": " << brightness;
        }
    }
    FreeImageData(&image);
}

TEST(ScreenJpeg, AFileThatCannotBeCreatedIsReportedAndNotWritten)
{
    ScratchFolder folder;
    std::vector<std::string> boxes;
    // The hook captures boxes by reference, so it has to be removed before boxes goes out of
    // scope. That happens ahead of the ASSERT below, which would leave the test early.
    vinq::user::SetMessageBoxHook([&](HWND, LPCSTR text, LPCSTR, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    const BYTE pixel[3] = { 1, 2, 3 };
    std::string path = PlatformWindowsPath(folder / "missing/shot.jpg");
    EXPECT_EQ(WriteJpegFile(path.c_str(), pixel, 1, 1, 75), 0);
    // Null pixels fail through the return value alone: the one box counted below belongs to the
    // path that can't be opened.
    EXPECT_EQ(WriteJpegFile(path.c_str(), nullptr, 1, 1, 75), 0);
    vinq::user::SetMessageBoxHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "JpegFile :\nCan't open " + path + "\n");
}

TEST(ScreenJpeg, TheFileNameCarriesTheUserAndTheLocalTime)
{
    // The month has no leading zero, the day has one: July 1 is 701 behind the year. The time
    // reads as one number, 9 * 10000 + 30 * 100 + 5 = 93005, which makes midnight a plain 0.
    const struct {
        WORD year, month, day, hour, minute, second;
        const char* name;
    } cases[] = {
        { 2015, 7, 1, 9, 30, 5, "vinq_12345_2015701_93005.jpg" },
        { 2026, 12, 27, 0, 0, 0, "vinq_12345_20261227_0.jpg" },
        { 2026, 1, 9, 23, 59, 59, "vinq_12345_2026109_235959.jpg" },
    };
    for (const auto& c : cases) {
        SYSTEMTIME time {};
        time.wYear = c.year;
        time.wMonth = c.month;
        time.wDay = c.day;
        time.wHour = c.hour;
        time.wMinute = c.minute;
        time.wSecond = c.second;
        EXPECT_STREQ(ScreenshotFileName("vinq", 12345, time), c.name);
    }
}

TEST(ScreenJpeg, TheDesktopIsSavedWhole)
{
    ScratchFolder folder;
    std::string path = PlatformWindowsPath(folder / "desk.jpg");
    ASSERT_EQ(SaveScreenJpeg(path.c_str(), 75), 1);
    ImageData image;
    ASSERT_TRUE(ImageDecoder().DecodeFile(path.c_str(), ".jpg", &image));
    // These metrics give the size of the primary monitor, in pixels.
    EXPECT_EQ(image.width, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(image.height, ::GetSystemMetrics(SM_CYSCREEN));
    FreeImageData(&image);
}
