/*
 * Hands the game's notification handler message bodies with known fields and checks what they
 * change: table data, seats, pane calls, chat lines, boxes and popups. Small helpers put integers
 * and texts at fixed byte offsets, Dispatch passes the body on under its code, and the test then
 * reads the state or the recorded calls. Several tests add a body that must change nothing, being
 * too short or naming a chair or user the table does not have. The recorders add up over a test,
 * so loops clear them and put back the state that the previous case changed.
 */
#include "framework/AdvertView.h"
#include "framework/LookOnRequestDlg.h"
#include "game/CardNotifyHandler.h"
#include "net/Crc32.h"
#include "net/NetLog.h"
#include "tests/game/CardTestSupport.h"
#include "tests/game/TableTestSupport.h"

#include "platform/user/testing/DesktopDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

using vinq::user::DesktopDriver;

namespace {

// The advert pane, keeping the addresses it is told to show.
class CRecordingAdvertView : public CAdvertView {
public:
    std::vector<std::string> addresses;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only the navigate message is caught and not passed on, so the base class does not act on
        // the address.
        if (message != WM_ADVERT_NAVIGATE)
            return CAdvertView::WindowProc(message, wParam, lParam);
        // The message carries an array made with new[], and whoever receives it owns it. The
        // unique_ptr frees it once the text has been copied.
        std::unique_ptr<char[]> address(reinterpret_cast<char*>(wParam));
        addresses.emplace_back(address.get());
        return 0;
    }
};

Bytes Body(size_t size, std::initializer_list<std::pair<size_t, int32_t>> ints)
{
    // Bytes that no pair names stay zero, so a test lists only the fields it cares about.
    Bytes body(size, 0);
    for (const auto& [offset, value] : ints)
        PutInt(body, offset, value);
    return body;
}

Bytes WithText(Bytes body, size_t offset, const std::string& text)
{
    // The body grows when the text runs past its end, and no NUL is added: "h" at offset 32 of a
    // 32-byte body gives 33 bytes that end with the letter.
    if (body.size() < offset + text.size())
        body.resize(offset + text.size(), 0);
    std::copy(text.begin(), text.end(), body.begin() + offset);
    return body;
}

Bytes Shorter(Bytes body)
{
    // The body must not be empty, as pop_back on an empty vector is undefined.
    body.pop_back();
    return body;
}

// Adds an advert pane that records addresses to the card table, and closes look-on popups that a
// test left open.
class CardNotifyHandlerTest : public CardTableFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the pane is created as a child of its frame.
        CardTableFixture::SetUp();
        advert = new CRecordingAdvertView;
        ASSERT_TRUE(advert->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 4));
    }
    void TearDown() override
    {
        // Popups() returns a finished list, so destroying windows here does not disturb the walk
        // over the desktop.
        for (HWND popup : Popups())
            ::DestroyWindow(popup);
        CardTableFixture::TearDown();
    }
    std::vector<HWND> Popups()
    {
        std::vector<HWND> popups;
        for (const auto& info : DesktopDriver::Tree()) {
            // FromHandlePermanent gives null for a window that has no CWnd object of its own, and
            // makes no temporary one; hence the test before IsKindOf.
            CWnd* wnd = CWnd::FromHandlePermanent(info.hwnd);
            if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CLookOnRequestDlg)))
                popups.push_back(info.hwnd);
        }
        return popups;
    }
    CCardTableData& Data() { return app.GetTableData(); }
    // A reference into the seat array, so tests can write through it. The chair is not checked and
    // must be a valid index.
    PlayerRecord& SeatOf(int nChair) { return app.m_seats[nChair]; }

    CRecordingAdvertView* advert { nullptr };
};

// 211000: chair at 4, forced flag at 8, the leaver's score change at 20.
Bytes Leaver(int chair, int forced, int change) { return Body(24, { { 4, chair }, { 8, forced }, { 20, change } }); }
// 211010: user at 0, chair at 4, table at 28, reason at 32.
Bytes Left(int user, int chair, int reason) { return Body(36, { { 0, user }, { 4, chair }, { 28, 5 }, { 32, reason } }); }
// 220611: user at 0, chair at 12, score at 16, level name at 20, level at 36.
Bytes ScoreReply(int user, int chair, int score, const std::string& levelName, int level)
{
    // The level name has the 16 bytes from 20 to 36. The text is written after the integers, so a
    // longer name would overwrite the level.
    return WithText(Body(40, { { 0, user }, { 12, chair }, { 16, score }, { 36, level } }), 20, levelName);
}

} // namespace

