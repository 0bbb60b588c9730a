#include "framework/GameChatView.h"
#include "framework/GameMessages.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/framework/BodyLayout.h"
#include "tests/framework/TestGameApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using vinq::user::MessagePump;

namespace {

constexpr int kOwnId = 1001;
constexpr int kOtherId = 1002;
constexpr int kLookerId = 1003;
constexpr int kStrangerId = 4242;
constexpr int kGameId = 29;

// A chat pane that keeps the lines it is sent, from its own line makers and AppendChatLine.
class CRecordingChatView : public CGameChatView {
public:
    explicit CRecordingChatView(CGameApp* pApp) : CGameChatView(kTestPaneTemplate), m_pApp(pApp) { }
    void ShowPane(BOOL) override { }
    void Redraw() override { }
    CGameApp* GetApp() override { return m_pApp; }
    std::vector<std::string> lines;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_CHAT_APPEND)
            return CGameChatView::WindowProc(message, wParam, lParam);
        lines.emplace_back(reinterpret_cast<LPCSTR>(wParam));
        return 1;
    }

private:
    CGameApp* m_pApp;
};

void Seat(PlayerRecord& record, int userId, const char* name, int tableNo, int flags = 0)
{
    record.nUserId = userId;
    record.nFlags = flags;
    record.nTableNo = tableNo;
    std::strncpy(record.szName, name, sizeof record.szName - 1);
}

using Body = std::vector<uint8_t>;
using Call = std::function<void(CGameChatView&, const Body&)>;

struct LineCase {
    const char* name;
    Call call;
    Body body;
    std::vector<std::string> lines;
};

class ChatLinesTest : public testing::Test {
protected:
    void SetUp() override
    {
        app.m_nUserId = kOwnId;
        app.m_nTableNo = 6;
        app.m_nGameId = kGameId;
        std::strcpy(app.m_szRoomName, "银子场");
        Seat(app.m_seats[0], kOwnId, "自己", 6);
        Seat(app.m_seats[1], kOtherId, "对手", 6, PLAYER_FLAG_MEMBER);
        Seat(app.m_lookers[0], kLookerId, "看客", 6);
        frame = new CTestPaneFrame;
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        app.m_pMainWnd = frame;
        pane = new CRecordingChatView(&app);
        ASSERT_TRUE(pane->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), frame, 1));
        frame->m_pChat = pane;
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        MessagePump().Pump();
    }
    void Check(const std::vector<LineCase>& cases)
    {
        for (const LineCase& c : cases) {
            SCOPED_TRACE(c.name);
            pane->lines.clear();
            c.call(*pane, c.body);
            EXPECT_EQ(pane->lines, c.lines);
        }
    }
    static Call Of(void (CGameChatView::*handler)(const BYTE*, int))
    {
        return [handler](CGameChatView& view, const Body& body) { (view.*handler)(body.data(), static_cast<int>(body.size())); };
    }

    CStateGameApp app;
    CTestPaneFrame* frame { nullptr };
    CRecordingChatView* pane { nullptr };
};

TEST_F(ChatLinesTest, ChatAndCalls)
{
    Call chat = Of(&CGameChatView::OnPlayerChat);
    Call notice = Of(&CGameChatView::OnChatNotice);
    Call call = Of(&CGameChatView::OnCallPlayer);
    Check({
        { "a player's chat", chat, Layout(110, { { 0, kOtherId }, { 48, "你好<z=3>" } }), { " 对手说：<c=8421440>你好<z=3>\r\n" } },
        { "a chat of nobody known", chat, Layout(110, { { 0, kStrangerId }, { 48, "hi" } }), {} },
        { "a chat body without its text", chat, Layout(48, { { 0, kOtherId } }), {} },
        { "a chat text to the body's end", chat, Layout(52, { { 0, kOtherId }, { 48, "abcd" } }), { " 对手说：<c=8421440>abcd\r\n" } },
        { "a server notice", notice, Layout(80, { { 8, 2 }, { 36, "<c=255>通知\r\n" } }), { "<c=255>通知\r\n" } },
        { "the own line comes back as 我", notice, Layout(80, { { 0, kOwnId }, { 8, 8 }, { 36, "gg" } }), { " 我说：gg" } },
        { "another's line", notice, Layout(80, { { 0, kOtherId }, { 8, 8 }, { 36, "gg" } }), { " 对手说：gg" } },
        { "an unknown speaker", notice, Layout(80, { { 0, kStrangerId }, { 8, 8 }, { 36, "gg" } }), {} },
        { "another kind", notice, Layout(80, { { 0, kOtherId }, { 8, 5 }, { 36, "gg" } }), {} },
        { "a notice without its text", notice, Layout(36, { { 8, 2 } }), {} },
        { "a call", call, Layout(40, { { 0, kOtherId }, { 16, kOwnId } }), { " 对手呼叫 <c=32768>自己\r\n" } },
        { "a short call", call, Layout(16, { { 0, kOtherId } }), {} },
    });
}

