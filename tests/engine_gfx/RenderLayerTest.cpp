#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/RenderLayer.h"
#include "tests/engine_gfx/GfxTestUtil.h"

using namespace vinq::gfx;
using namespace vinq::res;

namespace {

// A screen-fixed layer of 100 x 100: layer and screen coordinates coincide.
RenderLayer ScreenLayer(int size = 100)
{
    RenderLayer layer;
    ViewRect view { size / 2, size / 2, size, size, size / 2, size / 2, size, size };
    layer.SetView(view);
    layer.SetBounds(0, 0, size, size);
    return layer;
}

DrawState Area(int left, int top, int right, int bottom)
{
    DrawState s;
    s.width = right - left;
    s.height = bottom - top;
    s.screenX = s.x = left + (s.width + 1) / 2;
    s.screenY = s.y = top + (s.height + 1) / 2;
    return s;
}

DrawState At(int x, int y, int z, int w = 10, int h = 10)
{
    DrawState s;
    s.x = x;
    s.y = y;
    s.z = z;
    s.width = w;
    s.height = h;
    return s;
}

} // namespace

struct MergeCase {
    const char* name;
    std::vector<RECT> in;
    std::vector<RECT> out;
};

class DirtyMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(DirtyMerge, Table)
{
    RenderLayer layer = ScreenLayer();
    for (const RECT& r : GetParam().in)
        layer.RecordDirty(Area(r.left, r.top, r.right, r.bottom));
    RectList list;
    layer.MergeDirtyRects(list);
    ASSERT_EQ(list.size(), GetParam().out.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].left, GetParam().out[i].left);
        EXPECT_EQ(list[i].top, GetParam().out[i].top);
        EXPECT_EQ(list[i].right, GetParam().out[i].right);
        EXPECT_EQ(list[i].bottom, GetParam().out[i].bottom);
    }
    EXPECT_FALSE(layer.HasDirtyRecords());
}

INSTANTIATE_TEST_SUITE_P(Cases, DirtyMerge,
    testing::Values(MergeCase { "SameColumnsJoinOverGap", { { 0, 0, 10, 10 }, { 0, 20, 10, 30 } }, { { 0, 0, 10, 30 } } },
        MergeCase { "OverlapStaysTwo", { { 0, 0, 10, 10 }, { 5, 5, 20, 20 } }, { { 0, 0, 10, 10 }, { 5, 5, 20, 20 } } },
        MergeCase { "InsideIsDropped", { { 0, 0, 20, 20 }, { 5, 5, 10, 10 } }, { { 0, 0, 20, 20 } } },
        MergeCase { "ContainerReplaces", { { 5, 5, 10, 10 }, { 0, 0, 20, 20 } }, { { 0, 0, 20, 20 } } },
        MergeCase { "SameRowsJoin", { { 0, 0, 10, 10 }, { 20, 0, 30, 10 } }, { { 0, 0, 30, 10 } } },
        MergeCase { "OddWidthExact", { { 10, 10, 15, 20 } }, { { 10, 10, 15, 20 } } }),
    [](const testing::TestParamInfo<MergeCase>& i) { return std::string(i.param.name); });

TEST(RenderLayer, DisplayOrderByDepthSignedThenOwnerUnsigned)
{
    RenderLayer layer = ScreenLayer();
    DrawContent content { CONTENT_IMAGE };
    std::vector<DrawState> states = { At(50, 50, 5), At(50, 50, -1), At(50, 50, 5), At(50, 50, 5), At(50, 50, 5) };
    const uint32_t owners[] = { 7, 9, 0xFFFFFFF0u, 3, 7 };
    for (size_t i = 0; i < states.size(); ++i)
        layer.AddElement(owners[i], &states[i], 1.0, 1, &content);
    layer.BuildFullDrawList();
    std::vector<int> ids;
    for (const LayerEntry& e : layer.DrawList())
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int> { 2, 4, 1, 5, 3 }));
}

