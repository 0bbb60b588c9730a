/*
 * Checks the requests of CGameConnection without a server. CScriptedConnection records the code,
 * wait flag and body of what is sent and hands back the outcome stored in its answer field, so a
 * test sets the answer, makes the call, then looks at the sent list, the return value, the error
 * text and the application state. An answer stays in force until it is replaced, and the sent list
 * grows until a test clears it. The tests go from exact request bytes, through refusals before
 * sending, to the handling of replies and their side effects on the table view and the chat.
 */
#include "tests/framework/ConnectionTestSupport.h"

#include "tests/framework/BodyLayout.h"
#include "tests/framework/TestPanes.h"

#include "platform/user/testing/MessagePump.h"

#include <climits>
#include <cstdint>
#include <variant>

using namespace vinq::framework;

namespace {

// Builds the 16-byte body of two 64-bit numbers, at offsets 0 and 8, that the monthly limit reply
// 60095 carries.
Bytes Int64s(int64_t a, int64_t b)
{
    Bytes body(16);
    std::memcpy(body.data(), &a, 8);
    std::memcpy(body.data() + 8, &b, 8);
    return body;
}

// The body has no NUL at its end, so code that shows a server text must take its length from the
// body.
Bytes TextBody(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A main frame with a chat pane beside its recording table view.
class CChatTableFrame : public CTableFrame {
public:
    // Gives code that asks the main frame for a chat view the pane a test has put in; it is null
    // until then.
    CGameChatView* GetChatView() override { return chat; }
    CLineChatView* chat { nullptr };
};

class RequestsTest : public testing::Test {
protected:
    // For tests that expect exactly one request since the list was last cleared. EXPECT does not
    // stop the test, so an empty list yields an empty record instead of a call to back() on
    // nothing.
    CScriptedConnection::Sent Only()
    {
        EXPECT_EQ(m_connection.sent.size(), 1u);
        return m_connection.sent.empty() ? CScriptedConnection::Sent {} : m_connection.sent.back();
    }
    // Scripts a reply that arrives. The other outcomes, such as a time-out or a lost connection,
    // are assigned to the answer field directly.
    void Answer(int code, Bytes body = {})
    {
        m_connection.answer = { CScriptedConnection::Outcome::Reply, code, std::move(body) };
    }

    // Members are built in the order of declaration: the state must exist before m_app can refer
    // into it, and m_app before the connection receives it.
    ConnectionState m_state;
    CConnectionTestApp& m_app { m_state.app };
    CScriptedConnection m_connection { m_app };
};

} // namespace

// Each body written by hand from its layout, for the fixed state of ConnectionState.
TEST_F(RequestsTest, GoldenBodies)
{
    const std::string id = kMachineId;
    const std::string name = kOwnName;
    struct Case {
        const char* name;
        std::function<void(CGameConnection&)> call;
        int code;
        BOOL wait;
        Bytes body;
    };
    CString error;
    // Deposit takes its amount by reference, and the 300 set here is what its body must show at
    // offset 20.
    int amount = 300, code = 0, result = 0;
    // Scratch space for the requests that fill a record; its content is not looked at in this
    // test.
    BYTE record[128] = {};
    // Layout takes the size of the body, then pairs of offset and value. Near twins differ in
    // single fields: offset 84 holds 2 for a withdrawal and 1 for a deposit. In the two leaving
    // requests offsets 0 and 12 name the player who leaves and offsets 24 and 28 the one who asks;
    // offset 16 is 1 when these differ and 0 when they are the same. Calling a player puts that
    // player's chair at offset 20, or -1 when the id is unknown.
    const std::vector<Case> cases = {
        { "open safe box", [&](CGameConnection& c) { c.OpenSafeBox(error, record); }, 200040, TRUE,
            Layout(76, { { 0, kOwnUser }, { 4, kGameId }, { 12, id } }) },
        { "withdraw", [&](CGameConnection& c) { c.WithdrawFromSafeBox(error, 500, 77); }, 200041, TRUE,
            Layout(112, { { 0, kOwnUser }, { 4, kGameId }, { 8, kRoomId }, { 12, kTableNo }, { 16, kOwnChair },
                            { 20, 500 }, { 24, 77 }, { 48, id }, { 80, kOwnSilver }, { 84, 2 } }) },
        { "deposit", [&](CGameConnection& c) { c.DepositToSafeBox(error, amount, code); }, 200042, TRUE,
            Layout(112, { { 0, kOwnUser }, { 4, kGameId }, { 8, kRoomId }, { 12, kTableNo }, { 16, kOwnChair },
                            { 20, 300 }, { 48, id }, { 80, kOwnSilver }, { 84, 1 } }) },
        { "query safe box", [&](CGameConnection& c) { c.QuerySafeBox(error, record, code); }, 200043, TRUE,
            Layout(76, { { 0, kOwnUser }, { 4, kGameId }, { 12, id } }) },
        { "enter game", [&](CGameConnection& c) { c.EnterGame(error); }, 200110, TRUE,
            Layout(108, { { 0, kOwnUser }, { 4, PLAYER_FLAG_MEMBER }, { 8, kGameId }, { 12, kRoomId },
                            { 16, kTableNo }, { 20, kOwnChair }, { 24, id }, { 56, 0 }, { 72, 0 }, { 88, kRoomTag } }) },
        { "version", [&](CGameConnection& c) {
             // The version numbers are not of interest here; the case shows that this request goes
             // out with an empty body.
             int major = 0, minor = 0;
             c.CheckVersion(error, major, minor);
         },
            201001, TRUE, {} },
        { "statistics", [&](CGameConnection& c) { c.ReportNetStats(); }, 201020, FALSE,
            Layout(16, { { 0, kOwnUser } }) },
        { "leave the seat for another", [&](CGameConnection& c) { c.LeaveSeat(kOtherUser, 0); }, 201120, FALSE,
            Layout(96, { { 0, kOtherUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, 0 }, { 16, 1 }, { 20, kTableNo },
                           { 24, kOwnChair }, { 28, kOwnUser }, { 32, id } }) },
        { "leave the game", [&](CGameConnection& c) { c.LeaveGame(error, kOwnUser, kOwnChair); }, 201125, TRUE,
            Layout(96, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 16, 0 },
                           { 20, kTableNo }, { 24, kOwnChair }, { 28, kOwnUser }, { 32, id } }) },
        { "game running", [&](CGameConnection& c) { c.QueryGameRunning(); }, 201130, TRUE,
            Layout(32, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair } }) },
        { "game data", [&](CGameConnection& c) { c.FetchGameData(); }, 201140, TRUE,
            Layout(32, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair } }) },
        { "start", [&](CGameConnection& c) { c.SendStartGame(error); }, 201160, FALSE,
            Layout(32, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair } }) },
        { "ask for a table", [&](CGameConnection& c) { c.RequestTable(error); }, 201161, TRUE,
            Layout(32, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair } }) },
        { "int value", [&](CGameConnection& c) { c.PostIntRequest(-9); }, 201180, FALSE,
            Layout(36, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 16, -9 } }) },
        { "call a seated player", [&](CGameConnection& c) { c.CallPlayer(kOtherUser); }, 201200, FALSE,
            Layout(40, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 16, kOtherUser },
                           { 20, 0 } }) },
        { "call an unknown player", [&](CGameConnection& c) { c.CallPlayer(9999); }, 201200, FALSE,
            Layout(40, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 16, 9999 },
                           { 20, -1 } }) },
        { "chat", [&](CGameConnection& c) { c.SendChat("你好"); }, 201210, FALSE,
            Layout(128, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 16, id },
                            { 48, std::string("你好") } }) },
        { "phrase", [&](CGameConnection& c) { c.SendChatPhrase("快点吧"); }, 201211, FALSE,
            Layout(128, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 16, id },
                            { 48, std::string("快点吧") } }) },
        { "change table", [&](CGameConnection& c) { c.ChangeTable(error); }, 201300, TRUE,
            Layout(32, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair } }) },
        { "ask for a new table", [&](CGameConnection& c) { c.RequestNewTable(error); }, 201302, TRUE,
            Layout(32, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair } }) },
        { "silver reward", [&](CGameConnection& c) { c.ClaimSilverReward(error, 250); }, 201303, TRUE,
            Layout(192, { { 0, kOwnUser }, { 4, kGameId }, { 8, kRoomId }, { 12, kTableNo }, { 16, kOwnChair },
                            { 20, 250 }, { 28, id } }) },
        { "claim allowance", [&](CGameConnection& c) { c.ClaimAllowance(error, 3, 1, result); }, 214000, TRUE,
            Layout(104, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 16, name },
                            { 52, 3 }, { 56, 1 } }) },
        { "claim allowance with id", [&](CGameConnection& c) { c.ClaimAllowanceWithId(error, 4, 0, result); }, 214001,
            TRUE,
            Layout(136, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 16, name },
                            { 52, 4 }, { 56, 0 }, { 72, id } }) },
        { "allowance settings", [&](CGameConnection& c) { c.GetAllowanceConfig(error, 6, record); }, 214010, TRUE,
            Layout(320, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 20, 6 } }) },
        { "lottery report A", [&](CGameConnection& c) { c.SendLotteryReportA(); }, 214102, FALSE,
            Layout(428, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 28, name },
                            { 60, id } }) },
        { "lottery report B", [&](CGameConnection& c) { c.SendLotteryReportB(); }, 214104, FALSE,
            Layout(428, { { 0, kOwnUser }, { 4, kRoomId }, { 8, kTableNo }, { 12, kOwnChair }, { 28, name },
                            { 60, id } }) },
    };
    for (const Case& c : cases) {
        // Without this the size check below would count the requests of earlier cases.
        m_connection.sent.clear();
        Answer(1000);
        c.call(m_connection);
        // An ASSERT, because the lines after it index element 0.
        ASSERT_EQ(m_connection.sent.size(), 1u) << c.name;
        EXPECT_EQ(m_connection.sent[0].code, c.code) << c.name;
        EXPECT_EQ(m_connection.sent[0].wait, c.wait) << c.name;
        // Whole bodies are compared, so a wrong length or a stray byte fails as well as a wrong
        // field.
        EXPECT_EQ(m_connection.sent[0].body, c.body) << c.name;
    }
}

