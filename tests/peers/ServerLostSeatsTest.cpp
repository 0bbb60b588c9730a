// The end of a hand and the seats that stop playing, through the tables on the manual clock:
// the scores after a hand, a lost seat the others act for and that is freed at the hand's end,
// the offline wait that ends the hand as a leave, and a client that stops answering.
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"
#include "tests/peers/ServerPlayFixture.h"

#include <algorithm>

namespace {

class LostSeats : public TableTricks {
protected:
    void SetUp() override
    {
        TableTricks::SetUp();
        // Turns long enough that none runs out while a test moves the clock on.
        for (const char* key : { "FirstThrowTime", "ThrowTime" })
            WritePrivateProfileString(key, "7001", "200", GetServerIniPath());
    }
    // Four players and a looker enter on the real clock; the hand starts on the manual one.
    std::vector<Bytes> EnterAndStartOnTheManualClock()
    {
        SeatFourAndALooker();
        PlatformClock::UseManual();
        return StartAll();
    }
    // The chair's connection ends; every other client hears of it.
    void Lose(int chair)
    {
        m_players[chair]->Socket().Close();
        for (size_t other = 0; other < m_players.size(); ++other) {
            Delivered lost;
            if (static_cast<int>(other) == chair)
                continue;
            ASSERT_TRUE(NextTableMessage(*m_players[other], kPlayerLostCode, &lost)) << other;
            EXPECT_EQ(IntAt(lost.data, kTableMessageHead), chair);
        }
    }
    bool Running()
    {
        int code = 0;
        EXPECT_TRUE(m_players[0]->Request(framework::kRequestGameRunning, Bytes(32, 0), 5000, &code));
        return code == framework::kReplyGameRunning;
    }
};

const char* const kLevelNames[] = { "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A" };

TEST_F(TableTricks, TheHandsEndReportsTheScoresThatTheAccountsKeep)
{
    std::vector<Bytes> records = SeatAndStart();
    const int winner = IntAt(records[0], offsetof(StartInfo, nStartChair));
    PlayOutAsADouble(records);
    Delivered result, scores;
    ASSERT_TRUE(NextOf(*m_players[1], kHandResultCode, &result));
    ASSERT_TRUE(NextEvent(*m_players[1], &scores));
    ASSERT_EQ(scores.code, kScoresCode) << "right after the result";
    ASSERT_EQ(IntAt(scores.data, 0), GUANDAN_CHAIRS);
    ASSERT_EQ(scores.data.size(), size_t(kScoreEntriesOffset + GUANDAN_CHAIRS * kScoreEntrySize));
    const size_t changes = offsetof(HandResult, round) + offsetof(RoundResult, nScoreChanges);
    const size_t levels = offsetof(HandResult, round) + offsetof(RoundResult, nLevelIndexes);
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        const size_t at = kScoreEntriesOffset + kScoreEntrySize * c;
        EXPECT_EQ(IntAt(scores.data, at), 1001 + c);
        const int score = IntAt(result.data, changes + 4 * c);
        EXPECT_EQ(c % 2 == winner % 2, score > 0) << c;
        EXPECT_EQ(IntAt(scores.data, at + 8), score) << "the accounts started at 0";
        EXPECT_EQ(IntAt(scores.data, at + 12), (1001 + c) * 10) << "the silver";
        const int level = IntAt(result.data, levels + 4 * c);
        EXPECT_EQ(IntAt(scores.data, at + 16), level);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(scores.data.data() + at + 20)),
            level >= 0 && level < 13 ? kLevelNames[level] : "");
    }
    // The account answers the next score request with what the hand gave.
    ASSERT_TRUE(m_players[winner]->Send(kScoreReportCode, Bytes(40, 0)));
    Delivered report;
    ASSERT_TRUE(NextOf(*m_players[winner], kScoreReportCode, &report));
    EXPECT_EQ(IntAt(report.data, 16), IntAt(result.data, changes + 4 * winner));
}

