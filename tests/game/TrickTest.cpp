// The own play and pass as the records the server receives, the end of the own turn, the
// sounds of plays, the level cards, the blinking of a cards-left plate and the pass hint.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardSprite.h"
#include "game/SeatPanel.h"
#include "tests/game/HandCards.h"
#include "tests/game/RulesReading.h"
#include "tests/game/TrickTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;
using namespace trick;

namespace {

constexpr int kLevel = 4; // the 5s; the heart 5 is wild

class Trick : public TrickSceneTest {
protected:
    void StartAt(int ownChair)
    {
        theApp.m_nChairNo = ownChair;
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, "玩家");
        theApp.Table().info.nCurrentLevel = kLevel;
        StartWithSound();
        theApp.connection.requests.clear();
    }
    void ShowButton(TableButton button, int enabled = 1)
    {
        scene->GetButton(button)->Show();
        scene->GetButton(button)->SetEnabled(enabled);
    }
    void SetLastPlay(int chair, std::initializer_list<int> codes)
    {
        theApp.Table().nLastPlayChair = chair;
        theApp.Table().lastPlay = chair == -1 ? CardCombination {} : StrongestReading(List(codes).data(), kLevel);
    }
    // The data of the one table message of the code the scene sent.
    std::vector<uint8_t> SentData(int code, int* wait = nullptr)
    {
        const auto sent = theApp.connection.TableMessages(code);
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty())
            return {};
        if (wait)
            *wait = IntAt(sent[0].body, 12);
        EXPECT_EQ(IntAt(sent[0].body, 16) + 20, static_cast<int>(sent[0].body.size()));
        return std::vector<uint8_t>(sent[0].body.begin() + 20, sent[0].body.end());
    }
};

bool ZeroOutside(const std::vector<uint8_t>& record, std::initializer_list<std::pair<size_t, size_t>> fields)
{
    for (size_t i = 0; i < record.size(); ++i) {
        bool inField = false;
        for (const auto& [from, to] : fields)
            inField = inField || (i >= from && i < to);
        if (!inField && record[i] != 0)
            return false;
    }
    return true;
}

} // namespace

TEST_F(Trick, LeadingPlaySendsTheStrongestReadingOfTheKnownSelectedCards)
{
    StartAt(1);
    SetLastPlay(-1, {});
    const std::vector<int> bomb = { Card(8, SPADES), Card(8, HEARTS), Card(8, CLUBS), Card(8, DIAMONDS) };
    // Four 8s raised, one card of unknown face raised, a 9 left in the row.
    Deal(1, { bomb[0], -1, bomb[1], Card(9, SPADES), bomb[2], bomb[3] }, { 0, 1, 2, 4, 5 });
    ShowButton(BUTTON_PLAY);
    scene->OnGameEvent(ID_PLAY, nullptr, 0);

    int wait = 0;
    const std::vector<uint8_t> record = SentData(19840338, &wait);
    ASSERT_EQ(record.size(), 256u) << "a table message carries at most 256 bytes: the combination's spare words are cut";
    EXPECT_EQ(wait, 1);
    EXPECT_EQ(IntAt(record, 12), 1);
    EXPECT_EQ(IntAt(record, 20), 0) << "the chair after 1 acts next";
    const CardCombination expected = StrongestReading(List(bomb).data(), kLevel);
    ASSERT_EQ(expected.nType, CARDTYPE_BOMB);
    EXPECT_EQ(std::memcmp(record.data() + 48, &expected, 256 - 48), 0);
    EXPECT_TRUE(ZeroOutside(record, { { 12, 16 }, { 20, 24 }, { 48, 256 } }));
}