TEST_F(CardNotifyHandlerTest, EachRowActsOnABodyOfItsLengthAndIgnoresOneByteLess)
{
    // The probe turns the state that a code should change into a text. Comparing it before and
    // after tells whether the message had an effect, without the loop knowing what the effect is.
    struct Row {
        const char* name;
        int code;
        Bytes body;
        std::function<std::string()> probe;
    };
    const Bytes start = Body(592, { { 32, 3 }, { 124, 7 } });
    // 211028 has 64 bytes of its own in front of a start record of 592 bytes, so the bout number 8
    // stands at 64 + 32.
    Bytes randomTable = Body(64, { { 4, 5 }, { 8, 0 } });
    const Bytes extra = Body(592, { { 32, 8 } });
    randomTable.insert(randomTable.end(), extra.begin(), extra.end());
    // The sizes are the shortest bodies that still act. For 211400 that is 33 bytes: 32 and then
    // one character of the address.
    const Row rows[] = {
        { "211040", 211040, start, [&] { return std::to_string(Data().GetBoutNumber()); } },
        { "211028", 211028, randomTable, [&] { return std::to_string(Data().GetBoutNumber()); } },
        { "211080", 211080, Body(1192, { { 0, 77 }, { 568 + 8, 1 }, { 600 + 8, 9 } }),
            [&] { return std::to_string(Data().GetCurrentLevel()) + "/" + std::to_string(app.GetLastSettlement()[0]); } },
        { "211400", 211400, WithText(Bytes(32, 0), 32, "h"),
            [&] { return std::string(app.GetAdvertAddress()) + std::to_string(advert->addresses.size()); } },
        { "220604", 220604, Body(44, { { 32, 1 }, { 36, 1 }, { 40, 1 } }),
            [&] { return std::to_string(Data().GetMemberSwitch(MEMBER_SWITCH_DAILY_POINTS)); } },
        { "220611", 220611, ScoreReply(UserOf(2), 2, 480, "高手", 6), [&] { return std::to_string(SeatOf(2).nScore); } },
        { "229550", 229550, Ints({ 3003 }), [&] { return std::to_string(chat->lines.size()); } },
        { "229570", 229570, Body(24, { { 0, UserOf(0) }, { 16, kOwnUser }, { 20, 1 } }),
            [&] { return std::to_string(Data().IsLookOnShown()); } },
        { "211440", 211440, Body(12, { { 0, UserOf(3) }, { 4, 3 }, { 8, 1 } }),
            [&] { return std::to_string(SeatOf(3).nFlags); } },
        { "211010", 211010, Left(UserOf(0), 0, 0), [&] { return std::to_string(SeatOf(0).nUserId); } },
        { "211000", 211000, Leaver(2, 0, 0), [&] { return std::to_string(frame->boxTexts.size()); } },
    };
    for (const Row& row : rows) {
        SeatTable();
        // Read after the table has been seated again, so the seating does not pass for an effect
        // of the message.
        const std::string before = row.probe();
        // The short body goes first, while the state is still untouched; after the full one a
        // wrong effect could go unseen.
        Dispatch(row.code, Shorter(row.body));
        EXPECT_EQ(before, row.probe()) << row.name << " one byte short";
        Dispatch(row.code, row.body);
        EXPECT_NE(before, row.probe()) << row.name;
        // Boxes and a posted close, such as the one a leaver causes, must not reach the next row.
        DropOpenBoxes();
        TakePostedClose();
    }
}

TEST_F(CardNotifyHandlerTest, FrameworkCodesAndUnknownOnesReachTheFrameworksHandlers)
{
    Dispatch(211030, Ints({ 0, 0, 0, 0, 0 }));
    Dispatch(211200, Ints({ 1, 2 }));
    Dispatch(201210, Ints({ 1, 2, 3 }));
    Dispatch(211090, Ints({ 1, 2, 3, 4 }));
    Dispatch(123456, Ints({ 1 }));
    // The number after a call is the length of the body: five integers are 20 bytes, two are 8,
    // three are 12. The codes 211090 and 123456 leave no call in the log.
    EXPECT_EQ((CallLog { "player.UpdateScores:20", "chat.OnChatNotice:8", "chat.OnPlayerChat:12" }), calls);
}

