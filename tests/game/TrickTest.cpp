// The own play and pass as the records the server receives, the end of the own turn, the
// sounds of plays, the level cards, the blinking of a cards-left plate and the pass hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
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

// These tests put a table scene into a known state, act on it through its game events, its own
// methods or a pushed server record, and read back the requests, sprites, buttons, seat panels and
// sounds. StartAt comes first, since it seats the players, sets the level, starts the scene and
// empties the request list. Deal then takes sprites in index order, so a test that deals
// repeatedly builds on the earlier hands unless it resets them. Reading the played sounds also
// empties their record, so a sound check covers just the time since the previous read. The later
// fixture adds a running table on which chair 1 holds the turn.
constexpr int kLevel = 4; // the 5s; the heart 5 is wild

class Trick : public TrickSceneTest {
protected:
    // The chair, the four players (ids 100 to 103) and the level are in place before the scene
    // starts. StartWithSound discards the sounds of the start, and the last line discards its
    // requests, so later counts hold what the test itself caused.
    void StartAt(int ownChair)
    {
        theApp.m_nChairNo = ownChair;
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, "玩家");
        theApp.Table().info.nCurrentLevel = kLevel;
        StartWithSound();
        theApp.connection.requests.clear();
    }
    // Visibility and the enabled flag are separate here: with enabled 0 the button is on screen
    // but refuses a press, which is one of the states a play must respect.
    void ShowButton(TableButton button, int enabled = 1)
    {
        scene->GetButton(button)->Show();
        scene->GetButton(button)->SetEnabled(enabled);
    }
    // Chair -1 stands for an empty table: the combination is cleared and the codes are ignored, so
    // the next player leads. With a real chair the codes are read as their strongest combination
    // at kLevel, the form in which the scene compares a following play.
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
        // EXPECT_EQ does not stop the test, so without this return sent[0] would be read from an
        // empty list. The empty result then fails the caller's ASSERT on the record size.
        if (sent.empty())
            return {};
        if (wait)
            *wait = IntAt(sent[0].body, 12);
        // The length declared at offset 16 counts the data without the 20-byte head. A play of 256
        // bytes therefore has a body of 276, and a mismatch would mean the receiver reads too much
        // or too little.
        EXPECT_EQ(IntAt(sent[0].body, 16) + 20, static_cast<int>(sent[0].body.size()));
        return std::vector<uint8_t>(sent[0].body.begin() + 20, sent[0].body.end());
    }
};

// The pairs are half-open byte ranges, so { 12, 16 } exempts bytes 12 to 15. Together with value
// checks on the exempt fields this pins the whole record, as any stray byte elsewhere fails. With
// no ranges the entire record would have to be zero.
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

// Five of the six cards are raised, but the one with code -1 has no known face and must be left
// out of the reading; otherwise the four equal points would not come out as a plain bomb. The
// unraised card at index 3 must not join either. The turn runs downwards, from chair 1 to chair 0.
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
    // The expected reading is checked on its own first. Without that, two equally wrong readings
    // would pass the byte comparison below.
    ASSERT_EQ(expected.nType, CARDTYPE_BOMB);
    // The combination starts at offset 48, which leaves 256 - 48 = 208 bytes for it. The
    // comparison stops there because the rest of the structure does not travel.
    EXPECT_EQ(std::memcmp(record.data() + 48, &expected, 256 - 48), 0);
    // Bytes 24 to 31 have to be zero as well: they carry the place and the seconds in a broadcast,
    // and a client's play leaves them empty.
    EXPECT_TRUE(ZeroOutside(record, { { 12, 16 }, { 20, 24 }, { 48, 256 } }));
}

// A pair of point 9 goes over a pair of point 6. The record is copied into a zeroed combination
// because it holds just the first 208 bytes of one, and the remainder would otherwise be
// undefined. Chair 0 is followed by chair 3, so the downward order wraps round.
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

