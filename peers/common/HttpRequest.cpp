#include "peers/common/HttpRequest.h"

#include <cstdint>

namespace vinq::peers {

namespace {

bool IsTokenChar(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return true;
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
        return true;
    switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+': case '-': case '.':
    case '^': case '_': case '`': case '|': case '~':
        return true;
    default:
        return false;
    }
}

bool IsToken(std::string_view text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text) {
        if (!IsTokenChar(c))
            return false;
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The end of the head: the offset just behind its empty line, or npos. A line ends in CRLF or
// in a bare LF.
size_t FindHeadEnd(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            return i + 2;
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
            return i + 3;
    }
    return std::string_view::npos;
}

// The head's lines without their line ends; false on a CR that does not end a line.
bool SplitLines(std::string_view head, std::vector<std::string_view>* lines)
{
    size_t start = 0;
    while (start < head.size()) {
        size_t end = head.find('\n', start);
        if (end == std::string_view::npos)
            end = head.size();
        std::string_view line = head.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos)
            return false;
        lines->push_back(line);
        start = end + 1;
    }
    return true;
}

bool ReadRequestLine(std::string_view line, HttpRequest* request)
{
    size_t first = line.find(' ');
    if (first == std::string_view::npos)
        return false;
    size_t second = line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        return false;
    std::string_view method = line.substr(0, first);
    std::string_view target = line.substr(first + 1, second - first - 1);
    std::string_view version = line.substr(second + 1);
    if (!IsToken(method) || target.empty())
        return false;
    for (unsigned char c : target) {
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    if (version == "HTTP/1.1")
        request->minorVersion = 1;
    else if (version == "HTTP/1.0")
        request->minorVersion = 0;
    else
        return false;
    request->method.assign(method);
    request->target.assign(target);
    std::string_view path = target;
    size_t hash = path.find('#');
    if (hash != std::string_view::npos)
        path = path.substr(0, hash);
    size_t question = path.find('?');
    request->path.assign(path.substr(0, question));
    request->query.assign(question == std::string_view::npos ? std::string_view() : path.substr(question + 1));
    return true;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool ReadField(std::string_view line, HttpRequest* request)
{
    // A line that begins with a blank would continue the previous field: no longer allowed.
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon)))
        return false;
    std::string_view value = TrimBlanks(line.substr(colon + 1));
    for (unsigned char c : value) {
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return false;
    }
    request->fields.push_back({ std::string(line.substr(0, colon)), std::string(value) });
    return true;
}

// Content-Length: digits only; several fields must agree. Transfer codings are not taken.
HttpRequestStatus ReadBodyLength(HttpRequest* request)
{
    bool seen = false;
    for (const HttpField& field : request->fields) {
        if (EqualsIgnoringCase(field.name, "Transfer-Encoding"))
            return HttpRequestStatus::Malformed;
        if (!EqualsIgnoringCase(field.name, "Content-Length"))
            continue;
        if (field.value.empty())
            return HttpRequestStatus::Malformed;
        uint64_t length = 0;
        for (char c : field.value) {
            if (c < '0' || c > '9')
                return HttpRequestStatus::Malformed;
            length = length * 10 + static_cast<uint64_t>(c - '0');
            if (length > kMaxHttpBody)
                return HttpRequestStatus::BodyTooLarge;
        }
        if (seen && length != request->contentLength)
            return HttpRequestStatus::Malformed;
        request->contentLength = static_cast<size_t>(length);
        seen = true;
    }
    return HttpRequestStatus::Complete;
}

} // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

std::string CollapseSlashes(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c != '/' || out.empty() || out.back() != '/')
            out.push_back(c);
    }
    return out;
}

const std::string* HttpRequest::Field(std::string_view name) const
{
    for (const HttpField& field : fields) {
        if (EqualsIgnoringCase(field.name, name))
            return &field.value;
    }
    return nullptr;
}

HttpRequestStatus ReadHttpRequestHead(std::string_view bytes, HttpRequest* request)
{
    *request = HttpRequest();
    // Empty lines ahead of the request line are skipped, as a recipient should.
    size_t skipped = 0;
    while (skipped < bytes.size() && skipped < kMaxHttpHead) {
        if (bytes[skipped] == '\n')
            ++skipped;
        else if (bytes[skipped] == '\r' && skipped + 1 < bytes.size() && bytes[skipped + 1] == '\n')
            skipped += 2;
        else
            break;
    }
    // Only the bound is searched for the head's end, however much has come.
    std::string_view rest = bytes.substr(skipped);
    size_t end = FindHeadEnd(rest.substr(0, kMaxHttpHead - skipped));
    if (end == std::string_view::npos)
        return bytes.size() > kMaxHttpHead ? HttpRequestStatus::HeadTooLarge : HttpRequestStatus::Incomplete;
    std::vector<std::string_view> lines;
    if (!SplitLines(rest.substr(0, end), &lines) || lines.empty())
        return HttpRequestStatus::Malformed;
    // The last line is the empty one that ends the head.
    lines.pop_back();
    if (lines.empty() || !ReadRequestLine(lines[0], request))
        return HttpRequestStatus::Malformed;
    if (lines.size() - 1 > kMaxHttpFields)
        return HttpRequestStatus::HeadTooLarge;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!ReadField(lines[i], request))
            return HttpRequestStatus::Malformed;
    }
    request->headLength = skipped + end;
    return ReadBodyLength(request);
}

HttpRequestStatus ReadHttpRequest(std::string_view bytes, HttpRequest* request)
{
    HttpRequestStatus status = ReadHttpRequestHead(bytes, request);
    if (status != HttpRequestStatus::Complete)
        return status;
    if (bytes.size() - request->headLength < request->contentLength)
        return HttpRequestStatus::Incomplete;
    request->body.assign(bytes.substr(request->headLength, request->contentLength));
    return HttpRequestStatus::Complete;
}

int HttpStatusOf(HttpRequestStatus status)
{
    switch (status) {
    case HttpRequestStatus::Malformed:
        return 400;
    case HttpRequestStatus::HeadTooLarge:
        return 431;
    case HttpRequestStatus::BodyTooLarge:
        return 413;
    default:
        return 0;
    }
}

bool PercentDecode(std::string_view text, std::string* out, bool plusIsBlank)
{
    out->clear();
    out->reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (text.size() - i < 3)
                return false;
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            out->push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            out->push_back(' ');
        } else {
            out->push_back(c);
        }
    }
    return true;
}

bool SplitHttpQuery(std::string_view query, std::vector<HttpQueryParam>* params)
{
    params->clear();
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty())
            continue;
        size_t equals = pair.find('=');
        HttpQueryParam param;
        if (!PercentDecode(pair.substr(0, equals), &param.name, true))
            return false;
        if (equals != std::string_view::npos && !PercentDecode(pair.substr(equals + 1), &param.value, true))
            return false;
        params->push_back(std::move(param));
    }
    return true;
}

bool SplitHttpAuthority(std::string_view authority, std::string* host, int* port)
{
    size_t colon;
    std::string_view name;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos || close + 1 >= authority.size() || authority[close + 1] != ':')
            return false;
        name = authority.substr(1, close - 1);
        colon = close + 1;
    } else {
        colon = authority.rfind(':');
        if (colon == std::string_view::npos)
            return false;
        name = authority.substr(0, colon);
        if (name.find(':') != std::string_view::npos)
            return false;
    }
    std::string_view digits = authority.substr(colon + 1);
    if (name.empty() || digits.empty() || digits.size() > 5)
        return false;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    host->assign(name);
    *port = value;
    return true;
}

} // namespace vinq::peers
