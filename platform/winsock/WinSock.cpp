#include "platform/winsock/WinSock.h"

#include "platform/winsock/NameLookup.h"
#include "platform/winsock/SocketTable.h"
#include "platform/winsock/WsaErrors.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

using vinq::winsock::SocketTable;

namespace {

int Fd(SOCKET s) { return static_cast<int>(s); }

bool IsValid(SOCKET s) { return s != INVALID_SOCKET && s <= static_cast<SOCKET>(INT32_MAX); }

int Fail(int error)
{
    errno = error;
    return SOCKET_ERROR;
}

} // namespace

int WSAGetLastError() { return vinq::winsock::WsaErrorFromErrno(errno); }

void WSASetLastError(int error) { errno = vinq::winsock::ErrnoFromWsaError(error); }

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    std::signal(SIGPIPE, SIG_IGN);
    if (data) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = versionRequested;
        data->wHighVersion = MAKEWORD(2, 2);
        std::strcpy(data->szDescription, "WinSock 2.0");
        std::strcpy(data->szSystemStatus, "Running");
        data->iMaxSockets = 32767;
    }
    return 0;
}

int WSACleanup()
{
    return 0;
}

SOCKET WSASocketCreate(int af, int type, int protocol)
{
    std::signal(SIGPIPE, SIG_IGN);
    int fd = (socket)(af, type | SOCK_CLOEXEC, protocol);
    return fd < 0 ? INVALID_SOCKET : static_cast<SOCKET>(fd);
}

int closesocket(SOCKET s)
{
    if (!IsValid(s))
        return Fail(EBADF);
    // Only a live socket: a closed one's number may be held back by a placeholder.
    int type;
    socklen_t length = sizeof type;
    if (::getsockopt(Fd(s), SOL_SOCKET, SO_TYPE, &type, &length) < 0)
        return SOCKET_ERROR;
    SocketTable::Instance().Close(s);
    return 0;
}

int ioctlsocket(SOCKET s, long command, u_long* argument)
{
    if (!IsValid(s) || !argument)
        return Fail(EINVAL);
    if (command != FIONBIO)
        return Fail(EINVAL);
    int flags = fcntl(Fd(s), F_GETFL);
    if (flags < 0)
        return SOCKET_ERROR;
    flags = *argument ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(Fd(s), F_SETFL, flags) < 0 ? SOCKET_ERROR : 0;
}

int connect(SOCKET s, const struct sockaddr* name, int nameLength)
{
    if (!IsValid(s) || nameLength < 0)
        return Fail(EINVAL);
    // Watched only once the connect is under way: a socket not yet connecting looks hung up.
    if (::connect(Fd(s), name, static_cast<socklen_t>(nameLength)) == 0) {
        SocketTable::Instance().OnConnectStarted(s);
        SocketTable::Instance().OnConnected(s);
        return 0;
    }
    int error = errno;
    if (error == EINPROGRESS || error == EWOULDBLOCK)
        SocketTable::Instance().OnConnectStarted(s);
    if (error != EINPROGRESS && error != EWOULDBLOCK && SocketTable::Instance().OnConnectFailed(s, error))
        error = EWOULDBLOCK;
    errno = error;
    return SOCKET_ERROR;
}

int recv(SOCKET s, void* buffer, int length, int flags)
{
    if (!IsValid(s) || length < 0)
        return Fail(EINVAL);
    ssize_t got = ::recv(Fd(s), buffer, static_cast<size_t>(length), flags);
    int error = errno;
    SocketTable::Instance().OnReceiveCalled(s);
    errno = error;
    return got < 0 ? SOCKET_ERROR : static_cast<int>(got);
}

