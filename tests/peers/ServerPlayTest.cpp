// The tricks of a hand on a seeded deal, in process on the manual clock: turn order, leads,
// beats and passes, the end of a trick, players going out and the end of the hand; and one
// play through the program's table messages.
#include "peers/server/ServerHand.h"
#include "peers/server/ServerPlay.h"
#include "peers/server/ServerTables.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "tests/peers/ServerPlayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

// Runs a ServerHand directly, with no tables or clients around it. Deal starts a first hand, which
// owes no tribute, so play is open at once and m_leader is the chair that leads. Tests act through
// Plays and Passes, which expect acceptance, and call Play() themselves where they expect a
// refusal. KeepOnly and GiveHands change the cards between the deal and the play to reach
// positions the seed does not deal.
class Tricks : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock changes before the hand exists, so the turn times are set on a clock that
        // moves only when a test advances it.
        PlatformClock::UseManual();
        Deal();
    }
    // Can be called again inside a test: it replaces the hand with a new one from the same seed
    // and reads the leader again, so nothing played or removed before carries over.
    void Deal()
    {
        DevRoom room;
        room.id = 7001;
        m_hand = std::make_unique<ServerHand>(room, 3, 7);
        const std::array<HandPlayer, GUANDAN_CHAIRS> players { {
            { 1001, false, 0 }, { 1002, false, 0 }, { 1003, false, 0 }, { 1004, false, 0 } } };
        ASSERT_EQ(m_hand->Start(players, 1001, 0), START_OK);
        // A hand that owed tribute would be in another state here, and no chair could lead yet.
        ASSERT_EQ(Table().GetState(), TABLE_STATE_PLAY | TABLE_STATE_RUNNING);
        m_leader = Table().GetActiveChair();
    }
    void TearDown() override
    {
        // The hand goes before the real clock returns, so it lives on one clock from start to end.
        m_hand.reset();
        PlatformClock::UseReal();
    }
    CCardTable& Table() { return m_hand->Table(); }
    ServerPlay& Play() { return m_hand->Tricks(); }
    // Turns run downwards through the chairs: from 0 to 3, then 2, then 1. Partners sit two apart,
    // so After applied twice gives the partner.
    static int After(int chair) { return (chair + 3) % 4; }
    int Level() { return Table().GetCurrentLevel(); }
    // The chair's single card by level value: the lowest, or the highest.
    int Single(int chair, bool highest)
    {
        std::vector<int> cards = m_hand->HandCards(chair);
        // Cards are compared by their value at the current level, not by code or point, because
        // the level's own cards rank higher than their point.
        auto byValue = [&](int a, int b) { return CardLevelValue(a, Level()) < CardLevelValue(b, Level()); };
        return highest ? *std::max_element(cards.begin(), cards.end(), byValue)
                       : *std::min_element(cards.begin(), cards.end(), byValue);
    }
    // Plays or passes; the record sent to the table.
    std::vector<BYTE> Plays(int chair, const std::vector<int>& codes)
    {
        std::vector<BYTE> out;
        std::string refusal;
        // PlayRecord leaves the automatic mark at zero, so an empty list of codes is refused here.
        // A refusal fails the test with the server's reason but does not stop it.
        EXPECT_TRUE(Play().Play(chair, PlayRecord(chair, codes).data(), kPlayRecordSize, &out, &refusal)) << refusal;
        return out;
    }
    std::vector<BYTE> Passes(int chair)
    {
        std::vector<BYTE> out;
        std::string refusal;
        EXPECT_TRUE(Play().Pass(chair, PassRecord(chair).data(), &out, &refusal)) << refusal;
        return out;
    }
    // Leaves the chair only n cards: the others are taken away as if played.
    void KeepOnly(int chair, size_t n)
    {
        // A copy of the hand is walked, so taking cards from the table does not disturb the loop.
        // The n cards kept are the first in hand order, not the lowest.
        std::vector<int> cards = m_hand->HandCards(chair);
        for (size_t i = n; i < cards.size(); ++i)
            ASSERT_TRUE(Table().TakeFromHand(cards[i], 3));
    }
    // Each chair holds its codes and nothing else; the cards come from whoever held them.
    void GiveHands(const std::map<int, std::vector<int>>& hands)
    {
        // All cards are handed out before any is removed. Otherwise clearing the first chair could
        // take a card out of play that a later chair is meant to get.
        for (const auto& [chair, codes] : hands)
            for (int code : codes)
                ASSERT_TRUE(Table().GiveCard(code, chair)) << code;
        // What remains of the deal is taken from the listed chairs. Chairs that are not in the map
        // keep their cards, less those given away above.
        for (const auto& [chair, codes] : hands) {
            for (int code : m_hand->HandCards(chair)) {
                if (std::find(codes.begin(), codes.end(), code) == codes.end()) {
                    ASSERT_TRUE(Table().TakeFromHand(code, 3));
                }
            }
        }
    }
    std::vector<BYTE> Snapshot()
    {
        // The block starts with the TableSnapshot, so its offsets can be used directly. As the
        // manual clock stands still, two blocks taken around a refused act can be compared byte by
        // byte.
        std::vector<BYTE> block;
        m_hand->AppendGameData(block, { 0, false, false });
        return block;
    }

    // Owns the table and the play rules that Table() and Play() refer to; references taken from
    // them end with the next Deal.
    std::unique_ptr<ServerHand> m_hand;
    // Read from the table after each deal; it stays the first leader even when the turn has moved
    // on.
    int m_leader { -1 };
};

