#include "tests/support/ScriptedClient.h"

#include "net/NetMessage.h"
#include "net/SocketClient.h"
#include "platform/base/Thread.h"
#include "platform/user/WinUser.h"

#include <chrono>
#include <cstring>

namespace {

constexpr int kEnterCode = 200110;
constexpr int kEnterSize = 108;
constexpr int kStartCode = 201160;
constexpr int kTableMessageCode = 229510;
constexpr int kTableMessageHead = 20;
constexpr int kReplySuccess = 10;

NetMessage MessageOf(int code, const ScriptBytes& body)
{
    NetMessage message;
    message.header.nCode = code;
    message.nDataLen = static_cast<int32_t>(body.size());
    message.pData = const_cast<BYTE*>(body.data());
    return message;
}

ScriptBytes EnterBody(const EnterAs& who)
{
    ScriptBytes body(kEnterSize, 0);
    ScriptedClient::Put(body, 0, who.userId);
    ScriptedClient::Put(body, 12, who.roomId);
    ScriptedClient::Put(body, 16, who.tableNo);
    ScriptedClient::Put(body, 20, who.chairNo);
    ScriptedClient::Put(body, 56, who.lookOn ? 1 : 0);
    body.insert(body.end(), who.brief.begin(), who.brief.end());
    return body;
}

} // namespace

ClientScript& ClientScript::Enter(const EnterAs& who, int expectReply)
{
    m_steps.push_back({ Kind::Enter, kEnterCode, {}, expectReply, true, who, {} });
    return *this;
}

ClientScript& ClientScript::Request(int code, ScriptBytes body, int expectReply)
{
    m_steps.push_back({ Kind::Request, code, std::move(body), expectReply, true, {}, {} });
    return *this;
}

ClientScript& ClientScript::Send(int code, ScriptBytes body)
{
    m_steps.push_back({ Kind::Send, code, std::move(body), 0, false, {}, {} });
    return *this;
}

ClientScript& ClientScript::TableMessage(int code, ScriptBytes data, bool wait)
{
    m_steps.push_back({ Kind::TableMessage, code, std::move(data), kReplySuccess, wait, {}, {} });
    return *this;
}

ClientScript& ClientScript::Expect(int code, int ms)
{
    m_steps.push_back({ Kind::Expect, code, {}, ms, false, {}, {} });
    return *this;
}

ClientScript& ClientScript::React(int code, PushReaction reaction)
{
    m_steps.push_back({ Kind::React, code, {}, 0, false, {}, std::move(reaction) });
    return *this;
}

ClientScript SeatedPlayer(int userId, int roomId, int tableNo, int chairNo)
{
    ClientScript script;
    script.Enter({ userId, roomId, tableNo, chairNo, false, {} }).Send(kStartCode, ScriptBytes(32, 0));
    return script;
}

ClientScript Looker(int userId, int roomId, int tableNo, int watchedChair)
{
    ClientScript script;
    script.Enter({ userId, roomId, tableNo, watchedChair, true, {} });
    return script;
}

ScriptedClient::ScriptedClient(const uint8_t* keyTable, std::string greeting)
    : m_socket(std::make_unique<CSocketClient>(vinq::net::CodecParams { keyTable, 128, CODEC_AES, 0 }, 1, 4000))
    , m_greeting(std::move(greeting))
{
    std::mutex readyLock;
    std::condition_variable ready;
    m_receiver = std::thread([&] {
        // The thread's queue exists before the socket worker posts to it.
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        {
            // Notified under the lock: the constructor's locals end once it sees the id.
            std::lock_guard<std::mutex> lock(readyLock);
            m_receiverId = GetCurrentThreadId();
            ready.notify_one();
        }
        Receive();
    });
    std::unique_lock<std::mutex> lock(readyLock);
    ready.wait(lock, [&] { return m_receiverId != 0; });
}

ScriptedClient::~ScriptedClient()
{
    Close();
    PostThreadMessage(m_receiverId, WM_QUIT, 0, 0);
    m_receiver.join();
}

bool ScriptedClient::Connect(int port)
{
    return m_socket->Connect("127.0.0.1", port, 10, nullptr, m_receiverId, FALSE,
               reinterpret_cast<const BYTE*>(m_greeting.c_str()), static_cast<int>(m_greeting.size()) + 1, 10000, 0)
        != FALSE;
}

void ScriptedClient::Close() { m_socket->Close(); }

bool ScriptedClient::Connected() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_closed && m_socket->IsConnected();
}

ScriptedReply ScriptedClient::Request(int code, const ScriptBytes& body, int waitMs)
{
    NetRoute route;
    route.bNeedReply = 1;
    const NetMessage message = MessageOf(code, body);
    NetMessage reply;
    BOOL late = FALSE;
    ScriptedReply result;
    result.answered = m_socket->SendNetMessage(&route, &message, &reply, &late, waitMs, 0, 0, 1, nullptr, 0) && !late;
    if (result.answered) {
        result.code = reply.header.nCode;
        result.data.assign(reply.pData, reply.pData + reply.nDataLen);
    }
    FreeNetMessage(&reply);
    return result;
}