// The selection is first made unplayable, then playable, and stays so for the rest of the test.
// The later silences can therefore come only from the button or from looking on, and the single
// send at the end proves that the cards were good throughout.
TEST_F(Trick, NothingIsSentForNoPlayALookerOrAButtonThatCannotBePressed)
{
    StartAt(0);
    SetLastPlay(-1, {});
    std::vector<CardSprite*> hand = Deal(0, { Card(2, SPADES), Card(9, CLUBS), Card(11, CLUBS) }, { 0, 1 });
    ShowButton(BUTTON_PLAY);
    scene->OnPlayClicked();
    EXPECT_TRUE(theApp.connection.requests.empty()) << "a 2 and a 9 are no play";

    // Lowering the second card leaves a lone card of point 2, which is a valid lead on an empty
    // table.
    hand[1]->selected = 0;
    ShowButton(BUTTON_PLAY, 0);
    scene->OnPlayClicked();
    // The button is now enabled but hidden, the reverse of the step before, so both conditions are
    // tested apart from each other.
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

// The mark sits on the card that is not selected, so sending a play has to clear marks across the
// row and not just on the cards it sends. The raised card keeps its position, because the sender's
// cards leave the hand when the broadcast is handled.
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

// Whether the marks are dropped depends on the tribute button being visible when EndOwnTurn is
// entered. The first call finds it shown, clears the own marks and hides it; the second finds it
// hidden and leaves the mark alone. Code that hides the buttons before looking at this one would
// break the first half.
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

// The count matters for the plain bomb, where 4 and 5 cards sound different, and types outside the
// bombs fall back to the throw sound, as does type 0 with no cards. PlayedSounds empties the
// record on each pass, so every row is compared with its own sound alone.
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

// The suit and the pack do not matter, just the point. The level is changed halfway without
// restarting the scene, so IsLevelCard has to read the table's current level on each call and must
// not keep an earlier one.
TEST_F(Trick, LevelCardsAreTheLevelsPointInAnySuitButNeverAJoker)
{
    StartAt(0);
    EXPECT_TRUE(scene->IsLevelCard(Card(kLevel, HEARTS)));
    EXPECT_TRUE(scene->IsLevelCard(Card(kLevel, SPADES, 1)));
    EXPECT_FALSE(scene->IsLevelCard(Card(kLevel + 1, HEARTS)));
    theApp.Table().info.nCurrentLevel = 1; // the 2s, whose rank a joker's code also gives
    EXPECT_FALSE(scene->IsLevelCard(SMALL_JOKER));
    // The second pack's codes lie 54 above the first's, so this is the other big joker. A test for
    // jokers that knew the first pack alone would let it through as a level card.
    EXPECT_FALSE(scene->IsLevelCard(BIG_JOKER + 54));
    EXPECT_TRUE(scene->IsLevelCard(Card(1, CLUBS)));
    const std::vector<int> twos = List({ Card(1, HEARTS), Card(1, HEARTS, 1), Card(7, SPADES) });
    // The first argument limits how many codes are looked at: two are level cards, the third is a
    // point 7 and makes the answer false. With a count of 0 there is nothing to refuse, so the
    // answer is true.
    EXPECT_TRUE(scene->AreAllLevelCards(2, twos.data()));
    EXPECT_FALSE(scene->AreAllLevelCards(3, twos.data()));
    EXPECT_TRUE(scene->AreAllLevelCards(0, twos.data()));
}

// Each step flips the plate and raises the counter: step 1 hides it, step 2 shows it, and so on
// until step 6 shows it with the counter at 6. No further step is queued, which is why the last
// four samples are all true. An even number of steps is what leaves the plate visible at the end.
TEST_F(Trick, CardsLeftPlateBlinksSixStepsThenStaysShown)
{
    StartAt(0);
    SeatPanel* panel = scene->GetSeatPanel(3);
    panel->ShowCardsLeft(9);
    panel->SetBlinkCounter(0);
    std::vector<bool> shown;
    // The chair is coded in the event id as an offset from the first one, so 3 addresses the panel
    // of chair 3. The event performs the first step at once, and the scene queues the following
    // ones itself.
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

// The hint is placed relative to the play button when it starts: 50 to the left and 35 down, so a
// button at (500, 400) gives (450, 435). Moving the button during the run changes nothing, and a
// repeated call is ignored until the run has ended. After that the new place counts: 300 gives
// 250.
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

namespace {

// A table in the play: chairs 1 to 3 hold hidden cards, the own chair 0 its own.
class TrickInPlay : public Trick {
protected:
    // The own chair 0 starts without the turn, which lies with chair 1, and nothing is on the
    // table. A test of the own turn has to move the turn to chair 0 itself before it calls
    // StartOwnTurn.
    void StartPlaying()
    {
        StartAt(0);
        theApp.GetTableData().SetState(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
        theApp.GetTableData().SetActiveChair(1);
        SetLastPlay(-1, {});
    }
    // Code -1 is a card whose face is not known here. The other players' hands are built this way,
    // so their plays must work from the number of cards rather than from matching codes.
    std::vector<CardSprite*> Hidden(int chair, int n) { return Deal(chair, std::vector<int>(n, -1)); }
    CardCombination Combination(std::initializer_list<int> codes) { return StrongestReading(List(codes).data(), kLevel); }
    // Each match adds 1 to the sum, since a true comparison counts as 1. All sprites are searched,
    // so cards from earlier deals of the same test count too.
    int CountState(int chair, int state) const
    {
        int n = 0;
        for (int i = 0; i < CARD_COUNT; ++i)
            n += scene->GetCard(i)->owner == chair && scene->GetCard(i)->state == state;
        return n;
    }
    // Both halves are needed: when leading, the pass and hint buttons stay visible but cannot be
    // clicked.
    bool Pressable(TableButton button) const
    {
        return scene->GetButton(button)->IsVisible() && scene->GetButton(button)->IsClickable();
    }
};

} // namespace

// Apart from the two named integers the 56 bytes must be zero. Passing lowers the raised card
// right away, unlike a play, whose cards stay up until the broadcast. The second half calls Pass
// directly, so the refusal for a looker has to sit in Pass itself and not merely in the event
// handling.
TEST_F(TrickInPlay, PassRecordIsByteExactAndLowersTheSelection)
{
    theApp.m_nChairNo = 2;
    StartAt(2);
    SetLastPlay(3, { Card(9, SPADES) });
    std::vector<CardSprite*> hand = Deal(2, { Card(3, SPADES), Card(6, CLUBS) }, { 1 });
    scene->OnGameEvent(ID_PASS, nullptr, 0);
    int wait = 0;
    const std::vector<uint8_t> record = SentData(19840339, &wait);
    ASSERT_EQ(record.size(), 56u);
    EXPECT_EQ(wait, 1);
    EXPECT_EQ(IntAt(record, 8), 2);
    EXPECT_EQ(IntAt(record, 16), 3);
    EXPECT_TRUE(ZeroOutside(record, { { 8, 12 }, { 16, 20 } }));
    EXPECT_EQ(hand[1]->selected, 0);

    theApp.connection.requests.clear();
    theApp.m_bLookOn = 1;
    scene->Pass();
    EXPECT_TRUE(theApp.connection.requests.empty()) << "a looker never passes";
}

TEST_F(TrickInPlay, OwnTurnPassesByItselfOnlyWhenTheHandPlainlyCannotFollow)
{
    // The two flags exclude each other in these rows: a hand that passes by itself gets no hint,
    // and a hand that can follow gets neither.
    struct Case {
        const char* name;
        std::vector<int> lastPlay;
        std::vector<int> hand;
        bool passes;
        bool hint;
    };
    // An automatic pass needs a reason visible from the sizes or from the last play. Two cards can
    // neither match a triple nor form a bomb of four, three cards cannot bomb the big joker, and
    // nothing beats four jokers. Three or four low cards against a pair are enough in number, so
    // the player is just advised to pass and decides himself.
    const std::vector<Case> cases = {
        { "two cards against a triple", { Card(9, SPADES), Card(9, CLUBS), Card(9, DIAMONDS) },
            { Card(2, SPADES), Card(3, CLUBS) }, true, false },
        { "three cards against the big joker", { BIG_JOKER }, { Card(2, SPADES), Card(3, CLUBS), Card(6, CLUBS) }, true,
            false },
        { "any hand against the four jokers", { SMALL_JOKER, BIG_JOKER, SMALL_JOKER + 54, BIG_JOKER + 54 },
            { Card(2, SPADES), Card(3, CLUBS), Card(6, CLUBS), Card(6, SPADES), Card(9, SPADES), Card(9, CLUBS),
                Card(9, HEARTS), Card(9, DIAMONDS) },
            true, false },
        { "four cards that cannot beat a pair", { Card(13, SPADES), Card(13, CLUBS) },
            { Card(2, SPADES), Card(3, CLUBS), Card(6, CLUBS), Card(7, SPADES) }, false, true },
        { "three cards against a pair", { Card(13, SPADES), Card(13, CLUBS) },
            { Card(2, SPADES), Card(3, CLUBS), Card(6, CLUBS) }, false, true },
        { "a hand that can follow", { Card(7, SPADES), Card(7, CLUBS) }, { Card(2, SPADES), Card(9, CLUBS), Card(9, SPADES) },
            false, false },
    };
    StartPlaying();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sprites of the previous row would still belong to chair 0 and count as part of the
        // new hand, so all of them are reset and dealing starts again at index 0.
        for (int i = 0; i < CARD_COUNT; ++i) {
            scene->GetCard(i)->Reset();
            scene->GetCard(i)->Update();
        }
        nextSprite = 0;
        Frames(60); // the last pass hint ends
        theApp.connection.requests.clear();
        theApp.Table().nLastPlayChair = 3;
        theApp.Table().lastPlay = StrongestReading(List(c.lastPlay).data(), kLevel);
        Deal(0, c.hand);
        theApp.GetTableData().SetActiveChair(0);
        scene->StartOwnTurn();
        EXPECT_TRUE(Pressable(BUTTON_PASS));
        EXPECT_TRUE(Pressable(BUTTON_HINT));
        EXPECT_EQ(scene->GetPassHint()->IsVisible() != 0, c.hint);
        // A hint kept from the turn before would make the next press continue from there instead
        // of offering the lowest play.
        EXPECT_EQ(scene->GetLastHint().nType, 0) << "every turn starts at the lowest hint";
        EXPECT_TRUE(theApp.connection.requests.empty()) << "not at once";
        // The automatic pass is delayed. The request list must be empty directly after
        // StartOwnTurn and hold the pass once these frames have run.
        Frames(8);
        EXPECT_EQ(theApp.connection.TableMessages(19840339).size(), c.passes ? 1u : 0u);
        scene->EndOwnTurn();
    }
}

// One card against the big joker is a sure automatic pass, and it is already queued when the turn
// ends. EndOwnTurn hides the pass button, and the delayed pass has to check that button when it
// falls due; otherwise it would go out in another player's turn.
TEST_F(TrickInPlay, AutomaticPassWaitsForAPassButtonThatCanBePressed)
{
    StartPlaying();
    SetLastPlay(3, { BIG_JOKER });
    Deal(0, { Card(2, SPADES) });
    theApp.GetTableData().SetActiveChair(0);
    scene->StartOwnTurn();
    scene->EndOwnTurn();
    Frames(8);
    EXPECT_TRUE(theApp.connection.requests.empty()) << "the turn ended before the pass was due";
}

// With no last play, starting the turn clears the table: chair 3's two sprites go from played to
// hidden. Pass and hint remain in view but cannot be clicked, because a leader has nothing to pass
// on or to beat.
TEST_F(TrickInPlay, LeadingHidesTheLastTrickAndOffersOnlyThePlay)
{
    StartPlaying();
    std::vector<CardSprite*> played = Hidden(3, 2);
    for (CardSprite* card : played) {
        card->state = CARD_PLAYED;
        card->Update();
    }
    Deal(0, { Card(2, SPADES), Card(9, CLUBS) });
    theApp.GetTableData().SetActiveChair(0);
    scene->StartOwnTurn();
    EXPECT_EQ(CountState(3, CARD_PLAYED), 0);
    EXPECT_EQ(CountState(3, CARD_HIDDEN), 2);
    EXPECT_TRUE(scene->GetButton(BUTTON_PLAY)->IsVisible());
    for (TableButton button : { BUTTON_PASS, BUTTON_HINT }) {
        EXPECT_TRUE(scene->GetButton(button)->IsVisible()) << button;
        EXPECT_FALSE(scene->GetButton(button)->IsClickable()) << button;
    }
}

// Two separate conditions are tried in turn: first the own chair does not hold the turn, then it
// does but the user is looking on. Each alone has to keep the play button hidden.
TEST_F(TrickInPlay, OwnTurnStartsOnlyForTheSeatedTurnHolder)
{
    StartPlaying();
    Deal(0, { Card(2, SPADES) });
    theApp.GetTableData().SetActiveChair(1);
    scene->StartOwnTurn();
    EXPECT_FALSE(scene->GetButton(BUTTON_PLAY)->IsVisible());
    theApp.GetTableData().SetActiveChair(0);
    theApp.m_bLookOn = 1;
    scene->StartOwnTurn();
    EXPECT_FALSE(scene->GetButton(BUTTON_PLAY)->IsVisible()) << "a looker's watched chair is not his turn";
}

// Going from 11 cards to 10 crosses the limit at which a hand is unfolded and its count shown, and
// the unfolding sound replaces the throw sound. The record's last value, 17 seconds, has to reach
// both the table data and the clock.
TEST_F(TrickInPlay, PlayFromElevenToTenUnfoldsShowsThePlateAndBlinks)
{
    StartPlaying();
    Hidden(1, 11);
    Push(19840338, PlayRecord(1, 0, Combination({ Card(6, SPADES) }), 0, 17));
    EXPECT_EQ(PlayedSounds(), std::vector<std::string> { "zhankai" });
    EXPECT_EQ(CountState(1, CARD_IN_HAND), 10);
    EXPECT_EQ(CountState(1, CARD_PLAYED), 1);
    SeatPanel* panel = scene->GetSeatPanel(1);
    EXPECT_TRUE(panel->GetCardsLeftPlate()->IsVisible());
    EXPECT_EQ(panel->GetCardsLeftDigits()->GetValue(), 10u);
    EXPECT_EQ(theApp.Table().nLastPlayChair, 1);
    EXPECT_EQ(theApp.Table().lastPlay.nCards[0], Card(6, SPADES));
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 0);
    EXPECT_EQ(theApp.Table().info.nFirstThrowTime, 17);
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 17u);
    EXPECT_TRUE(scene->GetButton(BUTTON_PLAY)->IsVisible()) << "the own turn starts";
    Frames(15);
    EXPECT_FALSE(panel->GetCardsLeftPlate()->IsVisible()) << "blinking";
    EXPECT_EQ(panel->GetBlinkCounter(), 1);

    // From 10 to 8 the plate only changes its number.
    theApp.GetTableData().SetActiveChair(1);
    // The remaining blink steps run out here, so the counter stands at 6 before the next play. If
    // that play started a new blink, the counter would have changed and the plate would be hidden
    // after the next 15 frames.
    Frames(100);
    Push(19840338, PlayRecord(1, 0, Combination({ Card(7, SPADES), Card(7, CLUBS) }), 0, 17));
    EXPECT_EQ(PlayedSounds(), std::vector<std::string> { "Snd_Throw" });
    EXPECT_EQ(panel->GetCardsLeftDigits()->GetValue(), 8u);
    EXPECT_EQ(panel->GetBlinkCounter(), 6);
    Frames(15);
    EXPECT_TRUE(panel->GetCardsLeftPlate()->IsVisible());
}

