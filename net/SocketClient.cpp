#include "net/SocketClient.h"

#include "net/SocketHelpers.h"
#include "net/WireFormat.h"
#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/user/WinUser.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

const char kSocketWindowClass[] = "Vek Socket Window";
// How long a sender looks for its reply before it sleeps: about a round trip on loopback.
const std::chrono::microseconds kReplyLook(100);

volatile LONG g_connectionCounter = 0;

// Counts a sender in flight for as long as it lives.
class ReleaseBusyCount {
public:
    explicit ReleaseBusyCount(volatile LONG& count) : m_count(count) { InterlockedIncrement(&m_count); }
    ~ReleaseBusyCount() { InterlockedDecrement(&m_count); }
    ReleaseBusyCount(const ReleaseBusyCount&) = delete;
    ReleaseBusyCount& operator=(const ReleaseBusyCount&) = delete;

private:
    volatile LONG& m_count;
};

void CloseEvent(std::atomic<HANDLE>& event)
{
    HANDLE handle = event.exchange(nullptr);
    if (handle)
        CloseHandle(handle);
}

} // namespace

namespace vinq::net {

// Routes the reader's calls of one peer through the client's own operations.
class CPeerFrameHandler : public IFrameHandler, public IAssemblySink {
public:
    CPeerFrameHandler(CSocketClient& client, NetPeer& peer) : m_client(client), m_peer(peer) { }
    BOOL CheckFrame(BYTE* frame, int length) override { return m_client.CheckFrame(frame, length, m_peer); }
    BOOL HandleFrame(const BYTE* frame, int length) override { return m_client.HandleFrame(frame, length, m_peer); }
    BOOL OnMessageComplete(const BYTE* bytes, int length) override
    {
        return m_client.OnMessageComplete(bytes, length, m_peer);
    }
    BOOL OnReplyComplete(const BYTE* bytes, int length) override { return m_client.OnReplyComplete(bytes, length, m_peer); }

private:
    CSocketClient& m_client;
    NetPeer& m_peer;
};

} // namespace vinq::net

NetPeer::~NetPeer()
{
    if (hReplyEvent)
        CloseHandle(hReplyEvent);
    FreeNetMessage(&reply);
}

int NextConnectionId()
{
    return InterlockedIncrement(&g_connectionCounter);
}

CString MakePeerKey(LPCSTR host, int port)
{
    char shortHost[32] = "";
    if (host)
        GbkCopyField(shortHost, sizeof shortHost, host);
    CString key;
    key.Format("%s:%d", shortHost, port);
    return key;
}

BOOL RegisterSocketWindowClass()
{
    WNDCLASSA wc {};
    wc.style = 0;
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = nullptr;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = kSocketWindowClass;
    return RegisterClass(&wc) != 0;
}

void UnregisterSocketWindowClass()
{
    UnregisterClass(kSocketWindowClass, nullptr);
}

CSocketClient::CSocketClient(const vinq::net::CodecParams& codec, int checksum, int maxPiece)
    : m_codec(codec)
    , m_checksum(checksum)
    , m_maxPiece(maxPiece < 1 || maxPiece > kMaxNetPiece ? kMaxNetPiece : maxPiece)
{
}

// A client dropped while open would leave its worker running on freed memory.
CSocketClient::~CSocketClient()
{
    CSocketClient::Close();
}

BOOL CSocketClient::Connect(LPCSTR host, int port, int connectTimeout, HWND ownerWindow, DWORD ownerThread,
    BOOL greetingWait, const BYTE* greeting, int greetingLength, DWORD greetingWaitMs, int)
{
    SOCKET s = CreateSocket();
    if (s == INVALID_SOCKET)
        return FALSE;
    return Open(s, ownerWindow, ownerThread, greetingWait, greeting, greetingLength, greetingWaitMs, host, port,
        connectTimeout, FALSE);
}

BOOL CSocketClient::Attach(SOCKET s, HWND ownerWindow, DWORD ownerThread, BOOL greetingWait, const BYTE* greeting,
    int greetingLength, DWORD greetingWaitMs, LPCSTR host, int port, int connectTimeout)
{
    return Open(s, ownerWindow, ownerThread, greetingWait, greeting, greetingLength, greetingWaitMs, host, port,
        connectTimeout, TRUE);
}