TEST_F(Tricks, ALeadTwoPassesAndABeatThenTheTrickGoesRound)
{
    // The lowest card leaves room for a later chair to beat it with a single.
    const int low = Single(m_leader, false);
    std::vector<BYTE> lead = Plays(m_leader, { low });
    EXPECT_EQ(IntAt(lead, kPlayChairOffset), m_leader);
    EXPECT_EQ(IntAt(lead, 20), After(m_leader)) << "the next chair";
    EXPECT_EQ(IntAt(lead, 24), 0) << "not out";
    EXPECT_EQ(IntAt(lead, 28), Table().GetThrowTime());
    // The record was sent with codes but no type or count, so these two values come from the
    // server's own reading of the cards.
    EXPECT_EQ(IntAt(lead, kPlayCombinationOffset), CARDTYPE_SINGLE) << "the reading the server keeps";
    EXPECT_EQ(IntAt(lead, kPlayCombinationOffset + 12), 1);
    EXPECT_EQ(IntAt(lead, kPlayCombinationOffset + 16), low);

    int chair = After(m_leader);
    // With leader 0, chairs 3 and 2 pass and the loop leaves chair at 1, the last one before the
    // turn returns to the leader.
    for (int i = 0; i < 2; ++i, chair = After(chair)) {
        std::vector<BYTE> pass = Passes(chair);
        EXPECT_EQ(IntAt(pass, 16), After(chair));
        EXPECT_EQ(IntAt(pass, 20), 0) << "the trick goes on";
    }
    const int high = Single(chair, true);
    // A precondition on the seeded deal: without a higher card in this hand the beat below would
    // be refused.
    ASSERT_GT(CardLevelValue(high, Level()), CardLevelValue(low, Level()));
    Plays(chair, { high });
    // A beat reopens the trick, so the leader is asked again although two chairs have already
    // passed.
    EXPECT_EQ(Table().GetActiveChair(), m_leader);
    EXPECT_EQ(Table().TableData().nLastPlayChair, chair);
    int cards[HAND_SLOTS];
    // One card of the 27 is gone; the two passes cost nothing.
    EXPECT_EQ(Table().GetChairCards(chair, cards), 26);
}

TEST_F(Tricks, WhenEveryOtherPlayerPassesTheTrickIsOverAndItsWinnerLeads)
{
    // The winner is not asked about his own play: three passes in a row close the trick and hand
    // him the next lead.
    Plays(m_leader, { Single(m_leader, false) });
    int chair = After(m_leader);
    std::vector<BYTE> pass;
    for (int i = 0; i < 3; ++i, chair = After(chair))
        pass = Passes(chair);
    EXPECT_EQ(IntAt(pass, 20), 1) << "the trick is over";
    EXPECT_EQ(IntAt(pass, 16), m_leader);
    // With no last play to beat, the next act is a lead. This is also what makes the leader's pass
    // below a refusal.
    EXPECT_EQ(Table().TableData().nLastPlayChair, -1);
    const std::vector<BYTE> block = Snapshot();
    for (int i = 0; i < CARD_COUNT; ++i)
        EXPECT_NE(IntAt(block, offsetof(TableSnapshot, cards) + i * sizeof(CardRecord) + 16), 2) << "the table is cleared";
    std::vector<BYTE> out;
    std::string refusal;
    EXPECT_FALSE(Play().Pass(m_leader, PassRecord(m_leader).data(), &out, &refusal));
    EXPECT_EQ(refusal, "a lead may not pass");
}

TEST_F(Tricks, AWinnerWhoWentOutLeavesTheLeadToHisPartnerAndIsSkipped)
{
    // One card left means that the next lead takes this player out of the hand.
    KeepOnly(m_leader, 1);
    std::vector<BYTE> last = Plays(m_leader, { m_hand->HandCards(m_leader)[0] });
    EXPECT_EQ(IntAt(last, 24), 1) << "first out";
    int chair = After(m_leader);
    std::vector<BYTE> pass;
    // All three others still get their chance to beat the last card of a player who is out, so the
    // trick needs three passes as usual.
    for (int i = 0; i < 3; ++i, chair = After(chair))
        pass = Passes(chair);
    const int partner = (m_leader + 2) % 4;
    // With leader 0 the passes come from 3, 2 and 1. The lead then goes to chair 2, the partner,
    // and not to chair 3, which is next in turn order.
    EXPECT_EQ(IntAt(pass, 20), 1);
    EXPECT_EQ(IntAt(pass, 16), partner);
    // The partner leads; the chair after him is the one after the player who went out.
    std::vector<BYTE> lead = Plays(partner, { Single(partner, false) });
    EXPECT_EQ(IntAt(lead, 20), After(partner));
    const std::vector<BYTE> pass2 = Passes(After(partner));
    // Two steps on from the partner is the chair that went out, so the turn must move one further.
    // With leader 0 and partner 2, chair 1 passes and chair 3 is next.
    EXPECT_EQ(IntAt(pass2, 16), After(After(partner)) == m_leader ? After(m_leader) : After(After(partner)));
    // One player out does not end the hand.
    EXPECT_FALSE(Play().Over());
}

TEST_F(Tricks, APairOutFirstEndsTheHandWithBothOthersLast)
{
    const int partner = (m_leader + 2) % 4;
    // Both partners are cut down before the first play, so each goes out with a single lead.
    KeepOnly(m_leader, 1);
    KeepOnly(partner, 1);
    Plays(m_leader, { m_hand->HandCards(m_leader)[0] });
    // The passes bring the lead to the partner, because the winner of the trick has no cards left.
    for (int chair = After(m_leader), i = 0; i < 3; ++i, chair = After(chair))
        Passes(chair);
    // The second partner's last card ends the hand at once, and nobody is asked to beat it.
    std::vector<BYTE> out = Plays(partner, { m_hand->HandCards(partner)[0] });
    EXPECT_EQ(IntAt(out, 24), 2);
    EXPECT_NE(IntAt(out, 20), -1) << "the next chair is never -1";
    EXPECT_TRUE(Play().Over());
    // With leader 0 the places are 1 for chair 0, 2 for chair 2, and 4 for both chairs 1 and 3; no
    // third place is given.
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        EXPECT_EQ(Table().GetPlace(c), c == m_leader ? 1 : c == partner ? 2 : 4) << c;
    std::string refusal;
    // This chair would have been next in turn, so its refusal comes from the end of the hand and
    // not from the turn order.
    const int other = After(partner);
    EXPECT_FALSE(Play().Pass(other, PassRecord(other).data(), &out, &refusal));
    EXPECT_EQ(refusal, "the hand is over");
}

