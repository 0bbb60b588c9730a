/*
 * Runs the player list pane in a visible frame and compares its rows and cells with the
 * application's seat and looker records. A test fills the records, sends the enter message to
 * build the list, then clicks, sends commands or hands over message bodies and reads the outcome.
 * Results are seen in the list itself, in a chat pane that keeps its input, in a window standing
 * for the hall and in the scripted connection. Changing a record does not change the list by
 * itself; a cell follows when the view is told to refresh.
 */
#include "framework/GameMessages.h"
#include "framework/GamePlayerView.h"
#include "framework/IconMenu.h"
#include "tests/framework/IconMenuTestSupport.h"
#include "tests/framework/Screenshot.h"
#include "tests/framework/ScriptedConnection.h"
#include "tests/framework/TestGameApp.h"
#include "tests/platform_media/NullSystemSound.h"

#include "platform/base/Resources.h"
#include "platform/display/Desktop.h"
#include "platform/user/testing/DesktopDriver.h"
#include "platform/user/testing/MessagePump.h"
#include "platform/user/testing/RecordingWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using vinq::user::DesktopDriver;
using vinq::user::MessagePump;
using vinq::user::RecordingWindow;

namespace {

// The game's app with a connection that records its requests.
class CPlayerTestApp : public CStateGameApp {
public:
    CPlayerTestApp() : connection(*this) { }
    CGameConnection* GetConnection() override { return &connection; }
    CScriptedConnection connection;
};

// A chat pane that keeps what the player list puts into its input and the calls it shows.
class CInputChatView : public CLineChatView {
public:
    CInputChatView() : CLineChatView(kTestPaneTemplate) { }
    std::vector<std::string> m_inputs;
    std::vector<std::vector<BYTE>> m_calls;
    // The bytes are copied, since the buffer belongs to the caller.
    void OnCallPlayer(const BYTE* pData, int nLength) override { m_calls.emplace_back(pData, pData + nLength); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The text pointer in wParam is copied into a string while the message is handled, so the
        // sender may release it afterwards. The message stops here and does not reach the real
        // chat input.
        if (message != WM_CHAT_SET_INPUT)
            return CLineChatView::WindowProc(message, wParam, lParam);
        m_inputs.emplace_back(reinterpret_cast<LPCSTR>(wParam));
        return 0;
    }
};

// A player view tied to the test's application, with showing and redrawing switched off. It counts
// the menus about to open and closes them by itself, so a right click returns to the test.
class CTestPlayerView : public CGamePlayerView {
public:
    explicit CTestPlayerView(CGameApp* pApp) : CGamePlayerView(kTestPaneTemplate), m_pApp(pApp) { }
    CGameApp* GetApp() override { return m_pApp; }
    CGameApp* m_pApp;
    void ShowPane(BOOL) override { }
    void Redraw() override { }
    // The menu as it is about to open, and what to do while it is open.
    std::function<void(CIconMenu*)> onMenu;
    // Runs at most once, at the first idle message of an open menu, and is then cleared.
    std::function<void()> whileMenuOpen;
    int m_nMenus { 0 };
    void OnPrepareMenu(int, CIconMenu* pMenu) override
    {
        ++m_nMenus;
        if (onMenu)
            onMenu(pMenu);
    }
    using CGamePlayerView::m_bRelationColours;
    using CGamePlayerView::m_lookOnPermissions;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // An open menu runs its own message loop, which would hold up the pump until someone
        // closed it. Its idle message comes to the owner with the menu's window in lParam, and the
        // Escape posted there ends the loop on its next turn.
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            if (whileMenuOpen)
                whileMenuOpen();
            whileMenuOpen = nullptr;
            ::PostMessage(reinterpret_cast<HWND>(lParam), WM_KEYDOWN, VK_ESCAPE, 0);
            return 0;
        }
        return CGamePlayerView::WindowProc(message, wParam, lParam);
    }
};

PlayerRecord Player(int userId, const char* name, int chair, bool looker = false, int silver = 0, int score = 0)
{
    // Fields not set below stay zero. The names are copied unchecked, so they must fit the record,
    // and portrait 1 is the one SetUp loads into the application.
    PlayerRecord record {};
    record.nUserId = userId;
    std::strcpy(record.szName, name);
    std::strcpy(record.szNickName, "昵称");
    record.nChairNo = chair;
    record.bLookOn = looker ? 1 : 0;
    record.nSilver = silver;
    record.nScore = score;
    std::strcpy(record.szLevelName, "新手");
    record.nPortraitId = 1;
    return record;
}

