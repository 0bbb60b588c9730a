/*
 * Exercises the card table's data object, whose getters read named fields out of one fixed-size
 * buffer. The tests write raw words at byte offsets and read them back by name, then pass a start
 * record and a hand result through the setters and compare what changed. The current level ties
 * the setters together: a start record overwrites it, while a hand result moves it only when the
 * result names a winner with a usable level.
 */
#include "game/CardTableData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// New levels 4, 5, 6, 7 on chairs 0..3.
HandResult ResultWithPlaces(const int (&places)[4])
{
    // The empty braces zero the remaining fields, so a test sets just what it varies.
    HandResult result {};
    for (int chair = 0; chair < 4; ++chair) {
        result.nPlaces[chair] = places[chair];
        result.nNewLevels[chair] = 4 + chair;
    }
    return result;
}

} // namespace

TEST(CardTableData, StartsZeroedAndReadsTheSnapshotsNamedFields)
{
    CCardTableData data;
    EXPECT_EQ(0, data.GetState());
    EXPECT_EQ(0, data.GetCurrentLevel());
    EXPECT_FALSE(data.IsLookOnShown());
    // The word at offset 8608 below ends the buffer: 8608 + 4 = 8612. A member added, removed or
    // resized breaks this sum.
    EXPECT_EQ(8612, CCardTableData::GetBufferSize());

    // The fields at the offsets the server writes them, through the buffer as a reply fills it.
    auto put = [&](int offset, int32_t value) { std::memcpy(data.GetBuffer() + offset, &value, 4); };
    put(32, 3);
    put(36, 500);
    put(40, 20);
    put(48, 7);
    put(52, 2);
    put(56, 1);
    // The state is a set of bits. The table counts as running with these two set, and no longer
    // once SetState replaces them with the tribute bit.
    put(60, TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    put(68, 90);
    put(72, 3);
    put(80, 25);
    put(84, 15);
    put(88, 12);
    put(124, 6);
    put(8608, 1);
    EXPECT_EQ(3, data.GetBoutNumber());
    EXPECT_EQ(500, data.GetBaseSilver());
    EXPECT_EQ(20, data.GetBaseScore());
    EXPECT_EQ(7, data.GetInfoWord48());
    EXPECT_EQ(2, data.GetFirstChair());
    EXPECT_EQ(1, data.GetActiveChair());
    EXPECT_TRUE(data.IsGameRunning());
    EXPECT_EQ(90, data.GetOfflineWaitTime());
    EXPECT_EQ(3, data.GetStallCheckDelay());
    EXPECT_EQ(25, data.GetTurnTime());
    EXPECT_EQ(15, data.GetReturnTributeTime());
    EXPECT_EQ(12, data.GetTributeTime());
    EXPECT_EQ(6, data.GetCurrentLevel());
    EXPECT_TRUE(data.IsLookOnShown());
    // The play area is the snapshot itself, not a copy, and the result record lies in the same
    // buffer at byte 7372.
    EXPECT_EQ(data.GetSnapshot(), data.GetPlayArea());
    EXPECT_EQ(reinterpret_cast<BYTE*>(data.GetResultData()), data.GetBuffer() + 7372);

    data.SetFirstChair(3);
    // -1 must come back as stored, neither clamped nor wrapped to a chair.
    data.SetActiveChair(-1);
    data.SetState(TABLE_STATE_TRIBUTE);
    EXPECT_EQ(3, data.GetFirstChair());
    EXPECT_EQ(-1, data.GetActiveChair());
    EXPECT_FALSE(data.IsGameRunning());
}

TEST(CardTableData, StartDataReplacesOnlyTheSnapshotsHead)
{
    CCardTableData data;
    // A field outside StartInfo, set first so that a copy running past the head would show as a
    // lost 2.
    data.GetSnapshot()->nLastPlayChair = 2;
    StartInfo info {};
    info.nBout = 4;
    info.nCurrentLevel = 9;
    data.SetStartData(&info);
    EXPECT_EQ(4, data.GetBoutNumber());
    EXPECT_EQ(9, data.GetCurrentLevel());
    EXPECT_EQ(2, data.GetSnapshot()->nLastPlayChair);
}

TEST(CardTableData, ResultDataTakesTheWinnersNewLevel)
{
    struct Case {
        int places[4];
        int level;
    };
    // The current level starts at 2.
    const Case cases[] = {
        { { 1, 3, 2, 4 }, 4 },
        { { 2, 1, 4, 3 }, 5 },
        { { 3, 2, 1, 4 }, 6 },
        { { 4, 3, 2, 1 }, 7 },
        { { 0, 0, 0, 0 }, 2 },
        { { 2, 3, 4, 2 }, 2 },
    };
    for (const Case& c : cases) {
        CCardTableData data;
        data.GetSnapshot()->info.nCurrentLevel = 2;
        HandResult result = ResultWithPlaces(c.places);
        result.bMayLeave = 1;
        data.SetResultData(&result);
        EXPECT_EQ(c.level, data.GetCurrentLevel()) << "places " << c.places[0] << c.places[1] << c.places[2] << c.places[3];
        EXPECT_EQ(0, std::memcmp(&result, data.GetResultData(), sizeof result));
    }
}

TEST(CardTableData, ResultDataKeepsTheLevelForANewLevelNoTablePlays)
{
    const struct {
        int newLevel;
        // New levels from 1 to 13 are taken, tested at both ends; 0, -1, 14 and 99 leave the level
        // at 2. The record itself is stored either way.
        int level;
    } cases[] = { { 0, 2 }, { -1, 2 }, { 14, 2 }, { 99, 2 }, { 1, 1 }, { 13, 13 } };
    for (const auto& c : cases) {
        CCardTableData data;
        data.GetSnapshot()->info.nCurrentLevel = 2;
        HandResult result = ResultWithPlaces({ 1, 2, 3, 4 });
        result.nNewLevels[0] = c.newLevel;
        data.SetResultData(&result);
        EXPECT_EQ(c.level, data.GetCurrentLevel()) << "new level " << c.newLevel;
        EXPECT_EQ(0, std::memcmp(&result, data.GetResultData(), sizeof result));
    }
}

TEST(CardTableData, MemberSwitchesKeepTheirOrder)
{
    CCardTableData data;
    data.SetMemberSwitches(1, 0, 1);
    EXPECT_EQ(1, data.GetMemberSwitch(MEMBER_SWITCH_DOUBLE_SCORE));
    EXPECT_EQ(0, data.GetMemberSwitch(MEMBER_SWITCH_REDUCED_LOSS));
    EXPECT_EQ(1, data.GetMemberSwitch(MEMBER_SWITCH_DAILY_POINTS));
    // The switches are adjacent words at 8596, 8600 and 8604, directly before the word at 8608.
    int32_t stored[3];
    std::memcpy(stored, data.GetBuffer() + 8596, sizeof stored);
    EXPECT_EQ(1, stored[0]);
    EXPECT_EQ(0, stored[1]);
    EXPECT_EQ(1, stored[2]);
}
