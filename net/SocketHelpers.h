// Address and connection-age helpers of the socket client. Any thread.
#pragma once

#include "platform/winsock/WinSock.h"

// An empty host gives the any-address; a dotted text is taken as it is, a name is resolved
// to its first IPv4 address. Hosts of 128 bytes or more, and names that do not resolve, give
// false with WSAEINVAL.
BOOL ResolveAddress(LPCSTR host, int port, sockaddr_in* address);
// The dotted text of an IPv4 address (network order) into text (16 bytes or more).
BOOL AddressToString(DWORD address, char* text, int size);
// True when text (up to 31 characters) is a dotted IPv4 address, which is stored.
BOOL IsDottedAddress(LPCSTR text, DWORD* address);
// Seconds since the socket connected; -1 for no socket, an unconnected one or an error.
int GetConnectTime(SOCKET s);
BOOL IsSocketConnected(SOCKET s);
