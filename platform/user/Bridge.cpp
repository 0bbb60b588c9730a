#include "platform/user/Bridge.h"

#include "platform/user/BridgeFolder.h"
#include "platform/user/BridgeWire.h"
#include "platform/display/Desktop.h"
#include "platform/base/Transfer.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowTree.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using vinq::base::AddShutdownHook;
using vinq::user::BridgeFolder;
using vinq::user::BridgeReply;
using vinq::user::BridgeRequest;
using vinq::user::ClassKey;
using vinq::user::RemoteIsWindow;
using vinq::user::SentMessage;
using vinq::user::StopBridge;
using vinq::user::UserLock;
using vinq::user::WaitForSentReply;
using vinq::user::WakeQueues;
using vinq::user::WindowManager;
using vinq::user::kBridgeIsWindow;
using vinq::user::kBridgeMouse;
using vinq::user::kBridgeWindows;
using vinq::user::kBridgeMagic;
using vinq::user::kBridgeMaxData;
using vinq::user::kBridgePost;
using vinq::user::kBridgeSend;

namespace {

struct BridgeState {
    std::mutex lock;
    bool started { false };
    std::string folder;
    std::string socketPath;
    vinq::base::UniqueFd listenFd;
    vinq::base::UniqueFd stopRead;
    vinq::base::UniqueFd stopWrite;
    HANDLE listener { nullptr };
    // Requests accepted and not yet answered; the bridge stops only once they are.
    int serving { 0 };
    std::condition_variable served;
    std::set<uint32_t> published;
    std::set<UINT> allowed;
    bool input { false };
};

BridgeState& State()
{
    static BridgeState* state = new BridgeState;
    return *state;
}

std::string WindowFile(const std::string& folder, uint32_t id) { return folder + "/win-" + std::to_string(id); }

std::string SocketPathOf(const std::string& folder, long pid)
{
    return folder + "/bridge-" + std::to_string(pid) + ".sock";
}

bool PeerIsSameUser(int fd, pid_t* pid)
{
    ucred cred {};
    socklen_t length = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    if (pid)
        *pid = cred.pid;
    return cred.uid == getuid();
}

// WM_COPYDATA crosses only as a send, whose data the record carries; posted, its lParam would
// be a pointer of the peer's choosing.
bool Allowed(UINT message, uint32_t kind)
{
    if (message == WM_COPYDATA)
        return kind == kBridgeSend;
    std::lock_guard<std::mutex> guard(State().lock);
    return State().allowed.count(message) != 0;
}

bool InputAllowed()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().input;
}

// A mouse event of a peer's record; false when its kind, button or point is none.
bool MouseEventOf(const BridgeRequest& request, vinq::display::InputEvent* event)
{
    using Kind = vinq::display::InputEvent::Kind;
    constexpr int64_t kFarthest = 1 << 20;
    const auto x = static_cast<int64_t>(request.wParam);
    const int64_t y = request.lParam;
    if (request.message > static_cast<uint32_t>(Kind::ButtonUp) || request.copyDataCode > 2 || x < -kFarthest
        || x > kFarthest || y < -kFarthest || y > kFarthest)
        return false;
    event->kind = static_cast<Kind>(request.message);
    event->x = static_cast<int>(x);
    event->y = static_cast<int>(y);
    event->button = static_cast<int>(request.copyDataCode);
    return true;
}

bool Published(uint32_t id)
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().published.count(id) != 0;
}

