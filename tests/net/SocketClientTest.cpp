/*
 * Runs CSocketClient against a frame peer in the same process over loopback TCP and checks
 * requests, pushes, errors, closing and the bytes on the wire. Open connects the client, accepts
 * the connection into the peer and reads the greeting; after that the peer answers or pushes.
 * Replies come back through the blocking Request call, while pushes and connection events are
 * posted as WM_GAME_SOCKET_EVENT with two records, which the receiver must delete. The tests of
 * frame layout read the accepted descriptor directly instead of using the peer.
 */
#include "net/PacketCodec.h"
#include "net/SocketClient.h"
#include "peers/common/FramePeer.h"
#include "platform/base/Thread.h"
#include "platform/user/WinUser.h"

#include "tests/support/PlainWindow.h"

#include "TestBytes.h"
#include "tests/support/FakeNames.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

using namespace vinq::net;
using namespace vinq::peers;

namespace {

using SteadyClock = std::chrono::steady_clock;

// The terminator belongs to the greeting: 20 characters plus the zero make the 21 bytes sent.
// Comparisons therefore build their string with an explicit length, which keeps the zero.
const char kGreeting[] = "VinqTestGreeting0001";
static_assert(sizeof kGreeting == 21);

// A message that borrows data; the caller keeps data alive while the message is used.
NetMessage MessageOf(int code, const Bytes& data)
{
    NetMessage message;
    message.header.nCode = code;
    message.nDataLen = static_cast<int32_t>(data.size());
    // The cast only satisfies the field's type. The vector still owns the bytes, so messages built
    // here are not passed to FreeNetMessage.
    message.pData = const_cast<BYTE*>(data.data());
    return message;
}

// A copy of one posted event that stays valid after its two records are deleted.
struct Delivered {
    NetRoute route;
    int code = 0;
    Bytes data;
};

class SocketClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 0), &data);
        // Once per process; another test may have registered it first.
        static bool registered = (RegisterSocketWindowClass(), true);
        (void)registered;
        // The codec parameters hold a raw pointer into m_key, so the key is filled before they are
        // set and must not be resized afterwards.
        m_key = Pattern(128, 0x33);
        m_codec.params = { m_key.data(), 128, CODEC_AES, 0 };
        m_server = std::make_unique<CFramePeer>(m_codec);
        ASSERT_TRUE(m_listener.Listen());
        m_client.SetCodecParams(m_codec.params);
    }
    void TearDown() override
    {
        // Closing comes before draining, so that events posted up to the close are collected as
        // well. Each message left in the queue still owns two records that nobody else would
        // delete.
        m_client.Close();
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE))
            DeleteNetRecords(reinterpret_cast<NetRoute*>(msg.wParam), reinterpret_cast<NetMessage*>(msg.lParam));
    }

    bool ConnectClient()
    {
        // The current thread is named as owner, so events land in the queue that NextEvent and
        // TearDown read.
        return m_client.Connect("127.0.0.1", m_listener.Port(), 10, nullptr, GetCurrentThreadId(), FALSE,
            reinterpret_cast<const BYTE*>(kGreeting), sizeof kGreeting, 10000, 0);
    }

    // Connects, accepts and checks that the greeting came first.
    void Open()
    {
        ASSERT_TRUE(ConnectClient());
        m_server->Adopt(m_listener.Accept(3000));
        std::string greeting;
        ASSERT_TRUE(m_server->ReadGreeting(&greeting, 3000));
        EXPECT_EQ(greeting, std::string(kGreeting, sizeof kGreeting));
    }

    // The next record the worker posted to this thread, or false after ms.
    bool NextEvent(Delivered* out, int ms = 3000)
    {
        // A fixed deadline keeps the total wait bounded, because the wait below may wake for
        // messages that are not socket events and the loop then starts again with only the time
        // left.
        auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            MSG msg;
            // The queue is checked before the clock, so an event that is already posted is
            // returned even when no time is left.
            if (PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE)) {
                auto* route = reinterpret_cast<NetRoute*>(msg.wParam);
                auto* message = reinterpret_cast<NetMessage*>(msg.lParam);
                out->route = *route;
                out->code = message->header.nCode;
                // The data must be copied before DeleteNetRecords, since pData belongs to the
                // message record.
                out->data.assign(message->pData, message->pData + message->nDataLen);
                DeleteNetRecords(route, message);
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            if (left <= 0)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
        }
    }

    // Sends a message that asks for a reply and blocks until the reply comes or waitMs has passed.
    // After a success the caller releases the reply with FreeNetMessage. A braced list passed as
    // data lives until the call returns, which is long enough for the borrowed pointer.
    BOOL Request(int code, const Bytes& data, DWORD waitMs, NetMessage* reply, BOOL* timedOut)
    {
        NetRoute route;
        route.bNeedReply = 1;
        NetMessage message = MessageOf(code, data);
        return m_client.SendNetMessage(&route, &message, reply, timedOut, waitMs, 0, 0, 1, nullptr, 0);
    }

    Bytes m_key;
    FramePeerCodec m_codec;
    CFramePeerListener m_listener;
    std::unique_ptr<CFramePeer> m_server;
    // Declared last and so destroyed first, while the key, the peer and the listener still exist.
    // The 4000 is the piece size, the same value the tests give to BuildFrames.
    CSocketClient m_client { {}, 1, 4000 };
};

