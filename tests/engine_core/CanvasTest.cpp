/*
 * Checks what a canvas entity writes into its pixel buffer when it is filled, drawn on, resized or
 * given text. The tests draw through the entity and read the buffer directly, mostly starting from
 * a canvas cleared to the key colour, where alpha 0 marks an untouched pixel. Two sizes are kept
 * apart throughout: that of the buffer and that of the entity on the scene. Text needs a renderer,
 * either an attached one whose style must survive the drawing or a temporary one.
 */
#include <gtest/gtest.h>

#include "engine/resources/TextRenderer.h"
#include "tests/engine_core/CoreTestUtil.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

class CanvasTest : public CoreTest {
protected:
    CanvasEntity* MakeCanvas(int w, int h, COLORREF back, int layer = 4)
    {
        // The cast relies on CONTENT_BUFFER making the manager create a CanvasEntity. Create comes
        // before Register, so the canvas has its buffer by the time it joins the layer.
        auto* c = static_cast<CanvasEntity*>(manager->CreateEntity(CONTENT_BUFFER, "c", 50, 50, 0, 0, 0.0, 1, 1, 1.0));
        c->Create(w, h, back);
        c->Register(renderer(), layer);
        return c;
    }
    // Rows follow one another without padding, so (x, y) is at y * width + x. There is no range
    // check: the caller must stay inside the buffer.
    static uint32_t At(const CanvasEntity* c, int x, int y) { return c->GetBuffer()->pixels[y * c->GetBuffer()->width + x]; }
    static std::vector<uint8_t> Bytes(uint32_t pixel)
    {
        // Lowest byte first, which for these pixels is blue, green, red, alpha.
        return { uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16), uint8_t(pixel >> 24) };
    }
    // Pixels of the buffer that something was drawn on.
    static int Inked(const CanvasEntity* c)
    {
        // Goes by alpha, so the count means something only on a canvas cleared with NO_TINT; an
        // opaque background would count in full.
        int n = 0;
        for (int i = 0; i < c->GetBuffer()->width * c->GetBuffer()->height; ++i)
            n += c->GetBuffer()->pixels[i] >> 24 != 0;
        return n;
    }
};

} // namespace

