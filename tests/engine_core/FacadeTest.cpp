// The engine system's front for resources and entities.
#include <gtest/gtest.h>

#include "engine/gfx/Renderer.h"
#include "engine/resources/EngineUtil.h"
#include "engine/resources/TextRenderer.h"
#include "tests/engine_core/TestScene.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

class Facade : public HeadlessScene {
protected:
    static constexpr int kFrameHeight = 40;
    int FourFrames()
    {
        return RegisterPpsImage(scratch, "x", 16, kFrameHeight, { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF }, {});
    }
};

} // namespace

TEST_F(Facade, ImageFramesAreTakenModuloTheirCountAndNeverNegative)
{
    int id = FourFrames();
    struct FrameCase {
        int n;
        int y;
    };
    for (FrameCase c : { FrameCase { 0, 0 }, { 5, 40 }, { 3, 120 }, { -1, 120 }, { -5, 120 }, { -4, 0 } }) {
        ImageRef ref = scene.GetImageFrame("x", c.n);
        EXPECT_EQ(ref.resourceId, id) << c.n;
        EXPECT_EQ(ref.x, 0) << c.n;
        EXPECT_EQ(ref.y, c.y) << c.n;
        EXPECT_EQ(ref.width, 16) << c.n;
        EXPECT_EQ(ref.height, kFrameHeight) << c.n;
        EXPECT_NE(ref.pixels, nullptr) << c.n;
    }
    ImageRef none = scene.GetImageFrame("无此图", 2);
    EXPECT_EQ(none.resourceId, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.pixels, nullptr);
}

TEST_F(Facade, ImagesTakeTheImagesSizeWhenTheirsIsZeroAndStartHidden)
{
    FourFrames();
    ImageEntity* image = scene.CreateImage(2, 30, 40, ImageRef { scene.GetImageFrame("x", 1).resourceId, 0, 40 });
    EXPECT_EQ(image->GetWidth(), 16);
    EXPECT_EQ(image->GetHeight(), kFrameHeight);
    EXPECT_EQ(image->GetX(), 30);
    EXPECT_EQ(image->GetLayer(), 1);
    EXPECT_EQ(image->IsVisible(), 0);
    EXPECT_DOUBLE_EQ(image->GetOpacity(), 1.0);
    EXPECT_EQ(image->GetRenderLayer(), 2);
    EXPECT_EQ(image->GetTint(), NO_TINT);
    EXPECT_FALSE(image->IsDirty()) << "nothing is committed";

    ImageEntity* named = scene.CreateNamedImage(3, 0, 0, scene.GetImageFrame("x", 0), "名字", RGB(1, 2, 3));
    EXPECT_EQ(named->GetTint(), RGB(1, 2, 3));

    ImageEntity* missing = scene.CreateImage(3, 5, 5, scene.GetImageFrame("无此图", 0));
    EXPECT_EQ(missing->GetWidth(), 0);
    EXPECT_EQ(missing->GetHeight(), 0);
    EXPECT_EQ(missing->GetFrameCount(), 0) << "no image behind it";
    EXPECT_TRUE(missing->IsRegistered());
}

TEST_F(Facade, APlainEntityIsAnAnchorAtTheOriginOfNoSize)
{
    Entity* anchor = scene.CreatePlainEntity(1, "锚");
    EXPECT_EQ(anchor->GetKind(), KIND_PLAIN);
    EXPECT_EQ(anchor->GetX(), 0);
    EXPECT_EQ(anchor->GetWidth(), 0);
    EXPECT_EQ(anchor->GetLayer(), 0);
    EXPECT_EQ(anchor->IsVisible(), 0);
    EXPECT_EQ(anchor->GetRenderLayer(), 1);
    Entity* child = scene.CreatePlainEntity(1, "子");
    EXPECT_EQ(scene.LinkChild(anchor, child, LINK_MOVE), 1);
    EXPECT_EQ(scene.AttachChild(anchor, child, LINK_MOVE), 1);
    EXPECT_EQ(anchor->GetChildCount(), 1);
}