TEST_F(Tricks, AnAutomaticLeadWithoutCardsLeadsTheLowestGroup)
{
    std::vector<BYTE> record = PlayRecord(m_leader, {});
    // The mark at offset 16 is what lets a lead arrive without cards: the server then fills in its
    // own choice.
    CoreClient::Put(record, 16, 1);
    // Asked before the play to know what the server will choose. Asking takes nothing from the
    // hand, as the count of 27 less the chosen cards shows below.
    const std::vector<int> chosen = Play().ChooseLead(m_leader);
    ASSERT_FALSE(chosen.empty());
    for (int code : chosen)
        EXPECT_EQ(CardPoint(code), CardPoint(chosen[0]));
    std::vector<BYTE> out;
    std::string refusal;
    ASSERT_TRUE(Play().Play(m_leader, record.data(), kPlayRecordSize, &out, &refusal)) << refusal;
    EXPECT_EQ(IntAt(out, 16), 1) << "marked automatic";
    EXPECT_EQ(IntAt(out, kPlayCombinationOffset + 12), static_cast<int>(chosen.size()));
    EXPECT_EQ(m_hand->HandCards(m_leader).size(), 27 - chosen.size());
    // Following, an automatic record without cards is no play.
    const int next = After(m_leader);
    record = PlayRecord(next, {});
    CoreClient::Put(record, 16, 1);
    // The automatic mark does not help a follower: his cards must be in the record, and
    // AutomaticRecord is the call that puts them there or answers with a pass.
    EXPECT_FALSE(Play().Play(next, record.data(), kPlayRecordSize, &out, &refusal));
    EXPECT_EQ(refusal, "a play without cards");
}

TEST_F(Tricks, AnAutomaticFollowBeatsWithTheLowestSingleAndLeavesThePartnersPlay)
{
    const int low = Single(m_leader, false);
    Plays(m_leader, { low });
    const int next = After(m_leader);
    const std::vector<int> follow = Play().ChooseFollow(next);
    // A precondition on the deal as well: the next chair must hold a single that beats the lead,
    // or the choice could be a bomb or nothing.
    ASSERT_EQ(follow.size(), 1u);
    EXPECT_GT(CardLevelValue(follow[0], Level()), CardLevelValue(low, Level()));
    for (int code : m_hand->HandCards(next)) {
        // Wild cards are left out of the comparison because the server keeps them back while a
        // natural card can beat the play.
        const bool beats = CardLevelValue(code, Level()) > CardLevelValue(low, Level()) && !Table().IsWildCard(code);
        EXPECT_TRUE(!beats || CardLevelValue(follow[0], Level()) <= CardLevelValue(code, Level())) << "the lowest that beats";
    }
    Plays(next, follow);
    // ChooseFollow does not look at whose turn it is, so the partner can be asked early. His hand
    // is still full, so beating his partner would not take him out.
    EXPECT_TRUE(Play().ChooseFollow((next + 2) % 4).empty()) << "the partner's play is left standing";
}

// A card of a pack by suit (diamonds, clubs, hearts, spades) and point (1 the "2", 13 the A).
int CardOf(int suit, int point, int pack = 0)
{
    // Codes run through one pack of 54 and then the next; within a pack the jokers follow the 52
    // suited cards. The "7" of hearts is 2 * 13 + 6 - 1 = 31, and the Q of diamonds in the second
    // pack is 54 + 11 - 1 = 64.
    return pack * 54 + suit * 13 + point - 1;
}

