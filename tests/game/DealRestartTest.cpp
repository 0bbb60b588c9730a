// A deal cut short by a new hand's start: the new deal keeps the pace of a fresh one, whatever
// step of the old one was still due.
#include <gtest/gtest.h>

#include "rules/TableBase.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;

namespace {

class DealRestart : public TableSceneTest {
protected:
    void Record()
    {
        StartInfo& info = theApp.Table().info;
        info.nBout = 1;
        info.nStartChair = 1;
        info.bNewMatch = 1;
        info.nFirstCard = -1;
        info.nCurrentLevel = 1;
        info.nFirstThrowTime = 20;
        info.nState = static_cast<int>(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
        for (int s = 0; s < 27; ++s)
            info.nOwnCards[s] = s;
    }
};

} // namespace

TEST_F(DealRestart, ANewHandStartedMidDealStepsAtTheSamePace)
{
    Start();
    Record();
    // The frames a deal takes from its first step to its fifth.
    const auto framesToFifthStep = [&] {
        int frames = 0;
        while (scene->GetDealStep() < 5 && frames < 200) {
            Frames(1);
            ++frames;
        }
        return frames;
    };
    scene->OnHandStart();
    for (int i = 0; i < 200 && scene->GetDealStep() < 27; ++i)
        Frames(1);
    ASSERT_EQ(scene->GetDealStep(), 27);
    // With nothing due from the last deal.
    scene->OnHandStart();
    const int fresh = framesToFifthStep();
    // A step of the old deal is still due when the new hand starts.
    scene->OnHandStart();
    ASSERT_EQ(scene->GetDealStep(), 1);
    EXPECT_EQ(framesToFifthStep(), fresh);
}
