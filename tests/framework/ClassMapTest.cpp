#include "framework/GameChatView.h"
#include "tests/framework/TestChatView.h"
#include "framework/GameMessages.h"
#include "framework/GamePlayerView.h"
#include "tests/framework/TestGameApp.h"

#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vinq::user::MessagePump;

namespace {

class CChatFrame : public CTestGameFrameWnd {
public:
    CGameChatView* GetChatView() override { return m_pChat; }
    CGameTableView* GetTableView() override { return m_pTable; }
    CGameChatView* m_pChat { nullptr };
    CGameTableView* m_pTable { nullptr };
};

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
        frame = new CChatFrame;
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        theApp.m_pMainWnd = frame;
        if (!withChat)
            return;
        auto* chat = new CLineChatView;
        ASSERT_TRUE(chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), frame, 1));
        frame->m_pChat = chat;
    }

    MessagePump pump;
    CChatFrame* frame { nullptr };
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
    EXPECT_EQ(table->GetViewWidth(), 0);
    EXPECT_EQ(table->GetViewHeight(), 0);
}

} // namespace