TEST_F(RequestsTest, EnterGameInARandomTableRoomAddsTheOwnBrief)
{
    // The bit is added to the existing configuration, so the other room settings of the fixed
    // state stay as they are.
    m_app.m_room.nConfig |= ROOM_CONFIG_RANDOM_TABLE;
    CString error;
    Answer(200500);
    ASSERT_TRUE(m_connection.EnterGame(error));
    Bytes body = Only().body;
    // The plain request has 108 bytes and the brief adds 136, which makes 244. The size must hold
    // before the copy below reads from offset 108.
    ASSERT_EQ(body.size(), 244u);
    PlayerBrief brief;
    // Copied out because the bytes in the vector are not an object of that type and need not be
    // aligned for it.
    std::memcpy(&brief, body.data() + 108, sizeof brief);
    EXPECT_EQ(brief.nUserId, kOwnUser);
    EXPECT_EQ(brief.nChairNo, kOwnChair);
    EXPECT_EQ(brief.nSilver, kOwnSilver);
    EXPECT_STREQ(brief.szName, kOwnName);
}

TEST_F(RequestsTest, ChatTextIsCutToSixtyOneBytesOnACharacterBoundary)
{
    struct Case {
        std::string text;
        size_t kept;
    };
    const std::string ascii(70, 'a');
    // The 61st byte would be the first half of a two-byte character, so the cut moves back to 60.
    // The ASCII text has no such boundary and keeps all 61.
    const std::string splitting = std::string(60, 'b') + "你好吗";
    for (const Case& c : { Case { ascii, 61 }, Case { splitting, 60 } }) {
        m_connection.sent.clear();
        ASSERT_TRUE(m_connection.SendChatPhrase(c.text.c_str()));
        Bytes body = Only().body;
        // The text starts at offset 48, and reading it as a C string relies on the NUL that the
        // last check of this loop looks for at offset 48 + 61.
        const char* text = reinterpret_cast<const char*>(body.data() + 48);
        EXPECT_EQ(std::string(text), c.text.substr(0, c.kept));
        EXPECT_EQ(body[48 + 61], 0);
    }
}

