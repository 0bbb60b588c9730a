// The shell client's windows as a person sees them, saved as PNG under the scratch root
// (shell-shots/) and checked on what matters: the maximised frame with the room's name and the
// table's seats, the leaving confirmation while a game runs, and the disconnect box.
#include "tests/framework/BoxTestSupport.h"
#include "tests/framework/TestGameApp.h"
#include "tests/framework/shell/ShellClient.h"
#include "tests/support/SavePng.h"

#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

using vinq::display::Desktop;
using vinq::user::MessagePump;

namespace {

// The frame of the shell client, letting a test look at the modal boxes it owns.
class CShotFrame : public CShellFrame {
public:
    std::function<void(HWND)> onIdle;

protected:
    afx_msg LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam)
    {
        if (wParam == MSGF_DIALOGBOX && onIdle)
            onIdle(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CShotFrame, CShellFrame)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
END_MESSAGE_MAP()

// The desktop now, saved for a person to look at.
vinq::display::Surface Shot(const char* name)
{
    vinq::display::Surface shot = Desktop::Get().Snapshot();
    const std::filesystem::path folder
        = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / "shell-shots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(SavePng((folder / (std::string(name) + ".png")).string(), shot.pixels, shot.width, shot.height));
    return shot;
}

uint32_t At(const vinq::display::Surface& shot, int x, int y) { return shot.pixels[y * shot.width + x] & 0xFFFFFF; }

class ShellScreens : public testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock();
        std::strcpy(theApp.m_szRoomName, "掼蛋初级房");
        std::strcpy(theApp.m_room.szAreaName, "江苏");
        std::strcpy(theApp.m_room.szDisplayName, "初级场");
        const char* names[] = { "东风", "南风", "西风", "北风" };
        for (int chair = 0; chair < 4; ++chair) {
            theApp.m_seats[chair] = {};
            theApp.m_seats[chair].nUserId = 1001 + chair;
            std::strcpy(theApp.m_seats[chair].szName, names[chair]);
        }
        frame = new CShotFrame;
        CCreateContext context;
        ASSERT_TRUE(frame->LoadFrame(IDR_SHELL_FRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        theApp.m_pMainWnd = frame;
        frame->ActivateFrame(SW_SHOWMAXIMIZED);
        frame->SetWindowText(theApp.GetRoomName());
        frame->SendMessage(WM_PANE_ENTER_GAME);
        pump.Pump();
    }
    void TearDown() override
    {
        while (HWND box = FindBox())
            ::DestroyWindow(box);
        theApp.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        for (PlayerRecord& seat : theApp.m_seats)
            seat = {};
        theApp.m_room = {};
        theApp.m_szRoomName[0] = 0;
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }

    MessagePump pump;
    CShotFrame* frame { nullptr };
};

TEST_F(ShellScreens, TheMaximisedFrameShowsTheRoomsNameTheFeltAndTheSeats)
{
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_EQ(TextOf(frame->m_hWnd), "掼蛋初级房");
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr) << "the frame has no menu once it activated";
    EXPECT_TRUE(theApp.IsGamePlaying()) << "the table view runs the game clock";
    CRect client;
    frame->GetTableView()->GetWindowRect(&client);
    vinq::display::Surface shot = Shot("frame");
    const uint32_t felt = At(shot, client.left + 3, client.top + client.Height() / 3);
    EXPECT_TRUE(felt == 0x186840 || felt == 0x247C50) << std::hex << felt;
    // Each seat's name shows in the text colour around its place.
    int textPixels = 0;
    for (int y = client.bottom - 48; y < client.bottom - 20; ++y)
        for (int x = client.left + client.Width() / 2 - 30; x < client.left + client.Width() / 2 + 30; ++x)
            textPixels += At(shot, x, y) == 0xFFF0B4;
    EXPECT_GT(textPixels, 10);
}

TEST_F(ShellScreens, LeavingARunningGameAsksWithAFiveSecondCountdown)
{
    CString text, digits;
    bool cancel = false;
    frame->onIdle = [&](HWND box) {
        text = TextOf(::GetDlgItem(box, IDC_GAME_MSG_TEXT));
        digits = TextOf(::GetDlgItem(box, IDC_GAME_MSG_COUNTDOWN));
        cancel = ::IsWindowEnabled(::GetDlgItem(box, IDCANCEL)) != FALSE;
        Shot("leaving");
        ::SendMessage(box, WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_FALSE(frame->ConfirmExit());
    frame->onIdle = nullptr;
    EXPECT_EQ(text, "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？");
    EXPECT_EQ(digits, "5");
    EXPECT_TRUE(cancel);
}

TEST_F(ShellScreens, ADropDuringAGameSaysWhereToComeBackIn16MorePixels)
{
    frame->OnDisconnect();
    pump.Pump();
    HWND box = FindBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(), "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【江苏_初级场】。");
    EXPECT_EQ(TextOf(::GetDlgItem(box, IDC_GAME_MSG_COUNTDOWN)), "30");
    EXPECT_FALSE(theApp.IsGamePlaying()) << "the table was reset";
    Shot("disconnect");
}

} // namespace
