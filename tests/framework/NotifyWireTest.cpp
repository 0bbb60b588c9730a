// The server's notification bodies over a real connection: the stand-in core pushes them on
// loopback, the socket worker hands each over as WM_GAME_SOCKET_EVENT, and the notification
// handler takes the message's body with its length, as the main frame passes it on.
#include "tests/framework/ConnectionTestSupport.h"

#include "framework/GameFrameWnd.h"
#include "framework/GameNotifyHandler.h"
#include "framework/GameRequests.h"
#include "peers/server/core/NotifyBodies.h"

using namespace vinq::peers;

namespace {

class NotifyWireTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_core->Answer(vinq::framework::kRequestEnterGame, 200500);
        ASSERT_TRUE(ConnectDirectly());
        CString error;
        ASSERT_TRUE(m_connection.EnterGame(error));
        m_core->Run([&] { m_client = m_core->FindUser(kOwnUser); });
        ASSERT_NE(m_client, 0);
    }

    // Pushes the body and hands what arrives to the handler; false when nothing arrived.
    bool Push(int code, const std::vector<uint8_t>& body)
    {
        m_core->Run([&] { m_core->Push(m_client, code, body); });
        for (int i = 0; i < 300; ++i) {
            MSG msg;
            if (!PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            auto* route = reinterpret_cast<NetRoute*>(msg.wParam);
            auto* message = reinterpret_cast<NetMessage*>(msg.lParam);
            const bool match = message->header.nCode == code;
            if (match)
                m_handler.DispatchNotification(message->header.nCode, message->pData, message->nDataLen);
            vinq::net::DeleteNetRecords(route, message);
            return match;
        }
        return false;
    }

    CGameNotifyHandler m_handler;
    int m_client { 0 };
};

TEST_F(NotifyWireTest, PushedBodiesChangeTheRecordsTheyName)
{
    CConnectionTestApp& app = m_state.app;
    PlayerBrief newcomer {};
    newcomer.nUserId = 3003;
    newcomer.nTableNo = kTableNo;
    newcomer.nChairNo = 1;
    std::strcpy(newcomer.szName, "丙");
    ASSERT_TRUE(Push(kPlayerSeatedCode, PlayerSeatedBody(newcomer)));
    EXPECT_EQ(app.GetSeatUserId(1), 3003);
    EXPECT_EQ(app.GetSeatName(1), "丙");

    ASSERT_TRUE(Push(kScoresCode, ScoresBody({ { 3003, 70, 1200, 2, "新手" } })));
    EXPECT_EQ(app.GetSeat(1)->nScore, 70);
    EXPECT_EQ(app.GetSeat(1)->nSilver, 1200);

    ASSERT_TRUE(Push(kPlayerLeftCode, PlayerLeftBody(kOtherUser, 0, kTableNo)));
    EXPECT_EQ(app.GetSeatUserId(0), 0);

    PlayerBrief own {};
    own.nUserId = kOwnUser;
    own.nTableNo = 9;
    own.nChairNo = 3;
    std::strcpy(own.szName, kOwnName);
    ASSERT_TRUE(Push(kMovedToTableCode, MovedToTableBody(9, 3, { own })));
    EXPECT_EQ(app.GetTableNo(), 9);
    EXPECT_EQ(app.GetChairNo(), 3);
    EXPECT_EQ(app.GetSeatUserId(3), kOwnUser);
    EXPECT_EQ(app.GetSeatUserId(1), 0);

    // A body of no bytes arrives as one too.
    ASSERT_TRUE(Push(kGameEndByLeaverCode, GameEndByLeaverBody()));
    EXPECT_FALSE(m_state.frame.IsTableActive());
}

} // namespace