TEST_F(Trick, FollowingPlaySendsTheStrongestReadingThatBeatsTheLastPlay)
{
    StartAt(0);
    SetLastPlay(3, { Card(6, SPADES), Card(6, CLUBS) });
    Deal(0, { Card(9, SPADES), Card(9, HEARTS), Card(2, CLUBS) }, { 0, 1 });
    ShowButton(BUTTON_PLAY);
    scene->OnPlayClicked();
    const std::vector<uint8_t> record = SentData(19840338);
    ASSERT_EQ(record.size(), 256u);
    CardCombination sent {};
    std::memcpy(&sent, record.data() + 48, 256 - 48);
    EXPECT_EQ(sent.nType, CARDTYPE_PAIR);
    EXPECT_EQ(sent.nCount, 2);
    EXPECT_EQ(IntAt(record, 20), 3);
}

TEST_F(Trick, NothingIsSentForNoPlayALookerOrAButtonThatCannotBePressed)
{
    StartAt(0);
    SetLastPlay(-1, {});
    std::vector<CardSprite*> hand = Deal(0, { Card(2, SPADES), Card(9, CLUBS), Card(11, CLUBS) }, { 0, 1 });
    ShowButton(BUTTON_PLAY);
    scene->OnPlayClicked();
    EXPECT_TRUE(theApp.connection.requests.empty()) << "a 2 and a 9 are no play";

    hand[1]->selected = 0;
    ShowButton(BUTTON_PLAY, 0);
    scene->OnPlayClicked();
    scene->GetButton(BUTTON_PLAY)->Hide();
    scene->GetButton(BUTTON_PLAY)->SetEnabled(1);
    scene->OnPlayClicked();
    EXPECT_TRUE(theApp.connection.requests.empty()) << "the button is disabled, then hidden";

    ShowButton(BUTTON_PLAY);
    theApp.m_bLookOn = 1;
    scene->OnPlayClicked();
    EXPECT_TRUE(theApp.connection.requests.empty()) << "a looker never plays";

    theApp.m_bLookOn = 0;
    scene->OnPlayClicked();
    EXPECT_EQ(theApp.connection.TableMessages(19840338).size(), 1u);
}

TEST_F(Trick, PlayedSelectionLosesItsMarks)
{
    StartAt(0);
    SetLastPlay(-1, {});
    std::vector<CardSprite*> hand = Deal(0, { Card(9, SPADES), Card(3, CLUBS) }, { 0 });
    hand[1]->marked = 1;
    ShowButton(BUTTON_PLAY);
    scene->OnPlayClicked();
    EXPECT_EQ(hand[1]->marked, 0);
    EXPECT_EQ(hand[0]->selected, 1) << "the cards stay raised until the broadcast comes back";
}

TEST_F(Trick, EndOfTheOwnTurnHidesItsButtonsAndDropsTheTributeMarks)
{
    StartAt(0);
    for (TableButton button : { BUTTON_PLAY, BUTTON_PASS, BUTTON_HINT, BUTTON_PAY_TRIBUTE })
        ShowButton(button);
    std::vector<CardSprite*> hand = Deal(0, { Card(9, SPADES), Card(3, CLUBS) });
    hand[0]->marked = 1;
    std::vector<CardSprite*> other = Deal(2, { -1 });
    other[0]->marked = 1;
    scene->EndOwnTurn();
    for (TableButton button : { BUTTON_PLAY, BUTTON_PASS, BUTTON_HINT, BUTTON_PAY_TRIBUTE })
        EXPECT_FALSE(scene->GetButton(button)->IsVisible()) << button;
    EXPECT_EQ(hand[0]->marked, 0);
    EXPECT_EQ(other[0]->marked, 1) << "only the own cards";

    hand[0]->marked = 1;
    scene->EndOwnTurn();
    EXPECT_EQ(hand[0]->marked, 1) << "without a tribute button the marks stay";
}

