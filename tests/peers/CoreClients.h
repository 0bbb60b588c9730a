// Clients of the server core for its tests: socket clients on this thread's queue, whose
// pushes and local events are sorted by connection as they are pumped, and the fixture that
// runs a core with the test's key table and greeting.
#pragma once

#include "net/SocketClient.h"
#include "peers/server/core/ServerCore.h"
#include "platform/base/Clock.h"
#include "platform/base/Thread.h"
#include "platform/user/WinUser.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/Signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline const char kCoreGreeting[] = "VinqCoreGreeting0001";
static_assert(sizeof kCoreGreeting == 21);

inline const std::vector<BYTE>& CoreKey()
{
    static const std::vector<BYTE> key = [] {
        std::vector<BYTE> table(128);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<BYTE>(i * 7 + 3);
        return table;
    }();
    return key;
}

struct Delivered {
    NetRoute route;
    int code { 0 };
    Bytes data;
};

class CoreClient {
public:
    // key: the connection's key table of 128 bytes.
    explicit CoreClient(const BYTE* key = CoreKey().data()) : m_client({ key, 128, CODEC_AES, 0 }, 1, 4000) { }
    ~CoreClient() { m_client.Close(); }

    bool Connect(int port, const char* greeting = kCoreGreeting)
    {
        return m_client.Connect("127.0.0.1", port, 10, nullptr, GetCurrentThreadId(), FALSE,
            reinterpret_cast<const BYTE*>(greeting), static_cast<int>(std::strlen(greeting)) + 1, 10000, 0);
    }
    // A socket a proxy handshake has connected.
    bool Attach(SOCKET s, const char* greeting = kCoreGreeting)
    {
        return m_client.Attach(s, nullptr, GetCurrentThreadId(), FALSE, reinterpret_cast<const BYTE*>(greeting),
            static_cast<int>(std::strlen(greeting)) + 1, 10000, nullptr, 0, 5);
    }
    // A waiting request; the reply's code and data on success.
    BOOL Request(int code, const Bytes& body, DWORD waitMs, int* replyCode = nullptr, Bytes* replyData = nullptr,
        BOOL* timedOut = nullptr)
    {
        NetRoute route;
        route.bNeedReply = 1;
        NetMessage message = MessageOf(code, body);
        NetMessage reply;
        BOOL late = FALSE;
        BOOL ok = m_client.SendNetMessage(&route, &message, &reply, &late, waitMs, 0, 0, 1, nullptr, 0);
        if (replyCode)
            *replyCode = reply.header.nCode;
        if (replyData)
            replyData->assign(reply.pData, reply.pData + reply.nDataLen);
        if (timedOut)
            *timedOut = late;
        FreeNetMessage(&reply);
        return ok;
    }
    BOOL Send(int code, const Bytes& body)
    {
        NetRoute route;
        NetMessage message = MessageOf(code, body);
        return m_client.SendNetMessage(&route, &message, nullptr, nullptr, 0, 0, 0, 1, nullptr, 0);
    }
    // Enters a table: the 108-byte EnterGameInfo the framework sends.
    BOOL Enter(int userId, int roomId, int tableNo, int chairNo, bool lookOn = false)
    {
        Bytes body(108, 0);
        Put(body, 0, userId);
        Put(body, 12, roomId);
        Put(body, 16, tableNo);
        Put(body, 20, chairNo);
        Put(body, 56, lookOn ? 1 : 0);
        int code = 0;
        return Request(200110, body, 5000, &code) && code == 200500;
    }
    int ConnectionId() const { return m_client.GetConnectionId(); }
    CSocketClient& Socket() { return m_client; }

    static void Put(Bytes& body, size_t offset, int32_t value) { std::memcpy(body.data() + offset, &value, 4); }
    // The int at offset; 0 outside the data.
    static int32_t Get(const Bytes& data, size_t offset)
    {
        int32_t value = 0;
        if (offset + 4 <= data.size())
            std::memcpy(&value, data.data() + offset, 4);
        return value;
    }

private:
    static NetMessage MessageOf(int code, const Bytes& body)
    {
        NetMessage message;
        message.header.nCode = code;
        message.nDataLen = static_cast<int32_t>(body.size());
        message.pData = const_cast<BYTE*>(body.data());
        return message;
    }

