#include "peers/web/WebBehaviour.h"

#include <gtest/gtest.h>

#include <string>

using namespace vinq::peers;

TEST(WebBehaviour, ReadsEverySection)
{
    const char kText[] = "; modes for the sign-in tests\r\n"
                         "[Reply]\r\n"
                         "Chunked = 1\r\n"
                         "[notice]\n"
                         "Variant=UPPER\n"
                         "[checkin]\n"
                         "Mode=failstatus\n"
                         "SlowMs=1500\n"
                         "User12345=notjson\n"
                         "Signed1001=2\n"
                         "# per path\n"
                         "[paths]\n"
                         "//Checkin//addcheckin=cut\n";
    WebBehaviour behaviour;
    std::string error;
    ASSERT_TRUE(ReadWebBehaviour(kText, &behaviour, &error)) << error;
    EXPECT_TRUE(behaviour.chunked);
    EXPECT_EQ(behaviour.notice, NoticeVariant::Upper);
    EXPECT_EQ(behaviour.slowMs, 1500);
    EXPECT_EQ(behaviour.ModeFor(12345, "/Checkin/addcheckin"), CheckInMode::NotJson) << "the user's mode comes first";
    EXPECT_EQ(behaviour.ModeFor(7, "/Checkin/addcheckin"), CheckInMode::Cut) << "then the path's, slashes collapsed";
    EXPECT_EQ(behaviour.ModeFor(7, "/Checkin/GetCheckInByPeriod"), CheckInMode::FailStatus);
    EXPECT_EQ(behaviour.SignedBefore(1001), 2);
    EXPECT_EQ(behaviour.SignedBefore(7), 0) << "a user the file does not name signed on no day";
}

TEST(WebBehaviour, RefusesWhatItDoesNotKnowNamingTheLine)
{
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        { "[reply]\nChunked=2\n", "line 2: Chunked is 0 or 1" },
        { "[replies]\n", "line 1: unknown section" },
        { "[reply\n", "line 1: unclosed section name" },
        { "Mode=cut\n", "line 1: entry outside a section" },
        { "[checkin]\nMode=sometimes\n", "line 2: unknown sign-in mode" },
        { "[checkin]\nUserx=cut\n", "line 2: User is followed by a user id" },
        { "[checkin]\nUser99999999999=cut\n", "line 2: User is followed by a user id" },
        { "[checkin]\nSlowMs=-1\n", "line 2: SlowMs is 0..3600000" },
        { "[checkin]\nSigned=2\n", "line 2: Signed is followed by a user id" },
        { "[checkin]\nSigned1001=5\n", "line 2: Signed days are 0..4" },
        { "[checkin]\nSigned1001=two\n", "line 2: Signed days are 0..4" },
        { "[checkin]\nColour=cut\n", "line 2: unknown key" },
        { "[notice]\nVariant\n", "line 2: no '=' in the entry" },
        { "[notice]\n=normal\n", "line 2: empty key" },
        { "[paths]\nCheckin=cut\n", "line 2: a path begins with '/'" },
        { "[notice]\nVariant=" + std::string(kMaxBehaviourLine, 'x') + "\n", "line 2: line too long" },
        { std::string(kMaxBehaviourFile + 1, '\n'), "file too large" },
    };
    for (const Case& c : cases) {
        WebBehaviour behaviour;
        behaviour.slowMs = 7;
        std::string error;
        EXPECT_FALSE(ReadWebBehaviour(c.text, &behaviour, &error)) << c.text.substr(0, 40);
        EXPECT_EQ(error, c.error) << c.text.substr(0, 40);
        EXPECT_EQ(behaviour.slowMs, 7) << "a refused file changes nothing";
    }
}
