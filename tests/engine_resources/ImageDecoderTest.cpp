#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>

#include "engine/resources/image/ImageDecoder.h"
#include "tests/engine_resources/ImageFixtures.h"
#include "tests/engine_resources/ResourceTestUtil.h"
#include "tools/packtool/PackWriter.h"

using namespace vinq::res;
using namespace vinq::tools;

namespace {

constexpr Rgb MAGENTA { 255, 0, 255 }, RED { 255, 0, 0 }, GREEN { 0, 255, 0 }, BLUE { 0, 0, 255 },
    WHITE { 255, 255, 255 };

struct Decoded {
    ImageData image;
    BOOL result { FALSE };
    Decoded(const std::vector<uint8_t>& bytes, const char* extension)
    {
        image.id = 77;
        result = ImageDecoder().Decode(bytes.data(), static_cast<DWORD>(bytes.size()), extension, &image);
    }
    ~Decoded() { FreeImageData(&image); }
    // Blue, green, red, alpha of a true-colour pixel of frame 0.
    uint32_t Bgra(int x, int y) const
    {
        const uint8_t* p = image.pixels + (size_t(y) * image.width + x) * 4;
        return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    }
    uint8_t Index(int x, int y, int frame = 0) const
    {
        int bpp = ImageBytesPerPixel(image);
        return image.pixels[((size_t(frame) * image.height + y) * image.width + x) * bpp];
    }
    uint8_t IndexAlpha(int x, int y) const { return image.pixels[(size_t(y) * image.width + x) * 2 + 1]; }
};

constexpr uint32_t Opaque(Rgb c) { return c.b | c.g << 8 | c.r << 16 | 0xFF000000u; }

TEST(ImageDecoder, TrueColourBmpKeysExactMagenta)
{
    Decoded d(MakeBmp24(2, 2, { RED, MAGENTA, GREEN, BLUE }), ".bmp");
    ASSERT_TRUE(d.result);
    EXPECT_EQ(d.image.id, 77u);
    EXPECT_EQ(d.image.flags, IMAGE_TRANSPARENT);
    EXPECT_EQ(d.image.transparent, 0xff00ffu);
    EXPECT_EQ(d.image.byteSize, 16u);
    EXPECT_EQ(d.image.frameCount, 1);
    EXPECT_EQ(d.image.delays, nullptr);
    EXPECT_EQ(d.Bgra(0, 0), Opaque(RED));
    EXPECT_EQ(d.Bgra(1, 0), 0x00FF00FFu) << "magenta keyed out";
    EXPECT_EQ(d.Bgra(0, 1), Opaque(GREEN));
    EXPECT_EQ(d.Bgra(1, 1), Opaque(BLUE));
}

TEST(ImageDecoder, TrueColourBmpWithoutMagentaHasNoTransparency)
{
    Decoded d(MakeBmp24(2, 2, { RED, { 254, 0, 255 }, GREEN, BLUE }), ".bmp");
    EXPECT_EQ(d.image.flags, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.image.pixels[i * 4 + 3], 255);
}

TEST(ImageDecoder, RowsComeOutTopDown)
{
    const std::vector<Rgb> px { RED, RED, GREEN, GREEN, BLUE, BLUE };
    for (bool topDown : { false, true }) {
        Decoded d(MakeBmp24(2, 3, px, topDown), ".bmp");
        EXPECT_EQ(d.Bgra(0, 0), Opaque(RED)) << topDown;
        EXPECT_EQ(d.Bgra(1, 2), Opaque(BLUE)) << topDown;
    }
    PngFixture fixture;
    fixture.width = 1, fixture.height = 2, fixture.pixels = { 255, 0, 0, 0, 0, 255 };
    Decoded png(MakePng(fixture), ".png");
    EXPECT_EQ(png.Bgra(0, 0), Opaque(RED));
    EXPECT_EQ(png.Bgra(0, 1), Opaque(BLUE));
    Decoded tga(MakeTga(1, 2, 24, { 0, 0, 255, 255, 0, 0 }, false, false), ".tga");
    EXPECT_EQ(tga.Bgra(0, 0), Opaque(RED));
    EXPECT_EQ(tga.Bgra(0, 1), Opaque(BLUE));
}

TEST(ImageDecoder, PaletteBmpKeepsIndicesAndFindsAnExactMagentaEntry)
{
    std::vector<Rgb> palette(256, WHITE);
    palette[0] = RED, palette[7] = MAGENTA;
    Decoded with(MakeBmpIndexed(2, 1, 8, { 7, 0 }, palette), ".bmp");
    EXPECT_EQ(with.image.flags, IMAGE_TRANSPARENT | IMAGE_PALETTE);
    EXPECT_EQ(with.image.paletteCount, 256);
    EXPECT_EQ(with.image.byteSize, 2u);
    EXPECT_EQ(with.image.transparent, 7u);
    EXPECT_EQ(with.Index(0, 0), 7);
    EXPECT_EQ(with.image.palette[0], 255);

    palette[7] = { 250, 0, 255 };
    Decoded without(MakeBmpIndexed(2, 1, 8, { 7, 0 }, palette), ".bmp");
    EXPECT_EQ(without.image.flags, IMAGE_PALETTE);
    EXPECT_EQ(without.image.transparent, 0xff00feu);
}

TEST(ImageDecoder, PaletteSizeFollowsTheBitDepth)
{
    const std::pair<int, int> depths[] = { { 1, 2 }, { 4, 16 }, { 8, 256 } };
    for (auto [bits, colours] : depths) {
        Decoded d(MakeBmpIndexed(3, 2, bits, { 1, 0, 1, 0, 1, 0 }, { BLUE, GREEN }), ".bmp");
        EXPECT_EQ(d.image.paletteCount, colours) << bits;
        EXPECT_EQ(d.Index(0, 0), 1) << bits;
        EXPECT_EQ(d.Index(1, 1), 1) << bits;
        EXPECT_EQ(d.image.palette[3 + 1], 255) << "entry 1 is green";
    }
}

TEST(ImageDecoder, AnimatedGifHasAFrameListWithTheFirstDelayFixed)
{
    std::vector<GifFrameSpec> frames(3);
    for (int k = 0; k < 3; ++k) {
        frames[k].width = frames[k].height = 2;
        frames[k].indices.assign(4, static_cast<uint8_t>(k));
        frames[k].delay = 20;
    }
    Decoded d(MakeGif(2, 2, { RED, GREEN, BLUE, WHITE }, frames), ".gif");
    EXPECT_EQ(d.image.frameCount, 3);
    EXPECT_EQ(d.image.flags, IMAGE_PALETTE | IMAGE_FRAMES);
    ASSERT_NE(d.image.delays, nullptr);
    EXPECT_EQ(d.image.delays[0], 100);
    EXPECT_EQ(d.image.delays[1], 200);
    EXPECT_EQ(d.image.delays[2], 200);
    EXPECT_EQ(d.image.byteSize, 12u) << "three frames stacked";
    EXPECT_EQ(d.Index(1, 1, 2), 2);
    EXPECT_EQ(d.image.paletteCount, 16) << "a 2-bit colour map reads as 4 bits";
}

TEST(ImageDecoder, SingleFrameGifCountsOneFrameWithoutDelays)
{
    GifFrameSpec f;
    f.indices = { 1 };
    f.transparent = 1;
    Decoded d(MakeGif(1, 1, { RED, GREEN }, { f }), ".gif");
    EXPECT_EQ(d.image.frameCount, 1);
    EXPECT_EQ(d.image.flags, IMAGE_TRANSPARENT | IMAGE_PALETTE | IMAGE_FRAMES);
    EXPECT_EQ(d.image.delays, nullptr);
    EXPECT_EQ(d.image.transparent, 1u);
    EXPECT_EQ(d.image.paletteCount, 2);
}

TEST(ImageDecoder, GifFramesAreComposedOnTheScreen)
{
    GifFrameSpec full;
    full.width = full.height = 3;
    full.indices.assign(9, 1);
    GifFrameSpec small;
    small.left = small.top = 1;
    small.width = small.height = 2;
    small.indices = { 2, 3, 3, 2 };
    small.transparent = 3;
    small.disposal = DISPOSE_BACKGROUND;
    GifFrameSpec after;
    after.width = after.height = 1;
    after.indices = { 2 };
    Decoded d(MakeGif(3, 3, { RED, GREEN, BLUE, WHITE }, { full, small, after }), ".gif");
    ASSERT_EQ(d.image.frameCount, 3);
    EXPECT_EQ(d.image.width, 3);
    EXPECT_EQ(d.Index(0, 0, 1), 1) << "outside the small frame";
    EXPECT_EQ(d.Index(1, 1, 1), 2);
    EXPECT_EQ(d.Index(2, 1, 1), 1) << "its transparent pixel shows the frame beneath";
    EXPECT_EQ(d.Index(1, 1, 2), 0) << "disposed to the background";
    EXPECT_EQ(d.Index(0, 0, 2), 2);
    EXPECT_EQ(d.Index(2, 0, 2), 1);
}

TEST(ImageDecoder, PalettePngWithOneClearEntryHasATransparentIndex)
{
    PngFixture fixture;
    fixture.width = 2, fixture.colourType = PNG_COLOR_TYPE_PALETTE, fixture.pixels = { 0, 2 };
    fixture.palette = { RED, GREEN, BLUE };
    fixture.trns = { 255, 255, 0 };
    Decoded d(MakePng(fixture), ".png");
    EXPECT_EQ(d.image.flags, IMAGE_TRANSPARENT | IMAGE_PALETTE);
    EXPECT_EQ(d.image.transparent, 2u);
    EXPECT_EQ(d.image.paletteCount, 256);
    EXPECT_EQ(d.Index(1, 0), 2);
}

TEST(ImageDecoder, PalettePngWithSeveralAlphasKeepsIndexAndAlpha)
{
    PngFixture fixture;
    fixture.width = 3, fixture.colourType = PNG_COLOR_TYPE_PALETTE, fixture.pixels = { 0, 1, 2 };
    fixture.palette = { RED, GREEN, BLUE };
    fixture.trns = { 0, 128 };
    Decoded d(MakePng(fixture), ".png");
    EXPECT_EQ(d.image.flags, IMAGE_TRANSPARENT | IMAGE_PALETTE | IMAGE_ALPHA);
    EXPECT_EQ(d.image.byteSize, 6u);
    EXPECT_EQ(d.Index(1, 0), 1);
    EXPECT_EQ(d.IndexAlpha(0, 0), 0);
    EXPECT_EQ(d.IndexAlpha(1, 0), 128);
    EXPECT_EQ(d.IndexAlpha(2, 0), 255);
}

TEST(ImageDecoder, TrueColourPngTakesItsKeyOnlyFromTrns)
{
    PngFixture fixture;
    fixture.width = 2, fixture.pixels = { 255, 0, 255, 10, 20, 30 };
    Decoded plain(MakePng(fixture), ".png");
    EXPECT_EQ(plain.image.flags, 0) << "magenta is no key for a PNG";
    EXPECT_EQ(plain.Bgra(0, 0), Opaque(MAGENTA));

    fixture.trns = { 10, 20, 30 };
    Decoded keyed(MakePng(fixture), ".png");
    EXPECT_EQ(keyed.image.flags, IMAGE_TRANSPARENT);
    EXPECT_EQ(keyed.image.transparent, uint32_t(RGB(10, 20, 30)));
    EXPECT_EQ(keyed.image.pixels[7], 0);
    EXPECT_EQ(keyed.image.pixels[3], 255);
}

TEST(ImageDecoder, RgbaPngKeepsItsAlpha)
{
    PngFixture fixture;
    fixture.width = 1, fixture.colourType = PNG_COLOR_TYPE_RGB_ALPHA, fixture.pixels = { 1, 2, 3, 99 };
    Decoded d(MakePng(fixture), ".png");
    EXPECT_EQ(d.image.flags, IMAGE_TRANSPARENT | IMAGE_ALPHA);
    EXPECT_EQ(d.Bgra(0, 0), 0x63010203u);
}

TEST(ImageDecoder, GreyscaleJpegAndPngAre256Greys)
{
    Decoded jpeg(MakeGreyJpeg(8, 8, std::vector<uint8_t>(64, 200)), ".jpg");
    EXPECT_EQ(jpeg.image.flags, IMAGE_PALETTE);
    EXPECT_EQ(jpeg.image.paletteCount, 256);
    EXPECT_EQ(jpeg.image.palette[200 * 3], 200);
    EXPECT_NEAR(jpeg.Index(3, 3), 200, 2);

    PngFixture fixture;
    fixture.width = 8, fixture.colourType = PNG_COLOR_TYPE_GRAY, fixture.depth = 1, fixture.pixels = { 0x80 };
    Decoded png(MakePng(fixture), ".png");
    EXPECT_EQ(png.image.paletteCount, 256);
    EXPECT_EQ(png.Index(0, 0), 255);
    EXPECT_EQ(png.Index(1, 0), 0);
}

TEST(ImageDecoder, ColourJpegIsTrueColour)
{
    Decoded d(MakeColourJpeg(16, 16, { 40, 120, 200 }), ".jpg");
    EXPECT_EQ(d.image.flags, 0);
    uint32_t px = d.Bgra(5, 5);
    EXPECT_NEAR(px >> 16 & 255, 40, 3);
    EXPECT_NEAR(px & 255, 200, 3);
}

TEST(ImageDecoder, TiffGivesItsFirstPageOnly)
{
    ScratchFolder scratch;
    std::vector<uint8_t> first { 255, 0, 255, 1, 2, 3 }, second { 9, 9, 9, 9, 9, 9 };
    Decoded colour(MakeTiff(scratch / "two.tif", 2, 1, { first, second }), ".tif");
    EXPECT_EQ(colour.image.frameCount, 1);
    EXPECT_EQ(colour.image.flags, IMAGE_TRANSPARENT);
    EXPECT_EQ(colour.Bgra(1, 0), 0xFF010203u);
    EXPECT_EQ(colour.Bgra(0, 0) >> 24, 0u);

    Decoded indexed(MakeTiff(scratch / "pal.tif", 2, 1, { { 1, 0 } }, { RED, GREEN }), ".tif");
    EXPECT_EQ(indexed.image.flags, IMAGE_PALETTE);
    EXPECT_EQ(indexed.image.paletteCount, 256);
    EXPECT_EQ(indexed.Index(0, 0), 1);
    EXPECT_EQ(indexed.image.palette[4], 255);
}

TEST(ImageDecoder, IconTakesItsFirstImageAndItsMask)
{
    Decoded d(MakeIco(2, 2, { 1, 1, 0, 1 }, { RED, GREEN }, { 0, 1, 0, 0 }), ".ico");
    EXPECT_EQ(d.image.width, 2);
    EXPECT_EQ(d.image.flags, IMAGE_TRANSPARENT | IMAGE_PALETTE | IMAGE_ALPHA);
    EXPECT_EQ(d.Index(0, 1), 0);
    EXPECT_EQ(d.IndexAlpha(1, 0), 0);
    EXPECT_EQ(d.IndexAlpha(0, 0), 255);
}

TEST(ImageDecoder, TgaWithAlphaAndRunLength)
{
    std::vector<uint8_t> px { 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    for (bool rle : { false, true }) {
        Decoded d(MakeTga(2, 2, 32, px, true, rle), ".tga");
        EXPECT_EQ(d.image.flags, IMAGE_TRANSPARENT | IMAGE_ALPHA) << rle;
        EXPECT_EQ(d.Bgra(1, 0), 0x04030201u) << rle;
        EXPECT_EQ(d.Bgra(1, 1), 0x0C0B0A09u) << rle;
    }
}

TEST(ImageDecoder, WbmpIsTwoColours)
{
    Decoded d(MakeWbmp(9, 1, { 1, 0, 0, 0, 0, 0, 0, 0, 1 }), ".wbmp");
    EXPECT_EQ(d.image.flags, IMAGE_PALETTE);
    EXPECT_EQ(d.image.paletteCount, 2);
    EXPECT_EQ(d.Index(0, 0), 1);
    EXPECT_EQ(d.Index(8, 0), 1);
    EXPECT_EQ(d.image.palette[3], 255);
}

// Data of a known format that cannot be decoded, and the formats without a decoder, give the
// empty image; an unknown extension fails.
TEST(ImageDecoder, UndecodableDataGivesTheEmptyImage)
{
    const char* extensions[] = { ".png", ".bmp", ".gif", ".jpg", ".tif", ".ico", ".tga", ".wbmp", ".pcx", ".wmf",
        ".mng" };
    std::vector<uint8_t> junk = Bytes("this is not a picture of any kind");
    for (const char* extension : extensions) {
        Decoded d(junk, extension);
        EXPECT_TRUE(d.result) << extension;
        EXPECT_EQ(d.image.width, 0) << extension;
        EXPECT_EQ(d.image.height, 0) << extension;
        EXPECT_EQ(d.image.byteSize, 0u) << extension;
        EXPECT_EQ(d.image.flags, 0) << extension;
        EXPECT_EQ(d.image.frameCount, 1) << extension;
    }
    Decoded unknown(junk, ".psd");
    EXPECT_FALSE(unknown.result);
    Decoded upper(MakeBmp24(1, 1, { RED }), ".BMP");
    EXPECT_FALSE(upper.result) << "extensions are lower case";
}

TEST(ImageDecoder, TruncatedFilesStayInsideTheirBytes)
{
    std::vector<std::pair<std::vector<uint8_t>, const char*>> files = {
        { MakeBmp24(8, 8, std::vector<Rgb>(64, RED)), ".bmp" },
        { MakeGreyJpeg(16, 16, std::vector<uint8_t>(256, 7)), ".jpg" },
        { MakeTga(4, 4, 24, std::vector<uint8_t>(48, 3), false, true), ".tga" },
        { MakeWbmp(16, 16, std::vector<uint8_t>(256, 1)), ".wbmp" },
        { MakeIco(4, 4, std::vector<uint8_t>(16, 1), { RED, GREEN }, std::vector<uint8_t>(16, 0)), ".ico" },
    };
    for (const auto& [bytes, extension] : files) {
        for (size_t cut = 0; cut < bytes.size(); cut += 7) {
            std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
            Decoded d(part, extension);
            EXPECT_TRUE(d.result);
            EXPECT_EQ(d.image.byteSize, uint32_t(d.image.width) * d.image.height * ImageBytesPerPixel(d.image));
        }
    }
}

class ImageFileTest : public ResourceTest { };

TEST_F(ImageFileTest, DecodeFileReadsTheWholeFile)
{
    std::string path = dir + "pic.bmp";
    WriteFile(path, MakeBmp24(1, 1, { GREEN }));
    ImageData image;
    ASSERT_TRUE(ImageDecoder().DecodeFile(path.c_str(), ".bmp", &image));
    EXPECT_EQ(image.width, 1);
    FreeImageData(&image);
    EXPECT_FALSE(ImageDecoder().DecodeFile((dir + "none.bmp").c_str(), ".bmp", &image));
}

TEST_F(ImageFileTest, LoadImageFromAPackAndFromALooseFile)
{
    std::string pack = dir + "images.zvr";
    {
        PngFixture fixture;
        fixture.width = 1, fixture.pixels = { 1, 2, 3 };
        PackWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Add({ "dot", ".png", MakePng(fixture) }, &error));
        ASSERT_TRUE(writer.Add({ "odd", ".pcx", Bytes("pcx") }, &error));
        ASSERT_TRUE(writer.Write(pack, &error));
    }
    ASSERT_EQ(rm->RegisterPack(pack.c_str(), 0, FALSE), 2);
    ImageData* dot = rm->GetImage("dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->width, 1);
    EXPECT_EQ(dot->id, uint32_t(rm->FindImageId("dot")));
    ImageData* odd = rm->GetImage("odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->width, 0) << "no PCX decoder: the empty image";
}

} // namespace