// Returns the socket's TCP_NODELAY value, or -1 if it cannot be read, so a failed query cannot
// pass for the expected 1.
int NoDelayOf(SOCKET s)
{
    int value = -1;
    int length = sizeof value;
    return getsockopt(s, IPPROTO_TCP, TCP_NODELAY, &value, &length) == 0 ? value : -1;
}

} // namespace

TEST_F(SocketClientTest, RequestAndReply)
{
    Open();
    // The server side needs its own thread because Request blocks this one until the reply
    // arrives. A failed ASSERT inside the lambda leaves only the lambda, and the request then runs
    // into its timeout.
    std::thread server([&] {
        FramePeerMessage request;
        ASSERT_TRUE(m_server->ReadMessage(&request, 3000));
        EXPECT_EQ(request.messageNo, 1);
        EXPECT_TRUE(request.needReply);
        EXPECT_EQ(request.code, 200100);
        EXPECT_EQ(request.data, (Bytes { 1, 2, 3, 4 }));
        m_server->Reply(request.messageNo, 10, Pattern(6000), 1000);
    });
    NetMessage reply;
    // Starts as the opposite of the expected result, so the later check shows that the call wrote
    // it.
    BOOL timedOut = TRUE;
    // This stays an EXPECT: returning from the test before join would destroy a running
    // std::thread, which terminates the process.
    EXPECT_TRUE(Request(200100, { 1, 2, 3, 4 }, 5000, &reply, &timedOut));
    server.join();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(reply.header.nCode, 10);
    // An ASSERT, because the next line reads 6000 bytes through pData.
    ASSERT_EQ(reply.nDataLen, 6000);
    EXPECT_EQ(Bytes(reply.pData, reply.pData + 6000), Pattern(6000));
    FreeNetMessage(&reply);
}

TEST_F(SocketClientTest, LateReplyIsNotTakenForTheNextRequest)
{
    Open();
    NetMessage reply;
    BOOL timedOut = FALSE;
    // The peer does not answer within the 150 ms, so the request ends by timeout while its number,
    // 1, is already used up.
    EXPECT_FALSE(Request(1, {}, 150, &reply, &timedOut));
    EXPECT_TRUE(timedOut);
    FramePeerMessage first;
    ASSERT_TRUE(m_server->ReadMessage(&first, 3000));
    // The late reply is completed into the peer, where nobody reads it.
    ASSERT_TRUE(m_server->Reply(first.messageNo, 111, { 1 }));
    // Gives the client time to take in the late reply while no request is waiting. The next
    // request then meets both cases: a reply that came before it and one that comes during its
    // wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::thread server([&] {
        FramePeerMessage second;
        ASSERT_TRUE(m_server->ReadMessage(&second, 3000));
        EXPECT_EQ(second.messageNo, 2);
        // Another late copy of the first reply comes in ahead of the real one.
        m_server->Reply(first.messageNo, 111, { 1 });
        m_server->Reply(second.messageNo, 222, { 2 });
    });
    // timedOut is still TRUE from the first request, so the check below also shows that a
    // successful call resets it. Code 222 rather than 111 proves that replies are matched by
    // message number and not by order of arrival.
    EXPECT_TRUE(Request(2, {}, 5000, &reply, &timedOut));
    server.join();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(reply.header.nCode, 222);
    FreeNetMessage(&reply);
    Delivered event;
    EXPECT_FALSE(NextEvent(&event, 100)) << "older replies are absorbed";
}

