// The panes around the table as a person sees them, saved under the scratch root: the chat
// with its lines and a link, the player list's look-on menu, a player's details, the advert
// pane on its score tab and the member shop over the table; and the desktop as the
// screenshot's JPEG.
#include "tests/game/app/FrameTestSupport.h"

#include "game/AdvertView2.h"
#include "game/ChatView.h"
#include "game/MemberRecords.h"
#include "game/PlayerInfoDlg.h"
#include "game/PlayerView.h"
#include "game/ScreenJpeg.h"
#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/user/testing/DesktopDriver.h"
#include "tests/support/LoopbackHttp.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Pictures go to the directory in the TestTmp setting, or to /tmp when it is not set.
std::filesystem::path Shot(const char* name)
{
    return std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / name;
}

// Pumps first so that waiting paint messages are handled before the picture is taken. The result
// is false when the file could not be saved.
bool Save(vinq::user::MessagePump& pump, const char* name)
{
    pump.Pump();
    return vinq::display::Desktop::Get().SaveScreenshotPng(Shot(name).string().c_str());
}

// The look-on menu is shown by its own loop: its picture is taken when the loop goes idle,
// then the menu is closed.
WNDPROC g_paneProc = nullptr;
// Set by a picture that was saved, so it both limits the procedure to one picture and serves as
// the test's result.
bool g_menuShot = false;
// Stands in for the player pane's procedure while the menu is open. The menu's loop sends
// WM_ENTERIDLE to its owner when it has nothing to do, which is when the menu is fully drawn.
LRESULT CALLBACK ShootMenu(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !g_menuShot) {
        g_menuShot = vinq::display::Desktop::Get().SaveScreenshotPng(Shot("panes-lookon-menu.png").string().c_str());
        // Escape is pressed even if saving failed; otherwise the menu's loop would go on and the
        // WM_CONTEXTMENU call would not return.
        vinq::user::DesktopDriver::PressKey(VK_ESCAPE);
    }
    return ::CallWindowProc(g_paneProc, hwnd, message, wParam, lParam);
}

class PanesScreens : public GameFrameTest { };

