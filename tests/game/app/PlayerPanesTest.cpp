// The player list's look-on leave (its menu item, the toggle with request 229560, the
// popup's answer) and the player details dialog the hall's record fills.
#include "tests/game/app/FrameTestSupport.h"

#include "framework/GameChatView.h"
#include "framework/GameHelpers.h"
#include "framework/IconMenu.h"
#include "framework/LookOnRequestDlg.h"
#include "game/CardConnection.h"
#include "game/ChatView.h"
#include "game/PlayerInfoDlg.h"
#include "game/PlayerView.h"
#include "platform/user/WinMenus.h"
#include "tests/framework/IconMenuTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the four bytes instead of casting, since the offset need not be aligned. The caller makes
// sure that the body reaches offset + 4.
int32_t IntAt(const std::vector<uint8_t>& body, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, body.data() + offset, 4);
    return value;
}

// Two lookers join the four seated players: 2001 watches chair 0, the own player's, and 2002
// watches chair 1. The difference decides which of them the own player may allow to see his cards.
class PlayerPanes : public GameFrameTest {
protected:
    void SetUp() override
    {
        GameFrameTest::SetUp();
        theApp.m_pTestConnection = &connection;
        AddLooker(0, 2001, "观者甲", 0);
        AddLooker(1, 2002, "观者乙", 1);
        InitialUpdate();
        players = dynamic_cast<CPlayerView*>(frame->GetPlayerView());
        ASSERT_NE(players, nullptr);
        // The seated players are loaded into the list first, then each looker is added as the pane
        // would be told of him.
        players->ReloadSeats();
        for (int i = 0; i < 2; ++i)
            players->AddLooker(&theApp.m_lookers[i]);
    }
    void TearDown() override
    {
        // OpenMenu clears its hook itself; this covers a test that ended before it got there.
        vinq::user::SetTrackPopupMenuHook(nullptr);
        theApp.m_pTestConnection = nullptr;
        GameFrameTest::TearDown();
    }
    // The chair is the one whose player this looker watches.
    static void AddLooker(int slot, int userId, const char* name, int chair)
    {
        PlayerRecord& looker = theApp.m_lookers[slot];
        looker.nUserId = userId;
        std::strcpy(looker.szName, name);
        looker.nTableNo = 3;
        looker.nChairNo = chair;
        looker.bLookOn = 1;
    }
    // Finds the row by the user id kept as item data, because sorting may move rows. Returns -1
    // when the user is not listed.
    int RowOf(int userId)
    {
        CSortListCtrl& list = players->GetList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (static_cast<int>(list.GetItemData(row)) == userId)
                return row;
        return -1;
    }
    struct MenuItem {
        bool grey;
        std::string text;
    };
    // Opens the row's menu as a right click does and reads the look-on item, choosing it
    // when asked.
    MenuItem OpenMenu(int userId, bool choose = false)
    {
        MenuItem item { false, "" };
        // The hook takes the place of the popup's loop, so the menu is inspected without being
        // shown. Its return value is the chosen command, and 0 means that nothing was chosen.
        vinq::user::SetTrackPopupMenuHook([&](HMENU menu, UINT, int, int, HWND) -> UINT {
            // For a missing command GetMenuState returns all bits set, which reads as grey. The
            // text then stays empty, so comparing it as well tells the two apart.
            UINT state = ::GetMenuState(menu, ID_PLAYER_LOOK_ON, MF_BYCOMMAND);
            item.grey = (state & MF_GRAYED) != 0;
            // The items are drawn by the menu object, which keeps their texts.
            CMenu* level = CMenu::FromHandlePermanent(menu);
            for (int pos = 0; level && pos < IconMenuProbe::Count(level); ++pos)
                if (IconMenuProbe::Item(level, pos)->nCommand == ID_PLAYER_LOOK_ON)
                    item.text = IconMenuProbe::Text(level, pos);
            return choose ? ID_PLAYER_LOOK_ON : 0;
        });
        const int row = RowOf(userId);
        EXPECT_GE(row, 0) << userId;
        // The keyboard's menu: the selected row's.
        for (int other = 0; other < players->GetList().GetItemCount(); ++other)
            players->GetList().SetItemState(other, other == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
        players->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(players->GetList().m_hWnd), MAKELPARAM(-1, -1));
        pump.Pump();
        // The hook refers to the item and arguments of this call, so it is removed before they go
        // out of scope.
        vinq::user::SetTrackPopupMenuHook(nullptr);
        return item;
    }
    std::string Chat()
    {
        CString text;
        frame->GetChatView()->GetDisplay().GetWindowText(text);
        return std::string(text);
    }
    // Picks the look-on requests out of everything sent, oldest first, as copies. Each call
    // searches anew, so a result taken earlier does not grow.
    std::vector<CRequestRecorder::Request> Permissions()
    {
        std::vector<CRequestRecorder::Request> found;
        for (const auto& r : connection.requests)
            if (r.code == 229560)
                found.push_back(r);
        return found;
    }