// Every precondition that fails sends nothing and returns 0.
TEST_F(RequestsTest, FailedPreconditionsSendNothing)
{
    // The text is what the error string must hold afterwards: "preset" means untouched, an empty
    // string means the request cleared it before refusing.
    struct Case {
        const char* name;
        std::function<void(CConnectionTestApp&)> state;
        std::function<int(CGameConnection&, CString&)> call;
        const char* text;
    };
    int amount = 100, code = 0, result = 7;
    BYTE record[32] = {};
    // The helpers below each spoil one condition of an otherwise valid state. Clearing a single
    // bit with &= ~ leaves the other room settings on, so a refusal can only come from the
    // condition under test.
    auto lookOn = [](CConnectionTestApp& app) { app.m_bLookOn = 1; };
    auto noSafeBox = [](CConnectionTestApp& app) { app.m_room.nConfig &= ~ROOM_CONFIG_SAFEBOX_IN_GAME; };
    auto noRequests = [](CConnectionTestApp& app) { app.m_room.nConfig &= ~ROOM_CONFIG_TABLE_REQUEST; };
    auto noChanges = [](CConnectionTestApp& app) { app.m_room.nConfig &= ~ROOM_CONFIG_TABLE_CHANGE; };
    // Emptying the seat at the own chair leaves no record of the own player to enter with.
    auto noRecord = [](CConnectionTestApp& app) { app.m_seats[kOwnChair] = {}; };
    auto none = [](CConnectionTestApp&) { };
    // Refused requests treat the error text differently: RequestNewTable clears it, EnterGame
    // without an own record sets one, and the others leave it alone. For the allowance, choices 0
    // and 1 are accepted elsewhere in this document's tests, and 2 is the first value above them.
    const std::vector<Case> cases = {
        { "change table looking on", lookOn, [](CGameConnection& c, CString& e) { return c.ChangeTable(e); }, "preset" },
        { "new table looking on", lookOn, [](CGameConnection& c, CString& e) { return c.RequestNewTable(e); }, "" },
        { "new table outside table-request rooms", noRequests,
            [](CGameConnection& c, CString& e) { return c.RequestNewTable(e); }, "" },
        { "new table where tables stay", noChanges, [](CGameConnection& c, CString& e) { return c.RequestNewTable(e); },
            "" },
        { "open safe box looking on", lookOn,
            [&](CGameConnection& c, CString& e) { return c.OpenSafeBox(e, record); }, "preset" },
        { "deposit looking on", lookOn,
            [&](CGameConnection& c, CString& e) { return c.DepositToSafeBox(e, amount, code); }, "preset" },
        { "deposit outside safe-box rooms", noSafeBox,
            [&](CGameConnection& c, CString& e) { return c.DepositToSafeBox(e, amount, code); }, "preset" },
        { "withdraw outside safe-box rooms", noSafeBox,
            [](CGameConnection& c, CString& e) { return c.WithdrawFromSafeBox(e, 10, 1); }, "preset" },
        { "negative reward", none, [](CGameConnection& c, CString& e) { return c.ClaimSilverReward(e, -1); }, "preset" },
        { "allowance choice 2", none,
            [&](CGameConnection& c, CString& e) { return c.ClaimAllowance(e, 1, 2, result); }, "preset" },
        { "allowance looking on", lookOn,
            [&](CGameConnection& c, CString& e) { return c.ClaimAllowanceWithId(e, 1, 0, result); }, "preset" },
        { "enter without an own record", noRecord, [](CGameConnection& c, CString& e) { return c.EnterGame(e); },
            "对象不存在。" },
    };
    for (const Case& c : cases) {
        // A fresh state per case, since the change made by one case would otherwise make later
        // ones fail for the wrong reason. The fixture's connection is tied to the fixture's own
        // app, so a separate one is needed too.
        ConnectionState state;
        c.state(state.app);
        CScriptedConnection connection(state.app);
        CString error = "preset";
        EXPECT_EQ(c.call(connection, error), 0) << c.name;
        EXPECT_TRUE(connection.sent.empty()) << c.name;
        EXPECT_STREQ(error, c.text) << c.name;
    }
    // The deposit lambdas hold amount by reference, so this shows that a refused deposit leaves
    // the caller's amount alone.
    EXPECT_EQ(amount, 100);
    EXPECT_EQ(result, 7) << "a claim refused before sending leaves its result";
}