TEST_F(SocketClientTest, UnexpectedReplyIsAFrameError)
{
    Open();
    // The client has sent no request yet, so number 5 cannot be a late answer. Unlike the absorbed
    // reply of an earlier request, it is reported to the owner.
    ASSERT_TRUE(m_server->Reply(5, 10, {}));
    Delivered event;
    ASSERT_TRUE(NextEvent(&event));
    EXPECT_EQ(event.code, NET_EVENT_ERROR);
    EXPECT_EQ(event.route.nConnectionId, m_client.GetConnectionId());
}

TEST_F(SocketClientTest, PushesReachTheOwnerThread)
{
    Open();
    Bytes two;
    // Both messages go into one buffer and one send, so the client must find the boundary between
    // them itself. The second has 5000 data bytes against a piece size of 4000, so it must also be
    // joined from several frames.
    for (const auto& frame : m_server->BuildFrames(FRAME_MESSAGE, 1, 300, { 3 }, 4000))
        PutBytes(two, frame);
    for (const auto& frame : m_server->BuildFrames(FRAME_MESSAGE, 2, 301, Pattern(5000), 4000))
        PutBytes(two, frame);
    ASSERT_TRUE(m_server->SendRaw(two)) << "two messages in one segment";
    // Sending single bytes with short pauses makes the client cope with reads that end anywhere,
    // even inside the length field.
    for (const auto& frame : m_server->BuildFrames(FRAME_MESSAGE, 3, 302, { 4 }, 4000))
        for (BYTE byte : frame) {
            ASSERT_TRUE(m_server->SendRaw({ byte }));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    // The order matters: events must arrive in the order in which the messages were sent.
    const std::pair<int, Bytes> expected[] = { { 300, { 3 } }, { 301, Pattern(5000) }, { 302, { 4 } } };
    for (const auto& [code, data] : expected) {
        Delivered event;
        ASSERT_TRUE(NextEvent(&event)) << code;
        EXPECT_EQ(event.code, code);
        EXPECT_EQ(event.data, data);
        EXPECT_EQ(event.route.nConnectionId, m_client.GetConnectionId());
        EXPECT_EQ(static_cast<SOCKET>(event.route.nSocket), m_client.GetSocket());
    }
}

TEST_F(SocketClientTest, ServerCloseIsReported)
{
    Open();
    // No request is pending here, so the client has to notice the close by reading and report it
    // unasked.
    m_server->Close();
    Delivered event;
    ASSERT_TRUE(NextEvent(&event));
    EXPECT_EQ(event.code, NET_EVENT_CLOSED);
}

TEST_F(SocketClientTest, CloseIsIdempotent)
{
    // This client has never been connected; closing it twice must still leave it without a socket.
    CSocketClient fresh({}, 1, 4000);
    fresh.Close();
    fresh.Close();
    EXPECT_EQ(fresh.GetSocket(), INVALID_SOCKET);
    Open();
    // Kept here because Close sets the id back to 0, and the last check compares the new
    // connection with this one.
    int id = m_client.GetConnectionId();
    EXPECT_GT(id, 0);
    m_client.Close();
    m_client.Close();
    EXPECT_EQ(m_client.GetConnectionId(), 0);
    EXPECT_EQ(m_client.GetSocket(), INVALID_SOCKET);
    EXPECT_TRUE(m_server->WaitClosed(3000));
    NetMessage reply;
    BOOL timedOut;
    EXPECT_FALSE(Request(1, {}, 100, &reply, &timedOut)) << "no peer after Close";
    // A new connection takes a new id.
    m_listener.Listen();
    Open();
    EXPECT_GT(m_client.GetConnectionId(), id);
}

TEST_F(SocketClientTest, RefusedPortFailsAtOnce)
{
    FakeNames names;
    // The port is read while the listener is open. Closing it then leaves a loopback port that
    // refuses at once, so the two second bound separates a refusal from a connect that waits for
    // its timeout.
    int port = m_listener.Port();
    m_listener.Close();
    auto start = SteadyClock::now();
    EXPECT_FALSE(m_client.Connect("127.0.0.1", port, 10, nullptr, GetCurrentThreadId(), FALSE,
        reinterpret_cast<const BYTE*>(kGreeting), sizeof kGreeting, 10000, 0));
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(m_client.GetSocket(), INVALID_SOCKET);
    EXPECT_EQ(m_client.GetConnectionId(), 0);
    EXPECT_FALSE(m_client.Connect("no-such-host.invalid", port, 10, nullptr, GetCurrentThreadId(), FALSE,
        reinterpret_cast<const BYTE*>(kGreeting), sizeof kGreeting, 10000, 0));
}

TEST_F(SocketClientTest, CloseEndsABlockedSend)
{
    Open();
    std::atomic<bool> blockedSenderDone { false };
    // Each send carries 3900 bytes and asks for no reply, so only a full socket can hold the loop
    // up. The loop ends when SendNetMessage returns false, which Close has to bring about.
    std::thread sender([&] {
        Bytes big = Pattern(3900);
        NetRoute route;
        NetMessage message = MessageOf(9, big);
        // The peer reads nothing: the socket fills and the send waits for room.
        while (m_client.SendNetMessage(&route, &message, nullptr, nullptr, 0, 0, 0, 1, nullptr, 0)) {
        }
        blockedSenderDone = true;
    });
    // Long enough for the buffers to fill, so that Close meets a sender that is already waiting.
    // The clock starts after this pause and covers only Close and the join.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto start = SteadyClock::now();
    m_client.Close();
    sender.join();
    EXPECT_TRUE(blockedSenderDone);
    EXPECT_LT(SteadyClock::now() - start, std::chrono::milliseconds(1500));
}

TEST_F(SocketClientTest, PushToAnEndedThreadIsFreed)
{
    HANDLE thread = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
    DWORD ended = GetThreadId(thread);
    // The thread must have ended before its id is used, so that posting to it fails. Closing the
    // handle does not affect the copied id.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    ASSERT_TRUE(m_client.Connect("127.0.0.1", m_listener.Port(), 10, nullptr, ended, FALSE,
        reinterpret_cast<const BYTE*>(kGreeting), sizeof kGreeting, 10000, 0));
    m_server->Adopt(m_listener.Accept(3000));
    std::string greeting;
    ASSERT_TRUE(m_server->ReadGreeting(&greeting, 3000));
    ASSERT_TRUE(m_server->Push(300, Pattern(100)));
    // No request was sent, so this reply raises an error event; with the push before it, both
    // kinds of event are tried on the ended thread.
    ASSERT_TRUE(m_server->Reply(9, 1, {}));
    // Leaves time for both messages to be read before Close. The check at the end shows that
    // neither was redirected to the current thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    m_client.Close();
    Delivered event;
    EXPECT_FALSE(NextEvent(&event, 50));
}

