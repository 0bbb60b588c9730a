/*
 * Checks the free helper functions that turn scores into levels and bases, look up names by key,
 * and test or fill int arrays. No table, clock or settings are involved, so each test builds its
 * own small input. The level cases run one score through both threshold tables, since the two give
 * different levels for the same score.
 */
#include "rules/TableHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

struct LevelCase {
    const char* name;
    int score;
    int base;
    int low;    // LevelFromScore
    int high;   // LevelFromScoreHigh
};

class LevelFromScoreTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelFromScoreTest, LooksUpBothThresholdTables)
{
    const LevelCase& c = GetParam();
    EXPECT_EQ(LevelFromScore(c.score, c.base), c.low);
    EXPECT_EQ(LevelFromScoreHigh(c.score, c.base), c.high);
}

// The base scales the score. 2147483647 at base 100000 counts like 21474 at base 1, while a
// threshold such as 86640 multiplied by 100000 would not fit an int.
INSTANTIATE_TEST_SUITE_P(TableHelpers, LevelFromScoreTest, ::testing::Values(
    LevelCase { "TopOfTableA", 86640, 1, 19, 15 },
    LevelCase { "JustBelowTheTop", 86639, 1, 18, 15 },
    LevelCase { "BelowTen", 9, 1, 0, 0 },
    LevelCase { "Negative", -5, 1, 0, 0 },
    LevelCase { "Zero", 0, 1, 0, 0 },
    LevelCase { "BaseTen", 100, 10, 1, 1 },
    LevelCase { "TwentyThousand", 20000, 1, 14, 13 },
    LevelCase { "HundredThousand", 100000, 1, 19, 16 },
    LevelCase { "NoOverflow", 2147483647, 100000, 15, 13 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableHelpers, BaseFromMinimum)
{
    int two[] = { 350, 900 };
    EXPECT_EQ(BaseFromMinimum(two, 25, 2), 6);
    int one[] = { 50 };
    EXPECT_EQ(BaseFromMinimum(one, 0, 1), 1);
    int big[] = { 1000, 5000 };
    EXPECT_EQ(BaseFromMinimum(big, 9, 2), 8);
}

TEST(TableHelpers, ValueFromMinimumLooksUpTheSmallest)
{
    int scores[] = { 5000, 250, 90000 };
    EXPECT_EQ(ValueFromMinimum(scores, 3, 1), 10);   // 250 is level 5
    // The smallest score is 0, and the result is still 1.
    int low[] = { 0, 100 };
    EXPECT_EQ(ValueFromMinimum(low, 2, 1), 1);
}

TEST(TableHelpers, FindUserNameCopiesTheKeysName)
{
    NameMap names;
    NameRecord r {};
    r.nValue = 7;
    strcpy(r.szName, "\xd0\xc2\xca\xd6");
    names[3] = r;
    char out[32];
    // A known text shows that a missing key leaves the buffer alone.
    strcpy(out, "untouched");
    EXPECT_EQ(FindUserName(names, 4, out), 0);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(FindUserName(names, 3, out), 1);
    EXPECT_STREQ(out, "\xd0\xc2\xca\xd6");
    // A record filled to its end still gives a terminated text.
    memset(names[5].szName, 'x', sizeof(names[5].szName));
    LookupUserName(names, 5, out);
    // 31 characters and the terminator fill out exactly.
    EXPECT_EQ(strlen(out), 31u);
}

TEST(TableHelpers, FlagTestsAndFillers)
{
    int words[] = { 6, 7, 14 };
    EXPECT_EQ(AllHaveFlags(words, 3, 2), 1);
    EXPECT_EQ(AllHaveFlags(words, 3, 6), 1);
    // 6 lacks bit 8, and one word without it is enough to fail.
    EXPECT_EQ(AllHaveFlags(words, 3, 4 | 8), 0);
    // With no words, "all" holds and "any" does not.
    EXPECT_EQ(AllHaveFlags(words, 0, 0x4000), 1);
    EXPECT_EQ(AnyHasFlags(words, 3, 8 | 4), 1);
    // 7 has bit 1 and 14 has bit 8, but no single word has both.
    EXPECT_EQ(AnyHasFlags(words, 3, 1 | 8), 0);
    EXPECT_EQ(AnyHasFlags(words, 0, 1), 0);
    int values[4] = { 1, 2, 3, 4 };
    FillMinusOne(values, 0);
    EXPECT_EQ(SumInts(values, 4), 10);
    FillMinusOne(values, 3);
    EXPECT_EQ(values[2], -1);
    // Three times -1 plus the untouched 4.
    EXPECT_EQ(SumInts(values, 4), 1);
}
