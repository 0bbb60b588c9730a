// The shell client as the run starts it, across processes: vinq-server, vinq-web and
// vinq-hall with four vinq-shell clients, headless on a clock twenty times faster.
#include "framework/HallRecords.h"
#include "tests/support/HallRun.h"
#include "tests/support/ScratchBridge.h"
#include "tests/framework/shell/ShellClient.h"

#include <csignal>

namespace {

testing::Environment* const bridge = testing::AddGlobalTestEnvironment(new ScratchBridge);

class ShellRun : public HallRun {
protected:
    void SetUp() override { StartRun(VINQ_SHELL_CLIENT); }
};

TEST_F(ShellRun, FourClientsEnterReportAndLeaveTogetherWhenOneCloses)
{
    // All four register with the hall and enter the game.
    ASSERT_TRUE(WaitUntil([&] { return Count(ServerLog(), "reply 200500") == 4; })) << ServerLog() << HallLog();
    EXPECT_EQ(Count(HallLog(), "in WM_HALL_REGISTER"), 4u);
    // A minute of the run's clock later, each reports its statistics.
    EXPECT_TRUE(WaitUntil([&] { return Count(ServerLog(), "request 201020") >= 4; })) << ServerLog();

    // One closes: it asks whether a game runs, stands up and says goodbye; the others hear of
    // it, show the departure and close three seconds later, each with its goodbye.
    HWND first = Frame(1001);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(PostMessage(first, WM_SHELL_CLOSE, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return Count(HallLog(), "(goodbye, 188 bytes)") == 4; })) << HallLog();
    const std::string hall = HallLog();
    EXPECT_NE(hall.find("user 1001, table 3, chair 0"), std::string::npos) << hall;
    const std::string server = ServerLog();
    EXPECT_NE(server.find("(uid 1001): request 201130"), std::string::npos) << server;
    EXPECT_NE(server.find("(uid 1001): request 201120"), std::string::npos) << server;
    // The hall ends once every client it started has ended.
    EXPECT_EQ(m_hall.Wait(), 0);
}

TEST_F(ShellRun, EveryClientQuitsWhenTheHallIsGone)
{
    ASSERT_TRUE(WaitUntil([&] { return Count(ServerLog(), "reply 200500") == 4; })) << ServerLog();
    const pid_t hall = m_hall.Pid();
    ::kill(hall, SIGKILL);
    m_hall.Wait();
    // Each client sees the hall's window gone within a second and closes its connection.
    EXPECT_TRUE(WaitUntil([&] { return Count(ServerLog(), "closed by the client") == 4; }, 10)) << ServerLog();
}

} // namespace
