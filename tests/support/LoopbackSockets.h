// What every test or benchmark that opens the network library's sockets does first: WinSock
// started (which also ignores SIGPIPE) and the hidden socket window's class registered, once
// per process; and what it does last: the socket records still queued for this thread freed.
#pragma once

#include "net/NetMessage.h"
#include "net/SocketClient.h"

inline void StartLoopbackSockets()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
    static const bool registered = (RegisterSocketWindowClass(), true);
    (void)registered;
}

inline void DropQueuedSocketEvents() { vinq::net::FreeQueuedSocketEvents(nullptr); }
