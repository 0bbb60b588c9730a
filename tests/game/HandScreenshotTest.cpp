// A hand on the composed table against the build's packs, saved for a person to look at in
// game/ below the test scratch root: the deal half done with the flip card on the first chair's
// side (deal-progress.png), the turn clock counting at a seat (turn-clock.png), the "托管中"
// marker while automatic play is on (autoplay-marker.png) and the result panel with its places,
// climbs, scores and countdown (result-panel.png). Each is checked on what it must show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageEntity.h"
#include "game/CardSprite.h"
#include "game/ResultPanel.h"
#include "rules/TableBase.h"
#include "tests/game/TableTestSupport.h"
#include "tests/support/SavePng.h"

using namespace vinq::game;

namespace {

constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 800;

class HandScreenshot : public TableSceneTest {
protected:
    void SetUp() override
    {
        TableSceneTest::SetUp();
        const char* names[4] = { "我自己", "下家", "对家", "上家" };
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, names[chair]);
        Start(kShotWidth, kShotHeight);
        StartInfo& info = theApp.Table().info;
        info.nBout = 1;
        info.bNewMatch = 1;
        info.nStartChair = 1;
        info.nCurrentLevel = 2;
        info.nLevels[0] = info.nLevels[2] = 2;
        info.nLevels[1] = info.nLevels[3] = 2;
        info.nMultiplier = 10;
        info.nFirstThrowTime = 20;
        info.nFirstCard = 30;
        info.nState = static_cast<int>(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
        for (int s = 0; s < 27; ++s)
            info.nOwnCards[s] = 4 * s;
        for (int s = 27; s < HAND_SLOTS; ++s)
            info.nOwnCards[s] = -1;
    }
    std::vector<uint32_t> Shot(const char* name)
    {
        const std::vector<uint32_t> px = ComposeTable(*scene, kShotWidth, kShotHeight);
        EXPECT_TRUE(SavePng(GameShotFolder() + "/" + name, px, kShotWidth, kShotHeight));
        return px;
    }
    void DealTo(int step)
    {
        for (int i = 0; i < 200 && scene->GetDealStep() < step; ++i)
            Frames(1);
    }
};

} // namespace

TEST_F(HandScreenshot, TheDealHalfDoneWithTheFlipCardOnTheFirstChairsSide)
{
    scene->OnHandStart();
    DealTo(15);
    Shot("deal-progress.png");
    const CardSprite* flip = scene->GetFlipCard();
    EXPECT_EQ(flip->owner, 1);
    EXPECT_TRUE(flip->GetImage()->IsVisible());
    EXPECT_LT(flip->GetImage()->GetX(), kShotWidth / 2) << "on the left seat's side";
    EXPECT_TRUE(scene->GetLevelPanel()->IsVisible());
    EXPECT_TRUE(scene->GetBaseScoreLabel()->IsVisible());
}

TEST_F(HandScreenshot, TheTurnClockAndTheAutomaticPlayMarker)
{
    scene->OnHandStart();
    DealTo(27);
    Frames(2);
    for (int i = 0; i < 3; ++i)
        scene->OnTimer(scene->GetTurnTimerId());
    Shot("turn-clock.png");
    EXPECT_TRUE(scene->GetTurnClock()->IsVisible());
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 17u);
    theApp.Table().info.nTurnChair = 0;
    scene->ToggleAutoPlay();
    Frames(2);
    Shot("autoplay-marker.png");
    EXPECT_TRUE(scene->GetAutoPlayMarker()->IsVisible());
}

TEST_F(HandScreenshot, TheResultPanelWithPlacesClimbsScoresAndTheCountdown)
{
    scene->OnHandStart();
    DealTo(27);
    ::HandResult& result = *theApp.GetTableData().GetResultData();
    const int places[4] = { 1, 4, 2, 4 };
    for (int chair = 0; chair < 4; ++chair) {
        result.nPlaces[chair] = places[chair];
        result.round.nScoreChanges[chair] = chair % 2 ? -20 : 20;
        result.nNewLevels[chair] = chair % 2 ? 2 : 4;
        result.nLevelGains[chair] = chair % 2 ? 0 : 2;
        result.nCardsLeftCount[chair] = 27;
        for (int s = 0; s < 27; ++s)
            result.nCardsLeft[chair][s] = 4 * s + chair;
    }
    scene->OnHandEnd();
    Frames(5);
    for (int i = 0; i < 30; ++i)
        Frames(1);
    Shot("result-panel.png");
    ResultPanel* panel = scene->GetResultPanel();
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(panel->GetLevelUp(0)->IsVisible()) << "升2级 in row 1";
    EXPECT_TRUE(panel->GetClock()->IsVisible());
    EXPECT_EQ(panel->GetCountdown(), 9);
}
