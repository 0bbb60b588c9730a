#include "framework/GameDrawing.h"
#include "framework/GameMessages.h"
#include "framework/GameMsgDlg.h"
#include "framework/GameNotifyHandler.h"
#include "peers/server/core/NotifyBodies.h"
#include "tests/framework/BoxTestSupport.h"
#include "tests/framework/NotifyRecorders.h"
#include "tests/support/TestBody.h"
#include "tests/framework/Screenshot.h"

#include "platform/base/Process.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/MessagePump.h"
#include "platform/user/testing/RecordingWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

using vinq::user::MessagePump;
using vinq::user::RecordingWindow;

namespace {

constexpr int kOwnUser = 5;
constexpr int kTable = 4;
constexpr int kOwnChair = 3;
constexpr int kPlayer = 20;
constexpr int kPlayerChair = 1;
constexpr int kLooker = 30;

using Body = TestBody;

// The framework's handler, with its hook for the block after 211028's briefs recorded.
class CExtraHandler : public CGameNotifyHandler {
public:
    int OnRandomTableExtra(const BYTE* pData, int nLength) override
    {
        extra.assign(pData, pData + nLength);
        ++extras;
        return 0;
    }
    std::vector<BYTE> extra;
    int extras { 0 };
};

// A main frame that counts WM_CLOSE instead of closing.
class CClosingFrame : public CNotifyFrame {
public:
    int m_nCloses { 0 };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CLOSE) {
            ++m_nCloses;
            return 0;
        }
        return CNotifyFrame::WindowProc(message, wParam, lParam);
    }
};

struct Box {
    std::string text, ok, cancel;
    int height { 0 };
};

class NotifyHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock();
        std::strcpy(theApp.m_szRoomName, "测试房间");
        frame = new CClosingFrame;
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
        frame->m_pChat = &chat;
        frame->m_pPlayer = &player;
        frame->m_pTable = &table;
        app.m_pMainWnd = frame;
        app.m_hHallWnd = hall.Hwnd();
        app.m_nUserId = kOwnUser;
        app.m_nTableNo = kTable;
        app.m_nChairNo = kOwnChair;
        app.m_bLookOn = 0;
        std::memset(app.m_seats, 0, sizeof app.m_seats);
        std::memset(app.m_lookers, 0, sizeof app.m_lookers);
        table.SetPlaying(false);
        Seat(kOwnChair, kOwnUser, "我");
        Seat(kPlayerChair, kPlayer, "甲");
        Seat(0, 21, "乙");
        app.m_lookers[0].nUserId = kLooker;
        app.m_lookers[0].nChairNo = kPlayerChair;
        app.m_lookers[0].nTableNo = kTable;
        std::strcpy(app.m_lookers[0].szName, "丙");
        vinq::base::SetShellLaunchHook([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        pump.Pump();
    }
    void TearDown() override
    {
        CloseBoxes();
        vinq::base::SetShellLaunchHook(nullptr);
        app.m_pMainWnd = nullptr;
        theApp.m_szRoomName[0] = 0;
        frame->DestroyWindow();
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }

    void Seat(int chair, int userId, const char* name)
    {
        app.m_seats[chair] = {};
        app.m_seats[chair].nUserId = userId;
        app.m_seats[chair].nChairNo = chair;
        app.m_seats[chair].nTableNo = kTable;
        std::strcpy(app.m_seats[chair].szName, name);
    }

    CallLog Dispatch(int code, const Body& body)
    {
        log.clear();
        handler.DispatchNotification(code, body.Data(), body.Length());
        pump.Pump();
        return log;
    }

    // The boxes on the desktop, closed after they are read.
    std::vector<Box> TakeBoxes()
    {
        std::vector<Box> boxes;
        for (HWND hwnd : VisibleGameBoxes()) {
            RECT rect {};
            ::GetWindowRect(hwnd, &rect);
            boxes.push_back({ ControlText(hwnd, IDC_GAME_MSG_TEXT), ControlText(hwnd, IDOK), ControlText(hwnd, IDCANCEL),
                static_cast<int>(rect.bottom - rect.top) });
        }
        CloseBoxes();
        return boxes;
    }
    void CloseBoxes()
    {
        for (HWND hwnd : VisibleGameBoxes())
            ::SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        pump.Pump();
    }

    MessagePump pump;
    CallLog log;
    CNotifyGameApp app { log };
    CNotifyChatView chat { log };
    CNotifyPlayerView player { log };
    CNotifyTableView table { log };
    CClosingFrame* frame { nullptr };
    RecordingWindow hall;
    CExtraHandler handler;
    std::vector<std::vector<std::string>> launched;
};

