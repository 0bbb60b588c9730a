// The tribute step of a second hand, in process on the manual clock: who pays whom, the
// checks of the paid and the returned card, the announcement and the end of the step.
#include "peers/server/ServerHand.h"
#include "peers/server/ServerTribute.h"
#include "platform/base/Clock.h"
#include "tests/peers/CoreClients.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vinq::peers;

namespace {

constexpr auto IntAt = &CoreClient::Get;

// Both requests share this body: the chair at 0 and the card at 4. Offset 8 stays zero, as it is
// the server's own return record that names the other chair there, and -1 at 12 names no next
// chair.
std::vector<BYTE> Record(int chair, int card)
{
    std::vector<BYTE> record(kReturnRecordSize, 0);
    CoreClient::Put(record, 0, chair);
    CoreClient::Put(record, 4, card);
    CoreClient::Put(record, 12, -1);
    return record;
}

class Tribute : public testing::Test {
protected:
    void SetUp() override { PlatformClock::UseManual(); }
    void TearDown() override
    {
        // The hand goes while the manual clock is still in force, so nothing in its teardown meets
        // the real one.
        m_hand.reset();
        PlatformClock::UseReal();
    }
    // A second hand after the places given, on the first seed whose payers do not resist.
    void SecondHand(const int (&places)[GUANDAN_CHAIRS])
    {
        const std::array<HandPlayer, GUANDAN_CHAIRS> players { {
            { 1001, false, 0 }, { 1002, false, 0 }, { 1003, false, 0 }, { 1004, false, 0 } } };
        // Whether the payers resist changes with the seed, so each seed gets a new hand until one
        // stops in the tribute state.
        for (uint64_t seed = 1; seed < 100; ++seed) {
            DevRoom room;
            room.id = 7001;
            m_hand = std::make_unique<ServerHand>(room, 3, seed);
            ASSERT_EQ(m_hand->Start(players, 1001, 0), START_OK);
            // The first hand is cut short, not played. Clearing the state lets the places and
            // levels be set directly, and the second Start then begins a hand from them.
            Table().SetState(0);
            for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
                Table().SetPlace(c, places[c]);
                Table().SetLevel(c, c % 2 == 0 ? 4 : 2);
            }
            ASSERT_EQ(m_hand->Start(players, 1001, 0), START_OK);
            if (Table().GetState() == (TABLE_STATE_TRIBUTE | TABLE_STATE_RUNNING))
                return;
        }
        FAIL() << "every seed resisted";
    }
    CCardTable& Table() { return m_hand->Table(); }
    int Level() { return Table().GetCurrentLevel(); }
    // The chair's cards by level value, lowest first, the level's hearts last.
    std::vector<int> ByValue(int chair)
    {
        std::vector<int> cards = m_hand->HandCards(chair);
        // When just one card is wild, the other sorts first; otherwise the level value decides,
        // and equal cards keep the hand's order. So front() is the lowest card, fit to return but
        // not to pay.
        std::stable_sort(cards.begin(), cards.end(), [&](int a, int b) {
            const bool wildA = Table().IsWildCard(a), wildB = Table().IsWildCard(b);
            return wildA != wildB ? wildB : CardLevelValue(a, Level()) < CardLevelValue(b, Level());
        });
        return cards;
    }
    int HighestPayable(int chair)
    {
        std::vector<int> cards = ByValue(chair);
        // Walks down from the top past the wild cards at the end. The dereference relies on the
        // hand holding at least one card that is not wild.
        auto last = std::find_if(cards.rbegin(), cards.rend(), [&](int c) { return !Table().IsWildCard(c); });
        return *last;
    }
    // Without a refusal pointer the payment must succeed, and the server's reason is printed if it
    // does not. With one, nothing is asserted here: the caller checks the text and that no records
    // came out.
    std::vector<TableRecordOut> Pay(int chair, int card, std::string* refusal = nullptr)
    {
        std::vector<TableRecordOut> out;
        std::string why;
        const bool ok = m_hand->Tribute().Pay(chair, Record(chair, card).data(), &out, &why);
        if (refusal)
            *refusal = why;
        else
            EXPECT_TRUE(ok) << why;
        return out;
    }
    std::vector<TableRecordOut> Return(int chair, int card, std::string* refusal = nullptr)
    {
        std::vector<TableRecordOut> out;
        std::string why;
        const bool ok = m_hand->Tribute().Return(chair, Record(chair, card).data(), &out, &why);
        if (refusal)
            *refusal = why;
        else
            EXPECT_TRUE(ok) << why;
        return out;
    }
    bool Has(int chair, int card)
    {
        std::vector<int> cards = m_hand->HandCards(chair);
        return std::find(cards.begin(), cards.end(), card) != cards.end();
    }