TEST_F(ChatLinesTest, SafeBoxTransfers)
{
    Call box = Of(&CGameChatView::OnSafeBoxTransfer);
    auto body = [](int kind, int baseSilver, int toBackup = 0) {
        return Layout(28, { { 0, kOtherId }, { 8, kind }, { 12, 500 }, { 16, 1500 }, { 20, baseSilver }, { 24, toBackup } });
    };
    Check({
        { "taken out", box, body(1, 0), { "【保险箱】<c=255>对手<>从保险箱中取出<c=255>500<>两银子, 现有<c=255>1500<>两银子 \r\n" } },
        { "put in, no base silver", box, body(2, 0), { "【保险箱】<c=255>对手<>存入<c=255>500<>两银子到保险箱, 现有<c=255>1500<>两银子 \r\n" } },
        { "put in with base silver", box, body(2, 200),
            { "【保险箱】<c=255>对手<>存入<c=255>500<>两银子到保险箱, 现有<c=255>1500<>两银子 \r\n", "【保险箱】当前基础银为<c=255>200<>两 \r\n" } },
        { "allowance to the backup box", box, body(3, 200, 1),
            { "<c=255>【系统】<>对手领取了低保到后备箱, 共<c=255>500<>两银子 \r\n", "<c=255>【系统】<>当前基础银为<c=255>200<>两 \r\n" } },
        { "allowance to the game", box, body(3, 0), { "<c=255>【系统】<>对手领取了低保到游戏, 共<c=255>500<>两银子 \r\n" } },
        { "a reward", box, body(4, 0), { " <z=zv系统通知> <c=255>对手<>领取了<c=255>500<>两银子奖励到游戏, 现有<c=255>1500<>两银子 \r\n" } },
        { "another kind", box, body(9, 200), {} },
        { "a short body", box, Layout(24, { { 8, 1 } }), {} },
    });
}

TEST_F(ChatLinesTest, Recharges)
{
    Call recharge = Of(&CGameChatView::OnRecharge);
    auto body = [](int userId, int destination, int currency, int gameId, int flags) {
        return Layout(44, { { 0, userId }, { 4, destination }, { 8, currency }, { 12, gameId }, { 24, 80 }, { 32, 50 }, { 40, flags } });
    };
    Check({
        { "tongbao to another player of this game", recharge, body(kOtherId, 2, 2, kGameId, 1),
            { " <z=zv系统通知> 玩家[对手]充值成功 得到了<c=255>50<>通宝, 现有<c=255>80<>通宝 \r\n" } },
        { "silver to me", recharge, body(kOwnId, 2, 0, kGameId, 2),
            { " <z=zv系统通知> 您充值活动奖励成功 得到了<c=255>50<>两银子, 现有<c=255>80<>两银子 \r\n" } },
        { "score in another game", recharge, body(kOwnId, 2, 1, 7, 0),
            { " <z=zv系统通知> 您在其他游戏得到了<c=255>50<>积分, 现有<c=255>80<>积分 \r\n" } },
        { "to the safe box", recharge, body(kOwnId, 0, 0, kGameId, 1),
            { " <z=zv系统通知> 您充值成功 得到了银子<c=255>50<>两, 请到保险箱领取 \r\n" } },
        { "to the backup box", recharge, body(kOwnId, 1, 2, kGameId, 0),
            { " <z=zv系统通知> 您得到了通宝<c=255>50<>, 请到后备箱领取 \r\n" } },
        { "another currency", recharge, body(kOwnId, 5, 9, kGameId, 0), { " <z=zv系统通知> 充值成功 \r\n" } },
        { "another destination", recharge, body(kOwnId, 5, 0, kGameId, 0), {} },
        { "a short body", recharge, Layout(40, { { 8, 9 } }), {} },
    });
}

