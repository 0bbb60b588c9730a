/*
 * Tests what happens around a played hand: levels, points, fees and scores when it is settled, the
 * rules for leaving, the settings, the deposit log, and the records sent to a chair. The fixture
 * seats four players at one table with a manual clock and a seeded generator, so times and deals
 * can be repeated. No cards are played: a test starts a game, writes places, levels or scores
 * straight into the table, then calls the settling step and reads both the result record and the
 * table. Money rules are mostly checked on separate CTableBase objects with literal arrays.
 */
#include "TableTestUtil.h"

#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "rules/CardTable.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

using namespace tabletest;
using vinq::rules::SeededRandom;

namespace {

// Chairs 0 and 2 are partners against 1 and 3. Settings are cleared for each test, so a test sees
// defaults except for what it sets itself.
class Settle : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformClock::UseManual();
        ClearSettings();
        m_table = std::make_unique<CCardTable>(kRoom, 0, 1, 4, 1, 0, 3);
        m_table->SetRandom(&m_random);
        SeatFour(*m_table);
    }
    void TearDown() override
    {
        // The table goes first, while the manual clock is still in force.
        m_table.reset();
        PlatformClock::UseReal();
    }
    CCardTable& T() { return *m_table; }
    // Returns void because the ASSERT macros need it. A failed start leaves only this helper, and
    // the calling test carries on.
    void Started()
    {
        int chair = -1;
        ASSERT_EQ(T().CheckStartGame(&chair, OpenParams()), START_OK);
    }

    // Declared before the table because the table is given its address; members are destroyed in
    // reverse order, so the generator outlives the table.
    SeededRandom m_random { 11 };
    std::unique_ptr<CCardTable> m_table;
};

} // namespace

// One hand won by chair 0, with the state before it and the state expected after it. Level 13 is
// the A, and a match that ends puts the level back to 1. The gain is what the partner's place
// earns, even when the level itself is held at 13.
struct ClimbCase {
    const char* name;
    int variant;            // 0 standard, 1 changshu, 2 changshu and huoshan
    int partnerPlace;
    int oldLevel;
    int lastScore;
    int failCount;
    int newLevel;
    int newFailCount;
    int aState;
    bool ended;
    int passA;
    int gain;
};

// The base fixture supplies the table and WithParamInterface only the row, so SetUp runs afresh
// for each row.
class SettleLevelTest : public Settle, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(SettleLevelTest, WinnersClimbByThePartnersPlace)
{
    const ClimbCase& c = GetParam();
    if (c.variant >= 1)
        SetSetting("changshu", kRoom, 1);
    if (c.variant == 2)
        SetSetting("huoshan", kRoom, 1);
    Started();
    // Chair 0 wins; its partner is chair 2.
    int rest[2];
    // The two places left over go to chairs 1 and 3 in rising order: a partner in third place
    // gives places 1, 2, 3, 4 by chair, and one in second place gives 1, 3, 2, 4.
    int k = 0;
    for (int q = 2; q <= 4; ++q)
        if (q != c.partnerPlace)
            rest[k++] = q;
    const int places[4] = { 1, rest[0], c.partnerPlace, rest[1] };
    for (int ch = 0; ch < 4; ++ch) {
        T().SetPlace(ch, places[ch]);
        T().SetLevel(ch, ch % 2 == 0 ? c.oldLevel : 2);
    }
    // Both partners get the same history, since the rows at the A turn on the last score and the
    // fail count.
    T().SetLastScore(0, c.lastScore);
    T().SetLastScore(2, c.lastScore);
    T().SetFailCount(0, c.failCount);
    T().SetFailCount(2, c.failCount);
    HandResult result;
    T().SettleHand(&result, 0, 0);
    EXPECT_EQ(result.nLevelGains[0], c.gain);
    EXPECT_EQ(result.nLevelGains[2], c.gain);
    EXPECT_EQ(result.nLevelGains[1], 0);
    EXPECT_EQ(result.nNewLevels[0], c.newLevel);
    EXPECT_EQ(result.nNewLevels[2], c.newLevel);
    EXPECT_EQ(T().GetLevel(0), c.newLevel);
    EXPECT_EQ(T().GetFailCount(0), c.newFailCount);
    EXPECT_EQ(result.nAState, c.aState);
    EXPECT_EQ(result.bMatchEnded, c.ended);
    EXPECT_EQ(T().GetPassACount(0), c.passA);
    EXPECT_EQ(T().GetPassACount(2), c.passA);
    EXPECT_EQ(T().GetPassACount(1), 0);
    // The losers keep level 2 unless the match ends, which resets them to 1 along with the
    // winners.
    EXPECT_EQ(result.nNewLevels[1], c.ended ? 1 : 2);
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(result.nPlaces[ch], places[ch]);
        // The places were set by hand and nobody played, so each chair still holds its 27 dealt
        // cards.
        EXPECT_EQ(result.nCardsLeftCount[ch], 27);
    }
}