int CSocketClient::GetConnectionId() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_connectionId), 0, 0);
}

void CSocketClient::SetConnectionId(int id)
{
    InterlockedExchange(&m_connectionId, id);
}

BOOL CSocketClient::IsConnected() const
{
    return IsSocketConnected(m_socket.load());
}

BOOL CSocketClient::SetCodecParams(const vinq::net::CodecParams& codec)
{
    m_codec = codec;
    m_sendCodec.SetParams(codec);
    m_receiveCodec.SetParams(codec);
    return TRUE;
}

BOOL CSocketClient::Open(SOCKET s, HWND ownerWindow, DWORD ownerThread, BOOL greetingWait, const BYTE* greeting,
    int greetingLength, DWORD greetingWaitMs, LPCSTR host, int port, int connectTimeout, BOOL alreadyConnected)
{
    m_ownerWindow = ownerWindow;
    m_ownerThread = ownerThread;
    m_greetingWait = greetingWait;
    m_stopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_writableEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_readyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_socket = s;
    SetConnectionId(NextConnectionId());
    if (!m_stopEvent.load() || !m_writableEvent.load() || !m_readyEvent.load()
        || !ConnectSocket(host, port, connectTimeout, alreadyConnected)) {
        Close();
        return FALSE;
    }
    // Requests are small and wait for their replies: none may sit in the stack waiting to be
    // joined by more. An attached socket, connected by the proxy handshake, gets it too.
    const int noDelay = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &noDelay, static_cast<int>(sizeof noDelay));
    if (!AddPeer(host, port) || (!greetingWait && !SendRaw(greeting, greetingLength, host, port))) {
        Close();
        return FALSE;
    }
    unsigned threadId = 0;
    m_workerThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, SocketWorkerThreadProc, this, 0, &threadId));
    m_workerThreadId = threadId;
    if (!m_workerThread || !WaitWorkerReady(threadId)) {
        Close();
        return FALSE;
    }
    if (greetingWait && !WaitGreeting(greetingWaitMs, host, port)) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CSocketClient::Close()
{
    HANDLE stop = m_stopEvent.load();
    if (stop)
        SetEvent(stop);
    // The worker is stopped by its thread id, whether or not its window came up, and joined:
    // the peers it uses are freed below.
    if (m_workerThread) {
        PostThreadMessage(m_workerThreadId, WM_QUIT, 0, 0);
        WaitForSingleObject(m_workerThread, INFINITE);
        CloseHandle(m_workerThread);
        m_workerThread = nullptr;
        m_workerThreadId = 0;
    }
    SOCKET s = m_socket.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET)
        closesocket(s);
    SetConnectionId(0);
    m_bytesRead = 0;
    m_readEvents = 0;
    MarkPeersClosed();
    for (int i = 0; i < 30 && InterlockedCompareExchange(&m_sendersInFlight, 0, 0) > 0; ++i)
        Sleep(100);
    RemoveAllPeers();
    InterlockedExchange(&m_sendersInFlight, 0);
    CloseEvent(m_writableEvent);
    CloseEvent(m_stopEvent);
    CloseEvent(m_readyEvent);
}

void CSocketClient::MarkPeersClosed()
{
    std::lock_guard<std::mutex> lock(m_objectLock);
    for (auto& [key, peer] : m_peers)
        InterlockedIncrement(&peer->nClosed);
}

void CSocketClient::RemoveAllPeers()
{
    std::lock_guard<std::mutex> lock(m_objectLock);
    m_peers.clear();
}

BOOL CSocketClient::AddPeer(LPCSTR host, int port)
{
    auto peer = std::make_shared<NetPeer>();
    peer->hReplyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!peer->hReplyEvent)
        return FALSE;
    peer->frames.SetRouteIds(static_cast<int>(m_socket.load()), GetConnectionId());
    SetPeer(host, port, std::move(peer));
    return TRUE;
}

