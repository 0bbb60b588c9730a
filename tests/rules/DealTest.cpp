/*
 * Checks what starting a hand does to a table: the shuffle and deal, the choice of leader and
 * level, whether tribute is owed, and the moving of single cards afterwards. The fixture seats
 * four players under a manual clock and starts hands with a generator the test supplies, either
 * seeded or with a prepared deck. Tests about later hands play through a first start, reset the
 * table for the next hand, and then set the levels and places that the second start reads.
 */
#include "TableTestUtil.h"

#include "platform/base/Clock.h"
#include "rules/CardTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using namespace tabletest;
using vinq::rules::SeededRandom;
using vinq::rules::TableRandom;

namespace {

class Deal : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformClock::UseManual();
        ClearSettings();
        m_table = std::make_unique<CCardTable>(kRoom, 0, 1, 4, 1, 0, 3);
        SeatFour(*m_table);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the table goes while the manual clock is still in force.
        m_table.reset();
        PlatformClock::UseReal();
    }
    CCardTable& T() { return *m_table; }
    int Start(TableRandom* random)
    {
        T().SetRandom(random);
        int chair = -1;
        return T().CheckStartGame(&chair, OpenParams());
    }
    // A second hand after a first one: levels above 1 and the places of the first hand.
    int SecondHand(TableRandom* random, const int (&places)[4])
    {
        SeededRandom first(1);
        EXPECT_EQ(Start(&first), START_OK);
        T().ResetMembers(0);
        for (int c = 0; c < 4; ++c) {
            // Chairs 0 and 2 get 5, chairs 1 and 3 get 3, so the level of the new hand shows which
            // side's winner it was taken from.
            T().SetLevel(c, c % 2 == 0 ? 5 : 3);
            T().SetPlace(c, places[c]);
        }
        return Start(random);
    }

    std::unique_ptr<CCardTable> m_table;
};

} // namespace

TEST_F(Deal, EachChairGetsEveryFourthCard)
{
    SeededRandom random(42);
    ASSERT_EQ(Start(&random), START_OK);
    std::set<int> codes;
    for (int j = 0; j < 108; ++j) {
        const CardRecord& card = T().Card(j);
        codes.insert(card.nCode);
        EXPECT_EQ(card.nOwner, j % 4);
        EXPECT_EQ(card.nState, 1);
        EXPECT_EQ(card.nDeckPos, 0);
        EXPECT_EQ(card.nPoint, CardPoint(card.nCode));
        EXPECT_EQ(card.nSuit, CardSuit(card.nCode));
        EXPECT_EQ(card.nRank, CardRank(card.nCode));
    }
    // 108 different codes prove that no card was dealt twice or lost.
    EXPECT_EQ(codes.size(), 108u);
    for (int c = 0; c < 4; ++c) {
        int cards[HAND_SLOTS];
        EXPECT_EQ(T().GetChairCards(c, cards), 27);
        // Chair c holds its cards in deal order: its card r is number 4 * r + c of the deck, so
        // the fourth card of chair 2 is number 14.
        for (int r = 0; r < 27; ++r)
            EXPECT_EQ(cards[r], T().Card(4 * r + c).nCode);
        int sum = 0;
        for (int p = 0; p < 16; ++p)
            sum += T().GetCount(c, p);
        EXPECT_EQ(sum, 27);
    }
    // With the deck used up a further deal gives -1, and the position stays at 108.
    EXPECT_EQ(T().DealOneCard(0), -1);
    EXPECT_EQ(T().GetDealPosition(), 108);
    EXPECT_EQ(T().TableData().blocks[2].nThrowTime, 25);
}

TEST_F(Deal, TheShuffleAndTheFirstLeaderFollowTheGenerator)
{
    auto startWith = [&](uint64_t seed) {
        // A full reset takes the table back to a first hand, and the players are seated again
        // before the start. Without it, later calls would be follow-up hands, where the leader is
        // the previous winner.
        T().ResetMembers(1);
        SeatFour(T());
        SeededRandom random(seed);
        EXPECT_EQ(Start(&random), START_OK);
        std::vector<int> codes;
        for (int j = 0; j < 108; ++j)
            codes.push_back(T().Card(j).nCode);
        return std::make_pair(codes, T().GetLeadChair());
    };
    const auto first = startWith(7);
    EXPECT_EQ(startWith(7), first);
    EXPECT_FALSE(std::is_sorted(first.first.begin(), first.first.end()));
    // Not the clock's second: over a few seeds every chair gets to lead a first hand.
    std::set<int> leaders;
    // The seeds are fixed, so the set of leaders is the same on each run.
    for (uint64_t seed = 1; seed <= 40; ++seed)
        leaders.insert(startWith(seed).second);
    EXPECT_EQ(leaders, (std::set<int> { 0, 1, 2, 3 }));
}

