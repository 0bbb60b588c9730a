// MFC's CAsyncSocket: a socket whose network events arrive as calls of its On... members on
// the thread that created it, through that thread's hidden socket window. A socket object
// belongs to its thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/winsock/WinSock.h"

#define FD_ALL_EVENTS (FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE)

// WinSock 2.0 for the program, once at start-up; lpwsaData, when given, gets what
// WSAStartup told.
BOOL AfxSocketInit(WSADATA* lpwsaData = nullptr);

class CAsyncSocket {
public:
    CAsyncSocket() = default;
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // A new socket bound to port (0: any) and address (null: any), registered for events.
    BOOL Create(UINT port = 0, int type = SOCK_STREAM, long events = FD_ALL_EVENTS, LPCSTR address = nullptr);
    BOOL Attach(SOCKET s, long events = FD_ALL_EVENTS);
    // Gives the handle up: no more notifications; the caller owns it.
    SOCKET Detach();
    BOOL AsyncSelect(long events = FD_ALL_EVENTS);
    // Non-blocking: false with WSAEWOULDBLOCK while the connection is being made.
    BOOL Connect(LPCSTR host, UINT port);
    BOOL Connect(const SOCKADDR* address, int length);
    BOOL Bind(UINT port, LPCSTR address = nullptr);
    BOOL Listen(int backlog = 5);
    BOOL GetPeerName(SOCKADDR* address, int* length);
    BOOL GetSockName(SOCKADDR* address, int* length);
    static int GetLastError() { return WSAGetLastError(); }

    virtual BOOL Accept(CAsyncSocket& connected, SOCKADDR* address = nullptr, int* length = nullptr);
    virtual void Close();
    virtual int Receive(void* buffer, int length, int flags = 0);
    virtual int Send(const void* buffer, int length, int flags = 0);
    virtual void OnReceive(int errorCode);
    virtual void OnSend(int errorCode);
    virtual void OnOutOfBandData(int errorCode);
    virtual void OnAccept(int errorCode);
    virtual void OnConnect(int errorCode);
    virtual void OnClose(int errorCode);
    virtual BOOL ConnectHelper(const SOCKADDR* address, int length);

    SOCKET m_hSocket { INVALID_SOCKET };

private:
    void Register();
    void Unregister();
};