TEST(RenderLayer, EntriesWithoutContentOrAlphaAreKeptButNotDisplayed)
{
    RenderLayer layer = ScreenLayer();
    DrawContent content { CONTENT_IMAGE };
    DrawState a = At(50, 50, 1), b = At(50, 50, 1);
    int ia = layer.AddElement(1, &a, 0.0, 1, &content);
    int ib = layer.AddElement(2, &b, 1.0, 1, nullptr);
    layer.BuildFullDrawList();
    EXPECT_TRUE(layer.DrawList().empty());
    EXPECT_EQ(layer.FindOwner(ia), 1u);
    EXPECT_EQ(layer.FindOwner(ib), 2u);
}

TEST(RenderLayer, HitTestDepthRules)
{
    RenderLayer layer = ScreenLayer();
    DrawContent content { CONTENT_IMAGE };
    DrawState s1000 = At(20, 20, 1000), sMinus = At(20, 20, -1), zero = At(60, 60, 0), eqA = At(80, 20, 3),
              eqB = At(80, 20, 3);
    for (auto [owner, s] : { std::pair { 1u, &s1000 }, { 2u, &sMinus }, { 3u, &zero }, { 4u, &eqA }, { 5u, &eqB } })
        layer.SetHitTestable(layer.AddElement(owner, s, 1.0, 1, &content), 1);
    EXPECT_EQ(layer.HitTest(20, 20), 2u);
    EXPECT_EQ(layer.HitTest(60, 60), 0u);
    EXPECT_EQ(layer.HitTest(80, 20), 4u);
    EXPECT_EQ(layer.SetHitTestable(99, 1), 0);
}

TEST(RenderLayer, TopElementThreshold)
{
    RenderLayer layer = ScreenLayer();
    DrawContent content { CONTENT_IMAGE };
    DrawState low = At(20, 20, 49), top = At(50, 50, 50), high = At(80, 80, 60);
    int idLow = layer.AddElement(1, &low, 1.0, 1, &content);
    int idTop = layer.AddElement(2, &top, 1.0, 1, &content);
    int idHigh = layer.AddElement(3, &high, 1.0, 1, &content);
    for (int id : { idLow, idTop, idHigh })
        layer.SetHitTestable(id, 1);
    layer.PushTop(idTop);
    EXPECT_EQ(layer.GetTop(), 2u);
    EXPECT_EQ(layer.HitTest(20, 20), 0u);
    EXPECT_EQ(layer.HitTest(50, 50), 2u);
    EXPECT_EQ(layer.HitTest(80, 80), 3u);
    layer.UpdateElement(idTop, 0, 2, 1.0);
    EXPECT_EQ(layer.HitTest(50, 50), 0u);
    EXPECT_EQ(layer.HitTest(80, 80), 0u);
    layer.PushTop(0);
    EXPECT_EQ(layer.GetTop(), 0u);
    EXPECT_EQ(layer.HitTest(20, 20), 1u);
    layer.PushTop(idHigh);
    layer.PushTop(idTop);
    layer.RemoveElement(idTop);
    EXPECT_EQ(layer.GetTop(), 3u);
}

struct PixelCase {
    const char* name;
    int kind;
    int imageFlags;
};

class PixelHit : public testing::TestWithParam<PixelCase> {};

// A 5 x 5 element at (10, 10) whose only solid pixel is (2, 2), at layer point (9, 9).
TEST_P(PixelHit, OnlySolidPixelHits)
{
    const PixelCase& c = GetParam();
    std::vector<uint32_t> rgba(25, 0x00FFFFFF);
    rgba[12] = 0xFF000000;
    std::vector<uint8_t> idx(25, 1), idxA(50, 0);
    idx[12] = 0;
    for (int i = 0; i < 25; ++i)
        idxA[i * 2] = 0;
    idxA[12 * 2 + 1] = 200;
    std::vector<uint8_t> pal = { 1, 2, 3, 4, 5, 6 };
    TestImage image = c.imageFlags == 0 ? TestImage::Rgba(5, 5, rgba, IMAGE_ALPHA)
        : c.imageFlags == IMAGE_ALPHA   ? TestImage::Indexed(5, 5, idxA, pal, IMAGE_ALPHA, 256)
                                        : TestImage::Indexed(5, 5, idx, pal, 0, 1);
    ImagePayload ref { 1, 0, 0, 5, 5, NO_TINT, 0, &image.data };
    CanvasBuffer buffer { 5, 5, rgba.data(), 100 };
    DrawContent content { c.kind };
    content.payload = c.kind == CONTENT_IMAGE ? static_cast<void*>(&ref) : static_cast<void*>(&buffer);
    RenderLayer layer = ScreenLayer();
    DrawState s = At(10, 10, 1, 5, 5);
    s.flags = DRAW_HIT_PIXEL;
    layer.SetHitTestable(layer.AddElement(42, &s, 1.0, 1, &content), 1);
    EXPECT_EQ(layer.HitTest(9, 9), 42u);
    EXPECT_EQ(layer.HitTest(10, 10), 0u);
    EXPECT_EQ(layer.HitTest(12, 12), 0u);
}

