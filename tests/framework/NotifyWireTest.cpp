// The server's notification bodies over a real connection: the stand-in core pushes them on
// loopback, the socket worker hands each over as WM_GAME_SOCKET_EVENT, the test passes it to
// the main frame as the communication thread does, and the frame's handler of the message
// gives it to the application's notification handler.
#include "tests/framework/ConnectionTestSupport.h"
#include "tests/framework/BoxTestSupport.h"
#include "tests/framework/PaneTestSupport.h"

#include "framework/GameNotifyHandler.h"
#include "framework/GameRequests.h"
#include "peers/server/core/NotifyBodies.h"
#include "platform/base/Process.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/MessagePump.h"

using namespace vinq::peers;
using vinq::user::MessagePump;

namespace {

// Supplies its own connection and a real notification handler through the two virtual getters, so
// code that asks the application for either gets the members below.
class CWireApp : public CConnectionTestApp {
public:
    CGameConnection* GetConnection() override { return &connection; }
    CGameNotifyHandler* GetNotifyHandler() override { return &handler; }

    CTestConnection connection { *this };
    CGameNotifyHandler handler;
};

class NotifyWireTest : public testing::Test {
protected:
    void SetUp() override
    {
        PlatformSetFakeAdapters({});
        WritePrivateProfileString("SYSTEM", "UniqueID", kMachineId, install.PlatformIni().c_str());
        StartLoopbackSockets();
        ServerCoreOptions options = ServerCoreOptions::FromConfig(vinq::net::TheDeploymentConfig());
        options.log = log.Sink();
        core = std::make_unique<ServerCore>(options);
        ASSERT_TRUE(core->Start());
        // The reply has to be in place before EnterGame is called further down, since that call
        // waits on the core's answer to this request.
        core->Answer(vinq::framework::kRequestEnterGame, 200500);

        // Frame and pane are made with new and not deleted here. TearDown destroys the frame's
        // window, and the pane's window goes with it as its child.
        frame = new CHookFrame(&app);
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
        app.m_pMainWnd = frame;
        table = new CAppTableView(app);
        ASSERT_TRUE(table->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, 2));
        frame->m_pTable = table;
        // Records the command line and reports success, so no program is started. The lambda holds
        // the fixture's address, which is why TearDown removes the hook.
        vinq::base::SetShellLaunchHook([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });

        app.connection.InitCodec();
        // Names the test's own thread as the receiver, so the socket events land in the queue that
        // Push reads.
        app.connection.SetNotifyThread(GetCurrentThreadId());
        int proxyFailed = 0;
        ASSERT_TRUE(app.connection.Connect("", "127.0.0.1", core->Port(), &proxyFailed));
        CString error;
        ASSERT_TRUE(app.connection.EnterGame(error));
        // The core's id for the logged-in user exists only after EnterGame. Zero means the user
        // was not found, and Push would have no one to send to.
        core->Run([&] { client = core->FindUser(kOwnUser); });
        ASSERT_NE(client, 0);
    }
    void TearDown() override
    {
        // Message boxes a test left open go first, while the frame and application behind them
        // still exist.
        for (HWND box : VisibleGameBoxes())
            ::DestroyWindow(box);
        vinq::base::SetShellLaunchHook(nullptr);
        app.connection.Disconnect();
        core->Stop();
        // Done after the connection and the core have stopped, so no new events follow, and before
        // the pump runs below, which could otherwise dispatch a stale one.
        DropQueuedSocketEvents();
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
        PlatformUseRealAdapters();
    }

    // Pushes the body; true once the frame took a push of that code.
    bool Push(int code, const std::vector<uint8_t>& body)
    {
        // The lambda captures by reference, so it relies on Run having finished with it before
        // returning.
        core->Run([&] { core->Push(client, code, body); });
        // Up to 300 tries with a 10 ms sleep give the push about three seconds to arrive. The
        // first event found decides the result: another code is still handed to the frame, but
        // Push then returns false.
        for (int i = 0; i < 300; ++i) {
            MSG msg;
            // The filter takes socket events alone; other messages stay queued until the pump runs
            // after the frame has handled the event.
            if (!PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            // Compared before the frame gets the message, so lParam is not read again once it has
            // been handled.
            const bool match = reinterpret_cast<NetMessage*>(msg.lParam)->header.nCode == code;
            frame->SendMessage(WM_GAME_SOCKET_EVENT, msg.wParam, msg.lParam);
            pump.Pump();
            return match;
        }
        return false;
    }

    ScratchInstall install;
    CapturedLog log;
    std::unique_ptr<ServerCore> core;
    CWireApp app;
    MessagePump pump;
    CHookFrame* frame { nullptr };
    CAppTableView* table { nullptr };
    int client { 0 };
    std::vector<std::vector<std::string>> launched;
};

TEST_F(NotifyWireTest, SeatsScoresAndTableMovesReachTheRecords)
{
    PlayerBrief newcomer {};
    newcomer.nUserId = 3003;
    newcomer.nTableNo = kTableNo;
    newcomer.nChairNo = 1;
    std::strcpy(newcomer.szName, "丙");
    ASSERT_TRUE(Push(kPlayerSeatedCode, PlayerSeatedBody(newcomer)));
    EXPECT_EQ(app.GetSeatUserId(1), 3003);
    EXPECT_EQ(app.GetSeatName(1), "丙");

    // Finds the player by the id seated in the step before, so the two pushes cannot be swapped.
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
    // The new table's list holds just the own player in chair 3, so user 3003, still in chair 1
    // from the old table, must be gone afterwards.
    ASSERT_TRUE(Push(kMovedToTableCode, MovedToTableBody(9, 3, { own })));
    EXPECT_EQ(app.GetTableNo(), 9);
    EXPECT_EQ(app.GetChairNo(), 3);
    EXPECT_EQ(app.GetSeatUserId(3), kOwnUser);
    EXPECT_EQ(app.GetSeatUserId(1), 0);
}

TEST_F(NotifyWireTest, TheEndOfTheGameByALeaverResetsTheTableAndClosesTheConnection)
{
    ASSERT_TRUE(Push(kGameEndByLeaverCode, GameEndByLeaverBody(2, false, 0)));
    EXPECT_FALSE(frame->IsTableActive());
    EXPECT_EQ(table->resets, 1);
    EXPECT_FALSE(app.connection.IsConnected());
}

TEST_F(NotifyWireTest, TheGameResultOffersItsPageAndTheClientClosesAfterIt)
{
    ASSERT_TRUE(Push(kGameResultCode, GameResultBody("本局结束", "http://127.0.0.1/result.htm")));
    // The connection is down while the result box is still open; closing the frame waits for the
    // button.
    EXPECT_FALSE(app.connection.IsConnected());
    std::vector<HWND> boxes = VisibleGameBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ControlText(boxes[0], IDC_GAME_MSG_TEXT), "本局结束");
    EXPECT_EQ(ControlText(boxes[0], IDOK), "查看成绩");
    // Taken before the button is pressed, so the check below counts the one close that the press
    // causes.
    const int closes = frame->m_nCloses;
    ::SendMessage(boxes[0], WM_COMMAND, IDOK, 0);
    pump.Pump();
    ASSERT_EQ(launched.size(), 1u);
    // Searches the whole command line, so the test does not depend on which argument carries the
    // page.
    EXPECT_NE(std::find(launched[0].begin(), launched[0].end(), "http://127.0.0.1/result.htm"), launched[0].end());
    EXPECT_EQ(frame->m_nCloses, closes + 1);
}

} // namespace