struct Case {
    const char* what;
    int code;
    Body body;
    CallLog calls;
    // The closing box's text, when one shows.
    const char* box { nullptr };
};

TEST_F(NotifyHandlerTest, EveryCodeReachesItsRecordsPanesAndBoxes)
{
    const Case cases[] = {
        { "system message", 60031, Body(40),
            { "table.OnSystemMessage:40", "player.OnSystemMessage:40", "chat.OnSystemMessage:40" } },
        { "a call for me", 201200, Body(40).Int(0, kPlayer).Int(16, kOwnUser),
            { "chat.OnCallPlayer:40", "app.PlayGameSound=29012", "app.SoundFlags=1" } },
        { "a call for another", 201200, Body(40).Int(0, kOwnUser).Int(16, kPlayer), { "chat.OnCallPlayer:40" } },
        { "chat", 201210, Body(128), { "chat.OnPlayerChat:128" } },
        { "game end by a leaver", 211000, Body(), { "table.OnResetTable", "connection.Disconnect" } },
        { "player left", 211010, Body(32).Int(0, kPlayer).Int(4, kPlayerChair).Int(28, kTable),
            { "chat.OnPlayerLeaveTable#20", "player.RemovePlayer#20", "table.OnPlayerLeave#20" } },
        { "player left another chair", 211010, Body(32).Int(0, kPlayer).Int(4, 2).Int(28, kTable), {} },
        { "player left another table", 211010, Body(32).Int(0, kPlayer).Int(4, kPlayerChair).Int(28, 9), {} },
        { "an empty record is nobody", 211010, Body(32), {} },
        { "player seated", 211011, Body().Brief(0, 40, 2, "丁", kTable),
            { "chat.OnPlayerSitDown#40", "player.AddPlayer#40", "table.OnPlayerSitDown#40" } },
        { "a looker sits down", 211011, Body().Brief(0, kLooker, 2, "丙", kTable),
            { "player.RemoveLooker#30", "chat.OnPlayerSitDown#30", "player.AddPlayer#30", "table.OnPlayerSitDown#30" } },
        { "seated on no chair", 211011, Body().Brief(0, 40, 8, "丁", kTable), {} },
        { "looker left", 211020, Body(4).Int(0, kLooker), { "chat.OnLookerLeave#30", "player.RemoveLooker#30" } },
        { "a seated player is no looker", 211020, Body(4).Int(0, kPlayer), {} },
        { "hall forward", 211025, Body(4).Int(0, 77), {} },
        { "random table", 211028,
            Body().Int(4, 6).Int(8, 2).Int(12, kOwnUser).Int(16, 50).Brief(64, kOwnUser, 0, "我", 6).Brief(200, 50, 1, "戊", 6).Resize(348),
            { "app.OnRandomTableAssigned:348", "chat.OnRandomTableAssigned", "player.ReloadSeats", "table.OnRandomTableAssigned" } },
        { "random table of nine", 211028, Body(64 + 9 * 136).Int(8, 9), {} },
        { "scores with no entries", 211030, Body(20), { "player.UpdateScores:20" } },
        { "scores with more entries than the body", 211030, Body(72).Int(0, 5).Int(20, kPlayer),
            { "player.UpdateScores:72" } },
        { "silver short", 211110, Body(4).Int(0, kPlayer), {}, "甲的银子不够了，这一桌游戏结束。" },
        { "score short", 211130, Body(4).Int(0, kPlayer), {}, "甲的积分不够了，这一桌游戏结束。" },
        { "score over the limit", 211132, Body(4).Int(0, kPlayer), {}, "甲的积分超出限制，这一桌游戏结束。" },
        { "player round limit", 211134, Body(16).Int(0, kPlayer).Int(12, 12), {},
            "甲的总局数超出限制(12局)，这一桌游戏结束。" },
        { "table round limit", 211136, Body(12).Int(8, 9), {}, "这一桌的局数超出限制(9局)，游戏结束。" },
        { "outside the hours", 211137, Body(92), {}, "已超出限定时间，不能继续游戏。" },
        { "server text", 211138, Body(8).Text(8, "服务器维护%d"), {}, "服务器维护%d" },
        { "chat notice", 211200, Body(128), { "chat.OnChatNotice:128" } },
        { "safe box", 211420, Body(28).Int(4, kPlayerChair).Int(8, 1),
            { "player.OnSafeBoxTransfer:28", "chat.OnSafeBoxTransfer:28", "table.OnSafeBoxTransfer:28" } },
        { "safe box with zero at +8", 211420, Body(28).Int(4, kPlayerChair), {} },
        { "safe box of an empty chair", 211420, Body(28).Int(4, 2).Int(8, 1), {} },
        { "new clothes", 211430, Body(12).Int(0, kPlayer).Int(4, kPlayerChair).Int(8, 7),
            { "app.OnNewClothes:12", "table.OnNewClothes:12", "player.OnNewClothes:12", "chat.OnNewClothes:12" } },
        { "clothes that do not change", 211430, Body(12).Int(0, kPlayer).Int(4, kPlayerChair), { "app.OnNewClothes:12" } },
        { "membership", 211440, Body(12).Int(0, kPlayer).Int(4, kPlayerChair).Int(8, 1),
            { "app.OnMemberChanged:12", "table.OnMemberChanged:12", "player.OnMemberChanged:12", "chat.OnMemberChanged:12" } },
        { "moved to a table", 211700, Body().Int(8, 7).Int(12, 0).Int(16, 1).Brief(68, kOwnUser, 0, "我", 7),
            { "app.OnTableChanged:204", "chat.OnTableChanged:204", "table.OnTableChanged:204", "player.OnTableChanged:204" } },
        { "amulet", 211900, Body(68), { "chat.OnAmuletUsed:68", "table.OnAmuletUsed:68" } },
        { "names", 211910, Body(416), { "app.UpdateSeatNames:416", "chat.OnSeatNamesChanged", "table.OnSeatNamesChanged" } },
        { "table notice", 211920, Body(24), { "table.On211920:24" } },
        { "lottery status", 214100, Body(168),
            { "table.OnLotteryStatus:168", "player.OnLotteryStatus:168", "chat.OnLotteryStatus:168" } },
        { "lottery status 2", 214101, Body(152),
            { "table.OnLotteryStatus2:152", "player.OnLotteryStatus2:152", "chat.OnLotteryStatus2:152" } },
        { "lottery draw", 214102, Body(64), { "table.OnLotteryDraw:64", "player.OnLotteryDraw:64", "chat.OnLotteryDraw:64" } },
        { "lottery broadcast", 214103, Body(180),
            { "table.OnLotteryBroadcast:180", "player.OnLotteryBroadcast:180", "chat.OnLotteryBroadcast:180" } },
        { "recharge", 230000, Body(116), { "app.OnRecharge:116", "player.OnRecharge:116", "chat.OnRecharge:116" } },
        { "score change", 230001, Body(156), { "app.OnScoreUpdate:156", "player.OnScoreUpdate:156", "app.AfterScoreUpdate:156" } },
        { "remote result", 230002, Body(16),
            { "app.OnOtherGameResult:16", "player.OnOtherGameResult:16", "chat.OnOtherGameResult:16" } },
        { "unknown code", 211001, Body(64), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Dispatch(c.code, c.body), c.calls);
        std::vector<Box> boxes = TakeBoxes();
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].ok, "确定");
            EXPECT_EQ(boxes[0].cancel, "取消");
            EXPECT_EQ(frame->m_nCloses, 1) << "closing the box closes the client";
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // A fresh frame and records for the next case.
        TearDown();
        SetUp();
    }
}