// Eleven own cards drop to nine, past the limit that unfolds another player's hand, yet no
// unfolding sound comes. The second record repeats a code that has already been played; as own
// cards are found by their code, no other card leaves and nine remain.
TEST_F(TrickInPlay, OwnPlaysNeverUnfoldAndNeverShowTheOwnPlate)
{
    StartPlaying();
    std::vector<int> codes;
    for (int point = 1; point <= 11; ++point)
        codes.push_back(Card(point, CLUBS));
    Deal(0, codes);
    theApp.GetTableData().SetActiveChair(0);
    Push(19840338, PlayRecord(0, 3, Combination({ Card(2, CLUBS), Card(3, CLUBS) }), 0, 20));
    Push(19840338, PlayRecord(0, 3, Combination({ Card(2, CLUBS) }), 0, 20));
    EXPECT_EQ(CountState(0, CARD_IN_HAND), 9) << "the own cards of the codes";
    EXPECT_EQ(scene->GetCard(1)->state, CARD_PLAYED);
    const std::vector<std::string> sounds = PlayedSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "zhankai"), 0);
    EXPECT_FALSE(scene->GetSeatPanel(0)->GetCardsLeftPlate()->IsVisible());
}

// Two level hearts take the level-card sound in place of the throw. The second play uses up the
// last two of four cards and carries place 2, which shows badge frame 1, as frames count from 0.
// The finished player's count plate gives way to the badge.
TEST_F(TrickInPlay, LevelCardsSayJipaiAndTheLastCardsShowThePlace)
{
    StartPlaying();
    Hidden(3, 4);
    Push(19840338, PlayRecord(3, 2, Combination({ Card(kLevel, HEARTS), Card(kLevel, HEARTS, 1) }), 0, 20));
    EXPECT_EQ(PlayedSounds(), std::vector<std::string> { "jipai" }) << "a pair of level hearts";

    Push(19840338, PlayRecord(3, 2, Combination({ Card(9, SPADES), Card(9, CLUBS) }), 2, 20));
    SeatPanel* panel = scene->GetSeatPanel(3);
    EXPECT_TRUE(panel->GetFinishBadge()->IsVisible());
    EXPECT_EQ(panel->GetFinishBadge()->GetFrame(), 1);
    EXPECT_FALSE(panel->GetCardsLeftPlate()->IsVisible());
}

