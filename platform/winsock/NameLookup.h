// The name lookup behind gethostbyname and ResolveIPv4: the system's resolver (getaddrinfo,
// IPv4), unless a test has put a resolver of its own in place so that no query leaves the
// machine. Any thread may look up and replace; a lookup runs with no lock held.
#pragma once

#include <functional>
#include <netinet/in.h>

namespace vinq::winsock {

// Answers the first IPv4 address of a name; false when the name does not resolve.
using NameResolver = std::function<bool(const char* name, in_addr* address)>;

bool LookUpName(const char* name, in_addr* address);
// Puts resolver in place of the system's for every thread (an empty one brings the system's
// back) and returns the one it replaces.
NameResolver SetNameResolver(NameResolver resolver);

} // namespace vinq::winsock