    std::unique_ptr<ServerHand> m_hand;
};

TEST_F(Tribute, OnePayerPaysTheWinnerGetsACardBackAndLeads)
{
    // One last place means one payer: chair 3 came fourth and pays chair 0, who came first. The
    // refused calls must leave the step as it was, or the payment after them would fail.
    SecondHand({ 1, 3, 2, 4 });
    std::string refusal;
    EXPECT_TRUE(Pay(3, ByValue(3).front(), &refusal).empty());
    EXPECT_EQ(refusal, "card " + std::to_string(ByValue(3).front()) + " is not the highest the chair may pay");
    // Chair 1 offers his highest card, so only the chair itself can be the reason for the refusal.
    EXPECT_TRUE(Pay(1, HighestPayable(1), &refusal).empty());
    EXPECT_EQ(refusal, "chair 1 pays no tribute now");
    EXPECT_TRUE(Return(0, ByValue(0).front(), &refusal).empty());
    EXPECT_EQ(refusal, "no tribute is being returned");

    // Picked before the payment, because afterwards the card is gone and the same call would name
    // another.
    const int card = HighestPayable(3);
    std::vector<TableRecordOut> out = Pay(3, card);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].code, kPayTributeCode);
    EXPECT_EQ(IntAt(out[0].data, 0), 3);
    EXPECT_EQ(IntAt(out[0].data, 4), card);
    ASSERT_EQ(out[1].code, kTributeAnnounceCode);
    // Four rows of 24 bytes, then the leader at 96. Chair 3's row starts at 72: whether he pays at
    // 72, to whom at 76, which card at 80.
    ASSERT_EQ(out[1].data.size(), size_t(kAnnounceSize));
    EXPECT_EQ(IntAt(out[1].data, 3 * 24), 1) << "chair 3 pays";
    EXPECT_EQ(IntAt(out[1].data, 3 * 24 + 4), 0) << "the winner";
    EXPECT_EQ(IntAt(out[1].data, 3 * 24 + 8), card);
    EXPECT_EQ(IntAt(out[1].data, 96), 3) << "the payer leads";
    EXPECT_TRUE(Has(0, card));
    EXPECT_FALSE(Has(3, card));
    EXPECT_EQ(Table().GetState(), TABLE_STATE_RETURN | TABLE_STATE_RUNNING);

    // Taken after the payment, so the tribute is among these cards. The search wants a level value
    // of 10 or more, which the refusal calls above a 10.
    const std::vector<int> winner = ByValue(0);
    auto tooHigh = std::find_if(winner.begin(), winner.end(), [&](int c) { return CardLevelValue(c, Level()) > 9; });
    ASSERT_NE(tooHigh, winner.end());
    EXPECT_TRUE(Return(0, *tooHigh, &refusal).empty());
    EXPECT_EQ(refusal, "card " + std::to_string(*tooHigh) + " is above a 10");
    const int back = winner.front();
    out = Return(0, back);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].code, kReturnTributeCode);
    EXPECT_EQ(IntAt(out[0].data, 0), 0);
    EXPECT_EQ(IntAt(out[0].data, 4), back);
    EXPECT_EQ(IntAt(out[0].data, 8), 3);
    EXPECT_EQ(IntAt(out[0].data, 12), 3) << "the last return names who acts next";
    EXPECT_TRUE(Has(3, back));

    // Every chair's client reports the arrival, some twice; the step ends once.
    std::vector<TableRecordOut> done;
    // Four reports from three chairs: counting reports instead of chairs would end the step here,
    // before chair 3 has reported.
    for (int chair : { 0, 1, 1, 2 }) {
        ASSERT_TRUE(m_hand->Tribute().Shown(chair, &done, &refusal)) << refusal;
        EXPECT_TRUE(done.empty());
    }
    ASSERT_TRUE(m_hand->Tribute().Shown(3, &done, &refusal));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].code, kTributeDoneCode);
    EXPECT_TRUE(done[0].data.empty());
    // The list is not cleared, so its size stays 1 only if this report appends nothing.
    ASSERT_TRUE(m_hand->Tribute().Shown(0, &done, &refusal));
    EXPECT_EQ(done.size(), 1u) << "a late report ends nothing more";
    EXPECT_EQ(Table().GetState(), TABLE_STATE_PLAY | TABLE_STATE_RUNNING);
    EXPECT_EQ(Table().GetActiveChair(), 3);
    std::vector<BYTE> block;
    m_hand->AppendGameData(block, { 0, false, false });
    const TableSnapshot* snapshot = reinterpret_cast<const TableSnapshot*>(block.data());
    EXPECT_EQ(snapshot->info.nStartChair, 3) << "the leader";
    EXPECT_EQ(snapshot->info.tributes[3].nReserved1, 0);
    EXPECT_EQ(snapshot->info.tributes[3].nReserved2, card);
}