// In the standard rows a partner in second, third or last place earns 4, 2 or 1, and 10 + 4 runs
// past 13, which ends the match. With changshu second place earns 5, but 11 + 5 stops at 13. From
// 13 a side passes only if its last score was not negative, and a last-placed partner after a
// positive score counts as a failure; the count going from 3 to 4 drops the level to 1. The lambda
// turns the row names into test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Settle, SettleLevelTest, ::testing::Values(
    ClimbCase { "StandardSecond", 0, 2, 3, 0, 0, 7, 0, 0, false, 0, 4 },
    ClimbCase { "StandardThird", 0, 3, 3, 0, 0, 5, 0, 0, false, 0, 2 },
    ClimbCase { "StandardLast", 0, 4, 3, 0, 0, 4, 0, 0, false, 0, 1 },
    ClimbCase { "StandardPastTheA", 0, 2, 10, 0, 0, 1, 0, 0, true, 1, 4 },
    ClimbCase { "ChangshuSecond", 1, 2, 3, 0, 0, 8, 0, 0, false, 0, 5 },
    ClimbCase { "HuoshanSecond", 2, 2, 3, 0, 0, 6, 0, 0, false, 0, 3 },
    ClimbCase { "HuoshanThird", 2, 3, 3, 0, 0, 5, 0, 0, false, 0, 2 },
    ClimbCase { "ChangshuStopsAtTheA", 1, 2, 11, 0, 0, 13, 1, 1, false, 0, 5 },
    ClimbCase { "ChangshuFailsAtTheA", 1, 4, 13, 10, 1, 13, 2, 2, false, 0, 1 },
    ClimbCase { "ChangshuThirdFailureFallsBack", 1, 4, 13, 10, 3, 1, 4, 2, false, 0, 1 },
    ClimbCase { "ChangshuLostLastHandStaysAtA", 1, 4, 13, -10, 1, 13, 1, 1, false, 0, 1 },
    ClimbCase { "ChangshuEvenLastHandPassesLow", 1, 4, 13, 0, 1, 1, 1, 3, true, 1, 1 },
    ClimbCase { "ChangshuPassesTheA", 1, 2, 13, 0, 1, 1, 1, 3, true, 1, 5 },
    ClimbCase { "HuoshanPassesTheA", 2, 2, 13, 5, 1, 1, 1, 3, true, 1, 3 },
    ClimbCase { "ChangshuBigWinAfterLossStays", 1, 2, 13, -5, 1, 13, 1, 1, false, 0, 5 }),
    [](const auto& info) { return std::string(info.param.name); });

// No place is set after the start, so there is no first chair to reward and all four levels stay
// as they were.
TEST_F(Settle, NoWinnerMovesNothing)
{
    Started();
    for (int ch = 0; ch < 4; ++ch)
        T().SetLevel(ch, 6);
    HandResult result;
    T().SettleHand(&result, 0, 0);
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(result.nNewLevels[ch], 6);
        EXPECT_EQ(result.round.nPoints[ch], 0);
        EXPECT_EQ(result.round.nScoreChanges[ch], 0);
    }
}

