#include "tests/framework/ConnectionTestSupport.h"
#include "tests/framework/ScriptedConnection.h"

#include "framework/GameRequests.h"
#include "net/SocketClient.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

using vinq::user::MessagePump;

namespace {

class CResetCountingView : public CTestGameTableView {
public:
    void OnResetTable() override { ++resets; }
    int resets { 0 };
};

class CResetFrame : public CTestGameFrameWnd {
public:
    CGameTableView* GetTableView() override { return &view; }
    CResetCountingView view;
};

class CLeavingApp : public CConnectionTestApp {
public:
    CGameConnection* GetConnection() override { return &connection; }
    CScriptedConnection connection { *this };
};

TEST(GameAppLeave, StandingUpLeavesTheSeatWithoutWaitingResetsTheTableAndCloses)
{
    ScratchInstall install;
    CLeavingApp app;
    CResetFrame frame;
    app.m_pMainWnd = &frame;
    app.StandUp();
    app.m_pMainWnd = nullptr;
    ASSERT_EQ(app.connection.sent.size(), 1u);
    EXPECT_EQ(app.connection.sent[0].code, vinq::framework::kRequestLeaveSeat);
    EXPECT_FALSE(app.connection.sent[0].wait);
    EXPECT_EQ(frame.view.resets, 1);

    // Without a frame the seat is still left.
    app.StandUp();
    EXPECT_EQ(app.connection.sent.size(), 2u);
}

TEST(GameAppLeave, TheExitStopsTheCommunicationThreadAndMayRunTwice)
{
    MessagePump pump;
    ASSERT_TRUE(theApp.StartCommThread());
    theApp.ExitInstance();
    EXPECT_FALSE(theApp.IsCommThreadRunning());
    EXPECT_EQ(theApp.m_dwCommThreadId.load(), 0u);
    theApp.ExitInstance();
    EXPECT_FALSE(theApp.IsCommThreadRunning());
    // Other tests of this program share the socket windows' class.
    RegisterSocketWindowClass();
    pump.Pump();
    vinq::mfc::DeleteTempObjects();
}

} // namespace
