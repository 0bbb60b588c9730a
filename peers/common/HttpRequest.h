// The peers' one reader of HTTP/1.x requests: the request line, the header fields, the body's
// length and the query split into percent-decoded parameters. Every part is bounded (the head,
// the body, the number of fields), and nothing is read past the bytes given. Pure functions
// without state; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vinq::peers {

// A head that has not ended within this many bytes is refused.
constexpr size_t kMaxHttpHead = 8 * 1024;
// A body announced longer than this is refused.
constexpr size_t kMaxHttpBody = 64 * 1024;
constexpr size_t kMaxHttpFields = 100;

enum class HttpRequestStatus {
    Incomplete,   // more bytes must come
    Complete,     // the request is read
    Malformed,    // answered with 400
    HeadTooLarge, // 431
    BodyTooLarge, // 413
};

struct HttpField {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method;
    // The request target as sent; for a CONNECT, the authority "host:port".
    std::string target;
    // The target up to '?', and what follows it up to a '#' (escapes kept in both).
    std::string path;
    std::string query;
    // 0 for HTTP/1.0, 1 for HTTP/1.1.
    int minorVersion { 1 };
    std::vector<HttpField> fields;
    // Bytes of the head, its empty line included.
    size_t headLength { 0 };
    size_t contentLength { 0 };
    std::string body;

    // The value of the first field of that name (ASCII case ignored), or null.
    const std::string* Field(std::string_view name) const;
};

// Reads the head at the front of bytes: the request line and the fields up to the empty line.
HttpRequestStatus ReadHttpRequestHead(std::string_view bytes, HttpRequest* request);
// The head and then the body of its Content-Length.
HttpRequestStatus ReadHttpRequest(std::string_view bytes, HttpRequest* request);
// The status that answers a refused request: 400, 431 or 413 (0 for the others).
int HttpStatusOf(HttpRequestStatus status);

struct HttpQueryParam {
    std::string name;
    std::string value;
};

// "%XX" (hex digits of either case) to its byte, '+' to a blank when plusIsBlank; false on a
// '%' without two hex digits after it.
bool PercentDecode(std::string_view text, std::string* out, bool plusIsBlank);
// "a=1&b=%41" into decoded pairs in their order (a pair without '=' has an empty value, empty
// pairs are skipped); false on a malformed escape.
bool SplitHttpQuery(std::string_view query, std::vector<HttpQueryParam>* params);
// CONNECT's "host:port" (an IPv6 host in brackets): false without a host or with a port
// outside 1..65535.
bool SplitHttpAuthority(std::string_view authority, std::string* host, int* port);

// ASCII letters compared without their case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// The path with every run of '/' as one.
std::string CollapseSlashes(std::string_view path);

} // namespace vinq::peers