void SetTimeouts(int fd, DWORD timeoutMs)
{
    if (timeoutMs == INFINITE)
        return;
    double seconds = PlatformClock::RealSecondsFor(timeoutMs);
    if (seconds < 0)
        return;
    seconds += 1.0;
    timeval tv { static_cast<time_t>(seconds), static_cast<suseconds_t>((seconds - static_cast<time_t>(seconds)) * 1e6) };
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

// How long a stopping bridge waits for the answers still due: a post that ends this process
// must still be answered as delivered.
const std::chrono::seconds kStopWaitsForAnswers(1);

void Served()
{
    BridgeState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    --s.serving;
    s.served.notify_all();
}

// One request of a peer, on a thread of its own (a send may wait for a while); counted in
// serving by the listener.
DWORD ServeConnection(LPVOID parameter)
{
    {
        vinq::base::UniqueFd connection(static_cast<int>(reinterpret_cast<intptr_t>(parameter)));
        pid_t peer = 0;
        if (PeerIsSameUser(connection.Get(), &peer))
            vinq::user::ServeBridgeRequest(connection.Get(), peer);
        else
            PlatformTrace("bridge: refused a connection of another user (pid %d)", static_cast<int>(peer));
    }
    Served();
    return 0;
}

DWORD Listen(LPVOID)
{
    BridgeState& s = State();
    for (;;) {
        pollfd fds[2] = { { s.listenFd.Get(), POLLIN, 0 }, { s.stopRead.Get(), POLLIN, 0 } };
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            break;
        if (!(fds[0].revents & POLLIN))
            continue;
        int fd = accept4(s.listenFd.Get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            ++s.serving;
        }
        HANDLE thread = CreateThread(nullptr, 0, &ServeConnection, reinterpret_cast<LPVOID>(static_cast<intptr_t>(fd)), 0, nullptr);
        if (thread) {
            CloseHandle(thread);
        } else {
            close(fd);
            Served();
        }
    }
    return 0;
}

// Opens the socket; *startListener tells the caller to start the listener, which it does with the
// bridge's lock released (a new thread's queue is attached under the windowing lock).
bool StartLocked(BridgeState& s, bool* startListener)
{
    *startListener = false;
    if (s.started)
        return true;
    s.folder = BridgeFolder();
    if (s.folder.empty())
        return false;
    s.socketPath = SocketPathOf(s.folder, static_cast<long>(getpid()));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (s.socketPath.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, s.socketPath.c_str(), s.socketPath.size() + 1);
    vinq::base::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
        return false;
    unlink(s.socketPath.c_str());
    int stopPipe[2];
    if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd.Get(), 16) != 0
        || pipe2(stopPipe, O_CLOEXEC) != 0)
        return false;
    s.listenFd = std::move(fd);
    s.stopRead.Reset(stopPipe[0]);
    s.stopWrite.Reset(stopPipe[1]);
    s.started = true;
    *startListener = true;
    return true;
}

bool Start()
{
    BridgeState& s = State();
    bool startListener;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!StartLocked(s, &startListener))
            return false;
    }
    if (!startListener)
        return true;
    HANDLE listener = CreateThread(nullptr, 0, &Listen, nullptr, 0, nullptr);
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.listener = listener;
    }
    static std::once_flag hook;
    std::call_once(hook, [] { AddShutdownHook(&StopBridge); });
    return listener != nullptr;
}

// The process of another id that published a window, by its publication; 0 when none did.
long PublisherOf(uint32_t id, std::string* folder, std::string* windowFile)
{
    *folder = BridgeFolder();
    if (folder->empty())
        return 0;
    *windowFile = WindowFile(*folder, id);
    vinq::base::UniqueFile file(std::fopen(windowFile->c_str(), "r"));
    if (!file)
        return 0;
    long pid = 0;
    bool read = std::fscanf(file.get(), "%ld", &pid) == 1;
    if (!read || pid <= 0 || pid == static_cast<long>(getpid()))
        return 0;
    return pid;
}

// The socket of the process that published a window; empty when none did.
std::string PeerSocketOf(uint32_t id, std::string* windowFile)
{
    std::string folder;
    long pid = PublisherOf(id, &folder, windowFile);
    return pid ? SocketPathOf(folder, pid) : std::string();
}

