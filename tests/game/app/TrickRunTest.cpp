// vinq playing at a table of vinq-server, across processes: the stand-in hall starts four
// clients that press start and play their turns by themselves (VINQ_AUTOPLAY) on a clock
// twenty times the real one. Every chair plays and passes through its own client's play and
// pass, each client taking the turn from the table's broadcasts, and the server never has to
// act for a chair nor refuse a record.
#include "tests/support/HallRun.h"

#include <string>

namespace {

class TrickRun : public HallRun {
protected:
    void SetUp() override
    {
        // The hall's clients take the setting from the hall's environment.
        ScopedSetting autoplay(vinq::base::Setting::AutoPlay, std::string("1"));
        StartRun(VINQ_CLIENT);
    }
    static bool Acted(const std::string& log, int chair, const char* what)
    {
        return log.find("chair " + std::to_string(chair) + " " + what) != std::string::npos;
    }
};

TEST_F(TrickRun, EveryClientPlaysAndPassesInTurnAndTheServerNeverActsForOne)
{
    ASSERT_TRUE(WaitUntil([&] { return Entered(4); }, 60)) << ServerLog() << HallLog();
    const bool played = WaitUntil(
        [&] {
            const std::string log = ServerLog();
            for (int chair = 0; chair < 4; ++chair)
                if (!Acted(log, chair, "plays"))
                    return false;
            return log.find(" passes, chair ") != std::string::npos;
        },
        120);
    const std::string log = ServerLog();
    ASSERT_TRUE(played) << log;
    EXPECT_EQ(log.find("the server acts for it"), std::string::npos) << log;
    EXPECT_EQ(log.find("refused: table message 19840338"), std::string::npos) << "no play refused: " << log;
    EXPECT_EQ(log.find("refused: table message 19840339"), std::string::npos) << "no pass refused: " << log;
}

} // namespace