    CRequestRecorder connection;
    CPlayerView* players { nullptr };
};

TEST_F(PlayerPanes, TheLookOnItemFollowsTheRowsRole)
{
    // The item is enabled only for a looker behind the own chair while the own user plays. 1002 is
    // a player, 2002 watches someone else, and in the last case the own user looks on himself. The
    // looker's name appears in the text even when the item is grey, but not when the own user is a
    // looker.
    const struct {
        int userId;
        int lookOn;
        bool grey;
        const char* text;
    } cases[] = {
        { 1002, 0, true, "允许看牌" },
        { 2002, 0, true, "允许观者乙看牌" },
        { 2001, 0, false, "允许观者甲看牌" },
        { 2001, 1, true, "允许看牌" },
    };
    for (const auto& c : cases) {
        // Set before the menu is opened, since the item is built from the state at that moment.
        theApp.m_bLookOn = c.lookOn;
        MenuItem item = OpenMenu(c.userId);
        EXPECT_EQ(item.grey, c.grey) << c.userId;
        EXPECT_EQ(item.text, c.text) << c.userId;
    }
}

TEST_F(PlayerPanes, TheToggleAllowsThenForbidsTellingTheServerAndTheChat)
{
    OpenMenu(2001, true);
    ASSERT_EQ(Permissions().size(), 1u);
    const std::vector<uint8_t> allow = Permissions()[0].body;
    ASSERT_EQ(allow.size(), 40u);
    // The body carries the own id at 0, the looker's at 16, and at 20 the new state: 1 allows and
    // 0 forbids.
    EXPECT_EQ(IntAt(allow, 0), 1001);
    EXPECT_EQ(IntAt(allow, 16), 2001);
    EXPECT_EQ(IntAt(allow, 20), 1);
    // HasRow answers here whether the looker is in the set of those allowed. His row is in the
    // list both before and after, as OpenMenu finds it each time.
    EXPECT_EQ(players->HasRow(2001), 1);
    EXPECT_NE(Chat().find("东风允许观者甲看牌"), std::string::npos) << Chat();
    // Opened without choosing, so the text is read and the permission stays as it is for the
    // second toggle.
    EXPECT_EQ(OpenMenu(2001).text, "禁止观者甲看牌");

    // The same command again takes the permission back: a second request with 0, and the looker
    // leaves the set.
    OpenMenu(2001, true);
    ASSERT_EQ(Permissions().size(), 2u);
    EXPECT_EQ(IntAt(Permissions()[1].body, 20), 0);
    EXPECT_EQ(players->HasRow(2001), 0);
    EXPECT_NE(Chat().find("东风禁止观者甲看牌"), std::string::npos) << Chat();
}

