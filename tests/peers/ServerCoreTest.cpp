/*
 * Exercises the server core's framing, request dispatch, pushes, identities and faults, mostly
 * over loopback sockets. CoreClient speaks the protocol properly, while RawClient sends bytes that
 * a proper client would not. A test registers handlers or fixed answers, lets clients send, and
 * then checks replies, queued events and log lines. The core's own state is reached inside Run,
 * whose work is finished when it returns. Signals raised in handlers tell the test that a message
 * has arrived, and short polling loops cover what the server learns only later. The last test
 * drives a core without sockets through local connections.
 */
#include "CoreClients.h"

#include "net/WireFormat.h"
#include "platform/base/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace vinq::peers;

namespace {

// A plain socket that speaks whatever bytes a test gives it.
class RawClient {
public:
    // Connects to the loopback address and blocks until that succeeds or fails. A failure is only
    // recorded, for Connected to report.
    explicit RawClient(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // The object owns its socket, so leaving the test's scope also ends the connection.
    ~RawClient() { ::close(m_fd); }
    bool Connected() const { return m_connected; }
    // MSG_NOSIGNAL turns a write to a connection the server has closed into a false result;
    // without it the signal would end the whole test process. A partial write also counts as
    // failure.
    bool Send(const Bytes& bytes) { return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }
    // The length in front counts the closing zero, which is sent too: a greeting "abc" goes out as
    // the number 4 and four bytes, eight in all.
    void SendGreeting(const char* greeting = kCoreGreeting)
    {
        Bytes bytes(4);
        CoreClient::Put(bytes, 0, static_cast<int32_t>(std::strlen(greeting) + 1));
        bytes.insert(bytes.end(), greeting, greeting + std::strlen(greeting) + 1);
        Send(bytes);
    }
    // True when the server closed the connection within ms.
    bool ClosedByServer(int ms = 5000)
    {
        // Measured on the real clock and not PlatformClock, so the wait ends even if a test has
        // stopped the latter.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            // Waits in slices of 100 ms, so that the deadline is looked at again even when nothing
            // arrives.
            pollfd p { m_fd, POLLIN, 0 };
            if (::poll(&p, 1, 100) <= 0)
                continue;
            uint8_t chunk[256];
            // Bytes that arrive before the end are read and thrown away, since the close shows
            // only after them. Zero means an orderly close and a negative result a broken
            // connection; both count as closed.
            if (::recv(m_fd, chunk, sizeof chunk, 0) <= 0)
                return true;
        }
        return false;
    }

private:
    int m_fd { -1 };
    bool m_connected { false };
};

Bytes Filled(size_t n, uint8_t value) { return Bytes(n, value); }

} // namespace

// The two requests on one connection are numbered 1 and 2, and the log shows each reply under its
// request's number. The client never enters a table, so fixed answers need no identity. The 9000
// bytes must come out as one body again.
TEST_F(CoreTest, ScriptedReplyCarriesTheRequestsNumberAndGoesWholeInPieces)
{
    Bytes version(28, 0);
    CoreClient::Put(version, 0, 29);
    m_core->Answer(201001, 10, version);
    const Bytes big = Filled(9000, 0x5A);
    m_core->Answer(201140, 10, big);
    CoreClient& client = NewClient();
    int code = 0;
    Bytes data;
    ASSERT_TRUE(client.Request(201001, {}, 5000, &code, &data));
    EXPECT_EQ(code, 10);
    EXPECT_EQ(data, version);
    ASSERT_TRUE(client.Request(201140, {}, 5000, &code, &data));
    EXPECT_EQ(data, big);
    EXPECT_TRUE(LogHas(": request 201001 no 1, 0 bytes, waits"));
    EXPECT_TRUE(LogHas(": reply 10 to no 2, 9000 bytes"));
}

