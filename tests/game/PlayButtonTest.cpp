// Whether the play and tribute buttons may be pressed, as a table of phase, selection and last
// play.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/ImageButton.h"
#include "game/CardSprite.h"
#include "rules/TableBase.h"
#include "tests/game/HandCards.h"
#include "tests/game/RulesReading.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// The table state is a set of bits: the running bit goes with the bit of one phase.
constexpr int PLAYING = TABLE_STATE_RUNNING | TABLE_STATE_PLAY;
constexpr int RETURNING = TABLE_STATE_RUNNING | TABLE_STATE_RETURN;
constexpr int PAYING = TABLE_STATE_RUNNING | TABLE_STATE_TRIBUTE;
// Lies outside the 0 and 1 that the button columns otherwise hold.
constexpr int UNCHECKED = -1;

// One row of the decision table. The selected codes must also be in the hand, since Deal raises
// cards by looking their codes up; a code missing there shows as a wrong selected count.
struct PlayButtonCase {
    const char* name;
    int state;
    int level;
    std::vector<int> hand;
    std::vector<int> selected;
    std::vector<int> lastPlay; // empty: the own player leads
    int play, giveBack, pay;   // the buttons enabled afterwards, or UNCHECKED
};

// Sets the selected flags on the sprites directly, without clicks, so UpdatePlayButton is the one
// step under test. The order is Deal, ShowButtons, UpdatePlayButton, then Enabled.
class PlayButton : public TableSceneTest {
protected:
    // Takes all cards back into the deck before dealing, so that one row's hand and selection do
    // not carry over to the next.
    void Deal(const std::vector<int>& hand, const std::vector<int>& selected)
    {
        for (int i = 0; i < CARD_COUNT; ++i) {
            CardSprite* card = scene->GetCard(i);
            card->Reset();
            card->state = CARD_IN_DECK;
        }
        for (CardSprite* card : DealTo(*scene, 0, hand))
            card->selected = std::find(selected.begin(), selected.end(), card->code) != selected.end();
    }
    int Enabled(TableButton button) { return scene->GetButton(button)->IsClickable(); }
    // Turns all three buttons on before an update. An expected 0 then proves that the update
    // switched the button off, and an expected 1 in the looker's test that it left the button
    // alone.
    void ShowButtons()
    {
        for (TableButton button : { BUTTON_PLAY, BUTTON_RETURN_TRIBUTE, BUTTON_PAY_TRIBUTE }) {
            scene->GetButton(button)->Show();
            scene->GetButton(button)->SetEnabled(1);
        }
    }
};

} // namespace

TEST_F(PlayButton, DecisionTable)
{
    Start();
    const int level = 4; // the "5"s; the heart 5 is wild
    const int wild = Card(level, HEARTS);
    // Two 4s, an 8, three 10s, a jack, two aces, the level spade, the wild heart, the small joker
    // and four kings: enough to build a pair, a triple and a bomb and to try the limits of both
    // tribute phases.
    const std::vector<int> hand = { Card(3, SPADES), Card(3, CLUBS), Card(7, SPADES), Card(9, SPADES), Card(9, CLUBS),
        Card(9, DIAMONDS), Card(10, CLUBS), Card(13, SPADES), Card(13, HEARTS), Card(level, SPADES), wild, SMALL_JOKER,
        Card(12, SPADES), Card(12, CLUBS), Card(12, HEARTS), Card(12, DIAMONDS) };
    // A pair of 8s, between the 4s that lose to it and the 10s that beat it.
    const std::vector<int> pair7 = { Card(7, CLUBS), Card(7, DIAMONDS) };
    // The rows come in near pairs that differ in one thing. For the returned card a 10 passes and
    // a jack does not; a 4 is refused at level 3, where it is itself the level card. For the paid
    // card the small joker passes and the level spade below it does not.
    const std::vector<PlayButtonCase> cases = {
        { "nothing selected: every button off", PLAYING, level, hand, {}, {}, 0, 0, 0 },
        { "leading a pair", PLAYING, level, hand, { Card(3, SPADES), Card(3, CLUBS) }, {}, 1, 0, 0 },
        { "leading two points that make nothing", PLAYING, level, hand, { Card(3, SPADES), Card(7, SPADES) }, {}, 0, 0,
            0 },
        { "a wild heart with a joker never plays, though the rules read a triple with a pair", PLAYING, level, hand,
            { Card(9, SPADES), Card(9, CLUBS), Card(9, DIAMONDS), SMALL_JOKER, wild }, {}, 0, 0, 0 },
        { "the wild heart pairs a plain card", PLAYING, level, hand, { Card(9, SPADES), wild }, {}, 1, 0, 0 },
        { "following a pair with a higher pair", PLAYING, level, hand, { Card(9, SPADES), Card(9, CLUBS) }, pair7, 1, 0,
            0 },
        { "following a pair with a lower pair", PLAYING, level, hand, { Card(3, SPADES), Card(3, CLUBS) }, pair7, 0, 0,
            0 },
        { "following a pair with a bomb", PLAYING, level, hand,
            { Card(12, SPADES), Card(12, CLUBS), Card(12, HEARTS), Card(12, DIAMONDS) }, pair7, 1, 0, 0 },
        { "following a pair with a single", PLAYING, level, hand, { Card(13, SPADES) }, pair7, 0, 0, 0 },
        { "returning a 10 (the play rule runs on, whatever the play button shows)", RETURNING, level, hand,
            { Card(9, SPADES) }, {}, UNCHECKED, 1, 0 },
        { "returning a jack is refused", RETURNING, level, hand, { Card(10, CLUBS) }, {}, 0, 0, 0 },
        { "returning a low level card is refused: it counts above the ace", RETURNING, 3, hand, { Card(3, SPADES) }, {}, 0,
            0, 0 },
        { "returning two cards is refused", RETURNING, level, hand, { Card(3, SPADES), Card(7, SPADES) }, {}, 0, 0, 0 },
        { "paying the joker, the highest card", PAYING, level, hand, { SMALL_JOKER }, {}, 0, 0, 1 },
        { "paying below the joker is refused", PAYING, level, hand, { Card(level, SPADES) }, {}, 0, 0, 0 },
        { "paying the wild heart is refused", PAYING, level, hand, { wild }, {}, 0, 0, 0 },
        { "paying two cards is refused", PAYING, level, hand, { SMALL_JOKER, Card(13, SPADES) }, {}, 0, 0, 0 },
    };
    for (const PlayButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.Table().info.nState = c.state;
        theApp.Table().info.nCurrentLevel = c.level;
        // Chair -1 means nobody has played and the own player leads; chair 1 makes the last play
        // another player's, which has to be beaten.
        theApp.Table().nLastPlayChair = c.lastPlay.empty() ? -1 : 1;
        theApp.Table().lastPlay = c.lastPlay.empty() ? CardCombination {} : StrongestReading(List(c.lastPlay).data(), c.level);
        Deal(c.hand, c.selected);
        ShowButtons();
        scene->UpdatePlayButton();
        // The update also counts the selection anew from the sprites.
        EXPECT_EQ(scene->GetSelectedCount(), static_cast<int>(c.selected.size()));
        if (c.play != UNCHECKED) {
            EXPECT_EQ(Enabled(BUTTON_PLAY), c.play);
        }
        EXPECT_EQ(Enabled(BUTTON_RETURN_TRIBUTE), c.giveBack);
        EXPECT_EQ(Enabled(BUTTON_PAY_TRIBUTE), c.pay);
    }
}

