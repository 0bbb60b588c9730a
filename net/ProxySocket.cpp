/*
 * Connects through a SOCKS4, SOCKS4a, SOCKS5 or HTTP proxy. The connecting calls reach the proxy
 * and note the target and m_mode; OnConnect then sends the first request, and OnReceive passes
 * replies to the handler for the proxy type, with m_step telling which reply is due. Until m_mode
 * is PROXY_MODE_NONE again, Send and Receive refuse the caller, and the handshake uses
 * CAsyncSocket's own calls. Success ends in OnSend or OnAccept, failure in Fail.
 * CProxyConnectSocket turns this into a blocking Setup by waiting for an event.
 */
#include "net/ProxySocket.h"

#include "net/Base64Coder.h"
#include "platform/base/Sync.h"
#include "platform/user/WinUser.h"

#include <cstring>

using vinq::winsock::ResolveIPv4;

namespace {

const int kReplyRoom = 512;
// A proxy's HTTP reply head longer than this is not one we wait for.
const int kMaxHttpHead = 8192;

// Resolves the host on this machine rather than at the proxy. The address stays in network byte
// order; a null, empty or unknown host gives false.
bool LocalAddress(LPCSTR host, DWORD* address)
{
    sockaddr_in resolved;
    if (!host || !*host || !ResolveIPv4(host, 0, &resolved))
        return false;
    *address = resolved.sin_addr.s_addr;
    return true;
}

} // namespace

CProxySocket::~CProxySocket() = default;

void CProxySocket::SetProxy(int type, LPCSTR host, int port)
{
    m_proxyType = type;
    m_proxyHost = host ? host : "";
    m_proxyPort = port;
    m_auth = 0;
}

void CProxySocket::SetProxyAuth(int type, LPCSTR host, int port, LPCSTR user, LPCSTR password)
{
    SetProxy(type, host, port);
    m_user = user ? user : "";
    m_password = password ? password : "";
    // SetProxy clears this flag, so it must be set after that call.
    m_auth = 1;
}

// Must run between two replies, because Collect counts from m_received and OnHttpReply adds to
// m_replyText.
void CProxySocket::ResetReply()
{
    m_replyText.Empty();
    m_reply.clear();
    m_expected = 0;
    m_received = 0;
}

void CProxySocket::ResetState()
{
    m_step = Step::NoRequest;
    // This also opens Send and Receive to the caller again.
    m_mode = PROXY_MODE_NONE;
}

void CProxySocket::Close()
{
    ResetReply();
    ResetState();
    CAsyncSocket::Close();
}

