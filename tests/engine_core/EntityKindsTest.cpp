/*
 * Checks the content-bearing entities: images with frames, particles, rectangle lists, clones,
 * pixel lists and animations. A test creates an entity through the manager, gives it content, and
 * registers it with the renderer where that matters; the order counts, because these kinds cannot
 * be registered without content. The assertions then read the payload behind GetContent to see
 * what the set-up stored. Several tests also rebuild or destroy an entity, so that the code
 * freeing its payload runs.
 */
#include <gtest/gtest.h>

#include "engine/resources/BlockPool.h"
#include "tests/engine_core/CoreTestUtil.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

// Frames lie below one another in the image, so frame n starts at row n * 30 and frame 3 at row
// 90.
constexpr int kFrameHeight = 30;

class EntityKinds : public CoreTest {
protected:
    // Sets the content before registering, since Register refuses an image entity without it. The
    // entity sits at 60, 60 in render layer 4, and the caller gets a pointer it does not delete.
    ImageEntity* MakeImage(int imageId, int frameWidth, int frameHeight)
    {
        auto* e = static_cast<ImageEntity*>(manager->CreateEntity(CONTENT_IMAGE, "i", 60, 60, frameWidth, frameHeight, 0.0, 1, 1, 1.0));
        e->SetImageContent(imageId, 0, 0, frameWidth, frameHeight, NO_TINT);
        e->Register(renderer(), 4);
        return e;
    }
    // The unequal delays 100, 200, 100 and 50 add up to 450; only frames 0 and 2 share a value, so
    // a returned delay mostly tells which frame was chosen.
    int FourFrames() { return RegisterPpsImage(scratch, "four", 8, kFrameHeight, { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF }, { 100, 200, 100, 50 }); }
};

} // namespace

TEST_F(EntityKinds, FramesOfAnImageWithADelayTable)
{
    ImageEntity* e = MakeImage(FourFrames(), 8, kFrameHeight);
    const ImagePayload* payload = static_cast<const ImagePayload*>(e->GetContent()->payload);
    EXPECT_EQ(e->GetFrameCount(), 4);
    // SetFrame returns the delay of the frame it lands on, and 7 lands on the last of the four.
    EXPECT_EQ(e->SetFrame(7), 50) << "frame 3's delay";
    EXPECT_EQ(e->GetFrame(), 3);
    EXPECT_EQ(payload->srcX, 0);
    EXPECT_EQ(payload->srcY, 90);
    // As an unsigned 16-bit value -1 is 65535, and 65535 mod 4 is 3, the last frame again.
    EXPECT_EQ(e->SetFrame(-1), 50) << "taken as a 16-bit value";
    // The index wraps instead of stopping at the last frame: 5 mod 4 is 1, whose delay is 200.
    EXPECT_EQ(e->GetFrameDelay(5), 200);
    EXPECT_EQ(e->GetFrameDelay(-1), 50);
    EXPECT_EQ(e->GetTotalDuration(), 450);
    // The end frame is not counted: 100 + 200 + 100 is 400 without frame 3's 50. An end past the
    // last frame, or before the start, gives 0.
    EXPECT_EQ(e->GetDurationBetween(0, 3), 400);
    EXPECT_EQ(e->GetDurationBetween(0, 4), 0);
    EXPECT_EQ(e->GetDurationBetween(2, 1), 0);
    // 650 mod 450 is 200: past frame 0's 100, inside frame 1's running 300.
    EXPECT_EQ(e->SetFrameByTime(650), 200);
    EXPECT_EQ(e->GetFrame(), 1);
    EXPECT_EQ(e->SetFrameByTime(650), 0) << "already shown";
    // A time of 0 returns 0, not frame 0's delay of 100.
    EXPECT_EQ(e->SetFrameByTime(0), 0);
    EXPECT_EQ(e->GetWidth(), 8) << "the content leaves the entity's size alone";
}