// The hand goes from 11 to 10 cards just as in the unfolding test, but the partner's count flag is
// 0. Unfolding would give the hidden count away, so the ordinary throw sound is expected.
TEST_F(TrickInPlay, PartnerWhoseCountIsHiddenNeverUnfolds)
{
    StartPlaying();
    Hidden(2, 11);
    scene->GetSeatPanel(2)->SetPartnerCountFlag(0);
    Push(19840338, PlayRecord(2, 1, Combination({ Card(6, SPADES) }), 0, 20));
    EXPECT_EQ(PlayedSounds(), std::vector<std::string> { "Snd_Throw" });
}

// Chairs 4, -1 and 7 lie outside 0 to 3, and the cut records are one byte short: 195 for a play,
// 55 for a pass. A record has to be refused before any of it is applied, so the cards, the last
// play and the turn are all checked for change.
TEST_F(TrickInPlay, PlayRecordsNamingNoTableChairOrTooShortAreDropped)
{
    StartPlaying();
    Hidden(1, 5);
    const Bytes good = PlayRecord(1, 0, Combination({ Card(6, SPADES) }));
    Push(19840338, PlayRecord(4, 0, Combination({ Card(6, SPADES) })));
    Push(19840338, PlayRecord(-1, 0, Combination({ Card(6, SPADES) })));
    Push(19840338, Bytes(good.begin(), good.begin() + 195));
    const Bytes pass = PassRecord(1, 0, 1);
    Push(19840339, Bytes(pass.begin(), pass.end() - 1));
    Push(19840339, PassRecord(7, 0, 1));
    EXPECT_EQ(CountState(1, CARD_PLAYED), 0);
    EXPECT_EQ(theApp.Table().nLastPlayChair, -1);
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 1);

    // The cut a table message makes (256 bytes) holds every card.
    Push(19840338, Bytes(good.begin(), good.begin() + 196));
    // The same record passes at 196 bytes, so the length was the sole reason for the refusal at
    // 195. The card codes begin at offset 64, which leaves 132 bytes, or 33 codes.
    EXPECT_EQ(CountState(1, CARD_PLAYED), 1);
}

