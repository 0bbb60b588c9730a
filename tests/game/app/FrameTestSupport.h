// The game's main frame built in-process on the headless desktop, as the document template
// makes it, with the room and four seated players of a fixed table; a test may look at the
// modal boxes it owns, keep the requests in place of sending them, and point and click at the
// table scene's cards and buttons as a person does.
#pragma once

#include "tests/framework/ScratchInstall.h"
#include "tests/support/BuiltAssets.h"
#include "tests/game/app/TestCardApp.h"

#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/GameMessages.h"
#include "game/CardConnection.h"
#include "game/CardSprite.h"
#include "game/MainFrame.h"
#include "game/TableScene.h"
#include "game/TableView.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/game/HandCards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// Keeps every request in place of sending it, each answered as sent.
class CRequestRecorder : public CCardConnection {
public:
    struct Request {
        int code;
        std::vector<uint8_t> body;
    };
    BOOL SendRequest(CString&, int nCode, int& nLength, const void* pBody, int& nReplyCode, BYTE*& pReply, BOOL) override
    {
        const auto* bytes = static_cast<const uint8_t*>(pBody);
        requests.push_back(Request { nCode, std::vector<uint8_t>(bytes, bytes + nLength) });
        nReplyCode = 0;
        pReply = nullptr;
        return TRUE;
    }
    // The table messages among them (request 229510), by their code at 8.
    std::vector<Request> TableMessages(int code) const
    {
        std::vector<Request> found;
        for (const Request& r : requests) {
            if (r.code != 229510 || r.body.size() < 20)
                continue;
            int32_t message = 0;
            std::memcpy(&message, r.body.data() + 8, 4);
            if (message == code)
                found.push_back(r);
        }
        return found;
    }
    std::vector<Request> requests;
};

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
    // As the document template does: the panes make their controls.
    void InitialUpdate()
    {
        frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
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

// The frame with the pointer on the table scene of its table view.
class TableFrameTest : public GameFrameTest {
protected:
    TableScene& Scene() { return theApp.m_tableScene; }
    // A point of the scene on the screen.
    POINT Screen(int x, int y)
    {
        POINT p { x, y };
        ::ClientToScreen(frame->GetCardTableView()->m_hWnd, &p);
        return p;
    }
    // The strip of a card in the row that its right neighbour leaves uncovered.
    POINT OnCard(const CardSprite* card)
    {
        const Entity* image = card->GetImage();
        return Screen(image->GetLeft() + 6, image->GetY());
    }
    POINT OnButton(vinq::game::TableButton button)
    {
        const Entity* image = Scene().GetButton(button)->GetImageEntity();
        return Screen(image->GetX(), image->GetY());
    }
    // The own card in hand of the code.
    CardSprite* Own(int code)
    {
        for (int i = 0; i < CARD_COUNT; ++i) {
            CardSprite* card = Scene().GetCard(i);
            if (card->owner == 0 && card->state == vinq::game::CARD_IN_HAND && card->code == code)
                return card;
        }
        return nullptr;
    }
    // The own hand and 27 hidden cards of each other chair dealt into their rows, clickable.
    void DealRows(const std::vector<int>& own)
    {
        vinq::game::cards::DealTo(Scene(), 0, own);
        for (int chair = 1; chair < 4; ++chair)
            vinq::game::cards::DealTo(Scene(), chair, std::vector<int>(27, -1), 27 * chair);
        Scene().SetCardsClickable(1);
        for (int chair = 0; chair < 4; ++chair)
            Scene().RefreshHandRow(chair);
    }
    // A press and a release of the button (0 left, 1 right) at the point.
    void Click(POINT at, int button = 0)
    {
        vinq::user::DesktopDriver::MoveTo(at);
        pump.AdvanceInSteps(40, 20);
        vinq::user::DesktopDriver::Press(at, button);
        pump.AdvanceInSteps(40, 20);
        vinq::user::DesktopDriver::Release(at, button);
        // Beyond the double-click time, so that the next click is a click of its own.
        pump.AdvanceInSteps(700, 20);
    }
};
