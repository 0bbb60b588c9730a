#include "platform/base/CRuntime.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <climits>
#include <clocale>
#include <string>

namespace {

struct AtoiCase {
    const char* text;
    int expected;
};

class Atoi : public testing::TestWithParam<AtoiCase> { };

TEST_P(Atoi, TakesTheLeadingNumberAndSaturates)
{
    EXPECT_EQ(PlatformAtoi(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Atoi,
    testing::Values(AtoiCase { "123", 123 }, AtoiCase { "  -42abc", -42 }, AtoiCase { "+7", 7 }, AtoiCase { "abc", 0 },
        AtoiCase { "", 0 }, AtoiCase { "-", 0 }, AtoiCase { "2147483647", INT_MAX }, AtoiCase { "2147483648", INT_MAX },
        AtoiCase { "-2147483648", INT_MIN }, AtoiCase { "-2147483649", INT_MIN },
        AtoiCase { "99999999999999999999999", INT_MAX }, AtoiCase { "0x1F", 0 }, AtoiCase { "12|server|31181", 12 }));

TEST(Atoi, NullIsZero) { EXPECT_EQ(PlatformAtoi(nullptr), 0); }

TEST(Strtol, UsesTheWindowsLongAndReportsOverflow)
{
    char* end = nullptr;
    errno = 0;
    EXPECT_EQ(PlatformStrtol("4294967296x", &end, 10), INT32_MAX);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_STREQ(end, "x");
    EXPECT_EQ(PlatformStrtol("0x1fz", &end, 16), 31);
    EXPECT_STREQ(end, "z");
    EXPECT_EQ(PlatformStrtol("0x1f", nullptr, 0), 31);
    EXPECT_EQ(PlatformStrtol("017", nullptr, 0), 15);
    const char* none = "zz";
    EXPECT_EQ(PlatformStrtol(none, &end, 10), 0);
    EXPECT_EQ(end, none);
}

TEST(Atof, IgnoresTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(PlatformAtof("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(PlatformAtof(" -2.25e1abc"), -22.5);
    EXPECT_DOUBLE_EQ(PlatformAtof("x"), 0.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Itoa, WritesDigitsInTheRadix)
{
    char buffer[40];
    EXPECT_STREQ(PlatformItoa(-123, buffer, 10), "-123");
    EXPECT_STREQ(PlatformItoa(INT_MIN, buffer, 10), "-2147483648");
    EXPECT_STREQ(PlatformItoa(-1, buffer, 16), "ffffffff");
    EXPECT_STREQ(PlatformItoa(5, buffer, 2), "101");
    EXPECT_STREQ(PlatformUltoa(4294967295u, buffer, 10), "4294967295");
    EXPECT_STREQ(PlatformUltoa(35, buffer, 36), "z");
}

TEST(Rand, FollowsTheMicrosoftSequenceAndReseeds)
{
    PlatformSrand(1);
    const int expected[] = { 41, 18467, 6334, 26500, 19169 };
    for (int value : expected)
        EXPECT_EQ(PlatformRand(), value);
    PlatformSrand(108000);
    int first = PlatformRand();
    PlatformSrand(108000);
    EXPECT_EQ(PlatformRand(), first);
    for (int i = 0; i < 1000; ++i) {
        int value = PlatformRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, PLATFORM_RAND_MAX);
    }
}

}
