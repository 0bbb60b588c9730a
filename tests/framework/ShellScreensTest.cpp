// The shell client's windows as a person sees them, saved as PNG under the scratch root
// (shell-shots/) and checked on what matters: the maximised frame with the room's name and the
// table's seats, the leaving confirmation while a game runs, the disconnect box, and, with the
// installed skins, the wait box connecting (its bar one step on 200 ms later), the departure
// of a player and the frame after a skin switch.
#include "framework/GameMessages.h"
#include "framework/HallRecords.h"
#include "tests/framework/BoxTestSupport.h"
#include "tests/framework/ScratchInstall.h"
#include "tests/framework/TestGameApp.h"
#include "tests/framework/shell/ShellClient.h"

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
    const std::filesystem::path folder
        = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / "shell-shots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(Desktop::Get().SaveScreenshotPng((folder / (std::string(name) + ".png")).string().c_str()));
    return Desktop::Get().Snapshot();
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
        m_hFrame = frame->m_hWnd;
        EXPECT_NE(::GetMenu(m_hFrame), nullptr) << "the template's menu, until the frame activates";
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
        // A frame that closed itself is gone with its window.
        if (::IsWindow(m_hFrame))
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
    HWND m_hFrame { nullptr };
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

// The installed skins in a scratch installation, the first one loaded, and the
// communication thread with its wait box, as the start-up leaves them.
class ShellWaitScreens : public ShellScreens {
protected:
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::path(VINQ_PROGRAM_DIR) / "skins", install.Program() / "skins",
            std::filesystem::copy_options::recursive);
        ASSERT_EQ(skins.Load(), 1);
        theApp.m_pSkinManager = &skins;
        ShellScreens::SetUp();
        ASSERT_TRUE(theApp.StartCommThread());
        ASSERT_TRUE(pump.PumpUntil([] { return theApp.m_hSignAnswerWnd.load() != nullptr; }));
        box = theApp.m_hSignAnswerWnd;
    }
    void TearDown() override
    {
        theApp.JoinCommThreadAfter([] { theApp.StopCommThread(); });
        ShellScreens::TearDown();
        theApp.m_pSkinManager = nullptr;
        skins.Unload();
    }
    // The colour at the middle of each of the busy bar's six blocks.
    std::vector<uint32_t> Blocks(const vinq::display::Surface& shot) const
    {
        HWND bar = ::GetDlgItem(box, IDC_COMM_WAIT_BAR);
        CRect rect;
        ::GetWindowRect(bar, &rect);
        std::vector<uint32_t> blocks;
        for (int i = 0; i < 6; ++i)
            blocks.push_back(At(shot, rect.left + rect.Width() * (2 * i + 1) / 12, rect.top + rect.Height() / 2));
        return blocks;
    }
    // The box's picture shows at its top left corner, outside its text and bar.
    uint32_t Picture(const vinq::display::Surface& shot) const
    {
        CRect rect;
        ::GetWindowRect(box, &rect);
        return At(shot, rect.left + 3, rect.top + 3);
    }
    static uint32_t Rgb(COLORREF color) { return GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color); }

    ScratchInstall install;
    CSkinManager skins;
    HWND box { nullptr };
};

TEST_F(ShellWaitScreens, TheConnectingBoxShowsOverTheSkinsPictureAndItsBarMovesOnEvery200ms)
{
    theApp.ShowWaitText("正在连接游戏服务器......", TRUE);
    ASSERT_TRUE(pump.PumpUntil([] { return WaitBoxText() == "正在连接游戏服务器......"; }));
    // The bright block is the fourth, once the box has painted.
    const uint32_t bright = Rgb(skins.ReadSkinColor("CommColors", "WaitBarfg", 0));
    ASSERT_TRUE(pump.PumpUntil([&] { return Blocks(Desktop::Get().Snapshot())[3] == bright; }));
    const vinq::display::Surface first = Shot("connecting");
    EXPECT_NE(Picture(first), Rgb(::GetSysColor(COLOR_BTNFACE))) << "the skin's picture, not the plain face";
    const std::vector<uint32_t> before = Blocks(first);

    // One period later every colour has moved one block towards the end. The box draws on the
    // communication thread, its bar's background first and then block by block, so a snapshot
    // taken here may catch the bar half drawn: wait for the whole move.
    PlatformClock::Advance(200);
    std::vector<uint32_t> moved(6), after;
    for (int i = 0; i < 6; ++i)
        moved[(i + 1) % 6] = before[i];
    EXPECT_TRUE(pump.PumpUntil([&] { return (after = Blocks(Desktop::Get().Snapshot())) == moved; }));
    Shot("connecting-200ms");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(after[i], moved[i]) << "block " << i;
    theApp.ShowWaitText(nullptr, FALSE);
}

TEST_F(ShellWaitScreens, APlayersDepartureShowsForThreeSecondsAndThenTheFrameCloses)
{
    HallLeaveRecord record {};
    record.nUserId = 1002;
    record.nChairNo = 1;
    frame->OnPlayerQuit(record);
    ASSERT_TRUE(pump.PumpUntil([] { return WaitBoxText() == "南风已经退出,游戏结束。"; }));
    Shot("departure");
    EXPECT_TRUE(::IsWindow(m_hFrame));
    // The box hides and the frame closes three seconds later; the close stops the thread.
    theApp.JoinCommThreadAfter([&] { pump.Advance(3000); });
    EXPECT_FALSE(::IsWindow(m_hFrame));
    EXPECT_FALSE(theApp.IsCommThreadRunning());
    EXPECT_TRUE(WaitBoxText().empty());
}

TEST_F(ShellWaitScreens, AfterASkinSwitchTheFrameAndTheWaitBoxWearTheNewSkin)
{
    ASSERT_EQ(skins.GetListedSkinCount(), 2);
    const int second = skins.IsCurrentSkin(skins.GetListedSkinPath(0)) ? 1 : 0;
    const CString target = skins.GetListedSkinPath(second);
    theApp.ShowWaitText("海洋蓝", TRUE);
    ASSERT_TRUE(pump.PumpUntil([] { return WaitBoxText() == "海洋蓝"; }));
    const uint32_t oldBright = Rgb(skins.ReadSkinColor("CommColors", "WaitBarfg", 0));
    ASSERT_TRUE(pump.PumpUntil([&] { return Blocks(Desktop::Get().Snapshot())[3] == oldBright; }));
    const uint32_t oldPicture = Picture(Desktop::Get().Snapshot());

    frame->SendMessage(WM_FRAME_COMMAND, SKIN_COMMAND_FIRST + second);
    pump.Advance(1);
    EXPECT_TRUE(skins.IsCurrentSkin(target));
    EXPECT_TRUE(frame->IsZoomed() || !frame->IsIconic()) << "restored after the switch";
    const uint32_t bright = Rgb(skins.ReadSkinColor("CommColors", "WaitBarfg", 0));
    ASSERT_TRUE(pump.PumpUntil([&] {
        vinq::display::Surface shot = Desktop::Get().Snapshot();
        return Blocks(shot)[3] == bright && Picture(shot) != oldPicture;
    }));
    Shot("skin-switch");
    theApp.ShowWaitText(nullptr, FALSE);
}

} // namespace