TEST_F(NotifyHandlerTest, RecordsFollowTheSeatAndLookerNotifications)
{
    Dispatch(211010, Body(32).Int(0, kPlayer).Int(4, kPlayerChair).Int(28, kTable));
    EXPECT_EQ(app.m_seats[kPlayerChair].nUserId, 0) << "the record of the player who left is zeroed";

    Dispatch(211011, Body().Brief(0, kLooker, 2, "丙", kTable));
    EXPECT_EQ(app.m_seats[2].nUserId, kLooker);
    EXPECT_EQ(std::string(app.m_seats[2].szName), "丙");
    EXPECT_EQ(app.m_lookers[0].nUserId, 0) << "a looker who sits down looks on no longer";

    // He leaves the table's lookers once more: his seat stays.
    EXPECT_TRUE(Dispatch(211020, Body(4).Int(0, kLooker)).empty());
    EXPECT_EQ(app.m_seats[2].nUserId, kLooker);

    app.m_lookers[5].nUserId = 31;
    Dispatch(211020, Body(4).Int(0, 31));
    EXPECT_EQ(app.m_lookers[5].nUserId, 0);
}

TEST_F(NotifyHandlerTest, SeatChangesWaitWhileTheGameClockRuns)
{
    table.SetPlaying(true);
    EXPECT_TRUE(Dispatch(211010, Body(32).Int(0, kPlayer).Int(4, kPlayerChair).Int(28, kTable)).empty());
    EXPECT_TRUE(Dispatch(211011, Body().Brief(0, 40, 2, "丁", kTable)).empty());
    EXPECT_TRUE(Dispatch(211700, Body().Int(8, 7).Int(16, 1).Brief(68, kOwnUser, 0, "我", 7)).empty());
    EXPECT_EQ(app.m_seats[kPlayerChair].nUserId, kPlayer);
    EXPECT_EQ(app.m_seats[2].nUserId, 0);
    EXPECT_EQ(app.GetTableNo(), kTable);
    table.SetPlaying(false);
    EXPECT_FALSE(Dispatch(211011, Body().Brief(0, 40, 2, "丁", kTable)).empty());
}

