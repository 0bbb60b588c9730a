// The addresses a page names: a link, a style sheet or an image resolved against the page's
// own address, the parts of an http or https address, and whether two addresses share their
// origin (scheme, host and port). Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace vinq::web {

struct HttpAddress {
    bool secure { false };
    std::string host;
    int port { 0 };
    // From the first '/' on, "/" when the address has none; the fragment dropped.
    std::string path;
};

// An address with a scheme of its own is kept as written (so "zvuold:" and "javascript:"
// links reach the navigation event unchanged); others are taken relative to base.
std::string ResolvePageAddress(std::string_view base, std::string_view reference);
// False for anything but a well-formed http or https address with a host.
bool ParseHttpAddress(std::string_view address, HttpAddress* out);
bool IsSameOrigin(std::string_view a, std::string_view b);

} // namespace vinq::web