TEST_F(CardNotifyHandlerTest, ALeaverEndsTheGameWithWhatTheForcedExitCostAndTheClientCloses)
{
    // The leaver on chair 2; the player after him is chair 1, the one before him chair 3.
    struct Case {
        int forced;
        int level;
        int change;
        std::string text;
    };
    // The score change is negative and the text names it as a plain 41. At level 6 the two players
    // beside the leaver are also named with 20 each, which is half of 41 without the rest; at
    // level 5 only the loss is told.
    const Case cases[] = {
        { 0, 6, -41, "西家[小西] 已经离开，游戏结束。" },
        { 1, 5, -41, "西家[小西] 已经强行退出，游戏结束。(扣除41分)" },
        { 1, 6, -41, "西家[小西] 已经强行退出，游戏结束。(扣除41分)\r\n南家 获得赔偿20分\r\n北家 获得赔偿20分。" },
    };
    for (const Case& c : cases) {
        calls.clear();
        frame->boxTexts.clear();
        // The message closes the connection, so it is opened again before each case.
        app.connection.connected = true;
        // The level is not in the message; the handler takes it from the table's snapshot, which
        // therefore has to be set first.
        Data().GetSnapshot()->info.nCurrentLevel = c.level;
        Dispatch(211000, Leaver(2, c.forced, c.change));
        EXPECT_EQ((std::vector<std::string> { c.text }), frame->boxTexts) << c.level;
        EXPECT_EQ((CallLog { "table.OnResetTable:0" }), calls);
        EXPECT_FALSE(app.connection.connected);
        EXPECT_TRUE(TakePostedClose());
    }
    // A chair that is not one of the table's drops the message.
    frame->boxTexts.clear();
    app.connection.connected = true;
    // Chairs run from 0 to 3, so 4 is the first one outside.
    Dispatch(211000, Leaver(4, 1, -41));
    EXPECT_TRUE(frame->boxTexts.empty());
    EXPECT_TRUE(app.connection.connected);
    EXPECT_FALSE(TakePostedClose());
}

TEST_F(CardNotifyHandlerTest, APlayerWhoLeavesDuringAGameChangesNothing)
{
    table->SetPlaying(true);
    // Reason 1 would bring a chat line outside a game, as the next test shows; during one even the
    // seat stays taken.
    Dispatch(211010, Left(UserOf(3), 3, 1));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(UserOf(3), SeatOf(3).nUserId);
    EXPECT_TRUE(chat->lines.empty());
}

TEST_F(CardNotifyHandlerTest, ARemovedPlayerOnAnotherChairGetsTheLineOfHisReason)
{
    // Makes the first line below say 她 for the player, where the second says 他.
    SeatOf(2).bFemale = 1;
    struct Case {
        int chair;
        int reason;
        std::string line;
    };
    // Reason 1 names the ten seconds after the others were ready, reason 2 the twenty after
    // entering, and 0 gives no line. A nickname is put in brackets behind the name, and without
    // one there are no brackets.
    const Case cases[] = {
        { 2, 1, " <c=2906200>由于其他玩家都已经准备，玩家西家[小西]在10秒内未开始游戏，系统已经将她请离本桌。\n" },
        { 3, 2, " <c=2906200>由于玩家北家进入游戏之后在20秒内未开始游戏，系统已经将他请离本桌。\n" },
        { 0, 0, "" },
    };
    for (const Case& c : cases) {
        calls.clear();
        chat->lines.clear();
        // Read before the message, because the seat's user is 0 afterwards.
        const int user = SeatOf(c.chair).nUserId;
        Dispatch(211010, Left(user, c.chair, c.reason));
        EXPECT_EQ(c.line.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.line }, chat->lines);
        const std::string who = "#" + std::to_string(user);
        // Chat, player list and table are told in this order, each with the id of the user who
        // left.
        EXPECT_EQ((CallLog { "chat.OnPlayerLeaveTable" + who, "player.RemovePlayer" + who, "table.OnPlayerLeave" + who }), calls);
        EXPECT_EQ(0, SeatOf(c.chair).nUserId);
        EXPECT_TRUE(OpenBoxTexts().empty());
    }
    // A chair outside the table's, or a user nobody knows, changes nothing.
    calls.clear();
    // The first names a known user on a chair that does not exist, the second an unknown user on a
    // good chair; either one is enough to drop the message.
    Dispatch(211010, Left(UserOf(1), 5, 1));
    Dispatch(211010, Left(4242, 1, 1));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CardNotifyHandlerTest, TheOwnRemovalIsABoxOnlyWhereTheServerSeatsThePlayers)
{
    struct Case {
        int config;
        int reason;
        std::string box;
    };
    // Both bits are needed for the box: the third case has only the first of them and shows
    // nothing.
    const int randomTables = ROOM_CONFIG_RANDOM_TABLE | ROOM_CONFIG_TABLE_CHANGE;
    const Case cases[] = {
        { randomTables, 1, "由于其他玩家都已经准备，您在10秒内未开始游戏，系统已经将您请离本桌。" },
        { randomTables, 2, "由于您进入游戏后超过20秒未开始游戏，系统已经将您请离本桌。" },
        { ROOM_CONFIG_RANDOM_TABLE, 1, "" },
        { 0, 2, "" },
    };
    for (const Case& c : cases) {
        // The previous case emptied the own seat, so the player sits down again.
        app.Seat(kOwnChair, kOwnUser, "南家");
        app.m_room.nConfig = c.config;
        Dispatch(211010, Left(kOwnUser, kOwnChair, c.reason));
        EXPECT_EQ(c.box.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.box }, OpenBoxTexts());
        EXPECT_TRUE(chat->lines.empty());
        EXPECT_EQ(0, SeatOf(kOwnChair).nUserId);
        DropOpenBoxes();
    }
}