// A bad value is neutralised on its own and does not void the record. Codes 500 and -7 become no
// card, the count of 70 is capped at HAND_SLOTS so that loops stay inside the array, place 9 shows
// no badge and next chair 9 leaves the turn where it was. The one good card is still played.
TEST_F(TrickInPlay, CardCodesOutsideThePacksAndANextChairOfNoneAreKeptSafe)
{
    StartPlaying();
    Hidden(1, 5);
    CardCombination play = Combination({ Card(6, SPADES), Card(6, CLUBS) });
    play.nCards[1] = 500;
    play.nCards[2] = -7;
    play.nCount = 70;
    Push(19840338, PlayRecord(1, 9, play, 9, 20));
    EXPECT_EQ(CountState(1, CARD_PLAYED), 1) << "only the card of the packs";
    EXPECT_EQ(theApp.Table().lastPlay.nCards[1], -1);
    EXPECT_EQ(theApp.Table().lastPlay.nCount, HAND_SLOTS);
    EXPECT_FALSE(scene->GetSeatPanel(1)->GetFinishBadge()->IsVisible()) << "no place 9";
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 1) << "no next chair keeps the turn";
    EXPECT_EQ(scene->GetTurnClock()->GetFrame()->GetX(), scene->GetScreenWidth() / 2 - 10);
}