TEST_F(NotifyHandlerTest, ABodyOneByteShortOfItsFieldsChangesNothing)
{
    struct Short {
        int code;
        Body body;
    };
    const Short cases[] = {
        { 201200, Body(19).Int(0, kPlayer).Int(15, 0) },
        { 211010, Body(31).Int(0, kPlayer).Int(4, kPlayerChair) },
        { 211011, Body().Brief(0, 40, 2, "丁", kTable).Resize(135) },
        { 211020, Body(3) },
        { 211025, Body(3) },
        { 211028, Body().Int(4, 6).Int(8, 1).Brief(64, kOwnUser, 0, "我", 6).Resize(199) },
        { 211030, Body(3) },
        { 211110, Body(3) },
        { 211130, Body(3) },
        { 211132, Body(3) },
        { 211134, Body(15).Int(0, kPlayer) },
        { 211136, Body(11) },
        { 211137, Body().Int(8, 2).Resize(67) },
        { 211138, Body(8) },
        { 211410, Body(32) },
        { 211420, Body(11).Int(4, kPlayerChair) },
        { 211700, Body().Int(8, 7).Int(16, 1).Brief(68, kOwnUser, 0, "我", 7).Resize(203) },
    };
    for (const Short& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(Dispatch(c.code, c.body).empty());
        EXPECT_TRUE(TakeBoxes().empty());
        EXPECT_EQ(app.m_seats[kPlayerChair].nUserId, kPlayer);
        EXPECT_EQ(app.m_lookers[0].nUserId, kLooker);
        EXPECT_EQ(app.GetTableNo(), kTable);
        EXPECT_EQ(hall.Count(WM_HALL_FORWARD), 0);
    }
}