// The winners get the level gain as points and the losers lose as much. Only the row that ends the
// match under standard rules departs from this: with g = 4 it gives 7 and -1, so the points no
// longer cancel. The changshu row at level 13 gets a plain 5 and -5.
TEST_F(Settle, PointsOfTheHand)
{
    struct Case {
        bool changshu;
        int partnerPlace;
        int oldLevel;
        int winners;
        int losers;
    };
    const Case cases[] = {
        { false, 2, 3, 4, -4 },
        { false, 3, 3, 2, -2 },
        { false, 4, 3, 1, -1 },
        { false, 2, 10, 7, -1 },    // the match ends: g + 3 and 3 - g
        { true, 2, 13, 5, -5 },
    };
    for (const Case& c : cases) {
        ClearSettings();
        if (c.changshu)
            SetSetting("changshu", kRoom, 1);
        // All rows share one table, so the members are reset and seated again before the next
        // start.
        T().ResetMembers(1);
        SeatFour(T());
        Started();
        int places[4] = { 0, 0, c.partnerPlace, 0 };
        places[1] = c.partnerPlace == 2 ? 3 : 2;
        // Places 2, 3 and 4 add up to 9, so the last chair gets what remains: a partner in fourth
        // place gives 2 to chair 1 and 9 - 4 - 2 = 3 to chair 3.
        places[3] = 9 - c.partnerPlace - places[1];
        places[0] = 1;
        for (int ch = 0; ch < 4; ++ch) {
            T().SetPlace(ch, places[ch]);
            T().SetLevel(ch, ch % 2 == 0 ? c.oldLevel : 2);
        }
        HandResult result;
        T().SettleHand(&result, 0, 0);
        EXPECT_EQ(result.round.nPoints[0], c.winners);
        EXPECT_EQ(result.round.nPoints[2], c.winners);
        EXPECT_EQ(result.round.nPoints[1], c.losers);
        EXPECT_EQ(result.round.nPoints[3], c.losers);
        EXPECT_EQ(result.round.nScoreChanges[0], c.winners * T().GetMultiplier());
        EXPECT_EQ(T().GetLastScore(0), result.round.nScoreChanges[0]);
        // The total equals this hand's change alone, so nothing may carry over from the row
        // before.
        EXPECT_EQ(T().GetTotalScore(1), result.round.nScoreChanges[1]);
    }
}

// The charged chair bears the charge, its partner neither pays nor gains, and an opponent gets
// half rounded down: 9 gives 4. At levels 12 and 13 the amounts are higher: a charge of 8 costs
// 10, and a charge of 9 brings an opponent 5.
TEST_F(Settle, PenaltyPoints)
{
    struct Case {
        int level;
        int chair;
        int chargedChair;
        int charge;
        int points;
    };
    const Case cases[] = {
        { 5, 1, 1, 8, -8 }, { 5, 3, 1, 8, 0 }, { 5, 0, 1, 9, 4 },
        { 12, 1, 1, 8, -10 }, { 12, 3, 1, 8, 0 }, { 13, 2, 1, 9, 5 },
    };
    for (const Case& c : cases) {
        T().SetCurrentLevel(c.level);
        EXPECT_EQ(T().GetPenaltyPoints(c.chair, c.chargedChair, c.charge), c.points);
    }
}

TEST_F(Settle, LeavingRulesInOrder)
{
    // Before any start the score limits are 0 to 0: every score is out of range.
    EXPECT_TRUE(T().MayLeave());
    EXPECT_FALSE(T().MustStay());
    EXPECT_TRUE(T().CanStandUp());
    Started();
    EXPECT_TRUE(T().MustStay());
    EXPECT_FALSE(T().CanStandUp());
    // Takes the table out of play, so that the refusals below come from the room settings and not
    // from a running game.
    T().SetState(0);
    SetSetting("leastbout", kRoom, 3);
    EXPECT_FALSE(T().MayLeave());
    EXPECT_TRUE(T().MustStay());
    SetSetting("leastbout", kRoom, 0);
    SetSetting("leastrank", kRoom, 1);
    StartInfo info {};
    T().GetGameInfo(&info, sizeof(info));
    EXPECT_FALSE(T().MayLeave());
    EXPECT_TRUE(T().MustStay());
    // One chair's score beyond the limits is enough to let the table go, although leastrank is
    // still set.
    T().GetPlayer(1)->nScore = 2000000000;
    EXPECT_TRUE(T().MayLeave());
    EXPECT_FALSE(T().MustStay());
    EXPECT_TRUE(T().CanStandUp());
}

