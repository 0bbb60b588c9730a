#include "peers/server/core/ServerCore.h"

#include "net/NetMessage.h"
#include "net/WireFormat.h"
#include "platform/base/Clock.h"
#include "platform/base/Sync.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vinq::peers {

namespace {

std::string Format(const char* format, auto... values)
{
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

} // namespace

ServerCoreOptions ServerCoreOptions::FromConfig(const net::DeploymentConfig& config)
{
    ServerCoreOptions options;
    options.key.assign(config.connectionKey, config.connectionKey + net::kKeyTableSize);
    options.greeting = config.greeting;
    return options;
}

ServerCore::ServerCore(ServerCoreOptions options) : m_options(std::move(options))
{
    // Every message is enciphered, both ways; compression is off, as the client has it.
    m_codec.params = { m_options.key.data(), 128, CODEC_AES, 0 };
    m_greeting = m_options.greeting;
    m_greeting.push_back('\0');
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_timersChanged = CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

ServerCore::~ServerCore()
{
    Stop();
    CloseHandle(m_timersChanged);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool ServerCore::Start(int port)
{
    if (m_tableThread.joinable() || m_wakeFd < 0 || m_options.key.size() != static_cast<size_t>(net::kKeyTableSize)
        || !m_listener.Listen(port))
        return false;
    // The loop serves sockets only: a harness's local connections end here.
    std::vector<int> local;
    for (const auto& [id, entry] : m_connections)
        if (!entry.io)
            local.push_back(id);
    for (int id : local)
        RemoveConnection(id, ConnectionEnd::Dropped);
    m_stop = false;
    m_tableThread = std::thread([this] { TableLoop(); });
    m_timerThread = std::thread([this] { TimerLoop(); });
    Log(Format("listening on 127.0.0.1:%d", m_listener.Port()));
    return true;
}

void ServerCore::Stop()
{
    m_stop = true;
    Wake();
    SetEvent(m_timersChanged);
    if (m_tableThread.joinable())
        m_tableThread.join();
    if (m_timerThread.joinable())
        m_timerThread.join();
    // The table thread has ended: its state is this thread's now.
    m_connections.clear();
    m_tables.clear();
    m_ending.clear();
    m_listener.Close();
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_tasks.clear();
    m_timers.clear();
}

void ServerCore::Handle(int code, int minBody, RequestHandler handler)
{
    std::lock_guard<std::mutex> lock(m_handlerLock);
    m_handlers[code] = { minBody, std::move(handler) };
}

void ServerCore::Answer(int code, int replyCode, std::vector<BYTE> body)
{
    Handle(code, 0, [replyCode, body](ServerCore& core, ServerRequest& request) {
        core.Reply(request, replyCode, body);
    });
}

void ServerCore::SetCloseHandler(CloseHandler handler)
{
    std::lock_guard<std::mutex> lock(m_handlerLock);
    m_closeHandler = std::move(handler);
}

void ServerCore::Post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_tasks.push_back(std::move(task));
    }
    Wake();
}

void ServerCore::Wake()
{
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void ServerCore::Run(const std::function<void()>& task)
{
    if (std::this_thread::get_id() == m_tableThreadId.load()) {
        task();
        return;
    }
    // Shared with the task, which may still be running when a Stop ends the wait.
    struct Done {
        std::mutex lock;
        std::condition_variable signal;
        bool done { false };
    };
    auto done = std::make_shared<Done>();
    Post([task, done] {
        task();
        std::lock_guard<std::mutex> lock(done->lock);
        done->done = true;
        done->signal.notify_one();
    });
    std::unique_lock<std::mutex> lock(done->lock);
    while (!done->signal.wait_for(lock, std::chrono::milliseconds(50), [&] { return done->done; })) {
        if (m_stop)
            return;
    }
}

void ServerCore::TableLoop()
{
    m_tableThreadId = std::this_thread::get_id();
    std::vector<pollfd> waits;
    std::vector<int> ids;
    while (!m_stop) {
        waits.assign({ { m_wakeFd, POLLIN, 0 }, { m_listener.Fd(), POLLIN, 0 } });
        ids.clear();
        // The only real-time wait: a new connection's greeting.
        int timeout = -1;
        const auto now = ServerConnection::Clock::now();
        for (const auto& [id, entry] : m_connections) {
            waits.push_back({ entry.io->Fd(), static_cast<short>(POLLIN | (entry.io->WantsWrite() ? POLLOUT : 0)), 0 });
            ids.push_back(id);
            if (!entry.io->Greeted()) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(entry.io->GreetingDeadline() - now);
                int ms = left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        }
        if (::poll(waits.data(), waits.size(), timeout) < 0 && errno != EINTR)
            break;
        if (waits[0].revents) {
            uint64_t count;
            [[maybe_unused]] ssize_t got = ::read(m_wakeFd, &count, sizeof count);
        }
        RunTasksAndTimers();
        if (waits[1].revents)
            AcceptAll();
        for (size_t i = 0; i < ids.size() && !m_stop; ++i) {
            const short events = waits[i + 2].revents;
            Entry* entry = Find(ids[i]);
            if (!entry || !events)
                continue;
            ConnectionEnd end;
            if ((events & POLLOUT) && !entry->io->OnWritable(&end)) {
                End(ids[i], end);
                continue;
            }
            if (!(events & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const bool wasGreeted = entry->io->Greeted();
            std::vector<FramePeerMessage> requests;
            const bool open = entry->io->OnReadable(&requests, &end);
            if (!wasGreeted && entry->io->Greeted())
                Log(Who(ids[i]) + ": greeting accepted");
            for (FramePeerMessage& request : requests)
                HandleRequest(ids[i], std::move(request));
            if (!open)
                End(ids[i], end);
        }
        const auto after = ServerConnection::Clock::now();
        for (const auto& [id, entry] : m_connections) {
            if (!entry.io->Greeted() && after >= entry.io->GreetingDeadline())
                End(id, ConnectionEnd::NoGreeting);
            else if (entry.io->Drained())
                End(id, ConnectionEnd::Dropped);
        }
        while (!m_ending.empty()) {
            auto [id, end] = m_ending.front();
            m_ending.erase(m_ending.begin());
            RemoveConnection(id, end);
        }
    }
}

void ServerCore::RunTasksAndTimers()
{
    std::vector<std::function<void()>> tasks;
    std::vector<std::function<void()>> due;
    bool timersLeft;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        tasks.swap(m_tasks);
        const uint64_t now = PlatformClock::NowMs();
        while (!m_timers.empty() && m_timers.begin()->first <= now) {
            due.push_back(std::move(m_timers.begin()->second.second));
            m_timers.erase(m_timers.begin());
        }
        timersLeft = !m_timers.empty();
    }
    for (auto& task : tasks)
        task();
    for (auto& task : due)
        task();
    // The timer thread waits for the next one afresh.
    if (!due.empty() || timersLeft)
        SetEvent(m_timersChanged);
}

void ServerCore::TimerLoop()
{
    while (!m_stop) {
        DWORD wait = INFINITE;
        uint64_t next = UINT64_MAX;
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            if (!m_timers.empty()) {
                const uint64_t now = PlatformClock::NowMs();
                next = m_timers.begin()->first;
                wait = next <= now ? 0 : static_cast<DWORD>(std::min<uint64_t>(next - now, INFINITE - 1));
            }
        }
        // The clock may move on before the wait begins: the wait also ends once the next
        // timer's moment has come, whenever its time-out started.
        const auto due = [next] { return next != UINT64_MAX && PlatformClock::NowMs() >= next; };
        const DWORD woke = wait == 0 ? WAIT_TIMEOUT : vinq::base::WaitForObjectsOr(1, &m_timersChanged, FALSE, wait, due);
        // A timer is due: the table thread runs it and says when the timers changed.
        if (woke == WAIT_TIMEOUT || woke == WAIT_OBJECT_0 + 1) {
            Wake();
            WaitForSingleObject(m_timersChanged, INFINITE);
        }
    }
}

ServerCore::TimerId ServerCore::After(uint64_t delayMs, std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    TimerId id = ++m_nextTimer;
    m_timers.emplace(PlatformClock::NowMs() + delayMs, std::make_pair(id, std::move(task)));
    SetEvent(m_timersChanged);
    return id;
}

void ServerCore::Cancel(TimerId timer)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.first == timer) {
            m_timers.erase(it);
            return;
        }
    }
}