TEST_F(CoreTest, UnhandledOrUnansweredWaitingRequestGetsUnsupported)
{
    // The 0 is the shortest body the code accepts. This handler returns without replying, and the
    // core then answers for it, so that a waiting client does not sit until its time-out.
    m_core->Handle(201161, 0, [](ServerCore&, ServerRequest&) { });
    CoreClient& client = NewClient();
    int code = 0;
    ASSERT_TRUE(client.Request(299999, {}, 5000, &code));
    EXPECT_EQ(code, kReplyUnsupported);
    ASSERT_TRUE(client.Request(201161, {}, 5000, &code));
    EXPECT_EQ(code, kReplyUnsupported);
}

TEST_F(CoreTest, DelayedReplyPastTheTimeOutIsNotHandedToTheNextRequest)
{
    CoreClient& client = NewClient();
    // Raised inside the handlers after the delayed reply is set up, so the clock thread cannot
    // move time before the reply has its due time.
    Signal lateArrived, nextArrived;
    m_core->Handle(500, 0, [&](ServerCore& core, ServerRequest& request) {
        core.ReplyAfter(request, 30000, 11, { 1 });
        lateArrived.Raise();
    });
    m_core->Handle(501, 0, [&](ServerCore& core, ServerRequest& request) {
        core.ReplyAfter(request, 20000, 12, { 2 });
        nextArrived.Raise();
    });
    PlatformClock::UseManual();
    // The clock moves only once each request is at the server: by seconds until the client has
    // given the late request up (its wait may begin after a step), then in one step past both
    // replies, the late one first, while the next request, with a longer time-out, still waits.
    std::atomic<bool> gaveUp { false };
    // For example, a late request arriving at 0 is given up at about 11000 and its reply is due at
    // 30000. The next one arrives at 11000 and is due at 31000. The step of 25000 leads to 36000,
    // past both, yet well before the second request's own time-out at 71000.
    std::thread clock([&] {
        if (!lateArrived.Wait())
            return;
        // The flag is atomic because the test's thread sets it while this one reads it.
        while (!gaveUp) {
            PlatformClock::Advance(1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (nextArrived.Wait())
            PlatformClock::Advance(25000);
    });
    BOOL timedOut = FALSE;
    // The checks up to the join are EXPECTs: an ASSERT would return with the thread still
    // joinable, and its destructor would end the process.
    EXPECT_FALSE(client.Request(500, {}, 10000, nullptr, nullptr, &timedOut));
    gaveUp = true;
    EXPECT_TRUE(timedOut);
    int code = 0;
    Bytes data;
    EXPECT_TRUE(client.Request(501, {}, 60000, &code, &data, &timedOut));
    clock.join();
    EXPECT_EQ(code, 12);
    EXPECT_EQ(data, Bytes { 2 });
    // The late reply went out and was dropped by the client, not taken as an error.
    PlatformClock::UseReal();
    // A third request on the same connection proves that it outlived the unexpected reply.
    m_core->Answer(502, 10);
    EXPECT_TRUE(client.Request(502, {}, 5000, &code));
    EXPECT_TRUE(LogHas(": reply 11 to no 1, 1 bytes"));
}

TEST_F(CoreTest, PushToTheTableButTheSender)
{
    Signal chatted;
    // Bodies under 48 bytes are refused before the handler runs. It takes the room and table from
    // the sender's identity, and the last argument names the connection to leave out.
    m_core->Handle(201210, 48, [&](ServerCore& core, ServerRequest& request) {
        const ConnectionIdentity* who = core.IdentityOf(request.connectionId);
        core.PushToTable(who->roomId, who->tableNo, 201210, request.body, request.connectionId);
        chatted.Raise();
    });
    CoreClient& sender = NewClient();
    CoreClient& partner = NewClient();
    CoreClient& looker = NewClient();
    CoreClient& elsewhere = NewClient();
    // The looker shares chair 2 with the partner, and the fourth client sits at another table of
    // the same room. This separates delivery by table from delivery by room or chair.
    ASSERT_TRUE(sender.Enter(1001, 7, 5, 0));
    ASSERT_TRUE(partner.Enter(1002, 7, 5, 2));
    ASSERT_TRUE(looker.Enter(1003, 7, 5, 2, true));
    ASSERT_TRUE(elsewhere.Enter(1004, 7, 6, 0));
    Bytes chat(128, 0);
    std::memcpy(chat.data() + 48, "SecretChatText", 14);
    ASSERT_TRUE(sender.Send(201210, chat));
    ASSERT_TRUE(chatted.Wait());
    // Then a marker to everybody: whoever got the chat gets it first.
    m_core->Run([&] {
        for (int id : m_core->Connections())
            m_core->Push(id, 300, { 9 });
    });
    struct Expect {
        CoreClient* client;
        bool getsChat;
    };
    // A client that should not get the chat must see the marker as its first event, so absence is
    // shown without waiting for a time-out.
    for (Expect e : { Expect { &sender, false }, Expect { &partner, true }, Expect { &looker, true },
             Expect { &elsewhere, false } }) {
        Delivered first;
        ASSERT_TRUE(NextEvent(*e.client, &first));
        if (e.getsChat) {
            EXPECT_EQ(first.code, 201210);
            EXPECT_EQ(first.data, chat);
            EXPECT_GT(first.route.nMessageNo, 0);
            ASSERT_TRUE(NextEvent(*e.client, &first));
        }
        EXPECT_EQ(first.code, 300);
    }
    // The log may name codes and sizes, but what players write must not appear in it.
    for (const std::string& line : LogLines())
        EXPECT_EQ(line.find("SecretChatText"), std::string::npos) << line;
}

TEST_F(CoreTest, RequestSentWithoutWaitingGetsNoReplyFrame)
{
    Signal handled;
    m_core->Handle(201160, 0, [&](ServerCore& core, ServerRequest& request) {
        core.Reply(request, 10);
        handled.Raise();
    });
    m_core->Answer(201001, 10);
    CoreClient& client = NewClient();
    ASSERT_TRUE(client.Send(201160, Bytes(32, 0)));
    ASSERT_TRUE(handled.Wait());
    int code = 0;
    // This round trip comes after the first request was handled, so a reply frame sent for that
    // one would reach the client ahead of this reply.
    ASSERT_TRUE(client.Request(201001, {}, 5000, &code));
    EXPECT_EQ(code, 10);
    // The test has a single client, so the first connection is his.
    m_core->Run([&] { m_core->Push(m_core->Connections().front(), 300, {}); });
    // No local event (an unexpected reply is a frame error) came ahead of the push.
    Delivered first;
    ASSERT_TRUE(NextEvent(client, &first));
    EXPECT_EQ(first.code, 300);
    EXPECT_TRUE(LogHas("which does not wait"));
}

TEST_F(CoreTest, TwoPushesLargerThanAPieceDoNotInterleave)
{
    CoreClient& client = NewClient();
    ASSERT_TRUE(client.Enter(1001, 7, 5, 0));
    // Different fill bytes make mixing visible: a single piece of one push inside the other would
    // break the comparison of the bodies.
    const Bytes first = Filled(9000, 'a'), second = Filled(12345, 'b');
    // All pushes are queued within one Run, so the second is already waiting while the first is
    // being sent. The small one at the end must not overtake either.
    m_core->Run([&] {
        int id = m_core->FindUser(1001);
        m_core->Push(id, 301, first, 1000);
        m_core->Push(id, 302, second, 1000);
        // Codes 1 and 2 are the client's own events and never go out.
        EXPECT_FALSE(m_core->Push(id, NET_EVENT_CLOSED, {}));
        EXPECT_FALSE(m_core->Push(id, NET_EVENT_ERROR, {}));
        m_core->Push(id, 303, {});
    });
    Delivered a, b, c;
    ASSERT_TRUE(NextEvent(client, &a));
    ASSERT_TRUE(NextEvent(client, &b));
    ASSERT_TRUE(NextEvent(client, &c));
    EXPECT_EQ(a.code, 301);
    EXPECT_EQ(a.data, first);
    EXPECT_EQ(b.code, 302);
    EXPECT_EQ(b.data, second);
    EXPECT_EQ(c.code, 303);
    EXPECT_LT(a.route.nMessageNo, b.route.nMessageNo);
}

TEST_F(CoreTest, WrongGreetingClosesThatConnectionOnly)
{
    m_core->Answer(201001, 10);
    CoreClient& good = NewClient();
    CoreClient bad;
    // Connect succeeds even with the wrong greeting, because the server judges it only afterwards;
    // the refusal shows as the closed event.
    ASSERT_TRUE(bad.Connect(m_core->Port(), "WrongGreeting0000001"));
    Delivered event;
    ASSERT_TRUE(NextEvent(bad, &event));
    EXPECT_EQ(event.code, NET_EVENT_CLOSED);
    int code = 0;
    ASSERT_TRUE(good.Request(201001, {}, 5000, &code));
    EXPECT_EQ(code, 10);
    EXPECT_TRUE(LogHas(": wrong greeting"));
    // Neither the wrong greeting nor the right one may be written to the log.
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("WrongGreeting"), std::string::npos) << line;
        EXPECT_EQ(line.find(kCoreGreeting), std::string::npos) << line;
    }
}