TEST_F(Deal, FirstBoutStartsAMatch)
{
    // Leftovers planted before the first start, all of which it must wipe.
    T().SetLastScore(1, 30);
    T().SetFailCount(2, 3);
    T().SetPlace(0, 1);
    SeededRandom random(3);
    ASSERT_EQ(Start(&random), START_OK);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(T().GetLevel(c), 1);
        EXPECT_EQ(T().GetPlace(c), 0);
        EXPECT_EQ(T().GetLastScore(c), 0);
        EXPECT_EQ(T().GetFailCount(c), 0);
        EXPECT_EQ(T().Tribute(c).bOwes, 0);
    }
    EXPECT_EQ(T().GetCurrentLevel(), 1);
    EXPECT_TRUE(T().IsNewMatch());
    EXPECT_EQ(T().GetLeadChair(), T().GetRoundStartChair());
    EXPECT_EQ(T().GetActiveChair(), T().GetRoundStartChair());
    EXPECT_EQ(T().GetState(), TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    StartInfo info {};
    T().GetGameInfo(&info, sizeof(info));
    EXPECT_EQ(info.bNewMatch, 1);
    int cards[HAND_SLOTS];
    T().GetChairCards(T().GetRoundStartChair(), cards);
    // The first card reported is the first one dealt to the chair that starts the round.
    EXPECT_EQ(info.nFirstCard, cards[0]);
}

// Places and expected jokers are indexed by chair. Place 1 is the winner, place 4 marks a chair
// that owes tribute, and -1 means no joker recorded.
struct TributeCase {
    const char* name;
    int places[4];
    std::vector<std::pair<int, int>> jokers;   // big joker code -> chair
    bool resist;
    int joker1[4];
    int joker2[4];
};

class TributeTest : public Deal, public ::testing::WithParamInterface<TributeCase> {};