bool ScriptedClient::Send(int code, const ScriptBytes& body)
{
    NetRoute route;
    const NetMessage message = MessageOf(code, body);
    return m_socket->SendNetMessage(&route, &message, nullptr, nullptr, 0, 0, 0, 1, nullptr, 0) != FALSE;
}

ScriptedReply ScriptedClient::Enter(const EnterAs& who)
{
    m_identity = who;
    return Request(kEnterCode, EnterBody(who), 30000);
}

ScriptedReply ScriptedClient::TableMessage(int code, const ScriptBytes& data, bool wait)
{
    ScriptBytes body(kTableMessageHead, 0);
    Put(body, 0, m_identity.roomId);
    Put(body, 4, m_identity.userId);
    Put(body, 8, code);
    Put(body, 12, wait ? 1 : 0);
    Put(body, 16, static_cast<int32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    if (wait)
        return Request(kTableMessageCode, body);
    ScriptedReply sent;
    sent.answered = Send(kTableMessageCode, body);
    return sent;
}

bool ScriptedClient::WaitPush(int code, ScriptedPush* push, int ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    auto taken = [&] {
        for (auto it = m_pushes.begin(); it != m_pushes.end(); ++it) {
            if (code == 0 || it->code == code) {
                *push = std::move(*it);
                m_pushes.erase(it);
                return true;
            }
        }
        return false;
    };
    return m_arrived.wait_for(lock, std::chrono::milliseconds(ms), taken);
}

std::vector<ScriptedPush> ScriptedClient::TakePushes()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<ScriptedPush> all(std::make_move_iterator(m_pushes.begin()), std::make_move_iterator(m_pushes.end()));
    m_pushes.clear();
    return all;
}

bool ScriptedClient::Quiet(int ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return !m_arrived.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !m_pushes.empty(); });
}

void ScriptedClient::OnPush(int code, PushReaction reaction)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_reactions[code] = std::move(reaction);
}

ScriptResult ScriptedClient::Run(const ClientScript& script)
{
    ScriptResult result;
    int index = 0;
    for (const ClientScript::Step& step : script.m_steps) {
        const std::string which = "step " + std::to_string(++index) + " (" + std::to_string(step.code) + ")";
        ScriptedReply reply;
        switch (step.kind) {
        case ClientScript::Kind::Enter:
            reply = Enter(step.who);
            break;
        case ClientScript::Kind::Request:
            reply = Request(step.code, step.body);
            break;
        case ClientScript::Kind::Send:
            if (!Send(step.code, step.body)) {
                result.failure = which + ": not sent";
                return result;
            }
            continue;
        case ClientScript::Kind::TableMessage:
            reply = TableMessage(step.code, step.body, step.wait);
            if (!step.wait) {
                if (!reply.answered) {
                    result.failure = which + ": not sent";
                    return result;
                }
                continue;
            }
            break;
        case ClientScript::Kind::Expect: {
            ScriptedPush push;
            if (!WaitPush(step.code, &push, step.expect)) {
                result.failure = which + ": no push within " + std::to_string(step.expect) + " ms";
                return result;
            }
            result.expected.push_back(std::move(push));
            continue;
        }
        case ClientScript::Kind::React:
            OnPush(step.code, step.reaction);
            continue;
        }
        if (!reply.answered) {
            result.failure = which + ": no reply";
            return result;
        }
        const int got = reply.code;
        result.replies.push_back(std::move(reply));
        if (got != step.expect) {
            result.failure = which + ": reply " + std::to_string(got) + ", " + std::to_string(step.expect) + " expected";
            return result;
        }
    }
    result.ok = true;
    return result;
}

void ScriptedClient::Put(ScriptBytes& body, size_t offset, int32_t value)
{
    if (offset + 4 <= body.size())
        std::memcpy(body.data() + offset, &value, 4);
}

int32_t ScriptedClient::IntAt(const ScriptBytes& data, size_t offset)
{
    int32_t value = 0;
    if (offset + 4 <= data.size())
        std::memcpy(&value, data.data() + offset, 4);
    return value;
}

void ScriptedClient::Receive()
{
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (msg.message != WM_GAME_SOCKET_EVENT)
            continue;
        auto* route = reinterpret_cast<NetRoute*>(msg.wParam);
        auto* message = reinterpret_cast<NetMessage*>(msg.lParam);
        // A record with message number 0 is the socket worker's own event.
        if (route->nMessageNo == 0 && (message->header.nCode == NET_EVENT_CLOSED || message->header.nCode == NET_EVENT_ERROR)) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_closed = true;
            }
            m_arrived.notify_all();
        } else {
            ScriptedPush push { message->header.nCode, ScriptBytes(message->pData, message->pData + message->nDataLen) };
            PushReaction reaction;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                auto it = m_reactions.find(push.code);
                if (it != m_reactions.end())
                    reaction = it->second;
                m_pushes.push_back(push);
            }
            m_arrived.notify_all();
            if (reaction)
                reaction(*this, push);
        }
        vinq::net::DeleteNetRecords(route, message);
    }
    // The records posted after the socket closed but before the quit.
    while (PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE))
        vinq::net::DeleteNetRecords(reinterpret_cast<NetRoute*>(msg.wParam), reinterpret_cast<NetMessage*>(msg.lParam));
}
