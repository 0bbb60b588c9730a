#include <gtest/gtest.h>

#include <memory>

#include "engine/gfx/Renderer.h"
#include "tests/engine_gfx/GfxTestUtil.h"

using namespace vinq::gfx;
using namespace vinq::res;

namespace {

// A renderer set up as InitScreen does, without a device.
std::unique_ptr<Renderer> MakeRenderer(int w, int h)
{
    auto r = std::make_unique<Renderer>(ResourceManager::Instance());
    r->SetWorldSize(w, h);
    r->SetViewSize(w, h);
    r->SetCamera(w / 2 + 1, h / 2 + 1, 1);
    return r;
}

uint32_t Pixel(const Renderer& r, int x, int y) { return r.GetCanvas().pixels[y * r.GetCanvas().width + x]; }

struct ImageElement {
    ImagePayload ref;
    DrawContent content;
    DrawState state;
    ImageElement(int imageId, int x, int y, int w, int h, int srcW, int srcH, int z = 1)
    {
        ref = ImagePayload { imageId, 0, 0, srcW, srcH, NO_TINT, 0, nullptr };
        content = DrawContent { CONTENT_IMAGE };
        content.payload = &ref;
        state.x = x;
        state.y = y;
        state.z = z;
        state.width = w;
        state.height = h;
    }
};

// Each test's generated images are freed with the manager's last reference.
class RendererFrames : public testing::Test {
protected:
    void SetUp() override { ResourceManager::Instance()->AddRef(); }
    void TearDown() override { ResourceManager::Instance()->Release(); }
};

} // namespace

TEST_F(RendererFrames, IdleFrameAndExactInvalidatedRectangle)
{
    auto r = MakeRenderer(64, 48);
    EXPECT_EQ(r->ComposeCanvas(1), -1);
    r->SetChanged(0);
    r->Invalidate(10, 10, 15, 20);
    EXPECT_EQ(r->GetChanged(), 1);
    EXPECT_EQ(r->ComposeCanvas(2), 0);
    ASSERT_EQ(r->GetRectList().size(), 1u);
    const RECT& rc = r->GetRectList()[0];
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 10);
    EXPECT_EQ(rc.right, 15);
    EXPECT_EQ(rc.bottom, 20);
    EXPECT_EQ(r->ComposeCanvas(3), -1);
    EXPECT_EQ(r->GetTime(), 3u);
}

TEST_F(RendererFrames, CameraIsClampedToTheWorld)
{
    auto r = MakeRenderer(200, 100);
    ViewRect v;
    r->GetView(&v);
    EXPECT_EQ(v.cameraX, 100);
    EXPECT_EQ(v.cameraY, 50);
    r->SetWorldSize(1000, 800);
    r->SetCamera(5000, -50, 1);
    r->GetView(&v);
    EXPECT_EQ(v.cameraX, 900);
    EXPECT_EQ(v.cameraY, 50);
    r->MoveCamera(-850, 900);
    r->GetView(&v);
    EXPECT_EQ(v.cameraX, 100);
    EXPECT_EQ(v.cameraY, 750);
    r->SetWorldSize(100, 100);
    r->GetView(&v);
    EXPECT_EQ(v.cameraX, 100);
}

