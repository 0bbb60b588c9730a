/*
 * Builds and clears away one card table for the protocol tests: the application's state, a main
 * frame window and its recording panes. SetUp seats the players before the windows exist, then
 * announces the game to the player pane and pumps, so a test begins with a settled table. The box
 * helpers search the desktop for visible game boxes, and TearDown uses them so that no box is
 * carried into the next test.
 */
#include "tests/game/CardTestSupport.h"

#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/DesktopDriver.h"

#include <algorithm>

using vinq::user::DesktopDriver;

namespace {

// A window counts as a game box when it has the countdown control. Handles are gathered first, so
// a caller can destroy the boxes without changing the tree during the walk.
std::vector<HWND> GameBoxes()
{
    std::vector<HWND> boxes;
    for (const auto& info : DesktopDriver::Tree())
        if (::GetDlgItem(info.hwnd, IDC_GAME_MSG_COUNTDOWN) && ::IsWindowVisible(info.hwnd))
            boxes.push_back(info.hwnd);
    return boxes;
}

} // namespace

void CardTableFixture::SetUp()
{
    vinq::user::MessagePump::UseManualClock();
    app.m_nUserId = kOwnUser;
    app.m_nChairNo = kOwnChair;
    app.m_nTableNo = kTableNo;
    app.m_nRoomId = kRoomId;
    SeatTable();
    frame = new CRecordingCardFrame;
    ASSERT_TRUE(frame->Create(nullptr, "table", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = frame;
    chat = new CRecordingChatView(calls);
    ASSERT_TRUE(chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 1));
    frame->m_pChat = chat;
    player = new CRecordingPlayerView(calls, app);
    ASSERT_TRUE(player->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), frame, 2));
    player->OnInitialUpdate();
    frame->m_pPlayer = player;
    table = new CRecordingTableView(calls);
    ASSERT_TRUE(table->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 3));
    frame->m_pTable = table;
    // Sent, not posted: the pane has handled it before the pump delivers what is still queued.
    player->SendMessage(WM_PANE_ENTER_GAME, 0, 0);
    pump.Pump();
}

void CardTableFixture::SeatTable()
{
    app.Seat(0, UserOf(0), "东家", "小东");
    app.Seat(1, UserOf(1), "南家");
    app.Seat(2, UserOf(2), "西家", "小西");
    app.Seat(3, UserOf(3), "北家");
}

void CardTableFixture::TearDown()
{
    // Boxes go while the frame still exists, and the application drops its pointer to the frame
    // before the frame is destroyed.
    DropOpenBoxes();
    app.m_pMainWnd = nullptr;
    if (frame)
        frame->DestroyWindow();
    pump.Pump();
    vinq::mfc::DeleteTempObjects();
    PlatformClock::UseReal();
}

int CardTableFixture::Dispatch(int nCode, const Bytes& body)
{
    // An empty body is passed as a null pointer with length 0.
    return app.GetNotifyHandler()->DispatchNotification(nCode, body.empty() ? nullptr : body.data(),
        static_cast<int>(body.size()));
}

std::vector<std::string> CardTableFixture::OpenBoxTexts() const
{
    std::vector<std::string> texts;
    for (HWND box : GameBoxes())
        texts.push_back(WindowText(::GetDlgItem(box, IDC_GAME_MSG_TEXT)));
    return texts;
}

void CardTableFixture::DropOpenBoxes()
{
    for (HWND box : GameBoxes())
        ::DestroyWindow(box);
    pump.Pump();
}

bool CardTableFixture::TakePostedClose()
{
    MSG msg;
    bool found = false;
    // Takes out all waiting close messages without dispatching them, so the frame stays open and
    // two posted closes still give one true.
    while (frame && ::PeekMessage(&msg, frame->GetSafeHwnd(), WM_CLOSE, WM_CLOSE, PM_REMOVE))
        found = true;
    return found;
}

int CardTableFixture::NetworkLostBoxes() const
{
    return static_cast<int>(std::count(frame->boxTexts.begin(), frame->boxTexts.end(),
        std::string("您的网络出现了异常，请重新登录大厅。")));
}
