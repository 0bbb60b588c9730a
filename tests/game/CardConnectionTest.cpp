/*
 * Checks what the game's connection sends and what it does when a waiting request fails, using a
 * fake that records requests and answers as it is told. A test sets the connection state and the
 * default answer, calls a send method and reads the last record: code, body, wait flag and wait
 * time. A failed waiting request only leaves a recovery pending; it runs later, when the pump is
 * advanced, and shows up here as a message box and a closed frame. Records and counters add up
 * until they are cleared, so the looping tests empty what they count before a case.
 */
#include "game/CardConnection.h"
#include "tests/game/CardTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vinq::game;
using Outcome = CFakeCardConnection::Outcome;

namespace {

class CardConnectionTest : public CardTableFixture {
protected:
    CFakeCardConnection& Connection() { return app.connection; }
    // Needs at least one recorded request, as back() on an empty vector is undefined; the tests
    // assert the count first.
    const CFakeCardConnection::Sent& Last() { return Connection().sent.back(); }
    // The identity block the game's requests begin with, then the rest of the body.
    Bytes Identity(std::initializer_list<int32_t> rest, size_t size)
    {
        // The four integers take 16 bytes, the rest follows, and resize fills up with zeros.
        // Identity({ 350 }, 40) is 16 + 4 bytes and then 20 zeros, while Identity({ 1 }, 20) has
        // no padding. A size below the content would cut it.
        Bytes body = Ints({ kOwnUser, kRoomId, kTableNo, kOwnChair });
        Bytes tail = Ints(rest);
        body.insert(body.end(), tail.begin(), tail.end());
        body.resize(size, 0);
        return body;
    }
};

// A window whose handler runs what a test gives it, as an engine event handler would.
class CHandlerWindow : public CWnd {
public:
    std::function<void()> onMessage;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The empty function is tested for because calling one throws; the message still goes on
        // to CWnd afterwards.
        if (message == WM_APP && onMessage)
            onMessage();
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST_F(CardConnectionTest, BuildersSendTheirBodiesByteForByteWithoutWaiting)
{
    struct Case {
        const char* name;
        std::function<void(CCardConnection&)> send;
        int code;
        Bytes body;
    };
    // The sizes are part of what is checked: a body whose fields end early still goes out at full
    // length with zeros behind them. TRUE and FALSE travel as the integers 1 and 0, the two
    // countdowns as 1 and 2.
    const Case cases[] = {
        { "table info", [](CCardConnection& c) { c.SendTableInfoRequest(); }, 220604, Identity({}, 44) },
        { "score", [](CCardConnection& c) { c.SendScoreRequest(350); }, 220611, Identity({ 350 }, 40) },
        { "look", [](CCardConnection& c) { c.SendLookRequest(); }, 229550, Identity({}, 32) },
        { "allow", [](CCardConnection& c) { c.SendLookPermission(2002, TRUE); }, 229560, Identity({ 2002, 1 }, 40) },
        { "refuse", [](CCardConnection& c) { c.SendLookPermission(2002, FALSE); }, 229560, Identity({ 2002, 0 }, 40) },
        { "ready countdown", [](CCardConnection& c) { c.SendCountdownExpired(kCountdownReady); }, 229590, Identity({ 1 }, 20) },
        { "own countdown", [](CCardConnection& c) { c.SendCountdownExpired(kCountdownEntered); }, 229590, Identity({ 2 }, 20) },
    };
    for (const Case& c : cases) {
        // Cleared per case, so that the count of one below means this builder sent exactly one
        // request.
        Connection().sent.clear();
        c.send(Connection());
        ASSERT_EQ(1u, Connection().sent.size()) << c.name;
        EXPECT_EQ(c.code, Last().code) << c.name;
        EXPECT_EQ(c.body, Last().body) << c.name;
        EXPECT_FALSE(Last().wait) << c.name;
    }
}

TEST_F(CardConnectionTest, TheRankRequestCarriesTheOwnFullNameCutToItsFieldOnACharacterBoundary)
{
    const std::string fifteen = "一二三四五六七八九十甲乙丙丁戊"; // 30 bytes
    struct Case {
        // The third text is what the body must hold from byte 16 on; the rest of the 32-byte field
        // stays zero.
        std::string name, nickName, field;
    };
    const Case cases[] = {
        { "南家", "", "南家" },
        { "南家", "小南", "南家[小南]" },
        // 30 + "[" + "ab乙" + "]": the field's 32 bytes hold "...[a" and no NUL.
        { fifteen, "ab乙", fifteen + "[a" },
        // 30 + "[" + "乙乙乙乙" + "]" is 40 bytes; a cut at 32 would split the first 乙.
        { fifteen, "乙乙乙乙", fifteen + "[" },
    };
    for (const Case& c : cases) {
        app.Seat(kOwnChair, kOwnUser, c.name.c_str(), c.nickName.c_str());
        Connection().sent.clear();
        Connection().SendRankRequest();
        ASSERT_EQ(1u, Connection().sent.size());
        EXPECT_EQ(220602, Last().code);
        // 48 bytes are the 16 of the identity block and the 32 of the name field.
        Bytes expected = Identity({}, 48);
        // No NUL is copied. The 31 bytes of the last case leave one zero byte at the end, the 32
        // of the case before fill the field completely.
        std::copy(c.field.begin(), c.field.end(), expected.begin() + 16);
        EXPECT_EQ(expected, Last().body) << c.name << "[" << c.nickName << "]";
    }
}

TEST_F(CardConnectionTest, TableMessagesCarryTheHeadAndAtMost256BytesOfData)
{
    Bytes data(300);
    // The cast wraps, so byte 256 is 0 again.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    struct Case {
        int length;
        BOOL wait;
        size_t sent;
    };
    // The size sent is a head of 20 bytes plus the length held between 0 and 256: 300 gives 20 +
    // 256 = 276, and -5 counts as 0 and gives 20.
    for (const Case& c : { Case { 0, FALSE, 20 }, Case { 32, TRUE, 52 }, Case { 256, FALSE, 276 },
             Case { 300, FALSE, 276 }, Case { -5, FALSE, 20 } }) {
        Connection().sent.clear();
        Connection().SendTableMessage(19840333, c.length, data.data(), c.wait);
        ASSERT_EQ(1u, Connection().sent.size());
        const Bytes& body = Last().body;
        EXPECT_EQ(229510, Last().code);
        // An assertion that stops the test, since the reads below need at least the 20 bytes of
        // the head.
        ASSERT_EQ(c.sent, body.size()) << c.length;
        // Here the room comes before the user, the other way round from the identity block of the
        // other requests.
        EXPECT_EQ(kRoomId, IntAt(body, 0));
        EXPECT_EQ(kOwnUser, IntAt(body, 4));
        EXPECT_EQ(19840333, IntAt(body, 8));
        EXPECT_EQ(c.wait ? 1 : 0, IntAt(body, 12));
        // The head states the length that was really sent, so a request for 300 bytes says 256.
        EXPECT_EQ(static_cast<int>(c.sent) - 20, IntAt(body, 16));
        EXPECT_TRUE(std::equal(body.begin() + 20, body.end(), data.begin()));
        EXPECT_EQ(c.wait, Last().wait);
    }
}

TEST_F(CardConnectionTest, GameCodesWaitFiveSecondsAndTheFrameworksKeepTheirTable)
{
    struct Case {
        int code;
        DWORD waitMs;
    };
    // The border lies right after 220000: that code still has the framework's 10 seconds, 220001
    // already has the game's 5. The last two codes are the framework's as well and keep 15 and 30
    // seconds.
    for (const Case& c : { Case { 220000, 10000 }, Case { 220001, 5000 }, Case { 229510, 5000 },
             Case { 201001, 15000 }, Case { 200110, 30000 } }) {
        Connection().sent.clear();
        CString error;
        int length = 0, replyCode = 0;
        BYTE* reply = nullptr;
        Connection().SendRequest(error, c.code, length, nullptr, replyCode, reply, TRUE);
        // The reply is an array the caller has to free; delete[] does nothing when none came and
        // the pointer is still null.
        delete[] reply;
        ASSERT_EQ(1u, Connection().sent.size());
        EXPECT_EQ(c.waitMs, Last().waitMs) << c.code;
    }
}

TEST_F(CardConnectionTest, OnlyAFailedWaitingGameRequestOnAConnectionThatIsUpStartsTheRecovery)
{
    struct Case {
        int code;
        BOOL wait;
        bool connected;
        Outcome outcome;
        int replyCode;
        BOOL result;
        bool recovers;
    };
    // The first four rows do not wait and give TRUE without a recovery, whatever the outcome. A
    // waiting request recovers after a timeout, a failed send or a reply code such as 10100 or
    // 60031, but not when the connection was already down. The last row shows that the game's rule
    // begins at 220001, right after the framework's 220000.
    const Case cases[] = {
        { 229510, FALSE, true, Outcome::Reply, 10, TRUE, false },
        { 229510, FALSE, true, Outcome::SendFailed, 10, TRUE, false },
        { 229510, FALSE, true, Outcome::TimedOut, 10, TRUE, false },
        { 229510, FALSE, false, Outcome::Reply, 10, TRUE, false },
        { 229510, TRUE, true, Outcome::Reply, 10, TRUE, false },
        { 229510, TRUE, true, Outcome::Reply, 10100, FALSE, true },
        { 229510, TRUE, true, Outcome::Reply, 60031, FALSE, true },
        { 229510, TRUE, true, Outcome::TimedOut, 10, FALSE, true },
        { 229510, TRUE, true, Outcome::SendFailed, 10, FALSE, true },
        { 229510, TRUE, false, Outcome::Reply, 10, TRUE, false },
        // The framework's codes keep the framework's result.
        { 220000, TRUE, true, Outcome::Reply, 10100, TRUE, false },
        { 220000, TRUE, true, Outcome::TimedOut, 10, FALSE, false },
        { 220000, TRUE, false, Outcome::Reply, 10, FALSE, false },
        { 220001, TRUE, true, Outcome::TimedOut, 10, FALSE, true },
    };
    for (const Case& c : cases) {
        // Several rows share a code, so a failure is reported with all the inputs of its row.
        std::string name = std::to_string(c.code) + (c.wait ? " waiting" : "") + (c.connected ? "" : " down")
            + " outcome " + std::to_string(static_cast<int>(c.outcome)) + " code " + std::to_string(c.replyCode);
        Connection().connected = c.connected;
        Connection().defaultAnswer = { c.outcome, c.replyCode, Ints({ 7 }) };
        Connection().sent.clear();
        // The boxes and closes are counted from zero for each row, so the expected 0 or 1 belongs
        // to this row alone.
        frame->boxTexts.clear();
        frame->closes = 0;
        CString error;
        int length = 0, replyCode = 0;
        BYTE* reply = nullptr;
        EXPECT_EQ(c.result, Connection().SendRequest(error, c.code, length, nullptr, replyCode, reply, c.wait)) << name;
        delete[] reply;
        // Looked at before the pump moves: the failed request has only asked for the recovery,
        // which must not have run yet.
        EXPECT_EQ(c.recovers, static_cast<bool>(Connection().IsRecoveryPending())) << name;
        // The recovery runs once the queue is empty: the game data cannot be fetched again here,
        // so the user is told and the client closes.
        pump.Advance(1);
        EXPECT_FALSE(Connection().IsRecoveryPending()) << name;
        EXPECT_EQ(c.recovers ? 1 : 0, NetworkLostBoxes()) << name;
        EXPECT_EQ(c.recovers ? 1 : 0, frame->closes) << name;
    }
}

TEST_F(CardConnectionTest, TableMessageResultsReportTheReplyCodeOr10100)
{
    // Without waiting: a send reports 0, a connection that is down 1031, and a send the
    // framework could not make (no code of its own) 0 as well.
    EXPECT_EQ(0, Connection().SendTableMessage(19840326, 0, nullptr, FALSE));
    // Only the outcome changes here; the reply code and the body of the default answer stay as
    // they were.
    Connection().defaultAnswer.outcome = Outcome::SendFailed;
    EXPECT_EQ(0, Connection().SendTableMessage(19840326, 0, nullptr, FALSE));
    Connection().connected = false;
    EXPECT_EQ(1031, Connection().SendTableMessage(19840326, 0, nullptr, FALSE));
    EXPECT_FALSE(Connection().IsRecoveryPending());

    // Waiting, on a connection that is down: no record, 1031, no recovery.
    int replyCode = 0, replyLength = -1;
    EXPECT_EQ(nullptr, Connection().SendTableMessageWait(19840338, replyCode, 0, nullptr, replyLength));
    EXPECT_EQ(1031, replyCode);
    EXPECT_EQ(0, replyLength);
    EXPECT_FALSE(Connection().IsRecoveryPending());

    // Waiting, answered: the reply record and its length.
    Connection().connected = true;
    // Six integers of 4 bytes make the 24 of the expected length. The record is handed out whole,
    // its leading integers included.
    Connection().defaultAnswer = { Outcome::Reply, 10, Ints({ 7, 1001, 19840338, 0, 4, 99 }) };
    auto record = Connection().SendTableMessageWait(19840338, replyCode, 4, "abcd", replyLength);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(10, replyCode);
    ASSERT_EQ(24, replyLength);
    EXPECT_EQ(Ints({ 7, 1001, 19840338, 0, 4, 99 }), Bytes(record.get(), record.get() + replyLength));

    // Waiting, timed out: no record, 10100, and the recovery starts once.
    Connection().defaultAnswer.outcome = Outcome::TimedOut;
    EXPECT_EQ(nullptr, Connection().SendTableMessageWait(19840338, replyCode, 0, nullptr, replyLength));
    EXPECT_EQ(10100, replyCode);
    EXPECT_EQ(0, replyLength);
    // The second failure comes while the first recovery is still pending, and must not add
    // another: one box is expected for both.
    EXPECT_EQ(nullptr, Connection().SendTableMessageWait(19840339, replyCode, 0, nullptr, replyLength));
    pump.Advance(1);
    EXPECT_EQ(1, NetworkLostBoxes());
}

TEST_F(CardConnectionTest, AFailedWaitingRequestRecoversOnlyAfterItsHandlerHasReturned)
{
    CHandlerWindow window;
    // A window that is not shown is enough, as it is only there to receive posted messages.
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    Connection().defaultAnswer.outcome = Outcome::TimedOut;
    // Starts at -1, so a 0 can only come from a handler that really ran and saw no box.
    int recoveredInside = -1;
    bool handlerFinished = false;
    window.onMessage = [&] {
        int replyCode = 0, replyLength = 0;
        Connection().SendTableMessageWait(19840340, replyCode, 0, nullptr, replyLength);
        // What the handler does after its failed send (ending the own turn) still runs before
        // the table is restored.
        handlerFinished = true;
        recoveredInside = NetworkLostBoxes();
    };
    // Posted, not sent: the handler runs inside pump.Pump() below, as it would from the message
    // loop.
    window.PostMessage(WM_APP, 0, 0);
    // A notification that was queued behind the handler's message is handled before the
    // recovery too.
    int recoveredBeforeNotification = -1;
    CHandlerWindow later;
    ASSERT_TRUE(later.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    later.onMessage = [&] { recoveredBeforeNotification = NetworkLostBoxes(); };
    later.PostMessage(WM_APP, 0, 0);
    // Both queued messages are handled here while the recovery stays pending; it takes the
    // Advance(1) further down to run it.
    pump.Pump();
    EXPECT_TRUE(handlerFinished);
    EXPECT_EQ(0, recoveredInside);
    EXPECT_EQ(0, recoveredBeforeNotification);
    EXPECT_TRUE(Connection().IsRecoveryPending());
    pump.Advance(1);
    EXPECT_EQ(1, NetworkLostBoxes());
    window.DestroyWindow();
    later.DestroyWindow();
}

// The connection closed while the request waited: its disconnection is handled before the
// recovery runs, and the recovery then leaves the client to the framework's disconnect box.
TEST_F(CardConnectionTest, ARecoveryFindingItsConnectionDownFetchesNothingAndShowsNothing)
{
    Connection().defaultAnswer.outcome = Outcome::SendFailed;
    int replyCode = 0, replyLength = 0;
    EXPECT_EQ(nullptr, Connection().SendTableMessageWait(19840338, replyCode, 0, nullptr, replyLength));
    EXPECT_TRUE(Connection().IsRecoveryPending());
    // The order matters: the request has to fail while the connection is up, or no recovery would
    // be pending at all.
    Connection().connected = false;
    // Drops the failed request itself from the records, so an empty list afterwards means that the
    // recovery sent nothing.
    Connection().sent.clear();
    pump.Advance(1);
    EXPECT_FALSE(Connection().IsRecoveryPending());
    EXPECT_TRUE(Connection().sent.empty()) << "no fetch of the game data";
    EXPECT_EQ(0, NetworkLostBoxes());
    EXPECT_EQ(0, frame->closes);
}

TEST_F(CardConnectionTest, ARecoveryStillWaitingDiesWithItsConnection)
{
    {
        // A connection of its own in an inner block, so that it is destroyed while its recovery is
        // still pending.
        CFakeCardConnection connection(app);
        connection.defaultAnswer.outcome = Outcome::TimedOut;
        int replyCode = 0, replyLength = 0;
        connection.SendTableMessageWait(19840338, replyCode, 0, nullptr, replyLength);
        EXPECT_TRUE(connection.IsRecoveryPending());
    }
    // One step runs a recovery in the other tests, so five would have shown a box if this one had
    // outlived its connection.
    pump.Advance(5);
    EXPECT_EQ(0, NetworkLostBoxes());
}
