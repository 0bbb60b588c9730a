// The framework's connection against the stand-in game server program itself: the start-up
// requests (version, enter, statistics, game running), the safe box with its challenge and
// transfers, the table requests and the leave, as the client sends them and reads the answers.
#include "tests/framework/ConnectionTestSupport.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// The test application's room, table and chair, with a second table to move to.
std::string ProgramDescription()
{
    const int config = ROOM_CONFIG_SAFEBOX_IN_GAME | ROOM_CONFIG_TABLE_REQUEST | ROOM_CONFIG_TABLE_CHANGE;
    return "[room " + std::to_string(kRoomId) + "]\ngame = " + std::to_string(kGameId)
        + "\nname = r\narea = a\ntitle = t\noptions = " + std::to_string(ROOM_OPTION_SILVER) + "\nconfig = "
        + std::to_string(config) + "\n[table " + std::to_string(kRoomId) + " " + std::to_string(kTableNo)
        + "]\nseats = " + std::to_string(kOtherUser) + " 0 " + std::to_string(kOwnUser) + "\n[table "
        + std::to_string(kRoomId) + " " + std::to_string(kTableNo + 1) + "]\nseats = 0\n[user "
        + std::to_string(kOwnUser) + "]\nname = own\nsilver = " + std::to_string(kOwnSilver)
        + "\nsafebox = 20000\nprotect = 12345\nmember = 1\n[user " + std::to_string(kOtherUser) + "]\nname = other\n";
}

class ServerProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartLoopbackSockets();
        m_folder.Write("description.txt", ProgramDescription());
        m_server = std::make_unique<PeerProgram>(VINQ_SERVER_PROGRAM,
            std::vector<std::string> { "--port", "0", "--config", vinq::net::DeploymentConfigPath(), "--description",
                m_folder / "description.txt" });
        const int port = m_server->Port();
        ASSERT_GT(port, 0);
        m_connection.InitCodec();
        m_connection.SetNotifyThread(GetCurrentThreadId());
        int proxyFailed = 0;
        ASSERT_TRUE(m_connection.Connect("", "127.0.0.1", port, &proxyFailed));
    }
    void TearDown() override
    {
        m_connection.Disconnect();
        EXPECT_EQ(m_server->Stop(), 0);
        DropQueuedSocketEvents();
    }
    std::string Log() { return m_server->Errors(); }

    ScratchFolder m_folder;
    ConnectionState m_state;
    CTestConnection m_connection { m_state.app };
    std::unique_ptr<PeerProgram> m_server;
};

TEST_F(ServerProgramTest, TheStartUpRequestsAreAnsweredAsTheClientReadsThem)
{
    CString error;
    int newerMajor = -1, newerMinor = -1;
    EXPECT_TRUE(m_connection.CheckVersion(error, newerMajor, newerMinor)) << static_cast<const char*>(error);
    ASSERT_TRUE(m_connection.EnterGame(error)) << static_cast<const char*>(error);
    EXPECT_EQ(m_state.frame.view.armed, 1);
    EXPECT_FALSE(m_state.app.m_bGameDataReceived) << "no hand runs";
    EXPECT_TRUE(m_connection.ReportNetStats());
    EXPECT_EQ(m_connection.QueryGameRunning(), 0);
    EXPECT_EQ(m_connection.LeaveGame(error, kOwnUser, kOwnChair), 0) << "leaving is allowed";
    const std::string log = Log();
    for (const char* line : { "request 201001", "request 200110", "request 201020", "request 201130", "request 201125" })
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(ServerProgramTest, TheSafeBoxChallengesAndMovesSilverBothWays)
{
    CString error;
    ASSERT_TRUE(m_connection.EnterGame(error)) << static_cast<const char*>(error);
    BYTE query[24] = {};
    int code = 0;
    ASSERT_TRUE(m_connection.QuerySafeBox(error, query, code));
    int32_t check = 0;
    std::memcpy(&check, query + 4, 4);
    // 12345: the groups 1234 and 5.
    EXPECT_FALSE(m_connection.WithdrawFromSafeBox(error, 1000, 1234 + 5 + check / 10000 + check % 10000 + 1));
    EXPECT_EQ(error, "保护密码计算结果错误。");
    ASSERT_TRUE(m_connection.QuerySafeBox(error, query, code));
    std::memcpy(&check, query + 4, 4);
    EXPECT_TRUE(m_connection.WithdrawFromSafeBox(error, 1000, 1234 + 5 + check / 10000 + check % 10000));
    EXPECT_EQ(error, "银子已经成功划入您指定的游戏。");
    BYTE record[32] = {};
    ASSERT_TRUE(m_connection.OpenSafeBox(error, record));
    EXPECT_EQ(Bytes(record, record + 8), Ints({ kOwnUser, 19000 }));
    int amount = 7000;
    EXPECT_FALSE(m_connection.DepositToSafeBox(error, amount, code));
    EXPECT_EQ(code, 60005);
    EXPECT_EQ(error, "您的划帐数额超过现在拥有的金额。") << "5000 + 1000 in the game";
    amount = 6000;
    EXPECT_TRUE(m_connection.DepositToSafeBox(error, amount, code));
    ASSERT_TRUE(m_connection.OpenSafeBox(error, record));
    EXPECT_EQ(Bytes(record + 4, record + 8), Ints({ 25000 }));
}

TEST_F(ServerProgramTest, TableRequestsSeatThePlayerAtATableWithRoom)
{
    CString error;
    ASSERT_TRUE(m_connection.EnterGame(error)) << static_cast<const char*>(error);
    EXPECT_TRUE(m_connection.RequestTable(error));
    EXPECT_EQ(m_state.frame.view.stopped, 1);
    EXPECT_TRUE(m_connection.RequestNewTable(error));
    EXPECT_EQ(m_state.frame.view.stopped, 2);
    EXPECT_NE(m_server->ErrorsOnceContaining("push 211700").find("push 211700"), std::string::npos) << "moved to the other table";
}

} // namespace