TEST_F(PlayerPanes, ThePopupsAgreementEntersTheSetAsTheMenuDoes)
{
    ::PostMessage(players->m_hWnd, WM_LOOKON_ANSWER, 2001, 1);
    // The answer was posted, so nothing has happened until the pump delivers it. wParam is the
    // looker's id and lParam 1 his permission.
    pump.Pump();
    EXPECT_EQ(players->HasRow(2001), 1);
    ASSERT_EQ(Permissions().size(), 1u);
    EXPECT_EQ(IntAt(Permissions()[0].body, 20), 1);
    EXPECT_EQ(OpenMenu(2001).text, "禁止观者甲看牌");
}

// Sends the hall's record to the frame and reads the dialog back by its fields. No recording
// connection is needed here.
class PlayerDetails : public GameFrameTest {
protected:
    PlayerRecord Record()
    {
        // Starts zeroed, so the draws and the relations not set below show as 0 and as blank.
        PlayerRecord record {};
        record.nUserId = 1002;
        std::strcpy(record.szName, "南风");
        std::strcpy(record.szNickName, "小南");
        std::strcpy(record.szLevelName, "九段");
        record.nSilver = 12345;
        record.nScore = 321;
        record.nPlayMinutes = 4567;
        record.nDisconnects = 1;
        record.nNetSpeed = 80;
        record.nWins = 3;
        record.nLosses = 1;
        // An id without a portrait file, so the dialog has to fall back on an icon.
        record.nPortraitId = 999;
        return record;
    }
    // The length is a separate argument so that a test can claim fewer bytes than the record has.
    void Send(const PlayerRecord& record, LPARAM length = sizeof(PlayerRecord))
    {
        frame->SendMessage(WM_FRAME_HALL_DATA7, reinterpret_cast<WPARAM>(&record), length);
        pump.Pump();
    }
    // Needs an open dialog, so a record of full length must have been sent before.
    std::string Field(int id)
    {
        CString text;
        frame->GetPlayerInfoDlg()->GetDlgItemText(id, text);
        return std::string(text);
    }
};

TEST_F(PlayerDetails, TheFieldsShowTheRecordWithItsRates)
{
    Send(Record());
    CPlayerInfoDlg* dialog = frame->GetPlayerInfoDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_STREQ(caption, "详细信息");
    // The rates come from the games played: 3 wins, 1 loss and no draws make 4, so 3 / 4 is 75.00%
    // and one disconnect in 4 is 25.00%.
    const struct {
        int id;
        const char* text;
    } fields[] = {
        { CPlayerInfoDlg::IDC_INFO_NAME, "南风" },
        { CPlayerInfoDlg::IDC_INFO_NICKNAME, "小南" },
        { CPlayerInfoDlg::IDC_INFO_SILVER, "12345两" },
        { CPlayerInfoDlg::IDC_INFO_LEVEL, "九段" },
        { CPlayerInfoDlg::IDC_INFO_SCORE, "321" },
        { CPlayerInfoDlg::IDC_INFO_EXPERIENCE, "4567" },
        { CPlayerInfoDlg::IDC_INFO_SPEED, "80" },
        { CPlayerInfoDlg::IDC_INFO_DISCONNECTS, "25.00%" },
        { CPlayerInfoDlg::IDC_INFO_WIN_RATE, "75.00%" },
        { CPlayerInfoDlg::IDC_INFO_WINS, "3" },
        { CPlayerInfoDlg::IDC_INFO_LOSSES, "1" },
        { CPlayerInfoDlg::IDC_INFO_DRAWS, "0" },
        { CPlayerInfoDlg::IDC_INFO_FRIEND, "" },
        { CPlayerInfoDlg::IDC_INFO_UNWELCOME, "" },
        { CPlayerInfoDlg::IDC_INFO_WATCHING, "" },
    };
    for (const auto& f : fields)
        EXPECT_EQ(Field(f.id), f.text) << f.id;
    CString wealth;
    // The title is compared with what the helper gives for the same silver, so the test does not
    // depend on the wording of the titles.
    GetWealthTitle(12345, wealth);
    EXPECT_EQ(Field(CPlayerInfoDlg::IDC_INFO_WEALTH), std::string(wealth));
    // No portrait file: the program's icon stands in.
    EXPECT_EQ(dialog->GetPortrait().GetImageCount(), 1);

    // No games at all.
    EXPECT_STREQ(CPlayerInfoDlg::FormatRate(0, 0, "0.00%"), "0.00%");
    // With no games there is nothing to divide by, and the given text comes back unchanged.
    EXPECT_STREQ(CPlayerInfoDlg::FormatRate(0, 0, "100%"), "100%");
    // Counts from the hall that add up beyond an int still give a rate.
    PlayerRecord huge = Record();
    // The two counts add up to 4000000000, above the int limit of 2147483647. The sum must be made
    // in a wider type for 2000000000 of it to come out as 50.00%.
    huge.nWins = 2000000000;
    huge.nLosses = 2000000000;
    huge.nDisconnects = 0;
    Send(huge);
    EXPECT_EQ(Field(CPlayerInfoDlg::IDC_INFO_WIN_RATE), "50.00%");
}

