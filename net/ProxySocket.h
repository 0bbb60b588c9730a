// A socket that reaches its host through a proxy (SOCKS4, SOCKS4a, SOCKS5 with or without
// user and password, or HTTP CONNECT with Basic authorization). The handshake runs inside
// the socket's notifications; its end is reported by OnSend(0), so a user sees the tunnel
// like a freshly connected socket. Everything runs on the thread that created the socket.
// The request heads carry credentials and are never logged.
#pragma once

#include "platform/mfc/AsyncSocket.h"

#include <vector>

#define PROXYTYPE_NONE 0
#define PROXYTYPE_SOCKS4 1
#define PROXYTYPE_SOCKS4A 2
#define PROXYTYPE_SOCKS5 3
#define PROXYTYPE_HTTP 4

#define PROXY_MODE_NONE 0
#define PROXY_MODE_CONNECT 1
#define PROXY_MODE_BIND 2

// Error numbers kept in the last error.
#define PROXYERROR_CONNECT 1
#define PROXYERROR_REQUEST 2
#define PROXYERROR_NOMETHOD 3
#define PROXYERROR_BADMETHOD 4
#define PROXYERROR_AUTH 5
#define PROXYERROR_NOCREDENTIALS 6
#define PROXYERROR_NORESOLVE 7
// The proxy refused the connection or could not be reached.
#define PROXYERROR_UNREACHABLE 8

class CProxySocket : public CAsyncSocket {
public:
    CProxySocket() = default;
    ~CProxySocket() override;

    void Close() override;
    int Receive(void* buffer, int length, int flags = 0) override;
    int Send(const void* buffer, int length, int flags = 0) override;
    void OnReceive(int errorCode) override;
    void OnConnect(int errorCode) override;

    virtual BOOL ConnectToAddress(const SOCKADDR* address, int length);
    virtual BOOL ConnectToHost(LPCSTR host, UINT port);
    virtual BOOL AcceptConnection(CAsyncSocket& target);
    virtual BOOL ListenThroughProxy(DWORD address);
    virtual BOOL Listen();
    virtual void OnProxyError(int mode) = 0;
    virtual void OnProxyBound(DWORD address, int port) = 0;

    void SetProxyType(int type) { m_proxyType = type; }
    void SetProxy(int type, LPCSTR host, int port);
    void SetProxyAuth(int type, LPCSTR host, int port, LPCSTR user, LPCSTR password);
    int GetProxyType() const { return m_proxyType; }
    int GetLastProxyError() const { return m_lastError; }
    void ResetReply();
    void ResetState();

protected:
    // Set just before the handshake's own OnSend(0).
    bool m_handshakeDone { false };

private:
    // Which reply the proxy owes next.
    enum class Step {
        NoRequest,     // nothing sent yet
        FirstReply,    // the first request went out: SOCKS4 grant, SOCKS5 method, HTTP status
        BindAccepted,  // a BIND was granted: the reply that reports the incoming connection
        Socks5Login,   // SOCKS5: user and password went out
        Socks5Request, // SOCKS5: the connect or bind request went out
    };

    // Fails the handshake: closes, then tells the subclass.
    void Fail(int error);
    BOOL SendWhole(const void* bytes, int length);
    // Collects the reply until it holds total bytes; false while more must come (or after
    // a failure, which it reports with error).
    bool Collect(int total, int error);
    void Complete();
    void OnSocks4Reply();
    void OnSocks5Reply();
    void OnHttpReply();
    bool SendSocks5Request();
    CString TargetText() const;

    CString m_targetName;
    std::vector<BYTE> m_reply;
    int m_expected { 0 };
    int m_received { 0 };
    CString m_replyText;
    Step m_step { Step::NoRequest };
    int m_mode { PROXY_MODE_NONE };
    int m_targetPort { 0 };
    DWORD m_targetAddress { 0 };
    int m_lastError { 0 };
    int m_proxyType { PROXYTYPE_NONE };
    CString m_proxyHost;
    int m_proxyPort { 0 };
    CString m_user;
    CString m_password;
    int m_auth { 0 };
};

// The proxy socket the game connection holds: Setup connects through the proxy while the
// thread's messages keep flowing.
class CProxyConnectSocket : public CProxySocket {
public:
    CProxyConnectSocket();
    ~CProxyConnectSocket() override;

    void OnSend(int errorCode) override;
    void OnConnect(int errorCode) override;
    void OnProxyError(int mode) override;
    void OnProxyBound(DWORD, int) override { }
    // True when the tunnel (or, for type 0, the direct connection) is open within timeout
    // seconds of no progress; a WM_QUIT ends it at once (and is consumed). A failed connect
    // or handshake ends it as soon as it is known, with the socket closed and the error
    // number kept.
    BOOL Setup(LPCSTR host, int port, int proxyType, LPCSTR proxyHost, int proxyPort, LPCSTR user, LPCSTR password,
        int timeoutSeconds, int unused);

private:
    // Set when the tunnel opens and when it cannot.
    HANDLE m_event { nullptr };
    int m_sendCount { 0 };
    bool m_failed { false };
};