// The flag in the pass record decides what follows. With 0 the last play of chair 2 stands and the
// own turn has to beat it, so passing is possible. With 1 the last play is cleared and its cards
// leave the table, so chair 2 leads next.
TEST_F(TrickInPlay, PassSaysSndPassAndATrickOverMakesTheNextPlayerLead)
{
    StartPlaying();
    SetLastPlay(2, { Card(9, SPADES) });
    std::vector<CardSprite*> played = Hidden(2, 1);
    played[0]->state = CARD_PLAYED;
    played[0]->Update();
    Deal(0, { Card(3, SPADES), Card(10, SPADES) });
    theApp.GetTableData().SetActiveChair(3);
    Push(19840339, PassRecord(3, 0, 0, 14));
    EXPECT_EQ(PlayedSounds(), std::vector<std::string> { "Snd_Pass" });
    EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 0);
    EXPECT_EQ(theApp.Table().info.nFirstThrowTime, 14);
    EXPECT_EQ(theApp.Table().nLastPlayChair, 2);
    EXPECT_TRUE(Pressable(BUTTON_PASS)) << "the own turn follows the 9";

    theApp.GetTableData().SetActiveChair(1);
    Push(19840339, PassRecord(1, 2, 1, 14));
    EXPECT_EQ(theApp.Table().nLastPlayChair, -1) << "the trick is over";
    EXPECT_EQ(played[0]->state, CARD_HIDDEN);
    EXPECT_FALSE(scene->GetButton(BUTTON_PASS)->IsVisible()) << "the own turn ended";
}