TEST_F(CoreTest, BadInputIsRefusedOrClosedForThatConnectionOnly)
{
    // The handler gives no reply, so if it ran for the short body the client would see
    // kReplyUnsupported. kReplyRefused therefore shows that the length was checked first.
    m_core->Handle(201120, 96, [](ServerCore&, ServerRequest&) { });
    m_core->Answer(201001, 10);
    CoreClient& good = NewClient();
    ASSERT_TRUE(good.Enter(1001, 7, 5, 0));

    // A body shorter than its code needs is refused; the connection stays.
    CoreClient& shortBody = NewClient();
    int code = 0;
    ASSERT_TRUE(shortBody.Request(201120, Bytes(95, 0), 5000, &code));
    EXPECT_EQ(code, kReplyRefused);
    // An enter request that is not one gets no identity.
    Bytes noUser(108, 0);
    ASSERT_TRUE(shortBody.Request(200110, noUser, 5000, &code));
    EXPECT_EQ(code, kReplyRefused);
    // Here the length is at fault: an enter request has at least 108 bytes. The one before was
    // long enough but had user 0.
    ASSERT_TRUE(shortBody.Request(200110, Bytes(60, 1), 5000, &code));
    EXPECT_EQ(code, kReplyRefused);
    ASSERT_TRUE(shortBody.Request(201001, {}, 5000, &code));
    EXPECT_EQ(code, 10);

    // A frame of a bad length, and a frame that fails its checksum, end their connections.
    RawClient badLength(m_core->Port());
    ASSERT_TRUE(badLength.Connected());
    badLength.SendGreeting();
    Bytes frame(4);
    // The frame claims 5 bytes and 5 do follow, so it is complete; what ends the connection is the
    // length itself.
    CoreClient::Put(frame, 0, 5);
    frame.resize(9, 0);
    badLength.Send(frame);
    EXPECT_TRUE(badLength.ClosedByServer());

    RawClient badChecksum(m_core->Port());
    badChecksum.SendGreeting();
    NetFrameHeader header;
    header.nType = FRAME_MESSAGE;
    // The message is its own first and last piece, so nothing but the checksum can be wrong with
    // it.
    header.nMessageNo = header.nPieceIndex = header.bLastPiece = 1;
    CNetBuffer built;
    const BYTE piece[4] = { 1, 2, 3, 4 };
    vinq::net::BuildNetFrame(piece, sizeof piece, header, TRUE, built);
    Bytes corrupt(built.GetAt(0), built.GetAt(0) + built.GetLength());
    // One flipped bit keeps the length right, so the frame is read whole before it fails.
    corrupt.back() ^= 1;
    badChecksum.Send(corrupt);
    EXPECT_TRUE(badChecksum.ClosedByServer());

    // A greeting that never comes is not waited for beyond its time; a greeting length past
    // any ends the connection at once.
    RawClient hugeGreeting(m_core->Port());
    Bytes huge(4);
    // None of the announced 100000 bytes follow, so the server has to decide on the length alone.
    CoreClient::Put(huge, 0, 100000);
    hugeGreeting.Send(huge);
    EXPECT_TRUE(hugeGreeting.ClosedByServer());

    // After all these faults the first client still gets its answer, and its table still lists one
    // connection.
    ASSERT_TRUE(good.Request(201001, {}, 5000, &code));
    EXPECT_EQ(code, 10);
    m_core->Run([&] { EXPECT_EQ(m_core->ConnectionsAt(7, 5).size(), 1u); });
    EXPECT_TRUE(LogHas("refused: body of 95 bytes, 96 needed"));
    EXPECT_TRUE(LogHas("refused: not an enter request"));
    EXPECT_TRUE(LogHas(": frame error"));
}