TEST_F(EntityKinds, FramesWithoutADelayTableOrWithDelaysOfNothing)
{
    // Without a delay table frames can still be chosen by number, but SetFrame reports 0.
    // GetFrameDelay falls back to 100, while the total stays 0, so choosing by time does nothing.
    ImageEntity* plain = MakeImage(RegisterPpsImage(scratch, "two", 4, 10, { 0xFF000000, 0xFFFFFFFF }, {}), 4, 10);
    EXPECT_EQ(plain->SetFrame(1), 0);
    EXPECT_EQ(plain->GetFrame(), 1);
    EXPECT_EQ(plain->GetFrameDelay(1), 100);
    EXPECT_EQ(plain->GetTotalDuration(), 0);
    EXPECT_EQ(plain->SetFrameByTime(500), 0);
    // Delays summing to 0 have no time to divide: a still frame.
    ImageEntity* still = MakeImage(RegisterPpsImage(scratch, "still", 4, 10, { 0xFF000000, 0xFFFFFFFF }, { 0, 0 }), 4, 10);
    // Moves off frame 0 first, so that a SetFrameByTime which wrongly went back to the start would
    // show.
    still->SetFrame(1);
    EXPECT_EQ(still->SetFrameByTime(12345), 0);
    EXPECT_EQ(still->GetFrame(), 1);
    // Image id 0 gives an entity with a payload but no frames. The frame calls answer 0, while the
    // tint can still be read and changed because it does not depend on an image.
    ImageEntity* none = MakeImage(0, 4, 10);
    EXPECT_EQ(none->GetFrameCount(), 0);
    EXPECT_EQ(none->SetFrame(2), 0);
    EXPECT_EQ(none->GetFrameDelay(2), 0);
    EXPECT_EQ(none->NextFrame(), 0);
    EXPECT_EQ(none->GetTint(), NO_TINT);
    none->SetTint(0x123456);
    EXPECT_EQ(none->GetTint(), 0x123456u);
    // The third value, 2, becomes srcY, and the second argument of SetImage replaces the tint set
    // just before.
    ImageRef ref { 0, 1, 2, 3, 4, nullptr };
    none->SetImage(ref, 0x10);
    EXPECT_EQ(static_cast<const ImagePayload*>(none->GetContent()->payload)->srcY, 2);
    EXPECT_EQ(none->GetTint(), 0x10u);
}

TEST_F(EntityKinds, NextFrameWrapsAndCommitsOnlyWhenItCanBeSeen)
{
    ImageEntity* e = MakeImage(FourFrames(), 8, kFrameHeight);
    RenderLayer& layer = renderer()->GetLayer(4);
    e->SetFrame(3);
    // Clears what earlier calls recorded, so that a dirty record found below can come only from
    // NextFrame. The same is done before the hidden and the off-screen case.
    layer.ClearDirtyRecords();
    // Frame 3 is the last, so the next is frame 0 and its delay of 100 comes back.
    EXPECT_EQ(e->NextFrame(), 100);
    EXPECT_EQ(e->GetFrame(), 0);
    EXPECT_TRUE(layer.HasDirtyRecords()) << "visible and on screen: committed";
    e->Hide();
    // The hiding is committed before the records are cleared; otherwise its own change could be
    // mistaken for one made by NextFrame.
    e->Commit();
    layer.ClearDirtyRecords();
    EXPECT_EQ(e->NextFrame(), 200);
    EXPECT_FALSE(layer.HasDirtyRecords());
    e->Show();
    e->MoveTo(-1000, 60);
    e->Commit();
    layer.ClearDirtyRecords();
    e->NextFrame();
    EXPECT_FALSE(layer.HasDirtyRecords()) << "off screen";
    // The frame still advances while nothing is committed: 0 to 1 when hidden, 1 to 2 when off
    // screen.
    EXPECT_EQ(e->GetFrame(), 2);
}