TEST_F(NotifyHandlerTest, ScoresAreBoundedByTheBodyAndTheirLevelNameByItsField)
{
    // Five entries claimed, one in the body; its level name fills the 32-byte field.
    std::string name = "大师级别名字很长很长很长很长很长";
    Body body = Body(72).Int(0, 5).Int(20, kPlayer).Int(28, 900).Int(32, 800).Int(36, 3).Text(40, name);
    Dispatch(211030, body);
    const PlayerRecord& seat = app.m_seats[kPlayerChair];
    EXPECT_EQ(seat.nScore, 900);
    EXPECT_EQ(seat.nSilver, 800);
    EXPECT_EQ(seat.nLevel, 3);
    // 15 bytes hold seven characters; the eighth's first half is not kept.
    EXPECT_EQ(std::string(seat.szLevelName), name.substr(0, 14));
}

TEST_F(NotifyHandlerTest, TheGameEndByALeaverClearsTheTableActiveFlag)
{
    EXPECT_TRUE(frame->IsTableActive());
    Dispatch(211000, Body());
    EXPECT_FALSE(frame->IsTableActive());
}

TEST_F(NotifyHandlerTest, TheHallForwardCarriesTheFrameAndTheValue)
{
    Dispatch(211025, Body(4).Int(0, 77));
    std::vector<vinq::user::RecordedMessage> forwarded = hall.Messages({ WM_HALL_FORWARD });
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].wParam, reinterpret_cast<WPARAM>(frame->GetSafeHwnd()));
    EXPECT_EQ(forwarded[0].lParam, 77);
}

TEST_F(NotifyHandlerTest, TheRandomTableHandsOnTheBlockAfterTheBriefsWhenThereIsOne)
{
    Body body = Body().Int(4, 6).Int(8, 1).Int(12, kOwnUser).Brief(64, kOwnUser, 0, "我", 6);
    Dispatch(211028, body);
    EXPECT_EQ(handler.extras, 0) << "no block after the briefs";
    EXPECT_EQ(app.GetTableNo(), 6);
    body.Text(200, "ABC");
    Dispatch(211028, body);
    EXPECT_EQ(handler.extras, 1);
    EXPECT_EQ(std::string(handler.extra.begin(), handler.extra.end()), "ABC");
}

TEST_F(NotifyHandlerTest, OutsideOpenHoursListsThePeriodsInABoxTallerByTwelvePixelsEach)
{
    Dispatch(211110, Body(4).Int(0, kPlayer));
    SaveFrameworkScreenshot("notify-silver-short.png");
    std::vector<Box> plain = TakeBoxes();
    ASSERT_EQ(plain.size(), 1u);

    Dispatch(211137, Body(92).Int(8, 2).Int(28, 800).Int(32, 1400).Int(60, 1230).Int(64, 2300));
    SaveFrameworkScreenshot("notify-open-hours.png");
    std::vector<Box> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点00分 ~ 12点30分\r\n14点00分 ~ 23点00分\r\n");
    EXPECT_EQ(boxes[0].height, plain[0].height + ScaleByDpiY(24));

    // More than 8 periods: the first 8 are read.
    Body many(92);
    many.Int(8, 40);
    for (int i = 0; i < 8; ++i)
        many.Int(28 + 4 * i, 100 * i).Int(60 + 4 * i, 100 * i + 30);
    Dispatch(211137, many);
    boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("7点00分 ~ 7点30分\r\n"), std::string::npos);
    EXPECT_EQ(boxes[0].height, plain[0].height + ScaleByDpiY(96));
}

