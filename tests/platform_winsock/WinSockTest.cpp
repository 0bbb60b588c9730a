#include "platform/base/Clock.h"
#include "platform/user/WinUser.h"
#include "platform/winsock/WinSock.h"
#include "tests/support/FakeNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using vinq::winsock::ResolveIPv4;

namespace {

const UINT WM_TEST_SELECT = WM_USER + 77;

struct Notice {
    SOCKET socket;
    int event;
    int error;
};

class WinSockTest : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc {};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "WinSockTestWindow";
            registered = RegisterClass(&wc) != 0;
        }
        m_window = CreateWindowEx(0, "WinSockTestWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_window);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = Loopback(0);
        ASSERT_EQ(bind(m_listener, reinterpret_cast<sockaddr*>(&address), int(sizeof address)), 0);
        ASSERT_EQ(listen(m_listener, 5), 0);
        int length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    void TearDown() override
    {
        closesocket(m_listener);
        DestroyWindow(m_window);
    }

    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        address.sin_port = htons(static_cast<u_short>(port));
        return address;
    }

    // A connected pair: ours registered with the window, and the accepted end.
    void ConnectRegistered(SOCKET* ours, SOCKET* theirs, long events)
    {
        *ours = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(*ours, INVALID_SOCKET);
        ASSERT_EQ(WSAAsyncSelect(*ours, m_window, WM_TEST_SELECT, events), 0);
        sockaddr_in address = Loopback(m_port);
        int result = connect(*ours, reinterpret_cast<sockaddr*>(&address), int(sizeof address));
        ASSERT_TRUE(result == 0 || WSAGetLastError() == WSAEWOULDBLOCK);
        *theirs = accept(m_listener, nullptr, nullptr);
        ASSERT_NE(*theirs, INVALID_SOCKET);
    }

    // The notices that arrive within ms (real time); with an event, stops as soon as that
    // event has come.
    std::vector<Notice> Collect(int ms, int until = 0)
    {
        std::vector<Notice> notices;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_TEST_SELECT && msg.hwnd == m_window)
                    notices.push_back({ static_cast<SOCKET>(msg.wParam), WSAGETSELECTEVENT(msg.lParam),
                        WSAGETSELECTERROR(msg.lParam) });
                else
                    DispatchMessage(&msg);
            }
            if (until && Count(notices, until) > 0)
                return notices;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return notices;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
        }
    }

    static int Count(const std::vector<Notice>& notices, int event)
    {
        int n = 0;
        for (const Notice& notice : notices)
            n += notice.event == event;
        return n;
    }

    HWND m_window { nullptr };
    SOCKET m_listener { INVALID_SOCKET };
    int m_port { 0 };
};

} // namespace

TEST_F(WinSockTest, ConnectThenWriteOnce)
{
    SOCKET ours, theirs;
    ConnectRegistered(&ours, &theirs, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
    auto notices = Collect(3000, FD_WRITE);
    auto more = Collect(50);
    notices.insert(notices.end(), more.begin(), more.end());
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices[0].event, FD_CONNECT);
    EXPECT_EQ(notices[0].error, 0);
    EXPECT_EQ(notices[0].socket, ours);
    EXPECT_EQ(notices[1].event, FD_WRITE);
    EXPECT_EQ(Count(notices, FD_WRITE), 1) << "FD_WRITE comes once while nothing blocks";
    closesocket(ours);
    closesocket(theirs);
}

