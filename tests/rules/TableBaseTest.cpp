/*
 * Drives a CCardTable, and in one test a plain CTableBase, through start checks, turn order,
 * timers, resets, records, ranking and hidden seats. Each ServerTable test gets a new table on a
 * manual clock with the settings file removed, so time moves by PlatformClock::Advance and
 * settings read their defaults. The table draws from a generator the fixture owns until a test
 * hands it scripted draws. Tests that need a running hand call SeatFour, then CheckStartGame with
 * OpenParams, and only then set states or read records.
 */
#include "TableTestUtil.h"

#include "platform/base/Clock.h"
#include "rules/CardTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace tabletest;
using vinq::rules::SeededRandom;

namespace {

class ServerTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Switched before the table is built, so a tick read during construction already comes
        // from the manual clock.
        PlatformClock::UseManual();
        ClearSettings();
        m_table = std::make_unique<CCardTable>(kRoom, 0, 1, 4, 1, 0, 3);
        m_table->SetRandom(&m_random);
    }
    void TearDown() override
    {
        // The table goes while the manual clock is still in force; the real clock comes back last
        // so that later tests do not inherit a stopped one.
        m_table.reset();
        PlatformClock::UseReal();
    }
    CCardTable& T() { return *m_table; }

    // Declared before m_table and so destroyed after it: the table is handed only a pointer to
    // this generator.
    SeededRandom m_random { 5 };
    std::unique_ptr<CCardTable> m_table;
};

} // namespace

// One start attempt: which chair is spoiled, in what way, and the code CheckStartGame has to
// answer.
struct StartCase {
    const char* name;
    int emptyChair;         // -1: all seated
    int badChair;           // the chair made to fail, -1 none
    int what;               // 0 ok, 1 deposit, 2 low score, 3 high score, 4 player rounds, 5 table rounds
    int code;
};

// WithParamInterface adds only the parameter, because ServerTable already derives from
// ::testing::Test.
class StartCheckTest : public ServerTable, public ::testing::WithParamInterface<StartCase> {};