TEST_F(Tricks, AnAutomaticFollowIsTheLowestPlayableCombinationThatBeatsTheLastPlay)
{
    constexpr int kSmallJoker = 52;
    // The first hand is played at level 1, the "2", and the level's card in hearts is the wild
    // one. Another starting level would make this an ordinary card and break the cases that use
    // it.
    const int wild = CardOf(SUIT_HEARTS, 1);
    std::vector<int> eightKings, eightSevens;
    for (int pack = 0; pack < 2; ++pack)
        for (int suit = 0; suit < 4; ++suit) {
            eightKings.push_back(CardOf(suit, 12, pack));
            eightSevens.push_back(CardOf(suit, 6, pack));
        }
    // Nine cards that could be read as one set. The test expects no such bomb to be tried, and
    // eight "7"s alone do not beat eight kings, so the follower has to pass.
    std::vector<int> sevensAndWild = eightSevens;
    sevensAndWild.push_back(wild);
    // Points are one below the printed number: point 4 is the "5" and point 6 the "7". In the
    // first case the "5" is led and the hand holds "3", "10" and "7", so the "7" is the lowest
    // that beats it. In the full house case the "9"s lack a pair, since the wild card cannot pair
    // with a joker, and become a bomb of four with it.
    const struct {
        const char* what;
        bool partner;
        std::vector<int> lead, hand, follow;
    } cases[] = {
        { "the lowest higher single", false, { CardOf(0, 4) }, { CardOf(1, 2), CardOf(3, 9), CardOf(2, 6) }, { CardOf(2, 6) } },
        { "the lowest higher pair", false, { CardOf(0, 4), CardOf(1, 4) },
            { CardOf(0, 3), CardOf(1, 3), CardOf(0, 8), CardOf(3, 8), CardOf(0, 12) }, { CardOf(0, 8), CardOf(3, 8) } },
        { "no higher pair: the lowest bomb", false, { CardOf(0, 12), CardOf(1, 12) },
            { CardOf(0, 3), CardOf(1, 3), CardOf(0, 6), CardOf(1, 6), CardOf(2, 6), CardOf(3, 6), CardOf(0, 13) },
            { CardOf(0, 6), CardOf(1, 6), CardOf(2, 6), CardOf(3, 6) } },
        { "a wild card only when no natural card beats", false, { CardOf(0, 13) }, { CardOf(0, 3), CardOf(1, 4), wild },
            { wild } },
        { "a wild card with a joker is skipped for the next playable", false,
            { CardOf(0, 4), CardOf(1, 4), CardOf(3, 4), CardOf(0, 2), CardOf(1, 2) },
            { CardOf(0, 8), CardOf(1, 8), CardOf(3, 8), kSmallJoker, wild },
            { CardOf(0, 8), CardOf(1, 8), CardOf(3, 8), wild } },
        { "no bomb of nine cards", false, eightKings, sevensAndWild, {} },
        { "after the partner's play, one that leaves cards passes", true, { CardOf(0, 4) }, { CardOf(3, 6), CardOf(2, 9) },
            {} },
        { "after the partner's play, one that empties the hand is played", true, { CardOf(0, 4) }, { CardOf(3, 6) },
            { CardOf(3, 6) } },
    };
    for (const auto& c : cases) {
        // Each case needs a new hand, since the one before took cards away and played a lead.
        Deal();
        std::vector<int> leaderHand = c.lead;
        // A spare card keeps the leader in the hand after his lead, so the follower answers a
        // player who is still in. It comes from the second pack and appears in no case, so it
        // cannot clash with a listed card.
        leaderHand.push_back(CardOf(0, 11, 1));
        const int follower = c.partner ? (m_leader + 2) % 4 : After(m_leader);
        GiveHands({ { m_leader, leaderHand }, { follower, c.hand } });
        Plays(m_leader, c.lead);
        std::vector<int> follow = Play().ChooseFollow(follower);
        // Only the set of cards matters, so both sides are sorted before they are compared.
        std::sort(follow.begin(), follow.end());
        std::vector<int> expected = c.follow;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(follow, expected) << c.what;
        // Only the next chair may act now. The partner was asked out of turn, and a record of his
        // would be refused.
        if (!c.partner) {
            std::vector<BYTE> record;
            // The code tells which call the record belongs to: an empty choice must come back as a
            // pass record, anything else as a play record. The hand then has to accept it
            // unchanged.
            const int code = Play().AutomaticRecord(follower, &record);
            EXPECT_EQ(code, expected.empty() ? kPassCode : kPlayCode) << c.what;
            std::vector<BYTE> out;
            std::string refusal;
            EXPECT_TRUE(code == kPassCode ? Play().Pass(follower, record.data(), &out, &refusal)
                                          : Play().Play(follower, record.data(), kPlayRecordSize, &out, &refusal))
                << c.what << ": " << refusal;
        }
    }
}

TEST_F(Tricks, RefusedPlaysLeaveTheTableAsItWas)
{
    // Leading the highest card makes sure that the next chair's lowest one cannot beat it.
    Plays(m_leader, { Single(m_leader, true) });
    const int next = After(m_leader);
    const std::vector<BYTE> before = Snapshot();
    std::vector<int> nextCards = m_hand->HandCards(next);
    const int low = Single(next, false);
    // Two cards of different points that no type reads (no wild card to pair them).
    int odd = -1;
    // Jokers and wild cards are passed over and the point must differ from the lowest card's, so
    // the two cannot form a pair. The last card that fits is kept.
    for (int code : nextCards)
        if (CardPoint(code) != CardPoint(low) && CardPoint(code) < POINT_SMALL_JOKER && !Table().IsWildCard(code))
            odd = code;
    ASSERT_NE(odd, -1);
    const int foreign = m_hand->HandCards(m_leader)[0];
    // Each entry breaks one rule: turn, strength, combination, ownership, the same card named
    // twice, and no cards. The texts stop before the chair number because that depends on the
    // deal, so they are searched for within the refusal.
    const struct {
        int chair;
        std::vector<int> codes;
        const char* why;
    } refused[] = {
        { After(next), { Single(After(next), true) }, "it is chair " },
        { next, { low }, "the play does not beat chair " },
        { next, { low, odd }, "the cards are no combination" },
        { next, { foreign }, "is not in chair " },
        { next, { low, low }, "is not in chair " },
        { next, {}, "a play without cards" },
    };
    for (const auto& r : refused) {
        std::vector<BYTE> out;
        std::string refusal;
        EXPECT_FALSE(Play().Play(r.chair, PlayRecord(r.chair, r.codes).data(), kPlayRecordSize, &out, &refusal)) << r.why;
        EXPECT_NE(refusal.find(r.why), std::string::npos) << refusal;
        // The output must stay empty, because what it holds is the record that would go to the
        // table.
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(Snapshot(), before) << r.why;
    }
}