    CSocketClient m_client;
};

class CoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartLoopbackSockets();
        vinq::peers::ServerCoreOptions options;
        options.key = CoreKey();
        options.greeting = std::string(kCoreGreeting);
        options.log = m_log.Sink();
        m_core = std::make_unique<vinq::peers::ServerCore>(options);
        // Every enter is welcome: 200500 without a body.
        m_core->Answer(200110, 200500);
        ASSERT_TRUE(m_core->Start());
    }
    void TearDown() override
    {
        PlatformClock::UseReal();
        m_clients.clear();
        m_core->Stop();
        DropQueuedSocketEvents();
    }

    CoreClient& NewClient()
    {
        m_clients.push_back(std::make_unique<CoreClient>());
        EXPECT_TRUE(m_clients.back()->Connect(m_core->Port()));
        return *m_clients.back();
    }

    // The next record posted for client within ms (real time), sorting the others' aside.
    bool NextEvent(const CoreClient& client, Delivered* out, int ms = 5000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            auto& queue = m_delivered[client.ConnectionId()];
            if (!queue.empty()) {
                *out = std::move(queue.front());
                queue.pop_front();
                return true;
            }
            MSG msg;
            if (PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE)) {
                auto* route = reinterpret_cast<NetRoute*>(msg.wParam);
                auto* message = reinterpret_cast<NetMessage*>(msg.lParam);
                Delivered delivered { *route, message->header.nCode,
                    Bytes(message->pData, message->pData + message->nDataLen) };
                m_delivered[route->nConnectionId].push_back(std::move(delivered));
                vinq::net::DeleteNetRecords(route, message);
                continue;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            // A real-time wait, whichever clock the test runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Takes the seated notices (211011) that players seated in chairs 0..n-1, one after the
    // other, got of the ones after them: each names the later player's chair.
    void TakeSeatedNotices(const std::vector<CoreClient*>& players)
    {
        for (size_t i = 0; i < players.size(); ++i) {
            for (size_t later = i + 1; later < players.size(); ++later) {
                Delivered seated;
                ASSERT_TRUE(NextEvent(*players[i], &seated)) << i;
                EXPECT_EQ(seated.code, 211011) << i;
                int32_t chair = -1;
                if (seated.data.size() >= 20)
                    std::memcpy(&chair, seated.data.data() + 16, 4);
                EXPECT_EQ(chair, static_cast<int32_t>(later)) << i;
            }
        }
    }

    // The client's next record of the code, passing over the others.
    bool NextOf(const CoreClient& client, int code, Delivered* out)
    {
        while (NextEvent(client, out))
            if (out->code == code)
                return true;
        return false;
    }

    // The players press start (201160); the start record (211040) each of the clients then
    // gets, in their order.
    std::vector<Bytes> PressStart(const std::vector<CoreClient*>& players, const std::vector<CoreClient*>& clients)
    {
        constexpr int kStart = 201160, kHandStart = 211040;
        for (CoreClient* player : players)
            EXPECT_TRUE(player->Send(kStart, Bytes(32, 0)));
        std::vector<Bytes> records;
        for (CoreClient* client : clients) {
            Delivered start;
            EXPECT_TRUE(NextOf(*client, kHandStart, &start));
            records.push_back(start.data);
        }
        return records;
    }

    // The core's id of a client that entered as userId.
    int CoreIdOf(int userId)
    {
        int id = 0;
        m_core->Run([&] { id = m_core->FindUser(userId); });
        return id;
    }

    std::vector<std::string> LogLines() const { return m_log.Lines(); }
    bool LogHas(const std::string& part) const { return m_log.Has(part); }

    std::unique_ptr<vinq::peers::ServerCore> m_core;
    std::vector<std::unique_ptr<CoreClient>> m_clients;
    std::map<int, std::deque<Delivered>> m_delivered;
    CapturedLog m_log;
};