std::shared_ptr<NetPeer> CSocketClient::FindPeer(LPCSTR host, int port, CString* key)
{
    CString peerKey = MakePeerKey(host, port);
    if (key)
        *key = peerKey;
    std::lock_guard<std::mutex> lock(m_objectLock);
    auto found = m_peers.find(peerKey);
    return found == m_peers.end() ? nullptr : found->second;
}

std::shared_ptr<NetPeer> CSocketClient::GetFirstPeer(CString* key)
{
    std::lock_guard<std::mutex> lock(m_objectLock);
    if (m_peers.empty())
        return nullptr;
    if (key)
        *key = m_peers.begin()->first;
    return m_peers.begin()->second;
}

void CSocketClient::SetPeer(LPCSTR host, int port, std::shared_ptr<NetPeer> peer)
{
    std::lock_guard<std::mutex> lock(m_objectLock);
    m_peers[MakePeerKey(host, port)] = std::move(peer);
}

SOCKET CSocketClient::CreateSocket()
{
    return socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

BOOL CSocketClient::ConnectSocket(LPCSTR host, int port, int timeoutSeconds, BOOL alreadyConnected)
{
    if (alreadyConnected)
        return TRUE;
    SOCKET s = m_socket.load();
    sockaddr_in address;
    if (!ResolveAddress(host, port, &address))
        return FALSE;
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) == SOCKET_ERROR)
        return FALSE;
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), static_cast<int>(sizeof address)) == 0)
        return TRUE;
    if (WSAGetLastError() != WSAEWOULDBLOCK || s >= FD_SETSIZE)
        return FALSE;
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(static_cast<int>(s), &writable);
    FD_SET(static_cast<int>(s), &failed);
    timeval timeout { timeoutSeconds, 0 };
    if (select(static_cast<int>(s) + 1, nullptr, &writable, &failed, &timeout) <= 0)
        return FALSE;
    int error = 0;
    int length = sizeof error;
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == SOCKET_ERROR || error != 0)
        return FALSE;
    return FD_ISSET(static_cast<int>(s), &writable);
}

BOOL CSocketClient::BindSocket(LPCSTR host, int port)
{
    sockaddr_in address;
    if (!ResolveAddress(host, port, &address))
        return FALSE;
    return bind(m_socket.load(), reinterpret_cast<const sockaddr*>(&address), static_cast<int>(sizeof address)) == 0;
}

HWND CSocketClient::CreateNotifyWindow()
{
    return CreateWindowEx(0, kSocketWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
        nullptr);
}

BOOL CSocketClient::WaitWorkerReady(DWORD workerThreadId)
{
    for (int attempt = 0;; ++attempt) {
        if (WaitForSingleObject(m_stopEvent.load(), 100) == WAIT_OBJECT_0)
            return FALSE;
        if (PostThreadMessage(workerThreadId, WM_SOCKET_READY, 0, 0))
            break;
        if (attempt >= 50)
            return FALSE;
    }
    WaitForSingleObject(m_readyEvent.load(), 100);
    return TRUE;
}

unsigned CSocketClient::SocketWorkerThreadProc(void* parameter)
{
    static_cast<CSocketClient*>(parameter)->WorkerMain();
    return 0;
}

void CSocketClient::WorkerMain()
{
    HWND window = CreateNotifyWindow();
    if (!window)
        return;
    m_hiddenWindow = window;
    if (WSAAsyncSelect(m_socket.load(), window, WM_SOCKET_SELECT, FD_READ | FD_WRITE | FD_CLOSE) == SOCKET_ERROR) {
        m_hiddenWindow = nullptr;
        DestroyWindow(window);
        return;
    }
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_SOCKET_READY && !msg.hwnd)
            SetEvent(m_readyEvent.load());
        if (msg.message == WM_SOCKET_SELECT && msg.hwnd == window) {
            if (WSAGETSELECTERROR(msg.lParam)) {
                OnSocketError();
                continue;
            }
            switch (WSAGETSELECTEVENT(msg.lParam)) {
            case FD_READ:
                if (!OnSocketRead())
                    OnSocketError();
                break;
            case FD_WRITE:
                OnSocketWrite();
                break;
            case FD_CLOSE:
                OnSocketClose();
                break;
            default:
                break;
            }
            continue;
        }
        DispatchMessage(&msg);
    }
    // No notification may reach the window once it is gone.
    WSAAsyncSelect(m_socket.load(), window, 0, 0);
    m_hiddenWindow = nullptr;
    DestroyWindow(window);
}