// The server's automatic play alone, from many deals: every act it chooses is accepted, each hand
// ends with the places of a finished hand, and the tribute step of the next hand ends too.
TEST(AutomaticPlay, EndsEveryHandAndItsTributeStep)
{
    // The settlement's deposit log goes beside the program.
    ScratchFolder folder;
    PlatformSetProgramDirectory(folder.Path());
    PlatformClock::UseManual();
    const std::array<HandPlayer, GUANDAN_CHAIRS> players { {
        { 1001, false, 0 }, { 1002, false, 0 }, { 1003, false, 0 }, { 1004, false, 0 } } };
    DevRoom room;
    room.id = 7001;
    // Twelve seeds of three hands each make 36 hands. One ServerHand serves all three of a seed,
    // since the tribute of a hand follows from the result of the one before.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        ServerHand hand(room, 3, seed);
        for (int bout = 1; bout <= 3; ++bout) {
            ASSERT_EQ(hand.Start(players, 1001, 0), START_OK);
            std::vector<int> chairs;
            std::string refusal;
            std::vector<TableRecordOut> out;
            // Owed names the step that is due and the chairs that still have to act in it, and
            // gives 0 when nothing is due. On the first hand the loop does not run; later it goes
            // through paying, returning and showing, asking again after each round.
            for (int code; (code = hand.Tribute().Owed(&chairs)) != 0;) {
                for (int chair : chairs) {
                    const std::vector<BYTE> record = hand.Tribute().AutomaticRecord(code, chair);
                    const bool ok = code == kPayTributeCode ? hand.Tribute().Pay(chair, record.data(), &out, &refusal)
                        : code == kReturnTributeCode        ? hand.Tribute().Return(chair, record.data(), &out, &refusal)
                                                            : hand.Tribute().Shown(chair, &out, &refusal);
                    ASSERT_TRUE(ok) << "seed " << seed << ", chair " << chair << ": " << refusal;
                }
            }
            ASSERT_EQ(hand.Table().GetState(), TABLE_STATE_PLAY | TABLE_STATE_RUNNING) << seed;
            for (int acts = 0; !hand.Tricks().Over(); ++acts) {
                // A guard against an endless hand. The 108 cards allow at most 108 plays, each
                // followed by at most three passes, so 432 acts are enough for any hand.
                ASSERT_LT(acts, 1000) << "seed " << seed << ": the hand never ends";
                const int chair = hand.Table().GetActiveChair();
                std::vector<BYTE> record, sent;
                // The comparison runs first and fills the record that either branch then sends.
                const bool ok = hand.Tricks().AutomaticRecord(chair, &record) == kPlayCode
                    ? hand.Tricks().Play(chair, record.data(), kPlayRecordSize, &sent, &refusal)
                    : hand.Tricks().Pass(chair, record.data(), &sent, &refusal);
                ASSERT_TRUE(ok) << "seed " << seed << ", chair " << chair << ": " << refusal;
            }
            // Which chair gets which place depends on the seed, so only the set of places is
            // compared: 1, 2, 3, 4 for a hand played to the third player out, or 1, 2, 4, 4 for a
            // double.
            std::multiset<int> places;
            for (int c = 0; c < GUANDAN_CHAIRS; ++c)
                places.insert(hand.Table().GetPlace(c));
            EXPECT_TRUE(places == std::multiset<int>({ 1, 2, 3, 4 }) || places == std::multiset<int>({ 1, 2, 4, 4 })) << seed;
            // Closes the hand so that the next round of the loop can start another one on the same
            // object.
            hand.Finish();
            EXPECT_FALSE(hand.Running());
        }
    }
    PlatformClock::UseReal();
    PlatformSetProgramDirectory("");
}

TEST_F(TableTricks, APlayReachesEveryClientOnceAndTheWaitingSenderGetsAnEmptyReply)
{
    std::vector<Bytes> records = SeatAndStart();
    std::vector<CoreClient*>& clients = m_players;
    const int leader = IntAt(records[0], offsetof(StartInfo, nStartChair));
    // A start record shows its own player's cards, so the leader's has to be read from his own
    // record. One card is a valid lead whatever it is.
    const int card = IntAt(records[leader], offsetof(StartInfo, nOwnCards));
    auto message = &TableTricks::Message;
    int code = 0;
    Bytes data;
    // The chair one above the leader is the last in turn order, so it is out of turn for certain.
    const int other = (leader + 1) % 4;
    ASSERT_TRUE(clients[other]->Request(kTableMessageCode, message(kPlayCode, PlayRecord(other, { card })), 5000, &code, &data));
    EXPECT_EQ(code, kReplyRefused) << "not his card, not his turn";
    ASSERT_TRUE(clients[leader]->Request(kTableMessageCode, message(kPlayCode, PlayRecord(leader, { card })), 5000, &code, &data));
    EXPECT_EQ(code, 10);
    EXPECT_TRUE(data.empty());
    for (CoreClient* client : clients) {
        Delivered played;
        // The first table message each client sees is already the leader's play, which shows that
        // the refused one was not passed on. The looker and the sender get it too.
        ASSERT_TRUE(NextOf(*client, kTableNotifyCode, &played));
        EXPECT_EQ(IntAt(played.data, 8), kPlayCode);
        ASSERT_EQ(IntAt(played.data, 16), kPlayRecordSize);
        EXPECT_EQ(IntAt(played.data, kTableMessageHead + kPlayChairOffset), leader);
        EXPECT_EQ(IntAt(played.data, kTableMessageHead + 64), card);
        Delivered more;
        EXPECT_FALSE(NextEvent(*client, &more, 200)) << "once";
    }
    // The refused play broke two rules, and the log names the turn: that is checked before the
    // cards are.
    EXPECT_TRUE(LogHas("of chair " + std::to_string(other) + ": it is chair " + std::to_string(leader) + "'s turn"));
    // Nobody leaves a running hand's seat.
    ASSERT_TRUE(clients[other]->Request(framework::kRequestChangeTable, Bytes(32, 0), 5000, &code, &data));
    EXPECT_EQ(code, kReplyRefused);
    ASSERT_TRUE(clients[other]->Send(framework::kRequestLeaveSeat, Bytes(32, 0)));
    // Its requests are handled in order: once the next one is answered, the stand-up was seen.
    ASSERT_TRUE(clients[other]->Request(framework::kRequestGameData, Bytes(32, 0), 5000, &code, &data));
    EXPECT_TRUE(LogHas("stand up while a hand runs"));
    Delivered left;
    EXPECT_FALSE(NextEvent(*clients[leader], &left, 200)) << "nobody left";
}