TEST_F(WinSockTest, OneReadUntilReceiveIsCalled)
{
    SOCKET ours, theirs;
    ConnectRegistered(&ours, &theirs, FD_READ | FD_CLOSE);
    ASSERT_EQ(send(theirs, "abc", 3, 0), 3);
    Collect(3000, FD_READ);
    ASSERT_EQ(send(theirs, "def", 3, 0), 3);
    auto first = Collect(100);
    char buffer[8];
    EXPECT_EQ(recv(ours, buffer, 2, 0), 2);
    auto second = Collect(3000, FD_READ);
    EXPECT_EQ(recv(ours, buffer, 8, 0), 4);
    EXPECT_EQ(recv(ours, buffer, 8, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    auto third = Collect(100);
    closesocket(ours);
    closesocket(theirs);
    EXPECT_EQ(Count(first, FD_READ), 0) << "the first FD_READ of the earlier bytes is still unanswered";
    EXPECT_EQ(Count(second, FD_READ), 1) << "data remains after a recv";
    EXPECT_EQ(Count(third, FD_READ), 0);
}

TEST_F(WinSockTest, CloseIsGracefulOrAReset)
{
    SOCKET ours, theirs;
    ConnectRegistered(&ours, &theirs, FD_READ | FD_CLOSE);
    closesocket(theirs);
    auto graceful = Collect(3000, FD_CLOSE);
    ASSERT_EQ(Count(graceful, FD_CLOSE), 1);
    EXPECT_EQ(graceful.back().error, 0);
    closesocket(ours);

    ConnectRegistered(&ours, &theirs, FD_READ | FD_CLOSE);
    linger hard { 1, 0 };
    setsockopt(theirs, SOL_SOCKET, SO_LINGER, &hard, int(sizeof hard));
    closesocket(theirs);
    auto reset = Collect(3000, FD_CLOSE);
    ASSERT_EQ(Count(reset, FD_CLOSE), 1);
    EXPECT_EQ(reset.back().error, WSAECONNRESET);
    closesocket(ours);
}

TEST_F(WinSockTest, WriteAgainOnlyAfterAWouldBlock)
{
    SOCKET ours, theirs;
    ConnectRegistered(&ours, &theirs, FD_WRITE);
    EXPECT_EQ(Count(Collect(3000, FD_WRITE), FD_WRITE), 1);
    std::vector<char> block(65536, 'x');
    int sent = 0;
    while (send(ours, block.data(), int(block.size()), 0) != SOCKET_ERROR)
        sent += 1;
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(Count(Collect(50), FD_WRITE), 0);
    // Drain the far end until our side has room again.
    std::vector<char> sink(1 << 20);
    int writes = 0;
    for (int round = 0; round < 300 && writes == 0; ++round) {
        while (::recv(static_cast<int>(theirs), sink.data(), sink.size(), MSG_DONTWAIT) > 0) {
        }
        writes = Count(Collect(10, FD_WRITE), FD_WRITE);
    }
    EXPECT_EQ(writes, 1);
    closesocket(ours);
    closesocket(theirs);
}

TEST_F(WinSockTest, NothingAfterCloseSocketAndNumbersAreNotReusedAtOnce)
{
    SOCKET ours, theirs;
    ConnectRegistered(&ours, &theirs, FD_READ | FD_CLOSE);
    closesocket(ours);
    send(theirs, "late", 4, 0);
    closesocket(theirs);
    EXPECT_TRUE(Collect(100).empty());
    SOCKET fresh = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(fresh, ours);
    EXPECT_EQ(closesocket(ours), SOCKET_ERROR) << "a closed socket stays closed";
    closesocket(fresh);
}

TEST_F(WinSockTest, RefusedConnectIsReported)
{
    SOCKET lone = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    bind(lone, reinterpret_cast<sockaddr*>(&address), int(sizeof address));
    int length = sizeof address;
    getsockname(lone, reinterpret_cast<sockaddr*>(&address), &length);
    int port = ntohs(address.sin_port);
    closesocket(lone);

    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_EQ(WSAAsyncSelect(s, m_window, WM_TEST_SELECT, FD_CONNECT | FD_WRITE | FD_CLOSE), 0);
    sockaddr_in target = Loopback(port);
    connect(s, reinterpret_cast<sockaddr*>(&target), int(sizeof target));
    auto notices = Collect(3000, FD_CONNECT);
    auto more = Collect(50);
    notices.insert(notices.end(), more.begin(), more.end());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].event, FD_CONNECT);
    EXPECT_EQ(notices[0].error, WSAECONNREFUSED);
    closesocket(s);

    SOCKET blocking = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(connect(blocking, reinterpret_cast<sockaddr*>(&target), int(sizeof target)), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    closesocket(blocking);
}

TEST_F(WinSockTest, ConnectTimeCountsOnThePlatformClock)
{
    PlatformClock::UseManual();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    DWORD seconds = 0;
    int length = sizeof seconds;
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_CONNECT_TIME, &seconds, &length), 0);
    EXPECT_EQ(seconds, 0xFFFFFFFFu);
    sockaddr_in address = Loopback(m_port);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), int(sizeof address)), 0);
    PlatformClock::Advance(7500);
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_CONNECT_TIME, &seconds, &length), 0);
    EXPECT_EQ(seconds, 7u);
    PlatformClock::UseReal();
    closesocket(s);
}

