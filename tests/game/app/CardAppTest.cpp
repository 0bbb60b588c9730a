// The game's application: the [GAMESET] settings from a fresh INI and back at the exit, the
// sounds they let through, the seat queries, the game variant, and the recovery after a failed
// game request.
#include "tests/framework/BoxTestSupport.h"
#include "tests/framework/ScratchInstall.h"
#include "tests/game/app/TestCardApp.h"

#include "framework/GameSounds.h"
#include "platform/base/Profile.h"
#include "platform/media/SystemSound.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using vinq::user::MessagePump;

namespace {

// A connection whose re-fetch of the game data answers as the test says.
class CFetchConnection : public CCardConnection {
public:
    // Counts the call first, then answers with fetchResult. Its default of 0 stands for a failed
    // fetch, so a test that wants the fetch to work must set it to 1 beforehand.
    int FetchGameData() override
    {
        ++fetches;
        return fetchResult;
    }
    int fetchResult { 0 };
    int fetches { 0 };
};

// The main window: counts WM_CLOSE, and looks at a modal box it owns from its idle message.
class CBoxOwner : public CWnd {
public:
    // Left empty, the idle message is simply answered with 0. The tests' callbacks capture their
    // own locals by reference, so they must not be called after the test body ends.
    std::function<void(HWND)> onIdle;
    int closes { 0 };

protected:
    afx_msg LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam)
    {
        // Windows sends WM_ENTERIDLE for menus too, with another code in wParam. For a dialog box
        // lParam is the box's window handle, which the callback needs to read or end the box.
        if (wParam == MSGF_DIALOGBOX && onIdle)
            onIdle(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    // The base handler is not called, because the default answer to WM_CLOSE destroys the window.
    // This way the window stays alive and the test can still count the closes.
    afx_msg void OnClose() { ++closes; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBoxOwner, CWnd)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

class CardApp : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is switched before the app is reset, so nothing the reset starts runs on real
        // time. theApp is one global shared by the tests, hence a reset on both sides of each.
        MessagePump::UseManualClock();
        theApp.Reset();
    }
    void TearDown() override
    {
        // Messages still waiting are delivered while the app's state stands; the reset and the
        // deletion of MFC's temporary objects follow. The real clock comes back last, for tests
        // without this fixture.
        pump.Pump();
        theApp.Reset();
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }
    std::string Ini() const { return std::string(theApp.GetIniPath()); }

    // Declared before the pump, so it is built first and destroyed after it: C++ destroys members
    // in reverse order.
    ScratchInstall install;
    MessagePump pump;
};

TEST_F(CardApp, MissingSettingsAreAllZeroAndTheExitWritesThemBack)
{
    // No INI at all, then an INI with only one of the keys.
    theApp.m_settings = { 1, 1, 1, 1 };
    // The four fields were 1 before this call, so the zeros below come from the load itself. A
    // missing key overwrites the old value instead of leaving it.
    theApp.LoadGameSettings();
    EXPECT_EQ(theApp.GetSettings().nSoundEffect, 0);
    EXPECT_EQ(theApp.GetSettings().nMusic, 0);
    EXPECT_EQ(theApp.GetSettings().nRejectKanPaiAsk, 0);
    EXPECT_EQ(theApp.GetSettings().nFangYan, 0);
    WritePrivateProfileString("GAMESET", "Music", "1", Ini().c_str());
    theApp.LoadGameSettings();
    EXPECT_EQ(theApp.GetSettings().nMusic, 1);
    EXPECT_EQ(theApp.GetSettings().nSoundEffect + theApp.GetSettings().nRejectKanPaiAsk + theApp.GetSettings().nFangYan, 0);

    // What the dialog stored is written at the exit, each value with "%d", and read back.
    theApp.SetSettings({ 1, 0, 1, 1 });
    theApp.ExitInstance();
    char text[16] = {};
    GetPrivateProfileString("GAMESET", "SoundEffect", "", text, sizeof text, Ini().c_str());
    EXPECT_STREQ(text, "1");
    // Music was put into the INI as 1 earlier in this test, so reading 0 shows that the exit
    // replaces a key that is already there.
    GetPrivateProfileString("GAMESET", "Music", "", text, sizeof text, Ini().c_str());
    EXPECT_STREQ(text, "0");
    // The copy in memory is zeroed first, so the ones checked below must have come from the file.
    theApp.m_settings = {};
    theApp.LoadGameSettings();
    EXPECT_EQ(theApp.GetSettings().nSoundEffect, 1);
    EXPECT_EQ(theApp.GetSettings().nMusic, 0);
    EXPECT_EQ(theApp.IsRejectKanPaiAsk(), 1);
    EXPECT_EQ(theApp.GetSettings().nFangYan, 1);
}

TEST_F(CardApp, SoundEffectsPlayOnlyWhileTheSettingIsOn)
{
    // Taking the record also empties it, so sounds left from earlier do not count in the checks
    // that follow.
    vinq::media::TakeSystemSoundRecord();
    theApp.PlayGameSound(29010, SND_ASYNC);
    EXPECT_TRUE(vinq::media::TakeSystemSoundRecord().empty()) << "the effects are off after a fresh start";

    // Changing the field is enough for PlayGameSound, which looks at the setting on each call. The
    // engine's player further down needs ApplyGameSettings after a change.
    theApp.m_settings.nSoundEffect = 1;
    theApp.PlayGameSound(29010, SND_ASYNC);
    EXPECT_EQ(vinq::media::TakeSystemSoundRecord().size(), 1u);

    // The engine's sound player follows the setting once it is applied.
    SoundPlayer& engine = theApp.m_tableScene.GetObjectManager().GetSoundPlayer();
    theApp.m_settings.nSoundEffect = 0;
    theApp.ApplyGameSettings();
    engine.PlaySystemSound(29010, "sound");
    EXPECT_TRUE(vinq::media::TakeSystemSoundRecord().empty());
    theApp.m_settings.nSoundEffect = 1;
    theApp.ApplyGameSettings();
    engine.PlaySystemSound(29010, "sound");
    EXPECT_EQ(vinq::media::TakeSystemSoundRecord().size(), 1u);
    PlatformResetSystemSound();
}

TEST_F(CardApp, SeatsAnswerForChairsZeroToSevenAndTheMemberBitFollowsTheRecord)
{
    // Chairs 0 and 7 are the ends of the range, so the queries for -1 and 8 below probe the first
    // values outside it.
    theApp.m_seats[0].nUserId = 1001;
    theApp.m_seats[7].nUserId = 1008;
    theApp.m_seats[7].nFlags = PLAYER_FLAG_MEMBER;
    theApp.m_lookers[3].nUserId = 2001;
    EXPECT_TRUE(theApp.IsSeatTaken(0));
    EXPECT_FALSE(theApp.IsSeatTaken(1));
    EXPECT_TRUE(theApp.IsSeatTaken(7));
    EXPECT_FALSE(theApp.IsSeatTaken(8));
    EXPECT_FALSE(theApp.IsSeatTaken(-1));
    EXPECT_FALSE(theApp.IsChairMember(0));
    EXPECT_TRUE(theApp.IsChairMember(7));

    // The flag goes by user id, not by chair: 1001 sits in a seat, 2001 is among the lookers, and
    // 4242 is in neither and must do no harm.
    theApp.SetMemberFlag(1001);
    theApp.SetMemberFlag(2001);
    theApp.SetMemberFlag(4242);
    EXPECT_TRUE(theApp.IsChairMember(0));
    EXPECT_EQ(theApp.m_lookers[3].nFlags & PLAYER_FLAG_MEMBER, PLAYER_FLAG_MEMBER);
}

TEST(CardAppData, TheGameDataBufferIsTheWholeTableDataFromItsSnapshot)
{
    int size = 0;
    BYTE* buffer = theApp.GetGameDataBuffer(&size);
    EXPECT_EQ(size, 8612);
    // The same address, not a copy: whatever is written through the buffer changes the live table
    // data.
    EXPECT_EQ(buffer, reinterpret_cast<BYTE*>(theApp.GetTableData().GetSnapshot()));
}

TEST(GameVariant, OnlyTheTwoDialectGamesHaveAVariant)
{
    // 1070901 lies one above a listed id and still gives 0, so the ids are matched exactly and not
    // as a range.
    const struct {
        int gameId;
        int variant;
    } cases[] = { { 1070900, 1070900 }, { 1071604, 1071604 }, { 0, 0 }, { 1070901, 0 }, { -1, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(GameVariant(c.gameId), c.variant) << c.gameId;
    theApp.m_room.nGameId = 1071604;
    EXPECT_EQ(theApp.GetGameVariant(), 1071604);
    // No fixture resets the app here, so the test clears the room itself and the id does not carry
    // over.
    theApp.m_room = {};
    EXPECT_EQ(theApp.GetGameVariant(), 0);
}

TEST_F(CardApp, ARefetchThatWorksNeitherAsksNorCloses)
{
    CFetchConnection connection;
    connection.fetchResult = 1;
    theApp.m_pTestConnection = &connection;
    CBoxOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    theApp.m_pMainWnd = &owner;
    bool boxSeen = false;
    owner.onIdle = [&](HWND box) {
        // Should a box appear after all, it is noted and ended with IDOK, so the test fails on
        // boxSeen instead of hanging in the modal loop.
        boxSeen = true;
        ::SendMessage(box, WM_COMMAND, IDOK, 0);
    };

    theApp.CheckNetwork();
    // A close would be posted, so the queue has to run before a count of 0 means anything.
    pump.Pump();
    EXPECT_EQ(connection.fetches, 1);
    EXPECT_FALSE(boxSeen);
    EXPECT_EQ(owner.closes, 0);
    theApp.m_pMainWnd = nullptr;
    owner.DestroyWindow();
}

TEST_F(CardApp, ALostNetworkIsToldForTenSecondsThenTheClientCloses)
{
    CFetchConnection connection;
    theApp.m_pTestConnection = &connection;
    CBoxOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    theApp.m_pMainWnd = &owner;
    std::string text, countdown;
    int idles = 0;
    // CheckNetwork does not return while the box is open, so the box can be examined only from
    // inside this callback. The first idle reads the texts, before the countdown has moved.
    owner.onIdle = [&](HWND box) {
        if (idles++ == 0) {
            text = ControlText(box, IDC_GAME_MSG_TEXT);
            countdown = ControlText(box, IDC_GAME_MSG_COUNTDOWN);
            EXPECT_EQ(owner.closes, 0) << "the client closes only after the box";
        }
        // The countdown ends the box; a box that never ends fails instead of hanging.
        if (idles > 30) {
            ADD_FAILURE() << "the box never ended";
            ::SendMessage(box, WM_COMMAND, IDOK, 0);
            return;
        }
        // Each idle moves the manual clock by one second, so a countdown from 10 runs out without
        // real waiting and well before the limit of 30 idles.
        PlatformClock::Advance(1000);
    };

    theApp.CheckNetwork();
    EXPECT_EQ(text, "您的网络出现了异常，请重新登录大厅。");
    EXPECT_EQ(countdown, "10");
    EXPECT_EQ(owner.closes, 0) << "WM_CLOSE is posted, not sent";
    pump.Pump();
    EXPECT_EQ(owner.closes, 1);
    EXPECT_EQ(connection.fetches, 1);
    // The owner is a local, so the app must let go of its address before the window and the object
    // disappear.
    theApp.m_pMainWnd = nullptr;
    owner.DestroyWindow();
}

} // namespace