int CProxySocket::Receive(void* buffer, int length, int flags)
{
    if (m_mode != PROXY_MODE_NONE) {
        // The caller sees an ordinary "not ready yet" and tries again later, and handshake bytes
        // never mix with its own data.
        WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
    return CAsyncSocket::Receive(buffer, length, flags);
}

int CProxySocket::Send(const void* buffer, int length, int flags)
{
    if (m_mode != PROXY_MODE_NONE) {
        WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
    return CAsyncSocket::Send(buffer, length, flags);
}

BOOL CProxySocket::ConnectToHost(LPCSTR host, UINT port)
{
    m_lastError = 0;
    if (m_proxyType == PROXYTYPE_NONE)
        return CAsyncSocket::Connect(host, port);
    DWORD address;
    // A host that resolves here is asked for by address. Otherwise its name goes to the proxy,
    // which has to resolve it.
    if (LocalAddress(host, &address)) {
        sockaddr_in target {};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = address;
        target.sin_port = htons(static_cast<u_short>(port));
        BOOL result = ConnectToAddress(reinterpret_cast<const SOCKADDR*>(&target), static_cast<int>(sizeof target));
        // ConnectToAddress empties the name, so it is put back afterwards; an HTTP request then
        // still names the host instead of its address.
        if (result || WSAGetLastError() == WSAEWOULDBLOCK)
            m_targetName = host;
        return result;
    }
    // A SOCKS4 request has room for an address only, so an unresolved name ends here; SOCKS4a can
    // carry it.
    if (m_proxyType == PROXYTYPE_SOCKS4) {
        m_lastError = PROXYERROR_NORESOLVE;
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    if (!CAsyncSocket::Connect(m_proxyHost, m_proxyPort) && WSAGetLastError() != WSAEWOULDBLOCK) {
        m_lastError = PROXYERROR_CONNECT;
        return FALSE;
    }
    m_targetPort = htons(static_cast<u_short>(port));
    // Address 0 tells the SOCKS request builders to send the name.
    m_targetAddress = 0;
    m_targetName = host;
    m_mode = PROXY_MODE_CONNECT;
    return TRUE;
}

BOOL CProxySocket::ConnectToAddress(const SOCKADDR* address, int length)
{
    m_lastError = 0;
    if (m_proxyType == PROXYTYPE_NONE)
        return ConnectHelper(address, length);
    BOOL result = CAsyncSocket::Connect(m_proxyHost, m_proxyPort);
    if (!result && WSAGetLastError() != WSAEWOULDBLOCK) {
        m_lastError = PROXYERROR_CONNECT;
        return FALSE;
    }
    const auto* target = reinterpret_cast<const sockaddr_in*>(address);
    // The address must be an IPv4 one. Its port is already in network byte order, as the requests
    // need it.
    m_targetAddress = target->sin_addr.s_addr;
    m_targetPort = target->sin_port;
    m_targetName.Empty();
    m_mode = PROXY_MODE_CONNECT;
    // The steps since the connect may have changed the last error, and callers test it to tell a
    // pending connect from a failed one.
    if (!result)
        WSASetLastError(WSAEWOULDBLOCK);
    return result;
}

BOOL CProxySocket::ListenThroughProxy(DWORD address)
{
    m_lastError = 0;
    if (!CAsyncSocket::Connect(m_proxyHost, m_proxyPort) && WSAGetLastError() != WSAEWOULDBLOCK) {
        m_lastError = PROXYERROR_CONNECT;
        return FALSE;
    }
    m_targetAddress = address;
    // The BIND request carries the given address with port 0; the port the proxy chose comes back
    // in its reply.
    m_targetPort = 0;
    m_targetName.Empty();
    m_mode = PROXY_MODE_BIND;
    return TRUE;
}

BOOL CProxySocket::Listen()
{
    return CAsyncSocket::Listen(5);
}

BOOL CProxySocket::AcceptConnection(CAsyncSocket& target)
{
    if (m_proxyType == PROXYTYPE_NONE)
        return Accept(target);
    // Through a proxy the bound socket itself is the accepted connection.
    return target.Attach(Detach(), FD_ALL_EVENTS);
}

void CProxySocket::Fail(int error)
{
    // Read before Close, which resets it. When OnProxyError runs, the socket is already closed and
    // the handshake state is gone, so callers must return right after Fail.
    int mode = m_mode;
    m_lastError = error;
    Close();
    OnProxyError(mode);
}

BOOL CProxySocket::SendWhole(const void* bytes, int length)
{
    // A partly sent request counts as a failure, so no remainder has to be kept for later.
    return CAsyncSocket::Send(bytes, length, 0) == length;
}

CString CProxySocket::TargetText() const
{
    if (!m_targetName.IsEmpty())
        return m_targetName;
    in_addr address;
    address.s_addr = m_targetAddress;
    return CString(inet_ntoa(address));
}

void CProxySocket::OnConnect(int errorCode)
{
    m_lastError = 0;
    CAsyncSocket::OnConnect(errorCode);
    // With the state reset, a failed connect no longer holds back Send and Receive.
    if (errorCode) {
        if (m_mode != PROXY_MODE_NONE)
            m_lastError = PROXYERROR_UNREACHABLE;
        ResetState();
        return;
    }
    // A direct connection has nothing to negotiate, and a repeated notice must not send the
    // request twice.
    if (m_mode == PROXY_MODE_NONE || m_step != Step::NoRequest)
        return;
    ResetReply();
    // SOCKS4 and SOCKS5 share these command numbers: 1 connects, 2 binds.
    const BYTE command = m_mode == PROXY_MODE_BIND ? 2 : 1;
    bool sent = false;
    if (m_proxyType == PROXYTYPE_SOCKS4 || m_proxyType == PROXYTYPE_SOCKS4A) {
        BYTE request[10 + 256] = { 4, command };
        std::memcpy(request + 2, &m_targetPort, 2);
        // Version, command, two bytes of port, four of address and the NUL of an empty user id
        // make 9. With the name "a.com" it is 15: those 9, five letters and a NUL.
        int length = 9;
        if (m_targetAddress == 0) {
            // SOCKS4a: address 0.0.0.1, an empty user id, then the name.
            if (m_targetName.GetLength() > 255) {
                Fail(PROXYERROR_REQUEST);
                return;
            }
            const BYTE marker[4] = { 0, 0, 0, 1 };
            std::memcpy(request + 4, marker, 4);
            std::memcpy(request + 9, m_targetName.GetString(), m_targetName.GetLength() + 1);
            length = 10 + m_targetName.GetLength();
        } else {
            std::memcpy(request + 4, &m_targetAddress, 4);
        }
        request[8] = 0;
        sent = SendWhole(request, length);
    } else if (m_proxyType == PROXYTYPE_SOCKS5) {
        // A SOCKS5 greeting is the version, the number of methods and the methods: 0 is no login,
        // 2 is user name and password.
        const BYTE plain[3] = { 5, 1, 0 };
        const BYTE withAuth[4] = { 5, 2, 2, 0 };
        sent = m_auth ? SendWhole(withAuth, 4) : SendWhole(plain, 3);
    } else if (m_proxyType == PROXYTYPE_HTTP) {
        CString target = TargetText();
        int port = ntohs(static_cast<u_short>(m_targetPort));
        CString head;
        head.Format("CONNECT %s:%d HTTP/1.1\r\nHost: %s:%d\r\n", target.GetString(), port, target.GetString(), port);
        if (m_auth) {
            // Basic credentials are the Base64 form of "user:password"; user "a" with password "b"
            // gives "YTpi". The bytes are taken without the text's NUL.
            CString credentials = m_user + ":" + m_password;
            std::vector<BYTE> bytes(credentials.GetString(), credentials.GetString() + credentials.GetLength());
            CString encoded;
            CBase64Coder coder;
            coder.EncodeToString(bytes, encoded);
            head += "Authorization: Basic " + encoded + "\r\n";
            head += "Proxy-Authorization: Basic " + encoded + "\r\n";
        }
        head += "\r\n";
        sent = SendWhole(head.GetString(), head.GetLength());
    }
    // An unknown proxy type also ends here, since no branch has sent anything.
    if (!sent) {
        Fail(PROXYERROR_REQUEST);
        return;
    }
    m_step = Step::FirstReply;
}

// Reads until the reply holds total bytes, counted from its start: Collect(5) followed by
// Collect(10) reads five more. False means either that bytes are still on their way, in which case
// the next OnReceive goes on from m_received, or that Fail has run. The caller returns in both
// cases.
bool CProxySocket::Collect(int total, int error)
{
    if (total > kReplyRoom) {
        Fail(PROXYERROR_REQUEST);
        return false;
    }
    // The whole room at once: a BIND reply's address is read at fixed offsets, also when a
    // short name ended the reply before them.
    if (m_reply.empty())
        m_reply.assign(kReplyRoom, 0);
    while (m_received < total) {
        int got = CAsyncSocket::Receive(m_reply.data() + m_received, total - m_received, 0);
        if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
            return false;
        // Zero bytes mean that the proxy has closed the connection.
        if (got <= 0) {
            Fail(error);
            return false;
        }
        m_received += got;
    }
    return true;
}

// The state is reset first, so that an OnSend override can send at once. m_handshakeDone is true
// only during that call, which sets it apart from a plain writable notice.
void CProxySocket::Complete()
{
    ResetReply();
    ResetState();
    m_handshakeDone = true;
    OnSend(0);
    m_handshakeDone = false;
}

void CProxySocket::OnReceive(int errorCode)
{
    CAsyncSocket::OnReceive(errorCode);
    if (m_mode == PROXY_MODE_NONE)
        return;
    // Bytes that arrive before a request was sent cannot be a reply to it.
    if (m_step == Step::NoRequest) {
        Fail(PROXYERROR_REQUEST);
        return;
    }
    switch (m_proxyType) {
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A:
        OnSocks4Reply();
        break;
    case PROXYTYPE_SOCKS5:
        OnSocks5Reply();
        break;
    case PROXYTYPE_HTTP:
        OnHttpReply();
        break;
    default:
        Fail(PROXYERROR_REQUEST);
        break;
    }
}

void CProxySocket::OnSocks4Reply()
{
    if (!Collect(8, PROXYERROR_REQUEST))
        return;
    // A SOCKS4 reply starts with 0, and 90 is the code for a granted request.
    if (m_reply[0] != 0 || m_reply[1] != 90) {
        Fail(PROXYERROR_REQUEST);
        return;
    }
    // CONNECT gets one reply. BIND gets two: the first tells the bound address, the second comes
    // once the peer has connected and finds the step at BindAccepted.
    if (m_step == Step::BindAccepted || m_mode == PROXY_MODE_CONNECT) {
        // Must be read before ResetState changes the step.
        bool accepted = m_step == Step::BindAccepted;
        ResetReply();
        ResetState();
        if (accepted) {
            OnAccept(0);
        } else {
            m_handshakeDone = true;
            OnSend(0);
            m_handshakeDone = false;
        }
        return;
    }
    DWORD address;
    std::memcpy(&address, &m_reply[4], 4);
    // On a little-endian machine the bytes 0x1F 0x90 are joined to 0x901F, and ntohs turns that
    // into 0x1F90, port 8080.
    int port = ntohs(static_cast<u_short>(m_reply[2] | m_reply[3] << 8));
    // Address 0 stands for the proxy's own address, which is taken from the connection.
    if (address == 0) {
        sockaddr_in proxy {};
        int length = sizeof proxy;
        if (!GetPeerName(reinterpret_cast<SOCKADDR*>(&proxy), &length)) {
            Fail(PROXYERROR_REQUEST);
            return;
        }
        address = proxy.sin_addr.s_addr;
    }
    // m_mode stays at BIND, so Send and Receive remain shut until the second reply.
    m_step = Step::BindAccepted;
    ResetReply();
    OnProxyBound(address, port);
}

// Sends the CONNECT or BIND request once the method, and any login, is settled. On false, Fail has
// already reset the state, so callers move m_step on only after true.
bool CProxySocket::SendSocks5Request()
{
    BYTE request[7 + 255] = { 5, static_cast<BYTE>(m_mode == PROXY_MODE_BIND ? 2 : 1), 0 };
    int length;
    // An address makes the request 4 + 4 + 2 = 10 bytes long; the name "a.com" makes it 5 + 5 + 2
    // = 12.
    if (m_targetAddress != 0 || m_targetName.IsEmpty()) {
        request[3] = 1;
        std::memcpy(request + 4, &m_targetAddress, 4);
        length = 8;
    } else {
        // The length travels in one byte: longer names cannot be asked for.
        if (m_targetName.GetLength() > 255) {
            Fail(PROXYERROR_REQUEST);
            return false;
        }
        request[3] = 3;
        request[4] = static_cast<BYTE>(m_targetName.GetLength());
        std::memcpy(request + 5, m_targetName.GetString(), m_targetName.GetLength());
        length = 5 + m_targetName.GetLength();
    }
    std::memcpy(request + length, &m_targetPort, 2);
    length += 2;
    if (!SendWhole(request, length)) {
        Fail(PROXYERROR_REQUEST);
        return false;
    }
    ResetReply();
    return true;
}

void CProxySocket::OnSocks5Reply()
{
    switch (m_step) {
    case Step::FirstReply: {
        if (!Collect(2, PROXYERROR_REQUEST))
            return;
        // 0xFF is the proxy's answer when it accepts none of the methods offered.
        if (m_reply[0] != 5 || m_reply[1] == 0xFF) {
            Fail(PROXYERROR_NOMETHOD);
            return;
        }
        if (m_reply[1] == 0) {
            if (SendSocks5Request())
                m_step = Step::Socks5Request;
            return;
        }
        if (m_reply[1] != 2) {
            Fail(PROXYERROR_BADMETHOD);
            return;
        }
        // Without credentials only method 0 was offered, so a proxy that still asks for a login
        // cannot be served.
        if (!m_auth) {
            Fail(PROXYERROR_NOCREDENTIALS);
            return;
        }
        if (m_user.GetLength() > 255 || m_password.GetLength() > 255) {
            Fail(PROXYERROR_REQUEST);
            return;
        }
        // The login is version 1, then each text after its length byte: "bob" and "xy" make 8
        // bytes. Two texts of 255 fill the array exactly.
        BYTE request[3 + 255 + 255];
        int length = 0;
        request[length++] = 1;
        request[length++] = static_cast<BYTE>(m_user.GetLength());
        std::memcpy(request + length, m_user.GetString(), m_user.GetLength());
        length += m_user.GetLength();
        request[length++] = static_cast<BYTE>(m_password.GetLength());
        std::memcpy(request + length, m_password.GetString(), m_password.GetLength());
        length += m_password.GetLength();
        if (!SendWhole(request, length)) {
            Fail(PROXYERROR_REQUEST);
            return;
        }
        m_step = Step::Socks5Login;
        ResetReply();
        return;
    }
    case Step::Socks5Login:
        if (!Collect(2, PROXYERROR_AUTH))
            return;
        // Zero in the second byte means the login was accepted; the request proper can follow.
        if (m_reply[1] != 0) {
            Fail(PROXYERROR_AUTH);
            return;
        }
        if (SendSocks5Request())
            m_step = Step::Socks5Request;
        return;
    case Step::Socks5Request: {
        // Five bytes are enough to work out the length of the whole reply, because the fifth is
        // the name's length when the address is a name.
        if (m_received < 5 && !Collect(5, PROXYERROR_REQUEST))
            return;
        if (m_reply[0] != 5 || m_reply[1] != 0) {
            Fail(PROXYERROR_REQUEST);
            return;
        }
        // Type 1 is IPv4, 4 + 4 + 2 = 10 bytes, and type 4 is IPv6 with 22. A name takes 7 bytes
        // and its own length, so "a.com" makes 12.
        if (m_reply[3] == 1)
            m_expected = 10;
        else if (m_reply[3] == 4)
            m_expected = 4 + 16 + 2;
        else
            m_expected = 7 + m_reply[4];
        if (!Collect(m_expected, PROXYERROR_REQUEST))
            return;
        if (m_mode == PROXY_MODE_CONNECT) {
            Complete();
            return;
        }
        DWORD address;
        std::memcpy(&address, &m_reply[4], 4);
        int port = ntohs(static_cast<u_short>(m_reply[8] | m_reply[9] << 8));
        m_step = Step::BindAccepted;
        ResetReply();
        OnProxyBound(address, port);
        return;
    }
    // The second BIND reply: the peer has connected, and this socket now carries its data.
    case Step::BindAccepted:
        if (!Collect(10, PROXYERROR_REQUEST))
            return;
        if (m_reply[1] != 0) {
            Fail(PROXYERROR_REQUEST);
            return;
        }
        ResetReply();
        ResetState();
        OnAccept(0);
        return;
    default:
        Fail(PROXYERROR_REQUEST);
        return;
    }
}

void CProxySocket::OnHttpReply()
{
    static const char kPrefix[] = "HTTP/";
    for (;;) {
        char c;
        // Read byte by byte, so that nothing after the blank line is taken: those bytes already
        // belong to the tunnel and are left for the caller.
        int got = CAsyncSocket::Receive(&c, 1, 0);
        if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
            return;
        if (got <= 0 || m_replyText.GetLength() >= kMaxHttpHead) {
            Fail(PROXYERROR_REQUEST);
            return;
        }
        m_replyText += c;
        // Comparing only what has arrived refuses a wrong start at its first wrong byte, without
        // waiting for a full line.
        int compare = m_replyText.GetLength() < 5 ? m_replyText.GetLength() : 5;
        if (std::strncmp(m_replyText.GetString(), kPrefix, compare) != 0) {
            Fail(PROXYERROR_REQUEST);
            return;
        }
        int lineEnd = m_replyText.Find("\r\n");
        if (lineEnd >= 0) {
            // Once the first line is complete, the status after its first space must begin with 2:
            // "HTTP/1.1 200 OK" goes on, "HTTP/1.1 407" fails.
            int space = m_replyText.Find(' ');
            if (space < 0 || space > lineEnd || space + 1 >= m_replyText.GetLength() || m_replyText[space + 1] != '2') {
                Fail(PROXYERROR_REQUEST);
                return;
            }
        }
        int length = m_replyText.GetLength();
        if (length >= 4 && std::strcmp(m_replyText.GetString() + length - 4, "\r\n\r\n") == 0) {
            Complete();
            return;
        }
    }
}

CProxyConnectSocket::CProxyConnectSocket()
{
    // An auto-reset event: the wait that sees it also clears it.
    m_event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CProxyConnectSocket::~CProxyConnectSocket()
{
    if (m_event)
        CloseHandle(m_event);
}

void CProxyConnectSocket::OnSend(int errorCode)
{
    CAsyncSocket::OnSend(errorCode);
    ++m_sendCount;
    // Only the handshake's own completion opens the tunnel, not a plain writable notice.
    if (m_handshakeDone)
        SetEvent(m_event);
}

void CProxyConnectSocket::OnConnect(int errorCode)
{
    CProxySocket::OnConnect(errorCode);
    if (errorCode)
        m_failed = true;
    // A direct connection is ready as soon as it connects. Through a proxy only a failure is
    // signalled here; success waits for the end of the handshake.
    if (errorCode || GetProxyType() == PROXYTYPE_NONE)
        SetEvent(m_event);
}

void CProxyConnectSocket::OnProxyError(int)
{
    // Set before the event, because Setup tells success from failure by this flag once it wakes.
    m_failed = true;
    SetEvent(m_event);
}

// Blocks the calling thread until the connection or tunnel stands, fails or times out. It keeps
// dispatching messages meanwhile, because CAsyncSocket delivers its notices as window messages.
BOOL CProxyConnectSocket::Setup(LPCSTR host, int port, int proxyType, LPCSTR proxyHost, int proxyPort, LPCSTR user,
    LPCSTR password, int timeoutSeconds, int)
{
    switch (proxyType) {
    case PROXYTYPE_NONE:
        SetProxyType(PROXYTYPE_NONE);
        break;
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A:
        SetProxy(proxyType, proxyHost, proxyPort);
        break;
    case PROXYTYPE_SOCKS5:
    case PROXYTYPE_HTTP:
        // A null user means no login is offered, whatever the password.
        if (user)
            SetProxyAuth(proxyType, proxyHost, proxyPort, user, password);
        else
            SetProxy(proxyType, proxyHost, proxyPort);
        break;
    default:
        return FALSE;
    }
    if (!Create(0, SOCK_STREAM, FD_ALL_EVENTS))
        return FALSE;
    // An event or failure left by an earlier attempt must not answer for this one, so both are
    // cleared before connecting.
    ResetEvent(m_event);
    m_sendCount = 0;
    m_failed = false;
    if (!ConnectToHost(host, port) && WSAGetLastError() != WSAEWOULDBLOCK) {
        Close();
        return FALSE;
    }
    for (;;) {
        MSG msg;
        // The queue is emptied before each wait, since the wait wakes for new input and not for
        // messages a peek has already seen.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                Close();
                return FALSE;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // Each pass starts the timeout anew, so it limits the time without a message or event, not
        // the whole of Setup.
        DWORD result = MsgWaitForMultipleObjects(1, &m_event, FALSE, static_cast<DWORD>(timeoutSeconds) * 1000,
            QS_ALLINPUT);
        if (result == WAIT_OBJECT_0 && !m_failed)
            return TRUE;
        // Other results mean that a message came in, and the loop goes round to dispatch it.
        if (result == WAIT_OBJECT_0 || result == WAIT_TIMEOUT) {
            Close();
            return FALSE;
        }
    }
}