// One request to the process that published window id; false when it cannot be reached.
bool Transact(uint32_t id, BridgeRequest request, const std::vector<uint8_t>& data, DWORD timeoutMs, BridgeReply* reply,
    std::string* answer = nullptr)
{
    std::string windowFile;
    std::string path = PeerSocketOf(id, &windowFile);
    if (path.empty())
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    vinq::base::UniqueFd connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    int fd = connection.Get();
    if (fd < 0)
        return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        // Its process is gone: the publication is stale.
        if (errno == ECONNREFUSED || errno == ENOENT)
            unlink(windowFile.c_str());
        return false;
    }
    bool ok = PeerIsSameUser(fd, nullptr);
    SetTimeouts(fd, timeoutMs);
    request.magic = kBridgeMagic;
    request.hwnd = id;
    request.dataLength = static_cast<uint32_t>(data.size());
    if (!ok || !vinq::base::SendAll(fd, &request, sizeof(request))
        || (!data.empty() && !vinq::base::SendAll(fd, data.data(), data.size()))
        || !vinq::base::ReadAll(fd, reply, sizeof(*reply)) || reply->magic != kBridgeMagic)
        return false;
    if (!answer || !reply->ok)
        return true;
    if (reply->result < 0 || reply->result > static_cast<int64_t>(kBridgeMaxData))
        return false;
    answer->assign(static_cast<size_t>(reply->result), '\0');
    return answer->empty() || vinq::base::ReadAll(fd, answer->data(), answer->size());
}

struct RemoteCall {
    std::shared_ptr<SentMessage> sent;
    uint32_t id;
    BridgeRequest request;
    std::vector<uint8_t> data;
    DWORD timeoutMs;
};

// Talks to the peer off the calling thread, so the caller can go on handling what is sent
// to its own windows meanwhile (the hall answers a registration inside its handler).
DWORD RunRemoteCall(LPVOID parameter)
{
    std::unique_ptr<RemoteCall> call(static_cast<RemoteCall*>(parameter));
    BridgeReply reply {};
    bool ok = Transact(call->id, call->request, call->data, call->timeoutMs, &reply) && reply.ok;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        call->sent->result = static_cast<LRESULT>(reply.result);
        call->sent->failed = !ok;
        call->sent->done = true;
    }
    WakeQueues();
    return 0;
}

} // namespace

void vinq::user::ServeBridgeRequest(int fd, pid_t peer)
{
    BridgeRequest request {};
    BridgeReply reply { kBridgeMagic, 0, 0 };
    std::vector<uint8_t> data;
    if (!vinq::base::ReadAll(fd, &request, sizeof(request)) || request.magic != kBridgeMagic
        || request.dataLength > kBridgeMaxData)
        return;
    data.resize(request.dataLength);
    if (!data.empty() && !vinq::base::ReadAll(fd, data.data(), data.size()))
        return;
    HWND hwnd = IdToHandle<HWND>(request.hwnd);
    bool reachable = Published(request.hwnd) && IsWindow(hwnd);
    switch (request.kind) {
    case kBridgeIsWindow:
        reply.ok = reachable;
        break;
    case kBridgePost:
    case kBridgeSend:
        if (!reachable || !Allowed(request.message, request.kind)) {
            PlatformTrace("bridge: dropped message 0x%X to window %u from pid %d", request.message, request.hwnd,
                static_cast<int>(peer));
            break;
        }
        if (request.kind == kBridgePost) {
            reply.ok = PostMessage(hwnd, request.message, static_cast<WPARAM>(request.wParam),
                static_cast<LPARAM>(request.lParam));
        } else {
            COPYDATASTRUCT copy { static_cast<ULONG_PTR>(request.copyDataCode), static_cast<DWORD>(data.size()),
                data.empty() ? nullptr : data.data() };
            LPARAM lParam = request.message == WM_COPYDATA ? reinterpret_cast<LPARAM>(&copy)
                                                           : static_cast<LPARAM>(request.lParam);
            DWORD_PTR result = 0;
            reply.ok = SendMessageTimeout(hwnd, request.message, static_cast<WPARAM>(request.wParam), lParam,
                           SMTO_NORMAL, request.timeoutMs, &result)
                != 0;
            reply.result = static_cast<int64_t>(result);
        }
        break;
    case kBridgeMouse: {
        vinq::display::InputEvent event;
        if (!reachable || !InputAllowed() || !MouseEventOf(request, &event)) {
            PlatformTrace("bridge: dropped a mouse event for window %u from pid %d", request.hwnd, static_cast<int>(peer));
            break;
        }
        vinq::display::Desktop::Get().Inject(event);
        reply.ok = 1;
        break;
    }
    case kBridgeWindows: {
        if (!reachable || !InputAllowed()) {
            PlatformTrace("bridge: refused the windows to pid %d", static_cast<int>(peer));
            break;
        }
        const std::string tree = vinq::user::FormatWindowTree(vinq::user::DescribeWindows(true));
        if (tree.size() > kBridgeMaxData)
            break;
        reply.ok = 1;
        reply.result = static_cast<int64_t>(tree.size());
        if (vinq::base::SendAll(fd, &reply, sizeof(reply)))
            vinq::base::SendAll(fd, tree.data(), tree.size());
        return;
    }
    default:
        break;
    }
    vinq::base::SendAll(fd, &reply, sizeof(reply));
}

