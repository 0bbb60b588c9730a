/*
 * Checks the PPS image format from its run-length items up to images loaded by ResourceManager.
 * Most tests build a PpsSource with MakeSource, encode it with the tool's writer, decode it with
 * the engine's DecodePps and compare pixels and header fields; damaged files are made by patching
 * bytes of a good one. An image filled by a decode goes through FreeImageData before it is used
 * again. The fixture at the end loads a shared palette first, because an image that names a
 * palette can bind only to one already in memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/resources/PpsDecoder.h"
#include "engine/resources/ResourceManager.h"
#include "tests/engine_resources/ResourceTestUtil.h"
#include "tools/packtool/PpsWriter.h"

using namespace vinq::res;
using namespace vinq::tools;

namespace {

// One input for DecodePpsRle with its result. With wide set, a unit is a pixel of three bytes
// instead of a single byte.
struct RleCase {
    std::vector<uint8_t> data;
    bool wide;
    std::vector<uint8_t> expected;
};

std::vector<uint8_t> Repeat(uint8_t value, size_t n) { return std::vector<uint8_t>(n, value); }

// Neighbouring values differ by 7 modulo 256, so this data holds no runs and a shifted copy would
// show.
std::vector<uint8_t> Sequence(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 7 + 1);
    return v;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The low two bits of an item's head give its kind and the rest its count. 0x0C is a run of 12 >>
// 2 = 3, and 0x09 has bit 0 set, so 9 >> 2 = 2 literals follow. Bit 1 adds a second head byte, low
// byte first: 0x92 0x01 is 0x0192 = 402, a run of 402 >> 2 = 100, and 0x07 0x01 is 0x0107 = 263,
// which gives 65 literals.
TEST(PpsRle, DecodesTheItemKinds)
{
    const RleCase cases[] = {
        { { 0x0C, 0x07 }, false, { 7, 7, 7 } },
        { { 0x09, 0x01, 0x02 }, false, { 1, 2 } },
        { { 0x92, 0x01, 0x05 }, false, Repeat(5, 100) },
        { Join({ 0x07, 0x01 }, Sequence(65)), false, Sequence(65) },
        { { 0x08, 0x10, 0x20, 0x30 }, true, { 0x10, 0x20, 0x30, 0x10, 0x20, 0x30 } },
        { { 0x05, 1, 2, 3 }, true, { 1, 2, 3 } },
        // An item that passes the end of its data is dropped.
        { { 0x0C, 0x07, 0x0D, 0x01 }, false, { 7, 7, 7 } },
        { { 0x92 }, false, {} },
    };
    for (const RleCase& c : cases) {
        // The 8 spare bytes leave room for a decoder that writes too much, so the surplus shows up
        // in the comparison instead of being cut off by the buffer.
        std::vector<uint8_t> out(c.expected.size() + 8, 0xEE);
        size_t written = DecodePpsRle(c.data.data(), c.data.size(), out.data(), out.size(), c.wide);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + written), c.expected);
    }
}

// A run longer than the room left is clipped: 100 fives fill a plane of 10 and stop. Wide data is
// clipped to whole pixels, so a run of two pixels (6 bytes) in a plane of 5 writes 3.
TEST(PpsRle, RunsStopAtTheEndOfTheirPlane)
{
    std::vector<uint8_t> out(10, 0);
    const uint8_t longRun[] = { 0x92, 0x01, 0x05 };
    EXPECT_EQ(DecodePpsRle(longRun, 3, out.data(), 10, false), 10u);
    EXPECT_EQ(out, Repeat(5, 10));
    const uint8_t wide[] = { 0x08, 1, 2, 3 };
    EXPECT_EQ(DecodePpsRle(wide, 4, out.data(), 5, true), 3u) << "no partial pixel";
    const uint8_t literal[] = { 0x05, 1 };
    EXPECT_EQ(DecodePpsRle(literal, 2, nullptr, 0, false), 0u) << "an empty plane";
}

TEST(PpsRle, EncoderRoundTrips)
{
    // The fixed seed gives the same planes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (bool wide : { false, true }) {
        // A one-byte head holds counts up to 63 (0xFF >> 2), hence the sizes around 64. Size 0
        // covers the empty plane.
        for (size_t n : { 0, 1, 2, 63, 64, 65, 300, 20000 }) {
            std::vector<uint8_t> plane(n * (wide ? 3 : 1));
            // Blocks of 50 bytes alternate between a constant 9 and noise from 0 to 3, which gives
            // the encoder both runs and literals.
            for (size_t i = 0; i < plane.size(); ++i)
                plane[i] = (i / 50) % 2 ? static_cast<uint8_t>(random() % 4) : 9;
            std::vector<uint8_t> code = EncodePpsRle(plane, wide);
            std::vector<uint8_t> out(plane.size());
            EXPECT_EQ(DecodePpsRle(code.data(), code.size(), out.data(), out.size(), wide), plane.size());
            EXPECT_EQ(out, plane) << wide << " " << n;
        }
    }
}

// A source of w x h pixels in the layout of the frame flags, with runs and noise.
PpsSource MakeSource(uint16_t frameFlags, int frames, bool zlibColour)
{
    PpsSource s;
    s.width = 13, s.height = 7;
    // These two bits fix the pixel layout: index, index with alpha, or four bytes of colour. The
    // image flags, palette and bytes per pixel below must all agree with them.
    bool indexed = frameFlags & PPS_FRAME_INDEXED, alpha = frameFlags & PPS_FRAME_ALPHA;
    s.flags = (indexed ? IMAGE_PALETTE : 0) | (alpha ? IMAGE_ALPHA : 0) | (frames > 1 ? IMAGE_FRAMES : 0);
    if (indexed) {
        s.paletteCount = 5;
        s.palette = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    }
    size_t bpp = indexed ? (alpha ? 2 : 1) : 4;
    for (int k = 0; k < frames; ++k) {
        PpsFrameSource f;
        f.frameFlags = frameFlags;
        // Frame 0 gets 80 and frame 1 gets 120, so swapped delays would be noticed.
        f.delay = 80 + 40 * k;
        f.zlibColour = zlibColour;
        f.pixels.resize(size_t(s.width) * s.height * bpp);
        for (size_t i = 0; i < f.pixels.size(); ++i) {
            bool alphaByte = !indexed && i % 4 == 3;
            // Of every 27 bytes the first 9 are the value 4 and the other 18 vary with position
            // and frame. Values stay within 0 to 4, so each is a valid index into the five
            // colours.
            uint8_t v = static_cast<uint8_t>((i / 9) % 3 ? (i * 31 + k) % 5 : 4);
            // A colour frame without alpha decodes as opaque, so its source must hold 255 there to
            // compare equal.
            f.pixels[i] = alphaByte && !alpha ? 255 : v;
        }
        s.frames.push_back(std::move(f));
    }
    return s;
}

// One parameter set: the coding passed to EncodePps and the two frame settings passed to
// MakeSource.
struct RoundTrip {
    uint8_t coding;
    uint16_t frameFlags;
    bool zlibColour;
};

class PpsRoundTrip : public ::testing::TestWithParam<RoundTrip> { };

// Encodes two frames and expects their pixels back one after the other in a single buffer. For
// indexed frames without alpha that is 2 x 13 x 7 = 182 bytes, which is also what DecodePps
// returns.
TEST_P(PpsRoundTrip, DecodesWhatTheToolWrote)
{
    const RoundTrip& p = GetParam();
    PpsSource source = MakeSource(p.frameFlags, 2, p.zlibColour);
    std::vector<uint8_t> file = EncodePps(source, p.coding);
    ImageData image;
    std::string name;
    uint32_t size = DecodePps(file.data(), static_cast<DWORD>(file.size()), &image, &name);
    std::vector<uint8_t> expected = Join(source.frames[0].pixels, source.frames[1].pixels);
    ASSERT_EQ(size, expected.size());
    EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + image.byteSize), expected);
    EXPECT_EQ(image.width, 13);
    EXPECT_EQ(image.height, 7);
    EXPECT_EQ(image.frameCount, 2);
    EXPECT_EQ(uint32_t(image.flags), source.flags);
    ASSERT_NE(image.delays, nullptr);
    EXPECT_EQ(image.delays[0], 80);
    EXPECT_EQ(image.delays[1], 120);
    if (p.frameFlags & PPS_FRAME_INDEXED) {
        EXPECT_EQ(image.paletteCount, 5);
        // Five colours take bytes 0 to 14, so byte 14 is the last one from the file and byte 15
        // the first of the padding.
        EXPECT_EQ(image.palette[14], 15);
        EXPECT_EQ(image.palette[15], 0) << "padded with black";
        // A pixel index is one byte, so 256 can match no pixel and stands for "none".
        EXPECT_EQ(image.transparent, 256u) << "no flag 1: no transparent index";
    }
    FreeImageData(&image);
}

// Five codings with four frame flag sets give 20 cases; coding 6 with zlibColour set adds 4 more.
INSTANTIATE_TEST_SUITE_P(Pps, PpsRoundTrip, ::testing::ValuesIn([] {
    std::vector<RoundTrip> cases;
    for (uint8_t coding : { 1, 3, 4, 5, 6 }) {
        for (uint16_t flags : { 0, 1, 4, 5 })
            cases.push_back({ coding, flags, false });
    }
    for (uint16_t flags : { 0, 1, 4, 5 })
        cases.push_back({ 6, flags, true });
    return cases;
}()));

// The file is written with coding 3 and its coding byte, right after the three magic bytes, is
// changed afterwards. DecodePps still returns the full size of 13 x 7 x 4 = 364, so the caller
// gets a valid but blank image rather than a refusal.
TEST(Pps, CodingsWithoutPixelsGiveAZeroedBuffer)
{
    for (uint8_t coding : { 2, 7, 0 }) {
        std::vector<uint8_t> file = EncodePps(MakeSource(PPS_FRAME_ALPHA, 1, false), 3);
        file[3] = coding;
        ImageData image;
        ASSERT_EQ(DecodePps(file.data(), static_cast<DWORD>(file.size()), &image, nullptr), 13u * 7 * 4);
        EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + image.byteSize), Repeat(0, 13 * 7 * 4));
        FreeImageData(&image);
    }
}

TEST(Pps, ColourFrameWithoutAlphaPlaneIsOpaque)
{
    PpsSource s = MakeSource(0, 1, false);
    std::vector<uint8_t> file = EncodePps(s, PPS_RLE);
    ImageData image;
    DecodePps(file.data(), static_cast<DWORD>(file.size()), &image, nullptr);
    for (uint32_t i = 3; i < image.byteSize; i += 4)
        ASSERT_EQ(image.pixels[i], 255);
    FreeImageData(&image);
}

TEST(Pps, TransparentIndexAndDelaysFollowTheHeaderFlags)
{
    PpsSource s = MakeSource(PPS_FRAME_INDEXED, 2, false);
    // Index 0 is a real colour, so the value alone cannot tell whether transparency is meant; only
    // the header flag decides. The same source gives 256 without the flag and 0 with it.
    s.transparent = 0;
    // The source still has two frames; only the flag that announces their delays is taken away.
    s.flags &= ~uint32_t(IMAGE_FRAMES);
    std::vector<uint8_t> file = EncodePps(s, PPS_RAW);
    ImageData image;
    DecodePps(file.data(), static_cast<DWORD>(file.size()), &image, nullptr);
    EXPECT_EQ(image.transparent, 256u);
    EXPECT_EQ(image.delays, nullptr) << "no flag 0x10: no delays";
    FreeImageData(&image);

    s.flags |= IMAGE_TRANSPARENT;
    file = EncodePps(s, PPS_RAW);
    DecodePps(file.data(), static_cast<DWORD>(file.size()), &image, nullptr);
    EXPECT_EQ(image.transparent, 0u);
    FreeImageData(&image);
}

// The 32-bit trailer is split into 16-bit halves: 0x00050003 gives 5 as the high half and 3 as the
// low.
TEST(Pps, TrailerHalves)
{
    PpsSource s = MakeSource(0, 1, false);
    s.flags |= IMAGE_TRAILER;
    s.trailer = 0x00050003;
    std::vector<uint8_t> file = EncodePps(s, PPS_MIXED);
    ImageData image;
    ASSERT_NE(DecodePps(file.data(), static_cast<DWORD>(file.size()), &image, nullptr), 0u);
    EXPECT_EQ(image.flags & IMAGE_TRAILER, IMAGE_TRAILER);
    EXPECT_EQ(image.trailerHigh, 5);
    EXPECT_EQ(image.trailerLow, 3);
    FreeImageData(&image);
}

// Each case breaks one property of a valid file, and a refusal is a return of 0. The untouched
// file holds 2 x 13 x 7 x 2 = 364 pixel bytes.
TEST(Pps, RefusesWhatDoesNotFit)
{
    std::vector<uint8_t> good = EncodePps(MakeSource(PPS_FRAME_INDEXED | PPS_FRAME_ALPHA, 2, false), PPS_ZLIB);
    ImageData image;
    EXPECT_EQ(DecodePps(Bytes("ppt").data(), 3, &image, nullptr), 0u);
    std::vector<uint8_t> magic = good;
    magic[2] = 'x';
    EXPECT_EQ(DecodePps(magic.data(), static_cast<DWORD>(magic.size()), &image, nullptr), 0u);
    std::vector<uint8_t> size = good;
    size[20] ^= 1; // the byte size no longer matches frames x width x height x 2
    EXPECT_EQ(DecodePps(size.data(), static_cast<DWORD>(size.size()), &image, nullptr), 0u);
    std::vector<uint8_t> palette = good;
    palette[28] = 0x01, palette[29] = 0x01; // 257 colours
    EXPECT_EQ(DecodePps(palette.data(), static_cast<DWORD>(palette.size()), &image, nullptr), 0u);
    // Every cut of the file is refused or decoded within its bytes.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        uint32_t result = DecodePps(good.data(), static_cast<DWORD>(cut), &image, nullptr);
        EXPECT_EQ(result, 0u) << cut;
        FreeImageData(&image);
    }
}

// The 48 colour bytes run from 1 to 48, so byte 47 must be 48 and the byte behind it 0.
TEST(GlobalPalette, ParsesNameCountAndColours)
{
    std::vector<uint8_t> colours(16 * 3);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> quad = EncodeQuad("main", colours);
    GlobalPalette palette;
    ASSERT_TRUE(palette.Parse(quad.data(), static_cast<DWORD>(quad.size())));
    EXPECT_STREQ(palette.name, "main");
    EXPECT_EQ(palette.count, 16u);
    EXPECT_EQ(palette.colours[47], 48);
    EXPECT_EQ(palette.colours[48], 0);
    // The count now reads 0x7FFF = 32767 and is held to the 16 colours that are really there.
    quad[32] = 0xFF, quad[33] = 0x7F; // more colours than there are bytes
    ASSERT_TRUE(palette.Parse(quad.data(), static_cast<DWORD>(quad.size())));
    EXPECT_EQ(palette.count, 16u);
    // The count starts at offset 32, so a file of 33 bytes ends inside it and is refused.
    EXPECT_FALSE(palette.Parse(quad.data(), 33));
}

class PpsPaletteTest : public ResourceTest {
protected:
    // Registers and loads a .quad of 16 colours named "main".
    void LoadMainPalette()
    {
        std::string path = dir + "main.quad";
        WriteFile(path, EncodeQuad("main", std::vector<uint8_t>(48, 9)));
        int id = rm->RegisterFile(path.c_str(), nullptr, ".quad", TRUE, FALSE);
        ASSERT_NE(id, 0);
        EXPECT_EQ(rm->GetPaletteCount(), 1);
    }
    // Builds an indexed image that refers to a palette by name and expects count colours in it.
    // LoadPps gets the file in a new[] array of its own, which this helper does not touch again.
    // Returns what LoadPps returns, 0 for failure.
    int LoadNamed(const char* name, uint16_t count, ImageData* image)
    {
        PpsSource s = MakeSource(PPS_FRAME_INDEXED, 1, false);
        s.flags |= IMAGE_GLOBAL_PALETTE;
        s.paletteName = name;
        s.paletteCount = count;
        std::vector<uint8_t> file = EncodePps(s, PPS_RLE);
        BYTE* bytes = new BYTE[file.size()];
        memcpy(bytes, file.data(), file.size());
        return rm->LoadPps(bytes, static_cast<DWORD>(file.size()), image);
    }
};

// The image points straight at the colours of the manager's palette. FreeImageData must therefore
// leave them alone, or other images bound to that palette would lose theirs.
TEST_F(PpsPaletteTest, NamedPaletteIsBoundAndStaysWithTheTable)
{
    LoadMainPalette();
    ImageData image;
    ASSERT_NE(LoadNamed("main", 16, &image), 0);
    EXPECT_EQ(image.palette, rm->FindPalette("main")->colours);
    EXPECT_EQ(image.palette[0], 9);
    FreeImageData(&image);
    EXPECT_EQ(rm->FindPalette("main")->colours[0], 9) << "not freed with the image";
}

// The table's palette has 16 colours, so asking for 17 fails while 16 succeeds in the test above.
// The log covers the whole day and may hold lines of earlier runs, hence "at least 1".
TEST_F(PpsPaletteTest, MissingOrShortPaletteFailsWithItsLogLine)
{
    LoadMainPalette();
    ImageData image;
    EXPECT_EQ(LoadNamed("main", 17, &image), 0);
    EXPECT_GE(CountOf(ReadTodaysLog(), "全局调色板main长度不匹配!"), 1);
    FreeImageData(&image);
    EXPECT_EQ(LoadNamed("absent", 4, &image), 0);
    EXPECT_GE(CountOf(ReadTodaysLog(), "全局调色板absent未在内存中!"), 1);
    FreeImageData(&image);
}

TEST_F(PpsPaletteTest, PpsResourceLoadsThroughTheManager)
{
    LoadMainPalette();
    PpsSource s = MakeSource(PPS_FRAME_INDEXED | PPS_FRAME_ALPHA, 1, false);
    std::string path = dir + "card.pps";
    WriteFile(path, EncodePps(s, PPS_MIXED));
    // Registered without loading, so the decode happens inside GetImage.
    int id = rm->RegisterFile(path.c_str(), nullptr, ".imge", FALSE, FALSE);
    ImageData* image = rm->GetImage("card");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->id, uint32_t(id));
    EXPECT_EQ(std::vector<uint8_t>(image->pixels, image->pixels + image->byteSize), s.frames[0].pixels);
}

} // namespace