// The leader leads all his cards, one a trick, and the others pass; then his partner does the
// same: a double. Every client gets the result, and the next hand owes tribute.
TEST_F(TableTricks, AHandPlayedToItsEndSendsTheResultAndTheNextHandOwesTribute)
{
    std::vector<Bytes> records = SeatAndStart();
    const int leader = IntAt(records[0], offsetof(StartInfo, nStartChair));
    const int partner = (leader + 2) % 4;
    PlayOutAsADouble(records);
    for (CoreClient* client : m_players) {
        Delivered result;
        ASSERT_TRUE(NextOf(*client, kHandResultCode, &result));
        ASSERT_EQ(result.data.size(), sizeof(HandResult));
        for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
            // Leader and partner took the first two places, so the other two share place 4.
            EXPECT_EQ(IntAt(result.data, offsetof(HandResult, nPlaces) + 4 * c), c == leader ? 1 : c == partner ? 2 : 4);
            // Chairs of the same parity are partners. The double moves the winners up four levels,
            // from 1 to 5, while the losers stay at 1.
            EXPECT_EQ(IntAt(result.data, offsetof(HandResult, nNewLevels) + 4 * c), c % 2 == leader % 2 ? 5 : 1);
        }
    }
    EXPECT_TRUE(LogHas("hand 1 ends"));
    int code = 0;
    Bytes data;
    ASSERT_TRUE(m_players[0]->Request(framework::kRequestGameData, Bytes(32, 0), 5000, &code, &data));
    ASSERT_EQ(data.size(), size_t(kGameDataSize));
    // The game data carries the last HandResult directly behind the TableSnapshot, so a client
    // that asks after the end can still read the places.
    EXPECT_EQ(IntAt(data, sizeof(TableSnapshot) + offsetof(HandResult, nPlaces) + 4 * leader), 1) << "the last result";
    EXPECT_EQ(Act(leader, kPassCode, PassRecord(leader)), kReplyRefused) << "no hand runs";

    std::vector<Bytes> next = StartAll();
    const StartInfo* info = reinterpret_cast<const StartInfo*>(next[0].data());
    EXPECT_EQ(info->nBout, 2);
    EXPECT_EQ(info->nCurrentLevel, 5);
    // Whether the losers could resist the tribute depends on the cards dealt, so the expected
    // state is taken from a loser's entry: play opens at once if they resisted, otherwise the
    // tribute step comes first.
    const bool resisted = info->tributes[(leader + 1) % 4].bResisted;
    EXPECT_EQ(info->nState, resisted ? 0x101 : 0x10000001);
}

// After a double both losers pay, each winner returns a card, and once every client has shown
// the returned cards the leader of the announcement plays first.
TEST_F(TableTricks, TheTributeStepBetweenHandsRunsThroughTheTable)
{
    std::vector<Bytes> records = SeatAndStart();
    PlayOutAsADouble(records);
    // Taken from the first hand's records before they are replaced below; the second hand's start
    // record is not used to find the winners.
    const int winner = IntAt(records[0], offsetof(StartInfo, nStartChair));
    records = StartAll();
    const StartInfo* info = reinterpret_cast<const StartInfo*>(records[0].data());
    ASSERT_EQ(info->nState, 0x10000001) << "the seed's second hand owes tribute";
    const int level = info->nCurrentLevel;
    auto value = [&](int code) { return CardLevelValue(code, level); };
    auto wild = [&](int code) { return CardPoint(code) == level && CardSuit(code) == SUIT_HEARTS; };
    std::vector<int> payers;
    int paid[GUANDAN_CHAIRS] = { -1, -1, -1, -1 };
    for (int chair = 0; chair < GUANDAN_CHAIRS; ++chair) {
        if (chair % 2 == winner % 2)
            continue;
        std::vector<int> hand = Codes(records[chair]);
        // The wild card is no tribute, so the payer's highest card is looked for among the others.
        hand.erase(std::remove_if(hand.begin(), hand.end(), wild), hand.end());
        const int card = *std::max_element(hand.begin(), hand.end(), [&](int a, int b) { return value(a) < value(b); });
        std::vector<BYTE> pay(kPayRecordSize, 0);
        CoreClient::Put(pay, 0, chair);
        CoreClient::Put(pay, 4, card);
        ASSERT_EQ(Act(chair, kPayTributeCode, pay), 10);
        payers.push_back(chair);
        paid[chair] = card;
    }
    Delivered announced;
    // Three messages reach every client: the two payments and then the announcement. Each read
    // overwrites the one before, so the announcement is what remains.
    for (CoreClient* client : m_players)
        ASSERT_TRUE(NextOf(*client, kTableNotifyCode, &announced) && NextOf(*client, kTableNotifyCode, &announced)
            && NextOf(*client, kTableNotifyCode, &announced));
    ASSERT_EQ(IntAt(announced.data, 8), kTributeAnnounceCode);
    const int leader = IntAt(announced.data, kTableMessageHead + 96);
    EXPECT_TRUE(leader == payers[0] || leader == payers[1]);
    for (int chair : { winner, (winner + 2) % 4 }) {
        // The start record is older than the tribute, so it lacks the card the winner received.
        // His lowest original card is still in his hand.
        std::vector<int> hand = Codes(records[chair]);
        const int card = *std::min_element(hand.begin(), hand.end(), [&](int a, int b) { return value(a) < value(b); });
        // A precondition on the deal: the card given back has a value of at most 9.
        ASSERT_LE(value(card), 9);
        std::vector<BYTE> back(kReturnRecordSize, 0);
        CoreClient::Put(back, 0, chair);
        CoreClient::Put(back, 4, card);
        CoreClient::Put(back, 12, -1);
        ASSERT_EQ(Act(chair, kReturnTributeCode, back), 10);
    }
    // Both cards are back, but the step stays open until all four chairs have reported that they
    // were shown, so even the right leader is refused.
    EXPECT_EQ(Act(leader, kPlayCode, PlayRecord(leader, { Codes(records[leader])[1] })), kReplyRefused)
        << "no play before the step ends";
    for (int chair = 0; chair < GUANDAN_CHAIRS; ++chair) {
        std::vector<BYTE> shown(4, 0);
        CoreClient::Put(shown, 0, chair);
        ASSERT_EQ(Act(chair, kTributeDoneCode, shown), 10);
    }
    for (CoreClient* client : m_players) {
        Delivered done;
        // The messages of the returned cards are still queued and have to be read past to reach
        // the end of the step.
        do
            ASSERT_TRUE(NextOf(*client, kTableNotifyCode, &done));
        while (IntAt(done.data, 8) != kTributeDoneCode);
    }
    const std::vector<int> hand = Codes(records[leader]);
    // The leader is one of the payers, and his start record still lists the card he gave away. If
    // that is the first code, the second is played instead.
    ASSERT_EQ(Act(leader, kPlayCode, PlayRecord(leader, { hand[0] == paid[leader] ? hand[1] : hand[0] })), 10);
}