// A table of four seats and one looker, the own player on chair 0 unless a test changes it.
class PlayerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessagePump::UseManualClock();
        app.m_nUserId = 100;
        app.m_nChairNo = 0;
        app.m_nTableNo = 5;
        app.m_room.nOptions = ROOM_OPTION_SILVER;
        // Requests to the hall are messages to this window, so the recording window keeps them for
        // the tests.
        app.m_hHallWnd = hall.Hwnd();
        app.LoadPortrait(1);
        frame = new CTestPaneFrame;
        // The frame is visible and placed on the desktop because the tests click at screen points,
        // which must hit the real list.
        ASSERT_TRUE(frame->Create(nullptr, "table", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(100, 100, 700, 500)));
        app.m_pMainWnd = frame;
        chat = new CInputChatView;
        ASSERT_TRUE(chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 1));
        frame->m_pChat = chat;
        view = new CTestPlayerView(&app);
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 560, 300), frame, 2));
        // Creating the view directly does not bring the initial update that a document frame would
        // send, so it is called by hand before the list is used.
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The main window pointer is cleared before the frame goes, and the pump then handles what
        // the destruction left in the queue.
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        pump.Pump();
        vinq::mfc::DeleteTempObjects();
        PlatformClock::UseReal();
    }
    // The record's chair number is the index, so it must lie within the seat array. The list does
    // not change until Enter, AddPlayer or a reload.
    void Seat(const PlayerRecord& record) { app.m_seats[record.nChairNo] = record; }
    // The slot is independent of the chair number, which for a looker names the seat being
    // watched.
    void Look(int slot, const PlayerRecord& record) { app.m_lookers[slot] = record; }
    // Sent and not posted, so the list is rebuilt by the time this returns.
    void Enter() { view->SendMessage(WM_PANE_ENTER_GAME, 0, 0); }
    CSortListCtrl& List() { return view->GetList(); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < List().GetItemCount(); ++i)
            names.emplace_back(List().GetItemText(i, List().FindColumn("用户名")).GetString());
        return names;
    }
    std::string Cell(int userId, const char* title)
    {
        // Rows are found by the user id kept as item data, so the answer does not depend on their
        // order. A missing row gives "(none)", which keeps it apart from an empty cell.
        int row = List().FindItemByData(static_cast<DWORD>(userId));
        return row < 0 ? "(none)" : List().GetItemText(row, List().FindColumn(title)).GetString();
    }
    void FourAndALooker()
    {
        // The seats are filled out of chair order on purpose. After Enter, rows 0 to 3 hold users
        // 100 to 103 and row 4 holds looker 200, who watches chair 2; the tests count on these row
        // numbers.
        Seat(Player(103, "丁", 3, false, 300, 30));
        Seat(Player(100, "甲", 0, false, 1000, 10));
        Seat(Player(102, "丙", 2, false, 200, 20));
        Seat(Player(101, "乙", 1, false, 100, 11));
        Look(0, Player(200, "看客", 2, true));
        Enter();
    }
    // The screen point at the centre of a row.
    CPoint RowCentre(int row)
    {
        CRect bounds;
        List().GetItemRect(row, &bounds, LVIR_BOUNDS);
        // 60 pixels from the left falls inside the first column, which is 140 wide; the height
        // comes from the row's own rectangle.
        CPoint centre(60, bounds.CenterPoint().y);
        List().ClientToScreen(&centre);
        return centre;
    }
    // Right-clicks the point; the menu, when one opens, is cancelled at once.
    void RightClick(CPoint at)
    {
        DesktopDriver::Click(at, 1);
        pump.Pump();
    }

    CPlayerTestApp app;
    RecordingWindow hall;
    MessagePump pump;
    CTestPaneFrame* frame { nullptr };
    CInputChatView* chat { nullptr };
    CTestPlayerView* view { nullptr };
};