BOOL vinq::user::PublishWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    char className[256] = {};
    GetClassName(hwnd, className, sizeof(className));
    if (!Start())
        return FALSE;
    BridgeState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    uint32_t id = HandleToId(hwnd);
    std::string file = WindowFile(s.folder, id);
    std::string temp = file + ".new";
    vinq::base::UniqueFile out(std::fopen(temp.c_str(), "w"));
    if (!out)
        return FALSE;
    std::fprintf(out.get(), "%ld %s\n", static_cast<long>(getpid()), className);
    out.reset();
    if (std::rename(temp.c_str(), file.c_str()) != 0)
        return FALSE;
    s.published.insert(id);
    return TRUE;
}

BOOL vinq::user::UnpublishWindow(HWND hwnd)
{
    BridgeState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    uint32_t id = HandleToId(hwnd);
    if (!s.published.erase(id))
        return FALSE;
    unlink(WindowFile(s.folder, id).c_str());
    return TRUE;
}

void vinq::user::BridgeWindowGone(HWND hwnd)
{
    BridgeState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    uint32_t id = HandleToId(hwnd);
    if (s.published.erase(id))
        unlink(WindowFile(s.folder, id).c_str());
}

void vinq::user::AllowCrossProcessMessage(UINT message)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().allowed.insert(message);
}

void vinq::user::AllowCrossProcessInput()
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().input = true;
}

std::string vinq::user::BridgeSocketPath()
{
    Start();
    BridgeState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.socketPath;
}

void vinq::user::StopBridge()
{
    BridgeState& s = State();
    HANDLE listener;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.started)
            return;
        s.started = false;
        for (uint32_t id : s.published)
            unlink(WindowFile(s.folder, id).c_str());
        s.published.clear();
        char stop = 1;
        if (write(s.stopWrite.Get(), &stop, 1) != 1)
            PlatformTrace("bridge: could not stop the listener");
        listener = s.listener;
        s.listener = nullptr;
    }
    if (listener) {
        WaitForSingleObject(listener, INFINITE);
        CloseHandle(listener);
    }
    std::unique_lock<std::mutex> guard(s.lock);
    // Real time: this runs as the process ends, when no test drives the clock.
    s.served.wait_for(guard, kStopWaitsForAnswers, [&] { return s.serving == 0; });
    s.listenFd.Reset();
    s.stopRead.Reset();
    s.stopWrite.Reset();
    unlink(s.socketPath.c_str());
}

BOOL vinq::user::RemoteIsWindow(HWND hwnd)
{
    BridgeReply reply {};
    BridgeRequest request {};
    request.kind = kBridgeIsWindow;
    return Transact(HandleToId(hwnd), request, {}, 5000, &reply) && reply.ok;
}