// A refused start must leave bout, state, stored parameters, round id and round counts as they
// were; a successful one changes them.
TEST_P(StartCheckTest, RefusesWithoutChangingTheTable)
{
    const StartCase& c = GetParam();
    SeatFour(T());
    // SeatFour gives chair c the user id 1001 + c, so emptying chair 2 means removing user 1003.
    if (c.emptyChair >= 0)
        T().RemovePlayer(1001 + c.emptyChair, TRUE);
    StartParams p = OpenParams();
    // SeatFour's deposit of 1000 meets this minimum, so only the case that lowers a deposit to 100
    // falls short.
    p.nMinDeposit = 500;
    p.nBaseFactor = 1;
    if (c.what == 1) {
        for (int ch = 0; ch < 4; ++ch)
            T().SetFlagsA(ch, 4);
        T().GetPlayer(c.badChair)->nDeposit = 100;
    }
    if (c.what == 2)
        T().GetPlayer(c.badChair)->nScore = p.nMinScore - 1;
    if (c.what == 3)
        T().GetPlayer(c.badChair)->nScore = p.nMaxScore + 1;
    if (c.what == 4) {
        // The player stands exactly at the limit, 5 of 5: reaching it is enough to be refused.
        p.nPlayerRoundLimit = 5;
        T().GetPlayer(c.badChair)->nRounds = 5;
    }
    if (c.what == 5)
        p.nTableRoundLimit = 0;
    // -7 is no chair and differs from the usual -1, so a value written by the call can be told
    // from an untouched one.
    int chair = -7;
    EXPECT_EQ(T().CheckStartGame(&chair, p), c.code);
    if (c.code == START_OK) {
        EXPECT_EQ(T().GetBout(), 1);
        EXPECT_EQ(strlen(T().GetRoundId()), 30u);
        EXPECT_TRUE(T().GetState() & TABLE_STATE_RUNNING);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(T().GetPlayer(ch)->nRounds, 1);
        return;
    }
    // The table round limit concerns no single chair, so there the argument keeps its -7.
    // Otherwise it names the empty chair or the spoiled one, for example 3 for LowScore.
    EXPECT_EQ(chair, c.what == 5 ? -7 : (c.emptyChair >= 0 ? c.emptyChair : c.badChair));
    EXPECT_EQ(T().GetBout(), 0);
    EXPECT_EQ(T().GetState(), 0u);
    // The 500 asked for in p must not have reached the table's own parameters.
    EXPECT_EQ(T().GetParams().nMinDeposit, 0);
    EXPECT_EQ(T().GetRoundId()[0], '\0');
    for (int ch = 0; ch < 4; ++ch) {
        // The EmptyChair case has no player at chair 2.
        if (T().GetPlayer(ch)) {
            // The 5 was put there by the test itself; a 6 would mean that the refused start was
            // counted.
            EXPECT_EQ(T().GetPlayer(ch)->nRounds, c.what == 4 && ch == c.badChair ? 5 : 0);
        }
    }
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(TableBase, StartCheckTest, ::testing::Values(
    StartCase { "Starts", -1, -1, 0, START_OK },
    StartCase { "EmptyChair", 2, -1, 0, START_EMPTY_CHAIR },
    StartCase { "LowDeposit", -1, 1, 1, START_LOW_DEPOSIT },
    StartCase { "LowScore", -1, 3, 2, START_LOW_SCORE },
    StartCase { "HighScore", -1, 0, 3, START_HIGH_SCORE },
    StartCase { "PlayerRounds", -1, 2, 4, START_PLAYER_ROUNDS },
    StartCase { "TableRounds", -1, -1, 5, START_TABLE_ROUNDS }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTable, TurnOrderRunsToTheLowerChair)
{
    // Turns run 0, 3, 2, 1, so the chair before 3 is 0. The partner sits two chairs away in either
    // direction.
    EXPECT_EQ(T().GetNextTurnChair(0), 3);
    EXPECT_EQ(T().GetNextTurnChair(3), 2);
    EXPECT_EQ(T().GetPrevTurnChair(3), 0);
    EXPECT_EQ(T().GetPartnerChair(1), 3);
    EXPECT_EQ(T().GetPartnerChair(0), 2);
    T().AssignTeams();
    // AssignTeams puts each chair in a team of its own here: four teams of one, so chair 0 has no
    // teammate and its first opponent is the next in turn, 3.
    EXPECT_EQ(T().NextOpponent(0, 0), 3);
    EXPECT_EQ(T().NextTeammate(0, 0), -1);
    EXPECT_EQ(T().CountTeams(), 4);
    EXPECT_EQ(T().TeamSize(2), 1);
    EXPECT_EQ(T().TeamSize(9), 0);
    EXPECT_EQ(T().OthersCount(1), 3);
}

TEST_F(ServerTable, ActiveChairGathersTurnTime)
{
    EXPECT_EQ(T().SetActiveChair(2), 2);
    PlatformClock::Advance(1500);
    // Naming the active chair again neither credits the time nor restarts the count: the full 1500
    // ms appear once the turn passes to chair 1.
    T().SetActiveChair(2);
    EXPECT_EQ(T().GetTurnTime(2), 0);
    T().SetActiveChair(1);
    EXPECT_EQ(T().GetTurnTime(2), 1500);
    PlatformClock::Advance(700);
    // -1 leaves no chair active but still credits the 700 ms to chair 1.
    T().SetActiveChair(-1);
    EXPECT_EQ(T().GetTurnTime(1), 700);
    EXPECT_EQ(T().GetActiveChair(), -1);
}

TEST_F(ServerTable, AutoActChairByPhase)
{
    SeatFour(T());
    int chair = 0;
    ASSERT_EQ(T().CheckStartGame(&chair, OpenParams()), START_OK);
    int active = T().GetActiveChair();
    // Any chair but the active one will do as the one that asks.
    int other = (active + 1) % 4;
    // Play phase: the active chair once idle too long, unless it asks itself.
    T().SetState(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    T().TouchActiveChair();
    // Before the limit of 10 seconds has passed, the asking chair gets itself back.
    EXPECT_EQ(T().GetAutoActChair(other, 10), other);
    // One millisecond past the 10 seconds.
    PlatformClock::Advance(10001);
    EXPECT_EQ(T().GetAutoActChair(other, 10), active);
    EXPECT_EQ(T().GetAutoActChair(active, 10), active);
    // Tribute phase: the first chair without bit 4 once the state stands too long.
    T().SetState(TABLE_STATE_RUNNING | TABLE_STATE_TRIBUTE);
    // Chairs 0 and 1 carry bit 4, which leaves chair 2 as the first without it.
    T().SetChairState(0, 4);
    T().SetChairState(1, 4);
    // SetState began a new wait, so the time spent in the play phase does not count here.
    EXPECT_EQ(T().GetAutoActChair(other, 10), other);
    PlatformClock::Advance(10001);
    EXPECT_EQ(T().GetAutoActChair(other, 10), 2);
    // Between hands: the first chair not yet marked ready.
    T().SetState(0);
    PlatformClock::Advance(10001);
    T().MarkChair(0);
    EXPECT_EQ(T().GetAutoActChair(other, 10), 1);
    // This is above the 1000000000 that OpenParams allows; the answer is then no chair at all,
    // even though the wait is over.
    T().GetPlayer(3)->nScore = 2000000000;
    EXPECT_EQ(T().GetAutoActChair(other, 10), -1);
}

TEST_F(ServerTable, ResetsLeaveTheirValues)
{
    SeatFour(T());
    int chair = 0;
    ASSERT_EQ(T().CheckStartGame(&chair, OpenParams()), START_OK);
    // Gives the reset a place to clear, so that the zero below is not just the starting value.
    T().SetPlace(0, 1);
    T().ResetMembers(1);
    TableSnapshot snap;
    T().GetSeatTableData(&snap, sizeof(snap), 0, FALSE);
    EXPECT_EQ(snap.nLastPlayChair, -1);
    // The rest values differ by field: 0 for places, -1 for draws and tributes, 1 for levels.
    // Filling with zeros would not be enough.
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(snap.info.nPlaces[c], 0);
        EXPECT_EQ(snap.info.nDrawn[c], -1);
        EXPECT_EQ(snap.info.nLevels[c], 1);
        EXPECT_EQ(snap.info.tributes[c].nJoker1, -1);
    }
    EXPECT_EQ(T().GetActiveChair(), -1);
    EXPECT_EQ(T().GetBout(), 0);
    // The reset also empties the seats that SeatFour filled.
    EXPECT_FALSE(T().HasUsers());
    EXPECT_EQ(T().GetLeadChair(), -1);
    EXPECT_EQ(T().GetGuardedValue(), 0);
}

TEST_F(ServerTable, SmallAnswers)
{
    // Both sides of each edge of two accepted ranges, 19840324 to 19840335 and 19840338 to
    // 19840345, with two refused ids between them.
    EXPECT_EQ(T().IsTableMessage(19840323), 0);
    EXPECT_EQ(T().IsTableMessage(19840324), 1);
    EXPECT_EQ(T().IsTableMessage(19840335), 1);
    EXPECT_EQ(T().IsTableMessage(19840336), 0);
    EXPECT_EQ(T().IsTableMessage(19840337), 0);
    EXPECT_EQ(T().IsTableMessage(19840338), 1);
    EXPECT_EQ(T().IsTableMessage(19840345), 1);
    EXPECT_EQ(T().IsTableMessage(19840346), 0);
    char name[64];
    // A chair outside the table gets a dash in place of its letter.
    T().AnonymousSeatName(9, name);
    EXPECT_STREQ(name, "游戏玩家【-】");
    T().AnonymousSeatName(1, name);
    EXPECT_STREQ(name, "游戏玩家【乙】");
    for (int c = 0; c < 4; ++c)
        T().SetInPlay(c, FALSE);
    EXPECT_EQ(T().NextOccupiedChair(0), -1);
    EXPECT_EQ(T().CountFinished(), 4);
    T().SetInPlay(2, TRUE);
    EXPECT_EQ(T().NextOccupiedChair(0), 2);
    // One of the two entries is -1, so the pair does not count as set.
    int pair[2] = { 3, -1 };
    EXPECT_FALSE(T().BothSet(0, pair));
    // The count starts from 0 and wraps: the fourth call gives 0 again.
    EXPECT_EQ(T().CountUp(0), 1);
    T().CountUp(0);
    T().CountUp(0);
    EXPECT_EQ(T().CountUp(0), 0);
    SeatFour(T());
    EXPECT_TRUE(T().IsPlayer(1002));
    EXPECT_FALSE(T().IsLooker(1002));
    T().AddLooker(1, std::make_unique<CTableUser>());
    // A new CTableUser has user id 0, so the looker is found under 0.
    EXPECT_TRUE(T().IsLooker(0));
    // The answer is the chair that was freed, 2 for user 1003.
    EXPECT_EQ(T().RemovePlayer(1003, TRUE), 2);
    EXPECT_FALSE(T().IsPlayer(1003));
    EXPECT_EQ(T().CountActiveUsers(), 3);
}

TEST_F(ServerTable, DrawnNumbersAreTheTablesOwn)
{
    // Entries 4 to 7 belong to chairs 0 to 3. They start at 99, outside the drawn range of 1 to
    // 10, so a written entry shows.
    int record[8] = { 0, 0, 0, 0, 99, 99, 99, 99 };
    ASSERT_EQ(T().DrawNumber(1, record), 1);
    EXPECT_GE(record[5], 1);
    EXPECT_LE(record[5], 10);
    // Chair 0 has not drawn, and its 99 is replaced by -1.
    EXPECT_EQ(record[4], -1);
    // A chair draws once; the second try is refused.
    EXPECT_EQ(T().DrawNumber(1, record), 0);
}

TEST_F(ServerTable, TableRecordsCarryTheState)
{
    SeatFour(T());
    int chair = 0;
    ASSERT_EQ(T().CheckStartGame(&chair, OpenParams()), START_OK);
    PlatformClock::Advance(1234);
    TableBaseRecord r;
    ASSERT_EQ(T().GetTableRecord(&r, sizeof(r)), 444);
    EXPECT_EQ(r.nBout, 1);
    EXPECT_EQ(r.nChairCount, 4);
    EXPECT_EQ(r.nActiveChair, T().GetActiveChair());
    // The clock has moved only since the start, so the whole 1234 ms belong to the current turn.
    EXPECT_EQ(r.nTurnElapsedMs, 1234);
    EXPECT_EQ(static_cast<DWORD>(r.nState), T().GetState());
    TableInfoRecord info {};
    ASSERT_EQ(T().GetTableInfo(&info, sizeof(info)), 88);
    EXPECT_EQ(info.nRoomId, kRoom);
    // With no settings file these are the default times.
    EXPECT_EQ(info.nKickOffTime, 45);
    EXPECT_EQ(info.nKickOffTimeEnter, 45);
    EXPECT_EQ(info.nKickOffTimeStart, 15);
}

TEST_F(ServerTable, TimeHelpersReadThePlatformClock)
{
    // The clock stands still between the two calls, and equal ticks give equal numbers.
    int first = RandomBelow(1000000);
    EXPECT_EQ(RandomBelow(1000000), first);
    int a = 0;
    int b = 0;
    EXPECT_EQ(RollTwoDice(&a, &b, 1), 1);
    EXPECT_GE(a, 1);
    EXPECT_LE(b, 6);
    // Starting at -1 shows that the call writes both zeros even when it answers 0 for a start tick
    // of 0.
    int seconds = -1;
    int minutes = -1;
    EXPECT_EQ(ElapsedSince(0, &seconds, &minutes, 60000), 0);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(minutes, 0);
    DWORD start = GetTickCount();
    // 125500 ms are 125 whole seconds and 2 whole minutes; the rest is dropped.
    PlatformClock::Advance(125500);
    EXPECT_EQ(ElapsedSince(start, &seconds, &minutes, 60000), 1);
    EXPECT_EQ(seconds, 125);
    EXPECT_EQ(minutes, 2);
    // Now 60125 seconds have passed, more than the limit of 60000 in the last argument: the
    // seconds read 0 though the call still answers 1.
    PlatformClock::Advance(60000ull * 1000);
    EXPECT_EQ(ElapsedSince(start, &seconds, &minutes, 60000), 1);
    EXPECT_EQ(seconds, 0);
}

TEST_F(ServerTable, RoundTimeIsReportedOnlyForTenBouts)
{
    CTableBase base(kRoom, 0, 1, 4, 0, 0, 3);
    SeatFour(base);
    int chair = 0;
    int seconds = 0;
    int minutes = 0;
    // Each start begins the time anew, so every bout reads 61 seconds. At bout 11 the answer turns
    // to 0, yet both values are still filled in.
    for (int bout = 1; bout <= 11; ++bout) {
        ASSERT_EQ(base.CheckStartGame(&chair, OpenParams()), START_OK);
        PlatformClock::Advance(61000);
        EXPECT_EQ(base.GetRoundTime(&seconds, &minutes), bout <= 10 ? 1 : 0) << bout;
        EXPECT_EQ(seconds, 61);
        EXPECT_EQ(minutes, 1);
    }
}

TEST_F(ServerTable, ReadyWithinNeedsItsSwitchAndAFreshTick)
{
    T().SetReadyTick(1, GetTickCount());
    // The tick is fresh, but the check has not been switched on yet.
    EXPECT_FALSE(T().ReadyWithin(1, 5));
    T().SetReadyCheck(1);
    EXPECT_TRUE(T().ReadyWithin(1, 5));
    EXPECT_FALSE(T().ReadyWithin(2, 5));
    // Exactly 5 seconds is already too old.
    PlatformClock::Advance(5000);
    EXPECT_FALSE(T().ReadyWithin(1, 5));
}

TEST_F(ServerTable, NextRoundStartsAtTheWinnerAndRanksThePlayers)
{
    SeatFour(T());
    int chair = 0;
    ASSERT_EQ(T().CheckStartGame(&chair, OpenParams()), START_OK);
    // Chair 2 holds place 1, so the next round starts there.
    const int places[4] = { 3, 4, 1, 2 };
    for (int c = 0; c < 4; ++c)
        T().SetPlace(c, places[c]);
    EXPECT_EQ(T().StartRound(0, 0), 1);
    EXPECT_EQ(T().GetRoundStartChair(), 2);
    EXPECT_EQ(T().GetState(), 0u);
    EXPECT_EQ(T().GetActiveChair(), -1);
    EXPECT_EQ(T().GetBout(), 1);

    NameMap names;
    NameRecord r {};
    strcpy(r.szName, "高手");
    names[4] = r;
    RankingRecord ranking {};
    // Nothing is built before the chairs have state 1 and the players their level index.
    EXPECT_EQ(T().BuildRanking(&ranking, names), 0);
    for (int c = 0; c < 4; ++c) {
        T().SetChairState(c, 1);
        // 4 is the key under which the level's name was stored above.
        T().GetPlayer(c)->nLevelIndex = 4;
    }
    ASSERT_EQ(T().BuildRanking(&ranking, names), 1);
    EXPECT_EQ(ranking.nChairCount, 4);
    EXPECT_EQ(ranking.entries[3].nUserId, 1004);
    EXPECT_EQ(ranking.entries[3].nScore, 100);
    EXPECT_STREQ(ranking.entries[3].szLevelName, "高手");
}

TEST_F(ServerTable, PlaceholdersHideEveryOtherSeat)
{
    auto list = std::make_unique<PlaceholderList>();
    // Zeroed so that entries the call leaves alone can be recognised afterwards.
    memset(list.get(), 0, sizeof(*list));
    list->nCount = 4;
    const int ids[4] = { 5, 0, 7, 8 };
    memcpy(list->nUserIds, ids, sizeof(ids));
    // A real id, so that the 0 expected later proves it was wiped.
    list->briefs[3].nUserId = 8;
    // Member roll 95, look 1, portrait 106, 50 + 10, clothes 0 (raised to 1), then the next seat.
    ScriptedRandom draws({ 95, 1, 106, 50, 0, 10, 0, 3, 0, 185 });
    T().SetRandom(&draws);
    EXPECT_EQ(T().FillPlaceholderPlayers(list.get(), 1, 2), 1);
    const PlaceholderBrief& p = list->briefs[0];
    EXPECT_EQ(p.nUserId, 0);
    EXPECT_EQ(p.nFlags, 1);
    EXPECT_EQ(p.nLook, 1);
    EXPECT_EQ(p.nPortrait, 106);
    EXPECT_EQ(p.nAfterPortrait, 60);
    EXPECT_EQ(p.nClothes, 1);
    EXPECT_STREQ(p.szName, "游戏玩家【甲】");
    EXPECT_EQ(p.szNickname[0], '\0');
    EXPECT_EQ(p.nSilver, 1000);
    EXPECT_EQ(p.nScore, 100);
    EXPECT_EQ(p.nLevel, LevelFromScore(100, 1));
    EXPECT_EQ(list->briefs[3].nUserId, 0);
    EXPECT_EQ(list->briefs[3].nClothes, 185);
    // This seat's draws begin with 3, which gives no flag where the first seat's 95 did.
    EXPECT_EQ(list->briefs[3].nFlags, 0);
    // Chair 1 is empty and chair 2 is the viewer: untouched.
    EXPECT_EQ(list->briefs[1].szName[0], '\0');
    EXPECT_EQ(list->briefs[2].szName[0], '\0');
    // Looks are kept per viewer: chair 2 reads back portrait 106 for seat 0 and clothes 185 for
    // seat 3, while chair 1, for whom nothing was filled, reads 0.
    EXPECT_EQ(T().GetSeatLook(2, 0, 1), 106);
    EXPECT_EQ(T().GetSeatLook(2, 3, 2), 185);
    EXPECT_EQ(T().GetSeatLook(1, 0, 1), 0);
}