TEST_F(EntityKinds, AParticleLivesAHundredSteps)
{
    // The particle belongs to no burst here, so the test frees it itself at the end.
    Particle* p = NewParticle(nullptr);
    EXPECT_EQ(p->life, PARTICLE_LIFE);
    EXPECT_EQ(p->alpha, 1.0);
    EXPECT_GE(p->dx, -5);
    EXPECT_LE(p->dx, 4);
    EXPECT_EQ(p->next, nullptr);
    // Replaces the starting speed, which is only known to lie between -5 and 4, to make the final
    // offsets predictable.
    p->dx = 2;
    p->dy = -1;
    std::vector<double> alphas;
    int steps = 0;
    // The step that returns 0 is counted and its alpha kept as well. It also moves the particle:
    // 100 steps of 2 and -1 give the offsets 200 and -100.
    for (int alive = 1; alive; ++steps) {
        alive = StepParticle(nullptr, p);
        alphas.push_back(p->alpha);
    }
    EXPECT_EQ(steps, 100);
    // The first step leaves alpha at 1.0 and the hundredth at 0.01, so a particle does not reach 0
    // before it ends.
    EXPECT_DOUBLE_EQ(alphas.front(), 1.0);
    EXPECT_DOUBLE_EQ(alphas.back(), 0.01);
    EXPECT_EQ(p->offsetX, 200);
    EXPECT_EQ(p->offsetY, -100);
    FreeParticleNodes(p);
}

TEST_F(EntityKinds, ABurstCopiesItsRectangleCutToTheImage)
{
    std::vector<uint32_t> pixels(6 * 4);
    // Each pixel holds its own index below an opaque alpha, so a copied pixel tells where it came
    // from.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
    ImageData* image = new ImageData;
    image->width = 6;
    image->height = 4;
    image->frameCount = 1;
    image->flags = vinq::res::IMAGE_ALPHA;
    image->pixels = new uint8_t[pixels.size() * 4];
    std::memcpy(image->pixels, pixels.data(), pixels.size() * 4);
    int id = ResourceManager::Instance()->RegisterGenerated("burst", vinq::res::RESOURCE_LOADED, vinq::res::KIND_IMAGE,
        vinq::res::KIND_IMAGE, image);
    auto* e = static_cast<ParticleBurstEntity*>(manager->CreateEntity(CONTENT_PARTICLES, "b", 50, 50, 10, 10, 0.0, 1, 1, 1.0));
    // From column 4 and row 1 of a 6 x 4 image only 2 columns and 3 rows remain, so the requested
    // 10 x 10 becomes 2 x 3.
    e->Build(id, 4, 1, 10, 10);
    const ParticleBurst* burst = static_cast<const ParticleBurst*>(e->GetContent()->payload);
    EXPECT_EQ(burst->width, 2);
    EXPECT_EQ(burst->height, 3);
    // The copy is packed at its own width of 2. Its first pixel is source index 1 * 6 + 4 = 10,
    // and its sixth, row 2 and column 1 of the copy, is index 3 * 6 + 5 = 23.
    EXPECT_EQ(burst->pixels[0], pixels[1 * 6 + 4]);
    EXPECT_EQ(burst->pixels[5], pixels[3 * 6 + 5]);
    EXPECT_EQ(burst->newParticle, &NewParticle);
    EXPECT_EQ(e->GetContent()->kind, CONTENT_PARTICLES);
    EXPECT_EQ(e->GetContent()->sourceImageId, id);
    EXPECT_NE(e->Register(renderer(), 4), 0);
    // A burst owns its particles: rebuilding and destroying free them.
    auto live = [&] { return static_cast<ParticleBurst*>(e->GetContent()->payload); };
    live()->first = live()->newParticle(live());
    e->Build(id, 0, 0, 6, 4);
    EXPECT_EQ(live()->width, 6);
    EXPECT_EQ(live()->first, nullptr);
    // Links two particles, so that destroying the entity has to follow the next pointers and not
    // just free the first.
    live()->first = NewParticle(live());
    live()->first->next = NewParticle(live());
    manager->DestroyEntity(e->GetId());
}

TEST_F(EntityKinds, ARectangleListReleasesEachItemOnce)
{
    // Static because the release callback is a plain function pointer, whose lambda can capture
    // nothing. It is cleared first since a static keeps its values when the test is repeated in
    // one process.
    static std::vector<int> released;
    released.clear();
    static int values[3] = { 1, 2, 3 };
    auto* items = new RectListItem[3];
    for (int i = 0; i < 3; ++i)
        items[i] = RectListItem { 0, &values[i], 0, [](void* data) { released.push_back(*static_cast<int*>(data)); } };
    auto* e = static_cast<RectListEntity*>(manager->CreateEntity(CONTENT_RECT_LIST, "r", 0, 0, 1, 1, 0.0, 1, 1, 1.0));
    // The entity takes over the item array; the test never deletes it. Destroying the entity calls
    // the release function of each item, in array order.
    e->Build(items, 3, 1);
    EXPECT_TRUE(e->IsContentPresent());
    EXPECT_EQ(e->GetContent()->kind, CONTENT_RECT_LIST);
    EXPECT_NE(e->Register(renderer(), 2), 0);
    manager->DestroyEntity(e->GetId());
    EXPECT_EQ(released, (std::vector<int> { 1, 2, 3 }));
}