TEST_F(RendererFrames, BackgroundModes)
{
    int quad = RegisterTestImage("bgquad.imge", 2, 2, { 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004 }, 0);
    int dot = RegisterSolidImage("bgdot.imge", 1, 1, 0xFF0000AA);
    auto r = MakeRenderer(4, 4);
    r->SetBackgroundColour(RGB(1, 2, 3));
    r->InvalidateAll();
    r->ComposeCanvas(1);
    EXPECT_EQ(Pixel(*r, 3, 3), 0xFF010203u);

    EXPECT_EQ(r->SetBackgroundImage(quad, 0, 0, 2, 2, 0), 999999);
    r->ComposeCanvas(2);
    EXPECT_EQ(Pixel(*r, 1, 1), 0xFF000001u);
    EXPECT_EQ(Pixel(*r, 2, 1), 0xFF000002u);
    EXPECT_EQ(Pixel(*r, 3, 3), 0xFF000004u);
    EXPECT_EQ(r->SetBackgroundImage(quad, 3, 0, 2, 2, 0), 0);
    EXPECT_EQ(r->SetBackgroundImage(424242, 0, 0, 2, 2, 0), 0);

    BackgroundImage first { quad, 0, 0, 2, 2, 0 }, second { dot, 0, 0, 1, 1, 0 };
    r->SetDualBackground(&first, &second, 2, 2);
    r->ComposeCanvas(3);
    EXPECT_EQ(Pixel(*r, 0, 0), 0xFF000001u);
    EXPECT_EQ(Pixel(*r, 1, 1), 0xFF0000AAu);
    EXPECT_EQ(Pixel(*r, 2, 2), 0xFF0000AAu);
    EXPECT_EQ(Pixel(*r, 3, 3), 0xFF000004u);

    // The background keeps the image's id, not its pixels: once removed it is not drawn.
    r->SetBackgroundImage(dot, 0, 0, 1, 1, BACKGROUND_PRERENDERED);
    r->ComposeCanvas(4);
    EXPECT_EQ(Pixel(*r, 0, 0), 0xFF0000AAu);
    ResourceManager::Instance()->Remove(dot);
    r->SetBackgroundMode(BACKGROUND_IMAGE);
    r->MoveCamera(0, 0);
    r->InvalidateAll();
    r->ComposeCanvas(5);
    EXPECT_EQ(Pixel(*r, 0, 0), 0u);
}

// The background is prepared once and kept: a new image, a mode change and a new view size
// each prepare it again, in full-frame mode and in changed-rectangle mode alike.
TEST_F(RendererFrames, PreparedBackgroundFollowsImageModeAndViewSize)
{
    int quad = RegisterTestImage("prepquad.imge", 2, 2, { 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004 }, 0);
    int other = RegisterTestImage("prepother.imge", 2, 2, { 0xFF000011, 0xFF000012, 0xFF000013, 0xFF000014 }, 0);
    for (int full : { 1, 0 }) {
        auto r = MakeRenderer(4, 4);
        r->SetDrawToTarget(full);
        r->SetBackgroundImage(quad, 0, 0, 2, 2, 0);
        ASSERT_EQ(r->ComposeCanvas(1), 0);
        EXPECT_EQ(Pixel(*r, 3, 0), 0xFF000002u) << full;

        r->SetBackgroundImage(other, 0, 0, 2, 2, 0);
        r->ComposeCanvas(2);
        EXPECT_EQ(Pixel(*r, 3, 0), 0xFF000012u) << full;

        r->SetBackgroundColour(RGB(1, 2, 3));
        r->SetBackgroundMode(BACKGROUND_COLOUR);
        r->InvalidateAll();
        r->ComposeCanvas(3);
        EXPECT_EQ(Pixel(*r, 3, 0), 0xFF010203u) << full;
        r->SetBackgroundMode(BACKGROUND_IMAGE);
        r->InvalidateAll();
        r->ComposeCanvas(4);
        EXPECT_EQ(Pixel(*r, 3, 0), 0xFF000012u) << full;

        r->SetWorldSize(8, 8);
        r->SetViewSize(8, 8);
        r->InvalidateAll();
        r->ComposeCanvas(5);
        EXPECT_EQ(Pixel(*r, 3, 3), 0xFF000011u) << full;
        EXPECT_EQ(Pixel(*r, 4, 3), 0xFF000012u) << full;
        EXPECT_EQ(Pixel(*r, 7, 7), 0xFF000014u) << full;
    }
}

