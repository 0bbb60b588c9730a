// What every test or benchmark that opens the network library's sockets does first: WinSock
// started (which also ignores SIGPIPE) and the hidden socket window's class registered, once
// per process; and what it does last: the socket records still queued for this thread freed.
#pragma once

#include "net/NetMessage.h"
#include "net/SocketClient.h"
#include "platform/user/WinUser.h"

inline void StartLoopbackSockets()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
    static const bool registered = (RegisterSocketWindowClass(), true);
    (void)registered;
}

inline void DropQueuedSocketEvents()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_GAME_SOCKET_EVENT, WM_GAME_SOCKET_EVENT, PM_REMOVE))
        vinq::net::DeleteNetRecords(reinterpret_cast<NetRoute*>(msg.wParam), reinterpret_cast<NetMessage*>(msg.lParam));
}