// (reply code, body) → (result, error text) per request; the error text starts as "preset".
TEST_F(RequestsTest, RepliesGiveResultsAndTexts)
{
    using Outcome = CScriptedConnection::Outcome;
    // A text of "preset" in a case means the request left the error string as it was; an empty
    // text means it was cleared.
    struct Case {
        const char* name;
        std::function<int(CGameConnection&, CString&)> call;
        CScriptedConnection::Answer answer;
        int result;
        std::string text;
    };
    int amount = 500, code = 0;
    BYTE record[64] = {};
    // The number in a text comes from the reply body. With two bytes instead of a whole int there
    // is nothing to print, and the text stays "preset" while the result is still 0.
    auto reward = [](CGameConnection& c, CString& e) { return c.ClaimSilverReward(e, 100); };
    // LeaveGame returns 1 for the replies 210085 to 210087, with the reason in the text, and 0
    // both for reply 10 and for a time-out. Only the text tells those last two apart.
    auto leave = [](CGameConnection& c, CString& e) { return c.LeaveGame(e, kOwnUser, kOwnChair); };
    auto deposit = [&](CGameConnection& c, CString& e) {
        // Reply 60092 overwrites the amount, for example with 500 - 200 = 300, so it is set again
        // before every deposit case.
        amount = 500;
        return c.DepositToSafeBox(e, amount, code);
    };
    // Reply 60086 carries the sum already moved and the daily limit: 100 and 1000 leave 900, while
    // 1000 and 1000 leave nothing and select the other text. The difference must be taken wider
    // than int, since INT_MAX - INT_MIN is 4294967295. Reply 60095 does the same with 64-bit
    // numbers, where no wider type is assumed and the difference stops at 9223372036854775807.
    auto withdraw = [](CGameConnection& c, CString& e) { return c.WithdrawFromSafeBox(e, 500, 77); };
    // Code 10, which means success for most other requests in this table, is a failure for
    // EnterGame; 200510 counts as success.
    auto enter = [](CGameConnection& c, CString& e) { return c.EnterGame(e); };
    // Reply 10 alone is not enough for OpenSafeBox: without a body there is no record to give
    // back, and the call fails.
    auto open = [&](CGameConnection& c, CString& e) { return c.OpenSafeBox(e, record); };
    // The text for 210092 contains chat markup because the same string is also written as a line
    // into the chat pane.
    auto change = [](CGameConnection& c, CString& e) { return c.ChangeTable(e); };
    auto table = [](CGameConnection& c, CString& e) { return c.RequestTable(e); };
    // The wording used once the monthly limit is reached, kept apart because it differs from the
    // text for a month with room left.
    const std::string monthLimit = "系统限定每月划入游戏不能超过5000000000两，\r\n本月您已经超限，到下个月才能划银。";
    const std::vector<Case> cases = {
        { "reward 10", reward, { Outcome::Reply, 10 }, 1, "preset" },
        { "reward 10100", reward, { Outcome::Reply, 10100 }, 0, "请求处理失败。" },
        { "reward 211425", reward, { Outcome::Reply, 211425, Ints({ 800 }) }, 0, "高于房间最高银子限制【800两】。" },
        { "reward 211425 without its number", reward, { Outcome::Reply, 211425, { 1, 2 } }, 0, "preset" },
        { "reward 60042", reward, { Outcome::Reply, 60042 }, 0, "系统禁止在【银子房】里存放银子。" },
        { "reward account text", reward, { Outcome::Reply, 1020 }, 0, "密码错误。" },
        { "reward shared text", reward, { Outcome::Reply, 60087 }, 0, "服务器繁忙！" },
        { "reward unknown code", reward, { Outcome::Reply, 12345 }, 0, "preset" },
        { "reward server text", reward, { Outcome::Reply, 60031, TextBody("维护中") }, 0, "维护中" },
        { "reward time-out", reward, { Outcome::TimedOut }, 0, "请求处理超时。" },
        { "reward disconnected", reward, { Outcome::NotConnected }, 0, "与服务器连接断开。" },
        { "leave 210085", leave, { Outcome::Reply, 210085, Ints({ 35 }) }, 1,
            "系统已经为您分配了随机桌位，\r\n\r\n必须再等 35 秒钟才能离开。" },
        { "leave 210086", leave, { Outcome::Reply, 210086 }, 1,
            "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)" },
        { "leave 210087", leave, { Outcome::Reply, 210087 }, 1, "离开游戏失败，请等待本局结果提交。" },
        { "leave 10", leave, { Outcome::Reply, 10 }, 0, "" },
        { "leave time-out", leave, { Outcome::TimedOut }, 0, "请求处理超时。" },
        { "deposit 10", deposit, { Outcome::Reply, 10 }, 1, "" },
        { "deposit 60005", deposit, { Outcome::Reply, 60005 }, 0, "您的划帐数额超过现在拥有的金额。" },
        { "deposit 60070", deposit, { Outcome::Reply, 60070, Ints({ 5 }) }, 0,
            "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 5 局才能转出。" },
        { "deposit 60071", deposit, { Outcome::Reply, 60071, Ints({ 30 }) }, 0,
            "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 30 分钟才能转出。" },
        { "deposit 60092", deposit, { Outcome::Reply, 60092, Ints({ 500, 200 }) }, 0,
            "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出300两。(至少保留200两)" },
        { "deposit 60092 with one number", deposit, { Outcome::Reply, 60092, Ints({ 500 }) }, 0, "" },
        { "deposit 211421", deposit, { Outcome::Reply, 211421 }, 0, "已经准备的游戏不能划帐。" },
        { "deposit 211422", deposit, { Outcome::Reply, 211422 }, 0, "正在玩的游戏不能划帐。" },
        { "deposit 211424", deposit, { Outcome::Reply, 211424, Ints({ 100 }) }, 0, "低于房间最低银子限制【100两】。" },
        { "deposit other", deposit, { Outcome::Reply, 99 }, 0, "操作失败！" },
        { "withdraw 10", withdraw, { Outcome::Reply, 10 }, 1, "银子已经成功划入您指定的游戏。" },
        { "withdraw 1011", withdraw, { Outcome::Reply, 1011 }, 0, "保护密码计算结果错误。" },
        { "withdraw 60005", withdraw, { Outcome::Reply, 60005 }, 0, "您的保险箱里的银子不够。" },
        { "withdraw 60029", withdraw, { Outcome::Reply, 60029 }, 0,
            "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。" },
        { "withdraw 60042", withdraw, { Outcome::Reply, 60042 }, 0, "系统禁止在【银子房】里存放银子。" },
        { "withdraw 60086 with room", withdraw, { Outcome::Reply, 60086, Ints({ 100, 1000 }) }, 0,
            "系统限定每日划入【银子房】不能超过1000两，\r\n今天您最多还可以划入900两。" },
        { "withdraw 60086 exhausted", withdraw, { Outcome::Reply, 60086, Ints({ 1000, 1000 }) }, 0,
            "系统限定每日划入【银子房】不能超过1000两，\r\n今天您已经超限，到明天才能划银。" },
        { "withdraw 60086 extreme", withdraw, { Outcome::Reply, 60086, Ints({ INT_MIN, INT_MAX }) }, 0,
            "系统限定每日划入【银子房】不能超过2147483647两，\r\n今天您最多还可以划入4294967295两。" },
        { "withdraw 60086 extreme the other way", withdraw, { Outcome::Reply, 60086, Ints({ INT_MAX, INT_MIN }) }, 0,
            "系统限定每日划入【银子房】不能超过-2147483648两，\r\n今天您已经超限，到明天才能划银。" },
        { "withdraw 60095 equal", withdraw, { Outcome::Reply, 60095, Int64s(5000000000LL, 5000000000LL) }, 0,
            monthLimit },
        { "withdraw 60095 with room", withdraw, { Outcome::Reply, 60095, Int64s(1, 5000000000LL) }, 0,
            "系统限定每月划入游戏总额不能超过5000000000两，\r\n本月您最多还可以划入4999999999两。" },
        { "withdraw 60095 extreme", withdraw, { Outcome::Reply, 60095, Int64s(INT64_MIN, INT64_MAX) }, 0,
            "系统限定每月划入游戏总额不能超过9223372036854775807两，\r\n本月您最多还可以划入9223372036854775807两。" },
        { "withdraw 60095 extreme the other way", withdraw, { Outcome::Reply, 60095, Int64s(INT64_MAX, INT64_MIN) },
            0, "系统限定每月划入游戏不能超过-9223372036854775808两，\r\n本月您已经超限，到下个月才能划银。" },
        { "withdraw 60095 short", withdraw, { Outcome::Reply, 60095, Ints({ 1, 2, 3 }) }, 0, "" },
        { "withdraw 211425", withdraw, { Outcome::Reply, 211425, Ints({ 9000 }) }, 0, "高于房间最高银子限制【9000两】。" },
        { "withdraw other", withdraw, { Outcome::Reply, 60019 }, 0, "非常抱歉，系统正在维护中，请稍候再操作。" },
        { "enter 10 fails", enter, { Outcome::Reply, 10 }, 0, "preset" },
        { "enter 210087", enter, { Outcome::Reply, 210087 }, 0, "进入游戏失败，请等待本局结果提交。" },
        { "enter 210060", enter, { Outcome::Reply, 210060 }, 0, "进入游戏失败，请重新开始。" },
        { "enter 210020", enter, { Outcome::Reply, 210020 }, 0, "没有空余的旁观位置。" },
        { "enter 200510", enter, { Outcome::Reply, 200510 }, 1, "preset" },
        { "open 10 without a body", open, { Outcome::Reply, 10 }, 0, "操作失败！" },
        { "open 60040", open, { Outcome::Reply, 60040 }, 0, "对不起，此房间已关闭，请到别的房间。" },
        { "open send failed", open, { Outcome::SendFailed }, 0, "请求发送失败。" },
        { "change 10", change, { Outcome::Reply, 10 }, 1, "preset" },
        { "change 210092", change, { Outcome::Reply, 210092 }, 0,
            " <z=zv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n" },
        { "table 1010", table, { Outcome::Reply, 1010 }, 0, "请求处理失败。" },
    };
    for (const Case& c : cases) {
        m_connection.answer = c.answer;
        // Set anew for every case, so that a text left by the case before cannot pass for an
        // untouched one.
        CString error = "preset";
        EXPECT_EQ(c.call(m_connection, error), c.result) << c.name;
        EXPECT_EQ(std::string(error), c.text) << c.name;
    }
}