TEST_F(SocketClientTest, AttachSendsTheGreetingOnAConnectedSocket)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    address.sin_port = htons(static_cast<u_short>(m_listener.Port()));
    // connect succeeds before Accept is called, because the system completes the handshake for a
    // listening socket and queues the connection.
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), int(sizeof address)), 0);
    ASSERT_TRUE(m_client.Attach(s, nullptr, GetCurrentThreadId(), FALSE, reinterpret_cast<const BYTE*>(kGreeting),
        sizeof kGreeting, 10000, nullptr, 0, 5));
    // The client now works on this very socket, and the test does not close it itself.
    EXPECT_EQ(m_client.GetSocket(), s);
    EXPECT_EQ(NoDelayOf(s), 1) << "a socket handed over after a proxy handshake is set too";
    m_server->Adopt(m_listener.Accept(3000));
    std::string greeting;
    ASSERT_TRUE(m_server->ReadGreeting(&greeting, 3000));
    EXPECT_EQ(greeting, std::string(kGreeting, sizeof kGreeting));
}

TEST_F(SocketClientTest, AnOwnerWindowTakesThePushesAlone)
{
    HWND owner = CreatePlainWindow();
    ASSERT_TRUE(owner);
    // Both an owner window and a thread id are given; the window must take precedence.
    ASSERT_TRUE(m_client.Connect("127.0.0.1", m_listener.Port(), 10, owner, GetCurrentThreadId(), FALSE,
        reinterpret_cast<const BYTE*>(kGreeting), sizeof kGreeting, 10000, 0));
    m_server->Adopt(m_listener.Accept(3000));
    std::string greeting;
    ASSERT_TRUE(m_server->ReadGreeting(&greeting, 3000));
    ASSERT_TRUE(m_server->Push(300, { 1 }));
    int toWindow = 0, toThread = 0;
    auto deadline = SteadyClock::now() + std::chrono::seconds(3);
    while (toWindow == 0 && SteadyClock::now() < deadline) {
        MSG msg;
        // A null window filter returns messages for this thread's windows as well as those posted
        // to the thread, whose hwnd is null. The inner loop empties the queue even after the first
        // hit, so a second copy already queued is counted too.
        while (PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE)) {
            (msg.hwnd == owner ? toWindow : toThread) += 1;
            DeleteNetRecords(reinterpret_cast<NetRoute*>(msg.wParam), reinterpret_cast<NetMessage*>(msg.lParam));
        }
        // Waits in steps of 20 ms, so the deadline is checked even when nothing arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    EXPECT_EQ(toWindow, 1);
    // Each receiver deletes the records it gets, so posting them twice would free them twice.
    EXPECT_EQ(toThread, 0) << "the same records never go to two receivers";
    m_client.Close();
    DestroyWindow(owner);
}

