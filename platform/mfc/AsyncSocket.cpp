/*
 * Turns Winsock's window messages into calls on CAsyncSocket objects. Each thread has one hidden
 * window and a map from socket handles to objects; AsyncSelect directs a socket's notices to that
 * window, and NotifyProc finds the object and calls its On method. Since window and map belong to
 * the thread, a socket has to be created, used and closed on the same thread, which must also
 * dispatch messages.
 */
#include "platform/mfc/AsyncSocket.h"

#include "platform/user/WinUser.h"

#include <cstring>
#include <map>

using vinq::winsock::ResolveIPv4;

namespace {

const UINT WM_SOCKET_NOTIFY = 0x0373;
const char kNotifyClass[] = "Vinq Socket Notify";

// The thread's socket window and the sockets it serves.
struct ThreadSockets {
    HWND window { nullptr };
    std::map<SOCKET, CAsyncSocket*> sockets;
};

ThreadSockets& Current()
{
    thread_local ThreadSockets state;
    return state;
}

// wParam carries the socket's handle, lParam the event in its low word and the error in its high
// word.
LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_SOCKET_NOTIFY)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    ThreadSockets& state = Current();
    auto found = state.sockets.find(static_cast<SOCKET>(wParam));
    // A socket closed since the notice was queued is gone from the map.
    if (found == state.sockets.end())
        return 0;
    // The callback may close or even delete the socket, so neither the map entry nor the object is
    // touched after it.
    CAsyncSocket* socket = found->second;
    int error = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ:
        socket->OnReceive(error);
        break;
    case FD_WRITE:
        socket->OnSend(error);
        break;
    case FD_OOB:
        socket->OnOutOfBandData(error);
        break;
    case FD_ACCEPT:
        socket->OnAccept(error);
        break;
    case FD_CONNECT:
        socket->OnConnect(error);
        break;
    case FD_CLOSE:
        socket->OnClose(error);
        break;
    default:
        break;
    }
    return 0;
}

// Gives the thread's window, made on first need and again if it was destroyed.
HWND NotifyWindow()
{
    ThreadSockets& state = Current();
    if (state.window && IsWindow(state.window))
        return state.window;
    // The class is registered once for the process, by whichever thread comes first; a failure is
    // remembered too.
    static bool registered = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = NotifyProc;
        wc.lpszClassName = kNotifyClass;
        return RegisterClass(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    state.window = CreateWindowEx(0, kNotifyClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return state.window;
}

} // namespace

CAsyncSocket::~CAsyncSocket()
{
    // Derived parts are already destroyed here, so the class's own Close is named.
    if (m_hSocket != INVALID_SOCKET)
        CAsyncSocket::Close();
}

void CAsyncSocket::Register()
{
    Current().sockets[m_hSocket] = this;
}

void CAsyncSocket::Unregister()
{
    Current().sockets.erase(m_hSocket);
}

// Makes a socket, binds it if a port or address is given, and asks for its notices. A failure
// after the socket exists closes it, so the object ends up empty again.
BOOL CAsyncSocket::Create(UINT port, int type, long events, LPCSTR address)
{
    if (m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    SOCKET s = socket(AF_INET, type, 0);
    if (s == INVALID_SOCKET)
        return FALSE;
    m_hSocket = s;
    Register();
    if ((port || address) && !Bind(port, address)) {
        Close();
        return FALSE;
    }
    if (!AsyncSelect(events)) {
        Close();
        return FALSE;
    }
    return TRUE;
}

// The object must hold no socket yet, as the handle is simply overwritten. If only the selection
// fails, the object still owns s.
BOOL CAsyncSocket::Attach(SOCKET s, long events)
{
    if (s == INVALID_SOCKET)
        return FALSE;
    m_hSocket = s;
    Register();
    return events == 0 || AsyncSelect(events);
}

SOCKET CAsyncSocket::Detach()
{
    SOCKET s = m_hSocket;
    if (s != INVALID_SOCKET) {
        // Notices are switched off before the caller takes over the handle; any still queued find
        // no map entry.
        WSAAsyncSelect(s, nullptr, 0, 0);
        Unregister();
    }
    m_hSocket = INVALID_SOCKET;
    return s;
}

BOOL CAsyncSocket::AsyncSelect(long events)
{
    HWND window = NotifyWindow();
    if (!window) {
        WSASetLastError(WSAENOBUFS);
        return FALSE;
    }
    // A new selection replaces the socket's earlier one, and makes the socket non-blocking.
    return WSAAsyncSelect(m_hSocket, window, WM_SOCKET_NOTIFY, events) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Connect(LPCSTR host, UINT port)
{
    sockaddr_in address;
    if (!ResolveIPv4(host, static_cast<int>(port), &address))
        return FALSE;
    return ConnectHelper(reinterpret_cast<const SOCKADDR*>(&address), static_cast<int>(sizeof address));
}

BOOL CAsyncSocket::Connect(const SOCKADDR* address, int length)
{
    return ConnectHelper(address, length);
}

BOOL CAsyncSocket::ConnectHelper(const SOCKADDR* address, int length)
{
    // On a non-blocking socket this normally gives FALSE with WSAEWOULDBLOCK, and the outcome
    // arrives in OnConnect.
    return connect(m_hSocket, address, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Bind(UINT port, LPCSTR address)
{
    sockaddr_in local;
    if (!ResolveIPv4(address, static_cast<int>(port), &local))
        return FALSE;
    return bind(m_hSocket, reinterpret_cast<const SOCKADDR*>(&local), static_cast<int>(sizeof local)) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int backlog)
{
    return listen(m_hSocket, backlog) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* address, int* length)
{
    return getpeername(m_hSocket, address, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* address, int* length)
{
    return getsockname(m_hSocket, address, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& connected, SOCKADDR* address, int* length)
{
    SOCKET s = accept(m_hSocket, address, length);
    if (s == INVALID_SOCKET)
        return FALSE;
    return connected.Attach(s);
}

void CAsyncSocket::Close()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    // Must come before the handle is cleared, since it is the map's key, and before closing, after
    // which the system may reuse the number.
    Unregister();
    closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

int CAsyncSocket::Receive(void* buffer, int length, int flags)
{
    // 0 means the peer closed the connection; SOCKET_ERROR may just mean nothing has arrived yet.
    return recv(m_hSocket, buffer, length, flags);
}

int CAsyncSocket::Send(const void* buffer, int length, int flags)
{
    // May take fewer bytes than length; the caller sends the remainder.
    return send(m_hSocket, buffer, length, flags);
}

// Empty defaults, so a derived class overrides just the notices it needs.
void CAsyncSocket::OnReceive(int) { }
void CAsyncSocket::OnSend(int) { }
void CAsyncSocket::OnOutOfBandData(int) { }
void CAsyncSocket::OnAccept(int) { }
void CAsyncSocket::OnConnect(int) { }
void CAsyncSocket::OnClose(int) { }