TEST_F(PlayerViewTest, SeatsStandInChairOrderAndLookersAfterThem)
{
    // An emptied seat gives no row, so chair 1 is skipped and the list goes from chair 0 to chair
    // 2.
    app.m_seats[1] = PlayerRecord {};
    Seat(Player(103, "丁", 3));
    Seat(Player(100, "甲", 0));
    Seat(Player(102, "丙", 2));
    Look(0, Player(200, "看客", 2, true));
    Enter();
    EXPECT_EQ(Names(), (std::vector<std::string> { "甲", "丙", "丁", "看客" }));
    // The looker's record holds chair 2, and the cell shows the name of the player sitting there.
    // A seated player's cell stays empty.
    EXPECT_EQ(Cell(200, "旁观对象"), "丙");
    EXPECT_EQ(Cell(102, "旁观对象"), "");
    // A later sitter goes before the first looker; a second add replaces the row.
    Seat(Player(101, "乙", 1));
    view->AddPlayer(&app.m_seats[1]);
    view->AddPlayer(&app.m_seats[1]);
    EXPECT_EQ(Names(), (std::vector<std::string> { "甲", "乙", "丙", "丁", "看客" }));
    // A seat reload lists the seats only.
    view->ReloadSeats();
    EXPECT_EQ(Names(), (std::vector<std::string> { "甲", "乙", "丙", "丁" }));
    // Empty records add nothing.
    PlayerRecord nameless = Player(300, "", 4);
    view->AddPlayer(&nameless);
    view->AddPlayer(nullptr);
    EXPECT_EQ(List().GetItemCount(), 4);
}

TEST_F(PlayerViewTest, ColumnsFollowTheRoomAndCellsComeFromTheRecords)
{
    FourAndALooker();
    std::vector<std::string> titles;
    for (int i = 0; i < List().GetHeaderCtrl()->GetItemCount(); ++i) {
        char text[32] = "";
        LVCOLUMN column {};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        List().GetColumn(i, &column);
        titles.emplace_back(text);
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "用户名", "银子", "级别", "积分", "旁观对象" }));
    EXPECT_EQ(Cell(100, "银子"), "1000");
    EXPECT_EQ(Cell(100, "积分"), "10");
    EXPECT_EQ(Cell(100, "级别"), "新手");
    app.m_room.nOptions = 0;
    Enter();
    // Without the silver option the column is not dropped but moves from index 1 to index 3, and
    // its cells are still filled.
    EXPECT_EQ(List().FindColumn("银子"), 3);
    EXPECT_EQ(Cell(100, "银子"), "1000");
    // Seats carry their portrait, lookers none.
    LVITEM item {};
    item.mask = LVIF_IMAGE;
    item.iItem = List().FindItemByData(100);
    List().GetItem(&item);
    EXPECT_EQ(item.iImage, app.GetPortraitIndex(1));
    item.iItem = List().FindItemByData(200);
    List().GetItem(&item);
    // A negative image index means that the row has no picture.
    EXPECT_LT(item.iImage, 0);
}

TEST_F(PlayerViewTest, HiddenTablesShowASeatedPlayerOnlyHimself)
{
    app.m_room.nConfig = ROOM_CONFIG_TABLE_HIDDEN;
    FourAndALooker();
    EXPECT_EQ(Names(), (std::vector<std::string> { "甲" }));
    // The same hidden table is listed in full once the own player is a looker; the list has to be
    // rebuilt to show it.
    app.m_bLookOn = 1;
    Enter();
    EXPECT_EQ(Names(), (std::vector<std::string> { "甲", "乙", "丙", "丁", "看客" }));
}