// A roll under the chance of 50 doubles a member's win or wipes out a loss. The first draw of 10
// turns 30 into 60 with a bonus of 30, the second turns -30 into 0 with a bonus of -30, so the
// bonus has the sign of the original score. A score of 0 and the chair without the member flag
// stay unchanged.
TEST_F(Settle, MemberRollsDoubleAWinOrCancelALoss)
{
    SetMemberSetting("openfunction", 1);
    SetMemberSetting("Doubleopen", 1);
    SetMemberSetting("Doublechance", 50);
    SetMemberSetting("Reduceopen", 1);
    SetMemberSetting("Reducechance", 50);
    for (int c = 0; c < 4; ++c)
        T().GetPlayer(c)->nFlags = 1;
    T().GetPlayer(3)->nFlags = 0;
    ScriptedRandom draws({ 10, 10, 70 });
    T().SetRandom(&draws);
    int scores[4] = { 30, -30, 0, -20 };
    T().RollMemberBonus(0, 0, scores);
    EXPECT_EQ(scores[0], 60);
    EXPECT_EQ(T().GetMemberBonus(0), 30);
    EXPECT_EQ(scores[1], 0);
    EXPECT_EQ(T().GetMemberBonus(1), -30);
    EXPECT_EQ(scores[2], 0);
    EXPECT_EQ(T().GetMemberBonus(2), 0);
    EXPECT_EQ(scores[3], -20);
    int ids[4] = {};
    int bonuses[4] = {};
    EXPECT_EQ(T().CollectSeatResults(ids, bonuses), 1);
    EXPECT_EQ(ids[0], 1001);
    EXPECT_EQ(bonuses[1], -30);
    SetMemberSetting("Reduceopen", 0);
    int loss[4] = { 0, -30, 0, 0 };
    T().RollMemberBonus(0, 0, loss);
    EXPECT_EQ(loss[1], -30);
    // The second roll must clear the -30 kept from the first one.
    EXPECT_EQ(T().GetMemberBonus(1), 0);
}

// Chair 0 can pay only 100 of its 300, so each winner gets a third of its claim: 100 * 100 / 300 =
// 33. Rounding leaves -100 + 3 * 33 = -1, which is the value returned.
TEST_F(Settle, ProportionalLossesGiveBackTheShortfall)
{
    CTableBase base(kRoom, 0, 1, 4, TABLE_OPTION_PROPORTIONAL, 0, 3);
    int deposits[4] = { 100, 1000, 1000, 1000 };
    int changes[4] = { -300, 100, 100, 100 };
    EXPECT_EQ(base.SettleScores(deposits, changes), -1);
    EXPECT_EQ(changes[0], -100);
    EXPECT_EQ(changes[1], 33);
    EXPECT_EQ(changes[3], 33);
    // Without the option the smallest deposit at the table limits every loss.
    CTableBase plain(kRoom, 0, 1, 4, 0, 0, 3);
    // Chair 0 could pay 200, but chair 1's deposit of 50 is the smallest at the table and caps the
    // loss. The gains shrink to a quarter as well: 100 becomes 25, and 50 becomes 12 after
    // rounding down.
    int deposits2[4] = { 1000, 50, 1000, 1000 };
    int changes2[4] = { -200, 100, 50, 50 };
    plain.SettleScores(deposits2, changes2);
    EXPECT_EQ(changes2[0], -50);
    EXPECT_EQ(changes2[1], 25);
    EXPECT_EQ(changes2[2], 12);
}

// Up to 20000 the fee is the unit for each full hundred: 150 with unit 2 pays 2, and 20000 pays
// 400. A win of just 100 pays nothing, and a unit of 9 charges only 5. Above 20000 the unit no
// longer sets the fee: 20001 with unit 1 pays 400, not 200.
TEST_F(Settle, FeesOfModeSix)
{
    struct Case {
        int win;
        int unit;
        int fee;
    };
    const Case cases[] = {
        { 100, 2, 0 }, { 150, 2, 2 }, { 9900, 1, 99 }, { 20000, 2, 400 }, { 20001, 1, 400 },
        { 200000, 1, 10000 }, { 150, 9, 5 },
    };
    for (const Case& c : cases) {
        CTableBase base(kRoom, 0, 1, 4, 0, 0, 3);
        SeatFour(base);
        StartParams p = OpenParams();
        // Mode and unit reach the table through the start parameters, so the game must start
        // before fees are taken.
        p.nDepositMode = 6;
        p.nFeeUnit = c.unit;
        int chair = 0;
        ASSERT_EQ(base.CheckStartGame(&chair, p), START_OK);
        int deposits[4] = {};
        int changes[4] = { c.win, 0, 0, 0 };
        int fees[4] = {};
        EXPECT_EQ(base.TakeFees(deposits, changes, fees), c.fee) << c.win << " " << c.unit;
        EXPECT_EQ(fees[0], c.fee);
        EXPECT_EQ(changes[0], c.win - c.fee);
    }
}