TEST_F(EntityKinds, AClonesGeometryComesFromItsSourceAndACloneOfACloneHasNoContent)
{
    Entity* source = Make(30, 30, 12, 8, 3, CONTENT_IMAGE);
    source->SetAngle(30.0);
    source->SetOpacity(0.5);
    source->Commit();
    // Created at 1 x 1 with angle 0 and opacity 1.0, so the values 12, 30.0 and 0.5 below can only
    // have come from the source.
    auto* clone = static_cast<CloneEntity*>(manager->CreateEntity(CONTENT_CLONE, "c", 90, 30, 1, 1, 0.0, 1, 1, 1.0));
    clone->SetSource(source, 1);
    EXPECT_EQ(clone->GetWidth(), 12);
    EXPECT_EQ(clone->GetAngle(), 30.0);
    EXPECT_EQ(clone->GetOpacity(), 0.5);
    const CloneRef* ref = static_cast<const CloneRef*>(clone->GetContent()->payload);
    EXPECT_EQ(ref->elementId, source->GetElementId());
    // This is the source's render layer, not layer 4, in which the clone itself is registered.
    EXPECT_EQ(ref->layer, 3);
    EXPECT_NE(clone->Register(renderer(), 4), 0);
    auto* second = static_cast<CloneEntity*>(manager->CreateEntity(CONTENT_CLONE, "c2", 90, 30, 1, 1, 0.0, 1, 1, 1.0));
    second->SetSource(clone, 1);
    // Clearing the source takes the content away, and without content Register returns 0.
    second->SetSource(nullptr, 0);
    EXPECT_EQ(second->GetContent(), nullptr);
    EXPECT_EQ(second->Register(renderer(), 4), 0);
}

TEST_F(EntityKinds, PixelListsAndAnimationsFreeWhatTheyOwn)
{
    auto* list = static_cast<PixelListEntity*>(manager->CreateEntity(CONTENT_PIXEL_LIST, "p", 0, 0, 1, 1, 0.0, 1, 1, 1.0));
    list->Build();
    // Building a second time has to replace the first pool without harm.
    list->Build();
    const PixelList* pixels = static_cast<const PixelList*>(list->GetContent()->payload);
    // One pool block has room for 32 entries, each a PixelNode with 8 more bytes.
    EXPECT_EQ(static_cast<BlockPool*>(pixels->pool)->GetBlockSize(), 32 * (static_cast<int>(sizeof(PixelNode)) + 8));
    EXPECT_EQ(list->GetContent()->lastWord, 2);
    EXPECT_NE(list->Register(renderer(), 1), 0);

    // An animation that owns its sequence: the blocks go through the resource manager.
    Animation* animation = NewPayload<Animation>();
    // Both blocks are allocated as byte arrays. ANIM_OWNS_BLOCKS makes FreeAnimationContent
    // release them along with the animation, so the test deletes none of the three.
    auto* frames = reinterpret_cast<AnimationFrame*>(new uint8_t[sizeof(AnimationFrame) * 2]);
    auto* sequence = reinterpret_cast<AnimationSequence*>(new uint8_t[sizeof(AnimationSequence)]);
    sequence->frames = frames;
    animation->sequence = sequence;
    animation->flags = ANIM_OWNS_BLOCKS;
    FreeAnimationContent(animation, sizeof(Animation));
    // A null payload is accepted and ignored.
    FreeAnimationContent(nullptr, 0);
    auto* entity = manager->CreateEntity(CONTENT_ANIMATION, "a", 0, 0, 1, 1, 0.0, 1, 1, 1.0);
    EXPECT_EQ(entity->Register(renderer(), 1), 0) << "no set-up of its own: no content";
}