TEST_F(RequestsTest, DepositRefusedWith60092PermitsTheDifference)
{
    Answer(60092, Ints({ 500, 200 }));
    CString error;
    int amount = 500, code = 0;
    EXPECT_FALSE(m_connection.DepositToSafeBox(error, amount, code));
    // The first number less the second, 500 - 200, is what may still be moved out; the caller
    // finds it in its own variable.
    EXPECT_EQ(amount, 300);
    EXPECT_EQ(code, 60092);
    // Values whose difference leaves the int range are held at its end.
    Answer(60092, Ints({ INT_MAX, -10 }));
    EXPECT_FALSE(m_connection.DepositToSafeBox(error, amount, code));
    // INT_MAX - (-10) is 10 above the int range, and plain int arithmetic would overflow.
    EXPECT_EQ(amount, INT_MAX);
}

TEST_F(RequestsTest, SafeBoxQueryPassesTheReplyCodeTheConnectionMade)
{
    using Outcome = CScriptedConnection::Outcome;
    struct Case {
        Outcome outcome;
        int code;
        BOOL result;
    };
    // None of these codes comes from a server: they stand for what went wrong on the way. Starting
    // code at -1 shows that it is written in all three cases, including the 0 for a failed send.
    for (Case c : { Case { Outcome::NotConnected, 1031, FALSE }, Case { Outcome::SendFailed, 0, FALSE },
             Case { Outcome::TimedOut, 1030, FALSE } }) {
        m_connection.answer = { c.outcome };
        CString error = "preset";
        BYTE record[kSafeBoxQueryRecordSize] = {};
        int code = -1;
        EXPECT_EQ(m_connection.QuerySafeBox(error, record, code), c.result);
        EXPECT_EQ(code, c.code);
    }
    // Seven ints make 28 bytes. The reply has to be at least as long as the record, because the
    // memcmp below reads that many bytes from it.
    Bytes reply = Ints({ kOwnUser, 4321, 3, 4, 5, 6, 7 });
    Answer(10, reply);
    BYTE record[kSafeBoxQueryRecordSize + 4];
    // The array is four bytes longer than the record, and the 0xAA pattern in that tail would
    // reveal a copy that runs on.
    std::memset(record, 0xAA, sizeof record);
    CString error = "preset";
    int code = 0;
    ASSERT_TRUE(m_connection.QuerySafeBox(error, record, code));
    EXPECT_EQ(code, 10);
    EXPECT_EQ(error, "");
    EXPECT_EQ(0, std::memcmp(record, reply.data(), kSafeBoxQueryRecordSize));
    EXPECT_EQ(record[kSafeBoxQueryRecordSize], 0xAA) << "never past the record";
}

