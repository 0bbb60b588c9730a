#include "net/SocketHelpers.h"

#include "net/NetHelpers.h"

#include <cstring>

BOOL ResolveAddress(LPCSTR host, int port, sockaddr_in* address)
{
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<u_short>(port));
    if (!host || !*host) {
        address->sin_addr.s_addr = htonl(INADDR_ANY);
        return TRUE;
    }
    if (std::strlen(host) > 127) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    in_addr_t dotted = inet_addr(host);
    if (dotted != INADDR_NONE) {
        address->sin_addr.s_addr = dotted;
        return TRUE;
    }
    hostent* entry = gethostbyname(host);
    if (!entry || !entry->h_addr_list[0]) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    std::memcpy(&address->sin_addr, entry->h_addr_list[0], sizeof address->sin_addr);
    return TRUE;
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