// The sender hears its own play or pass in the table's broadcast: whatever the reply to the
// waiting message carries, the turn ends there and only there.
TEST_F(TrickInPlay, AWaitingMessagesReplyChangesNothingAndTheTurnEndsOnTheBroadcast)
{
    StartPlaying();
    Hidden(3, 20);
    const CardCombination nines = Combination({ Card(9, SPADES), Card(9, CLUBS) });
    const CardCombination tens = Combination({ Card(10, SPADES), Card(10, CLUBS) });
    const struct {
        const char* what;
        int code;
        std::vector<int> hand;
        Bytes record; // the broadcast's, and the reply's when carried
        bool carried;
    } cases[] = {
        { "a play answered by code 10 alone", 19840338, { Card(9, SPADES), Card(9, CLUBS), Card(3, CLUBS) },
            PlayRecord(0, 3, nines), false },
        { "a play answered with its own record", 19840338, { Card(10, SPADES), Card(10, CLUBS), Card(3, CLUBS) },
            PlayRecord(0, 3, tens), true },
        { "a pass answered with its own record", 19840339, { Card(3, HEARTS), Card(4, HEARTS) }, PassRecord(0, 3, 0),
            true },
    };
    for (const auto& c : cases) {
        if (c.code == 19840338)
            SetLastPlay(-1, {});
        else
            SetLastPlay(1, { Card(6, SPADES) });
        Deal(0, c.hand, { 0, 1 });
        theApp.GetTableData().SetActiveChair(0);
        scene->StartOwnTurn();
        // The count is taken after StartOwnTurn, because a leading turn hides the cards of the
        // trick before. In the pass row the tens of the previous row are still on the table, so
        // only the difference to this number is meaningful.
        const int played = CountState(0, CARD_PLAYED);
        PlayedSounds();
        theApp.connection.requests.clear();
        theApp.connection.replyCode = 10;
        theApp.connection.replyRecord = c.carried ? TableMessage(c.code, c.record) : Bytes {};
        scene->OnGameEvent(c.code == 19840338 ? ID_PLAY : ID_PASS, nullptr, 0);
        // The prepared reply is removed again so that it cannot answer a later message.
        theApp.connection.replyRecord.clear();

        ASSERT_EQ(theApp.connection.TableMessages(c.code).size(), 1u) << c.what;
        EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 0) << c.what;
        EXPECT_TRUE(scene->GetButton(BUTTON_PLAY)->IsVisible()) << c.what << ": the turn runs on";
        EXPECT_EQ(CountState(0, CARD_PLAYED), played) << c.what;
        EXPECT_TRUE(PlayedSounds().empty()) << c.what;

        // The broadcast carries the same record as the reply did. Had the reply been handled too,
        // the turn would have moved early or a second sound would be recorded; here two cards
        // leave for a play, none for a pass, and one sound is heard.
        Push(c.code, c.record);
        EXPECT_EQ(theApp.GetTableData().GetActiveChair(), 3) << c.what;
        EXPECT_FALSE(scene->GetButton(BUTTON_PLAY)->IsVisible()) << c.what << ": the own turn ended";
        EXPECT_EQ(CountState(0, CARD_PLAYED), played + (c.code == 19840338 ? 2 : 0)) << c.what;
        EXPECT_EQ(PlayedSounds().size(), 1u) << c.what << ": handled once";
    }
}