TEST_F(RequestsTest, RecordsTakeAtMostTheirSizeAndAShortReplyIsZeroFilled)
{
    struct Case {
        const char* name;
        std::function<BOOL(CGameConnection&, BYTE*)> call;
        int size;
    };
    CString error;
    const std::vector<Case> cases = {
        { "open", [&](CGameConnection& c, BYTE* r) { return c.OpenSafeBox(error, r); }, kSafeBoxOpenRecordSize },
        { "allowance", [&](CGameConnection& c, BYTE* r) { return c.GetAllowanceConfig(error, 1, r); },
            kAllowanceConfigSize },
    };
    for (const Case& c : cases) {
        // One reply is shorter than either record and one is 40 bytes longer, so both the zero
        // fill and the upper bound are tried.
        for (int replyLength : { 5, c.size + 40 }) {
            Answer(10, Bytes(replyLength, 0x11));
            Bytes record(c.size + 8, 0xAA);
            ASSERT_TRUE(c.call(m_connection, record.data())) << c.name;
            const int copied = std::min(replyLength, c.size);
            for (int i = 0; i < c.size + 8; ++i) {
                // Three zones: reply bytes, zeros up to the record size, then eight guard bytes
                // still at 0xAA. With a reply of 5 bytes, indexes 0 to 4 hold 0x11 and index 5 up
                // to the record size holds 0.
                uint8_t expected = i < copied ? 0x11 : i < c.size ? 0 : 0xAA;
                ASSERT_EQ(record[i], expected) << c.name << " " << replyLength << " at " << i;
            }
        }
    }
}

