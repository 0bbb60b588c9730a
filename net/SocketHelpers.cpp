#include "net/SocketHelpers.h"

#include "net/NetHelpers.h"

#include <cstring>

using vinq::winsock::ResolveIPv4;

BOOL ResolveAddress(LPCSTR host, int port, sockaddr_in* address)
{
    if (host && std::strlen(host) > 127) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    return ResolveIPv4(host, port, address);
}

BOOL AddressToString(DWORD address, char* text, int size)
{
    in_addr value;
    value.s_addr = address;
    return text && size > 0 && inet_ntop(AF_INET, &value, text, static_cast<socklen_t>(size)) != nullptr;
}

BOOL IsDottedAddress(LPCSTR text, DWORD* address)
{
    if (!text || std::strlen(text) > 31)
        return FALSE;
    in_addr value;
    if (inet_pton(AF_INET, text, &value) != 1)
        return FALSE;
    if (address)
        *address = value.s_addr;
    return TRUE;
}

int GetConnectTime(SOCKET s)
{
    if (s == INVALID_SOCKET || s == 0)
        return -1;
    DWORD flags = 0;
    if (!GetOsVersionFlags(&flags) || flags < OSVER_NT4)
        return 1;
    DWORD seconds = 0;
    int length = sizeof seconds;
    if (getsockopt(s, SOL_SOCKET, SO_CONNECT_TIME, &seconds, &length) == SOCKET_ERROR)
        return -1;
    return static_cast<int>(seconds);
}

BOOL IsSocketConnected(SOCKET s)
{
    return GetConnectTime(s) != -1;
}
