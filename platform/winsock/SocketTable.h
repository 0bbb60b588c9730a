// What the layer keeps per socket: its connect time, its WSAAsyncSelect registration and the
// re-enabling state of each notification, and the poller thread that serves them. A thread
// waiting on its message queue serves the sockets of its own windows itself, and a call that
// re-enables a notification tells at once what it left.
// Any thread calls in; one lock guards the table, and whoever serves a socket posts under it.
#pragma once

#include "platform/winsock/WinSock.h"

#include <mutex>

namespace vinq::winsock {

class SocketTable {
public:
    static SocketTable& Instance();

    void OnConnected(SOCKET s);
    // Seconds since the connection was made; false when none was recorded.
    bool ConnectSeconds(SOCKET s, DWORD* seconds);
    void OnConnectStarted(SOCKET s);
    // True when the socket is registered: the failure then goes out as FD_CONNECT.
    bool OnConnectFailed(SOCKET s, int error);
    int AsyncSelect(SOCKET s, HWND hwnd, UINT msg, long events);
    // The calls that re-enable a notification.
    void OnReceiveCalled(SOCKET s);
    void OnSendBlocked(SOCKET s);
    void OnAcceptCalled(SOCKET s);
    // Forgets the socket; its descriptor is closed (and held back from reuse for a while).
    void Close(SOCKET s);
    // Stops the poller (at shut-down).
    void Stop();

private:
    SocketTable() = default;
};

} // namespace vinq::winsock