TEST_F(CardNotifyHandlerTest, ALookerWhosePlayerLeavesIsToldTheLookingOnEnded)
{
    app.m_bLookOn = 1;
    // The same room settings bring the removal box in the test above, so that it is missing here
    // comes from looking on.
    app.m_room.nConfig = ROOM_CONFIG_RANDOM_TABLE | ROOM_CONFIG_TABLE_CHANGE;
    Dispatch(211010, Left(UserOf(kOwnChair), kOwnChair, 1));
    // The removal is the player's, not the looker's: only the end of looking on is shown.
    EXPECT_EQ((std::vector<std::string> { "南家 已经离开，旁观结束。" }), OpenBoxTexts());
}

TEST_F(CardNotifyHandlerTest, AHandsStartAndResultGoToTheTableDataAndTheLastSettlement)
{
    // The start record holds the bout number at 32, the first chair at 52 and the level at 124.
    // Three different values show that none is read from another's place.
    Dispatch(211040, Body(592, { { 32, 4 }, { 52, 3 }, { 124, 2 } }));
    EXPECT_EQ(4, Data().GetBoutNumber());
    EXPECT_EQ(3, Data().GetFirstChair());
    EXPECT_EQ(2, Data().GetCurrentLevel());

    Bytes result = Body(1192, { { 568, 2 }, { 572, 4 }, { 576, 1 }, { 580, 3 }, { 608, 5 } });
    // A pattern that wraps at 256, for example 37 * 7 = 259 gives 3, so neighbouring bytes differ
    // and a shifted copy would not compare equal. It ends before the values from 568 on.
    for (int i = 0; i < 560; ++i)
        result[i] = static_cast<uint8_t>(i * 7);
    Dispatch(211080, result);
    EXPECT_EQ(5, Data().GetCurrentLevel());
    EXPECT_EQ(0, std::memcmp(result.data(), Data().GetResultData(), result.size()));
    // The last settlement keeps only the first LAST_SETTLEMENT_SIZE bytes of the result, while the
    // table data above has all 1192.
    EXPECT_EQ(0, std::memcmp(result.data(), app.GetLastSettlement(), LAST_SETTLEMENT_SIZE));
}