void ServerCore::AcceptAll()
{
    int fd;
    while ((fd = m_listener.Accept(0)) >= 0)
        AddConnection(fd);
}

void ServerCore::AddConnection(int fd)
{
    int id = ++m_nextConnection;
    m_connections[id].io = std::make_unique<ServerConnection>(fd, m_codec, m_greeting, m_options.greetingWaitMs);
    Log(Who(id) + ": connected");
}

int ServerCore::AddLocalConnection()
{
    // The table thread's loop knows only connections with a socket.
    if (m_tableThread.joinable())
        return 0;
    int id = ++m_nextConnection;
    m_connections[id];
    Log(Who(id) + ": connected locally");
    return id;
}

void ServerCore::DeliverLocal(int connectionId, int code, bool needReply, std::vector<BYTE> body)
{
    Entry* entry = Find(connectionId);
    if (!entry || entry->io)
        return;
    HandleRequest(connectionId, { ++entry->localMessages, needReply, code, std::move(body) });
    RunDueLocal();
}

bool ServerCore::NextTimer(uint64_t* atMs) const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (m_timers.empty())
        return false;
    *atMs = m_timers.begin()->first;
    return true;
}

void ServerCore::RunDueLocal()
{
    if (m_tableThread.joinable())
        return;
    RunTasksAndTimers();
    while (!m_ending.empty()) {
        auto [id, end] = m_ending.front();
        m_ending.erase(m_ending.begin());
        RemoveConnection(id, end);
    }
}

