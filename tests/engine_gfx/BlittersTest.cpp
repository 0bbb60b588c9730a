/*
 * Pins down the exact pixels that BlitImage leaves behind for 32-bit and palette images under
 * opacity, tint, masking, inversion, scaling, rotation and clipping, and checks the geometry and
 * scaling helpers beside it. Most tests follow one path: build a small source image and a canvas
 * of known colour, describe the element in a DrawState, blit, then compare pixels, including some
 * that must stay as they were. Expected values include the engine's integer rounding, so a change
 * of a shift or a weight shows up as a difference of one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/gfx/BlitGeometry.h"
#include "engine/gfx/Blitters.h"
#include "engine/gfx/DrawContent.h"
#include "tests/engine_gfx/GfxTestUtil.h"
#include "tests/support/ScratchProgramFolder.h"

using namespace vinq::gfx;
using namespace vinq::res;

namespace {

// The engine's log goes to the program directory: a scratch folder for this program's run.
testing::Environment* const programFolder = testing::AddGlobalTestEnvironment(new ScratchProgramFolder);

} // namespace

TEST(BlitGeometry, RadiusRotationAndCrossings)
{
    EXPECT_EQ(BoundingRadius(0, 10), 0);
    // Half the diagonal, rounded: sqrt(200) / 2 = 7.07 gives 7. An empty side gives 0, not half of
    // the other side.
    EXPECT_EQ(BoundingRadius(10, 10), 7);
    // With y growing downwards, forward by 90 degrees takes (10, 0) up to (0, -10), and the
    // inverse takes it down to (0, 10).
    POINT fwd = RotatePoint(10, 0, 0, 0, 90, ROTATE_FORWARD);
    POINT inv = RotatePoint(10, 0, 0, 0, 90, ROTATE_INVERSE);
    EXPECT_EQ(fwd.x, 0);
    EXPECT_EQ(fwd.y, -10);
    EXPECT_EQ(inv.x, 0);
    EXPECT_EQ(inv.y, 10);
    PointF p;
    EXPECT_EQ(IntersectSegments(0, 0, 10, 0, 5, -5, 5, 5, &p), 1);
    EXPECT_DOUBLE_EQ(p.x, 5);
    EXPECT_DOUBLE_EQ(p.y, 0);
    // The result is 2 for segments on one line that meet at (10, 0), and 0 for parallel ones that
    // stay apart. Only the single crossing above has its point checked, so these two pass null.
    EXPECT_EQ(IntersectSegments(0, 0, 10, 0, 10, 0, 20, 0, nullptr), 2);
    EXPECT_EQ(IntersectSegments(0, 0, 10, 0, 0, 5, 10, 5, nullptr), 0);
}

struct RuleCase {
    const char* name;
    bool paletteAlpha; // a palette image with alpha in place of a 32-bit one
    uint32_t src;      // 32-bit source pixel; for palettes the colour with the alpha byte
    uint32_t dst;
    // Opacity scales the pixel's own alpha in integers: 0.5 becomes 127, and (255 x 127) >> 8 =
    // 126, the 0x7E of HalfOverEmptyKeepsScaledAlpha.
    double alpha;
    // The low three bytes are a colour with red lowest, the top byte is an alpha threshold. A
    // 32-bit pixel is drawn only above it (0x81 passes 0x80, 0x80 does not), a palette pixel
    // already when equal to it.
    uint32_t tint;
    uint32_t expected;
};

class BlitRules : public testing::TestWithParam<RuleCase> {};

// Draws one pixel into the middle of a 3 x 3 canvas, so that the two corners checked afterwards
// show a write that strays.
TEST_P(BlitRules, OnePixel)
{
    const RuleCase& c = GetParam();
    TestCanvas canvas(3, 3, c.dst);
    // The palette image holds one index and alpha pair and a single RGB entry, both cut out of
    // src. Its transparent index of 256 cannot occur in a byte, so nothing is keyed out.
    TestImage image = c.paletteAlpha
        ? TestImage::Indexed(1, 1, { 0, uint8_t(c.src >> 24) },
              { uint8_t(c.src >> 16), uint8_t(c.src >> 8), uint8_t(c.src) }, IMAGE_ALPHA, 256)
        : TestImage::Rgba(1, 1, { c.src }, IMAGE_ALPHA);
    DrawState s = ElementAt(1, 1, 1, 1);
    BlitImage(&canvas.canvas, &s, image.data, 0, 0, 1, 1, c.alpha, c.tint);
    EXPECT_EQ(canvas.At(1, 1), c.expected) << std::hex << canvas.At(1, 1);
    EXPECT_EQ(canvas.At(0, 0), c.dst);
    EXPECT_EQ(canvas.At(2, 2), c.dst);
}

// Blends weigh the source by a and the ground by 255 - a, then shift by 8. BlendOverOpaque, a =
// 128: (0x30 x 128 + 0x40 x 127) >> 8 = 0x37. HalfOverOpaque, a = 126: (0x30 x 126 + 0x40 x 129)
// >> 8 = 0x37. A tint takes the ground's place and the result is opaque: TintAboveThreshold, a =
// 129, has red (0x30 x 129 + 0xFF x 126) >> 8 = 0x95.
INSTANTIATE_TEST_SUITE_P(Table, BlitRules,
    testing::Values(RuleCase { "CopyOverEmpty", false, 0x80302010, 0, 1.0, NO_TINT, 0x80302010 },
        RuleCase { "BlendOverOpaque", false, 0x80302010, 0xFF404040, 1.0, NO_TINT, 0xFF372F27 },
        RuleCase { "HalfOverEmptyKeepsScaledAlpha", false, 0xFF302010, 0, 0.5, NO_TINT, 0x7E302010 },
        RuleCase { "HalfOverOpaque", false, 0xFF302010, 0xFF404040, 0.5, NO_TINT, 0xFF373028 },
        RuleCase { "AlphaZeroDrawsNothing", false, 0xFF302010, 0xFF404040, 0.0, NO_TINT, 0xFF404040 },
        RuleCase { "TransparentPixelSkipped", false, 0x00302010, 0xFF404040, 1.0, NO_TINT, 0xFF404040 },
        RuleCase { "TintNeedsAlphaAboveThreshold", false, 0x80302010, 0, 1.0, 0x800000FF, 0 },
        RuleCase { "TintAboveThreshold", false, 0x81302010, 0, 1.0, 0x800000FF, 0xFF951008 },
        RuleCase { "TintAtHalfOpacity", false, 0xFF302010, 0, 0.5, 0x000000FF, 0xFF980F07 },
        RuleCase { "PaletteTintAtThreshold", true, 0x80302010, 0, 1.0, 0x800000FF, 0xFF961008 }),
    [](const testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });

TEST(BlitImage, MaskOnlyRgbSkipsClearPixelsPlainCopyKeepsThem)
{
    // Neither flag set blends: the pixel with alpha 0x12 is copied as it is. IMAGE_TRANSPARENT
    // only adds the skipping of pixels whose alpha is 0.
    for (int flags : { int(IMAGE_TRANSPARENT), 0 }) {
        TestCanvas canvas(2, 1, 0xFF404040);
        TestImage image = TestImage::Rgba(2, 1, { 0x12302010, 0x00302010 }, flags);
        DrawState s = ElementAt(0, 0, 2, 1);
        BlitImage(&canvas.canvas, &s, image.data, 0, 0, 2, 1, 1.0, NO_TINT);
        EXPECT_EQ(canvas.At(0, 0), 0x12302010u);
        EXPECT_EQ(canvas.At(1, 0), flags ? 0xFF404040u : 0x00302010u) << flags;
    }
}

TEST(BlitImage, PaletteKeysOutTransparentIndexAndBlendsOpaque)
{
    TestCanvas canvas(2, 1, 0xFF404040);
    // Index 1 is the transparent one, so its white entry must not appear; index 0 gets alpha 0xFF,
    // as the image has no alpha of its own.
    TestImage image = TestImage::Indexed(2, 1, { 0, 1 }, { 0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF }, 0, 1);
    DrawState s = ElementAt(0, 0, 2, 1);
    BlitImage(&canvas.canvas, &s, image.data, 0, 0, 2, 1, 1.0, NO_TINT);
    EXPECT_EQ(canvas.At(0, 0), 0xFF302010u);
    EXPECT_EQ(canvas.At(1, 0), 0xFF404040u);
    // Back to the first ground, so that the second blit does not blend over the result of the
    // first.
    canvas.At(0, 0) = 0xFF404040;
    BlitImage(&canvas.canvas, &s, image.data, 0, 0, 2, 1, 0.5, NO_TINT);
    // Weights 127 and 128 give this: (0x10 x 127 + 0x40 x 128) >> 8 = 0x27, one below the 0x28 of
    // the 32-bit pixel in HalfOverOpaque.
    EXPECT_EQ(canvas.At(0, 0), 0xFF372F27u);
}

TEST(BlitImage, PaletteWithoutColoursDrawsNothing)
{
    TestCanvas canvas(1, 1);
    TestImage image = TestImage::Indexed(1, 1, { 0 }, {}, 0, 256);
    DrawState s = ElementAt(0, 0, 1, 1);
    BlitImage(&canvas.canvas, &s, image.data, 0, 0, 1, 1, 1.0, NO_TINT);
    EXPECT_EQ(canvas.At(0, 0), 0u);
}

TEST(BlitImage, MaskedDrawsOnlyOverOpaquePixels)
{
    TestCanvas canvas(2, 1);
    canvas.At(0, 0) = 0xFF000000;
    // Half-transparent ground does not count as opaque, so this pixel must keep its value.
    canvas.At(1, 0) = 0x80000000;
    TestImage image = TestImage::Rgba(2, 1, { 0xFF302010, 0xFF302010 }, IMAGE_ALPHA);
    DrawState s = ElementAt(0, 0, 2, 1, 0.0, DRAW_MASKED);
    BlitImage(&canvas.canvas, &s, image.data, 0, 0, 2, 1, 1.0, NO_TINT);
    // Full source alpha still goes through the blend: (c x 255) >> 8.
    EXPECT_EQ(canvas.At(0, 0), 0xFF2F1F0Fu);
    EXPECT_EQ(canvas.At(1, 0), 0x80000000u);
}

TEST(BlitImage, ResamplesTwoByTwoToFourByFour)
{
    TestCanvas canvas(4, 4);
    TestImage image = TestImage::Rgba(2, 2, { 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004 }, 0);
    DrawState s = ElementAt(0, 0, 4, 4);
    BlitImage(&canvas.canvas, &s, image.data, 0, 0, 2, 2, 1.0, NO_TINT);
    // Each source pixel fills a 2 x 2 block: (3, 2) reads column 1 of row 1, which is 1 + 2 + 1 =
    // 4.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.At(x, y), 0xFF000001u + (y / 2) * 2 + x / 2) << x << "," << y;
}

// At 90 degrees the sine comes out as 1023/1024: one source column is never reached and
// the other repeats. Worked out by hand for a 2 x 3 image (radius 2, a 4 x 4 square).
TEST(BlitImage, NearestRotationNinetyDegreesQuirk)
{
    std::vector<uint32_t> px;
    // Numbered 1 to 6 row by row, so each entry of the expected table names its source pixel; 1
    // and 2, the top row, do not occur in it.
    for (uint32_t i = 0; i < 6; ++i)
        px.push_back(0xFF000000u | (i + 1));
    TestImage image = TestImage::Rgba(2, 3, px, 0);
    TestCanvas canvas(16, 16);
    DrawState s = ElementAt(0, 0, 2, 3, 90.0);
    s.screenX = 10;
    s.screenY = 10;
    BlitImage(&canvas.canvas, &s, image.data, 0, 0, 2, 3, 1.0, NO_TINT);
    // Half the diagonal of 2 x 3 is 1.80, rounded to 2.
    EXPECT_EQ(s.radius, 2);
    const uint32_t expected[4][4] = { { 0, 0, 0, 0 }, { 4, 6, 6, 0 }, { 4, 6, 6, 0 }, { 3, 5, 5, 0 } };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // A 0 in the table stands for a canvas pixel left untouched. The square starts at 10 -
            // 2 = 8, the screen position less the radius.
            uint32_t want = expected[i][j] ? 0xFF000000u | expected[i][j] : 0u;
            EXPECT_EQ(canvas.At(8 + j, 8 + i), want) << i << "," << j;
        }
}

TEST(BlitImage, SmoothRotationOfUniformImage)
{
    // One colour throughout, so the result depends on the blend weight and not on which source
    // pixels were sampled.
    std::vector<uint32_t> px(16, 0xFF306090);
    TestImage image = TestImage::Rgba(4, 4, px, IMAGE_ALPHA);
    TestCanvas canvas(12, 12, 0xFF000000);
    // One corner is empty and the opposite one opaque; both lie outside the turned image and must
    // keep their values.
    canvas.At(0, 0) = 0;
    DrawState s = ElementAt(0, 0, 4, 4, 45.0, DRAW_SMOOTH);
    s.screenX = 6;
    s.screenY = 6;
    BlitImage(&canvas.canvas, &s, image.data, 0, 0, 4, 4, 1.0, NO_TINT);
    // Weight 254 over opaque black: (c x 254) >> 8 per channel, alpha max(254, 1).
    EXPECT_EQ(canvas.At(6, 6), 0xFE2F5F8Eu);
    EXPECT_EQ(canvas.At(0, 0), 0u);
    EXPECT_EQ(canvas.At(11, 11), 0xFF000000u);
}

TEST(BlitImage, InvertTurnsCoveredPixels)
{
    TestCanvas canvas(2, 2, 0x10203040);
    TestImage image = TestImage::Rgba(1, 1, { 0xFF000000 }, IMAGE_TRANSPARENT);
    DrawState s = ElementAt(0, 0, 1, 1, 0.0, DRAW_INVERT);
    BlitImage(&canvas.canvas, &s, image.data, 0, 0, 1, 1, 1.0, NO_TINT);
    int inverted = 0;
    // Each colour byte is taken from 0xFF (0x20 becomes 0xDF) and alpha is set to 0xFF, not
    // inverted to 0xEF. The black source gives only the shape.
    for (uint32_t p : canvas.pixels)
        inverted += p == 0xFFDFCFBFu;
    EXPECT_EQ(inverted, 1);
}

TEST(BlitImage, SourceOutsideTheImageDrawsNothing)
{
    // Source origins before or past the image, empty source sizes, and empty or negative target
    // sizes. A source that overlaps the image in part, such as x = -1 with width 2, is refused as
    // a whole and not trimmed.
    struct Case {
        int srcX, srcY, srcW, srcH, w, h;
    } cases[] = { { -1, 0, 2, 2, 2, 2 }, { 0, -1, 2, 2, 2, 2 }, { 0, 0, 0, 2, 4, 4 }, { 0, 0, 2, 0, 4, 4 },
        { 0, 0, 2, 2, 0, 2 }, { 0, 0, 2, 2, 2, -3 }, { 2, 0, 2, 2, 2, 2 } };
    TestImage image = TestImage::Rgba(2, 2, { 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004 }, 0);
    for (const Case& c : cases) {
        TestCanvas canvas(8, 8);
        DrawState s = ElementAt(2, 2, c.w, c.h);
        BlitImage(&canvas.canvas, &s, image.data, c.srcX, c.srcY, c.srcW, c.srcH, 1.0, NO_TINT);
        for (uint32_t p : canvas.pixels)
            ASSERT_EQ(p, 0u) << c.srcX << " " << c.srcY << " " << c.w;
    }
}

// Every family, anywhere around a small canvas set in a guarded buffer: no write outside.
TEST(BlitImage, ClipKeepsEveryWriteInsideTheCanvas)
{
    // The 63 canvas pixels lie between two runs of 64 marker words, which show writes before the
    // first or after the last pixel.
    const int W = 9, H = 7, guard = 64;
    std::vector<uint8_t> idx8(30), idxA(60);
    std::vector<uint32_t> rgba(30);
    for (int i = 0; i < 30; ++i) {
        // Indices stay below 3, the number of palette entries. The largest alpha is 40 + 29 x 7 =
        // 243, which still fits its byte, and the 32-bit colours never carry into their alpha of
        // 0x80.
        idx8[i] = uint8_t(i % 3);
        idxA[i * 2] = uint8_t(i % 3);
        idxA[i * 2 + 1] = uint8_t(40 + i * 7);
        rgba[i] = 0x80000000u | uint32_t(i * 0x010203);
    }
    std::vector<uint8_t> pal = { 10, 20, 30, 40, 50, 60, 70, 80, 90 };
    TestImage images[] = { TestImage::Rgba(5, 6, rgba, IMAGE_ALPHA), TestImage::Rgba(5, 6, rgba, 0),
        TestImage::Rgba(5, 6, rgba, IMAGE_TRANSPARENT), TestImage::Indexed(5, 6, idx8, pal, 0, 1),
        TestImage::Indexed(5, 6, idxA, pal, IMAGE_ALPHA | IMAGE_TRANSPARENT, 1) };
    // The fixed seed gives the same cases on each run, so a failure can be repeated. Adding or
    // moving a call to rng changes the cases after it.
    std::mt19937 rng(7);
    for (auto& image : images) {
        for (int n = 0; n < 300; ++n) {
            std::vector<uint32_t> buf(W * H + 2 * guard, 0xDEADBEEF);
            std::fill(buf.begin() + guard, buf.begin() + guard + W * H, 0xFF000000u);
            Canvas canvas { buf.data() + guard, W, H, 4 };
            DrawState s;
            // Positions run from -15 to 24, off the canvas on each side. The cast comes before the
            // subtraction because the generator's values are unsigned and would wrap below zero.
            s.screenX = int(rng() % 40) - 15;
            s.screenY = int(rng() % 40) - 15;
            s.width = int(rng() % 14) + 1;
            s.height = int(rng() % 14) + 1;
            double angles[] = { 0.0, 0.5, 30.0, 90.0, -135.0 };
            s.angle = angles[rng() % 5];
            uint32_t flagSets[] = { 0, DRAW_SMOOTH, DRAW_INVERT, DRAW_MASKED, DRAW_CLIP };
            s.flags = flagSets[rng() % 5];
            // Left and top run from -5 to 14, right and bottom from -5 to 24, so the clip may be
            // reversed, empty or larger than the canvas.
            s.clip = RECT { int(rng() % 20) - 5, int(rng() % 20) - 5, int(rng() % 30) - 5, int(rng() % 30) - 5 };
            double alpha = (rng() % 3) * 0.5;
            uint32_t tint = rng() % 2 ? NO_TINT : 0x400000FFu;
            // The source starts at 0 to 3 and measures 0 to 6, so on the 5 x 6 image it can be
            // empty or reach past the edge.
            BlitImage(&canvas, &s, image.data, int(rng() % 4), int(rng() % 4), int(rng() % 7), int(rng() % 7),
                alpha, tint);
            for (int i = 0; i < guard; ++i) {
                ASSERT_EQ(buf[i], 0xDEADBEEFu);
                ASSERT_EQ(buf[guard + W * H + i], 0xDEADBEEFu);
            }
        }
    }
}

TEST(ScaleImage, EqualSizeCopiesAndZeroSizeGivesNull)
{
    uint32_t src[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(ScaleImage32(src, 2, 2, 0, 0, 2, 2, 0, 2), nullptr);
    auto same = ScaleImage32(src, 2, 2, 0, 0, 2, 2, 2, 2);
    EXPECT_EQ(std::memcmp(same.get(), src, 16), 0);
    uint8_t idx[4] = { 1, 2, 3, 4 };
    // Takes the right column of the 2 x 2 source, values 2 and 4, and enlarges it to 2 x 4: each
    // value fills two rows of two.
    auto up = ScaleImage8(idx, 2, 2, 1, 0, 1, 2, 2, 4, 0);
    const uint8_t want[8] = { 2, 2, 2, 2, 4, 4, 4, 4 };
    EXPECT_EQ(std::memcmp(up.get(), want, 8), 0);
}