// Each stored record gets a line with its CRC-32, which a run's checks hold against the
// server's log.
TEST_F(CardNotifyHandlerTest, EachStoredStartAndResultRecordIsLoggedWithItsCrc)
{
    // A log name of its own makes the files of this test easy to find again.
    NetLogInit("Stored", NETLOG_CRLF | NETLOG_FILE);
    const Bytes start = Body(592, { { 32, 4 }, { 52, 3 }, { 124, 2 } });
    Dispatch(211040, start);
    Bytes result = Body(1192, { { 568, 2 }, { 572, 4 } });
    for (int i = 0; i < 560; ++i)
        result[i] = static_cast<uint8_t>(i * 7);
    Dispatch(211080, result);
    // One byte short of a result record, so it must not add a line.
    Dispatch(211080, Bytes(1191, 0));
    // The log moves to another name before the files are read and removed.
    NetLogInit("VEKLog", NETLOG_CRLF | NETLOG_FILE);
    std::string log;
    // rfind with position 0 matches only at the start of the name, so whatever follows "Stored"
    // does not matter.
    for (const auto& entry : std::filesystem::directory_iterator(GameProgramFolder::Path()))
        if (entry.path().filename().string().rfind("Stored", 0) == 0) {
            // Binary, so that the CR LF at the line ends reaches the comparison unchanged.
            std::ifstream in(entry.path(), std::ios::binary);
            log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            std::filesystem::remove(entry.path());
        }
    char expected[128];
    std::snprintf(expected, sizeof expected, "start record stored, 592 bytes, crc %08X\r\n",
        vinq::net::Crc32Of(start.data(), start.size()));
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    std::snprintf(expected, sizeof expected, "result record stored, 1192 bytes, crc %08X\r\n",
        vinq::net::Crc32Of(result.data(), result.size()));
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    // Counts the lines of both kinds together: one start and one full result make two.
    size_t lines = 0;
    for (size_t at = log.find("record stored"); at != std::string::npos; at = log.find("record stored", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << "a short result is not stored";
}

TEST_F(CardNotifyHandlerTest, TheAdvertAddressIsCutTo255AndSentToTheAdvertPane)
{
    // 318 characters, well past the 255 that are kept.
    const std::string longAddress = "http://ad.example/" + std::string(300, 'a');
    Dispatch(211400, WithText(Bytes(32, 0), 32, longAddress));
    EXPECT_EQ(longAddress.substr(0, 255), app.GetAdvertAddress());
    // The pane hears of the address by a message, so the queue has to run before its list is read;
    // the application's own copy is there at once.
    pump.Pump();
    EXPECT_EQ((std::vector<std::string> { longAddress.substr(0, 255) }), advert->addresses);

    // Without its NUL the address still ends with the body; a half character is dropped.
    Dispatch(211400, WithText(Bytes(32, 0), 32, "http://b.example/\xB0"));
    EXPECT_STREQ("http://b.example/", app.GetAdvertAddress());
}

TEST_F(CardNotifyHandlerTest, MemberChangesSetTheSeatsBitAndTellThePanes)
{
    Dispatch(211440, Body(12, { { 0, UserOf(2) }, { 4, 2 }, { 8, 1 } }));
    // Only the member bit is compared, so other flags of the seat do not matter.
    EXPECT_EQ(PLAYER_FLAG_MEMBER, SeatOf(2).nFlags & PLAYER_FLAG_MEMBER);
    Dispatch(211440, Body(12, { { 0, UserOf(2) }, { 4, 2 }, { 8, 0 } }));
    EXPECT_EQ(0, SeatOf(2).nFlags & PLAYER_FLAG_MEMBER);
    // One message tells three panes in this order, with the 12 bytes of the body. Setting and
    // clearing the bit are both announced, hence the list twice.
    const CallLog once { "table.OnMemberChanged:12", "player.OnMemberChanged:12", "chat.OnMemberChanged:12" };
    CallLog twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(twice, calls);
    calls.clear();
    // One chair above the table's range and one below it: the chair becomes an index into the
    // seats, so both ends have to be held.
    Dispatch(211440, Body(12, { { 0, 5 }, { 4, 8 }, { 8, 1 } }));
    Dispatch(211440, Body(12, { { 0, 5 }, { 4, -1 }, { 8, 1 } }));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CardNotifyHandlerTest, TheSwitchesOfTheTableAreStored)
{
    // The three switches follow one another from 32 on. The 0 in the middle shows that each is
    // read from its own place.
    Dispatch(220604, Body(44, { { 32, 1 }, { 36, 0 }, { 40, 1 } }));
    EXPECT_EQ(1, Data().GetMemberSwitch(MEMBER_SWITCH_DOUBLE_SCORE));
    EXPECT_EQ(0, Data().GetMemberSwitch(MEMBER_SWITCH_REDUCED_LOSS));
    EXPECT_EQ(1, Data().GetMemberSwitch(MEMBER_SWITCH_DAILY_POINTS));
}

TEST_F(CardNotifyHandlerTest, AScoreReplyGoesToItsChairOrWhereTablesAreHiddenToTheOwnSeat)
{
    pump.Pump();
    // Tables shown: the chair's seat and the row of the record's user.
    // A level name that fills its field is cut to the record's, on a character boundary.
    Dispatch(220611, ScoreReply(UserOf(3), 3, 480, "大师级别名称超长", 9));
    EXPECT_EQ(480, SeatOf(3).nScore);
    EXPECT_EQ(9, SeatOf(3).nLevel);
    // The name sent is eight characters, 16 bytes, with no room for a NUL. Seven characters, 14
    // bytes, are kept, and the level right behind the field still arrives as 9.
    EXPECT_STREQ("大师级别名称超", SeatOf(3).szLevelName);
    EXPECT_EQ("480", player->Cell(UserOf(3), "积分"));
    EXPECT_EQ("大师级别名称超", player->Cell(UserOf(3), "级别"));
    // A chair of 4 is not the table's.
    Dispatch(220611, ScoreReply(UserOf(0), 4, 999, "x", 1));
    // The user in the body sits on chair 0, but with a bad chair his id alone does not bring the
    // score to his seat.
    EXPECT_NE(999, SeatOf(0).nScore);

    // Tables hidden, playing: whatever the chair, the own seat and row.
    app.m_room.nConfig = ROOM_CONFIG_TABLE_HIDDEN;
    Dispatch(220611, ScoreReply(UserOf(0), 4, 720, "高手", 7));
    // Neither the user nor the chair in this body is the own one, yet the score lands on the own
    // seat.
    EXPECT_EQ(720, SeatOf(kOwnChair).nScore);
    EXPECT_EQ("720", player->Cell(kOwnUser, "积分"));
    EXPECT_EQ("高手", player->Cell(kOwnUser, "级别"));
    EXPECT_NE(720, SeatOf(0).nScore);

    // Tables hidden, looking on: as where they are shown.
    app.m_bLookOn = 1;
    Dispatch(220611, ScoreReply(UserOf(0), 0, 640, "新手", 2));
    EXPECT_EQ(640, SeatOf(0).nScore);
    EXPECT_EQ("640", player->Cell(UserOf(0), "积分"));

    // Without a player pane nothing changes.
    frame->m_pPlayer = nullptr;
    Dispatch(220611, ScoreReply(UserOf(0), 0, 111, "新手", 2));
    // Still the 640 of the step before, so the seat too is left alone and not only the missing
    // list.
    EXPECT_EQ(640, SeatOf(0).nScore);
}

TEST_F(CardNotifyHandlerTest, ALookRequestIsAChatLineAndAPopupUnlessRefusedUnasked)
{
    // Looker 3003 is an ordinary one; 3004 is marked unwelcome and is refused without a question.
    app.m_lookers[0].nUserId = 3003;
    app.m_lookers[0].bLookOn = 1;
    app.m_lookers[1].nUserId = 3004;
    app.m_lookers[1].bUnwelcome = 1;
    struct Case {
        int reject;
        int looker;
        int popups;
    };
    // The first case asks the player, the second is stopped by the setting for all lookers, the
    // third by the mark on this looker alone. The chat line comes in all three.
    for (const Case& c : { Case { 0, 3003, 1 }, Case { 1, 3003, 0 }, Case { 0, 3004, 0 } }) {
        GameSettings settings = app.GetSettings();
        settings.nRejectKanPaiAsk = c.reject;
        app.SetSettings(settings);
        chat->lines.clear();
        Dispatch(229550, Ints({ c.looker }));
        EXPECT_EQ((std::vector<std::string> { "有人要看牌!" }), chat->lines);
        EXPECT_EQ(c.popups, static_cast<int>(Popups().size())) << c.reject << " " << c.looker;
        // Closed before the next case, which would otherwise count this popup as its own.
        for (HWND popup : Popups())
            ::DestroyWindow(popup);
    }
}

TEST_F(CardNotifyHandlerTest, OnlyAYesToTheOwnLookRequestShowsTheCards)
{
    struct Case {
        int looker;
        int allow;
        BOOL shown;
    };
    // A no to the own request, a yes to someone else's, and a yes to the own one; only the last
    // may show the cards.
    for (const Case& c : { Case { kOwnUser, 0, FALSE }, Case { 3003, 1, FALSE }, Case { kOwnUser, 1, TRUE } }) {
        // Set back before each case, so the result does not depend on the order of the cases.
        Data().SetLookOnShown(FALSE);
        Dispatch(229570, Body(24, { { 0, UserOf(0) }, { 16, c.looker }, { 20, c.allow } }));
        EXPECT_EQ(c.shown, Data().IsLookOnShown()) << c.looker << " " << c.allow;
    }
}