void ServerCore::End(int connectionId, ConnectionEnd end)
{
    m_ending.emplace_back(connectionId, end);
}

void ServerCore::HandleRequest(int connectionId, FramePeerMessage message)
{
    Entry* entry = Find(connectionId);
    if (!entry)
        return;
    ServerRequest request;
    request.connectionId = connectionId;
    request.messageNo = message.messageNo;
    request.needReply = message.needReply;
    request.code = message.code;
    request.body = std::move(message.data);
    Log(Who(connectionId)
        + Format(": request %d no %d, %zu bytes%s", request.code, request.messageNo, request.body.size(),
            request.needReply ? ", waits" : ""));
    if (request.needReply && !entry->owed.emplace(request.messageNo, std::chrono::steady_clock::now()).second) {
        // The client numbers every message anew; a repeat is not a request of this client.
        Log(Who(connectionId) + Format(": message number %d repeated, dropped", request.messageNo));
        Drop(connectionId);
        return;
    }
    HandlerEntry handler;
    bool found;
    {
        std::lock_guard<std::mutex> lock(m_handlerLock);
        auto it = m_handlers.find(request.code);
        found = it != m_handlers.end();
        if (found)
            handler = it->second;
    }
    if (request.code == kEnterGameCode) {
        EnterRequest enter;
        if (!ReadEnterRequest(request.body.data(), static_cast<int>(request.body.size()), &enter)) {
            Refuse(request, "not an enter request");
            return;
        }
        SetIdentity(connectionId, { enter.userId, enter.roomId, enter.tableNo, enter.chairNo, enter.lookOn });
    }
    if (!found) {
        if (request.needReply)
            Reply(request, kReplyUnsupported);
        else
            Log(Who(connectionId) + Format(": request %d has no handler", request.code));
        return;
    }
    if (static_cast<int>(request.body.size()) < handler.minBody) {
        Refuse(request, Format("body of %zu bytes, %d needed", request.body.size(), handler.minBody));
        return;
    }
    handler.handler(*this, request);
    if (request.needReply && !request.handled) {
        Log(Who(connectionId) + Format(": request %d left unanswered by its handler", request.code));
        Reply(request, kReplyUnsupported);
    }
}