TEST_F(RequestsTest, EnterGameRepliesSetTheGameDataAndTheIdleKick)
{
    CString error;
    // 200500 without a body clears the flag; with one it sets it, stores the data within the
    // buffer, and arms the table view's idle kick either way.
    m_app.m_bGameDataReceived = 1;
    Answer(200500);
    ASSERT_TRUE(m_connection.EnterGame(error));
    EXPECT_EQ(m_app.IsGameDataReceived(), 0);
    // The view counts its calls, so later checks expect 2 and then 3 rather than a simple flag.
    EXPECT_EQ(m_state.frame.view.armed, 1);

    // The body is 100 bytes longer than the buffer: the last byte inside must be filled, and the
    // guard must stay intact.
    Bytes data(kGameDataSize + 100, 0x42);
    Answer(200500, data);
    ASSERT_TRUE(m_connection.EnterGame(error));
    EXPECT_EQ(m_app.IsGameDataReceived(), 1);
    EXPECT_EQ(m_app.m_gameData.data[kGameDataSize - 1], 0x42);
    EXPECT_TRUE(m_app.GuardIntact());
    EXPECT_EQ(m_state.frame.view.armed, 2);

    // A looker gets the data but never the flag.
    m_app.m_bLookOn = 1;
    // The previous step left the flag at 1, so it is cleared by hand; otherwise a 0 below could
    // not show that a looker leaves it unset.
    m_app.m_bGameDataReceived = 0;
    Answer(200500, { 9 });
    ASSERT_TRUE(m_connection.EnterGame(error));
    EXPECT_EQ(m_app.IsGameDataReceived(), 0);
    EXPECT_EQ(m_app.m_gameData.data[0], 9);

    // 200510 goes to the application's reading of the seats.
    m_app.m_bLookOn = 0;
    // The single brief follows a head of 60 bytes. Its chair number stays 0 from the empty braces,
    // which is why the player is then expected in seat 0.
    Bytes seats(60 + sizeof(PlayerBrief), 0);
    seats[8] = 1;
    PlayerBrief brief {};
    brief.nUserId = 3003;
    std::strcpy(brief.szName, "丙");
    std::memcpy(seats.data() + 60, &brief, sizeof brief);
    Answer(200510, seats);
    ASSERT_TRUE(m_connection.EnterGame(error));
    EXPECT_EQ(m_app.GetSeatUserId(0), 3003);
    EXPECT_EQ(m_state.frame.view.armed, 3) << "only 200500 arms the idle kick";
}

TEST_F(RequestsTest, GameRunningQueryRefreshesTheRoomOptions)
{
    // The first int of the reply replaces the room options. Reply 210030 makes the query return 1,
    // while 10 and a time-out make it return 0.
    Answer(210030, Ints({ ROOM_OPTION_NO_LEAVING }));
    EXPECT_EQ(m_connection.QueryGameRunning(), 1);
    EXPECT_EQ(m_app.GetRoomOptions(), ROOM_OPTION_NO_LEAVING);
    Answer(10, { 1, 2 });
    EXPECT_EQ(m_connection.QueryGameRunning(), 0);
    EXPECT_EQ(m_app.GetRoomOptions(), ROOM_OPTION_NO_LEAVING) << "a body too short for the int changes nothing";
    m_connection.answer = { CScriptedConnection::Outcome::TimedOut };
    EXPECT_EQ(m_connection.QueryGameRunning(), 0);
}

