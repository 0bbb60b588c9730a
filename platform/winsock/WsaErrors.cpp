#include "platform/winsock/WsaErrors.h"

#include "platform/winsock/WinSock.h"

#include <cerrno>

namespace vinq::winsock {

namespace {

struct ErrorPair {
    int host;
    int wsa;
};

// The first entry for a WSA code is the errno that stands for it.
const ErrorPair kErrors[] = {
    { EWOULDBLOCK, WSAEWOULDBLOCK }, { EINPROGRESS, WSAEWOULDBLOCK }, { EALREADY, WSAEALREADY },
    { EINVAL, WSAEINVAL }, { ECONNREFUSED, WSAECONNREFUSED }, { ECONNRESET, WSAECONNRESET },
    { EPIPE, WSAECONNRESET }, { ENOTCONN, WSAENOTCONN }, { ETIMEDOUT, WSAETIMEDOUT }, { EBADF, WSAENOTSOCK },
    { ENOTSOCK, WSAENOTSOCK }, { EINTR, WSAEINTR }, { EACCES, WSAEACCES }, { EFAULT, WSAEFAULT },
    { EMFILE, WSAEMFILE }, { EMSGSIZE, WSAEMSGSIZE }, { EPROTOTYPE, WSAEPROTOTYPE }, { ENOPROTOOPT, WSAENOPROTOOPT },
    { EPROTONOSUPPORT, WSAEPROTONOSUPPORT }, { EOPNOTSUPP, WSAEOPNOTSUPP }, { EAFNOSUPPORT, WSAEAFNOSUPPORT },
    { EADDRINUSE, WSAEADDRINUSE }, { EADDRNOTAVAIL, WSAEADDRNOTAVAIL }, { ENETDOWN, WSAENETDOWN },
    { ENETUNREACH, WSAENETUNREACH }, { ECONNABORTED, WSAECONNABORTED }, { ENOBUFS, WSAENOBUFS },
    { EISCONN, WSAEISCONN }, { ESHUTDOWN, WSAESHUTDOWN }, { EHOSTUNREACH, WSAEHOSTUNREACH },
    { EDESTADDRREQ, WSAEDESTADDRREQ },
};

} // namespace

int WsaErrorFromErrno(int error)
{
    if (error == 0)
        return 0;
    if (error >= WSABASEERR)
        return error;
    for (const ErrorPair& pair : kErrors)
        if (pair.host == error)
            return pair.wsa;
    return WSAEINVAL;
}

int ErrnoFromWsaError(int error)
{
    for (const ErrorPair& pair : kErrors)
        if (pair.wsa == error)
            return pair.host;
    // No errno value is that large.
    return error;
}

} // namespace vinq::winsock