TEST_F(NotifyHandlerTest, TheGameResultClosesTheConnectionAndOffersItsPage)
{
    struct Result {
        const char* text;
        const char* message;
        const char* page;
    };
    const Result results[] = {
        { "本局结束|http://127.0.0.1/result.htm", "本局结束", "http://127.0.0.1/result.htm" },
        { "http://127.0.0.1/result.htm", "", "http://127.0.0.1/result.htm" },
    };
    for (const Result& r : results) {
        SCOPED_TRACE(r.text);
        launched.clear();
        EXPECT_EQ(Dispatch(211410, Body(32).Text(32, r.text).Resize(32 + std::strlen(r.text) + 1)),
            CallLog { "connection.Disconnect" });
        if (*r.message)
            SaveFrameworkScreenshot("notify-game-result.png");
        std::vector<HWND> boxes = VisibleGameBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(ControlText(boxes[0], IDC_GAME_MSG_TEXT), r.message);
        EXPECT_EQ(ControlText(boxes[0], IDOK), "查看成绩");
        EXPECT_EQ(ControlText(boxes[0], IDCANCEL), "退出");
        int closes = frame->m_nCloses;
        ::SendMessage(boxes[0], WM_COMMAND, IDOK, 0);
        pump.Pump();
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_NE(std::find(launched[0].begin(), launched[0].end(), r.page), launched[0].end());
        EXPECT_EQ(frame->m_nCloses, closes + 1);
    }
}

TEST_F(NotifyHandlerTest, LimitBoxesNeedAMainWindowWhileTheLeaveAndResultBoxesDoNot)
{
    app.m_pMainWnd = nullptr;
    Dispatch(211110, Body(4).Int(0, kPlayer));
    EXPECT_TRUE(TakeBoxes().empty());
    Dispatch(211138, Body(16).Text(8, "维护"));
    EXPECT_TRUE(TakeBoxes().empty());
    Dispatch(211410, Body(64).Text(32, "完|http://127.0.0.1/r.htm"));
    EXPECT_EQ(TakeBoxes().size(), 1u);
    app.m_bLookOn = 1;
    app.m_nChairNo = kPlayerChair;
    Dispatch(211010, Body(32).Int(0, kPlayer).Int(4, kPlayerChair).Int(28, kTable));
    EXPECT_EQ(TakeBoxes().size(), 1u);
}

TEST_F(NotifyHandlerTest, ThePlayerIWatchLeavingEndsMyLookingOn)
{
    app.m_bLookOn = 1;
    app.m_nChairNo = kPlayerChair;
    std::strcpy(app.m_seats[kPlayerChair].szNickName, "小甲");
    Dispatch(211010, Body(32).Int(0, kPlayer).Int(4, kPlayerChair).Int(28, kTable));
    std::vector<Box> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "甲[小甲] 已经离开，旁观结束。");
    EXPECT_EQ(frame->m_nCloses, 1);
    EXPECT_EQ(app.m_seats[kPlayerChair].nUserId, 0);
}