BOOL CSocketClient::CheckFrame(BYTE* frame, int length, NetPeer&)
{
    return vinq::net::CheckNetFrame(frame, length, m_maxPiece);
}

BOOL CSocketClient::HandleFrame(const BYTE* frame, int length, NetPeer& peer)
{
    vinq::net::CPeerFrameHandler sink(*this, peer);
    return peer.frames.HandleFrame(frame, length, sink);
}

BOOL CSocketClient::PostToOwner(NetRoute* route, NetMessage* message)
{
    BOOL posted = FALSE;
    if (m_ownerWindow)
        posted = PostMessage(m_ownerWindow, WM_GAME_SOCKET_EVENT, reinterpret_cast<WPARAM>(route),
            reinterpret_cast<LPARAM>(message));
    else if (m_ownerThread)
        posted = PostThreadMessage(m_ownerThread, WM_GAME_SOCKET_EVENT, reinterpret_cast<WPARAM>(route),
            reinterpret_cast<LPARAM>(message));
    if (!posted)
        vinq::net::DeleteNetRecords(route, message);
    return posted;
}

BOOL CSocketClient::OnMessageComplete(const BYTE* bytes, int length, NetPeer&)
{
    NetRoute* route;
    NetMessage* message;
    if (!DecodeNetMessage(bytes, length, &route, &message, m_receiveCodec, m_maxPiece))
        return FALSE;
    PostToOwner(route, message);
    return TRUE;
}

BOOL CSocketClient::OnReplyComplete(const BYTE* bytes, int length, NetPeer& peer)
{
    NetRoute* route;
    NetMessage* message;
    if (!DecodeNetMessage(bytes, length, &route, &message, m_receiveCodec, m_maxPiece))
        return FALSE;
    {
        // Only the reply the current request waits for may wake it: a sender registers its
        // number under the same lock before it sends.
        std::lock_guard<std::mutex> lock(peer.replyLock);
        int expected = 0;
        GetExpectedReply(&expected, nullptr, peer);
        if (expected == route->nMessageNo) {
            FreeNetMessage(&peer.reply);
            CopyNetMessage(&peer.reply, message);
            ExpectReply(0, peer);
            peer.replyReady = true;
            SetEvent(peer.hReplyEvent);
        }
    }
    vinq::net::DeleteNetRecords(route, message);
    return TRUE;
}

void CSocketClient::PostLocalEvent(int code)
{
    if (!m_ownerWindow && !m_ownerThread)
        return;
    auto* route = new NetRoute;
    route->nSocket = static_cast<int32_t>(m_socket.load());
    route->nConnectionId = GetConnectionId();
    auto* message = new NetMessage;
    message->header.nCode = code;
    PostToOwner(route, message);
}

void CSocketClient::OnSocketError()
{
    PostLocalEvent(NET_EVENT_ERROR);
}

void CSocketClient::OnSocketClose()
{
    PostLocalEvent(NET_EVENT_CLOSED);
}

BOOL CSocketClient::OnSocketRead()
{
    ++m_readEvents;
    std::map<CString, std::shared_ptr<NetPeer>> touched;
    m_bytesRead += ReadAll(touched);
    for (auto& [key, peer] : touched) {
        if (m_readEvents == 1 && OnGreeting(*peer)) {
            peer->receiveBuffer.Clear();
            continue;
        }
        vinq::net::CPeerFrameHandler handler(*this, *peer);
        if (!vinq::net::ReadNetFrames(peer->receiveBuffer, m_maxPiece, handler))
            return FALSE;
    }
    return TRUE;
}