void ServerCore::RemoveConnection(int connectionId, ConnectionEnd end)
{
    auto it = m_connections.find(connectionId);
    if (it == m_connections.end())
        return;
    Log(Who(connectionId) + ": " + ConnectionEndText(end));
    LeaveTable(connectionId, it->second);
    const bool hadIdentity = it->second.hasIdentity;
    const ConnectionIdentity identity = it->second.identity;
    m_connections.erase(it);
    CloseHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_handlerLock);
        handler = m_closeHandler;
    }
    if (handler)
        handler(*this, connectionId, hadIdentity ? &identity : nullptr);
}

void ServerCore::Reply(ServerRequest& request, int code, const std::vector<BYTE>& body, int pieceSize)
{
    if (request.handled) {
        Log(Who(request.connectionId) + Format(": a second answer to no %d refused", request.messageNo));
        return;
    }
    request.handled = true;
    if (!request.needReply) {
        Log(Who(request.connectionId) + Format(": no reply to no %d, which does not wait", request.messageNo));
        return;
    }
    SendReply(request.connectionId, request.messageNo, code, body, pieceSize);
}

ReplyToken ServerCore::Defer(ServerRequest& request)
{
    request.handled = true;
    return { request.connectionId, request.needReply ? request.messageNo : 0 };
}

void ServerCore::Reply(const ReplyToken& token, int code, const std::vector<BYTE>& body, int pieceSize)
{
    SendReply(token.connectionId, token.messageNo, code, body, pieceSize);
}

void ServerCore::ReplyAfter(ServerRequest& request, uint64_t delayMs, int code, std::vector<BYTE> body)
{
    ReplyToken token = Defer(request);
    After(delayMs, [this, token, code, body] { Reply(token, code, body); });
}

void ServerCore::Withhold(ServerRequest& request)
{
    request.handled = true;
    Log(Who(request.connectionId) + Format(": the reply to no %d is withheld", request.messageNo));
}

void ServerCore::Refuse(ServerRequest& request, const std::string& reason)
{
    request.handled = true;
    Log(Who(request.connectionId) + Format(": request %d refused: ", request.code) + reason);
    if (request.needReply)
        SendReply(request.connectionId, request.messageNo, kReplyRefused, {}, kMaxNetPiece);
}

bool ServerCore::SendReply(int connectionId, int messageNo, int code, const std::vector<BYTE>& body, int pieceSize)
{
    Entry* entry = Find(connectionId);
    if (!entry)
        return false;
    auto owed = entry->owed.find(messageNo);
    if (owed == entry->owed.end()) {
        // Only a waiting request that is still owed its reply gets one: anything else would be a
        // frame error at the client.
        Log(Who(connectionId) + Format(": reply %d to no %d refused: none is owed", code, messageNo));
        return false;
    }
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - owed->second);
    entry->owed.erase(owed);
    Log(Who(connectionId) + Format(": reply %d to no %d, %zu bytes, after %lld us", code, messageNo, body.size(),
        static_cast<long long>(delay.count())));
    if (entry->io && !entry->io->Reply(messageNo, code, body, pieceSize))
        End(connectionId, ConnectionEnd::NotReading);
    return true;
}

bool ServerCore::Push(int connectionId, int code, const std::vector<BYTE>& body, int pieceSize)
{
    if (code == NET_EVENT_CLOSED || code == NET_EVENT_ERROR) {
        Log(Format("push %d refused: the code of a client's local event", code));
        return false;
    }
    Entry* entry = Find(connectionId);
    if (!entry || (entry->io && (!entry->io->Greeted() || entry->io->Closing())))
        return false;
    Log(Who(connectionId) + Format(": push %d, %zu bytes", code, body.size()));
    if (entry->io && !entry->io->Push(code, body, pieceSize))
        End(connectionId, ConnectionEnd::NotReading);
    return true;
}

void ServerCore::PushToTable(int roomId, int tableNo, int code, const std::vector<BYTE>& body,
    int exceptConnectionId, int pieceSize)
{
    for (int connectionId : ConnectionsAt(roomId, tableNo)) {
        if (connectionId != exceptConnectionId)
            Push(connectionId, code, body, pieceSize);
    }
}

std::vector<int> ServerCore::Connections() const
{
    std::vector<int> ids;
    for (const auto& [id, entry] : m_connections)
        ids.push_back(id);
    return ids;
}