// The clients act for a lost seat once its countdown shows 60, not before; nobody acts for a
// seat that is still there; the lost seat is free once the hand is over.
TEST_F(LostSeats, TheOthersActForALostSeatOnceItsWaitAllowsAndItIsFreedWhenTheHandEnds)
{
    std::vector<Bytes> records = EnterAndStartOnTheManualClock();
    const int leader = IntAt(records[0], offsetof(StartInfo, nStartChair));
    const int lost = (leader + 1) % 4;
    const int actor = (lost + 3) % 4;
    Lose(lost);
    EXPECT_EQ(Act(actor, kPassCode, PassRecord(lost)), kReplyRefused);
    EXPECT_TRUE(LogHas("names chair " + std::to_string(lost)));
    PlatformClock::Advance((kOfflineWaitSeconds - kOfflineActAtSeconds) * 1000ull);
    const int present = (leader + 3) % 4;
    EXPECT_EQ(Act(actor, kPassCode, PassRecord(present)), kReplyRefused) << "its own client is there";
    EXPECT_TRUE(LogHas("names chair " + std::to_string(present)));
    EXPECT_TRUE(Running());
    PlayOutAsADouble(records, lost, actor);
    EXPECT_TRUE(LogHas("chair " + std::to_string(actor) + " acts for chair " + std::to_string(lost)));
    for (int client : { leader, 4 }) {
        Delivered left;
        ASSERT_TRUE(NextOf(*m_players[client], kHandResultCode, &left));
        ASSERT_TRUE(NextOf(*m_players[client], kPlayerLeftCode, &left));
        EXPECT_EQ(IntAt(left.data, 0), 1001 + lost);
        EXPECT_EQ(IntAt(left.data, 4), lost);
    }
    // A new client connects on the real clock.
    PlatformClock::UseReal();
    EXPECT_TRUE(NewClient().Enter(1006, 7001, 3, lost)) << "the seat is free";
}

TEST_F(LostSeats, ALostSeatIsPlayedForWhenItsTurnRunsOut)
{
    std::vector<Bytes> records = EnterAndStartOnTheManualClock();
    const int leader = IntAt(records[0], offsetof(StartInfo, nStartChair));
    Lose(leader);
    PlatformClock::Advance(IntAt(records[0], offsetof(StartInfo, nFirstThrowTime)) * 1000ull + kDealAllowanceMs + kExpiryMarginMs);
    for (size_t client = 0; client < m_players.size(); ++client) {
        if (static_cast<int>(client) == leader)
            continue;
        Delivered played;
        ASSERT_TRUE(NextOf(*m_players[client], kTableNotifyCode, &played)) << client;
        ASSERT_EQ(IntAt(played.data, 8), kPlayCode);
        EXPECT_EQ(IntAt(played.data, kTableMessageHead + kPlayChairOffset), leader);
        EXPECT_EQ(IntAt(played.data, kTableMessageHead + 16), 1) << "automatic";
    }
    const int next = (leader + 3) % 4;
    EXPECT_EQ(Act(next, kPassCode, PassRecord(next)), 10) << "play goes on";
}

