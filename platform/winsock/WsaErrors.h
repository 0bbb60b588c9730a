// The WSA error codes of the host's errno values, both ways: the one table that WinSock's
// calls and the socket table's notifications report their errors through. Any thread.
#pragma once

namespace vinq::winsock {

// The WSA code of a host errno value (0 stays 0; a WSA code stays as it is).
int WsaErrorFromErrno(int error);
// The errno that stands for a WSA code; a code without one travels as itself.
int ErrnoFromWsaError(int error);

} // namespace vinq::winsock