TEST_F(PlayerViewTest, TheOwnRowIsBoldAndNoRowIsColouredWithRelationColoursOff)
{
    FourAndALooker();
    // The friend mark gives the second row a reason to be coloured, so an unchanged colour says
    // something about the switched-off setting.
    app.m_seats[1].bFriend = 1;
    struct Drawn {
        int userId;
        LONG weight;
        COLORREF text;
    };
    std::vector<Drawn> drawn;
    HDC dc = ::GetDC(view->GetSafeHwnd());
    // Both users are drawn on one device context. A bold font selected for user 100 would carry
    // over to 101 unless the view selects another one, so the order of the two matters.
    for (int userId : { 100, 101 }) {
        NMLVCUSTOMDRAW draw {};
        draw.nmcd.hdr.hwndFrom = List().GetSafeHwnd();
        draw.nmcd.hdr.idFrom = IDC_PLAYER_LIST;
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.hdc = dc;
        draw.nmcd.lItemlParam = userId;
        // An unusual colour is put in beforehand, so a text colour set by the view would be
        // noticed.
        draw.clrText = RGB(1, 2, 3);
        LRESULT answers[3];
        int i = 0;
        // The stages follow the order of a real list control, where each answer asks for the next:
        // the whole list asks for items, the item for subitems, and the subitem reports a changed
        // font.
        for (DWORD stage : { static_cast<DWORD>(CDDS_PREPAINT), static_cast<DWORD>(CDDS_ITEMPREPAINT),
                 static_cast<DWORD>(CDDS_ITEMPREPAINT | CDDS_SUBITEM) }) {
            draw.nmcd.dwDrawStage = stage;
            answers[i++] = view->SendMessage(WM_NOTIFY, IDC_PLAYER_LIST, reinterpret_cast<LPARAM>(&draw));
        }
        EXPECT_EQ(answers[0], CDRF_NOTIFYITEMDRAW);
        EXPECT_EQ(answers[1], CDRF_NOTIFYSUBITEMDRAW);
        EXPECT_EQ(answers[2], CDRF_NEWFONT);
        LOGFONT font {};
        ::GetObject(::GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
        drawn.push_back({ userId, font.lfWeight, draw.clrText });
    }
    ::ReleaseDC(view->GetSafeHwnd(), dc);
    EXPECT_EQ(drawn[0].weight, FW_BOLD);
    EXPECT_LT(drawn[1].weight, FW_BOLD);
    EXPECT_EQ(drawn[0].text, RGB(1, 2, 3));
    EXPECT_EQ(drawn[1].text, RGB(1, 2, 3)) << "the friend's row keeps its colour";
}

TEST_F(PlayerViewTest, ClicksFillTheChatInputAndAskTheHall)
{
    FourAndALooker();
    DesktopDriver::Click(RowCentre(2));
    pump.Pump();
    EXPECT_EQ(chat->m_inputs, (std::vector<std::string> { "丙," }));
    // A second passes on the manual clock so that the next click is not paired with the one before
    // it. The two clicks that follow have no time between them and count as a double click.
    PlatformClock::Advance(1000);
    CPoint at = RowCentre(1);
    DesktopDriver::Click(at);
    DesktopDriver::Click(at);
    pump.Pump();
    EXPECT_EQ(view->GetCurrentUserId(), 101);
    auto posted = hall.Messages({ WM_HALL_PLAYER_INFO });
    ASSERT_EQ(posted.size(), 1u);
    // The hall gets the frame as the window to answer and the user id in lParam.
    EXPECT_EQ(reinterpret_cast<HWND>(posted[0].wParam), frame->GetSafeHwnd());
    EXPECT_EQ(posted[0].lParam, 101);
}

TEST_F(PlayerViewTest, TheMenuOpensOnRowsOnlyAndFromTheKeyboardWithASelection)
{
    FourAndALooker();
    CRect header;
    List().GetHeaderCtrl()->GetWindowRect(&header);
    RightClick(header.CenterPoint());
    CRect last;
    // Row 4 is the last of the five, so 20 pixels below it there is no row.
    List().GetItemRect(4, &last, LVIR_BOUNDS);
    CPoint below(60, last.bottom + 20);
    List().ClientToScreen(&below);
    RightClick(below);
    EXPECT_EQ(view->m_nMenus, 0) << "header and empty space";

    RightClick(RowCentre(1));
    EXPECT_EQ(view->m_nMenus, 1);
    EXPECT_EQ(view->GetCurrentRow(), 1);
    EXPECT_EQ(view->GetCurrentUserId(), 101);
    auto shiftF10 = [this] {
        List().SetFocus();
        // Shift stays down while the pump runs, because F10 alone is a different command; its
        // release is handled separately.
        DesktopDriver::Key(VK_SHIFT, true);
        DesktopDriver::PressKey(VK_F10);
        pump.Pump();
        DesktopDriver::Key(VK_SHIFT, false);
        pump.Pump();
    };
    List().ClearSelection();
    // User 103 is selected without a click, so the current user can only have come from the
    // selection when the keyboard opens the menu.
    List().SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    shiftF10();
    EXPECT_EQ(view->m_nMenus, 2);
    EXPECT_EQ(view->GetCurrentUserId(), 103);
    List().ClearSelection();
    shiftF10();
    EXPECT_EQ(view->m_nMenus, 2) << "the keyboard without a selection";
}

TEST_F(PlayerViewTest, TheMenuNamesThePlayerPutsSilverFirstAndGreysTheCall)
{
    FourAndALooker();
    std::vector<std::string> texts;
    std::vector<bool> callGreyed;
    // Called just before the menu opens, while its items can still be read. The texts are replaced
    // at each menu, whereas the grey states add up until a case clears them.
    view->onMenu = [&](CIconMenu* menu) {
        texts.clear();
        for (int pos = 0; pos < IconMenuProbe::Count(menu); ++pos)
            texts.push_back(IconMenuProbe::Text(menu, pos));
        callGreyed.push_back((menu->GetMenuState(ID_PLAYER_CALL, MF_BYCOMMAND) & MF_GRAYED) != 0);
    };
    struct Case {
        const char* name;
        int row;
        int lookOn;
        bool greyed;
    };
    // The call is open in just one of the four: a seated player other than oneself, while one is
    // seated too. Row 4 is the looker.
    const Case cases[] = {
        { "another seated player", 1, 0, false },
        { "my own row", 0, 0, true },
        { "a looker's row", 4, 0, true },
        { "while I look on", 1, 1, true },
    };
    for (const Case& c : cases) {
        app.m_bLookOn = c.lookOn;
        callGreyed.clear();
        RightClick(RowCentre(c.row));
        // Exactly one entry shows that the click opened one menu and not none or two.
        ASSERT_EQ(callGreyed.size(), 1u) << c.name;
        EXPECT_EQ(callGreyed[0], c.greyed) << c.name;
    }
    app.m_bLookOn = 0;
    // The last case ran as a looker, so the menu is opened once more as a seated player before its
    // texts are compared.
    RightClick(RowCentre(1));
    ASSERT_GE(texts.size(), 8u);
    EXPECT_EQ(texts[0], "乙[昵称]");
    EXPECT_EQ(texts[4], "银子：100两");
    EXPECT_EQ(texts[5], "级别：新手");
    EXPECT_EQ(texts[6], "积分：11分");
}

TEST_F(PlayerViewTest, MenuCommandsGreetShowAndCallThePlayer)
{
    FourAndALooker();
    NullSystemSound sound;
    // The menu is cancelled at once, but the clicked player stays the current one, and the
    // commands sent below act on him.
    RightClick(RowCentre(2));
    ASSERT_EQ(view->GetCurrentUserId(), 102);
    view->SendMessage(WM_COMMAND, ID_PLAYER_GREET, 0);
    EXPECT_EQ(chat->m_inputs, (std::vector<std::string> { "丙," }));
    view->SendMessage(WM_COMMAND, ID_PLAYER_DETAILS, 0);
    pump.Pump();
    ASSERT_EQ(hall.Messages({ WM_HALL_PLAYER_INFO }).size(), 1u);
    EXPECT_EQ(hall.Messages({ WM_HALL_PLAYER_INFO })[0].lParam, 102);

    // Sounds recorded so far are thrown away, so the one entry found later belongs to the call.
    vinq::media::TakeSystemSoundRecord();
    view->SendMessage(WM_COMMAND, ID_PLAYER_CALL, 0);
    ASSERT_EQ(app.connection.sent.size(), 1u);
    EXPECT_EQ(app.connection.sent[0].code, 201200);
    auto record = vinq::media::TakeSystemSoundRecord();
    HRSRC callSound = FindResource(nullptr, MAKEINTRESOURCE(29013), "sound");
    ASSERT_NE(callSound, nullptr);
    ASSERT_EQ(record.size(), 1u);
    // The call sound is played from memory, so it is recognised by the byte size of its resource
    // rather than by a file name.
    EXPECT_EQ(record[0].rfind("sndPlaySound memory [" + std::to_string(SizeofResource(nullptr, callSound)) + " bytes]", 0), 0u)
        << record[0];
    ASSERT_EQ(chat->m_calls.size(), 1u);
    // The own line has the request's layout.
    EXPECT_EQ(chat->m_calls[0], std::vector<BYTE>(app.connection.sent[0].body.begin(), app.connection.sent[0].body.end()));

    // A player gone from the list is greeted and shown no more; hidden tables call nobody.
    view->RemovePlayer(&app.m_seats[2]);
    view->SendMessage(WM_COMMAND, ID_PLAYER_GREET, 0);
    EXPECT_EQ(chat->m_inputs.size(), 1u);
    app.m_room.nConfig = ROOM_CONFIG_TABLE_HIDDEN;
    view->SendMessage(WM_COMMAND, ID_PLAYER_CALL, 0);
    EXPECT_EQ(app.connection.sent.size(), 1u);
}

TEST_F(PlayerViewTest, ALeavingLookerLosesRowRecordAndPermission)
{
    FourAndALooker();
    view->m_lookOnPermissions[200] = 200;
    EXPECT_EQ(view->HasRow(200), 1);
    EXPECT_EQ(view->HasRow(101), 0);
    // The pointer leads into the application's own array, and the record there is cleared along
    // with the row.
    view->RemoveLooker(&app.m_lookers[0]);
    EXPECT_EQ(Names(), (std::vector<std::string> { "甲", "乙", "丙", "丁" }));
    EXPECT_EQ(app.m_lookers[0].nUserId, 0);
    EXPECT_EQ(app.m_lookers[0].szName[0], '\0');
    EXPECT_EQ(view->HasRow(200), 0);

    // A seated player with an old looker record keeps his seat's row.
    Look(1, Player(102, "丙", 2, true));
    // User 102 is both seated and in the old looker record. Removing by user id alone would take
    // his seat's row away too.
    view->RemoveLooker(&app.m_lookers[1]);
    EXPECT_EQ(Names(), (std::vector<std::string> { "甲", "乙", "丙", "丁" }));
    EXPECT_EQ(app.m_seats[2].nUserId, 102);
}

// Little-endian ints at their offsets in a zeroed body.
std::vector<BYTE> Body(int size, std::initializer_list<std::pair<int, int>> fields)
{
    std::vector<BYTE> body(static_cast<size_t>(size), 0);
    for (auto [offset, value] : fields) {
        // The lowest byte goes first: 777 is hex 309, so at offset 16 it becomes 09 03 00 00. The
        // offsets are not checked, and offset plus four must not exceed the size.
        for (int i = 0; i < 4; ++i)
            body[static_cast<size_t>(offset + i)] = static_cast<BYTE>(static_cast<uint32_t>(value) >> (8 * i));
    }
    return body;
}

TEST_F(PlayerViewTest, RefreshesFindTheirRowAndStayInsideTheBody)
{
    FourAndALooker();
    app.m_nGameId = 9;
    struct Case {
        const char* name;
        std::function<void(const BYTE*, int)> refresh;
        std::vector<BYTE> body;
        int userId;
        const char* title;
        std::string expected;
    };
    // Turns a member function into a plain call on the view, so differently named handlers fit the
    // same table.
    auto bind = [this](void (CGamePlayerView::*hook)(const BYTE*, int)) {
        return [this, hook](const BYTE* data, int length) { (view->*hook)(data, length); };
    };
    // These values go into the record alone; the row still shows 100 and 11 until a refresh reads
    // them.
    app.m_seats[1].nSilver = 555;
    app.m_seats[1].nScore = 66;
    // The cases run in order and build on each other. The first stores 777 from offset 16; chair 8
    // and a body of 19 bytes, one short of that int, must leave it alone. In "other game result"
    // the row is user 103's while the int at 8 picks seat 1, so 103 shows that seat's 66. The last
    // case names user 101 with chair 0, a mismatch that changes nothing.
    const Case cases[] = {
        { "safe box", bind(&CGamePlayerView::OnSafeBoxTransfer), Body(20, { { 0, 101 }, { 4, 1 }, { 16, 777 } }), 101, "银子", "777" },
        { "safe box, chair 8", bind(&CGamePlayerView::OnSafeBoxTransfer), Body(20, { { 0, 101 }, { 4, 8 }, { 16, 1 } }), 101, "银子", "777" },
        { "safe box, short body", bind(&CGamePlayerView::OnSafeBoxTransfer), Body(19, { { 0, 101 }, { 4, 1 } }), 101, "银子", "777" },
        { "recharge silver", bind(&CGamePlayerView::OnRecharge), Body(116, { { 0, 101 }, { 4, 2 }, { 8, 0 }, { 12, 9 }, { 112, 1 } }), 101, "银子", "777" },
        { "recharge score", bind(&CGamePlayerView::OnRecharge), Body(116, { { 0, 101 }, { 4, 2 }, { 8, 1 }, { 12, 9 }, { 112, 1 } }), 101, "积分", "66" },
        { "recharge, other game", bind(&CGamePlayerView::OnRecharge), Body(116, { { 0, 102 }, { 4, 2 }, { 8, 1 }, { 12, 8 }, { 112, 2 } }), 102, "积分", "20" },
        { "recharge, short body", bind(&CGamePlayerView::OnRecharge), Body(115, { { 0, 102 }, { 4, 2 }, { 8, 1 }, { 12, 9 } }), 102, "积分", "20" },
        { "other game result", bind(&CGamePlayerView::OnOtherGameResult), Body(12, { { 0, 103 }, { 8, 1 } }), 103, "积分", "66" },
        { "other game, unknown row", bind(&CGamePlayerView::OnOtherGameResult), Body(12, { { 0, 999 }, { 8, 1 } }), 103, "积分", "66" },
        { "score update", bind(&CGamePlayerView::OnScoreUpdate), Body(156, { { 0, 100 }, { 152, 0 } }), 100, "积分", "10" },
        { "score update, wrong user", bind(&CGamePlayerView::OnScoreUpdate), Body(156, { { 0, 101 }, { 152, 0 } }), 101, "积分", "66" },
    };
    app.m_seats[0].nScore = 10;
    for (const Case& c : cases) {
        c.refresh(c.body.data(), static_cast<int>(c.body.size()));
        EXPECT_EQ(Cell(c.userId, c.title), c.expected) << c.name;
    }
    // The transfer is written to the seat record as well as the cell, replacing the 555 set above.
    EXPECT_EQ(app.m_seats[1].nSilver, 777);
}

TEST_F(PlayerViewTest, ScoresAndHandResultsRefreshTheRowsOfTheirUsers)
{
    FourAndALooker();
    // The new scores differ from the 20 and 30 on display, so a changed cell reveals which rows
    // were refreshed.
    app.m_seats[2].nScore = 99;
    app.m_seats[3].nScore = 98;
    // Two entries, the second cut short by the body.
    std::vector<BYTE> scores = Body(20 + 52 + 30, { { 0, 2 }, { 20, 102 }, { 72, 103 } });
    // The entries are 52 bytes long and start at 20 and 72. The body ends at 102, before the
    // second would end at 124, so user 103 keeps his old 30 despite the count of two.
    view->UpdateScores(scores.data(), static_cast<int>(scores.size()));
    EXPECT_EQ(Cell(102, "积分"), "99");
    EXPECT_EQ(Cell(103, "积分"), "30");

    // The count of 2 at offset 8 covers chairs 0 and 1. A new value is the old one plus its
    // change: score 40 + 2 = 42 and silver 500 - 50 = 450 for chair 0. Chair 1 sits four bytes
    // further on with changes of zero, so 7 and 70 stay as given.
    std::vector<BYTE> result = Body(560, { { 8, 2 }, { 160, 40 }, { 288, 2 }, { 192, 500 }, { 320, -50 }, { 384, 3 },
                                              { 164, 7 }, { 196, 70 } });
    // The five bytes written here are the level name of chair 0 with its terminator.
    std::memcpy(result.data() + 416, "高手", 5);
    view->UpdatePlayer(result.data(), static_cast<int>(result.size()));
    EXPECT_EQ(Cell(100, "积分"), "42");
    EXPECT_EQ(Cell(100, "银子"), "450");
    EXPECT_EQ(Cell(100, "级别"), "高手");
    EXPECT_EQ(app.m_seats[0].nLevel, 3);
    EXPECT_EQ(Cell(101, "积分"), "7");
    EXPECT_EQ(Cell(101, "银子"), "70");
    EXPECT_EQ(Cell(102, "积分"), "99") << "beyond the count";
    // A body too short for a seat's fields leaves that seat alone.
    view->UpdatePlayer(result.data(), 420);
    EXPECT_EQ(Cell(101, "积分"), "7");
}

TEST_F(PlayerViewTest, ScreenshotOfASilverRoomWithALooker)
{
    FourAndALooker();
    List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Paints the view and its children at once, so the desktop composed below holds the finished
    // list with row 1 selected.
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump.Pump();
    vinq::display::Desktop::Get().Compose();
    // Rows as high as the portraits, right under the header.
    CRect first, header;
    List().GetItemRect(0, &first, LVIR_BOUNDS);
    List().GetHeaderCtrl()->GetItemRect(0, &header);
    EXPECT_EQ(first.Height(), 32);
    EXPECT_EQ(first.top, header.bottom);
    // The five columns add up to 440 pixels, which fits the view's width of 560.
    EXPECT_EQ(first.Width(), 140 + 80 + 60 + 60 + 100);
    SaveFrameworkScreenshot("player-list-silver.png");
}

} // namespace