void CSocketClient::OnSocketWrite()
{
    SetEvent(m_writableEvent.load());
}

int CSocketClient::ReadAll(std::map<CString, std::shared_ptr<NetPeer>>& touched)
{
    int total = 0;
    const int chunkSize = GetReadChunkSize();
    std::unique_ptr<BYTE[]> chunk(new BYTE[chunkSize]);
    for (;;) {
        CString senderHost;
        int senderPort = 0;
        int got = RecvBytes(m_socket.load(), chunk.get(), chunkSize, &senderHost, &senderPort);
        if (got <= 0)
            break;
        total += got;
        CString key;
        std::shared_ptr<NetPeer> peer;
        if (!senderHost.IsEmpty())
            peer = FindPeer(senderHost, senderPort, &key);
        if (!peer)
            peer = GetFirstPeer(&key);
        if (!peer)
            continue;
        if (!FilterIncoming(*peer, chunk.get(), got))
            peer->receiveBuffer.Append(chunk.get(), got);
        touched[key] = peer;
    }
    return total;
}

BOOL CSocketClient::FilterIncoming(NetPeer&, const BYTE*, int)
{
    return FALSE;
}

int CSocketClient::RecvBytes(SOCKET s, BYTE* buffer, int size, CString* senderHost, int* senderPort)
{
    if (senderHost)
        senderHost->Empty();
    if (senderPort)
        *senderPort = 0;
    return recv(s, buffer, size, 0);
}

int CSocketClient::SendBytes(SOCKET s, const BYTE* bytes, int length, LPCSTR, int)
{
    return send(s, bytes, length, 0);
}

int CSocketClient::SendBuffer(CNetBuffer& buffer, LPCSTR host, int port)
{
    // What went out is dropped once at the end, not moved up after every partial send.
    unsigned sent = 0;
    while (sent < buffer.GetLength()) {
        int n = SendBytes(m_socket.load(), buffer.GetAt(sent), static_cast<int>(buffer.GetLength() - sent), host, port);
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK)
                break;
            HANDLE waits[2] = { m_stopEvent.load(), m_writableEvent.load() };
            if (WaitForMultipleObjects(2, waits, FALSE, 1000) != WAIT_OBJECT_0 + 1)
                break;
            continue;
        }
        sent += static_cast<unsigned>(n);
    }
    buffer.Consume(sent);
    return static_cast<int>(sent);
}

BOOL CSocketClient::SendRaw(const BYTE* bytes, int length, LPCSTR host, int port)
{
    if (length < 0 || (length > 0 && !bytes))
        return FALSE;
    CNetBuffer buffer;
    int32_t head = length;
    buffer.Append(&head, 4);
    if (length)
        buffer.Append(bytes, length);
    return SendBuffer(buffer, host, port) == length + 4;
}

BOOL CSocketClient::SendPieces(CNetBuffer& pieces, BOOL needReply, int checksum, LPCSTR host, int port)
{
    std::shared_ptr<NetPeer> peer = host && *host ? FindPeer(host, port, nullptr) : nullptr;
    if (!peer)
        peer = GetFirstPeer(nullptr);
    SOCKET s = m_socket.load();
    if (!peer || InterlockedCompareExchange(&peer->nClosed, 0, 0) > 0 || s == INVALID_SOCKET || s == 0
        || !IsConnected())
        return FALSE;
    NetFrameHeader header;
    header.nType = FRAME_MESSAGE;
    header.bNeedReply = needReply ? 1 : 0;
    header.nMessageNo = InterlockedIncrement(&peer->nMessageCounter);
    if (needReply) {
        // Registered before the first frame goes out, so a late reply to an earlier request
        // (an older number) can never be taken for this one.
        std::lock_guard<std::mutex> lock(peer->replyLock);
        ExpectReply(header.nMessageNo, *peer);
        ResetEvent(peer->hReplyEvent);
        peer->replyReady = false;
        FreeNetMessage(&peer->reply);
    }
    const BOOL stamp = checksum == 1 || m_checksum;
    CNetBuffer frames;
    unsigned offset = 0;
    const unsigned total = pieces.GetLength();
    while (offset + 4 <= total) {
        int32_t length;
        std::memcpy(&length, pieces.GetAt(offset), 4);
        offset += 4;
        if (length < 0 || static_cast<unsigned>(length) > total - offset)
            return FALSE;
        header.nSerial = InterlockedIncrement(&peer->nPieceCounter);
        ++header.nPieceIndex;
        header.bLastPiece = total - offset - length <= 4 ? 1 : 0;
        if (!vinq::net::AppendNetFrame(pieces.GetAt(offset), length, header, stamp, frames))
            return FALSE;
        offset += length;
    }
    const int size = static_cast<int>(frames.GetLength());
    return size == 0 || SendBuffer(frames, host, port) == size;
}

