// The table's own buttons: start (and its failure, which closes the table once the box is
// answered), change table, see cards and music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/GameRecords.h"
#include "framework/GameRequests.h"
#include "game/CardConnection.h"
#include "game/SeatPanel.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/user/MessageBox.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::framework;

namespace {

// Each test starts a scene on a table with four seated players, sends a button's event to it and
// compares two outcomes: the requests the test connection recorded and what the buttons, clocks
// and seat panels show. The room flags, the look-on flag and the table state live in theApp, so a
// test sets them there before it sends the event. TearDown undoes the hook and the window that the
// failed start needs before the base fixture takes the scene down.
class TableButtons : public TableSceneTest {
protected:
    void SetUp() override
    {
        TableSceneTest::SetUp();
        theApp.Seat(0, 501, "东家");
        theApp.Seat(1, 502, "南家");
        theApp.Seat(2, 503, "西家");
        theApp.Seat(3, 504, "北家");
    }
    // The hook goes first because its lambda refers to locals of a test body that has already
    // ended.
    void TearDown() override
    {
        vinq::user::SetMessageBoxHook(nullptr);
        // Cleared before the window is destroyed, so theApp does not keep a pointer to a frame
        // that has deleted itself.
        theApp.m_pMainWnd = nullptr;
        // A frame frees itself with its window.
        if (frame)
            frame->DestroyWindow();
        TableSceneTest::TearDown();
    }
    // PM_NOREMOVE leaves the WM_CLOSE in the queue, so asking does not change the answer to a
    // later call. It needs a created frame.
    bool CloseQueued()
    {
        MSG msg {};
        return ::PeekMessage(&msg, frame->GetSafeHwnd(), WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != FALSE;
    }
    ImageButton* Button(TableButton button) { return scene->GetButton(button); }

    // Null unless a test creates one. It is allocated with new and never deleted here, since
    // destroying the window frees it.
    CFrameWnd* frame { nullptr };
};

} // namespace

TEST_F(TableButtons, StartAsksTheServerAndMakesTheOwnChairReady)
{
    // A room where the server seats the players: the own countdown runs until the start.
    theApp.m_room.nConfig = ROOM_CONFIG_RANDOM_TABLE | ROOM_CONFIG_TABLE_CHANGE;
    Start();
    scene->LayoutStartButtons();
    // A number other than 0 on each panel, so that the zeros expected after the start prove a
    // reset.
    for (int chair = 0; chair < 4; ++chair)
        scene->GetSeatPanel(chair)->SetNameNumber(12);
    ASSERT_TRUE(scene->ArmStartCountdowns());
    scene->StartOwnCountdown();
    ASSERT_TRUE(scene->GetOwnClock()->IsVisible());

    EXPECT_EQ(scene->OnGameEvent(ID_START, nullptr, 0), 1);
    EXPECT_FALSE(scene->GetOwnClock()->IsVisible());
    EXPECT_EQ(theApp.connection.Count(kRequestStartGame), 1);
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(scene->GetSeatPanel(chair)->GetNameNumber(), 0) << chair;
    EXPECT_FALSE(Button(BUTTON_START)->IsVisible());
    EXPECT_EQ(scene->IsReady(0), 1);
    // With the start button hidden, the change button is expected at half the width, 145 above the
    // bottom.
    const Entity* change = Button(BUTTON_CHANGE_TABLE)->GetImageEntity();
    EXPECT_EQ(change->GetX(), kWidth / 2);
    EXPECT_EQ(change->GetY(), kHeight - 145);
    // The countdown's repeating tick went with it.
    const unsigned left = scene->GetOwnClock()->GetValue();
    // At 40 ms a frame this is 2.4 seconds, enough for a surviving one-second tick to change the
    // value.
    Frames(60);
    EXPECT_EQ(scene->GetOwnClock()->GetValue(), left);
}

TEST_F(TableButtons, ALookerDoesNotStart)
{
    theApp.m_bLookOn = 1;
    Start();
    // The event still returns 1 for a looker, so only the request count and the ready flag show
    // that nothing was started.
    EXPECT_EQ(scene->OnGameEvent(ID_START, nullptr, 0), 1);
    EXPECT_EQ(theApp.connection.Count(kRequestStartGame), 0);
    EXPECT_EQ(scene->IsReady(0), 0);
}

TEST_F(TableButtons, AFailedStartShowsItsTextInsideTheTickThenClosesTheTable)
{
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "table", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200)));
    theApp.m_pMainWnd = frame;
    Start();
    scene->LayoutStartButtons();
    // Only the start request is made to fail; its text has to come out in the box unchanged.
    theApp.connection.failingCode = kRequestStartGame;
    theApp.connection.failingText = "开始游戏失败";

    // Taken while the box is up, because the order of box and close can no longer be told once
    // DispatchEvents has returned.
    struct Box {
        std::string text;
        UINT type;
        bool closeQueued;
        int ready;
    };
    std::vector<Box> boxes;
    // The hook stands in for the user and answers at once with IDOK. The text is copied into a
    // string for the checks that follow.
    vinq::user::SetMessageBoxHook([&](HWND, LPCSTR text, LPCSTR, UINT type) {
        boxes.push_back({ text, type, CloseQueued(), scene->IsReady(0) });
        return IDOK;
    });
    // Through the queue, as a click reaches it in a frame tick.
    scene->PostEvent(ID_START, nullptr, 0, 0);
    scene->DispatchEvents();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "开始游戏失败");
    // The mask drops the button bits of the type, so only the icon is compared.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(boxes[0].closeQueued) << "the table closes only after the box";
    EXPECT_TRUE(CloseQueued());
    EXPECT_EQ(scene->IsReady(0), 0);
    EXPECT_TRUE(Button(BUTTON_START)->IsVisible());
}

