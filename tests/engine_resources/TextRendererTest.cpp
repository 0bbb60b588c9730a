#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextRenderer.h"
#include "tests/engine_resources/FakeGlyphSurface.h"
#include "platform/user/MessageBox.h"
#include "platform/user/WinUser.h"

using vinq::user::SetMessageBoxHook;

namespace {

// The 32-bit pixels a text is drawn into, rows top down.
struct PixelBuffer {
    std::vector<uint32_t> pixels;
    int width;
    PixelBuffer(int w, int h)
        : pixels(static_cast<size_t>(w) * h, 0)
        , width(w)
    {
    }
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

TextStyle Style(int size, COLORREF colour = RGB(0, 255, 0), int wrap = 1)
{
    TextStyle s;
    std::strcpy(s.face, "宋体");
    s.size = size;
    s.colour = colour;
    s.weight = 400;
    s.wrap = wrap;
    return s;
}

struct Fixture {
    std::vector<FakeGlyphSurface::Font> fonts;
    std::vector<FakeGlyphSurface::Drawn> drawn;
    TextRenderer text;
    explicit Fixture(const TextStyle& style)
    {
        text.Init(std::make_unique<FakeGlyphSurface>(&fonts, &drawn));
        text.SetStyle(style);
        fonts.clear();
    }
    std::string DrawnText() const
    {
        std::string s;
        for (const auto& d : drawn)
            s += d.text;
        return s;
    }
};

} // namespace

struct ColourCase {
    const char* name;
    const char* text;
    uint32_t firstPixel; // the first character's cell
    uint32_t lastPixel;  // the last character's cell
    const char* drawn;
};

class TextColour : public testing::TestWithParam<ColourCase> {};

TEST_P(TextColour, Markup)
{
    const ColourCase& c = GetParam();
    Fixture f(Style(10));
    PixelBuffer canvas(200, 20);
    f.text.DrawText(canvas.pixels.data(), 200, 20, 0, 0, c.text);
    EXPECT_EQ(f.DrawnText(), c.drawn);
    EXPECT_EQ(canvas.At(1, 1), c.firstPixel) << std::hex << canvas.At(1, 1);
    int lastX = 5 * (static_cast<int>(std::strlen(c.drawn)) - 1) + 1;
    EXPECT_EQ(canvas.At(lastX, 1), c.lastPixel) << std::hex << canvas.At(lastX, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, TextColour,
    testing::Values(ColourCase { "ColorIsACOLORREF", "<color=255>A", 0xFFFF0000, 0xFFFF0000, "A" },
        ColourCase { "RgbTriple", "<rgb=0,0,255;>A", 0xFF0000FF, 0xFF0000FF, "A" },
        ColourCase { "RgbOfTwoIsText", "<rgb=1,2>A", 0xFF00FF00, 0xFF00FF00, "<rgb=1,2>A" },
        ColourCase { "CloseColorRestoresStart", "<color=255>A</color>B", 0xFFFF0000, 0xFF00FF00, "AB" },
        ColourCase { "CommentDrawsNothing", "<//>A<>", 0xFF00FF00, 0xFF00FF00, "A<>" }),
    [](const testing::TestParamInfo<ColourCase>& i) { return std::string(i.param.name); });

TEST(TextRenderer, BoldIsRestoredByItsClosingTag)
{
    Fixture f(Style(10));
    PixelBuffer canvas(100, 20);
    f.text.DrawText(canvas.pixels.data(), 100, 20, 0, 0, "<bold>A</bold>B");
    ASSERT_EQ(f.drawn.size(), 2u);
    EXPECT_EQ(f.drawn[0].text, "A");
    EXPECT_EQ(f.drawn[0].font.weight, 700);
    EXPECT_EQ(f.drawn[1].text, "B");
    EXPECT_EQ(f.drawn[1].font.weight, 400);
}

TEST(TextRenderer, SizeTagsAndTheLargestSize)
{
    Fixture f(Style(10));
    PixelBuffer canvas(400, 400);
    f.text.DrawText(canvas.pixels.data(), 400, 400, 0, 0, "<size=24>a<size=400>b");
    ASSERT_GE(f.fonts.size(), 2u);
    EXPECT_EQ(f.fonts[0].size, 24);
    EXPECT_EQ(f.fonts.back().size, 300);
    TextStyle after;
    f.text.GetStyle(&after);
    EXPECT_EQ(after.size, 300);
    f.drawn.clear();
    f.text.DrawText(canvas.pixels.data(), 400, 400, 0, 0, "c");
    EXPECT_TRUE(f.drawn.empty());
}

TEST(TextRenderer, TwoSizesOnOneLineShareTheBottom)
{
    Fixture f(Style(16));
    PixelBuffer canvas(100, 40);
    f.text.DrawText(canvas.pixels.data(), 100, 40, 0, 0, "a<size=24>b");
    // 'a' (8 wide) stands on the bottom 24 pixels below the top, as does 'b' after it.
    EXPECT_EQ(canvas.At(2, 7) >> 24, 0u);
    EXPECT_EQ(canvas.At(2, 8) >> 24, 255u);
    EXPECT_EQ(canvas.At(2, 23) >> 24, 255u);
    EXPECT_EQ(canvas.At(2, 24) >> 24, 0u);
    EXPECT_EQ(canvas.At(9, 0) >> 24, 255u);
    EXPECT_EQ(canvas.At(9, 23) >> 24, 255u);
}

TEST(TextRenderer, BreakEndsAnUnwrappedTextAndWrapsAWrappedOne)
{
    for (int wrap : { 0, 1 }) {
        Fixture f(Style(10, RGB(0, 255, 0), wrap));
        PixelBuffer canvas(100, 40);
        f.text.DrawText(canvas.pixels.data(), 100, 40, 0, 0, "ab<break>cd");
        std::string last;
        for (size_t i = f.drawn.size() >= 2 ? f.drawn.size() - 2 : 0; i < f.drawn.size(); ++i)
            last += f.drawn[i].text;
        EXPECT_EQ(last, wrap ? "cd" : "ab") << wrap;
        EXPECT_EQ(canvas.At(1, 11) >> 24, wrap ? 255u : 0u) << wrap;
    }
}

TEST(TextRenderer, MeasureAndStyleRestoreAfterAnEarlyStop)
{
    Fixture f(Style(20));
    int w = 0, h = 0;
    f.text.MeasureText(0, 0, "ab", &w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 20);
    f.text.MeasureText(0, 0, "ab<break>abc", &w, &h);
    EXPECT_EQ(h, 40);

    Fixture g(Style(10, RGB(0, 255, 0), 0));
    PixelBuffer canvas(12, 20);
    g.text.DrawText(canvas.pixels.data(), 12, 20, 0, 0, "<color=255>abcdef");
    TextStyle after;
    g.text.GetStyle(&after);
    EXPECT_EQ(after.colour, RGB(0, 255, 0));
}

// A character that fits the box but not the box less its right margin ends the text.
TEST(TextRenderer, CharacterWiderThanTheLineEndsTheText)
{
    Fixture f(Style(10));
    PixelBuffer canvas(10, 100);
    TextStyle s = Style(10);
    s.rightMargin = 6;
    f.text.SetStyle(s);
    f.text.DrawText(canvas.pixels.data(), 10, 100, 0, 0, "ab");
    EXPECT_TRUE(f.drawn.empty());
    for (uint32_t p : canvas.pixels)
        ASSERT_EQ(p, 0u);
}

TEST(TextRenderer, ScriptTagsAreKeptForOneCallOnly)
{
    Fixture f(Style(10));
    PixelBuffer canvas(100, 20);
    f.text.DrawText(canvas.pixels.data(), 100, 20, 0, 0, "<Script:Run>a");
    ASSERT_FALSE(f.text.GetScriptTags().empty()); // once per pass over the line
    EXPECT_EQ(f.text.GetScriptTags()[0], "script:run");
    f.text.DrawText(canvas.pixels.data(), 100, 20, 0, 0, "b");
    EXPECT_TRUE(f.text.GetScriptTags().empty());
}

TEST(FitTextToBox, TwoWideCharactersInAButton)
{
    char text[] = "确定";
    TextStyle s = Style(12);
    POINT p = FitTextToBox(80, 30, text, &s, 0, 0, 0);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(s.size, 20);
    EXPECT_EQ(s.pitch, 10);
    EXPECT_EQ(s.leftMargin, 10);
    EXPECT_EQ(s.rowSpace, 0);
    EXPECT_STREQ(text, "确定");
}

TEST(FitTextToBox, LongTextIsShortenedToDots)
{
    char text[] = "abcdefghijklmnop";
    TextStyle s = Style(12);
    FitTextToBox(40, 40, text, &s, 0, 0, 0);
    EXPECT_EQ(std::string(text).substr(std::strlen(text) - 2), "..");
    EXPECT_LT(std::strlen(text), 16u);
    char fixed[] = "abcdefgh";
    FitTextToBox(40, 40, fixed, &s, 0, 0, 20);
    EXPECT_STREQ(fixed, "a"); // shortened while too wide, down to its first character
}

TEST(TextRenderer, RealFontGlyphIsInkedInsideItsCell)
{
    TextRenderer text;
    text.Init();
    text.SetStyle(Style(16, RGB(255, 255, 255)));
    PixelBuffer canvas(64, 32);
    text.DrawText(canvas.pixels.data(), 64, 32, 0, 0, "国A");
    int inked = 0, outside = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            if (canvas.At(x, y) >> 24) {
                ++inked;
                outside += x >= 24 || y >= 16;
            }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(outside, 0);
    int left = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            left += (canvas.At(x, y) >> 24) != 0;
    EXPECT_GT(left, 10);
}

// A glyph met again comes from the cache: it must look exactly as when it was rendered, also
// after larger glyphs and other fonts went through the surface.
TEST(TextRenderer, CachedGlyphsDrawAsFreshlyRenderedOnes)
{
    struct Case {
        const char* text;
        int size;
        const char* face;
    };
    const Case cases[] = { { "国国", 40, "宋体" }, { "国A", 16, "宋体" }, { "国A", 16, "Arial" },
        { "<italic>国</italic>A", 16, "宋体" }, { "A国", 24, "宋体" }, { "国A", 16, "宋体" } };
    TextRenderer warm;
    warm.Init();
    for (const Case& c : cases) {
        TextStyle style = Style(c.size, RGB(255, 255, 255));
        std::strcpy(style.face, c.face);
        PixelBuffer drawn(96, 48), fresh(96, 48);
        warm.SetStyle(style);
        warm.DrawText(drawn.pixels.data(), 96, 48, 0, 0, c.text);
        TextRenderer first;
        first.Init();
        first.SetStyle(style);
        first.DrawText(fresh.pixels.data(), 96, 48, 0, 0, c.text);
        EXPECT_EQ(drawn.pixels, fresh.pixels) << c.text << " " << c.size << " " << c.face;
    }
    // Within one line: the second 国 (a hit) matches the first (a miss) pixel for pixel.
    TextRenderer text;
    text.Init();
    text.SetStyle(Style(20, RGB(255, 255, 255)));
    PixelBuffer line(64, 24);
    text.DrawText(line.pixels.data(), 64, 24, 0, 0, "国国");
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            inked += (line.At(x, y) >> 24) != 0;
            EXPECT_EQ(line.At(x, y), line.At(x + 20, y)) << x << "," << y;
        }
    EXPECT_GT(inked, 20);
}

TEST(TextRenderer, TheManagersRendererIsReady)
{
    TextRenderer* text = ResourceManager::Instance()->GetTextRenderer();
    ASSERT_NE(text, nullptr);
    text->SetStyle(Style(12, RGB(255, 255, 255)));
    int w = 0, h = 0;
    text->MeasureText(0, 0, "ab", &w, &h);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 12);
}

TEST(TextRenderer, MissingGlyphSurfaceIsReportedInABox)
{
    std::vector<std::string> boxes;
    SetMessageBoxHook([&](HWND, LPCSTR text, LPCSTR, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    TextRenderer text;
    text.Init(nullptr);
    SetMessageBoxHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("字体创建 由于以下错误而失败: ", 0), 0u);
}