// Only the parts of the canvas that elements covered are put back to the background before a
// full frame: where an element was and no longer is, and under one that moved onto a new
// background.
TEST_F(RendererFrames, FullFramesRestoreTheBackgroundWhereElementsWere)
{
    int red = RegisterSolidImage("wasred.imge", 4, 4, 0xFFFF0000);
    int half = RegisterSolidImage("washalf.imge", 4, 4, 0x80FFFFFF, IMAGE_ALPHA);
    int felt = RegisterSolidImage("wasfelt.imge", 1, 1, 0xFF204020);
    auto r = MakeRenderer(40, 20);
    r->SetDrawToTarget(1);
    ImageElement a(red, 5, 5, 4, 4, 4, 4), b(half, 30, 10, 4, 4, 4, 4);
    int ida = r->AddElement(4, 1, &a.state, 1.0, 1, &a.content);
    r->AddElement(4, 2, &b.state, 1.0, 1, &b.content);
    r->ComposeCanvas(1);
    uint32_t blended = Pixel(*r, 30, 10);
    EXPECT_EQ(Pixel(*r, 5, 5), 0xFFFF0000u);
    for (unsigned now = 2; now < 4; ++now) {
        r->InvalidateAll();
        r->ComposeCanvas(now);
        EXPECT_EQ(Pixel(*r, 30, 10), blended) << "blended once over the background, frame " << now;
    }
    a.state.x = 15;
    r->UpdateElementState(4, ida, 1, 0, 1.0, &a.state);
    r->InvalidateAll();
    r->ComposeCanvas(4);
    EXPECT_EQ(Pixel(*r, 5, 5), 0xFF000000u);
    EXPECT_EQ(Pixel(*r, 15, 5), 0xFFFF0000u);
    r->SetBackgroundImage(felt, 0, 0, 1, 1, 0);
    r->ComposeCanvas(5);
    EXPECT_EQ(Pixel(*r, 5, 5), 0xFF204020u);
    EXPECT_EQ(Pixel(*r, 20, 15), 0xFF204020u);
    EXPECT_EQ(Pixel(*r, 15, 5), 0xFFFF0000u);
}

TEST_F(RendererFrames, DirtyModeDrawsOnlyElementsTouchingChangedAreas)
{
    int red = RegisterSolidImage("dirtyred.imge", 4, 4, 0xFFFF0000);
    int blue = RegisterSolidImage("dirtyblue.imge", 4, 4, 0xFF0000FF);
    auto r = MakeRenderer(40, 20);
    ImageElement a(red, 5, 5, 4, 4, 4, 4), b(blue, 30, 10, 4, 4, 4, 4);
    int ida = r->AddElement(4, 1, &a.state, 1.0, 1, &a.content);
    r->AddElement(4, 2, &b.state, 1.0, 1, &b.content);
    ASSERT_EQ(r->ComposeCanvas(1), 0);
    EXPECT_EQ(Pixel(*r, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*r, 30, 10), 0xFF0000FFu);
    a.state.x = 15;
    r->UpdateElementState(4, ida, 1, 0, 1.0, &a.state);
    ASSERT_EQ(r->ComposeCanvas(2), 0);
    ASSERT_EQ(r->GetRectList().size(), 1u); // old and new area share their rows
    EXPECT_EQ(r->GetRectList()[0].left, 3);
    EXPECT_EQ(r->GetRectList()[0].right, 17);
    EXPECT_EQ(Pixel(*r, 15, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*r, 5, 5), 0xFF000000u);
    EXPECT_EQ(Pixel(*r, 30, 10), 0xFF0000FFu); // untouched: not redrawn, kept as last shown

    r->SetDrawToTarget(1);
    r->InvalidateAll();
    ASSERT_EQ(r->ComposeCanvas(3), 0);
    ASSERT_EQ(r->GetRectList().size(), 1u);
    EXPECT_EQ(r->GetRectList()[0].right, 40);
    EXPECT_EQ(Pixel(*r, 30, 10), 0xFF0000FFu);
    EXPECT_EQ(r->ComposeCanvas(4), -1);
}

TEST_F(RendererFrames, LayerZeroIsNeverDrawnNorHit)
{
    int red = RegisterSolidImage("zero.imge", 4, 4, 0xFFFF0000);
    auto r = MakeRenderer(20, 20);
    ImageElement e(red, 10, 10, 4, 4, 4, 4);
    int id = r->AddElement(0, 7, &e.state, 1.0, 1, &e.content);
    r->SetElementHitTestable(0, id, 1);
    r->SetDrawToTarget(1);
    r->ComposeCanvas(1);
    EXPECT_EQ(Pixel(*r, 10, 10), 0xFF000000u);
    EXPECT_EQ(r->HitTest(10, 10), 0u);
    EXPECT_EQ(r->FindElementOwner(0, id), 7u);
}