// Changes and fees together must not exceed zero. -100 + 95 + 5 is 0 and passes untouched; -100 +
// 100 + 5 is 5, so the call returns 0 and clears both arrays.
TEST_F(Settle, CheckBalanceRefusesCreatedMoney)
{
    CTableBase base(kRoom, 0, 1, 4, 0, 0, 3);
    int changes[4] = { -100, 95, 0, 0 };
    int fees[4] = { 0, 5, 0, 0 };
    EXPECT_EQ(base.CheckBalance(changes, fees, 5), 1);
    EXPECT_EQ(changes[1], 95);
    int more[4] = { -100, 100, 0, 0 };
    int fees2[4] = { 0, 5, 0, 0 };
    EXPECT_EQ(base.CheckBalance(more, fees2, 5), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(more[i], 0);
        EXPECT_EQ(fees2[i], 0);
    }
}

// The first draw decides whether a loss is reduced: 55 still passes, 56 does not. The second picks
// how much: 0 and 50 take off a tenth, 90 half and 97 all of it. A tenth off -5 gives -4.5, which
// is cut towards zero to -4. A win is left alone.
TEST_F(Settle, ReduceLossWithAnInjectedGenerator)
{
    CTableBase base(kRoom, 0, 1, 4, 0, 0, 3);
    struct Case {
        int score;
        std::vector<uint32_t> draws;
        int reduced;
    };
    const Case cases[] = {
        { -200, { 10, 50 }, -180 },
        { -5, { 55, 0 }, -4 },
        { -200, { 56, 0 }, -200 },
        { -200, { 0, 90 }, -100 },
        { -200, { 0, 97 }, 0 },
        { 40, { 0, 0 }, 40 },
    };
    for (const Case& c : cases) {
        ScriptedRandom draws(c.draws);
        base.SetRandom(&draws);
        EXPECT_EQ(base.ReduceLoss(c.score), c.reduced) << c.score;
    }
}

TEST_F(Settle, SettingsDefaultsAndValues)
{
    EXPECT_EQ(T().GetFirstThrowTime(), 50);
    EXPECT_EQ(T().GetThrowTime(), 20);
    EXPECT_EQ(T().GetTributeTime(), 10);
    EXPECT_EQ(T().GetKickOffTimeEnter(), 45);
    EXPECT_EQ(T().GetKickOffTimeStart(), 15);
    EXPECT_FALSE(T().IsChangshu());
    EXPECT_FALSE(T().IsMemberFunctionOpen());
    // Only the value 1 switches the variant on, and another room's entry must not affect this one.
    SetSetting("changshu", kRoom, 2);
    EXPECT_FALSE(T().IsChangshu());
    SetSetting("changshu", kRoom, 1);
    SetSetting("changshu", kRoom + 1, 0);
    EXPECT_TRUE(T().IsChangshu());
    SetSetting("FirstThrowTime", kRoom, 33);
    EXPECT_EQ(T().GetFirstThrowTime(), 33);
    T().SetPlayed(TRUE);
    // Once a hand has been played the longer first time no longer applies, and the ordinary throw
    // time of 20 is used even though the setting says 33.
    EXPECT_EQ(T().GetFirstThrowTime(), 20);
    // A deposit table plays 25 seconds.
    for (int c = 0; c < 4; ++c)
        T().SetFlagsA(c, 4);
    StartParams p = OpenParams();
    p.nBaseFactor = 1;
    int chair = 0;
    ASSERT_EQ(T().CheckStartGame(&chair, p), START_OK);
    ASSERT_NE(T().GetDepositBase(), 0);
    EXPECT_EQ(T().GetThrowTime(), 25);
    EXPECT_STREQ(GetServerIniPath().Right(12), "\\ViNqSvr.ini");
}