INSTANTIATE_TEST_SUITE_P(Contents, PixelHit,
    testing::Values(PixelCase { "Rgba", CONTENT_IMAGE, 0 }, PixelCase { "PaletteAlpha", CONTENT_IMAGE, IMAGE_ALPHA },
        PixelCase { "PaletteKey", CONTENT_IMAGE, IMAGE_PALETTE }, PixelCase { "Buffer", CONTENT_BUFFER, 0 }),
    [](const testing::TestParamInfo<PixelCase>& i) { return std::string(i.param.name); });

TEST(RenderLayer, CameraMoveMarksElementsAtTheirNewPlace)
{
    RenderLayer layer;
    ViewRect view { 50, 50, 100, 100, 50, 50, 400, 400 };
    layer.SetView(view);
    DrawContent content { CONTENT_IMAGE };
    DrawState s = At(60, 60, 1);
    layer.AddElement(1, &s, 1.0, 1, &content);
    RectList list;
    layer.MergeDirtyRects(list);
    view.cameraX = 70;
    layer.SetCamera(view);
    EXPECT_EQ(s.screenX, 40);
    list.clear();
    layer.MergeDirtyRects(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].left, 35);
    EXPECT_EQ(list[0].top, 55);
    view.cameraX = 300;
    layer.SetCamera(view);
    EXPECT_FALSE(layer.HasDirtyRecords());
    EXPECT_EQ(s.flags & DRAW_ON_SCREEN, 0u);
}

TEST(RenderLayer, RemoveMarksTheAreaOnScreenNotTheMovedState)
{
    RenderLayer layer = ScreenLayer();
    DrawContent content { CONTENT_IMAGE };
    DrawState s = At(20, 20, 1);
    int id = layer.AddElement(1, &s, 1.0, 1, &content);
    RectList list;
    layer.MergeDirtyRects(list);
    s.x = s.screenX = 80;
    layer.RemoveElement(id);
    list.clear();
    layer.MergeDirtyRects(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].left, 15);
    EXPECT_EQ(layer.FindEntry(id), nullptr);
}

TEST(RenderLayer, RotatedElementUsesItsStoredRadius)
{
    RenderLayer layer = ScreenLayer();
    DrawContent content { CONTENT_IMAGE };
    DrawState near = At(-20, 50, 1), far = At(-26, 50, 1);
    near.angle = far.angle = 30.0;
    layer.AddElement(1, &near, 1.0, 1, &content);
    layer.AddElement(2, &far, 1.0, 1, &content);
    // View radius 71: 76 away is off with radius 0, though a radius of 7 would reach.
    EXPECT_NE(near.flags & DRAW_ON_SCREEN, 0u);
    EXPECT_EQ(far.flags & DRAW_ON_SCREEN, 0u);
    EXPECT_EQ(near.radius, 0);
}

TEST(RenderLayer, DirtyDrawListHoldsOnlyTouchingEntries)
{
    RenderLayer layer = ScreenLayer();
    DrawContent content { CONTENT_IMAGE };
    DrawState a = At(20, 20, 1), b = At(80, 80, 1), r = At(50, 20, 1);
    r.angle = 45.0;
    layer.AddElement(1, &a, 1.0, 1, &content);
    layer.AddElement(2, &b, 1.0, 1, &content);
    layer.AddElement(3, &r, 1.0, 1, &content);
    layer.BuildDrawList(RectList { RECT { 0, 0, 30, 30 }, RECT { 52, 22, 53, 23 } });
    std::vector<uint32_t> owners;
    for (const LayerEntry& e : layer.DrawList())
        owners.push_back(e.owner);
    EXPECT_EQ(owners, (std::vector<uint32_t> { 1, 3 }));
}
