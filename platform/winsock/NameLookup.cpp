#include "platform/winsock/NameLookup.h"

#include <mutex>
#include <netdb.h>
#include <sys/socket.h>

namespace vinq::winsock {

namespace {

struct Resolver {
    std::mutex lock;
    NameResolver replacement;
};

Resolver& TheResolver()
{
    static Resolver* resolver = new Resolver; // lookups may run on threads that outlive main
    return *resolver;
}

bool SystemLookUp(const char* name, in_addr* address)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return false;
    *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

} // namespace

bool LookUpName(const char* name, in_addr* address)
{
    NameResolver replacement;
    {
        std::lock_guard<std::mutex> guard(TheResolver().lock);
        replacement = TheResolver().replacement;
    }
    return replacement ? replacement(name, address) : SystemLookUp(name, address);
}

NameResolver SetNameResolver(NameResolver resolver)
{
    std::lock_guard<std::mutex> guard(TheResolver().lock);
    std::swap(TheResolver().replacement, resolver);
    return resolver;
}

} // namespace vinq::winsock
