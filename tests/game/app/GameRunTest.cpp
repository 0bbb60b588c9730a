// vinq as the run starts it, across processes: the stand-in hall starts one client per seat,
// each connects to the stand-in server, checks its version, enters the table and shows its
// frame; the one whose frame is closed asks whether a game runs, stands up and tells the hall.
#include "tests/support/HallRun.h"
#include "tests/support/ScratchBridge.h"

namespace {

testing::Environment* const bridge = testing::AddGlobalTestEnvironment(new ScratchBridge);

class GameRun : public HallRun {
protected:
    void SetUp() override { StartRun(VINQ_CLIENT); }
};

TEST_F(GameRun, FourClientsEnterAndTheClosedOneLeavesThroughTheServerAndTheHall)
{
    ASSERT_TRUE(WaitUntil([&] { return Count(ServerLog(), "reply 200500") == 4; })) << ServerLog() << HallLog();
    const std::string entered = ServerLog();
    EXPECT_EQ(Count(entered, "request 201001"), 4u) << "each checks its version";
    EXPECT_EQ(Count(entered, "request 200110"), 4u) << "each enters";
    EXPECT_EQ(Count(HallLog(), "in WM_HALL_REGISTER"), 4u);

    HWND first = Frame(1001);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(PostMessage(first, WM_CLOSE, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return Count(HallLog(), "(goodbye, 188 bytes)") == 4; })) << HallLog();
    EXPECT_NE(HallLog().find("user 1001, table 3, chair 0"), std::string::npos) << HallLog();
    const std::string server = ServerLog();
    EXPECT_NE(server.find("(uid 1001): request 201130"), std::string::npos) << server;
    EXPECT_NE(server.find("(uid 1001): request 201120"), std::string::npos) << server;
    EXPECT_EQ(m_hall.Wait(), 0);
}

} // namespace