TEST_F(ChatLinesTest, ResultsAmuletsClothesAndMembership)
{
    Call result = Of(&CGameChatView::OnOtherGameResult);
    Call amulet = Of(&CGameChatView::OnAmuletUsed);
    Call clothes = Of(&CGameChatView::OnNewClothes);
    Call member = Of(&CGameChatView::OnMemberChanged);
    Check({
        { "another game's result", result, Layout(16, { { 4, 3 }, { 8, 1 }, { 12, -20 } }),
            { "<c=255>【系统】<>您刚刚进行的[银子场]游戏桌号[3]，椅子号[1],结果为：积分<c=255>-20<>。 \r\n" } },
        { "a short result", result, Layout(12, {}), {} },
        { "amulets of members with points", amulet,
            Layout(68, { { 0, 1 }, { 4, kOwnId }, { 8, kOtherId }, { 12, kOtherId }, { 36, 30 }, { 40, 12 }, { 44, 0 } }),
            { " <c=15114240>对手<>发动<c=15114240>会员积分护身符<>技能，补回<c=255>12<>分\r\n" } },
        { "amulets without bit 0", amulet, Layout(68, { { 0, 2 }, { 8, kOtherId }, { 40, 12 } }), {} },
        { "a short amulet body", amulet, Layout(60, { { 0, 1 } }), {} },
        { "my clothes", clothes, Layout(8, { { 0, kOwnId } }), { " <c=255>我穿上了一件新服装! \r\n" } },
        { "a player's clothes", clothes, Layout(8, { { 0, kOtherId } }), { " <c=255>对手穿上了一件新服装! \r\n" } },
        { "a looker's clothes", clothes, Layout(8, { { 0, kLookerId } }), {} },
        { "a stranger's clothes", clothes, Layout(8, { { 0, kStrangerId } }), {} },
        { "a new member", member, Layout(12, { { 0, kOtherId }, { 8, 1 } }), { " <c=255>对手成为了会员 \r\n" } },
        { "my membership ends", member, Layout(12, { { 0, kOwnId }, { 8, 0 } }), { " <c=255>我的会员身份到期 \r\n" } },
        { "a looker's membership", member, Layout(12, { { 0, kLookerId }, { 8, 1 } }), {} },
        { "a short membership body", member, Layout(8, { { 0, kOtherId } }), {} },
    });
}