// The dialect voice is not among the names PlayedSounds knows, so it appears as "?". That is
// enough to show that some other sample replaced the plain pass sound.
TEST_F(TrickInPlay, PassVoiceOnlyWhereNoDialectSpeaks)
{
    StartPlaying();
    theApp.m_room.nGameId = GAME_VARIANT_WH;
    theApp.GetTableData().SetActiveChair(3);
    Push(19840339, PassRecord(3, 2, 0));
    EXPECT_EQ(PlayedSounds(), std::vector<std::string> { "?" }) << "a dialect game speaks its own pass";
    // The settings are copied and one field is changed, which keeps the sound effects switched on.
    // A fresh settings object could silence the scene and hide the result.
    GameSettings settings = theApp.GetSettings();
    settings.nFangYan = 1;
    theApp.SetSettings(settings);
    Push(19840339, PassRecord(2, 1, 0));
    EXPECT_EQ(PlayedSounds(), std::vector<std::string> { "Snd_Pass" }) << "with the dialect voices off";
}

// The pressed card is not part of the selection, so it merely triggers the play of the two raised
// ones. With the button hidden the same press falls through to its other meaning and marks the
// card, although the selection is still playable.
TEST_F(TrickInPlay, RightPressOnACardPlaysWhileThePlayButtonCanBePressed)
{
    StartPlaying();
    std::vector<CardSprite*> hand = Deal(0, { Card(9, SPADES), Card(9, CLUBS), Card(3, CLUBS) }, { 0, 1 });
    ShowButton(BUTTON_PLAY);
    EXPECT_EQ(scene->OnGameEvent(ID_CARD_RIGHT_PRESS, hand[2], 0), 0);
    EXPECT_EQ(theApp.connection.TableMessages(19840338).size(), 1u);
    EXPECT_EQ(hand[2]->marked, 0) << "the card is not marked instead";

    theApp.connection.requests.clear();
    scene->GetButton(BUTTON_PLAY)->Hide();
    scene->OnGameEvent(ID_CARD_RIGHT_PRESS, hand[2], 0);
    EXPECT_TRUE(theApp.connection.requests.empty());
    EXPECT_EQ(hand[2]->marked, 1);
}
