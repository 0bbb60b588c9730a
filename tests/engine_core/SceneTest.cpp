// A small scene composed through the real renderer and written as a PNG below the test
// scratch root (engine-core-scene.png), for a person to look at whenever the drawing changes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/resources/TextRenderer.h"
#include "tests/engine_core/CoreTestUtil.h"
#include "tests/support/SavePng.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

constexpr COLORREF kFelt = RGB(20, 90, 40);
constexpr uint32_t kBlue = 0xFF2040E0;
constexpr uint32_t kRed = 0xFFE02020;
constexpr COLORREF kPlate = RGB(40, 40, 120);
constexpr COLORREF kYellow = RGB(255, 220, 0);

class Scene : public CoreTest {
protected:
    uint32_t Pixel(int x, int y) { return renderer()->GetCanvas().pixels[y * kWidth + x] & 0xFFFFFFu; }
    static uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
    // An opaque pixel of an image with alpha, laid over what is there: the blend weighs it
    // 255/256.
    static uint32_t Over(uint32_t pixel)
    {
        uint32_t out = 0;
        for (int shift : { 0, 8, 16 })
            out |= ((((pixel >> shift) & 0xFFu) * 255) >> 8) << shift;
        return out;
    }
    // A 32-bit PNG with alpha: a blue square whose top-left 4 x 4 corner is transparent.
    int BluePng()
    {
        std::vector<uint32_t> px(20 * 20, kBlue);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                px[y * 20 + x] = 0;
        EXPECT_TRUE(SavePng(scratch / "blue.png", px, 20, 20, true));
        return ResourceManager::Instance()->RegisterFile((scratch / "blue.png").c_str(), "blue", ".imge", TRUE, FALSE);
    }
    // A palette image of one white colour.
    int WhitePalette()
    {
        vinq::tools::PpsSource source;
        source.width = source.height = 20;
        source.flags = vinq::res::IMAGE_PALETTE;
        source.palette = { 255, 255, 255 };
        source.paletteCount = 1;
        source.transparent = 256;
        vinq::tools::PpsFrameSource frame;
        frame.frameFlags = vinq::res::PPS_FRAME_INDEXED;
        frame.pixels.assign(20 * 20, 0);
        source.frames.push_back(frame);
        std::vector<uint8_t> bytes = vinq::tools::EncodePps(source, vinq::res::PPS_RLE);
        scratch.Write("white.pps", std::string(bytes.begin(), bytes.end()));
        return ResourceManager::Instance()->RegisterFile((scratch / "white.pps").c_str(), "white", ".imge", TRUE, FALSE);
    }
    ImageEntity* Image(int imageId, int x, int y, int w, int h, int z)
    {
        auto* e = static_cast<ImageEntity*>(manager->CreateEntity(CONTENT_IMAGE, "i", x, y, w, h, 0.0, z, 1, 1.0));
        e->SetImageContent(imageId, 0, 0, w, h, NO_TINT);
        e->Register(renderer(), 4);
        return e;
    }
};

} // namespace

TEST_F(Scene, ComposesImagesALinkedTurnAFadeACloneAndACanvas)
{
    renderer()->SetBackgroundColour(kFelt);
    int blue = BluePng();
    int red = RegisterPpsImage(scratch, "red", 16, 6, { kRed }, {});
    ImageEntity* card = Image(blue, 40, 50, 20, 20, 1);
    ImageEntity* marker = Image(red, 70, 50, 16, 6, 2);
    card->LinkChild(marker, LINK_ROTATE | LINK_COMMIT);
    card->RotateBy(90.0);
    card->Commit();
    ImageEntity* faded = Image(WhitePalette(), 40, 110, 20, 20, 1);
    faded->SetOpacity(0.5);
    faded->Commit();
    auto* clone = static_cast<CloneEntity*>(manager->CreateEntity(CONTENT_CLONE, "c", 150, 50, 1, 1, 0.0, 1, 1, 1.0));
    clone->SetSource(card, 1);
    clone->Register(renderer(), 4);
    clone->Commit();
    TextRenderer* text = ResourceManager::Instance()->GetTextRenderer();
    text->Init();
    auto* plate = static_cast<CanvasEntity*>(manager->CreateEntity(CONTENT_BUFFER, "p", 140, 110, 0, 0, 0.0, 3, 1, 1.0));
    plate->Create(80, 30, kPlate);
    plate->Register(renderer(), 4);
    plate->AttachTextRenderer(text, 0);
    plate->SetFont(16, 400, "宋体");
    plate->DrawBorder(kYellow);
    plate->DrawText(POINT { 8, 6 }, "<rgb=255,255,255>掼蛋<rgb=255,220,0>开局");
    renderer()->InvalidateAll();
    ASSERT_EQ(renderer()->ComposeCanvas(40), 0);

    std::vector<uint32_t> shot(renderer()->GetCanvas().pixels, renderer()->GetCanvas().pixels + kWidth * kHeight);
    for (uint32_t& p : shot)
        p &= 0xFFFFFFu;
    std::string out = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/engine-core-scene.png";
    EXPECT_TRUE(SavePng(out, shot, kWidth, kHeight));

    // The marker was 30 right of the card's centre; a quarter turn put it 30 above, upright.
    EXPECT_EQ(marker->GetX(), 40);
    EXPECT_EQ(marker->GetY(), 20);
    EXPECT_EQ(Pixel(40, 20), Over(kRed));
    EXPECT_EQ(Pixel(40, 26), Over(kRed)) << "upright: 16 high";
    EXPECT_EQ(Pixel(46, 20), Rgb(kFelt)) << "and 6 wide";
    EXPECT_EQ(Pixel(70, 50), Rgb(kFelt)) << "nothing left where it was";
    // The card turned with its transparent corner: now at its bottom left.
    EXPECT_EQ(Pixel(40, 50), Over(kBlue));
    EXPECT_EQ(Pixel(32, 58), Rgb(kFelt));
    EXPECT_EQ(Pixel(48, 42), Over(kBlue));
    // Half white over the felt.
    uint32_t half = Pixel(40, 110);
    for (int shift : { 0, 8, 16 }) {
        int felt = (Rgb(kFelt) >> shift) & 0xFF;
        EXPECT_NEAR(static_cast<int>((half >> shift) & 0xFF), (255 + felt) / 2, 2) << shift;
    }
    // The clone draws the card's content with the card's geometry.
    EXPECT_EQ(Pixel(150, 50), Over(kBlue));
    EXPECT_EQ(Pixel(142, 58), Rgb(kFelt));
    // The plate: border, back colour and text.
    EXPECT_EQ(Pixel(100, 95), Over(Rgb(kYellow)));
    EXPECT_EQ(Pixel(179, 124), Over(Rgb(kYellow)));
    EXPECT_EQ(Pixel(102, 97), Over(Rgb(kPlate)));
    int inked = 0;
    for (int y = 96; y < 124; ++y)
        for (int x = 101; x < 179; ++x)
            inked += Pixel(x, y) != Over(Rgb(kPlate));
    EXPECT_GT(inked, 40) << "the text";
    text->Free();
}
