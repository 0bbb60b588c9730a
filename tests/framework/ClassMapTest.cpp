#include "framework/GameMessages.h"
#include "framework/GamePlayerView.h"
#include "tests/framework/TestGameApp.h"

#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vinq::user::MessagePump;

namespace {

class ClassMapTest : public ::testing::Test {
protected:
    void SetUp() override { MessagePump::UseManualClock(); }
    void TearDown() override
    {
        theApp.m_pMainWnd = nullptr;
        if (frame)
            frame->DestroyWindow();
        pump.Pump();
        PlatformClock::UseReal();
    }
    // A main frame of the game, with a chat pane when asked; both free themselves.
    void MakeFrame(bool withChat)
    {
        frame = new CTestPaneFrame;
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        theApp.m_pMainWnd = frame;
        if (!withChat)
            return;
        auto* chat = new CLineChatView(kTestPaneTemplate);
        ASSERT_TRUE(chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), frame, 1));
        frame->m_pChat = chat;
    }

    MessagePump pump;
    CTestPaneFrame* frame { nullptr };
};

TEST_F(ClassMapTest, AppendChatLineSendsTheLineToTheMainFramesChatPane)
{
    EXPECT_EQ(AppendChatLine(" <c=255>one\r\n"), 0) << "no main frame";
    MakeFrame(false);
    EXPECT_EQ(AppendChatLine(" <c=255>one\r\n"), 0) << "a frame without a chat pane";
    theApp.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    MakeFrame(true);
    EXPECT_EQ(AppendChatLine(" <c=255>one\r\n"), 1);
    std::string kept = " 二\r\n";
    EXPECT_EQ(AppendChatLine(kept.c_str()), 2) << "the pane's answer";
    EXPECT_EQ(static_cast<CLineChatView*>(frame->m_pChat)->m_lines,
        (std::vector<std::string> { " <c=255>one\r\n", " 二\r\n" }));
}

// What the connection and the hall link build on: the classes with only their pure operations
// given, linked with the framework alone.
TEST_F(ClassMapTest, TheTableViewsHooksDoNothingAndItsAppIsTheGames)
{
    MakeFrame(false);
    auto* table = new CTestGameTableView;
    ASSERT_TRUE(table->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), frame, 2));
    frame->m_pTable = table;
    EXPECT_TRUE(table->IsKindOf(RUNTIME_CLASS(CGameFormView)));
    EXPECT_EQ(table->GetApp(), &theApp);
    EXPECT_EQ(GetGameMainFrame(), frame);
    EXPECT_EQ(GetGameMainFrame()->GetTableView(), table);
    const BYTE body[8] {};
    table->OnTableChanged(body, sizeof(body));
    table->OnRandomTableAssigned();
    table->OnResetTable();
    EXPECT_EQ(table->GetViewWidth(), 100);
    EXPECT_EQ(table->GetViewHeight(), 100);
}

TEST_F(ClassMapTest, AGameIsPlayingWhileTheMainFramesTableViewRunsItsClock)
{
    EXPECT_FALSE(theApp.IsGamePlaying()) << "no main frame";
    MakeFrame(false);
    EXPECT_FALSE(theApp.IsGamePlaying()) << "no table view";
    auto* table = new CTestGameTableView;
    ASSERT_TRUE(table->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), frame, 2));
    frame->m_pTable = table;
    EXPECT_FALSE(theApp.IsGamePlaying());
    table->StartClock();
    table->StartClock();
    EXPECT_TRUE(theApp.IsGamePlaying());
    table->StopClock();
    EXPECT_FALSE(theApp.IsGamePlaying());
    table->StopClock();
    EXPECT_FALSE(table->IsClockRunning());
}

} // namespace