namespace {

std::string ReadDiskFile(const std::string& path)
{
    // Binary mode keeps the carriage returns that the checks compare. A file that can't be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(Settle, DepositLogHeaderOncePerDay)
{
    // 7 March 2015, 23:59:58 UTC; the log uses local time, so read the date back the same way.
    PlatformClock::UseManual(1000000, 1425772798000LL);
    SYSTEMTIME t;
    GetLocalTime(&t);
    char name[64];
    snprintf(name, sizeof(name), "/PlayerDespoitData%d%02d%02d.log", t.wYear, t.wMonth, t.wDay);
    std::string first = ServerDir() + name;
    // A log left from an earlier run would already have its header, so the test starts without the
    // file.
    std::remove(first.c_str());
    WriteDepositLog("%-10d%-10d%-10d", 77, 1001, 500);
    WriteDepositLog("%-10d%-10d%-10d", 77, 1002, 600);
    std::string text = ReadDiskFile(first);
    const std::string header = "时间         房间ID    用户ID    携带银两\r\n";
    ASSERT_EQ(text.rfind(header, 0), 0u);
    EXPECT_EQ(text.find(header, 1), std::string::npos);
    char line[128];
    // The logger puts the time in front and the line end behind; the format passed in has neither.
    snprintf(line, sizeof(line), "%02d/%02d/%02d     %-10d%-10d%-10d\r\n", t.wHour, t.wMinute, t.wSecond, 77, 1002, 600);
    EXPECT_NE(text.find(line), std::string::npos);

    // A full day on the manual clock changes the date in the file name, so the next write must
    // start a new file with its own header.
    PlatformClock::Advance(24 * 3600 * 1000);
    GetLocalTime(&t);
    snprintf(name, sizeof(name), "/PlayerDespoitData%d%02d%02d.log", t.wYear, t.wMonth, t.wDay);
    std::string second = ServerDir() + name;
    ASSERT_NE(first, second);
    std::remove(second.c_str());
    WriteDepositLog("%-10d%-10d%-10d", 77, 1003, 700);
    EXPECT_EQ(ReadDiskFile(second).rfind(header, 0), 0u);
}

// The log goes into the program directory of the moment, named again or not.
TEST_F(Settle, DepositLogFollowsTheProgramDirectory)
{
    WriteDepositLog("%-10d%-10d%-10d", 77, 1004, 800);
    ScratchFolder other;
    PlatformSetProgramDirectory(other.Path());
    WriteDepositLog("%-10d%-10d%-10d", 77, 1005, 900);
    // Put back before the scratch folder goes away, so that later log writes don't aim at a
    // removed directory.
    PlatformSetProgramDirectory(ServerDir());
    SYSTEMTIME t;
    GetLocalTime(&t);
    char name[64];
    snprintf(name, sizeof(name), "PlayerDespoitData%d%02d%02d.log", t.wYear, t.wMonth, t.wDay);
    // Finding 1005 but not 1004 shows that the path is worked out at each write and not kept from
    // the first.
    const std::string moved = other.Read(name);
    EXPECT_NE(moved.find("1005"), std::string::npos) << moved;
    EXPECT_EQ(moved.find("1004"), std::string::npos) << moved;
}

// The seen array is indexed by the chair that owns a card, not by the viewer.
struct HideCase {
    const char* name;
    int viewer;
    bool partnersShown;
    bool hideOwn;
    bool seen[4];
};

class SnapshotTest : public Settle, public ::testing::WithParamInterface<HideCase> {};

TEST_P(SnapshotTest, HidesTheCardsAChairMayNotSee)
{
    const HideCase& c = GetParam();
    if (c.partnersShown)
        for (int ch = 0; ch < 4; ++ch)
            T().SetFlagsA(ch, 1);
    Started();
    auto snap = std::make_unique<TableSnapshot>();
    ASSERT_EQ(T().GetSeatTableData(snap.get(), sizeof(*snap), c.viewer, c.hideOwn), 7372);
    for (int j = 0; j < 108; ++j) {
        const CardRecord& card = snap->cards[j];
        const CardRecord& real = T().Card(j);
        EXPECT_EQ(card.nOwner, real.nOwner);
        // The owner and its card count stay visible on hidden cards too.
        EXPECT_EQ(card.nOwnerCount, 27);
        if (c.seen[real.nOwner]) {
            EXPECT_EQ(card.nCode, real.nCode);
            EXPECT_EQ(card.nSuit, real.nSuit);
        } else {
            // A hidden card is blanked in all four fields, as a point or suit left in place would
            // give it away.
            EXPECT_EQ(card.nCode, -1);
            EXPECT_EQ(card.nPoint, 0);
            EXPECT_EQ(card.nSuit, 0);
            EXPECT_EQ(card.nRank, 0);
        }
    }
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(snap->blocks[ch].nCardCount, ch == c.viewer ? 27 : 0);
    EXPECT_EQ(snap->info.nTurnSeconds, 0);
    EXPECT_EQ(snap->nLastPlayChair, -1);
}

// Hiding the viewer's own cards outranks the partner flag: with both set, nothing is seen.
INSTANTIATE_TEST_SUITE_P(Settle, SnapshotTest, ::testing::Values(
    HideCase { "Player", 1, false, false, { false, true, false, false } },
    HideCase { "PartnersShown", 0, true, false, { true, false, true, false } },
    HideCase { "Looker", 2, false, true, { false, false, false, false } },
    HideCase { "LookerWithPartnersShown", 2, true, true, { false, false, false, false } },
    HideCase { "HideOwn", 3, false, true, { false, false, false, false } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settle, SnapshotClockIsLimitedByThePhase)
{
    Started();
    PlatformClock::Advance(70000);
    auto snap = std::make_unique<TableSnapshot>();
    T().GetSeatTableData(snap.get(), sizeof(*snap), 0, FALSE);
    // 70 seconds have passed, but the value is held at the phase's limit less 5, here 50 - 5.
    EXPECT_EQ(snap->info.nTurnSeconds, 45);   // first play 50 seconds
    T().SetState(TABLE_STATE_RUNNING);
    T().GetSeatTableData(snap.get(), sizeof(*snap), 0, FALSE);
    // In the bare running state the same 70 seconds give -5, as if the limit were 0.
    EXPECT_EQ(snap->info.nTurnSeconds, -5);
}

TEST_F(Settle, StartRecordCarriesTheChairsCards)
{
    for (int ch = 0; ch < 4; ++ch)
        T().SetFlagsA(ch, 1);
    Started();
    auto info = std::make_unique<StartInfo>();
    EXPECT_EQ(T().GetSeatStartData(info.get(), sizeof(*info), 1, 0), 27);
    int own[HAND_SLOTS];
    int partner[HAND_SLOTS];
    T().GetChairCards(1, own);
    T().GetChairCards(3, partner);
    EXPECT_EQ(0, memcmp(info->nOwnCards, own, 27 * sizeof(int)));
    EXPECT_EQ(0, memcmp(info->nPartnerCards, partner, 27 * sizeof(int)));
    // Slots past the dealt 27 are filled with -1.
    EXPECT_EQ(info->nOwnCards[27], -1);
    // A nonzero last argument is returned as it is and no cards are sent. The record is reused on
    // purpose: the second call must overwrite the cards from the first.
    EXPECT_EQ(T().GetSeatStartData(info.get(), sizeof(*info), 1, 7), 7);
    for (int i = 0; i < HAND_SLOTS; ++i) {
        EXPECT_EQ(info->nOwnCards[i], -1);
        EXPECT_EQ(info->nPartnerCards[i], -1);
    }
    EXPECT_EQ(info->nBout, 1);
    EXPECT_EQ(info->nWaitSeconds, 90);
    EXPECT_EQ(info->nCheckSeconds, 3);
}

// Follows one deposit game through start, settling, fees and the round record, and checks that the
// levels, points, deposits and player totals agree with each other.
TEST_F(Settle, AWholeHandIsDealtSettledAndScored)
{
    for (int ch = 0; ch < 4; ++ch)
        T().SetFlagsA(ch, 4);
    StartParams p = OpenParams();
    p.nBaseFactor = 1;
    p.nDepositMode = 6;
    p.nFeeUnit = 1;
    int chair = -1;
    ASSERT_EQ(T().CheckStartGame(&chair, p), START_OK);
    int base = T().GetDepositBase();
    ASSERT_GT(base, 0);
    // The message handling plays the hand out: chair 2 first, its partner chair 0 second.
    const int places[4] = { 2, 3, 1, 4 };
    for (int ch = 0; ch < 4; ++ch)
        T().SetPlace(ch, places[ch]);
    // FinishRound gets only the round member but also fills the level fields around it, so the
    // round must sit inside a whole HandResult.
    auto result = std::make_unique<HandResult>();
    NameMap names;
    NameRecord r {};
    // Twelve characters are too long for the field. At two bytes each, seven make the 14 bytes
    // checked below, and an eighth would go past 15.
    strcpy(r.szName, "新手上路了一二三四五六七");
    for (uint32_t level = 0; level < 20; ++level)
        names[level] = r;
    ASSERT_EQ(T().FinishRound(&result->round, 0, 0, FALSE, names), 1);
    EXPECT_EQ(result->nLevelGains[2], 4);
    EXPECT_EQ(result->nNewLevels[0], 5);
    EXPECT_EQ(result->round.nPoints[1], -4);
    EXPECT_EQ(result->round.nDepositChanges[1], -4 * base);
    EXPECT_EQ(result->round.nDepositChanges[0], 4 * base);
    EXPECT_EQ(result->round.nChairCount, 4);
    EXPECT_EQ(result->round.nBout, 1);
    int sum = 0;
    for (int ch = 0; ch < 4; ++ch)
        sum += result->round.nDepositChanges[ch] + result->round.nFees[ch];
    // What the losers pay must turn up as winnings or fees, with nothing created or lost.
    EXPECT_EQ(sum, 0);
    // Players are seated with a score of 100 and a deposit of 1000, and settling adds the changes
    // to the table's own copy.
    EXPECT_EQ(T().GetPlayer(0)->nScore, 100 + result->round.nScoreChanges[0]);
    EXPECT_EQ(T().GetPlayer(1)->nDeposit, 1000 + result->round.nDepositChanges[1]);
    // The level name is cut to 15 bytes on a character boundary.
    EXPECT_EQ(strlen(result->round.szLevelNames[0]), 14u);
    EXPECT_EQ(result->bMayLeave, 1);

    // 125000 ms gives 125 seconds and 2 full minutes in the records.
    PlatformClock::Advance(125000);
    RoundRecordHeader header {};
    PlayerResultRecord records[8] {};
    // Only the four seated chairs produce records, although the array has room for eight. The 9
    // passed in comes back as each record's value.
    EXPECT_EQ(T().BuildRoundRecord(&result->round, 9, &header, records), 4);
    EXPECT_EQ(header.nChairCount, 4);
    EXPECT_EQ(header.nRoomId, kRoom);
    EXPECT_EQ(header.nFlags, 0);
    const PlayerResultRecord& r1 = records[1];
    EXPECT_EQ(r1.nUserId, 1002);
    EXPECT_EQ(r1.nRoomId, kRoom);
    EXPECT_EQ(r1.nValue, 9);
    EXPECT_EQ(r1.nChair, 1);
    EXPECT_EQ(r1.nScoreChange, result->round.nScoreChanges[1]);
    EXPECT_EQ(r1.nDepositChange, -4 * base);
    EXPECT_EQ(r1.bLoss, 1);
    EXPECT_EQ(r1.bWin, 0);
    EXPECT_EQ(r1.nMinutes, 2);
    EXPECT_EQ(r1.nSeconds, 125);
    EXPECT_STREQ(r1.szLevelName, result->round.szLevelNames[1]);
    T().AddRoundValues(records);
    EXPECT_EQ(T().GetPlayer(1)->nRoundValue, 2);
}

TEST_F(Settle, LossLimitsAndShares)
{
    StartParams p = OpenParams();
    p.nLossCap = 80;
    p.nLossShare = 10;
    int chair = -1;
    ASSERT_EQ(T().CheckStartGame(&chair, p), START_OK);
    ASSERT_EQ(T().GetMultiplier(), 5);
    int share = 0;
    // The loss is points times the multiplier, then capped: -30 * 5 = -150 becomes -80, while -10
    // * 5 = -50 stays below the cap. The share is a tenth of the limited loss, so 8 and 5.
    EXPECT_EQ(T().LimitLoss(0, -30, &share), -80);
    EXPECT_EQ(share, 8);
    EXPECT_EQ(T().LimitLoss(0, -10, &share), -50);
    EXPECT_EQ(share, 5);
    T().GetPlayer(0)->nScore = 20;
    // A player can't lose more than the score held, so -50 stops at -20.
    EXPECT_EQ(T().LimitLoss(0, -10, &share), -20);
    EXPECT_EQ(T().ShareOf(1, 1, 100), 0);
    // The loser gets no share. 100 split three ways is 33 with 1 left over, and chair 0 receives
    // the extra point.
    EXPECT_EQ(T().ShareOf(0, 1, 100), 34);
    EXPECT_EQ(T().ShareOf(3, 1, 100), 33);
}
