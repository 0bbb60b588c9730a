#include <gtest/gtest.h>

#include "engine/gfx/ContentDrawing.h"
#include "tests/engine_gfx/GfxTestUtil.h"

using namespace vinq::gfx;

namespace {

const AnimationFrame kFramesA[] = { { 1, 0, 0, 100 }, { 2, 10, 0, 100 } };
const AnimationFrame kFramesB[] = { { 9, 0, 20, 100 } };
const AnimationSequence kSeqB { 10, 20, kFramesB, 1, 100, 0, nullptr };

Animation Running(const AnimationSequence* seq, double speed = 1.0, uint32_t flags = 0, int repeats = 0)
{
    Animation a;
    a.active = 1;
    a.sequence = seq;
    a.speed = speed;
    a.flags = ANIM_RUNNING | flags;
    a.repeatsLeft = repeats;
    return a;
}

} // namespace

TEST(AnimateFrameSequence, SpeedTwoHalvesFrameTime)
{
    AnimationSequence seq { 10, 20, kFramesA, 2, 200, 0, nullptr };
    Animation a = Running(&seq, 2.0);
    AnimateFrameSequence(&a, 1000);
    EXPECT_EQ(a.imageId, 1);
    AnimateFrameSequence(&a, 1049);
    EXPECT_EQ(a.imageId, 1);
    AnimateFrameSequence(&a, 1050);
    EXPECT_EQ(a.imageId, 2);
    EXPECT_EQ(a.srcX, 10);
    EXPECT_EQ(a.srcW, 10);
    EXPECT_EQ(a.srcH, 20);
}

TEST(AnimateFrameSequence, ThreeRepeatsPlayFourTimesThenNext)
{
    AnimationSequence seq { 10, 20, kFramesA, 2, 200, 0, &kSeqB };
    struct Step {
        unsigned now;
        int image;
        int repeats;
    } steps[] = { { 1000, 1, 3 }, { 1799, 2, 0 }, { 1800, 9, 0 } };
    for (int jump = 0; jump < 2; ++jump) {
        Animation a = Running(&seq, 1.0, 0, 3);
        for (const Step& s : steps) {
            if (jump && s.now == 1799)
                continue; // the same end state, caught up in one call
            AnimateFrameSequence(&a, s.now);
            EXPECT_EQ(a.imageId, s.image) << s.now;
            EXPECT_EQ(a.repeatsLeft, s.repeats) << s.now;
        }
        EXPECT_EQ(a.sequence, &kSeqB);
        EXPECT_EQ(a.active, 1);
    }
}

TEST(AnimateFrameSequence, RewindAfterTheEndRestartsFromFirstFrame)
{
    AnimationSequence seq { 10, 20, kFramesA, 2, 200, 0, nullptr };
    Animation a = Running(&seq, 1.0, ANIM_REWIND);
    AnimateFrameSequence(&a, 1000);
    AnimateFrameSequence(&a, 1150);
    EXPECT_EQ(a.imageId, 2);
    AnimateFrameSequence(&a, 1200);
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(a.flags & ANIM_RUNNING, 0u);
    EXPECT_EQ(a.startTime, 0u);
    a.flags |= ANIM_RUNNING;
    a.active = 1;
    AnimateFrameSequence(&a, 5000);
    EXPECT_EQ(a.imageId, 1);
    EXPECT_EQ(a.active, 1);
}

TEST(AnimateFrameSequence, PausedResumesAtItsFrameAndLongPauseCatchesUp)
{
    AnimationSequence seq { 10, 20, kFramesA, 2, 200, 0, nullptr };
    Animation a = Running(&seq, 1.0, ANIM_LOOP_LAST);
    AnimateFrameSequence(&a, 1000);
    AnimateFrameSequence(&a, 1120);
    EXPECT_EQ(a.imageId, 2);
    a.flags &= ~uint32_t(ANIM_RUNNING);
    AnimateFrameSequence(&a, 9000);
    EXPECT_EQ(a.startTime, 9000u - 100u);
    a.flags |= ANIM_RUNNING;
    AnimateFrameSequence(&a, 9000 + 200u * 1000000u + 50);
    EXPECT_EQ(a.imageId, 2);
    EXPECT_EQ(a.active, 1);
}

TEST(AnimateFrameSequence, ZeroTotalIsAStillFrame)
{
    const AnimationFrame still[] = { { 5, 0, 0, 0 } };
    AnimationSequence seq { 4, 4, still, 1, 0, 0, nullptr };
    seq.next = &seq;
    Animation a = Running(&seq, 1.0, ANIM_LOOP_LAST);
    AnimateFrameSequence(&a, 1000);
    AnimateFrameSequence(&a, 500000);
    EXPECT_EQ(a.imageId, 5);
    EXPECT_EQ(a.active, 1);
}

TEST(BlitPixelList, BlendsAndSkipsOutsideTheArea)
{
    TestCanvas canvas(4, 4, 0xFF204060);
    PixelNode outside { 5, 5, 1, 1, 1, 255, nullptr };
    PixelNode solid { 2, 2, 0x11, 0x22, 0x33, 255, &outside };
    PixelNode half { 1, 1, 0x80, 0x80, 0x80, 128, &solid };
    PixelList list { nullptr, &half };
    int origin[2] = { 0, 0 };
    BlitPixelList(&canvas.canvas, origin, RECT { 0, 0, 4, 4 }, &list, 1.0);
    EXPECT_EQ(canvas.At(1, 1), 0xFF4F5F6Fu);
    EXPECT_EQ(canvas.At(2, 2), 0xFF332211u);
    EXPECT_EQ(canvas.At(3, 3), 0xFF204060u);
    int shifted[2] = { 1, 1 };
    TestCanvas small(2, 2, 0);
    BlitPixelList(&small.canvas, shifted, RECT { 1, 1, 3, 3 }, &list, 0.5);
    EXPECT_EQ(small.At(0, 0) >> 24, 255u);
    EXPECT_EQ(small.At(1, 1), 0xFF191008u);
}