TEST_F(NotifyHandlerTest, TheServersBodiesLandWhereTheHandlerReadsThem)
{
    using namespace vinq::peers;
    constexpr int kGameId = 1070900;
    app.m_nGameId = kGameId;
    PlayerBrief newcomer {};
    newcomer.nUserId = 40;
    newcomer.nChairNo = 2;
    newcomer.nTableNo = kTable;
    std::strcpy(newcomer.szName, "丁");
    auto box = [&] {
        std::vector<Box> boxes = TakeBoxes();
        return boxes.size() == 1 ? boxes[0].text : std::string("no box");
    };

    auto send = [&](int code, const std::vector<uint8_t>& pushed) {
        log.clear();
        handler.DispatchNotification(code, pushed.data(), static_cast<int>(pushed.size()));
        pump.Pump();
        return log;
    };
    send(kPlayerSeatedCode, PlayerSeatedBody(newcomer));
    EXPECT_EQ(app.m_seats[2].nUserId, 40);
    send(kPlayerLeftCode, PlayerLeftBody(40, 2, kTable));
    EXPECT_EQ(app.m_seats[2].nUserId, 0);
    EXPECT_EQ(send(kLookerLeftCode, LookerLeftBody(kLooker)), (CallLog { "chat.OnLookerLeave#30", "player.RemoveLooker#30" }));
    EXPECT_EQ(send(kCallPlayerCode, CallPlayerBody(kPlayer, kOwnUser)),
        (CallLog { "chat.OnCallPlayer:40", "app.PlayGameSound=29012", "app.SoundFlags=1" }));
    send(kHallForwardCode, HallForwardBody(77));
    EXPECT_EQ(hall.Count(WM_HALL_FORWARD), 1);

    send(kScoresCode, ScoresBody({ { kPlayer, 900, 800, 3, "大师" } }));
    EXPECT_EQ(app.m_seats[kPlayerChair].nScore, 900);
    EXPECT_EQ(app.m_seats[kPlayerChair].nSilver, 800);
    EXPECT_EQ(std::string(app.m_seats[kPlayerChair].szLevelName), "大师");

    send(kSilverShortCode, PlayerLimitBody(kPlayer));
    EXPECT_EQ(box(), "甲的银子不够了，这一桌游戏结束。");
    send(kPlayerRoundLimitCode, PlayerLimitBody(kPlayer, 12));
    EXPECT_EQ(box(), "甲的总局数超出限制(12局)，这一桌游戏结束。");
    send(kTableRoundLimitCode, TableRoundLimitBody(9));
    EXPECT_EQ(box(), "这一桌的局数超出限制(9局)，游戏结束。");
    send(kOutsideOpenHoursCode, OutsideOpenHoursBody({ { 800, 1230 }, { 1400, 2300 } }));
    EXPECT_EQ(box(), "已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点00分 ~ 12点30分\r\n14点00分 ~ 23点00分\r\n");
    send(kServerTextCode, ServerTextBody("维护"));
    EXPECT_EQ(box(), "维护");

    EXPECT_EQ(send(kSafeBoxTransferCode, SafeBoxTransferBody({ kPlayer, kPlayerChair, 2, 100, 900, 0, false })).size(), 3u);
    send(kNewClothesCode, NewClothesBody(kPlayer, kPlayerChair, 7));
    EXPECT_EQ(app.m_seats[kPlayerChair].nClothesId, 7);
    send(kMemberChangedCode, MemberChangedBody(kPlayer, kPlayerChair, true));
    EXPECT_TRUE(app.m_seats[kPlayerChair].nFlags & PLAYER_FLAG_MEMBER);
    send(kRechargeCode, RechargeBody({ kPlayer, 2, 0, kGameId, 5000, 100, 1, kPlayerChair }));
    EXPECT_EQ(app.m_seats[kPlayerChair].nSilver, 5000);
    send(kScoreChangeCode, ScoreChangeBody({ kPlayer, 2, 1, kGameId, 1500, 20, 0, kPlayerChair }));
    EXPECT_EQ(app.m_seats[kPlayerChair].nScore, 1500);
    send(kRemoteResultCode, RemoteResultBody(kPlayer, kTable, kPlayerChair, 30));
    EXPECT_EQ(app.m_seats[kPlayerChair].nScore, 1530);
    std::array<std::pair<int, std::string>, MAX_SEATS> names {};
    names[kPlayerChair] = { kPlayer, "甲二" };
    send(kNamesUpdateCode, NamesUpdateBody(names));
    EXPECT_EQ(std::string(app.m_seats[kPlayerChair].szName), "甲二");

    PlayerBrief own {};
    own.nUserId = kOwnUser;
    own.nChairNo = 0;
    send(kRandomTableCode, RandomTableBody(6, { own }, { 'x', 'y' }));
    EXPECT_EQ(app.GetTableNo(), 6);
    EXPECT_EQ(app.GetChairNo(), 0);
    EXPECT_EQ(std::string(handler.extra.begin(), handler.extra.end()), "xy");
    send(kMovedToTableCode, MovedToTableBody(7, 1, { own }));
    EXPECT_EQ(app.GetTableNo(), 7);
    EXPECT_EQ(app.GetChairNo(), 1);

    send(kGameEndByLeaverCode, GameEndByLeaverBody(2, false, 0));
    EXPECT_FALSE(frame->IsTableActive());
    send(kGameResultCode, GameResultBody("本局结束", "http://127.0.0.1/r.htm"));
    EXPECT_EQ(box(), "本局结束");
}

} // namespace