// The level spade is held once from each pack and either copy will do. The ace fails because the
// level cards rank above it.
TEST_F(PlayButton, TwoEqualHighestCardsMayEachBePaidAndTheWildHeartDoesNotCount)
{
    Start();
    const int level = 4;
    theApp.Table().info.nState = PAYING;
    theApp.Table().info.nCurrentLevel = level;
    // The level spade is the highest card but for the wild heart, which a payer keeps.
    const std::vector<int> hand = { Card(13, SPADES), Card(level, SPADES), Card(level, SPADES, 1), Card(level, HEARTS),
        Card(2, CLUBS) };
    for (int code : { Card(level, SPADES), Card(level, SPADES, 1) }) {
        Deal(hand, { code });
        ShowButtons();
        scene->UpdatePlayButton();
        EXPECT_EQ(Enabled(BUTTON_PAY_TRIBUTE), 1) << code;
    }
    Deal(hand, { Card(13, SPADES) });
    ShowButtons();
    scene->UpdatePlayButton();
    EXPECT_EQ(Enabled(BUTTON_PAY_TRIBUTE), 0);

    // A hidden pay-tribute button is never enabled.
    Deal(hand, { Card(level, SPADES) });
    // The same card was accepted above, so the 0 that follows comes from hiding the button and
    // from nothing else.
    ShowButtons();
    scene->GetButton(BUTTON_PAY_TRIBUTE)->Hide();
    scene->UpdatePlayButton();
    EXPECT_EQ(Enabled(BUTTON_PAY_TRIBUTE), 0);
}

// A 4 with an 8 makes no play, and no tribute is being paid, so a player would see both buttons go
// off. They stay as ShowButtons left them, which shows that the update returns early for a looker.
TEST_F(PlayButton, ALookerChangesNothing)
{
    Start();
    theApp.m_bLookOn = 1;
    theApp.Table().info.nState = PLAYING;
    theApp.Table().nLastPlayChair = -1;
    Deal({ Card(3, SPADES), Card(7, SPADES) }, { Card(3, SPADES), Card(7, SPADES) });
    ShowButtons();
    scene->UpdatePlayButton();
    EXPECT_EQ(Enabled(BUTTON_PLAY), 1);
    EXPECT_EQ(Enabled(BUTTON_PAY_TRIBUTE), 1);
}

// The update has to cope with a scene that was never started and leave the count at 0.
TEST_F(PlayButton, NothingBeforeTheSceneHasItsCards)
{
    // Not started: no card exists yet.
    theApp.Table().info.nState = PLAYING;
    scene->UpdatePlayButton();
    EXPECT_EQ(scene->GetSelectedCount(), 0);
}