// Nobody acts: on the manual clock the server plays for each seat once its time and the margin
// have run out, through the tribute step of the next hand as well.
TEST_F(TableTricks, SeatsThatNeverActArePlayedForWhenTheirTimeRunsOut)
{
    for (int chair = 0; chair < GUANDAN_CHAIRS; ++chair) {
        m_players.push_back(&NewClient());
        ASSERT_TRUE(m_players.back()->Enter(1001 + chair, 7001, 3, chair));
    }
    // The clients' own waits need the real clock until they are connected.
    PlatformClock::UseManual();
    std::vector<Bytes> records = StartAll();
    const int leader = IntAt(records[0], offsetof(StartInfo, nStartChair));
    // The first turn gets an extra allowance for the deal on top of its time in seconds, and the
    // margin is added before the server steps in.
    const uint64_t firstTurn = IntAt(records[0], offsetof(StartInfo, nFirstThrowTime)) * 1000ull + kDealAllowanceMs + kExpiryMarginMs;
    // Stopping one millisecond short and then adding it pins the exact moment at which the server
    // acts.
    PlatformClock::Advance(firstTurn - 1);
    Delivered delivered;
    EXPECT_FALSE(NextEvent(*m_players[0], &delivered, 200)) << "not before its time";
    PlatformClock::Advance(1);
    for (CoreClient* client : m_players) {
        ASSERT_TRUE(NextOf(*client, kTableNotifyCode, &delivered));
        EXPECT_EQ(IntAt(delivered.data, 8), kPlayCode);
        EXPECT_EQ(IntAt(delivered.data, kTableMessageHead + kPlayChairOffset), leader);
        EXPECT_EQ(IntAt(delivered.data, kTableMessageHead + 16), 1) << "automatic";
        EXPECT_GE(IntAt(delivered.data, kTableMessageHead + kPlayCombinationOffset + 12), 1);
    }
    // The time for the next turn is read from the play just delivered. No deal allowance is added,
    // as that belongs to the first turn alone.
    const uint64_t turn = IntAt(delivered.data, kTableMessageHead + 28) * 1000ull + kExpiryMarginMs;
    Delivered check;
    // This also takes the check out of the leader's queue; otherwise the loop below would find it
    // where it expects the next seat's act.
    ASSERT_TRUE(NextOf(*m_players[leader], kTableNotifyCode, &check));
    EXPECT_EQ(IntAt(check.data, 8), kTableCheckCode) << "the leader's client did not play: the server checks it";
    PlatformClock::Advance(turn);
    // The next seat beats the lead, or passes.
    for (CoreClient* client : m_players) {
        ASSERT_TRUE(NextOf(*client, kTableNotifyCode, &delivered));
        const int code = IntAt(delivered.data, 8);
        ASSERT_TRUE(code == kPlayCode || code == kPassCode) << code;
        // The chair stands at a different offset in a play record than in a pass record, so the
        // code decides where to read it.
        EXPECT_EQ(IntAt(delivered.data, kTableMessageHead + (code == kPlayCode ? kPlayChairOffset : kPassChairOffset)),
            (leader + 3) % 4);
    }
    EXPECT_TRUE(LogHas("chair " + std::to_string((leader + 3) % 4) + ": its time ran out; the server acts for it"));
}

TEST_F(TableTricks, ATributeStepNobodyActsInIsPaidAndReturnedForThem)
{
    std::vector<Bytes> records = SeatAndStart();
    PlayOutAsADouble(records);
    // The first hand was played on the real clock. The change comes before the next start, so that
    // the tribute's deadline is counted on the manual one.
    PlatformClock::UseManual();
    records = StartAll();
    const StartInfo* info = reinterpret_cast<const StartInfo*>(records[0].data());
    ASSERT_EQ(info->nState, 0x10000001);
    PlatformClock::Advance(info->nTributeTime * 1000ull + kDealAllowanceMs + kExpiryMarginMs);
    std::vector<int> codes;
    // Reads the next n table messages of one client and keeps their codes in order across the
    // calls, so the whole step can be compared at the end.
    auto collect = [&](size_t n) {
        Delivered delivered;
        for (size_t i = 0; i < n; ++i) {
            EXPECT_TRUE(NextOf(*m_players[0], kTableNotifyCode, &delivered));
            codes.push_back(IntAt(delivered.data, 8));
        }
    };
    collect(3);
    // Each wait begins when the stage before it ends, so the clock moves in three steps: 3
    // messages for paying, 2 for returning and 1 for the end make the six codes below. The return
    // is timed by the throw time, not by the tribute time.
    PlatformClock::Advance(info->nThrowTime * 1000ull + kExpiryMarginMs);
    collect(2);
    PlatformClock::Advance(kTributeShowWaitMs + kExpiryMarginMs);
    collect(1);
    EXPECT_EQ(codes, (std::vector<int> { kPayTributeCode, kPayTributeCode, kTributeAnnounceCode, kReturnTributeCode,
                         kReturnTributeCode, kTributeDoneCode }));
    int code = 0;
    Bytes data;
    ASSERT_TRUE(m_players[0]->Request(framework::kRequestGameData, Bytes(32, 0), 5000, &code, &data));
    EXPECT_EQ(IntAt(data, offsetof(TableSnapshot, info) + offsetof(StartInfo, nState)), 0x101) << "play begins";
}