TEST_F(LostSeats, AnOfflineWaitThatRanOutEndsTheHandAsTheLostPlayersLeave)
{
    std::vector<Bytes> records = EnterAndStartOnTheManualClock();
    const int lost = 2;
    Lose(lost);
    EXPECT_EQ(Act(0, kReplacedCode, {}), kReplyRefused) << "the wait has not run out";
    PlatformClock::Advance(kOfflineWaitSeconds * 1000ull);
    ASSERT_EQ(Act(0, kReplacedCode, {}), 10);
    EXPECT_FALSE(Running());
    const int multiplier = std::max(1, IntAt(records[0], offsetof(StartInfo, nMultiplier)));
    for (int client : { 0, 1, 3, 4 }) {
        Delivered scores, end;
        ASSERT_TRUE(NextOf(*m_players[client], kScoresCode, &scores)) << client;
        ASSERT_EQ(IntAt(scores.data, 0), GUANDAN_CHAIRS);
        for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
            const int expected = c == lost ? -kLeaveCharge : c == (lost + 2) % 4 ? 0 : kLeaveCharge / 2;
            EXPECT_EQ(IntAt(scores.data, kScoreEntriesOffset + kScoreEntrySize * c + 8), expected * multiplier) << c;
        }
        ASSERT_TRUE(NextEvent(*m_players[client], &end));
        ASSERT_EQ(end.code, kGameEndByLeaverCode) << "after the scores";
        EXPECT_EQ(IntAt(end.data, 4), lost);
        EXPECT_EQ(IntAt(end.data, 8), 1) << "a forced exit";
        EXPECT_EQ(IntAt(end.data, 20), -kLeaveCharge * multiplier);
        Delivered left;
        ASSERT_TRUE(NextOf(*m_players[client], kPlayerLeftCode, &left));
        EXPECT_EQ(IntAt(left.data, 4), lost);
    }
    EXPECT_EQ(Act(1, kReplacedCode, {}), 10) << "a report that crossed the first finds nothing to do";
    Delivered more;
    EXPECT_FALSE(NextEvent(*m_players[3], &more, 200)) << "the hand ended once";
    // A new client connects on the real clock.
    PlatformClock::UseReal();
    EXPECT_TRUE(NewClient().Enter(1006, 7001, 3, lost)) << "the seat is free";
}

// A seat whose own client did not play is played for on expiry and checked; when the check goes
// unanswered, its next turn goes to the first client after it, which alone may act for it.
TEST_F(LostSeats, AClientThatStopsAnsweringHasItsTurnPlayedByTheNextClientOnOrder)
{
    std::vector<Bytes> records = EnterAndStartOnTheManualClock();
    const int silent = IntAt(records[0], offsetof(StartInfo, nStartChair));
    PlatformClock::Advance(IntAt(records[0], offsetof(StartInfo, nFirstThrowTime)) * 1000ull + kDealAllowanceMs + kExpiryMarginMs);
    Delivered check;
    ASSERT_TRUE(NextTableMessage(*m_players[silent], kTableCheckCode, &check)) << "the server checks the client";
    PlatformClock::Advance(kCheckAnswerMs);
    for (int chair = (silent + 3) % 4; chair != silent; chair = (chair + 3) % 4)
        ASSERT_EQ(Act(chair, kPassCode, PassRecord(chair)), 10) << chair;
    const int helper = (silent + 3) % 4;
    Delivered order;
    ASSERT_TRUE(NextTableMessage(*m_players[helper], kActForCode, &order));
    EXPECT_EQ(IntAt(order.data, 16), 4);
    EXPECT_EQ(IntAt(order.data, kTableMessageHead), silent);
    std::vector<BYTE> lead = PlayRecord(silent, {});
    CoreClient::Put(lead, 16, 1);
    EXPECT_EQ(Act((silent + 2) % 4, kPlayCode, lead), kReplyRefused) << "not ordered";
    ASSERT_EQ(Act(helper, kPlayCode, lead), 10);
    Delivered played;
    ASSERT_TRUE(NextOf(*m_players[helper], kTableNotifyCode, &played));
    ASSERT_EQ(IntAt(played.data, 8), kPlayCode);
    EXPECT_EQ(IntAt(played.data, kTableMessageHead + kPlayChairOffset), silent);
    EXPECT_EQ(IntAt(played.data, kTableMessageHead + 16), 1) << "automatic";
    EXPECT_GE(IntAt(played.data, kTableMessageHead + kPlayCombinationOffset + 12), 1) << "the server chose the cards";
    EXPECT_EQ(Act(helper, kPassCode, PassRecord(silent)), kReplyRefused) << "the order was for one turn";
    ASSERT_EQ(Act(silent, kCheckAnswerCode, {}), 10);
    EXPECT_TRUE(LogHas("chair " + std::to_string(silent) + ": answers the table check"));
}

} // namespace