int send(SOCKET s, const void* buffer, int length, int flags)
{
    if (!IsValid(s) || length < 0)
        return Fail(EINVAL);
    ssize_t sent = ::send(Fd(s), buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    if (sent >= 0)
        return static_cast<int>(sent);
    int error = errno;
    if (error == EWOULDBLOCK || error == EAGAIN)
        SocketTable::Instance().OnSendBlocked(s);
    errno = error;
    return SOCKET_ERROR;
}

SOCKET accept(SOCKET s, struct sockaddr* address, int* addressLength)
{
    if (!IsValid(s)) {
        errno = EINVAL;
        return INVALID_SOCKET;
    }
    socklen_t length = addressLength ? static_cast<socklen_t>(*addressLength) : 0;
    int fd = ::accept4(Fd(s), address, addressLength ? &length : nullptr, SOCK_CLOEXEC);
    int error = errno;
    SocketTable::Instance().OnAcceptCalled(s);
    if (fd < 0) {
        errno = error;
        return INVALID_SOCKET;
    }
    if (addressLength)
        *addressLength = static_cast<int>(length);
    SocketTable::Instance().OnConnected(static_cast<SOCKET>(fd));
    return static_cast<SOCKET>(fd);
}

int getsockopt(SOCKET s, int level, int name, void* value, int* valueLength)
{
    if (!IsValid(s) || !value || !valueLength)
        return Fail(EINVAL);
    if (level == SOL_SOCKET && name == SO_CONNECT_TIME) {
        if (*valueLength < 4)
            return Fail(EFAULT);
        if (fcntl(Fd(s), F_GETFD) < 0)
            return SOCKET_ERROR;
        DWORD seconds = 0xFFFFFFFFu;
        sockaddr_in peer {};
        socklen_t peerLength = sizeof peer;
        if (::getpeername(Fd(s), reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0
            && !SocketTable::Instance().ConnectSeconds(s, &seconds)) {
            // Connected by other means than ours: the age counts from now.
            SocketTable::Instance().OnConnected(s);
            seconds = 0;
        }
        std::memcpy(value, &seconds, 4);
        *valueLength = 4;
        return 0;
    }
    socklen_t length = static_cast<socklen_t>(*valueLength);
    if (::getsockopt(Fd(s), level, name, value, &length) < 0)
        return SOCKET_ERROR;
    if (level == SOL_SOCKET && name == SO_ERROR && length >= sizeof(int)) {
        int error;
        std::memcpy(&error, value, sizeof error);
        error = vinq::winsock::WsaErrorFromErrno(error);
        std::memcpy(value, &error, sizeof error);
    }
    *valueLength = static_cast<int>(length);
    return 0;
}

int setsockopt(SOCKET s, int level, int name, const void* value, int valueLength)
{
    if (!IsValid(s) || valueLength < 0)
        return Fail(EINVAL);
    return ::setsockopt(Fd(s), level, name, value, static_cast<socklen_t>(valueLength)) < 0 ? SOCKET_ERROR : 0;
}

int getpeername(SOCKET s, struct sockaddr* name, int* nameLength)
{
    if (!IsValid(s) || !nameLength)
        return Fail(EINVAL);
    socklen_t length = static_cast<socklen_t>(*nameLength);
    if (::getpeername(Fd(s), name, &length) < 0)
        return SOCKET_ERROR;
    *nameLength = static_cast<int>(length);
    return 0;
}

int getsockname(SOCKET s, struct sockaddr* name, int* nameLength)
{
    if (!IsValid(s) || !nameLength)
        return Fail(EINVAL);
    socklen_t length = static_cast<socklen_t>(*nameLength);
    if (::getsockname(Fd(s), name, &length) < 0)
        return SOCKET_ERROR;
    *nameLength = static_cast<int>(length);
    return 0;
}

int bind(SOCKET s, const struct sockaddr* name, int nameLength)
{
    if (!IsValid(s) || nameLength < 0)
        return Fail(EINVAL);
    int on = 1;
    ::setsockopt(Fd(s), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    return ::bind(Fd(s), name, static_cast<socklen_t>(nameLength)) < 0 ? SOCKET_ERROR : 0;
}

int listen(SOCKET s, int backlog)
{
    if (!IsValid(s))
        return Fail(EINVAL);
    return ::listen(Fd(s), backlog) < 0 ? SOCKET_ERROR : 0;
}

struct hostent* WSAGetHostByName(const char* name)
{
    struct Storage {
        hostent entry {};
        char name[256] {};
        in_addr address {};
        char* addresses[2] {};
        char* aliases[1] {};
    };
    thread_local Storage storage;
    if (!name) {
        WSASetLastError(WSAEINVAL);
        return nullptr;
    }
    if (!vinq::winsock::LookUpName(name, &storage.address)) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return nullptr;
    }
    std::snprintf(storage.name, sizeof storage.name, "%s", name);
    storage.addresses[0] = reinterpret_cast<char*>(&storage.address);
    storage.addresses[1] = nullptr;
    storage.aliases[0] = nullptr;
    storage.entry.h_name = storage.name;
    storage.entry.h_aliases = storage.aliases;
    storage.entry.h_addrtype = AF_INET;
    storage.entry.h_length = sizeof(in_addr);
    storage.entry.h_addr_list = storage.addresses;
    return &storage.entry;
}

BOOL vinq::winsock::ResolveIPv4(const char* host, int port, struct sockaddr_in* address)
{
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<u_short>(port));
    if (!host || !*host) {
        address->sin_addr.s_addr = htonl(INADDR_ANY);
        return TRUE;
    }
    in_addr_t dotted = inet_addr(host);
    if (dotted != INADDR_NONE) {
        address->sin_addr.s_addr = dotted;
        return TRUE;
    }
    hostent* entry = WSAGetHostByName(host);
    if (!entry || !entry->h_addr_list[0]) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    std::memcpy(&address->sin_addr, entry->h_addr_list[0], sizeof address->sin_addr);
    return TRUE;
}

int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT msg, long events)
{
    if (!IsValid(s))
        return Fail(EINVAL);
    return SocketTable::Instance().AsyncSelect(s, hwnd, msg, events);
}