TEST_F(Trick, EffectSoundByTypeAndCount)
{
    StartAt(0);
    const struct {
        int type, count;
        const char* sound;
    } cases[] = {
        { CARDTYPE_BOMB, 4, "Snd_Bomb" },
        { CARDTYPE_BOMB, 5, "Snd_Bomb5" },
        { CARDTYPE_STRAIGHT_FLUSH, 5, "Snd_Bomb6" },
        { CARDTYPE_BIG_BOMB, 6, "Snd_Bomb7" },
        { CARDTYPE_FOUR_JOKERS, 4, "Snd_4King" },
        { CARDTYPE_PAIR, 2, "Snd_Throw" },
        { CARDTYPE_SINGLE, 1, "Snd_Throw" },
        { 0, 0, "Snd_Throw" },
    };
    for (const auto& c : cases) {
        scene->PlayBombSound(c.type, c.count);
        EXPECT_EQ(PlayedSounds(), std::vector<std::string> { c.sound }) << c.type << " " << c.count;
    }
}

TEST_F(Trick, LevelCardsAreTheLevelsPointInAnySuitButNeverAJoker)
{
    StartAt(0);
    EXPECT_TRUE(scene->IsLevelCard(Card(kLevel, HEARTS)));
    EXPECT_TRUE(scene->IsLevelCard(Card(kLevel, SPADES, 1)));
    EXPECT_FALSE(scene->IsLevelCard(Card(kLevel + 1, HEARTS)));
    theApp.Table().info.nCurrentLevel = 1; // the 2s, whose rank a joker's code also gives
    EXPECT_FALSE(scene->IsLevelCard(SMALL_JOKER));
    EXPECT_FALSE(scene->IsLevelCard(BIG_JOKER + 54));
    EXPECT_TRUE(scene->IsLevelCard(Card(1, CLUBS)));
    const std::vector<int> twos = List({ Card(1, HEARTS), Card(1, HEARTS, 1), Card(7, SPADES) });
    EXPECT_TRUE(scene->AreAllLevelCards(2, twos.data()));
    EXPECT_FALSE(scene->AreAllLevelCards(3, twos.data()));
    EXPECT_TRUE(scene->AreAllLevelCards(0, twos.data()));
}

TEST_F(Trick, CardsLeftPlateBlinksSixStepsThenStaysShown)
{
    StartAt(0);
    SeatPanel* panel = scene->GetSeatPanel(3);
    panel->ShowCardsLeft(9);
    panel->SetBlinkCounter(0);
    std::vector<bool> shown;
    scene->OnGameEvent(ID_PLATE_BLINK_FIRST + 3, nullptr, 0);
    shown.push_back(panel->GetCardsLeftPlate()->IsVisible());
    for (int i = 0; i < 8; ++i) {
        Frames(15); // a step: 500 ms and the frames that queue and end the delay
        shown.push_back(panel->GetCardsLeftPlate()->IsVisible());
    }
    EXPECT_EQ(shown, (std::vector<bool> { false, true, false, true, false, true, true, true, true }));
    EXPECT_EQ(panel->GetBlinkCounter(), 6);
    EXPECT_FALSE(scene->GetSeatPanel(2)->GetCardsLeftPlate()->IsVisible()) << "only the chair of the id";
}

TEST_F(Trick, PassHintPlaysOnceBesideThePlayButton)
{
    StartAt(0);
    ImageButton* play = scene->GetButton(BUTTON_PLAY);
    play->MoveTo(500, 400);
    ImageEntity* hint = scene->GetPassHint();
    scene->ShowPassHint();
    EXPECT_TRUE(hint->IsVisible());
    EXPECT_EQ(hint->GetX(), 450);
    EXPECT_EQ(hint->GetY(), 435);
    Frames(1);
    play->MoveTo(300, 300);
    scene->ShowPassHint();
    EXPECT_EQ(hint->GetX(), 450) << "not again while it plays";
    Frames(100);
    EXPECT_FALSE(hint->IsVisible()) << "hidden at the end of its one run";
    scene->ShowPassHint();
    EXPECT_EQ(hint->GetX(), 250);
}
