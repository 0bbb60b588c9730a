/*
 * Drives a game's frame window with the messages it gets in use (socket pushes, hall records,
 * commands, timers) and checks what it sends, shows and closes. FrameTest builds the frame with a
 * table and a chat view on a test application, next to a recording window that plays the hall. A
 * test sets fields on app and scripts the connection's answers first, then sends or posts a
 * message and moves the manual clock with pump. NoticeTest adds entry into a game and downloads
 * that finish in real time. Skin managers lent to app live on a test's stack, so app.skins is
 * reset before the test returns.
 */
#include "framework/GameMsgDlg.h"
#include "framework/GameRequests.h"
#include "framework/HallRecords.h"
#include "net/HallEnvelope.h"
#include "tests/framework/BoxTestSupport.h"
#include "tests/framework/PaneTestSupport.h"
#include "tests/framework/Screenshot.h"

#include "platform/base/SystemInfo.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/WinMenus.h"
#include "platform/user/testing/MessagePump.h"
#include "platform/user/testing/RecordingWindow.h"
#include "tests/support/BmpFile.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/RecordingSkinLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

using vinq::user::MessagePump;
using vinq::user::RecordingWindow;
using namespace vinq::framework;
using Outcome = CScriptedConnection::Outcome;

namespace {

// Closes the modeless boxes left open, without their closing the main window.
void DestroyBoxes()
{
    // Each pass searches anew, so several open boxes go one after another. Destroying a box gives
    // it no answer, so nothing that hangs on its OK or Cancel runs.
    while (HWND box = FindBox())
        ::DestroyWindow(box);
}

// The frame, table and chat are made with new, and nothing here deletes them. m_hFrame is kept
// beside the frame pointer because a test may let the frame go: after that only the handle may be
// asked, with IsWindow, and the pointer must not be touched.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock turns manual before there is a window, so the timers tested here run only as
        // far as a test moves time.
        MessagePump::UseManualClock();
        // Plays the hall: it notes the dwData code of each WM_COPYDATA and answers 1 as handled.
        // Other messages return with the handled flag left as it came.
        m_hall.SetHandler([this](HWND, UINT message, WPARAM, LPARAM lParam, bool* handled) -> LRESULT {
            if (message != WM_COPYDATA)
                return 0;
            hallCodes.push_back(static_cast<uint32_t>(reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData));
            *handled = true;
            return 1;
        });
        // Tests that move time on need a live hall window here, because the frame looks for it
        // about once a second and quits the client when it is gone.
        app.m_hHallWnd = m_hall.Hwnd();
        // These two names come back in the text of a disconnect during a game, joined as 华东区_新手房.
        std::strcpy(app.m_room.szAreaName, "华东区");
        std::strcpy(app.m_room.szDisplayName, "新手房");
        frame = new CHookFrame(&app);
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
        m_hFrame = frame->m_hWnd;
        app.m_pMainWnd = frame;
        table = new CAppTableView(app);
        ASSERT_TRUE(table->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, 2));
        frame->m_pTable = table;
        chat = new CNoticeChatView;
        ASSERT_TRUE(chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), frame, 3));
        frame->m_pChat = chat;
        // Handles what the creation posted, so that a test starts from a settled frame.
        pump.Pump();
    }
    void TearDown() override
    {
        // The boxes go while their main window still exists. m_pMainWnd is cleared next, since the
        // end of the application's main window would post a quit message to this thread. The frame
        // itself may be gone already, which is why its handle is asked first. The leaving test
        // also calls this in mid-test, followed by SetUp.
        DestroyBoxes();
        app.m_pMainWnd = nullptr;
        if (::IsWindow(m_hFrame))
            frame->DestroyWindow();
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }
    // A push as the socket worker makes it.
    void Push(int connectionId, int messageNo, int code, std::vector<BYTE> body = {})
    {
        // The route, the message and its body are all made with new and not freed here: they pass
        // to whoever handles WM_GAME_SOCKET_EVENT.
        auto* route = new NetRoute;
        route->nConnectionId = connectionId;
        route->nMessageNo = messageNo;
        auto* message = new NetMessage;
        message->header.nCode = code;
        message->nDataLen = static_cast<int32_t>(body.size());
        // With an empty body the length is 0 and pData keeps the value NetMessage starts with.
        if (!body.empty()) {
            message->pData = new BYTE[body.size()];
            std::memcpy(message->pData, body.data(), body.size());
        }
        // Sent, not posted: the frame has handled the push when this returns, so the callers check
        // at once without pumping.
        frame->SendMessage(WM_GAME_SOCKET_EVENT, reinterpret_cast<WPARAM>(route), reinterpret_cast<LPARAM>(message));
    }
    // A hall record, sealed, from the window given.
    void HallData(HWND sender, uint32_t code, const void* record, int length)
    {
        // The sealed bytes and the copy record are locals. That is enough because WM_COPYDATA is
        // sent, and its data need only last until SendMessage returns.
        std::vector<BYTE> sealed = vinq::net::SealHallData(record, length);
        COPYDATASTRUCT copy { code, static_cast<DWORD>(sealed.size()), sealed.data() };
        frame->SendMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&copy));
    }
    // Takes the codes out, so a second call gives only what was sent since the first.
    std::vector<int> SentCodes() { return app.TakeSentCodes(); }

    // Members are built in this order and destroyed in reverse, so the scratch install is there
    // before app and outlives it.
    ScratchInstall install;
    RecordingWindow m_hall;
    CHookTestApp app;
    MessagePump pump;
    CHookFrame* frame { nullptr };
    HWND m_hFrame { nullptr };
    CAppTableView* table { nullptr };
    CNoticeChatView* chat { nullptr };
    std::vector<uint32_t> hallCodes;
};

