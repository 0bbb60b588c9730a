/*
 * Works on addresses as plain text, without decoding escapes. ResolvePageAddress tries the forms
 * of a reference from the most complete to the least, takes what is missing from the base, and
 * cleans the joined path of dot segments. ParseHttpAddress splits an address into lower-cased
 * host, port and path, filling in the default port, and IsSameOrigin compares two addresses by
 * those parsed parts.
 */
#include "platform/web/PageAddress.h"

#include <cstdlib>

namespace vinq::web {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Just text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i])
            return false;
    return true;
}

// "letters:" before any '/', '?' or '#': the reference names its own scheme.
bool HasScheme(std::string_view reference)
{
    for (size_t i = 0; i < reference.size(); ++i) {
        char c = reference[i];
        // A colon in first place names no scheme. "a1:x" has one, while "1a:x" fails at its digit
        // and "img/a:b" at its slash.
        if (c == ':')
            return i > 0;
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
        if (!letter && !other)
            return false;
    }
    return false;
}

std::string_view Trimmed(std::string_view text)
{
    // The unsigned cast keeps bytes from 0x80 up from comparing as negative and being trimmed
    // along with spaces and control characters.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// "scheme://authority" of base, and the rest (path, query).
size_t AuthorityEnd(std::string_view address)
{
    size_t start = address.find("://");
    if (start == std::string_view::npos)
        return std::string_view::npos;
    size_t end = address.find_first_of("/?#", start + 3);
    return end == std::string_view::npos ? address.size() : end;
}

// Drops "." and ".." segments of an absolute path.
std::string NormalisePath(std::string_view path)
{
    // Each segment keeps its leading slash, so ".." can cut out back to its last slash:
    // "/a/b/../c" gives "/a/c". A dot segment at the very end leaves a slash, as in "/a/b/.."
    // giving "/a/", and ".." at the root has nothing left to remove.
    std::string out;
    size_t at = 0;
    while (at < path.size()) {
        size_t slash = path.find('/', at + 1);
        std::string_view segment = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        at = slash == std::string_view::npos ? path.size() : slash;
        if (segment == "/.") {
            if (at == path.size())
                out += '/';
        } else if (segment == "/..") {
            size_t last = out.rfind('/');
            out.erase(last == std::string::npos ? 0 : last);
            if (at == path.size())
                out += '/';
        } else {
            out += segment;
        }
    }
    return out.empty() ? "/" : out;
}

} // namespace

std::string ResolvePageAddress(std::string_view base, std::string_view reference)
{
    reference = Trimmed(reference);
    if (HasScheme(reference) || base.empty())
        return std::string(reference);
    size_t authorityEnd = AuthorityEnd(base);
    if (authorityEnd == std::string_view::npos)
        return std::string(reference);
    std::string_view origin = base.substr(0, authorityEnd);
    std::string_view rest = base.substr(authorityEnd);
    rest = rest.substr(0, rest.find('#'));
    // The rest of base has lost its fragment by now and still begins at authorityEnd, so the two
    // lengths add up to a prefix of base.
    if (reference.empty())
        return std::string(base.substr(0, authorityEnd + rest.size()));
    if (reference.substr(0, 2) == "//")
        return std::string(base.substr(0, base.find("://") + 1)) + std::string(reference);
    if (reference[0] == '#')
        return std::string(origin) + std::string(rest) + std::string(reference);
    std::string_view basePath = rest.substr(0, rest.find('?'));
    if (reference[0] == '?')
        return std::string(origin) + std::string(basePath.empty() ? "/" : basePath) + std::string(reference);
    // The query and fragment are set aside so that dots and slashes inside them are not treated as
    // path segments.
    size_t suffix = reference.find_first_of("?#");
    std::string_view refPath = reference.substr(0, suffix);
    std::string_view refTail = suffix == std::string_view::npos ? std::string_view() : reference.substr(suffix);
    std::string path;
    if (!refPath.empty() && refPath[0] == '/') {
        path = refPath;
    } else {
        // The last name of the base path gives way to the reference: "/dir/page.html" with "x.png"
        // becomes "/dir/x.png".
        size_t lastSlash = basePath.rfind('/');
        path = std::string(lastSlash == std::string_view::npos ? "/" : basePath.substr(0, lastSlash + 1));
        path += refPath;
    }
    return std::string(origin) + NormalisePath(path) + std::string(refTail);
}

bool ParseHttpAddress(std::string_view address, HttpAddress* out)
{
    HttpAddress result;
    size_t skip = 0;
    if (StartsWithNoCase(address, "http://")) {
        skip = 7;
    } else if (StartsWithNoCase(address, "https://")) {
        skip = 8;
        result.secure = true;
    } else {
        return false;
    }
    std::string_view rest = address.substr(skip);
    size_t end = rest.find_first_of("/?#\\");
    std::string_view authority = rest.substr(0, end);
    // User information ends at the last '@' and is not part of the host.
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    size_t colon = authority.rfind(':');
    size_t bracket = authority.rfind(']');
    std::string_view host = authority;
    result.port = result.secure ? 443 : 80;
    // A colon inside brackets belongs to an IPv6 host. "[::1]:8080" has its last colon after the
    // bracket, so it is a port; "[::1]" has none.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        std::string_view digits = authority.substr(colon + 1);
        // Five digits at most keep the sum below within 99999, far from overflowing, before the
        // range check. An empty port, as in "host:", keeps the default.
        if (digits.size() > 5)
            return false;
        int port = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return false;
            port = port * 10 + (c - '0');
        }
        if (!digits.empty())
            result.port = port;
        if (result.port < 1 || result.port > 65535)
            return false;
    }
    if (host.empty())
        return false;
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '%')
            return false;
    for (char c : host)
        result.host += Lower(c);
    std::string_view path = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    path = path.substr(0, path.find('#'));
    result.path = path.empty() || path[0] != '/' ? "/" + std::string(path) : std::string(path);
    for (char& c : result.path)
        if (c == '\\')
            c = '/';
    *out = std::move(result);
    return true;
}

bool IsSameOrigin(std::string_view a, std::string_view b)
{
    HttpAddress first, second;
    return ParseHttpAddress(a, &first) && ParseHttpAddress(b, &second) && first.secure == second.secure
        && first.host == second.host && first.port == second.port;
}

} // namespace vinq::web