TEST_F(Tribute, AfterADoubleTheHigherTributeGoesToTheWinner)
{
    SecondHand({ 1, 4, 2, 4 });
    const int first = HighestPayable(1), second = HighestPayable(3);
    EXPECT_EQ(Pay(1, first).size(), 1u) << "the announcement waits for both";
    std::vector<TableRecordOut> out = Pay(3, second);
    ASSERT_EQ(out.size(), 2u);
    const std::vector<BYTE>& area = out[1].data;
    const int v1 = CardLevelValue(first, Level()), v3 = CardLevelValue(second, Level());
    // The payer of the higher card goes to the winner: with values 12 and 10 for chairs 1 and 3,
    // that is chair 1. Equal values fall to the chair whose turn follows the winner's.
    const int toWinner = v1 > v3 ? 1 : v3 > v1 ? 3 : Table().GetNextTurnChair(0);
    const int other = toWinner == 1 ? 3 : 1;
    EXPECT_EQ(IntAt(area, toWinner * 24 + 4), 0);
    EXPECT_EQ(IntAt(area, other * 24 + 4), 2);
    EXPECT_EQ(IntAt(area, 96), toWinner);
    // Each receiver returns to the one who paid him; only the last return names the leader.
    std::vector<TableRecordOut> back = Return(2, ByValue(2).front());
    EXPECT_EQ(IntAt(back[0].data, 8), other);
    EXPECT_EQ(IntAt(back[0].data, 12), -1);
    std::string refusal;
    // Chair 0 still owes a card, so the step is open and the refusal is about chair 2 having
    // returned already.
    EXPECT_TRUE(Return(2, ByValue(2).front(), &refusal).empty());
    EXPECT_EQ(refusal, "chair 2 returns no tribute now");
    back = Return(0, ByValue(0).front());
    EXPECT_EQ(IntAt(back[0].data, 8), toWinner);
    EXPECT_EQ(IntAt(back[0].data, 12), toWinner);
    // Each chair gave one card and got one, so all are back at 27.
    for (int chair = 0; chair < GUANDAN_CHAIRS; ++chair)
        EXPECT_EQ(m_hand->HandCards(chair).size(), 27u) << chair;
}

} // namespace