BOOL CSocketClient::SendNetMessage(const NetRoute* route, const NetMessage* message, NetMessage* reply, BOOL* timedOut,
    DWORD waitMs, int cipherFlags, int compressionFlags, int checksum, LPCSTR host, int port)
{
    ReleaseBusyCount busy(m_sendersInFlight);
    std::shared_ptr<NetPeer> peer = host && *host ? FindPeer(host, port, nullptr) : nullptr;
    if (!peer)
        peer = GetFirstPeer(nullptr);
    if (!peer || InterlockedCompareExchange(&peer->nClosed, 0, 0) > 0 || !message)
        return FALSE;
    if (timedOut)
        *timedOut = FALSE;
    CNetBuffer body, pieces;
    if (!vinq::net::SerializeNetMessage(*message, body))
        return FALSE;
    vinq::net::CodecParams params = m_codec;
    if (cipherFlags)
        params.cipherFlags = cipherFlags;
    if (compressionFlags)
        params.compressionFlags = compressionFlags;
    m_sendCodec.SetParams(params);
    if (!m_sendCodec.Run(body, CODEC_ENCODE))
        return FALSE;
    SplitMessage(body, pieces);
    const BOOL needReply = route && route->bNeedReply;
    if (!needReply)
        ResetEvent(peer->hReplyEvent);
    if (!SendPieces(pieces, needReply, checksum, host, port))
        return FALSE;
    if (!needReply)
        return TRUE;
    // A reply often follows within microseconds: a short look before sleeping spares the
    // sender its wake-up.
    const auto lookUntil = std::chrono::steady_clock::now() + kReplyLook;
    while (waitMs != 0 && !peer->replyReady.load(std::memory_order_acquire)
        && std::chrono::steady_clock::now() < lookUntil)
        std::this_thread::yield();
    HANDLE waits[2] = { m_stopEvent.load(), peer->hReplyEvent };
    if (WaitForMultipleObjects(2, waits, FALSE, waitMs) != WAIT_OBJECT_0 + 1) {
        if (timedOut)
            *timedOut = TRUE;
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(peer->replyLock);
    if (reply)
        CopyNetMessage(reply, &peer->reply);
    FreeNetMessage(&peer->reply);
    return TRUE;
}

void CSocketClient::ExpectReply(int number, NetPeer& peer)
{
    peer.frames.ExpectReply(number);
}

void CSocketClient::GetExpectedReply(int* number, int* lastPiece, NetPeer& peer)
{
    peer.frames.GetExpectedReply(number, lastPiece);
}

BOOL CSocketClient::WaitGreeting(DWORD ms, LPCSTR host, int port)
{
    std::shared_ptr<NetPeer> peer = FindPeer(host, port, nullptr);
    if (!peer)
        peer = GetFirstPeer(nullptr);
    if (!peer || WaitForSingleObject(peer->hReplyEvent, ms) != WAIT_OBJECT_0)
        return FALSE;
    ResetEvent(peer->hReplyEvent);
    return TRUE;
}

BOOL CSocketClient::OnGreeting(NetPeer& peer)
{
    if (!m_greetingWait)
        return FALSE;
    SetEvent(peer.hReplyEvent);
    return TRUE;
}

int CSocketClient::SplitMessage(CNetBuffer& source, CNetBuffer& destination)
{
    return SplitPacket(source, destination, m_maxPiece);
}