TEST_F(CoreTest, ClientThatStopsReadingIsDroppedAloneOnceItsQueueOutgrowsTheBound)
{
    m_core->Answer(201001, 10);
    CoreClient& good = NewClient();
    ASSERT_TRUE(good.Enter(1001, 7, 5, 0));
    RawClient silent(m_core->Port());
    silent.SendGreeting();
    // The connection without an identity, once its greeting is in (a push needs it).
    int silentId = 0;
    // Polls for up to about five seconds. Push returns false until the greeting has been read, and
    // the good client is passed over because it has an identity.
    for (int i = 0; i < 500 && !silentId; ++i) {
        m_core->Run([&] {
            for (int id : m_core->Connections()) {
                if (!m_core->IdentityOf(id) && m_core->Push(id, 299, {}))
                    silentId = id;
            }
        });
        if (!silentId)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(silentId, 0);
    // Ten pushes of 2 MiB are queued in one go while the client reads nothing. The socket buffers
    // take only part of them, and the rest grows in the server's queue until the connection is
    // dropped.
    const Bytes big(2 * 1024 * 1024, 0x77);
    m_core->Run([&] {
        for (int i = 0; i < 10; ++i)
            m_core->Push(silentId, 300, big);
    });
    // Only now does the client read, which it must do to get past what was already sent and see
    // the end.
    EXPECT_TRUE(silent.ClosedByServer());
    int code = 0;
    ASSERT_TRUE(good.Request(201001, {}, 5000, &code));
    EXPECT_EQ(code, 10);
    EXPECT_TRUE(LogHas(": not reading what it is sent"));
}

TEST_F(CoreTest, IdentityFromTheEnterRequestAndTheTableItJoins)
{
    std::vector<int> closedUsers;
    // By the time the handler runs, the closing connection is already off its table, which is why
    // one of the two remains. The identity is still handed over, and it is null for a connection
    // that never entered.
    m_core->SetCloseHandler([&](ServerCore& core, int, const ConnectionIdentity* identity) {
        if (identity)
            closedUsers.push_back(identity->userId);
        EXPECT_EQ(core.ConnectionsAt(7, 5).size(), 1u);
    });
    // Held by a pointer so that the test can destroy the client, and with it the connection, at a
    // point of its choosing.
    auto player = std::make_unique<CoreClient>();
    ASSERT_TRUE(player->Connect(m_core->Port()));
    CoreClient& looker = NewClient();
    ASSERT_TRUE(player->Enter(1001, 7, 5, 3));
    ASSERT_TRUE(looker.Enter(1002, 7, 5, 3, true));
    m_core->Run([&] {
        int id = m_core->FindUser(1001);
        // An ASSERT in here leaves only this body and not the test.
        ASSERT_NE(id, 0);
        const ConnectionIdentity* identity = m_core->IdentityOf(id);
        ASSERT_NE(identity, nullptr);
        EXPECT_EQ(identity->roomId, 7);
        EXPECT_EQ(identity->tableNo, 5);
        EXPECT_EQ(identity->chairNo, 3);
        EXPECT_FALSE(identity->lookOn);
        EXPECT_TRUE(m_core->IdentityOf(m_core->FindUser(1002))->lookOn);
        EXPECT_EQ(m_core->ConnectionsAt(7, 5).size(), 2u);
    });
    player.reset();
    // The server notices the close some time after the client is gone, so the test waits up to
    // about five seconds for the user to disappear.
    for (int i = 0; i < 500 && CoreIdOf(1001) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_core->Run([&] {
        EXPECT_EQ(closedUsers, std::vector<int> { 1001 });
        EXPECT_EQ(m_core->FindUser(1001), 0);
        // The looker closes after this body, whose locals the handler holds.
        m_core->SetCloseHandler(nullptr);
    });
}

TEST_F(CoreTest, ScriptedFaultsReachTheClient)
{
    // Withhold suppresses the answer the core would otherwise give for a handler that does not
    // reply, so the client really runs into its time-out.
    m_core->Handle(201130, 0, [](ServerCore& core, ServerRequest& request) { core.Withhold(request); });
    CoreClient& client = NewClient();
    ASSERT_TRUE(client.Enter(1001, 7, 5, 0));
    BOOL timedOut = FALSE;
    EXPECT_FALSE(client.Request(201130, Bytes(32, 0), 300, nullptr, nullptr, &timedOut));
    EXPECT_TRUE(timedOut);
    const int id = CoreIdOf(1001);

    m_core->Run([&] { m_core->SendFaultyFrame(id, FrameFault::BadChecksum); });
    Delivered event;
    ASSERT_TRUE(NextEvent(client, &event));
    EXPECT_EQ(event.code, NET_EVENT_ERROR);
    // The number 0 marks an event the client raised itself, as pushes carry numbers above 0.
    EXPECT_EQ(event.route.nMessageNo, 0);

    // Each fault gets a client of its own, so an event cannot be left over from the fault before.
    // A bad frame shows as an error, a plain drop as a close.
    CoreClient& second = NewClient();
    ASSERT_TRUE(second.Enter(1002, 7, 5, 1));
    m_core->Run([&] { m_core->SendFaultyFrame(CoreIdOf(1002), FrameFault::OverLong); });
    ASSERT_TRUE(NextEvent(second, &event));
    EXPECT_EQ(event.code, NET_EVENT_ERROR);

    CoreClient& third = NewClient();
    ASSERT_TRUE(third.Enter(1003, 7, 5, 2));
    m_core->Run([&] { m_core->Drop(CoreIdOf(1003)); });
    ASSERT_TRUE(NextEvent(third, &event));
    EXPECT_EQ(event.code, NET_EVENT_CLOSED);
}

TEST(EnterRequest, ReadsTheInfoAndTheBriefWithinTheBody)
{
    // The first 108 bytes are the info and the remaining 136 the brief, so the byte set at 108 is
    // the brief's first.
    Bytes body(244, 0);
    CoreClient::Put(body, 0, 1001);
    CoreClient::Put(body, 4, 1);
    CoreClient::Put(body, 8, 1070900);
    CoreClient::Put(body, 12, 7);
    CoreClient::Put(body, 16, 5);
    CoreClient::Put(body, 20, 2);
    std::memset(body.data() + 24, 'm', 32);
    CoreClient::Put(body, 56, 1);
    CoreClient::Put(body, 72, 9);
    CoreClient::Put(body, 88, 44);
    body[108] = 0xE9;
    EnterRequest request;
    ASSERT_TRUE(ReadEnterRequest(body.data(), 244, &request));
    EXPECT_EQ(request.userId, 1001);
    EXPECT_EQ(request.gameId, 1070900);
    EXPECT_EQ(request.roomId, 7);
    EXPECT_EQ(request.tableNo, 5);
    EXPECT_EQ(request.chairNo, 2);
    EXPECT_TRUE(request.lookOn);
    // A machine id that fills its field is cut there.
    EXPECT_EQ(request.machineId, std::string(32, 'm'));
    EXPECT_EQ(request.enterExtra, 9);
    EXPECT_EQ(request.roomTag, 44);
    ASSERT_TRUE(request.hasBrief);
    EXPECT_EQ(request.brief[0], 0xE9);
    // Exactly 108 bytes are enough and mean no brief. The request is reused, so hasBrief must be
    // reset and not keep its earlier value.
    ASSERT_TRUE(ReadEnterRequest(body.data(), 108, &request));
    EXPECT_FALSE(request.hasBrief);

    struct Case {
        int length;
        int offset;
        int32_t value;
    };
    // Each case spoils one thing in a body that is otherwise good: a byte too few, a user of 0 or
    // below, a table of -2, a chair of 8 or -2.
    for (Case c : { Case { 107, 0, 1001 }, Case { 108, 0, 0 }, Case { 108, 0, -5 }, Case { 108, 16, -2 },
             Case { 108, 20, 8 }, Case { 108, 20, -2 } }) {
        Bytes bad = body;
        CoreClient::Put(bad, c.offset, c.value);
        EXPECT_FALSE(ReadEnterRequest(bad.data(), c.length, &request)) << c.length << " " << c.offset;
        // The same request held user 1001 after the earlier reads, so 0 shows that a failed read
        // clears it.
        EXPECT_EQ(request.userId, 0);
    }
    EXPECT_FALSE(ReadEnterRequest(nullptr, 108, &request));
}

TEST(ServerCoreLocal, LocalConnectionsRunTheirRequestsAtOnceOnTheCallersThread)
{
    StartLoopbackSockets();
    CapturedLog log;
    ServerCoreOptions options;
    options.key = CoreKey();
    options.greeting = kCoreGreeting;
    options.log = log.Sink();
    ServerCore core(options);
    std::vector<int> closed;
    core.SetCloseHandler([&](ServerCore&, int id, const ConnectionIdentity* identity) {
        // A connection that closes without an identity would be recorded as its negative id, which
        // cannot be mistaken for a user.
        closed.push_back(identity ? identity->userId : -id);
    });
    // The push, the reply and the drop happen within the one call, and the drop comes last because
    // the other two need the connection.
    core.Handle(900, 4, [](ServerCore& core, ServerRequest& request) {
        core.Push(request.connectionId, 901, request.body);
        core.Reply(request, 10);
        core.Drop(request.connectionId);
    });
    // The fixed answer only supplies the reply; the identity is still taken from the enter body.
    core.Answer(200110, 200500);
    const int first = core.AddLocalConnection(), second = core.AddLocalConnection();
    Bytes enter(108, 0);
    CoreClient::Put(enter, 0, 1001);
    CoreClient::Put(enter, 12, 7001);
    CoreClient::Put(enter, 16, 3);
    // The core has not been started, so the request is handled before this call returns and the
    // next line can check it without waiting.
    core.DeliverLocal(first, 200110, true, enter);
    ASSERT_TRUE(core.IdentityOf(first));
    EXPECT_EQ(core.ConnectionsAt(7001, 3), std::vector<int> { first });
    core.DeliverLocal(second, 900, true, Bytes(2, 0));
    EXPECT_TRUE(log.Has("request 900 refused: body of 2 bytes, 4 needed"));
    // This is the second request on that connection, after the enter, hence number 2 in the log.
    core.DeliverLocal(first, 900, true, Bytes(4, 7));
    EXPECT_TRUE(log.Has("push 901, 4 bytes"));
    EXPECT_TRUE(log.Has("reply 10 to no 2"));
    EXPECT_EQ(closed, std::vector<int> { 1001 }) << "dropped at once, its identity to the close handler";
    EXPECT_FALSE(core.IdentityOf(first));
    // A core used locally can still be started, but from then on it gives out no local connection
    // and returns 0 instead of an id.
    ASSERT_TRUE(core.Start());
    EXPECT_EQ(core.AddLocalConnection(), 0) << "none once the core runs";
    core.Stop();
}
