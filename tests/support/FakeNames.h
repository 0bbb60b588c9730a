// Name lookups answered from a table for a test's scope, never by the system's resolver, so
// no query leaves the machine: a name in the table gets its dotted address, any other fails
// as an unknown host does. Only for the test programs that link platform_winsock.
#pragma once

#include "platform/winsock/NameLookup.h"

#include <arpa/inet.h>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

class FakeNames {
public:
    FakeNames() : FakeNames({ { "localhost", "127.0.0.1" } }) { }
    FakeNames(std::initializer_list<std::pair<const std::string, std::string>> names)
        : m_previous(vinq::winsock::SetNameResolver(
            [table = std::map<std::string, std::string>(names)](const char* name, in_addr* address) {
                auto found = table.find(name ? name : "");
                return found != table.end() && inet_pton(AF_INET, found->second.c_str(), address) == 1;
            }))
    {
    }
    ~FakeNames() { vinq::winsock::SetNameResolver(std::move(m_previous)); }
    FakeNames(const FakeNames&) = delete;
    FakeNames& operator=(const FakeNames&) = delete;

private:
    vinq::winsock::NameResolver m_previous;
};