TEST_F(TableButtons, ChangeTableOnlyInRandomRoomsThatAllowIt)
{
    // The two flags differ only when the server refuses: the request goes out, but the ready mark
    // stays and the start button remains hidden.
    struct Case {
        const char* name;
        int config;
        int replyCode;
        bool asked;
        bool readyHidden;
    };
    const int allowed = ROOM_CONFIG_RANDOM_TABLE | ROOM_CONFIG_TABLE_CHANGE;
    // A request needs both allowed bits set and ROOM_CONFIG_TABLE_REQUEST clear; each of the last
    // three rows breaks one of these conditions.
    const std::vector<Case> cases = {
        { "a random room that allows changes", allowed, kReplySuccess, true, true },
        { "the server refuses", allowed, 0, true, false },
        { "not a random room", ROOM_CONFIG_TABLE_CHANGE, kReplySuccess, false, false },
        { "changes not allowed", ROOM_CONFIG_RANDOM_TABLE, kReplySuccess, false, false },
        { "a room that asks for new tables", allowed | ROOM_CONFIG_TABLE_REQUEST, kReplySuccess, false, false },
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.connection.requests.clear();
        theApp.m_room.nConfig = c.config;
        theApp.connection.replyCode = c.replyCode;
        // One scene serves all the cases, so each begins as if the player had already started:
        // mark shown, start button hidden. A successful change turns both round.
        scene->GetSeatPanel(0)->ShowReady();
        Button(BUTTON_START)->Hide();
        EXPECT_EQ(scene->OnGameEvent(ID_CHANGE_TABLE, nullptr, 0), 1);
        EXPECT_EQ(theApp.connection.Count(kRequestChangeTable), c.asked ? 1 : 0);
        EXPECT_EQ(scene->GetSeatPanel(0)->GetReadyMark()->IsVisible(), c.readyHidden ? 0 : 1);
        EXPECT_EQ(Button(BUTTON_START)->IsVisible(), c.readyHidden ? 1 : 0);
    }
}

TEST_F(TableButtons, SeeCardsIsALookersRequestWhileAGameRuns)
{
    theApp.m_bLookOn = 1;
    Start();
    ImageButton* seeCards = Button(BUTTON_SEE_CARDS);
    seeCards->Show();
    theApp.Table().info.nState = 0;
    EXPECT_EQ(scene->OnGameEvent(ID_SEE_CARDS, nullptr, 0), 1);
    EXPECT_EQ(theApp.connection.Count(kRequestLook), 0) << "no game runs";

    theApp.Table().info.nState = 1;
    EXPECT_EQ(scene->OnGameEvent(ID_SEE_CARDS, nullptr, 0), 1);
    EXPECT_EQ(theApp.connection.Count(kRequestLook), 1);
    EXPECT_FALSE(seeCards->IsVisible());
    // 370 frames are 14.8 seconds, and the ten after them make 15.2, so the button's return is
    // pinned to within five frames of the 15 seconds on either side.
    Frames(15000 / 40 - 5);
    EXPECT_FALSE(seeCards->IsVisible());
    Frames(10);
    EXPECT_TRUE(seeCards->IsVisible()) << "back after 15 seconds";

    // The table still has a running game, so the look-on flag alone stops this request.
    theApp.m_bLookOn = 0;
    theApp.connection.requests.clear();
    EXPECT_EQ(scene->OnGameEvent(ID_SEE_CARDS, nullptr, 0), 1);
    EXPECT_EQ(theApp.connection.Count(kRequestLook), 0) << "a seated player has his own cards";
}

TEST_F(TableButtons, MusicTogglesTheDefaultMusicAndItsSetting)
{
    Start();
    SoundPlayer& sound = manager().GetSoundPlayer();
    // Closed first, so that the first toggle is known to switch the music on.
    sound.CloseMusic();
    EXPECT_EQ(scene->OnGameEvent(ID_MUSIC, nullptr, 0), 1);
    EXPECT_TRUE(sound.IsMusicPlaying());
    EXPECT_NE(sound.GetMusicPath().find("default.mid"), std::string::npos);
    EXPECT_EQ(theApp.GetSettings().nMusic, 1);
    EXPECT_EQ(scene->OnGameEvent(ID_MUSIC, nullptr, 0), 1);
    EXPECT_FALSE(sound.IsMusicOpen());
    EXPECT_EQ(theApp.GetSettings().nMusic, 0);
}
