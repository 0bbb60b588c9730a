// The WinInet subset the system uses, over libcurl: a session, a connection to one server,
// an HTTP request (headers, a body, the status, the reply read in pieces) and opening a URL.
// A request is carried out whole when it is sent; reading serves the stored reply. No
// redirects are followed; https is checked against the system's certificates. Any thread;
// one handle is used by one thread at a time, except that closing a handle from another thread
// stops what it and the handles opened from it are carrying out (ERROR_INTERNET_OPERATION_CANCELLED).
#pragma once

#include "platform/base/WinTypes.h"

typedef LPVOID HINTERNET;
typedef WORD INTERNET_PORT;

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_INVALID_PORT_NUMBER 0
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443
#define INTERNET_SERVICE_HTTP 3

#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_RAW_DATA 0x40000000u
#define INTERNET_FLAG_EXISTING_CONNECT 0x20000000u
#define INTERNET_FLAG_DONT_CACHE 0x04000000u
#define INTERNET_FLAG_SECURE 0x00800000u
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000u
#define INTERNET_FLAG_TRANSFER_ASCII 0x00000001u
#define INTERNET_FLAG_TRANSFER_BINARY 0x00000002u

#define HTTP_ADDREQ_FLAG_ADD_IF_NEW 0x10000000u
#define HTTP_ADDREQ_FLAG_ADD 0x20000000u
#define HTTP_ADDREQ_FLAG_REPLACE 0x80000000u

#define HTTP_QUERY_CONTENT_TYPE 1
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u

#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_OPERATION_CANCELLED 12017L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_INTERNET_SEC_CERT_ERRORS 12055L
#define ERROR_HTTP_HEADER_NOT_FOUND 12150L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L

HINTERNET InternetOpen(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);
HINTERNET InternetConnect(HINTERNET session, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
    DWORD service, DWORD flags, DWORD_PTR context);
HINTERNET HttpOpenRequest(HINTERNET connection, LPCSTR verb, LPCSTR object, LPCSTR version, LPCSTR referrer,
    LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context);
// Header lines separated by CR LF; length -1 means NUL-terminated. Sent as written.
BOOL HttpAddRequestHeaders(HINTERNET request, LPCSTR headers, DWORD length, DWORD modifiers);
// Carries the request out: the body goes with its length exactly as given.
BOOL HttpSendRequest(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength);
// HTTP_QUERY_STATUS_CODE, as a number (with HTTP_QUERY_FLAG_NUMBER) or as text, and
// HTTP_QUERY_CONTENT_TYPE as text (not found when the reply had none).
BOOL HttpQueryInfo(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
// A GET of an http or https URL, carried out at once.
HINTERNET InternetOpenUrl(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
    DWORD_PTR context);
// Serves the stored reply; 0 bytes read means its end.
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read);
BOOL InternetCloseHandle(HINTERNET handle);

inline HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags)
{
    return InternetOpen(agent, accessType, proxy, proxyBypass, flags);
}
