// The game's main frame built in-process on the headless desktop, as the document template
// makes it, with the room and four seated players of a fixed table; a test may look at the
// modal boxes it owns.
#pragma once

#include "tests/framework/ScratchInstall.h"
#include "tests/support/BuiltAssets.h"
#include "tests/game/app/TestCardApp.h"

#include "framework/GameMessages.h"
#include "game/MainFrame.h"
#include "game/TableView.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

// The main frame, letting a test answer the modal boxes it owns.
class CTestMainFrame : public CMainFrame {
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

class GameFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        vinq::user::MessagePump::UseManualClock();
        // The table scene loads its packs from the program's skins: the build's.
        LinkBuiltAssets(VINQ_PROGRAM_DIR_PATH, install.Program().Path(), { "skins" });
        theApp.Reset();
        SeatFourPlayers();
        frame = new CTestMainFrame;
        CCreateContext context;
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, &context));
        theApp.m_pMainWnd = frame;
        frame->ActivateFrame(SW_SHOWMAXIMIZED);
        frame->SetWindowText(theApp.GetRoomName());
        pump.Pump();
    }
    void TearDown() override
    {
        theApp.m_pMainWnd = nullptr;
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        pump.Pump();
        theApp.Reset();
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }
    static void SeatFourPlayers()
    {
        std::strcpy(theApp.m_szRoomName, "掼蛋初级房");
        std::strcpy(theApp.m_room.szAreaName, "江苏");
        std::strcpy(theApp.m_room.szDisplayName, "初级场");
        theApp.m_room.nGameId = 1070900;
        theApp.m_nUserId = 1001;
        theApp.m_nTableNo = 3;
        theApp.m_nChairNo = 0;
        const char* names[] = { "东风", "南风", "西风", "北风" };
        for (int chair = 0; chair < 4; ++chair) {
            PlayerRecord& seat = theApp.m_seats[chair];
            seat.nUserId = 1001 + chair;
            seat.nChairNo = chair;
            seat.nTableNo = 3;
            std::strcpy(seat.szName, names[chair]);
        }
    }

    ScratchInstall install;
    vinq::user::MessagePump pump;
    CTestMainFrame* frame { nullptr };
};