TEST_F(ChatLinesTest, LotteriesAndSystemMessagesGoThroughTheMainFrame)
{
    Call status = Of(&CGameChatView::OnLotteryStatus);
    Call status2 = Of(&CGameChatView::OnLotteryStatus2);
    Call draw = Of(&CGameChatView::OnLotteryDraw);
    Call broadcast = Of(&CGameChatView::OnLotteryBroadcast);
    Call system = Of(&CGameChatView::OnSystemMessage);
    Body counters = Layout(60, { { 0, 9 }, { 4, 1 }, { 8, 2 }, { 12, 3 }, { 16, 4 }, { 20, 5 } });
    Check({
        { "a status with its text", status, Layout(60, { { 40, "本轮抽奖" } }), { "本轮抽奖" } },
        { "a status by its counters", status, counters, { "myID=1001, ntfID=9, \r\n剩余：1, 已玩：2, 3局一抽, 最大：4, 已用：5\r\n" } },
        { "the second status", status2, Layout(40, { { 0, 9 }, { 4, 1 }, { 8, 2 }, { 12, 3 }, { 16, 4 }, { 20, 5 } }),
            { "myID=1001, ntfID=9, \r\n剩余：3, 已玩：4, 2局一抽, 最大：1, 已用：5\r\n" } },
        { "a short status", status, Layout(40, {}), {} },
        { "a draw that failed", draw, Layout(60, { { 4, -1 }, { 32, "未中奖" } }), { "<c=255>【系统】<>未中奖\r\n" } },
        { "a draw with a code", draw, Layout(60, { { 4, 1 }, { 8, 7 }, { 12, 1 }, { 16, 2 }, { 20, 3 }, { 24, 4 }, { 28, 5 }, { 32, "话费" }, { 48, "AB12" } }),
            { "抽中话费, 代号AB12\r\n剩余：1, 已玩：3, 4局一抽, 最大：5, 已用：2\r\n" } },
        { "a draw without a code", draw, Layout(60, { { 4, 1 }, { 8, 7 }, { 12, 1 }, { 16, 2 }, { 20, 3 }, { 24, 4 }, { 28, 5 }, { 32, "银子" } }),
            { "抽中银子7\r\n剩余：1, 已玩：3, 4局一抽, 最大：5, 已用：2\r\n" } },
        { "a prize name fills its field", draw, Layout(60, { { 4, -1 }, { 32, "0123456789abcdefXYZ" } }), { "<c=255>【系统】<>0123456789abcdef\r\n" } },
        { "a broadcast", broadcast, Layout(80, { { 16, 1 }, { 20, "系统" }, { 52, "大奖" } }), { "<c=255>【系统】<>收到广播[抽奖]\r\n来自:系统, 信息:大奖\r\n" } },
        { "another broadcast", broadcast, Layout(80, { { 16, 2 }, { 20, "系统" } }), {} },
        { "a system message", system, Layout(40, { { 16, "维护" } }), { "<c=255>【系统】<>维护\r\n" } },
        { "a short system message", system, Layout(16, {}), {} },
    });
    app.m_pMainWnd = nullptr;
    pane->lines.clear();
    pane->OnSystemMessage(Layout(40, { { 16, "维护" } }).data(), 40);
    EXPECT_TRUE(pane->lines.empty()) << "without a main frame the line goes nowhere";
}

struct HiddenCase {
    const char* name;
    bool hidden;
    bool lookOn;
    bool seatLines;
    const char* random;
    bool tableChanged;
};

TEST_F(ChatLinesTest, TablesShownOrHiddenForPlayersAndLookers)
{
    const HiddenCase cases[] = {
        { "seated, tables shown", false, false, true, " <c=255>您已经被随机分配到第7桌\r\n", true },
        { "seated, tables hidden", true, false, false, " <c=255>随机分桌成功，游戏开始\r\n", false },
        { "looking on, tables hidden", true, true, true, " <c=255>您已经被随机分配到第7桌\r\n", false },
    };
    PlayerRecord other = app.m_seats[1];
    PlayerRecord own = app.m_seats[0];
    for (const HiddenCase& c : cases) {
        SCOPED_TRACE(c.name);
        app.m_room.nConfig = c.hidden ? ROOM_CONFIG_TABLE_HIDDEN : 0;
        app.m_bLookOn = c.lookOn;
        pane->lines.clear();
        pane->OnPlayerSitDown(&other);
        pane->OnPlayerLeaveTable(&other);
        pane->OnPlayerLeaveTable(&own);
        std::vector<std::string> seatLines { " <c=255>对手进入第7桌 \r\n", " <c=255>对手离开第7桌 \r\n", " <c=255>您离开第7桌 \r\n" };
        EXPECT_EQ(pane->lines, c.seatLines ? seatLines : std::vector<std::string> {});
        pane->lines.clear();
        pane->OnRandomTableAssigned();
        EXPECT_EQ(pane->lines, (std::vector<std::string> { c.random }));
        pane->lines.clear();
        pane->OnTableChanged(nullptr, 0);
        EXPECT_EQ(pane->lines, c.tableChanged ? std::vector<std::string> { " <c=255>您已经被换到第7桌\r\n" } : std::vector<std::string> {});
    }
    pane->lines.clear();
    PlayerRecord looker = app.m_lookers[0];
    pane->OnLookerEnter(&looker);
    pane->OnLookerLeave(&looker);
    EXPECT_EQ(pane->lines, (std::vector<std::string> { " <c=2906200>看客进入旁观 \r\n", " <c=2906200>看客退出旁观 \r\n" }));
}

} // namespace