namespace {

// Reads exactly n bytes from a host socket within 3 s.
bool ReadExactly(int fd, BYTE* out, size_t n)
{
    size_t got = 0;
    while (got < n) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 3000) <= 0)
            return false;
        ssize_t r = ::recv(fd, out + got, n - got, 0);
        if (r <= 0)
            return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

} // namespace

TEST_F(SocketClientTest, EncodedSizeDecidesTheFrames)
{
    // Without cipher and compression the body is the serialised message plus two layer heads.
    m_client.SetCodecParams({});
    ASSERT_TRUE(ConnectClient());
    int fd = m_listener.Accept(3000);
    ASSERT_GE(fd, 0);
    // Four bytes precede the 21 of the greeting on the wire, so 25 must be taken off before the
    // first frame begins.
    BYTE greeting[4 + sizeof kGreeting];
    ASSERT_TRUE(ReadExactly(fd, greeting, sizeof greeting));
    // Each case lists its frames as length and last flag. A frame length is 56 bytes of head plus
    // the piece: 4000 encoded bytes fit one frame of 4056, while 4001 need a full frame and a
    // second one of 56 + 1 = 57.
    const std::pair<int, std::vector<std::pair<int, int>>> cases[] = {
        { 4000, { { 4056, 1 } } },
        { 4001, { { 4056, 0 }, { 57, 1 } } },
    };
    int messageNo = 0;
    for (const auto& [encoded, frames] : cases) {
        // Works back from the encoded size: 28 bytes of serialised message and two layer heads of
        // 20 come on top of the data. For 4000 that leaves 3932 data bytes, for 4001 it leaves
        // 3933.
        Bytes data(encoded - 28 - 40, 5);
        NetRoute route;
        NetMessage message = MessageOf(77, data);
        ASSERT_TRUE(m_client.SendNetMessage(&route, &message, nullptr, nullptr, 0, 0, 0, 1, nullptr, 0));
        ++messageNo;
        int index = 0;
        for (const auto& [length, last] : frames) {
            // The length field does not count its own four bytes, so the buffer is four bytes
            // longer and each offset below starts after them.
            Bytes frame(4 + length);
            ASSERT_TRUE(ReadExactly(fd, frame.data(), frame.size()));
            EXPECT_EQ(GetInt(frame.data()), length);
            EXPECT_EQ(GetInt(frame.data() + 4 + 24), messageNo);
            // The piece index starts at 1 again for each message, while the message number runs on
            // over the connection.
            EXPECT_EQ(GetInt(frame.data() + 4 + 28), ++index);
            EXPECT_EQ(GetInt(frame.data() + 4 + 32), last);
            EXPECT_EQ(GetInt(frame.data() + 4 + 8), 1) << "every frame carries a CRC";
        }
    }
    ::close(fd);
}

