#include "tests/framework/ConnectionTestSupport.h"

#include "peers/proxy/ProxyServer.h"
#include "platform/base/Clock.h"

#include <atomic>
#include <set>

using namespace vinq::framework;
using namespace vinq::peers;

namespace {

const char kProxyUser[] = "proxy-user";
const char kProxyPassword[] = "proxy-secret";

// Adds to the core fixture a request helper, the proxy set-up and two ways of moving the manual
// clock while a request blocks the calling thread.
class ConnectionTest : public CoreFixture {
protected:
    // A waiting request of the primitive; the reply's body is copied out and freed.
    BOOL Request(int code, const Bytes& body, CString& error, int* replyCode, Bytes* reply = nullptr, BOOL wait = TRUE)
    {
        // The length goes both ways: it holds the body's size on the call and the reply's size
        // afterwards.
        int length = static_cast<int>(body.size());
        BYTE* data = nullptr;
        BOOL ok = m_connection.SendRequest(error, code, length, body.empty() ? nullptr : body.data(), *replyCode,
            data, wait);
        // Without reply data the range is empty, so whatever the caller had in the vector is
        // cleared.
        if (reply)
            reply->assign(data, data + (data ? length : 0));
        delete[] data;
        return ok;
    }
    // The hall INI's [PROXY] section.
    void WriteProxySettings(int need, int type, int port, const std::string& user, const std::string& password,
        const std::string& host = "127.0.0.1")
    {
        const std::string ini = m_state.install.PlatformRoot() + "VozoZuru.ini";
        WritePrivateProfileString("PROXY", "Need", std::to_string(need).c_str(), ini.c_str());
        WritePrivateProfileString("PROXY", "Sock", std::to_string(type).c_str(), ini.c_str());
        WritePrivateProfileString("PROXY", "Port", std::to_string(port).c_str(), ini.c_str());
        WritePrivateProfileString("PROXY", "Host", host.c_str(), ini.c_str());
        WritePrivateProfileString("PROXY", "User", user.c_str(), ini.c_str());
        WritePrivateProfileString("PROXY", "pwd", password.c_str(), ini.c_str());
        // The connection takes its proxy settings here, so a test calls this before Connect.
        m_connection.ReadProxySettings(m_state.app.GetHallIniPath());
    }
    std::unique_ptr<ProxyServer> StartProxy(const char* offered, bool credentials, const std::string& user = kProxyUser,
        const std::string& password = kProxyPassword)
    {
        ProxyOptions options;
        EXPECT_TRUE(ParseProxyKinds(offered, &options));
        options.credentials = credentials;
        options.user = user;
        options.password = password;
        options.log = [](const std::string&) { };
        auto proxy = std::make_unique<ProxyServer>(options);
        EXPECT_TRUE(proxy->Start());
        // The proxy serves only as long as the caller holds it, so a test keeps it in a local
        // until its connects are done.
        return proxy;
    }
    // Runs body on the UI thread while another thread moves the manual clock: each time the
    // core takes a request, by the step that request asks for.
    void WithClockSteps(const std::function<void()>& body)
    {
        std::atomic<bool> done { false };
        std::thread clock([&] {
            while (!done) {
                // The wait ends after 50 ms even without a request, so that the loop sees the done
                // flag and the join cannot hang.
                if (!m_arrived.Wait(50))
                    continue;
                // Reset comes before the clock moves. The step may release the reply, and the next
                // request may then raise the signal at once; a later reset would wipe that out and
                // leave the request waiting.
                m_arrived.Reset();
                // The exchange takes the step and leaves 0, so one request never moves the clock
                // twice.
                PlatformClock::Advance(m_step.exchange(0));
            }
        });
        body();
        // The thread uses this function's flag by reference, so it is told to stop and joined
        // before the function returns.
        done = true;
        clock.join();
    }
    // Runs body while another thread moves the manual clock on by a second every 10 ms of real
    // time, so that a request waits out its time-out wherever its wait began.
    void WhileTheClockRuns(const std::function<void()>& body)
    {
        std::atomic<bool> done { false };
        std::thread clock([&] {
            while (!done) {
                // A time-out of 10 s thus passes in roughly 100 ms of real time.
                PlatformClock::Advance(1000);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        body();
        done = true;
        clock.join();
    }
    // A handler that asks the clock for a step once it holds the request.
    void StepOnArrival(uint64_t ms)
    {
        // The step is stored before the signal is raised, otherwise the clock thread could wake
        // and take a step of 0.
        m_step = ms;
        m_arrived.Raise();
    }

    Signal m_arrived;
    std::atomic<uint64_t> m_step { 0 };
};

} // namespace

TEST_F(ConnectionTest, DisconnectedRequestFailsWith1031AndSendsNothing)
{
    // The preset text and code show that a failed request overwrites both.
    CString error = "preset";
    int code = 0;
    EXPECT_FALSE(Request(201001, {}, error, &code));
    EXPECT_EQ(code, kReplyNotConnected);
    EXPECT_EQ(error, "与服务器连接断开。");
    ASSERT_TRUE(ConnectDirectly());
    m_connection.Disconnect();
    // A second disconnect in a row must do no harm.
    m_connection.Disconnect();
    code = 0;
    EXPECT_FALSE(Request(201001, {}, error, &code));
    EXPECT_EQ(code, kReplyNotConnected);
    // Neither the request before the connect nor the one after the disconnect may appear in the
    // server's log.
    EXPECT_FALSE(LogHas(": request 201001"));
}

TEST_F(ConnectionTest, DirectConnectSendsTheGreetingAndKeepsTheServer)
{
    // Version 29.0 is the one the client accepts as its own; a 30 or a 29.1 would fail the check
    // below.
    m_core->Answer(201001, 10, Ints({ 29, 0, 0, 0, 0, 0, 0 }));
    ASSERT_TRUE(ConnectDirectly());
    EXPECT_EQ(m_connection.GetServerPort(), m_core->Port());
    EXPECT_EQ(m_connection.GetServerHost(), "127.0.0.1");
    CString error;
    int major = 0, minor = 0;
    EXPECT_TRUE(m_connection.CheckVersion(error, major, minor));
    // The version request was answered on the same connection after the greeting, so the greeting
    // has been logged by now.
    EXPECT_TRUE(LogHas(": greeting accepted"));
}

TEST_F(ConnectionTest, VersionCheckByTheServersVersion)
{
    struct Case {
        Bytes reply;
        BOOL result;
        const char* text;
        int newerMajor;
        int newerMinor;
    };
    // Two ints and these 20 bytes make a reply of 28 bytes, the same size as the seven ints in the
    // test before.
    const Bytes tail(20, 0);
    auto version = [&](int major, int minor) {
        Bytes body = Ints({ major, minor });
        body.insert(body.end(), tail.begin(), tail.end());
        return body;
    };
    // Each reply is measured against 29.0. A higher major is reported through the major alone and
    // a higher minor through the minor alone, so 29.1 gives 0 and 1. A lower version means that
    // the server is being updated, and a reply too short for both numbers counts as a busy server.
    const Case cases[] = {
        { version(29, 0), TRUE, "preset", 0, 0 },
        { version(30, 0), FALSE, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 30, 0 },
        { version(29, 1), FALSE, "您的游戏程序需要更新。", 0, 1 },
        { version(28, 5), FALSE, "服务正在更新中，请稍候再试。", 0, 0 },
        { version(29, -1), FALSE, "服务正在更新中，请稍候再试。", 0, 0 },
        { Ints({ 29 }), FALSE, "服务器繁忙，请稍候再试。", 0, 0 },
        { {}, FALSE, "服务器繁忙，请稍候再试。", 0, 0 },
    };
    ASSERT_TRUE(ConnectDirectly());
    for (const Case& c : cases) {
        // Each round registers a new answer for the same request code, in place of the one before.
        m_core->Answer(201001, 10, c.reply);
        CString error = "preset";
        int major = 0, minor = 0;
        EXPECT_EQ(m_connection.CheckVersion(error, major, minor), c.result) << c.reply.size();
        EXPECT_EQ(error, c.text);
        EXPECT_EQ(major, c.newerMajor);
        EXPECT_EQ(minor, c.newerMinor);
    }
}

TEST_F(ConnectionTest, ServerTextFailsTheRequestWithoutABody)
{
    ASSERT_TRUE(ConnectDirectly());
    const std::string text = "服务器正在维护";
    Bytes body(text.begin(), text.end());
    // The text ends at this NUL, so the 'x' behind it must not show up in the error.
    body.push_back(0);
    body.push_back('x');
    m_core->Answer(201303, kReplyServerText, body);
    CString error;
    int code = 0;
    int length = 4;
    // The pointer starts as a non-null value that is not a reply, which lets the check below prove
    // that the failed request sets it to null.
    BYTE* reply = reinterpret_cast<BYTE*>(&length);
    Bytes request(4, 0);
    EXPECT_FALSE(m_connection.SendRequest(error, 201303, length, request.data(), code, reply, TRUE));
    EXPECT_EQ(code, kReplyServerText);
    EXPECT_EQ(reply, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(std::string(error), text);
    // Without a NUL the text ends with the body, and a character the body cuts is dropped.
    m_core->Answer(201303, kReplyServerText, Bytes(text.begin(), text.end() - 1));
    EXPECT_FALSE(Request(201303, {}, error, &code));
    // The body has lost one byte, which leaves half of the last two-byte character. That half is
    // dropped as well, so the text ends up two bytes short.
    EXPECT_EQ(std::string(error), text.substr(0, text.size() - 2));
}

TEST_F(ConnectionTest, RequestWithoutWaitingSucceedsAtOnceAndCountsNoReplyTime)
{
    Signal statsArrived;
    Bytes stats;
    m_core->Handle(201020, 16, [&](ServerCore&, ServerRequest& request) {
        stats = request.body;
        statsArrived.Raise();
    });
    // The server does answer, with code 10, but the caller did not wait and keeps the code 0.
    m_core->Handle(201160, 0, [](ServerCore& core, ServerRequest& request) { core.Reply(request, 10); });
    ASSERT_TRUE(ConnectDirectly());
    CString error = "preset";
    int code = -1;
    // Starting with one byte in it shows that the call leaves an empty reply behind, not an
    // untouched one.
    Bytes reply = { 1 };
    EXPECT_TRUE(Request(201160, Bytes(32, 0), error, &code, &reply, FALSE));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(error, "preset");
    EXPECT_TRUE(m_connection.ReportNetStats());
    ASSERT_TRUE(statsArrived.Wait());
    // Average and maximum are both 0, as a reply nobody waited for adds no sample.
    EXPECT_EQ(stats, Ints({ kOwnUser, 0, 0, 0 }));
}

TEST_F(ConnectionTest, UnansweredRequestTimesOutAndItsLateReplyIsNotTheNextOnes)
{
    // The first request waits 10 s for a reply that comes at 30 s, while the second, sent at
    // about 10 s, waits up to 120 s for its own at about 35 s.
    m_core->Handle(500, 0, [](ServerCore& core, ServerRequest& request) { core.ReplyAfter(request, 30000, 11, { 1 }); });
    // The reply to 500 falls due about 20 s into this wait. Were replies not matched to their
    // request, the caller would get code 11 and not 12.
    m_core->Handle(501, 0, [](ServerCore& core, ServerRequest& request) { core.ReplyAfter(request, 25000, 12, { 2 }); });
    m_core->Handle(502, 0, [](ServerCore& core, ServerRequest& request) { core.Withhold(request); });
    ASSERT_TRUE(ConnectDirectly());
    // Pairs of request code and seconds, which go before the general time-out.
    m_connection.timeouts = { { 500, 10 }, { 501, 120 } };
    // The clock turns manual only after the connect, which needs time to run by itself.
    PlatformClock::UseManual();
    CString error = "preset";
    int code = 0;
    WhileTheClockRuns([&] { EXPECT_FALSE(Request(500, {}, error, &code)); });
    EXPECT_EQ(code, kReplyTimeout);
    EXPECT_EQ(error, "请求处理超时。");
    Bytes reply;
    WhileTheClockRuns([&] { EXPECT_TRUE(Request(501, {}, error, &code, &reply)); });
    EXPECT_EQ(code, 12);
    EXPECT_EQ(reply, Bytes { 2 });
    // Proves that the late reply to the first request was really sent, so the second request had
    // the chance to mistake it for its own.
    EXPECT_TRUE(LogHas(": reply 11 to no 1"));
    // A request that is never answered times out the same way on the real clock.
    PlatformClock::UseReal();
    // Request 502 has no entry of its own in the list, so this general value applies to it.
    m_connection.timeoutSeconds = 1;
    EXPECT_FALSE(Request(502, {}, error, &code));
    EXPECT_EQ(code, kReplyTimeout);
}

TEST_F(ConnectionTest, StatisticsAverageAndMaximumCappedAndResetAtEachReport)
{
    std::vector<Bytes> reports;
    Signal reported;
    m_core->Handle(201020, 16, [&](ServerCore&, ServerRequest& request) {
        reports.push_back(request.body);
        reported.Raise();
    });
    m_core->Handle(600, 4, [&](ServerCore& core, ServerRequest& request) {
        int32_t delay;
        std::memcpy(&delay, request.body.data(), 4);
        // The reply is scheduled before the step is asked for. If the clock moved first, the due
        // time would be counted from the later time, and the step would not reach it.
        core.ReplyAfter(request, static_cast<uint64_t>(delay), 10);
        StepOnArrival(static_cast<uint64_t>(delay));
    });
    ASSERT_TRUE(ConnectDirectly());
    // Longer than the 75 s delay used below, which has to end as a slow reply and not as a
    // time-out.
    m_connection.timeoutSeconds = 100;
    PlatformClock::UseManual();
    auto report = [&] {
        // Reset before sending, so that the wait cannot be satisfied by an earlier report.
        reported.Reset();
        EXPECT_TRUE(m_connection.ReportNetStats());
        EXPECT_TRUE(reported.Wait());
        Bytes last;
        // The vector is filled by the server's handler, so it is read through the core's Run and
        // not straight from this thread.
        m_core->Run([&] { last = reports.back(); });
        return last;
    };
    WithClockSteps([&] {
        CString error;
        int code = 0;
        for (int delay : { 100, 300, 200 })
            EXPECT_TRUE(Request(600, Ints({ delay }), error, &code));
        // Three replies after 100, 300 and 200 ms give an average of 600 / 3 = 200 and a maximum
        // of 300.
        EXPECT_EQ(report(), Ints({ kOwnUser, 200, 300, 0 }));
        EXPECT_EQ(report(), Ints({ kOwnUser, 0, 0, 0 })) << "reset by the report before";
        EXPECT_TRUE(Request(600, Ints({ 75000 }), error, &code));
        // The single sample of 75000 ms is held to 60000, which therefore is both the average and
        // the maximum.
        EXPECT_EQ(report(), Ints({ kOwnUser, 60000, 60000, 0 }));
    });
}

TEST_F(ConnectionTest, MessagesOfSeveralFramesReachTheCoreByteIdentical)
{
    std::vector<Bytes> received;
    m_core->Handle(700, 0, [&](ServerCore& core, ServerRequest& request) {
        received.push_back(request.body);
        core.Reply(request, 10, request.body);
    });
    ASSERT_TRUE(ConnectDirectly());
    for (size_t size : { size_t(5000), size_t(11000) }) {
        Bytes body(size);
        // The pattern goes through all 256 byte values before it repeats and starts elsewhere for
        // each size (5000 gives 136, 11000 gives 248). Bytes that were shifted or left over from
        // the other message would show.
        for (size_t i = 0; i < size; ++i)
            body[i] = static_cast<uint8_t>(i * 31 + size);
        CString error;
        int code = 0;
        Bytes reply;
        ASSERT_TRUE(Request(700, body, error, &code, &reply));
        EXPECT_EQ(reply, body);
        Bytes last;
        m_core->Run([&] { last = received.back(); });
        EXPECT_EQ(last, body);
    }
    // Requests are numbered from 1 on a connection, and the logged size is that of the whole body,
    // not of one frame.
    EXPECT_TRUE(LogHas("no 1, 5000 bytes"));
    EXPECT_TRUE(LogHas("no 2, 11000 bytes"));
}

TEST_F(ConnectionTest, WaitingRequestRunsNoHandlerAndPushesFollowInOrder)
{
    m_core->Handle(800, 0, [](ServerCore& core, ServerRequest& request) {
        // Both pushes leave before the reply, so they reach the client while the request is still
        // waiting.
        core.Push(request.connectionId, 301, { 1 });
        core.Push(request.connectionId, 302, { 2 });
        core.Reply(request, 10);
    });
    ASSERT_TRUE(ConnectDirectly());
    const UINT marker = WM_APP + 77;
    // Queued before the request, the marker would be missing or out of place afterwards if the
    // wait had dispatched messages.
    PostThreadMessage(GetCurrentThreadId(), marker, 0, 0);
    CString error;
    int code = 0;
    ASSERT_TRUE(Request(800, {}, error, &code));
    // Nothing was taken from the queue while the request waited: the marker comes first, then
    // the two pushes in their order.
    std::vector<int> order;
    // At most 300 empty looks of 10 ms each, so a lost push fails the test after about 3 s and
    // does not hang it.
    for (int i = 0; i < 300 && order.size() < 3; ++i) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (msg.message == marker) {
            order.push_back(0);
        } else if (msg.message == WM_GAME_SOCKET_EVENT) {
            auto* message = reinterpret_cast<NetMessage*>(msg.lParam);
            order.push_back(message->header.nCode);
            // The records belong to this loop once the message is taken, and it frees them after
            // reading the code.
            vinq::net::DeleteNetRecords(reinterpret_cast<NetRoute*>(msg.wParam), message);
        }
    }
    EXPECT_EQ(order, (std::vector<int> { 0, 301, 302 }));
}

// The exit joins the socket worker before the rest of the shut-down: no push is handed on
// after the queue's last pushes were freed, and no worker outlives the connection it reads
// for (the sanitizer builds report a leak or a race otherwise).
TEST_F(ConnectionTest, TheExitClosesTheConnectionBeforeTheRestStops)
{
    m_core->Handle(800, 0, [](ServerCore& core, ServerRequest& request) {
        // The reply goes first, so the request returns and the exit begins while the 200 pushes
        // may still be coming in.
        core.Reply(request, 10);
        for (int i = 0; i < 200; ++i)
            core.Push(request.connectionId, 301, { 1 });
    });
    ASSERT_TRUE(ConnectDirectly());
    CString error;
    int code = 0;
    ASSERT_TRUE(Request(800, {}, error, &code));
    // The app borrows the fixture's connection so that its exit has one to close. The pointer is
    // cleared again because the fixture still owns the object.
    m_state.app.m_pConnection = &m_connection;
    m_state.app.ExitInstance();
    m_state.app.m_pConnection = nullptr;
    EXPECT_FALSE(m_connection.IsConnected());
    EXPECT_EQ(m_connection.GetSocket(), INVALID_SOCKET);
    // Gives a worker that is wrongly still running the time to post another push, which the check
    // below would find.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_NOREMOVE));
    // Other tests of this program share the socket windows' class.
    RegisterSocketWindowClass();
}

TEST_F(ConnectionTest, ConnectThroughTheProxyPeerOfEachType)
{
    m_core->Answer(201001, 10, Ints({ 29, 0 }));
    struct Case {
        int type;
        const char* offered;
        bool credentials;
    };
    // SOCKS5 and HTTP are tried with and without credentials, the SOCKS4 kinds without only.
    for (Case c : { Case { PROXYTYPE_SOCKS4, "socks4", false }, Case { PROXYTYPE_SOCKS4A, "socks4,socks4a", false },
             Case { PROXYTYPE_SOCKS5, "socks5", false }, Case { PROXYTYPE_SOCKS5, "socks5", true },
             Case { PROXYTYPE_HTTP, "http", false }, Case { PROXYTYPE_HTTP, "http", true } }) {
        auto proxy = StartProxy(c.offered, c.credentials);
        // Every case has a new proxy on a port of its own, so the settings are written and read
        // again before the connect.
        WriteProxySettings(1, c.type, proxy->Port(), c.credentials ? kProxyUser : "",
            c.credentials ? kProxyPassword : "");
        int proxyFailed = 0;
        // A name that resolves here goes to the proxy as its address (SOCKS4a then asks as SOCKS4).
        const char* host = c.type == PROXYTYPE_SOCKS4 ? "127.0.0.1" : "localhost";
        ASSERT_TRUE(m_connection.Connect("", host, m_core->Port(), &proxyFailed)) << c.offered;
        EXPECT_EQ(proxyFailed, 0);
        EXPECT_EQ(m_connection.m_proxySocket.m_hSocket, INVALID_SOCKET) << "the socket client owns the handle alone";
        CString error;
        int major = 0, minor = 0;
        // An answered request shows that the tunnel leads to the core, which a successful
        // handshake alone would not.
        EXPECT_TRUE(m_connection.CheckVersion(error, major, minor)) << c.offered;
        m_connection.Disconnect();
        EXPECT_FALSE(m_connection.IsConnected());
    }
}

TEST_F(ConnectionTest, RefusingProxySetsTheProxyFailedFlag)
{
    struct Case {
        const char* name;
        int type;
        const char* offered;
        const char* password;
    };
    for (Case c : { Case { "wrong password", PROXYTYPE_SOCKS5, "socks5", "wrong" },
             Case { "kind not offered", PROXYTYPE_SOCKS4, "http", kProxyPassword },
             Case { "HTTP credentials refused", PROXYTYPE_HTTP, "http", "wrong" } }) {
        // Every proxy here asks for credentials. The first and third cases fail by their password,
        // the second because the proxy speaks only HTTP.
        auto proxy = StartProxy(c.offered, true);
        WriteProxySettings(1, c.type, proxy->Port(), kProxyUser, c.password);
        int proxyFailed = 0;
        EXPECT_FALSE(m_connection.Connect("", "127.0.0.1", m_core->Port(), &proxyFailed)) << c.name;
        EXPECT_EQ(proxyFailed, 1) << c.name;
        EXPECT_EQ(m_connection.GetProxyHost(), "127.0.0.1");
    }
    // A refused direct connect leaves the flag as the caller set it.
    WriteProxySettings(0, PROXYTYPE_SOCKS5, 1, "", "");
    // Listening and closing again yields a port on which nobody answers, so the direct connect is
    // refused.
    CFramePeerListener closed;
    ASSERT_TRUE(closed.Listen());
    const int port = closed.Port();
    closed.Close();
    // 7 is neither of the values a connect through a proxy leaves (0 or 1), so any write to the
    // flag would show.
    int proxyFailed = 7;
    EXPECT_FALSE(m_connection.Connect("", "127.0.0.1", port, &proxyFailed));
    EXPECT_EQ(proxyFailed, 7);
}

TEST_F(ConnectionTest, ProxyNeededOfTypeZeroConnectsDirectly)
{
    m_core->Answer(201001, 10, Ints({ 29, 0 }));
    // The settings ask for a proxy but name no type. Port 9 must then not be used, and the connect
    // goes straight to the core.
    WriteProxySettings(1, PROXYTYPE_NONE, 9, "", "");
    int proxyFailed = 0;
    const DWORD start = GetTickCount();
    ASSERT_TRUE(m_connection.Connect("", "127.0.0.1", m_core->Port(), &proxyFailed));
    EXPECT_LT(GetTickCount() - start, 5000u) << "no handshake waited out";
    CString error;
    int major = 0, minor = 0;
    EXPECT_TRUE(m_connection.CheckVersion(error, major, minor));
}

TEST_F(ConnectionTest, ProxyTextsLongerThanTheirFieldsAreCut)
{
    const std::string longUser(40, 'u'), longPassword(45, 'p');
    // The proxy accepts only the first 31 characters of each text. The settings hold 40 and 45, so
    // the connect succeeds only if both are cut to exactly that length.
    auto proxy = StartProxy("socks5", true, longUser.substr(0, 31), longPassword.substr(0, 31));
    WriteProxySettings(1, PROXYTYPE_SOCKS5, proxy->Port(), longUser, longPassword);
    int proxyFailed = 0;
    EXPECT_TRUE(m_connection.Connect("", "127.0.0.1", m_core->Port(), &proxyFailed));
    EXPECT_EQ(proxyFailed, 0);
    // A host cut where a character would be split keeps the whole characters only.
    const std::string host = std::string(30, 'h') + "主机";
    WriteProxySettings(1, PROXYTYPE_SOCKS5, proxy->Port(), "", "", host);
    // Thirty letters and the first half of the next character would fill the 31 bytes; the half is
    // dropped and 30 remain.
    EXPECT_EQ(std::string(m_connection.GetProxyHost()), std::string(30, 'h'));
    WriteProxySettings(1, PROXYTYPE_SOCKS5, proxy->Port(), "", "", std::string(40, 'x'));
    EXPECT_EQ(std::string(m_connection.GetProxyHost()), std::string(31, 'x'));
}

TEST_F(ConnectionTest, ProxySettingsDefaults)
{
    // The test does not write this file, so each setting takes its default.
    const std::string ini = m_state.install.PlatformRoot() + "empty.ini";
    m_connection.ReadProxySettings(ini.c_str());
    EXPECT_EQ(m_connection.GetProxyHost(), "");
    // Need 0 by default: a direct connect.
    int proxyFailed = 0;
    EXPECT_TRUE(m_connection.Connect("", "127.0.0.1", m_core->Port(), &proxyFailed));
}

// The stand-in's answer to chat: a phrase (201211) comes back to everyone at the table, the
// sender included, as chat notice 211200 of kind 8 (user id at +0, text at +36); a chat line
// (201210), which the sender has already shown, goes on unchanged to the others.
TEST_F(ConnectionTest, ChatReachesTheTableAsTheStandInAnswersIt)
{
    static constexpr int kTextOffset = 48, kNoticeTextOffset = 36, kNoticeKind = 8;
    // Without an answer to the enter request, EnterGame below could not succeed.
    m_core->Answer(kRequestEnterGame, 200500);
    m_core->Handle(kRequestChatPhrase, kTextOffset, [](ServerCore& core, ServerRequest& request) {
        const ConnectionIdentity* who = core.IdentityOf(request.connectionId);
        // A connection has an identity only once it has entered the game; before that the phrase
        // is refused, as no table is known.
        if (!who)
            return core.Refuse(request, "chat before entering");
        // The 36 bytes start as zeros, and only the user id and the kind are filled in.
        Bytes notice(kNoticeTextOffset);
        std::memcpy(notice.data(), request.body.data(), 4);
        std::memcpy(notice.data() + 8, &kNoticeKind, 4);
        // Everything behind offset 48 is copied, the closing NUL included, so the receiver can
        // read it as a C string.
        notice.insert(notice.end(), request.body.begin() + kTextOffset, request.body.end());
        core.PushToTable(who->roomId, who->tableNo, 211200, notice);
    });
    // The last argument of the push names the connection to leave out, here the sender's.
    m_core->Handle(kRequestChat, kTextOffset, [](ServerCore& core, ServerRequest& request) {
        if (const ConnectionIdentity* who = core.IdentityOf(request.connectionId))
            core.PushToTable(who->roomId, who->tableNo, kRequestChat, request.body, request.connectionId);
    });
    // The other player of the table, with a connection of his own.
    CConnectionTestApp otherApp;
    otherApp.m_nUserId = kOtherUser;
    otherApp.m_nChairNo = 0;
    CTestConnection other(otherApp);
    other.InitCodec();
    // Both connections post to this one thread, so a single loop collects for both, and the socket
    // in the route tells them apart.
    other.SetNotifyThread(GetCurrentThreadId());
    ASSERT_TRUE(ConnectDirectly());
    ASSERT_TRUE(other.Connect("", "127.0.0.1", m_core->Port(), nullptr));
    CString error;
    // Both must enter before any chat, since entering is what puts them at the same table.
    ASSERT_TRUE(m_connection.EnterGame(error));
    ASSERT_TRUE(other.EnterGame(error));

    // What each connection is handed, by its socket.
    struct Push {
        SOCKET to;
        int code;
        Bytes body;
    };
    auto collect = [](size_t count) {
        std::vector<Push> pushes;
        for (int i = 0; i < 300 && pushes.size() < count; ++i) {
            MSG msg;
            if (!PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            auto* route = reinterpret_cast<NetRoute*>(msg.wParam);
            auto* message = reinterpret_cast<NetMessage*>(msg.lParam);
            // The body is copied here because the records are freed right after.
            pushes.push_back({ static_cast<SOCKET>(route->nSocket), message->header.nCode,
                Bytes(message->pData, message->pData + message->nDataLen) });
            vinq::net::DeleteNetRecords(route, message);
        }
        return pushes;
    };

    ASSERT_TRUE(m_connection.SendChatPhrase("快点吧"));
    std::vector<Push> notices = collect(2);
    ASSERT_EQ(notices.size(), 2u);
    std::set<SOCKET> reached;
    for (const Push& push : notices) {
        reached.insert(push.to);
        EXPECT_EQ(push.code, 211200);
        // Three two-byte characters and the NUL take 7 bytes, so the notice has at least 36 + 7 =
        // 43.
        ASSERT_GE(push.body.size(), size_t(kNoticeTextOffset + 7));
        // Only the low two bytes of the id are compared, the lowest first.
        EXPECT_EQ(push.body[0] | push.body[1] << 8, kOwnUser);
        EXPECT_EQ(push.body[8], kNoticeKind);
        EXPECT_STREQ(reinterpret_cast<const char*>(push.body.data() + kNoticeTextOffset), "快点吧");
    }
    EXPECT_EQ(reached, (std::set<SOCKET> { m_connection.GetSocket(), other.GetSocket() }));

    // A phrase behind the line shows, in each connection's order, who was handed the line.
    ASSERT_TRUE(m_connection.SendChat("你好"));
    ASSERT_TRUE(m_connection.SendChatPhrase("好"));
    std::map<SOCKET, std::vector<int>> codes;
    // Three pushes are due: the line for the other player, and the phrase for both.
    for (const Push& push : collect(3)) {
        codes[push.to].push_back(push.code);
        if (push.code == kRequestChat) {
            EXPECT_STREQ(reinterpret_cast<const char*>(push.body.data() + kTextOffset), "你好");
        }
    }
    EXPECT_EQ(codes[other.GetSocket()], (std::vector<int> { kRequestChat, 211200 }));
    // The sender gets the phrase alone. As the phrase was sent after the line, a line coming back
    // would stand before it.
    EXPECT_EQ(codes[m_connection.GetSocket()], (std::vector<int> { 211200 }));
    other.Disconnect();
}
