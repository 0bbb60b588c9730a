// WinSock over the host's BSD sockets. A SOCKET is the descriptor itself, so the host's
// connect, bind, listen, select, inet_addr, htons, ... take it as they are; the calls whose
// WinSock forms differ (recv, send, accept, getsockopt with SO_CONNECT_TIME, ...) are
// overloads on SOCKET, and socket() and gethostbyname() are ours through macros. Errors map
// to the WSA codes; a closed descriptor is held back a while so its number is not reused
// while notifications for it may still be queued.
//
// WSAAsyncSelect: one poller thread turns readiness into window messages, with Windows'
// re-enabling rules. Any thread may call everything here.
#pragma once

#include "platform/base/WinTypes.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

typedef UINT_PTR SOCKET;
typedef unsigned long u_long;
typedef unsigned short u_short;
typedef struct sockaddr SOCKADDR;
typedef struct sockaddr* LPSOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN;
typedef struct hostent HOSTENT;
typedef struct hostent* LPHOSTENT;
typedef struct in_addr IN_ADDR;

#define INVALID_SOCKET (static_cast<SOCKET>(~0ul))
#define SOCKET_ERROR (-1)
#define SOMAXCONN_WINSOCK 5

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

// Network events of WSAAsyncSelect.
#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20
#define WSAGETSELECTEVENT(lParam) LOWORD(lParam)
#define WSAGETSELECTERROR(lParam) HIWORD(lParam)
#define WSAMAKESELECTREPLY(event, error) MAKELONG(event, error)

// Seconds the socket has been connected, 0xFFFFFFFF when it is not.
#define SO_CONNECT_TIME 0x700C

#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001

// Always succeeds (1.1 and 2.x); a peer gone away must never kill the process by SIGPIPE.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET WSASocketCreate(int af, int type, int protocol);
#define socket(af, type, protocol) WSASocketCreate(af, type, protocol)
// Cancels the socket's notifications, then closes it.
int closesocket(SOCKET s);
// FIONBIO only.
int ioctlsocket(SOCKET s, long command, u_long* argument);
int connect(SOCKET s, const struct sockaddr* name, int nameLength);
int recv(SOCKET s, void* buffer, int length, int flags);
int send(SOCKET s, const void* buffer, int length, int flags);
SOCKET accept(SOCKET s, struct sockaddr* address, int* addressLength);
int getsockopt(SOCKET s, int level, int name, void* value, int* valueLength);
int setsockopt(SOCKET s, int level, int name, const void* value, int valueLength);
int getpeername(SOCKET s, struct sockaddr* name, int* nameLength);
int getsockname(SOCKET s, struct sockaddr* name, int* nameLength);
int bind(SOCKET s, const struct sockaddr* name, int nameLength);
int listen(SOCKET s, int backlog);
// The first IPv4 address of a name (through NameLookup.h), in storage of the calling thread.
struct hostent* WSAGetHostByName(const char* name);
#define gethostbyname(name) WSAGetHostByName(name)

namespace vinq::winsock {
// An IPv4 socket address: an empty host is the any-address, a dotted text is taken as it is,
// a name gives its first address. False with WSAEINVAL when the name does not resolve.
BOOL ResolveIPv4(const char* host, int port, struct sockaddr_in* address);
} // namespace vinq::winsock

// Posts msg to hwnd with wParam the socket and lParam WSAMAKESELECTREPLY(event, error) for
// each of events; replaces an earlier registration; events 0 cancels. Makes the socket
// non-blocking.
int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT msg, long events);