TEST_F(RendererFrames, ElementLimitsAndMaxZ)
{
    auto r = MakeRenderer(20, 20);
    DrawContent content { CONTENT_IMAGE };
    DrawState s, t;
    s.z = 30;
    t.z = -1;
    EXPECT_EQ(r->AddElement(5, 1, &s, 1.0, 1, &content), 0);
    EXPECT_EQ(r->AddElement(1, 1, nullptr, 1.0, 1, &content), 0);
    EXPECT_EQ(r->AddElement(1, 1, &s, 1.0, 1, &content), 1);
    EXPECT_EQ(r->GetMaxZ(1, 0), 30);
    r->AddElement(1, 2, &t, 1.0, 0, &content);
    EXPECT_EQ(r->GetMaxZ(1, 0), 30);
    EXPECT_EQ(r->GetMaxZ(1, 1), -1);
    EXPECT_EQ(r->GetMaxZ(5, 1), 100000);
}

TEST_F(RendererFrames, CloneDrawsItsSourceAtItsOwnPlaceButNeverAClone)
{
    int red = RegisterSolidImage("clonesrc.imge", 2, 2, 0xFFFF0000);
    auto r = MakeRenderer(40, 20);
    ImageElement src(red, 5, 5, 2, 2, 2, 2);
    int srcId = r->AddElement(2, 1, &src.state, 1.0, 1, &src.content);
    CloneRef ref { srcId, 2 };
    DrawContent cloneContent { CONTENT_CLONE };
    cloneContent.payload = &ref;
    DrawState cloneState;
    cloneState.x = 20;
    cloneState.y = 10;
    cloneState.width = cloneState.height = 6;
    int cloneId = r->AddElement(4, 2, &cloneState, 1.0, 1, &cloneContent);
    CloneRef ref2 { cloneId, 4 };
    DrawContent clone2 { CONTENT_CLONE };
    clone2.payload = &ref2;
    DrawState clone2State = cloneState;
    clone2State.x = 32;
    r->AddElement(3, 3, &clone2State, 1.0, 1, &clone2);
    r->SetDrawToTarget(1);
    r->ComposeCanvas(1);
    EXPECT_EQ(Pixel(*r, 17, 7), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*r, 22, 12), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*r, 32, 10), 0xFF000000u);
}

TEST_F(RendererFrames, BufferAndParticles)
{
    auto r = MakeRenderer(30, 30);
    uint32_t px[4] = { 0xFF112233, 0x00000000, 0x80112233, 0xFF112233 };
    CanvasBuffer buffer { 2, 2, px, 16 };
    buffer.tint = 0x000000FF;
    DrawContent bc { CONTENT_BUFFER };
    bc.payload = &buffer;
    DrawState bs;
    bs.x = 3;
    bs.y = 3;
    bs.width = bs.height = 2;
    r->AddElement(4, 1, &bs, 1.0, 1, &bc);

    uint32_t dot[4] = { 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00 };
    Particle p2;
    p2.originX = 20;
    p2.originY = 20;
    Particle p1;
    p1.originX = 10;
    p1.originY = 10;
    p1.offsetX = 2;
    p1.offsetY = 3;
    p1.next = &p2;
    ParticleBurst burst;
    burst.width = burst.height = 2;
    burst.pixels = dot;
    burst.first = &p1;
    burst.layer = 4;
    burst.imageFlags = IMAGE_ALPHA;
    DrawContent pc { CONTENT_PARTICLES };
    pc.payload = &burst;
    DrawState ps;
    ps.x = ps.y = 15;
    ps.width = ps.height = 30;
    r->AddElement(4, 2, &ps, 1.0, 1, &pc);
    r->SetDrawToTarget(1);
    r->ComposeCanvas(1);
    // Tinted buffer pixels blend with the tint's red and come out opaque; clear ones stay.
    // Opaque particles still go through the blend: (c x 255) >> 8.
    EXPECT_EQ(Pixel(*r, 2, 2), 0xFF102132u);
    EXPECT_EQ(Pixel(*r, 3, 2), 0xFF000000u);
    EXPECT_EQ(Pixel(*r, 11, 12), 0xFF00FE00u);
    EXPECT_EQ(Pixel(*r, 12, 13), 0xFF00FE00u);
    EXPECT_EQ(Pixel(*r, 10, 11), 0xFF000000u);
    EXPECT_EQ(Pixel(*r, 19, 19), 0xFF00FE00u);
}