TEST_F(Facade, CanvasesShareTheTextRendererWithoutItsStyle)
{
    CanvasEntity* canvas = scene.CreateNamedCanvas(4, 50, 60, 80, 60, RGB(9, 9, 9), "画布");
    ASSERT_NE(canvas->GetBuffer(), nullptr);
    EXPECT_EQ(canvas->GetBuffer()->textRenderer, scene.GetTextRenderer());
    TextStyle shared;
    scene.GetTextRenderer()->GetStyle(&shared);
    EXPECT_EQ(shared.size, 20);
    EXPECT_EQ(canvas->GetBuffer()->textStyle.size, 30) << "the canvas keeps its own style";
    EXPECT_EQ(canvas->GetLayer(), 1);
    EXPECT_EQ(canvas->IsVisible(), 0);
    EXPECT_EQ(canvas->GetRenderLayer(), 4);
    EXPECT_EQ(scene.CreateCanvas(4, 0, 0, 10, 10, 0)->GetBuffer()->backColour, COLORREF(0));
}

TEST_F(Facade, AnImageFileIsRegisteredOncePerName)
{
    std::vector<uint8_t> bytes = demo::PpsImageBytes(4, 4, { 0xFF00FF00 }, {});
    scratch.Write("card.pps", std::string(bytes.begin(), bytes.end()));
    std::string path = scratch / "card.pps";
    int resources = ResourceManager::Instance()->GetResourceCount();
    int id = scene.LoadImageFile(path.c_str(), nullptr, FALSE);
    EXPECT_NE(id, 0);
    EXPECT_EQ(scene.LoadImageFile(path.c_str(), nullptr, FALSE), id);
    EXPECT_EQ(ResourceManager::Instance()->GetResourceCount(), resources + 1);
    EXPECT_EQ(ResourceManager::Instance()->FindImageId("card"), id) << "named by the file's title";
    int other = scene.LoadImageFile(path.c_str(), "另一个", FALSE);
    EXPECT_EQ(other, ResourceManager::Instance()->FindImageId("另一个"));
    EXPECT_EQ(ResourceManager::Instance()->GetResourceCount(), resources + 2);
}

TEST_F(Facade, PacksRegisterEveryEntryOrThoseOfTheFiltersExtension)
{
    demo::Packs packs = WriteScenePacks(scratch);
    EXPECT_EQ(scene.LoadPack(packs.images.c_str(), FALSE, nullptr), 6);
    EXPECT_EQ(scene.LoadPack(packs.images.c_str(), FALSE, ".zvs"), 0);
    EXPECT_EQ(scene.LoadPack(packs.scripts.c_str(), FALSE, ".zvs"), 1);
    EXPECT_EQ(scene.LoadResource("红块", ".imge"), 1);
    EXPECT_NE(scene.GetImageFrame("红块", 0).resourceId, 0);
}

TEST_F(Facade, TheResourceFolderLiesBelowTheProgramDirectory)
{
    std::string expected = std::string(GetEngineModuleDir()) + "skins\\Common\\";
    EXPECT_EQ(scene.SetResourceFolder("skins\\Common"), static_cast<int>(expected.size()) + 1);
    std::string tooLong(400, 'a');
    EXPECT_EQ(scene.SetResourceFolder(tooLong.c_str()), MAX_PATH) << "cut to the manager's field";
    scene.SetResourceFolder("");
}

TEST_F(Facade, TheScreenServicesAnswerFromTheRenderersView)
{
    ViewRect view;
    scene.GetScreenInfo(&view);
    EXPECT_EQ(view.width, kWidth);
    EXPECT_EQ(scene.GetScreenWidth(), kWidth);
    EXPECT_EQ(scene.GetScreenHeight(), kHeight);
    scene.GetRenderer()->SetWorldSize(kWidth * 2, kHeight * 2);
    scene.SetCamera(kWidth, kHeight);
    scene.GetScreenInfo(&view);
    EXPECT_EQ(view.cameraX, kWidth);
    EXPECT_EQ(view.cameraY, kHeight);
}