// One long run on one desktop: the later pictures build on what the earlier steps left, so their
// order matters.
TEST_F(PanesScreens, TheChatTheMenuTheDetailsTheScoresAndTheShop)
{
    // The looker sits behind chair 0, the own player's, which is what makes his look-on item
    // available in the menu.
    PlayerRecord& looker = theApp.m_lookers[0];
    looker.nUserId = 2001;
    std::strcpy(looker.szName, "观者甲");
    looker.nTableNo = 3;
    looker.nChairNo = 0;
    looker.bLookOn = 1;
    frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    frame->BroadcastEntered();
    pump.AdvanceInSteps(500, 50);
    auto* players = dynamic_cast<CPlayerView*>(frame->GetPlayerView());
    ASSERT_NE(players, nullptr);
    players->AddLooker(&looker);

    // The chat.
    auto* chat = dynamic_cast<CChatView*>(frame->GetChatView());
    ASSERT_NE(chat, nullptr);
    const int32_t started[4] = { 1002, 0, 0, 1 };
    chat->ShowPlayerStarted(reinterpret_cast<const BYTE*>(started), sizeof started);
    // Ten integers, 40 bytes, laid out like request 229560: the own id 1001 at byte 0, the looker
    // 2001 at byte 16 and 1 for allowed at byte 20. The rest are zero.
    const int32_t permission[10] = { 1001, 0, 3, 0, 2001, 1 };
    chat->ShowLookPermission(reinterpret_cast<const BYTE*>(permission), sizeof permission);
    MemberNotice notice {};
    notice.nFlags = 1;
    notice.nAmount = 30;
    std::strcpy(notice.szName, "南风");
    chat->ShowMemberFeature(reinterpret_cast<const BYTE*>(&notice), sizeof notice);
    EXPECT_TRUE(Save(pump, "panes-chat.png"));

    // The look-on menu of the looker's row.
    CSortListCtrl& list = players->GetList();
    // The rows carry the user id as their data, so the row is found whatever the list's sorting
    // made of its position.
    const int row = list.FindItemByData(2001);
    ASSERT_GE(row, 0);
    // The position -1, -1 below means the keyboard's menu, which opens for the selected row.
    list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    g_menuShot = false;
    // Subclassed before the message is sent, because that call stays inside the menu's loop until
    // the menu is closed.
    g_paneProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(players->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ShootMenu)));
    players->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), MAKELPARAM(-1, -1));
    ::SetWindowLongPtr(players->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_paneProc));
    pump.Pump();
    EXPECT_TRUE(g_menuShot);

    // The details of a player.
    PlayerRecord record = theApp.m_seats[1];
    std::strcpy(record.szNickName, "小南");
    std::strcpy(record.szLevelName, "九段");
    record.nSilver = 12345;
    record.nScore = 321;
    record.nWins = 3;
    record.nLosses = 1;
    record.nDisconnects = 1;
    // The length travels in lParam; a record shorter than PlayerRecord would be dropped and no
    // dialog would appear.
    frame->SendMessage(WM_FRAME_HALL_DATA7, reinterpret_cast<WPARAM>(&record), sizeof record);
    ASSERT_NE(frame->GetPlayerInfoDlg(), nullptr);
    EXPECT_TRUE(Save(pump, "panes-details.png"));
    // Hidden so that the dialog does not cover the panes in the pictures that follow.
    frame->GetPlayerInfoDlg()->ShowWindow(SW_HIDE);

    // The score tab.
    CAdvertView2* advert = frame->GetScoreView();
    // One value for each chair. Both rows add up to zero, as 120 - 40 + 65 - 145 does.
    const int last[4] = { 30, -30, 30, -30 };
    const int total[4] = { 120, -40, 65, -145 };
    advert->SetScores(last, total);
    advert->SendMessage(WM_PANE_ENTER_GAME);
    advert->GetTabs().SetCurSel(CAdvertView2::TAB_SCORES);
    pump.Advance(100);
    EXPECT_TRUE(advert->GetScoreList().IsWindowVisible());
    EXPECT_TRUE(Save(pump, "panes-score-tab.png"));

    // The member shop over the table, its page from loopback.
    const std::string page = "<body style=\"background:#fff3d6\"><h3>Zorv会员</h3><p>双倍积分、护身符、专属标志。</p>"
                             "<a href=\"zvuapp://memberclose/\">关闭</a></body>";
    // The length is counted in bytes from the page itself, so the header stays right when the text
    // is changed.
    LoopbackHttp server("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\nContent-Length: "
        + std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
    // The server's port is known only once it runs, so the whitelist entry is written here, before
    // the shop is given the address.
    install.WriteWhitelist({ "127.0.0.1:" + std::to_string(server.Port()) });
    frame->ToggleMemberShop();
    pump.Pump();
    CInnerWebDlg& shop = frame->GetMemberShop();
    ASSERT_TRUE(::IsWindow(shop.GetSafeHwnd()));
    const std::string url = server.Url("/buyvip.aspx");
    // The message is posted and handled later, so it carries a heap copy of its own. The test does
    // not free it after posting; the copy belongs to the receiver.
    char* copy = new char[url.size() + 1];
    std::memcpy(copy, url.c_str(), url.size() + 1);
    ASSERT_TRUE(shop.PostMessage(WM_PANE_ENTER_GAME, reinterpret_cast<WPARAM>(copy)));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        pump.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (server.Requests().empty() || (shop.GetPage().GetBusy() && std::chrono::steady_clock::now() < deadline));
    pump.Pump();
    EXPECT_TRUE(Save(pump, "panes-member-shop.png"));

    // The JPEG writer takes a Windows path, so the scratch path is converted first. It answers 1
    // when the file was written.
    EXPECT_EQ(SaveScreenJpeg(PlatformWindowsPath(Shot("panes-desktop.jpg").string()).c_str(), 75), 1);
}

} // namespace