// The route decides. A connection id other than 7, the current one, is dropped whatever the code.
// With id 7, a message number of 0 marks an event of the socket itself, which disconnects and
// shows a box. The same code under another number came from the server and goes to the handler:
// NET_EVENT_CLOSED with number 4 is dispatched, with number 0 it disconnects.
TEST_F(FrameTest, PushesOfTheConnectionGoToTheHandlerAndOnlyItsOwnLocalEventsDisconnect)
{
    struct Case {
        const char* name;
        int connectionId, messageNo, code;
        bool dispatched, disconnects;
    };
    const Case cases[] = {
        { "a push", 7, 3, 211030, true, false },
        { "a push of an older connection", 6, 3, 211030, false, false },
        { "the server's code 1", 7, 4, NET_EVENT_CLOSED, true, false },
        { "the server's code 2", 7, 5, NET_EVENT_ERROR, true, false },
        { "an older connection's close", 6, 0, NET_EVENT_CLOSED, false, false },
        { "the socket closed", 7, 0, NET_EVENT_CLOSED, false, true },
        { "a socket error", 7, 0, NET_EVENT_ERROR, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.notify.dispatched.clear();
        // The connection's count runs on over all rows, so a row is judged by the difference from
        // here.
        const int disconnects = app.connection.disconnects;
        Push(c.connectionId, c.messageNo, c.code, { 1, 2, 3 });
        EXPECT_EQ(app.notify.dispatched.size(), c.dispatched ? 1u : 0u);
        if (c.dispatched) {
            EXPECT_EQ(app.notify.dispatched[0], (CRecordingNotifyHandler::Notification { c.code, { 1, 2, 3 } }));
        }
        EXPECT_EQ(app.connection.disconnects - disconnects, c.disconnects ? 1 : 0);
        EXPECT_EQ(FindBox() != nullptr, c.disconnects);
        // Without this the box of one row would still be found by the check of the next.
        DestroyBoxes();
    }
    // A push without a body reaches the handler with none.
    app.notify.dispatched.clear();
    Push(7, 9, 211910);
    EXPECT_EQ(app.notify.dispatched, (std::vector<CRecordingNotifyHandler::Notification> { { 211910, {} } }));
}

// A running table clock is what makes the frame see a game. Looking on at one still sets
// m_bDisconnectedWhilePlaying, but the text stays the plain one, without the room's place. The
// frame's leaves flag is not set here, so a close is only counted and one frame serves all rows.
TEST_F(FrameTest, TheDisconnectTextSaysWhereToComeBackOnlyWhenAGameRan)
{
    struct Case {
        const char* name;
        bool playing, lookOn;
        const char* text;
    };
    const Case cases[] = {
        { "no game", false, false, "与服务器连接断开。" },
        { "a game", true, false, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【华东区_新手房】。" },
        { "looking on at a game", true, true, "与服务器连接断开。" },
    };
    // Measured in the first row and used in the second, so the row without a game has to stay in
    // front.
    int plainHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.m_bLookOn = c.lookOn;
        if (c.playing)
            table->StartClock();
        const int resets = table->resets;
        frame->OnDisconnect();
        EXPECT_EQ(app.m_bDisconnectedWhilePlaying, c.playing ? 1 : 0);
        EXPECT_EQ(table->resets, resets + 1);
        ASSERT_EQ(BoxText(), c.text);
        HWND box = FindBox();
        EXPECT_EQ(TextOf(::GetDlgItem(box, IDC_GAME_MSG_COUNTDOWN)), "30");
        CRect rect;
        ::GetWindowRect(box, &rect);
        if (!c.playing) {
            plainHeight = rect.Height();
        } else if (!c.lookOn) {
            // Two lines more than the plain text, and the 16 pixels the frame asks for.
            EXPECT_GE(rect.Height(), plainHeight + 16);
        }
        // Its countdown ends the client.
        const int closes = frame->m_nCloses;
        // One step more than the 30 seconds shown, a second at a time, so that the countdown gets
        // its ticks one by one and passes its end.
        pump.AdvanceInSteps(31000, 1000);
        EXPECT_EQ(frame->m_nCloses, closes + 1);
        EXPECT_EQ(FindBox(), nullptr);
        table->StopClock();
    }
}

// Follows WM_CLOSE through its branches. Someone looking on leaves the seat without asking the
// server. Otherwise kRequestGameRunning goes first: a running game either forbids leaving or asks
// the player, and Cancel stops there. Without a game, a random-table room sends kRequestLeaveGame,
// which may be refused, and another room sends kRequestLeaveSeat.
TEST_F(FrameTest, TheLeavingStepsByRoomAndGame)
{
    // Lets a close really destroy the frame; the rows that close depend on it.
    frame->leaves = true;
    struct Case {
        const char* name;
        int config;
        bool lookOn;
        CScriptedConnection::Answer running;
        CScriptedConnection::Answer leave;
        int boxAnswer;
        std::vector<int> sent;
        const char* box;
        bool closes;
    };
    const CScriptedConnection::Answer notRunning { Outcome::Reply, 10, Ints({ 0 }) };
    const CScriptedConnection::Answer running { Outcome::Reply, kReplyGameRunning, Ints({ 0 }) };
    // The option that forbids leaving comes in the body of this answer. The room's own nOptions is
    // the same in all rows, so it cannot make the difference.
    const CScriptedConnection::Answer runningNoLeaving { Outcome::Reply, kReplyGameRunning, Ints({ ROOM_OPTION_NO_LEAVING }) };
    const CScriptedConnection::Answer left { Outcome::Reply, 10 };
    const CScriptedConnection::Answer refused { Outcome::Reply, 210086 };
    const int random = ROOM_CONFIG_RANDOM_TABLE;
    const Case cases[] = {
        { "looking on", 0, true, running, left, IDOK, { kRequestLeaveSeat }, "", true },
        { "leaving forbidden in a game", 0, false, runningNoLeaving, left, IDOK, { kRequestGameRunning },
            "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)", false },
        { "a game, and the player stays", 0, false, running, left, IDCANCEL, { kRequestGameRunning },
            "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", false },
        { "a game, and the player goes", 0, false, running, left, IDOK, { kRequestGameRunning, kRequestLeaveSeat },
            "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", true },
        { "a random-table room refuses", random, false, notRunning, refused, IDOK,
            { kRequestGameRunning, kRequestLeaveGame },
            "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)", false },
        { "a random-table room lets go", random, false, notRunning, left, IDOK, { kRequestGameRunning, kRequestLeaveGame },
            "", true },
        { "another room", 0, false, notRunning, left, IDOK, { kRequestGameRunning, kRequestLeaveSeat }, "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.m_bLookOn = c.lookOn;
        app.m_room.nConfig = c.config;
        app.m_room.nOptions = ROOM_OPTION_SILVER;
        // Only these two requests get a scripted answer. The leave column therefore matters just
        // in the random-table rows; kRequestLeaveSeat has no answer set.
        app.connection.answers = { { kRequestGameRunning, c.running }, { kRequestLeaveGame, c.leave } };
        hallCodes.clear();
        std::string box;
        // The box holds up the close until it is answered, so the answer has to come from this
        // hook, called with the dialog. It keeps the text first, then sends the row's button as a
        // command. In a row without a box the string stays empty, which is what that row expects.
        frame->onIdle = [&](HWND dialog) {
            box = TextOf(::GetDlgItem(dialog, IDC_GAME_MSG_TEXT));
            ::SendMessage(dialog, WM_COMMAND, c.boxAnswer, 0);
        };
        frame->SendMessage(WM_CLOSE);
        // The hook refers to locals of this pass and must not outlive it. If the frame is gone,
        // its pointer may not be touched.
        if (::IsWindow(m_hFrame))
            frame->onIdle = nullptr;
        EXPECT_EQ(SentCodes(), c.sent);
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(::IsWindow(m_hFrame) == FALSE, c.closes);
        // The hall hears of the leaving once when the frame closes, and nothing when the player
        // stays.
        EXPECT_EQ(hallCodes, c.closes ? std::vector<uint32_t> { HALL_DATA_LEAVING } : std::vector<uint32_t> {});
        if (!c.closes)
            continue;
        // A frame again for the next case.
        app.m_pMainWnd = nullptr;
        // Builds the frame and its views anew by hand; app and hallCodes are the same objects as
        // before, so the rows set or clear what they need. The new frame starts without the leaves
        // flag, hence the line after SetUp.
        TearDown();
        SetUp();
        frame->leaves = true;
    }
}

// Hidden seats shorten the bar, from 200 to 104, or from 120 to 72 on a small screen. Looking on
// cancels that: the last row has the seats hidden too and still gets 200.
TEST_F(FrameTest, TheAdvertBarFitsTheScreenAndTheSeats)
{
    struct Case {
        int small, hidden, lookOn, height;
    };
    const Case cases[] = {
        { 0, 0, 0, 200 },
        { 1, 0, 0, 120 },
        { 0, 1, 0, 104 },
        { 1, 1, 0, 72 },
        { 0, 1, 1, 200 },
    };
    for (const Case& c : cases) {
        app.m_bSmallScreen = c.small;
        app.m_room.nConfig = c.hidden ? ROOM_CONFIG_TABLE_HIDDEN : 0;
        app.m_bLookOn = c.lookOn;
        EXPECT_EQ(frame->GetAdvertBarHeight(), c.height) << c.small << c.hidden << c.lookOn;
    }
}

TEST_F(FrameTest, TheEnteredGameTellsThePanesAndReportsStatisticsEveryMinute)
{
    app.m_room.nNoticeInterval = 0;
    app.connection.answers = { { kRequestEnterGame, { Outcome::Reply, kReplyEnteredEmpty } } };
    frame->PostMessage(WM_FRAME_ENTER_DATA);
    pump.Pump();
    EXPECT_EQ(SentCodes(), std::vector<int> { kRequestEnterGame });
    EXPECT_EQ(frame->m_nEnterGame, 1);
    // KillTimer fails when the window has no such timer, which makes it a test for one that was
    // never started.
    EXPECT_FALSE(::KillTimer(m_hFrame, FRAME_TIMER_NOTICE)) << "an interval of 0 starts no notice timer";
    // 59000 and then 1000 pin the first report to the full minute. The second minute shows that
    // the timer repeats.
    pump.Advance(59000);
    EXPECT_TRUE(SentCodes().empty());
    pump.Advance(1000);
    EXPECT_EQ(SentCodes(), std::vector<int> { kRequestNetStats });
    pump.Advance(60000);
    EXPECT_EQ(SentCodes(), std::vector<int> { kRequestNetStats });
}

TEST_F(FrameTest, AFailedEntryShowsItsTextAndClosesTheFrame)
{
    app.connection.answers = { { kRequestEnterGame, { Outcome::Reply, 200300 } } };
    // The 3000 ms pause runs on the UI thread: a clock thread moves time on meanwhile.
    std::atomic<bool> done { false };
    // Six steps of 500 make up the 3000 ms, about 30 ms of real time. Without this thread the pump
    // below would wait for a clock that nobody moves.
    std::thread clock([&] {
        while (!done) {
            PlatformClock::Advance(500);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    frame->PostMessage(WM_FRAME_ENTER_GAME);
    pump.Pump();
    // The thread refers to the local flag, so it is stopped and joined before the checks and
    // before the flag goes.
    done = true;
    clock.join();
    EXPECT_EQ(frame->m_nEnterGame, 0);
    EXPECT_EQ(frame->m_nCloses, 1);
}

// The record must come from the hall's window and find the table active. Then the seat of the
// player who left is given up, the table is reset, a wait text names the player and a timer that
// fires once closes the frame. The table's state is looked at again when the timer fires.
TEST_F(FrameTest, APlayerWhoLeftEndsTheGameAndTheFrameClosesThreeSecondsLater)
{
    CaughtWaitTexts waits(app);
    app.Seat(1, 3003, "丙", 100);
    std::strcpy(app.m_seats[1].szNickName, "小丙");
    HallLeaveRecord record { HandleToId(m_hall.Hwnd()), 3003, kTableNo, 1 };

    // From another window, or while the server's end of the game is pending, nothing happens.
    HallData(m_hFrame, HALL_DATA_PLAYER_LEFT, &record, sizeof record);
    frame->SetTableActive(FALSE);
    HallData(m_hall.Hwnd(), HALL_DATA_PLAYER_LEFT, &record, sizeof record);
    EXPECT_TRUE(SentCodes().empty());
    EXPECT_EQ(table->resets, 0);

    frame->SetTableActive(TRUE);
    HallData(m_hall.Hwnd(), HALL_DATA_PLAYER_LEFT, &record, sizeof record);
    ASSERT_EQ(app.connection.sent.size(), 1u);
    EXPECT_EQ(app.connection.sent[0].code, kRequestLeaveSeat);
    const Bytes& body = app.connection.sent[0].body;
    // Only the first 16 bytes are compared, four ints of 4 bytes: the user, the room, the table
    // and the seat. The body may be longer.
    ASSERT_GE(body.size(), 16u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 16), Ints({ 3003, kRoomId, kTableNo, 1 }));
    SentCodes();
    EXPECT_EQ(table->resets, 1);
    EXPECT_EQ(waits.Take(), (std::vector<CaughtWaitTexts::Text> { { "丙[小丙]已经退出,游戏结束。", 3 } }));
    // 2999 and then 1 put the close at exactly 3000 ms.
    pump.Advance(2999);
    EXPECT_EQ(frame->m_nCloses, 0);
    pump.Advance(1);
    EXPECT_EQ(frame->m_nCloses, 1);
    pump.Advance(3000);
    EXPECT_EQ(frame->m_nCloses, 1) << "once";

    // The server ended the game first: the close timer closes nothing.
    HallData(m_hall.Hwnd(), HALL_DATA_PLAYER_LEFT, &record, sizeof record);
    waits.Take();
    frame->SetTableActive(FALSE);
    pump.Advance(3000);
    EXPECT_EQ(frame->m_nCloses, 1);
}

TEST_F(FrameTest, ALookerFromTheHallReachesTheChat)
{
    PlayerRecord looker {};
    looker.nUserId = 4004;
    looker.bLookOn = 1;
    HallData(m_hall.Hwnd(), HALL_DATA_LOOKER_ADDED, &looker, sizeof looker);
    // Read back from the application's list of lookers, where this one lands at index 0.
    EXPECT_EQ(app.GetLooker(0)->nUserId, 4004);
}

TEST_F(FrameTest, WithTheHallWindowGoneTheClientQuitsWithinASecond)
{
    {
        // This window ends with the block, which leaves app with a dead handle. Nothing tells the
        // frame; it finds out at its next look, within the second that follows.
        RecordingWindow hall;
        app.m_hHallWnd = hall.Hwnd();
        pump.Advance(1000);
        EXPECT_FALSE(pump.QuitSeen());
    }
    pump.Advance(1000);
    EXPECT_TRUE(pump.QuitSeen());
    EXPECT_EQ(pump.QuitCode(), 0);
}

TEST_F(FrameTest, TheIdleKickAsksThePlayerToLeaveAfterTwoMinutesInTableChangeRooms)
{
    app.m_room.nConfig = ROOM_CONFIG_RANDOM_TABLE | ROOM_CONFIG_TABLE_CHANGE;
    table->ArmIdleKick();
    table->StartIdleKick();
    // 119000 and then 1000 set the limit at 120 seconds: no box one second before it, and the box
    // when it is reached.
    pump.Advance(119000);
    EXPECT_EQ(FindBox(), nullptr);
    pump.Advance(1000);
    EXPECT_EQ(BoxText(), "由于您长时间没有开始，系统请您离开游戏！");
    // The kick's own timer is over once the box is up; from there the box counts down its 10
    // seconds.
    EXPECT_FALSE(table->IsIdleKickRunning());
    EXPECT_EQ(TextOf(::GetDlgItem(FindBox(), IDC_GAME_MSG_COUNTDOWN)), "10");
}

TEST_F(FrameTest, TheMaximisedFrameCoversTheWorkAreaWithItsBorderOutside)
{
    frame->ShowWindow(SW_MAXIMIZE);
    pump.Pump();
    RECT work {};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const int bx = ::GetSystemMetrics(SM_CXFRAME), by = ::GetSystemMetrics(SM_CYFRAME);
    CRect rect;
    frame->GetWindowRect(&rect);
    // The border lies outside on all four sides. With a border of 4, a work area from 0,0 to
    // 1024,738 gives a frame from -4,-4 to 1028,742.
    EXPECT_EQ(rect, CRect(work.left - bx, work.top - by, work.right + bx, work.bottom + by));
}

TEST_F(FrameTest, TheUrlThreadsReportFreesItsJobAndHidesTheWaitText)
{
    CaughtWaitTexts waits(app);
    auto* job = new UrlOpenJob;
    // The job passes to the frame with the message and must not be deleted here.
    frame->SendMessage(WM_FRAME_URL_OPENED, reinterpret_cast<WPARAM>(job));
    EXPECT_EQ(waits.Take(), (std::vector<CaughtWaitTexts::Text> { { std::nullopt, 0 } }));
}

TEST_F(FrameTest, ChoosingAnotherSkinSwitchesItWhileTheFrameIsMinimisedAndLaysItOutAgain)
{
    install.Program().Write("skins/skin1/skin.ini", "[SKIN]\r\nName=经典\r\n");
    install.Program().Write("skins/skin2/skin.ini", "[SKIN]\r\nName=蓝色\r\n");
    const std::string skin2 = install.ProgramDir() + "skins\\skin2\\skin.ini";
    CSkinManager skins;
    skins.EnumSkins();
    ASSERT_EQ(skins.GetListedSkinCount(), 2);
    // The order in which the skins are listed is not relied on. If skin2 is at index 0, current is
    // 1, otherwise 0; so current is skin1 and 1 - current is skin2.
    const int current = skins.GetListedSkinPath(0).CompareNoCase(skin2.c_str()) == 0 ? 1 : 0;
    skins.SetSkinPath(skins.GetListedSkinPath(current));
    app.skins = &skins;
    RecordingSkinLibrary library;

    // A skin's command is SKIN_COMMAND_FIRST plus its index in the list. The 10 ms after it are
    // more than the 1 ms a switch takes to start, so silence here means that none was planned.
    frame->SendMessage(WM_FRAME_COMMAND, SKIN_COMMAND_FIRST + current);
    pump.Advance(10);
    EXPECT_TRUE(library.calls.empty()) << "the current skin stays";
    EXPECT_FALSE(frame->IsIconic());

    std::vector<std::string> seen;
    // Notes the state at the moment of the notice: the path, whether the frame is minimised, and
    // the library's calls up to then. This proves that the library had switched before the frame
    // was told.
    frame->onSkinChanged = [&] {
        seen.push_back(std::string(skins.GetSkinPath()) + (frame->IsIconic() ? " minimised" : " shown"));
        seen.insert(seen.end(), library.calls.begin(), library.calls.end());
    };
    frame->SendMessage(WM_FRAME_COMMAND, SKIN_COMMAND_FIRST + 1 - current);
    EXPECT_TRUE(frame->IsIconic());
    EXPECT_TRUE(seen.empty()) << "the switch waits for its timer";
    // Emptied so that the last entry can only come from the switch and the restoring after it.
    frame->sizes.clear();
    pump.Advance(1);
    EXPECT_EQ(seen, (std::vector<std::string> { skin2 + " minimised", "switch " + skin2 + " 1" }));
    EXPECT_FALSE(frame->IsIconic());
    CRect rect;
    frame->GetWindowRect(&rect);
    ASSERT_FALSE(frame->sizes.empty());
    EXPECT_EQ(frame->sizes.back(), "0 " + std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()));
    app.skins = nullptr;
}

TEST_F(FrameTest, TheSkinMenuOpensBelowTheButtonAtTheFramesRightEdgeAndPostsTheChoice)
{
    install.Program().Write("skins/skin1/skin.ini", "[SKIN]\r\nName=经典\r\n");
    CSkinManager skins;
    skins.EnumSkins();
    app.skins = &skins;
    RecordingWindow owner;
    struct Tracked {
        int x, y;
        HWND owner;
    };
    std::vector<Tracked> tracked;
    UINT answer = 0;
    // Stands in for the menu's display: it keeps the place and the owner, and returns the row's
    // answer as the chosen command, 0 for a dismissed menu.
    vinq::user::SetTrackPopupMenuHook([&](HMENU, UINT, int x, int y, HWND menuOwner) {
        tracked.push_back({ x, y, menuOwner });
        return answer;
    });
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    struct Case {
        const char* name;
        int left, top;
        CWnd* menuOwner;
        UINT answer;
        int x, y;
        bool ownerIsFrame;
    };
    // The button's rectangle in the frame's coordinates, kept by the sender.
    const RECT button { 500, 4, 540, 30 };
    // x is the frame's right edge, but at most the screen's; y is the frame's top plus the
    // button's bottom. First row: 100 + 640 = 740 and 50 + 30 = 80. Second row: screen - 200 + 640
    // lies past the edge, so x is screen, and y is 20 + 30 = 50.
    const Case cases[] = {
        { "inside the screen", 100, 50, nullptr, SKIN_COMMAND_FIRST, 740, 80, true },
        { "past the screen's right edge", screen - 200, 20, nullptr, SKIN_COMMAND_MORE, screen, 50, true },
        { "owned by the game's window", 0, 0, nullptr, 0, 640, 30, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->MoveWindow(c.left, c.top, 640, 480);
        frame->m_pMenuOwner = c.ownerIsFrame ? nullptr : CWnd::FromHandle(owner.Hwnd());
        tracked.clear();
        answer = c.answer;
        frame->SendMessage(WM_FRAME_SKIN_MENU, reinterpret_cast<WPARAM>(&button));
        ASSERT_EQ(tracked.size(), 1u);
        EXPECT_EQ(tracked[0].x, c.x);
        EXPECT_EQ(tracked[0].y, c.y);
        EXPECT_EQ(tracked[0].owner, c.ownerIsFrame ? m_hFrame : owner.Hwnd());
        // The choice comes back as a posted command; a dismissed menu posts nothing.
        MSG msg;
        // Taken out of the queue before the frame can act on it, so no skin is switched and the
        // next row starts without a leftover command.
        const bool posted = ::PeekMessage(&msg, m_hFrame, WM_FRAME_COMMAND, WM_FRAME_COMMAND, PM_REMOVE) != FALSE;
        EXPECT_EQ(posted, c.answer != 0);
        if (posted) {
            EXPECT_EQ(msg.wParam, c.answer);
        }
    }
    frame->m_pMenuOwner = nullptr;

    // No menu without a skin manager or a button.
    frame->SendMessage(WM_FRAME_SKIN_MENU, 0);
    app.skins = nullptr;
    frame->SendMessage(WM_FRAME_SKIN_MENU, reinterpret_cast<WPARAM>(&button));
    // The one entry is from the last row; the two messages above added none.
    EXPECT_EQ(tracked.size(), 1u);
    // The hook refers to locals of this test and has to go before they do.
    vinq::user::SetTrackPopupMenuHook(nullptr);
}

// The colours of the busy bar's pixels on the desktop, as 0xRRGGBB.
std::set<uint32_t> BusyBarColours()
{
    std::set<uint32_t> colours;
    // The mask drops the top byte, so pixels that differ only there count as one colour.
    for (uint32_t pixel : BusyBarPixels())
        colours.insert(pixel & 0xFFFFFF);
    return colours;
}

// A COLORREF keeps red in its lowest byte, while the desktop's pixels have it on top, so the
// channels are put in again: RGB(10, 200, 30) becomes 0x0AC81E.
uint32_t Rgb(COLORREF color) { return GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color); }

TEST_F(FrameTest, TheSwitchGivesTheWaitBoxTheNewSkinsPictureAndBarColours)
{
    install.Program().Write("skins/skin1/skin.ini", "[SKIN]\r\nName=经典\r\n");
    install.Program().Write("skins/skin2/skin.ini",
        "[SKIN]\r\nName=蓝色\r\n[BitmapResource]\r\nCommDlgBK=wait.bmp\r\n"
        "[CommColors]\r\nWaitBarfg=200 0 0\r\nWaitBarbg=0 0 200\r\n");
    // One colour all over, so whichever pixel of the box's background is sampled shows the
    // picture.
    install.Program().Write("skins/skin2/wait.bmp", Bmp24(16, 16, [](int, int) { return RGB(10, 200, 30); }));
    const std::string skin2 = install.ProgramDir() + "skins\\skin2\\skin.ini";
    CSkinManager skins;
    skins.EnumSkins();
    ASSERT_EQ(skins.GetListedSkinCount(), 2);
    const int second = skins.GetListedSkinPath(0).CompareNoCase(skin2.c_str()) == 0 ? 0 : 1;
    skins.SetSkinPath(skins.GetListedSkinPath(1 - second));
    app.skins = &skins;
    RecordingSkinLibrary library;

    // The wait box on its thread, linked to the frame's application as the start-up links it.
    ASSERT_TRUE(theApp.StartCommThread());
    // The box is made on the other thread, so its handle is there only some time after the start.
    ASSERT_TRUE(pump.PumpUntil([] { return theApp.m_hSignAnswerWnd.load() != nullptr; }));
    HWND box = theApp.m_hSignAnswerWnd;
    app.SetCommLink(theApp.m_dwCommThreadId, box);
    theApp.ShowWaitText("正在换肤", TRUE);
    // Samples the desktop 2 pixels in from the box's top left corner. The snapshot is stored row
    // by row, hence top times width plus left.
    auto corner = [box] {
        CRect rect;
        ::GetWindowRect(box, &rect);
        vinq::display::Surface shot = vinq::display::Desktop::Get().Snapshot();
        return shot.pixels[(rect.top + 2) * shot.width + rect.left + 2] & 0xFFFFFF;
    };
    // The defaults' six blocks first, on the button face.
    const std::set<uint32_t> defaults { 0x739441, 0x5C7A34, 0x456027, 0x2E461A };
    // The box takes the foreground from the frame, which this thread must answer.
    EXPECT_TRUE(pump.PumpUntil([&] { return BusyBarColours() == defaults; }));
    EXPECT_EQ(corner(), Rgb(::GetSysColor(COLOR_BTNFACE)));

    frame->SendMessage(WM_FRAME_COMMAND, SKIN_COMMAND_FIRST + second);
    // Fires the switch timer on this thread. The box repaints on its own thread, so the path can
    // be checked at once, but the colours have to be waited for.
    pump.Advance(1);
    EXPECT_EQ(std::string(skins.GetSkinPath()), skin2);
    // Red over blue: steps of 66, 0 and -66 from the bright block.
    const std::set<uint32_t> switched { 0xC80000, 0x860042, 0x440084, 0x0200C6 };
    // The bar takes whole steps of 200 / 3 = 66, so its last block is 2,0,198 (0x0200C6) and does
    // not quite reach WaitBarbg's 0,0,200.
    EXPECT_TRUE(pump.PumpUntil([&] { return BusyBarColours() == switched; }));
    EXPECT_TRUE(pump.PumpUntil([&] { return corner() == 0x0AC81E; })) << std::hex << corner();
    SaveFrameworkScreenshot("wait-box-skin2.png");

    theApp.ShowWaitText(nullptr, FALSE);
    // The clock is real again before the thread's end is waited for. The link is cleared only
    // after that, when the box it names is gone.
    PlatformClock::UseReal();
    theApp.JoinCommThreadAfter([] { theApp.StopCommThread(); });
    app.SetCommLink(0, nullptr);
    app.skins = nullptr;
}

// EnumSkins is not called, so the list is empty and even the first skin's command names nothing.
// 19999 and 20065 are commands the frame does not act on.
TEST_F(FrameTest, OtherFrameCommandsAndUnlistedSkinsDoNothing)
{
    CSkinManager skins;
    app.skins = &skins;
    RecordingSkinLibrary library;
    for (WPARAM command : { WPARAM(SKIN_COMMAND_FIRST), WPARAM(SKIN_COMMAND_FIRST + 63), WPARAM(19999), WPARAM(20065) })
        frame->SendMessage(WM_FRAME_COMMAND, command);
    pump.Advance(10);
    EXPECT_TRUE(library.calls.empty());
    EXPECT_FALSE(frame->IsIconic());
    app.skins = nullptr;
}

// Content-Length counts bytes, not characters, and size() gives just that: "<no" makes 3, while a
// Chinese character takes several.
std::string HttpReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class NoticeTest : public FrameTest {
protected:
    // Runs one notice download (timer 2) to its end in real time: its job goes once its
    // report came (perhaps already within the pump that started it).
    void Download()
    {
        const int before = frame->GetNoticeJobCount();
        // The 30 seconds that Enter sets as the notice interval, so Enter has to come first.
        pump.Advance(30000);
        // Waits at most 500 times 10 ms, about 5 seconds. The manual clock stands still meanwhile,
        // so no second download starts.
        for (int i = 0; i < 500 && frame->GetNoticeJobCount() > before; ++i) {
            pump.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(frame->GetNoticeJobCount(), before) << "the job goes once it was shown";
    }
    void Enter(int port)
    {
        // The room's notice fields are filled before the entry is posted, because entering the
        // game is what starts the notice timer.
        app.m_room.nNoticeInterval = 30;
        app.m_room.nNoticeFileKey = 12;
        std::snprintf(app.m_room.szNoticeBase, sizeof app.m_room.szNoticeBase, "127.0.0.1:%d", port);
        app.connection.answers = { { kRequestEnterGame, { Outcome::Reply, kReplyEnteredEmpty } } };
        frame->PostMessage(WM_FRAME_ENTER_DATA);
        pump.Pump();
    }
};

TEST_F(NoticeTest, ANoticeWithItsTagInAnyCaseGoesToTheChatAndOthersShowNothing)
{
    LoopbackHttp web(HttpReply("<NOTIFY>今日公告"));
    Enter(web.Port());
    Download();
    EXPECT_EQ(chat->notices, std::vector<std::string> { "<NOTIFY>今日公告" });
    ASSERT_EQ(web.Requests().size(), 1u);
    // rfind with position 0 tests only the beginning of the request, so the headers after it do
    // not matter.
    EXPECT_EQ(web.Requests()[0].rfind("GET //notify/game/" + std::to_string(kGameId) + ".txt ", 0), 0u)
        << web.Requests()[0];
    // The local file is named after the room's file key, 12, and the game's id. Failing to get its
    // attributes shows that it is gone.
    const std::string localFile = install.Program().Path() + "/temp/12_" + std::to_string(kGameId) + ".txt";
    EXPECT_EQ(::GetFileAttributes(PlatformWindowsPath(localFile).c_str()), INVALID_FILE_ATTRIBUTES) << "read and deleted";

    // "<notice>" has the tag's length and its first letters but is another tag; "<no" ends before
    // a tag could be complete. The request count is 1 after each reply set, so the file was
    // fetched and only its text turned down.
    web.SetReply(HttpReply("<notice>不是公告"));
    Download();
    EXPECT_EQ(web.Requests().size(), 1u);
    web.SetReply(HttpReply("<no"));
    Download();
    EXPECT_EQ(web.Requests().size(), 1u);
    EXPECT_EQ(chat->notices.size(), 1u);
}

TEST_F(NoticeTest, AnUnreachableServerShowsNothing)
{
    int port = 0;
    {
        // Borrows a port that was free a moment ago; with the block's end nobody listens on it.
        LoopbackHttp gone("");
        port = gone.Port();
    }
    Enter(port);
    Download();
    EXPECT_TRUE(chat->notices.empty());
}

TEST_F(NoticeTest, ADownloadStillRunningWhenTheFrameGoesIsSafe)
{
    // A server that takes the connection and never answers.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port is 0 and the system picks a free one on bind; getsockname then reads it
    // back for Enter.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ::listen(listener, 4);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    Enter(ntohs(address.sin_port));
    pump.Advance(30000);
    EXPECT_EQ(frame->GetNoticeJobCount(), 1);
    // Keeps the frame's end from posting a quit message. From the next line on the frame pointer
    // is dead, and TearDown sees that by the handle.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    // The thread's read fails, its report finds no frame, and it frees the job alone.
    ::close(listener);
    // Real time for the download's thread to fail and finish; the pump then handles whatever it
    // still left in this thread's queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pump.Pump();
}

} // namespace