TEST_F(CanvasTest, ColoursBecomePixelsAndTheKeyBecomesTransparent)
{
    CanvasEntity* keyed = MakeCanvas(2, 2, NO_TINT);
    EXPECT_EQ(keyed->GetWidth(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(keyed->GetBuffer()->pixels[i], 0u) << "the key colour clears to four zero bytes";
    keyed->SetPixel(0, 0, 0x0000FF);
    EXPECT_EQ(Bytes(At(keyed, 0, 0)), (std::vector<uint8_t> { 0x00, 0x00, 0xFF, 0xFF }));
    // A COLORREF holds red in its lowest byte, so 0x123456 is blue 0x12, green 0x34 and red 0x56,
    // and the bytes come out in that order with full alpha behind them.
    keyed->SetPixel(1, 0, 0x123456);
    EXPECT_EQ(Bytes(At(keyed, 1, 0)), (std::vector<uint8_t> { 0x12, 0x34, 0x56, 0xFF }));
    keyed->SetPixel(0, 0, NO_TINT);
    EXPECT_EQ(At(keyed, 0, 0) >> 24, 0u) << "the key is transparent";
    // Without a range check, (2, 0) would land on index 0 * 2 + 2 = 2, which is the pixel (0, 1)
    // checked below.
    keyed->SetPixel(2, 0, 0x00FF00);
    keyed->SetPixel(-1, 1, 0x00FF00);
    EXPECT_EQ(At(keyed, 0, 1), 0u) << "outside the buffer: ignored";
    keyed->SetBackColor(0x00FF00);
    EXPECT_EQ(Bytes(At(keyed, 1, 1)), (std::vector<uint8_t> { 0x00, 0xFF, 0x00, 0xFF }));
    // A key-coloured pixel drawn by any other means loses its alpha at the knock-out.
    const_cast<uint32_t*>(keyed->GetBuffer()->pixels)[3] = 0xFFFF00FF;
    // Only the alpha byte is cleared: 0xFFFF00FF becomes 0x00FF00FF, with the colour bits still
    // there.
    keyed->KnockOutKey();
    EXPECT_EQ(At(keyed, 1, 1), 0x00FF00FFu);
    keyed->Create(0, 5, 0);
    EXPECT_EQ(keyed->GetBuffer()->width, 2) << "a size of 0 is refused";
}

TEST_F(CanvasTest, BordersOnTinyBuffers)
{
    // On a single pixel all four edges fall together, and the border must still stay within the
    // buffer.
    CanvasEntity* one = MakeCanvas(1, 1, NO_TINT);
    one->DrawBorder(0x0000FF);
    EXPECT_EQ(At(one, 0, 0), 0xFFFF0000u);
    CanvasEntity* c = MakeCanvas(4, 3, NO_TINT);
    c->DrawBorder(0xFFFFFF);
    // Of the 12 pixels, 10 are border; (1, 1) and (2, 1) are inside and must stay 0.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(c, x, y) != 0, x == 0 || y == 0 || x == 3 || y == 2) << x << "," << y;
}

TEST_F(CanvasTest, ResizingRescalesThePixelsAndLeavesTheEntitysSize)
{
    CanvasEntity* c = MakeCanvas(4, 2, NO_TINT);
    // Gives the eight pixels different colours, so that the result shows exactly which ones were
    // picked.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            c->SetPixel(x, y, RGB(10 * x, 100 * y, 0));
    const uint32_t* before = c->GetBuffer()->pixels;
    c->Resize(4, 2);
    EXPECT_EQ(c->GetBuffer()->pixels, before) << "the same size changes nothing";
    c->Resize(0, 1);
    EXPECT_EQ(c->GetBuffer()->width, 4);
    // Copied before the buffer changes size, since the old pixel pointer may not be read after
    // that.
    std::vector<uint32_t> original(before, before + 8);
    c->ResizeTo(2, 1);
    EXPECT_EQ(c->GetBuffer()->width, 2);
    EXPECT_EQ(c->GetBuffer()->height, 1);
    EXPECT_EQ(c->GetContent()->width, 2);
    EXPECT_EQ(At(c, 0, 0), original[0]);
    EXPECT_EQ(At(c, 1, 0), original[2]) << "every second pixel";
    EXPECT_EQ(c->GetWidth(), 4);
    EXPECT_EQ(c->GetHeight(), 2);
}

TEST_F(CanvasTest, ImagesLandInTheBufferAndAnImageOffTheBufferDrawsNothing)
{
    int red = RegisterPpsImage(scratch, "red", 4, 4, { 0xFFFF0000 }, {});
    CanvasEntity* c = MakeCanvas(10, 10, NO_TINT);
    RenderLayer& layer = renderer()->GetLayer(4);
    // Starts with no dirty records, so that a commit by one of the three empty draws would show
    // up.
    layer.ClearDirtyRecords();
    ImageRef ref { red, 0, 0, 4, 4, nullptr };
    // Four wide from x -8 ends left of the canvas, and y 10 is the first row below it. The third
    // draw has an empty image reference.
    c->DrawImage(-8, 2, ref, 4, 4, 0.0, 1.0, NO_TINT);
    c->DrawImage(2, 10, ref, 4, 4, 0.0, 1.0, NO_TINT);
    c->DrawImage(2, 2, ImageRef {}, 4, 4, 0.0, 1.0, NO_TINT);
    EXPECT_EQ(Inked(c), 0);
    EXPECT_FALSE(layer.HasDirtyRecords()) << "nothing drawn, nothing committed";
    // The image covers x from -2 to 1 and y from 2 to 5, so 2 columns by 4 rows remain: 8 pixels.
    c->DrawImage(-2, 2, ref, 4, 4, 0.0, 1.0, NO_TINT);
    EXPECT_EQ(Inked(c), 8) << "the half that lies on the buffer";
    EXPECT_EQ(At(c, 1, 3), 0xFFFF0000u);
    EXPECT_TRUE(layer.HasDirtyRecords());
    c->Clear();
    c->DrawImageEx(ref, 0, 0, 0, 0, 0, 0.0, 1.0, NO_TINT);
    EXPECT_EQ(Inked(c), 100) << "a size of 0 is the canvas's";
}

TEST_F(CanvasTest, TextThroughTheAttachedRendererPutsItsStyleBack)
{
    // The resource manager's renderer is the process's: it is left initialised, its style put
    // back.
    TextRenderer* shared = ResourceManager::Instance()->GetTextRenderer();
    TextStyle before;
    shared->GetStyle(&before);
    // Unlike the canvas's own settings in size, weight and colour, so a style left behind by the
    // drawing could not go unnoticed.
    TextStyle theirs {};
    std::strcpy(theirs.face, "宋体");
    theirs.size = 12;
    theirs.weight = 700;
    theirs.colour = RGB(1, 2, 3);
    shared->SetStyle(theirs);
    CanvasEntity* c = MakeCanvas(80, 24, NO_TINT);
    // With 0 the canvas keeps its own text style; with 1, further down, it takes over the
    // renderer's, and its weight goes from 400 to 700.
    c->AttachTextRenderer(shared, 0);
    c->SetTextColor(RGB(255, 255, 255));
    c->SetFont(16, 400, "宋体");
    c->SetSpacing(-1, 2);
    EXPECT_EQ(c->GetBuffer()->textStyle.rowSpace, 2);
    EXPECT_EQ(c->GetBuffer()->textStyle.pitch, 0);
    c->DrawText(POINT { 2, 2 }, "<color=255>牌局");
    EXPECT_GT(Inked(c), 20);
    TextStyle after;
    shared->GetStyle(&after);
    EXPECT_EQ(after.size, 12);
    EXPECT_EQ(after.weight, 700);
    EXPECT_EQ(after.colour, RGB(1, 2, 3));
    c->AttachTextRenderer(shared, 1);
    EXPECT_EQ(c->GetBuffer()->textStyle.weight, 700);
    shared->SetStyle(before);
}

TEST_F(CanvasTest, WithoutARendererATemporaryOneDrawsAndTheBufferCanFitTheText)
{
    CanvasEntity* c = MakeCanvas(60, 20, NO_TINT);
    EXPECT_STREQ(c->GetBuffer()->textStyle.face, "宋体");
    EXPECT_EQ(c->GetBuffer()->textStyle.size, 10);
    EXPECT_EQ(c->GetBuffer()->textStyle.wrap, 1);
    c->DrawText(POINT { 0, 0 }, "掼蛋");
    EXPECT_GT(Inked(c), 10);
    // Four characters of size 10 side by side need 4 * 10 = 40 by 10 pixels, and the buffer takes
    // exactly that size.
    c->FitBufferToText("掼蛋掼蛋");
    EXPECT_EQ(c->GetBuffer()->width, 40);
    EXPECT_EQ(c->GetBuffer()->height, 10);
    EXPECT_EQ(c->GetWidth(), 60) << "the entity keeps its size";
    EXPECT_EQ(c->GetHeight(), 20);
}

TEST_F(CanvasTest, TheFaceIsCutOnACharacterBoundary)
{
    CanvasEntity* c = MakeCanvas(4, 4, 0);
    std::string face;
    for (int i = 0; i < 16; ++i)
        face += "宋";
    ASSERT_EQ(face.size(), 32u);
    c->SetFont(12, 400, face.c_str());
    // The 32 bytes do not fit with a terminator, and 31 would end in half a character, so 15 whole
    // characters or 30 bytes remain.
    EXPECT_EQ(std::strlen(c->GetBuffer()->textStyle.face), 30u);
    // A null face keeps the current one while size and weight still change.
    c->SetFont(14, 700, nullptr);
    EXPECT_EQ(std::strlen(c->GetBuffer()->textStyle.face), 30u);
    EXPECT_EQ(c->GetBuffer()->textStyle.size, 14);
}

TEST_F(CanvasTest, ARegisteredCanvasGivenANewSizeKeepsTheContentRecordItsElementReads)
{
    CanvasEntity* c = MakeCanvas(4, 4, 0x0000FF);
    const DrawContent* record = c->GetContent();
    // A second Create on a registered canvas may replace the buffer but must fill in the same
    // content record, because the registered element holds a pointer to it.
    c->Create(8, 2, 0x00FF00);
    EXPECT_EQ(c->GetContent(), record) << "the Renderer's element still points at it";
    EXPECT_EQ(record->width, 8);
    EXPECT_EQ(record->payload, c->GetBuffer());
    EXPECT_EQ(c->GetBuffer()->width, 8);
    EXPECT_EQ(Bytes(At(c, 7, 1)), (std::vector<uint8_t> { 0x00, 0xFF, 0x00, 0xFF }));
}