const ConnectionIdentity* ServerCore::IdentityOf(int connectionId) const
{
    const Entry* entry = Find(connectionId);
    return entry && entry->hasIdentity ? &entry->identity : nullptr;
}

void ServerCore::SetIdentity(int connectionId, const ConnectionIdentity& identity)
{
    Entry* entry = Find(connectionId);
    if (!entry)
        return;
    LeaveTable(connectionId, *entry);
    entry->identity = identity;
    entry->hasIdentity = true;
    if (identity.tableNo >= 0)
        m_tables[{ identity.roomId, identity.tableNo }].insert(connectionId);
    Log(Who(connectionId)
        + Format(": room %d table %d chair %d%s", identity.roomId, identity.tableNo, identity.chairNo,
            identity.lookOn ? " looking on" : ""));
}

void ServerCore::LeaveTable(int connectionId, Entry& entry)
{
    if (!entry.hasIdentity)
        return;
    auto table = m_tables.find({ entry.identity.roomId, entry.identity.tableNo });
    if (table == m_tables.end())
        return;
    table->second.erase(connectionId);
    if (table->second.empty())
        m_tables.erase(table);
}

std::vector<int> ServerCore::ConnectionsAt(int roomId, int tableNo) const
{
    auto table = m_tables.find({ roomId, tableNo });
    if (table == m_tables.end())
        return {};
    return std::vector<int>(table->second.begin(), table->second.end());
}

int ServerCore::FindUser(int userId) const
{
    for (const auto& [id, entry] : m_connections) {
        if (entry.hasIdentity && entry.identity.userId == userId)
            return id;
    }
    return 0;
}

void ServerCore::Drop(int connectionId)
{
    if (Entry* entry = Find(connectionId)) {
        Log(Who(connectionId) + ": dropping");
        if (entry->io)
            entry->io->Close();
        else
            End(connectionId, ConnectionEnd::Dropped);
    }
}

void ServerCore::SendRaw(int connectionId, std::vector<BYTE> bytes)
{
    if (Entry* entry = Find(connectionId)) {
        Log(Who(connectionId) + Format(": %zu raw bytes", bytes.size()));
        if (entry->io && !entry->io->SendRaw(std::move(bytes)))
            End(connectionId, ConnectionEnd::NotReading);
    }
}

void ServerCore::SendFaultyFrame(int connectionId, FrameFault fault)
{
    std::vector<BYTE> bytes;
    if (fault == FrameFault::BadChecksum) {
        NetFrameHeader header;
        header.nType = FRAME_MESSAGE;
        header.nMessageNo = 1;
        header.nPieceIndex = 1;
        header.bLastPiece = 1;
        const BYTE piece[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
        CNetBuffer frame;
        net::BuildNetFrame(piece, sizeof piece, header, TRUE, frame);
        bytes.assign(frame.GetAt(0), frame.GetAt(0) + frame.GetLength());
        bytes[4 + offsetof(NetFrameHeader, nCrc)] ^= 0xFF;
    } else {
        const int32_t length = kMaxNetPiece + 57;
        bytes.resize(4 + length);
        std::memcpy(bytes.data(), &length, 4);
    }
    Log(Who(connectionId) + (fault == FrameFault::BadChecksum ? ": a frame with a bad checksum" : ": an over-long frame"));
    SendRaw(connectionId, std::move(bytes));
}

void ServerCore::Log(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_logLock);
    if (m_options.log)
        m_options.log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

ServerCore::Entry* ServerCore::Find(int connectionId)
{
    auto it = m_connections.find(connectionId);
    return it == m_connections.end() ? nullptr : &it->second;
}

const ServerCore::Entry* ServerCore::Find(int connectionId) const
{
    auto it = m_connections.find(connectionId);
    return it == m_connections.end() ? nullptr : &it->second;
}

std::string ServerCore::Who(int connectionId) const
{
    const Entry* entry = Find(connectionId);
    if (entry && entry->hasIdentity)
        return Format("conn %d (uid %d)", connectionId, entry->identity.userId);
    return Format("conn %d", connectionId);
}

} // namespace vinq::peers