TEST_F(PlayerDetails, ALookerShowsWhomHeWatchesAndTheRelationsReadYes)
{
    PlayerRecord record = Record();
    record.bLookOn = 1;
    // The looker watches chair 2, so the name shown has to come from seat 2, 西风.
    record.nChairNo = 2;
    record.bFriend = 1;
    record.bUnwelcome = 1;
    // Whatever the hall left at 192 is replaced.
    std::memset(reinterpret_cast<char*>(&record) + PLAYER_WATCHED_NAME_OFFSET, 'z', PLAYER_WATCHED_NAME_SIZE);
    Send(record);
    EXPECT_EQ(Field(CPlayerInfoDlg::IDC_INFO_WATCHING), "西风");
    EXPECT_EQ(Field(CPlayerInfoDlg::IDC_INFO_FRIEND), "是");
    EXPECT_EQ(Field(CPlayerInfoDlg::IDC_INFO_UNWELCOME), "是");

    // A seat name filling its record is cut to the field on a character boundary.
    std::memset(theApp.m_seats[2].szName, 0, sizeof theApp.m_seats[2].szName);
    std::string longName;
    // Repeats the character until the name fills the seat's whole array. The copy below then
    // leaves no closing zero, so a reader must stop at the array's end.
    while (longName.size() < sizeof theApp.m_seats[2].szName)
        longName += "长";
    std::memcpy(theApp.m_seats[2].szName, longName.data(), sizeof theApp.m_seats[2].szName);
    Send(record);
    // The 31st byte falls inside a character, whether one takes two bytes or three, so the cut
    // goes back to 30.
    EXPECT_EQ(Field(CPlayerInfoDlg::IDC_INFO_WATCHING), longName.substr(0, 30)) << "whole characters within 31 bytes";
}

TEST_F(PlayerDetails, OneDialogIsKeptAndAShortRecordIsDropped)
{
    // One byte short is enough to be refused, and no dialog is created for it.
    Send(Record(), sizeof(PlayerRecord) - 1);
    EXPECT_EQ(frame->GetPlayerInfoDlg(), nullptr);
    Send(Record());
    CPlayerInfoDlg* first = frame->GetPlayerInfoDlg();
    ASSERT_NE(first, nullptr);
    // Cancel only hides the window and keeps the object, so the pointer stays valid for the
    // comparison below.
    first->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_FALSE(first->IsWindowVisible()) << "Esc hides it";
    PlayerRecord other = Record();
    std::strcpy(other.szName, "北风");
    Send(other);
    // The next record reuses the hidden dialog: the same object is shown again with its fields
    // filled anew.
    EXPECT_EQ(frame->GetPlayerInfoDlg(), first);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(Field(CPlayerInfoDlg::IDC_INFO_NAME), "北风");
}

} // namespace