// A client whose clock stood still checks the table. Once the server left a waiting request of
// it unanswered, the second step orders it, and it alone, to fetch the game data again; a
// client that is not behind, or no longer once it fetched, gets nothing.
TEST_F(TableTricks, AStallCheckOrdersOnlyAClientLeftBehindToFetchTheGameDataAgain)
{
    ServerBehaviour behaviour;
    behaviour.seed = 7;
    behaviour.withhold.insert(framework::kRequestChat);
    // Replaces the tables while nobody has entered yet; the players then meet a server that leaves
    // chat requests unanswered.
    Install(behaviour);
    SeatAndStart();
    auto stallChecks = [&](CoreClient& player) {
        for (int code : { kTableCheckCode, kStallCheckCode })
            EXPECT_TRUE(player.Send(kTableMessageCode, Message(code, {})));
    };
    // Nobody is behind yet.
    stallChecks(*m_players[2]);
    Delivered delivered;
    EXPECT_FALSE(NextEvent(*m_players[2], &delivered, 200)) << "not behind: no order";
    int code = 0;
    Bytes data;
    // The request has to fail: the answer that never comes is what puts this client behind.
    EXPECT_FALSE(m_players[2]->Request(framework::kRequestChat, Bytes(kChatBodySize, 0), 300, &code, &data));
    // Either code brings the order, and the second brings it again because the client has not
    // fetched in between.
    for (int check : { kStallCheckCode, kTableCheckAgainCode }) {
        ASSERT_TRUE(m_players[2]->Send(kTableMessageCode, Message(check, {})));
        Delivered order;
        ASSERT_TRUE(NextOf(*m_players[2], kTableNotifyCode, &order)) << check;
        EXPECT_EQ(IntAt(order.data, 8), kRefetchCode);
        EXPECT_EQ(IntAt(order.data, 16), 0);
    }
    // The other players stay level with the server and must not be told to fetch because of one
    // client's trouble.
    for (int chair : { 0, 1, 3 })
        EXPECT_FALSE(NextEvent(*m_players[chair], &delivered, 200)) << chair;
    // The fetch brings it up to date.
    ASSERT_TRUE(m_players[2]->Request(framework::kRequestGameData, Bytes(32, 0), 5000, &code, &data));
    stallChecks(*m_players[2]);
    EXPECT_FALSE(NextEvent(*m_players[2], &delivered, 200)) << "up to date again";
}

// With the member functions open and certain, a member's win is doubled or his loss cancelled,
// and the table is told under the full name he gave.
TEST_F(TableTricks, AMembersDoubledWinOrCancelledLossIsAnnouncedUnderHisFullName)
{
    // The settings are in place before the hand starts, and a chance of 100 takes the luck out of
    // the outcome.
    for (const char* key : { "openfunction", "Doubleopen", "Reduceopen" })
        WritePrivateProfileString("memberfunction", key, "1", GetServerIniPath());
    for (const char* key : { "Doublechance", "Reducechance" })
        WritePrivateProfileString("memberfunction", key, "100", GetServerIniPath());
    std::vector<Bytes> records = SeatAndStart();
    Bytes name(48, 0);
    const std::string full = "p1001[Ace]";
    // The name starts at offset 16, and its 10 characters leave zero bytes behind them in the 48,
    // which end the text.
    std::memcpy(name.data() + 16, full.data(), full.size());
    // Sent without waiting for an answer. The same client then acts through many answered
    // requests, and as these are handled in order, the name is known before the hand ends.
    ASSERT_TRUE(m_players[0]->Send(kRankNameCode, name));
    PlayOutAsADouble(records);
    Delivered result, notice;
    ASSERT_TRUE(NextOf(*m_players[3], kHandResultCode, &result));
    ASSERT_TRUE(NextOf(*m_players[3], kMemberNoticeCode, &notice));
    ASSERT_EQ(notice.data.size(), size_t(kMemberNoticeSize));
    EXPECT_EQ(IntAt(notice.data, 0), 1);
    EXPECT_EQ(IntAt(notice.data, 4), 1001);
    const int bonus = IntAt(result.data, offsetof(HandResult, nMemberBonus));
    EXPECT_NE(bonus, 0);
    EXPECT_EQ(IntAt(notice.data, 8), bonus);
    // The first chair belongs to the member, and the sign of his bonus follows his result: above
    // zero for a doubled win, below zero for a cancelled loss. The test holds whichever side the
    // deal favours.
    EXPECT_EQ(IntAt(result.data, offsetof(HandResult, round) + offsetof(RoundResult, nScoreChanges)) > 0, bonus > 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(notice.data.data() + 12)), full);
    Delivered more;
    EXPECT_FALSE(NextEvent(*m_players[3], &more, 200)) << "one notice: the only member";
}

} // namespace