// The one name the system's resolver is asked for: it never leaves the machine.
TEST_F(WinSockTest, TheSystemResolverFindsLocalhost)
{
    hostent* entry = gethostbyname("localhost");
    ASSERT_NE(entry, nullptr);
    in_addr first;
    std::memcpy(&first, entry->h_addr_list[0], sizeof first);
    EXPECT_STREQ(inet_ntoa(first), "127.0.0.1");
}

TEST_F(WinSockTest, LookupsAskTheResolverInPlace)
{
    FakeNames names { { "game.example", "10.1.2.3" } };
    hostent* entry = gethostbyname("game.example");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->h_name, "game.example");
    in_addr first;
    std::memcpy(&first, entry->h_addr_list[0], sizeof first);
    EXPECT_STREQ(inet_ntoa(first), "10.1.2.3");
    EXPECT_EQ(entry->h_addr_list[1], nullptr);
    sockaddr_in address {};
    ASSERT_TRUE(ResolveIPv4("game.example", 4000, &address));
    EXPECT_EQ(address.sin_addr.s_addr, first.s_addr);
    EXPECT_EQ(ntohs(address.sin_port), 4000);

    EXPECT_EQ(gethostbyname("no-such-host.invalid"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    EXPECT_FALSE(ResolveIPv4("no-such-host.invalid", 4000, &address));
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

TEST_F(WinSockTest, NamesAndErrors)
{
    EXPECT_EQ(inet_addr("not an address"), INADDR_NONE);
    WSASetLastError(WSAEINVAL);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    WSASetLastError(WSAHOST_NOT_FOUND);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    char buffer[4];
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(recv(s, buffer, 4, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
    u_long on = 1;
    EXPECT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
    closesocket(s);
}

// The bytes a recv leaves are told by the recv itself, as Windows does: the notice is queued
// before the call returns.
TEST_F(WinSockTest, ReadLeftByAReceiveIsQueuedAtOnce)
{
    SOCKET ours, theirs;
    ConnectRegistered(&ours, &theirs, FD_READ | FD_CLOSE);
    ASSERT_EQ(send(theirs, "abcdef", 6, 0), 6);
    ASSERT_EQ(Count(Collect(3000, FD_READ), FD_READ), 1);
    char buffer[8];
    ASSERT_EQ(recv(ours, buffer, 2, 0), 2);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, m_window, WM_TEST_SELECT, WM_TEST_SELECT, PM_REMOVE));
    EXPECT_EQ(WSAGETSELECTEVENT(msg.lParam), FD_READ);
    EXPECT_EQ(recv(ours, buffer, 8, 0), 4);
    EXPECT_FALSE(PeekMessage(&msg, m_window, WM_TEST_SELECT, WM_TEST_SELECT, PM_REMOVE)) << "nothing is left";
    closesocket(ours);
    closesocket(theirs);
}

// A thread that looks at its queue without waiting still gets its notices, also after a wait
// on its queue (which watched its sockets itself) has ended.
TEST_F(WinSockTest, NoticesReachAThreadThatDoesNotWait)
{
    SOCKET ours, theirs;
    ConnectRegistered(&ours, &theirs, FD_READ | FD_CLOSE);
    EXPECT_TRUE(Collect(20).empty());
    ASSERT_EQ(send(theirs, "abc", 3, 0), 3);
    int reads = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (reads == 0 && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        while (PeekMessage(&msg, m_window, WM_TEST_SELECT, WM_TEST_SELECT, PM_REMOVE))
            reads += WSAGETSELECTEVENT(msg.lParam) == FD_READ;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(reads, 1);
    closesocket(ours);
    closesocket(theirs);
}
