// The automatic player presses what a person would, once a second, through the buttons' own
// control events: start, the automatic-play switch once a hand, the continue two seconds after
// a result that waits for the players, and the quit after the last hand it was asked to play.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/AutoPlayer.h"
#include "game/ResultPanel.h"
#include "tests/game/TableTestSupport.h"
#include "tests/support/ScopedSetting.h"

using namespace vinq::game;

namespace {

// Seats users 501 to 504 on the four chairs before the scene starts, then steps an AutoPlayer by
// hand with made-up times. Its callback only writes the codes down, so a test has to change the
// buttons, the table state and the result panel itself to play the scene's part.
class AutoPlayerTest : public TableSceneTest {
protected:
    void SetUp() override
    {
        TableSceneTest::SetUp();
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 501 + chair, "玩家");
        Start();
        player = std::make_unique<AutoPlayer>(*scene, [this](unsigned code) { posted.push_back(code); });
    }
    // The events of one step at the time, then forgotten.
    std::vector<unsigned> Step(DWORD now)
    {
        // Emptied first, so an empty return means that this one step pressed nothing.
        posted.clear();
        player->Tick(now);
        return posted;
    }
    void HideStart() { scene->GetButton(BUTTON_START)->Hide(); }
    void SetInPlay(bool on) { theApp.GetTableData().SetState(on ? TABLE_STATE_RUNNING | TABLE_STATE_PLAY : 0); }
    void ShowResult(int mayLeave)
    {
        // 1 makes a result that waits for the players, 0 one that continues by itself. It is set
        // before the panel is shown.
        theApp.GetTableData().GetResultData()->bMayLeave = mayLeave;
        scene->GetResultPanel()->ShowResult();
    }

    std::unique_ptr<AutoPlayer> player;
    std::vector<unsigned> posted;
};

using Events = std::vector<unsigned>;

} // namespace

TEST_F(AutoPlayerTest, PressesStartWhileItCanBePressed)
{
    scene->LayoutStartButtons();
    EXPECT_EQ(Step(1000), Events { ID_START });
    scene->GetButton(BUTTON_START)->SetEnabled(0);
    EXPECT_EQ(Step(2000), Events {}) << "a disabled button is not pressed";
    HideStart();
    EXPECT_EQ(Step(3000), Events {});
}

TEST_F(AutoPlayerTest, SwitchesAutomaticPlayOnOnceAHandInPlay)
{
    HideStart();
    ImageButton* button = scene->GetButton(BUTTON_AUTO_PLAY);
    button->Show();
    button->SetEnabled(1);
    // The switch is visible and enabled here, so only the table state holds the press back.
    EXPECT_EQ(Step(1000), Events {}) << "no hand in play";
    SetInPlay(true);
    EXPECT_EQ(Step(2000), Events { ID_AUTO_PLAY });
    EXPECT_EQ(Step(3000), Events {}) << "once a hand";
    // The step taken out of play lets the player see that the hand ended, which gives the next one
    // its own press.
    SetInPlay(false);
    EXPECT_EQ(Step(4000), Events {});
    SetInPlay(true);
    scene->GetAutoPlayMarker()->Show();
    EXPECT_EQ(Step(5000), Events {}) << "already on: the marker shows";
    scene->GetAutoPlayMarker()->Hide();
    // The step at 5000 pressed nothing because of the marker, so this hand still has its press
    // left.
    EXPECT_EQ(Step(6000), Events { ID_AUTO_PLAY }) << "the next hand";
    // A result between two hands whose state stays in play (a resisted tribute) still ends the hand.
    ShowResult(1);
    EXPECT_EQ(Step(7000), Events {});
    scene->GetResultPanel()->Hide();
    EXPECT_EQ(Step(8000), Events { ID_AUTO_PLAY }) << "the hand after the result";
}

TEST_F(AutoPlayerTest, ContinuesTwoSecondsAfterAResultAndLeavesAfterTheLastHand)
{
    HideStart();
    player->SetHandsLimit(2);
    ShowResult(1);
    EXPECT_EQ(Step(10000), Events {});
    EXPECT_EQ(Step(11000), Events {});
    // The result is first seen at 10000, and 10000 + 2000 is 12000; the step at 11000 is still too
    // early.
    EXPECT_EQ(Step(12000), Events { ID_CONTINUE_AFTER_RESULT });
    EXPECT_EQ(Step(13000), Events {}) << "once a result";
    scene->GetResultPanel()->Hide();
    // A step with the panel hidden lies between the two results, so the second counts as a new
    // one.
    EXPECT_EQ(Step(14000), Events {});
    ShowResult(1);
    EXPECT_EQ(Step(15000), Events {});
    // First seen at 15000 and answered at 17000 with no step between: the wait goes by the time
    // passed in, not by the number of steps.
    EXPECT_EQ(Step(17000), Events { ID_LEAVE_FROM_RESULT }) << "the second result ends the run";
    EXPECT_EQ(player->GetResultsSeen(), 2);
}

TEST_F(AutoPlayerTest, AResultThatContinuesByItselfIsLeftToItsCountdown)
{
    HideStart();
    ShowResult(0);
    EXPECT_EQ(Step(1000), Events {});
    EXPECT_EQ(Step(9000), Events {});
    // A result left alone is still counted.
    EXPECT_EQ(player->GetResultsSeen(), 1);
}

TEST_F(AutoPlayerTest, SavesTheDesktopAtEachResultItAnswers)
{
    ScratchFolder shots;
    HideStart();
    player->SetShotsFolder(shots.Path());
    ShowResult(1);
    // The first step only sees the result, the one two seconds later answers it; the picture is
    // looked for after both.
    Step(1000);
    Step(3000);
    EXPECT_TRUE(std::filesystem::exists(shots / "hand-1.png"));
}

TEST_F(TableSceneTest, TheSceneTakesTheAutomaticPlayerOnlyWhenTheSettingsAskForIt)
{
    // Both settings stand before Start(), because the scene is asked for its player right after
    // it.
    ScopedSetting on(vinq::base::Setting::AutoPlay, "1");
    ScopedSetting hands(vinq::base::Setting::AutoPlayHands, "not a number");
    Start();
    ASSERT_NE(scene->GetAutoPlayer(), nullptr);
    EXPECT_EQ(scene->GetAutoPlayer()->GetHandsLimit(), 0) << "no limit: it plays on";
}

TEST_F(TableSceneTest, WithoutTheSettingNobodyPlaysForThePerson)
{
    // The value "1" switches the player on in the test above; "yes" does not.
    ScopedSetting other(vinq::base::Setting::AutoPlay, "yes");
    Start();
    EXPECT_EQ(scene->GetAutoPlayer(), nullptr);
}