TEST_F(SocketClientTest, APushAboveTheLimitIsReportedAsAFrameError)
{
    // Without cipher and compression the pieces carry the serialised message and two layer heads.
    const int overhead = 28 + 2 * 20;
    m_client.SetCodecParams({});
    m_codec.params = {};
    // The peer is built anew with the empty parameters, because both ends must use the same codec.
    // This has to happen before Open gives it the connection.
    m_server = std::make_unique<CFramePeer>(m_codec);
    Open();
    // With the 68 bytes of overhead the encoded message is exactly kMaxNetMessage long, the
    // largest size accepted. The next push is one byte longer and must be refused.
    ASSERT_TRUE(m_server->Push(300, Pattern(kMaxNetMessage - overhead)));
    Delivered event;
    ASSERT_TRUE(NextEvent(&event, 10000));
    EXPECT_EQ(event.code, 300);
    EXPECT_EQ(event.data, Pattern(kMaxNetMessage - overhead)) << "just under the limit";
    ASSERT_TRUE(m_server->Push(301, Pattern(kMaxNetMessage - overhead + 1)));
    ASSERT_TRUE(NextEvent(&event, 10000));
    EXPECT_EQ(event.code, NET_EVENT_ERROR) << "one byte over it";
    EXPECT_EQ(event.route.nConnectionId, m_client.GetConnectionId());
    // A small push after the refused one shows that the client skipped exactly the oversized
    // message and is still aligned with the frame boundaries.
    ASSERT_TRUE(m_server->Push(302, { 7 }));
    ASSERT_TRUE(NextEvent(&event));
    EXPECT_EQ(event.code, 302) << "the reader goes on with the next message";
}

namespace {

// Counts the client's writes to the socket.
class CountingClient : public CSocketClient {
public:
    using CSocketClient::CSocketClient;
    std::vector<int> writes;

protected:
    // Records the length requested for each write before passing it on, so the list shows how the
    // client groups its data even if the base call sends less.
    int SendBytes(SOCKET s, const BYTE* bytes, int length, LPCSTR host, int port) override
    {
        writes.push_back(length);
        return CSocketClient::SendBytes(s, bytes, length, host, port);
    }
};

} // namespace

TEST_F(SocketClientTest, AMessageOfManyPiecesLeavesInOneWrite)
{
    // Takes the place of the fixture's client, which stays unconnected here, and uses the same
    // codec as the reference peer below.
    CountingClient client(m_codec.params, 1, 4000);
    ASSERT_TRUE(client.Connect("127.0.0.1", m_listener.Port(), 10, nullptr, GetCurrentThreadId(), FALSE,
        reinterpret_cast<const BYTE*>(kGreeting), sizeof kGreeting, 10000, 0));
    EXPECT_EQ(NoDelayOf(client.GetSocket()), 1);
    int fd = m_listener.Accept(3000);
    ASSERT_GE(fd, 0);
    BYTE greeting[4 + sizeof kGreeting];
    ASSERT_TRUE(ReadExactly(fd, greeting, sizeof greeting));
    Bytes data = Pattern(12000);
    NetRoute route;
    NetMessage message = MessageOf(77, data);
    ASSERT_TRUE(client.SendNetMessage(&route, &message, nullptr, nullptr, 0, 0, 0, 1, nullptr, 0));
    // The frames the server's end builds for the same first message of a connection.
    CFramePeer reference(m_codec);
    Bytes expected;
    auto frames = reference.BuildFrames(FRAME_MESSAGE, 1, 77, data, 4000);
    // The 12000 data bytes alone fill three pieces of 4000, so what the encoding adds spills over
    // into a fourth.
    ASSERT_EQ(frames.size(), 4u);
    for (const auto& frame : frames)
        PutBytes(expected, frame);
    const std::vector<int> writes = { static_cast<int>(sizeof greeting), static_cast<int>(expected.size()) };
    EXPECT_EQ(client.writes, writes) << "the greeting, then the whole message at once";
    // A reader that comes late finds the whole message in one read.
    pollfd p { fd, POLLIN, 0 };
    ASSERT_EQ(::poll(&p, 1, 3000), 1);
    // poll returns at the first byte; the pause lets the rest arrive, so that a single recv can
    // take it all.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The 256 spare bytes make surplus data visible: with an exact size, anything sent after the
    // message would stay unnoticed in the socket.
    Bytes got(expected.size() + 256);
    ssize_t n = ::recv(fd, got.data(), got.size(), MSG_DONTWAIT);
    ASSERT_EQ(n, static_cast<ssize_t>(expected.size()));
    got.resize(static_cast<size_t>(n));
    EXPECT_EQ(got, expected) << "the bytes on the wire are the frames, unchanged";
    client.Close();
    ::close(fd);
}