TEST_P(TributeTest, PayersResistWithBothBigJokers)
{
    const TributeCase& c = GetParam();
    DeckRandom deck(DeckGiving(c.jokers));
    ASSERT_EQ(SecondHand(&deck, c.places), START_OK);
    // The position of place 1 in the array is the winner's chair.
    int winner = std::find(c.places, c.places + 4, 1) - c.places;
    EXPECT_EQ(T().GetCurrentLevel(), T().GetLevel(winner));
    EXPECT_EQ(T().GetLeadChair(), winner);
    for (int ch = 0; ch < 4; ++ch) {
        const TributeRecord& t = T().Tribute(ch);
        EXPECT_EQ(t.bOwes, c.places[ch] == 4) << ch;
        // Resisting is shared: when the payers together hold both big jokers, all of them are
        // marked, even one who holds neither.
        EXPECT_EQ(t.bResisted, c.resist && c.places[ch] == 4) << ch;
        EXPECT_EQ(t.nJoker1, c.joker1[ch]) << ch;
        EXPECT_EQ(t.nJoker2, c.joker2[ch]) << ch;
        // Resisting settles the tribute at once, so places are cleared and the winner starts play.
        // Otherwise the places must survive, and the table waits in the tribute state.
        EXPECT_EQ(T().GetPlace(ch), c.resist ? 0 : c.places[ch]);
    }
    if (c.resist) {
        EXPECT_EQ(T().GetRoundStartChair(), winner);
        EXPECT_EQ(T().GetActiveChair(), winner);
        EXPECT_EQ(T().GetState(), TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    } else {
        EXPECT_EQ(T().GetState(), TABLE_STATE_RUNNING | TABLE_STATE_TRIBUTE);
    }
}

// A payer with both jokers has 53 recorded first and 107 second, whichever is listed first. When
// two payers hold one each, each chair records its own in the first field.
INSTANTIATE_TEST_SUITE_P(Deal, TributeTest, ::testing::Values(
    TributeCase { "OnePayerWithBoth", { 1, 3, 2, 4 }, { { 107, 3 }, { 53, 3 } }, true,
        { -1, -1, -1, 53 }, { -1, -1, -1, 107 } },
    TributeCase { "OnePayerWithOne", { 1, 3, 2, 4 }, { { 107, 3 }, { 53, 1 } }, false,
        { -1, -1, -1, -1 }, { -1, -1, -1, -1 } },
    TributeCase { "TwoPayersOneEach", { 4, 1, 4, 2 }, { { 107, 0 }, { 53, 2 } }, true,
        { 107, -1, 53, -1 }, { -1, -1, -1, -1 } },
    TributeCase { "TwoPayersOneHoldingBoth", { 2, 4, 1, 4 }, { { 53, 3 }, { 107, 3 } }, true,
        { -1, -1, -1, 53 }, { -1, -1, -1, 107 } },
    TributeCase { "TwoPayersWithNone", { 4, 1, 4, 2 }, { { 53, 1 }, { 107, 3 } }, false,
        { -1, -1, -1, -1 }, { -1, -1, -1, -1 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Deal, NoWinnerKeepsTheLevelAndSkipsTheTribute)
{
    SeededRandom random(9);
    // No chair has place 1. Without a winner there is no level to take over, so it stays at 1
    // although the chairs stand at 5 and 3, and place 4 brings no tribute.
    const int places[4] = { 0, 4, 0, 4 };
    ASSERT_EQ(SecondHand(&random, places), START_OK);
    EXPECT_EQ(T().GetCurrentLevel(), 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(T().Tribute(c).bOwes, 0);
    EXPECT_EQ(T().GetState(), TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
}

TEST_F(Deal, AllLevelsAtOneStartANewMatch)
{
    SeededRandom first(1);
    ASSERT_EQ(Start(&first), START_OK);
    T().ResetMembers(0);
    const int places[4] = { 1, 4, 2, 4 };
    for (int c = 0; c < 4; ++c)
        T().SetPlace(c, places[c]);
    // The chairs still have level 1 from the first hand. That alone makes this second bout a new
    // match, so the 6 set here and the places above must both be discarded.
    T().SetCurrentLevel(6);
    SeededRandom second(2);
    ASSERT_EQ(Start(&second), START_OK);
    EXPECT_EQ(T().GetBout(), 2);
    EXPECT_TRUE(T().IsNewMatch());
    EXPECT_EQ(T().GetCurrentLevel(), 1);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(T().GetPlace(c), 0);
        EXPECT_EQ(T().Tribute(c).bOwes, 0);
    }
    EXPECT_EQ(T().GetLeadChair(), T().GetRoundStartChair());
    EXPECT_EQ(T().GetState(), TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
}

TEST_F(Deal, ACardTakenFromAHandLeavesItsOwnersCount)
{
    SeededRandom random(42);
    ASSERT_EQ(Start(&random), START_OK);
    // Read before the card is taken, so the later checks compare with the state as dealt.
    const int code = T().Card(5).nCode;
    const int owner = T().Card(5).nOwner;
    const int point = T().Card(5).nPoint;
    const int before = T().GetCount(owner, point);
    ASSERT_TRUE(T().TakeFromHand(code, 2));
    EXPECT_EQ(T().Card(5).nState, 2);
    EXPECT_EQ(T().GetCount(owner, point), before - 1);
    int cards[HAND_SLOTS];
    EXPECT_EQ(T().GetChairCards(owner, cards), 26);
    EXPECT_FALSE(T().TakeFromHand(code, 2)) << "no longer in a hand";
    EXPECT_FALSE(T().TakeFromHand(CARD_COUNT, 2));
    // The two refused calls must not lower the count a second time.
    EXPECT_EQ(T().GetCount(owner, point), before - 1);
}

TEST_F(Deal, AGivenCardChangesOwnerAndCounts)
{
    SeededRandom random(42);
    ASSERT_EQ(Start(&random), START_OK);
    // A copy, not a reference: GiveCard changes the owner in the record, and the old owner is
    // needed further down.
    const CardRecord card = T().Card(5);
    const int to = (card.nOwner + 1) % 4;
    ASSERT_TRUE(T().GiveCard(card.nCode, to));
    EXPECT_EQ(T().Card(5).nOwner, to);
    // The stored count is compared with a fresh scan of all card records, reached by pointer from
    // the first, which relies on their lying next to each other.
    EXPECT_EQ(T().GetCount(to, card.nPoint), std::count_if(&T().Card(0), &T().Card(0) + CARD_COUNT, [&](const CardRecord& c) {
        return c.nOwner == to && c.nPoint == card.nPoint;
    }));
    int cards[HAND_SLOTS];
    // The hand grows from 27 to 28 cards while the giver drops to 26.
    EXPECT_EQ(T().GetChairCards(to, cards), 28);
    EXPECT_EQ(T().GetChairCards(card.nOwner, cards), 26);
    EXPECT_FALSE(T().GiveCard(card.nCode, 4));
    ASSERT_TRUE(T().TakeFromHand(card.nCode, 2));
    EXPECT_FALSE(T().GiveCard(card.nCode, card.nOwner)) << "played cards stay played";
}