TEST_F(RequestsTest, GameDataFetchCopiesWithinTheBuffer)
{
    // The reply is 64 bytes too long, so the copy has to stop at the end of the buffer.
    Answer(10, Bytes(kGameDataSize + 64, 0x33));
    EXPECT_EQ(m_connection.FetchGameData(), 1);
    EXPECT_EQ(m_app.m_gameData.data[kGameDataSize - 1], 0x33);
    EXPECT_TRUE(m_app.GuardIntact());
    // Success needs both parts: code 10 without a body fails, and so does a body that comes with
    // code 1000.
    Answer(10);
    EXPECT_EQ(m_connection.FetchGameData(), 0);
    Answer(1000, { 1 });
    EXPECT_EQ(m_connection.FetchGameData(), 0);
}

TEST_F(RequestsTest, TableRequestsStopTheIdleKickOrHandTheLimitsToTheApplication)
{
    CString error = "preset";
    Answer(10);
    EXPECT_TRUE(m_connection.RequestNewTable(error));
    // Only the accepted request stops the idle kick. The count is still 1 at the end of the test,
    // after two refusals.
    EXPECT_EQ(m_state.frame.view.stopped, 1);
    EXPECT_EQ(error, "");
    // The application gets the body unread, so the hook is compared with the same sixteen bytes,
    // and the reply code alone decides which hook is called.
    const Bytes limits = Ints({ 0, 0, 50, 100 });
    Answer(210090, limits);
    EXPECT_FALSE(m_connection.RequestTable(error));
    EXPECT_EQ(m_app.hook, "too little");
    EXPECT_EQ(m_app.hookBody, limits);
    Answer(210091, limits);
    EXPECT_FALSE(m_connection.RequestTable(error));
    EXPECT_EQ(m_app.hook, "too much");
    EXPECT_EQ(m_state.frame.view.stopped, 1);
}

TEST_F(RequestsTest, AllowanceClaimTakesItsResultFromTheReply)
{
    CString error;
    int result = 5;
    Answer(10, Ints({ 88 }));
    EXPECT_TRUE(m_connection.ClaimAllowance(error, 1, 0, result));
    EXPECT_EQ(result, 88);
    // One byte is too short for an int, yet the claim itself succeeded, so the call returns true
    // with a result of 0.
    Answer(10, { 1 });
    EXPECT_TRUE(m_connection.ClaimAllowanceWithId(error, 1, 1, result));
    EXPECT_EQ(result, 0) << "cleared before the request; no int in the reply";
    // Set again so that the 0 below proves the clearing also happens when the server refuses. A
    // claim refused before sending is different and leaves the variable as it was.
    result = 5;
    Answer(1010);
    EXPECT_FALSE(m_connection.ClaimAllowance(error, 1, 0, result));
    EXPECT_EQ(result, 0);
}

TEST_F(RequestsTest, RequestsWithoutWaitingReturnWhatTheSendGave)
{
    // No answer has been set yet, so this relies on the scripted connection letting a send succeed
    // by default.
    EXPECT_TRUE(m_connection.SendChat("hi"));
    EXPECT_TRUE(m_connection.LeaveSeat(kOwnUser, kOwnChair));
    // Stays in force for the calls that follow, so the lottery report below returns 1 although its
    // send fails.
    m_connection.answer = { CScriptedConnection::Outcome::NotConnected };
    EXPECT_FALSE(m_connection.SendChat("hi"));
    EXPECT_FALSE(m_connection.CallPlayer(kOtherUser));
    EXPECT_TRUE(m_connection.SendLotteryReportA()) << "the lottery reports always answer 1";
    for (const auto& sent : m_connection.sent)
        EXPECT_FALSE(sent.wait);
}

TEST_F(RequestsTest, TooFrequentTableChangeWritesItsNoticeIntoTheChat)
{
    // A main frame with a chat pane; both free themselves.
    auto* frame = new CChatTableFrame;
    // Must succeed before the pane is created, because the frame's window is the parent of the
    // pane.
    ASSERT_TRUE(frame->Create(nullptr, "table", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    frame->chat = new CLineChatView(kTestPaneTemplate);
    ASSERT_TRUE(frame->chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), frame, 1));
    // ChangeTable reaches the chat through the application's main window, so the new frame takes
    // that place for the time of the call.
    m_app.m_pMainWnd = frame;
    Answer(210092);
    CString error;
    EXPECT_FALSE(m_connection.ChangeTable(error));
    // Comparing the whole list shows that the notice is written once and that nothing else is
    // added.
    EXPECT_EQ(frame->chat->m_lines,
        std::vector<std::string> { " <z=zv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n" });
    // The frame frees itself when destroyed, so the application must point at the fixture's frame
    // again first, or it would keep a dangling pointer.
    m_app.m_pMainWnd = &m_state.frame;
    frame->DestroyWindow();
    // Handles messages still queued after the destruction, so that none is left for a later test.
    vinq::user::MessagePump().Pump();
}