DWORD vinq::user::RemoteWindowProcessId(HWND hwnd)
{
    std::string folder, windowFile;
    long pid = PublisherOf(HandleToId(hwnd), &folder, &windowFile);
    // The publication names the process; the window counts only while that process has it.
    return pid && RemoteIsWindow(hwnd) ? static_cast<DWORD>(pid) : 0;
}

HWND vinq::user::RemoteFindWindow(LPCSTR className, LPCSTR windowName)
{
    // Published windows are found by class; a title is known only in their own process.
    if (!className || IS_INTRESOURCE(className) || windowName)
        return nullptr;
    std::string folder = BridgeFolder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir)
        return nullptr;
    std::vector<uint32_t> candidates;
    std::string wanted = ClassKey(className);
    while (dirent* entry = readdir(dir)) {
        unsigned long id = 0;
        char rest = 0;
        if (std::sscanf(entry->d_name, "win-%lu%c", &id, &rest) != 1)
            continue;
        vinq::base::UniqueFile file(std::fopen((folder + "/" + entry->d_name).c_str(), "r"));
        if (!file)
            continue;
        long pid = 0;
        char cls[256] = {};
        bool read = std::fscanf(file.get(), "%ld %255[^\n]", &pid, cls) == 2;
        if (read && ClassKey(cls) == wanted)
            candidates.push_back(static_cast<uint32_t>(id));
    }
    closedir(dir);
    for (uint32_t id : candidates) {
        HWND hwnd = IdToHandle<HWND>(id);
        if (RemoteIsWindow(hwnd))
            return hwnd;
    }
    return nullptr;
}

bool vinq::user::RemotePost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    BridgeRequest request {};
    request.kind = kBridgePost;
    request.message = message;
    request.wParam = wParam;
    request.lParam = lParam;
    BridgeReply reply {};
    return Transact(HandleToId(hwnd), request, {}, 5000, &reply) && reply.ok;
}

bool vinq::user::RemoteSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result)
{
    auto call = std::make_unique<RemoteCall>();
    call->sent = std::make_shared<SentMessage>();
    call->id = HandleToId(hwnd);
    call->request.kind = kBridgeSend;
    call->request.message = message;
    call->request.wParam = wParam;
    call->request.timeoutMs = timeoutMs;
    if (message == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!copy || copy->cbData > kBridgeMaxData)
            return false;
        const auto* bytes = static_cast<const uint8_t*>(copy->lpData);
        call->data.assign(bytes, bytes + (bytes ? copy->cbData : 0));
        call->request.copyDataCode = copy->dwData;
    } else {
        call->request.lParam = lParam;
    }
    auto sent = call->sent;
    auto queue = WindowManager::Get().CurrentQueue();
    HANDLE thread = CreateThread(nullptr, 0, &RunRemoteCall, call.get(), 0, nullptr);
    if (!thread)
        return false;
    call.release();
    CloseHandle(thread);
    if (!WaitForSentReply(queue, sent, timeoutMs, result))
        return false;
    std::lock_guard<std::mutex> guard(UserLock());
    if (sent->failed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

BOOL vinq::user::PostRemoteMouse(HWND published, vinq::display::InputEvent::Kind kind, POINT screen, int button)
{
    BridgeRequest request {};
    request.kind = kBridgeMouse;
    request.message = static_cast<uint32_t>(kind);
    request.wParam = static_cast<uint64_t>(static_cast<int64_t>(screen.x));
    request.lParam = screen.y;
    request.copyDataCode = static_cast<uint64_t>(button);
    BridgeReply reply {};
    return Transact(HandleToId(published), request, {}, 5000, &reply) && reply.ok;
}

BOOL vinq::user::ReadRemoteWindows(HWND published, std::string* tree)
{
    BridgeRequest request {};
    request.kind = kBridgeWindows;
    BridgeReply reply {};
    return Transact(HandleToId(published), request, {}, 10000, &reply, tree) && reply.ok;
}
