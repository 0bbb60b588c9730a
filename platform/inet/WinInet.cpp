#include "platform/inet/WinInet.h"

#include "platform/base/Handles.h"

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using vinq::base::HandleObject;
using vinq::base::HandleTable;

namespace {

// A reply larger than this is refused rather than held in memory.
const size_t kMaxReply = 16 * 1024 * 1024;
const long kConnectTimeoutSeconds = 10;
const long kTransferTimeoutSeconds = 30;

// Every handle of ours knows whether it or a handle it was opened from has been closed: a
// request carried out at that moment stops, as the system cancels it.
class InetHandle : public HandleObject {
public:
    using ClosedFlag = std::shared_ptr<std::atomic<bool>>;

    void OpenedFrom(const InetHandle& parent)
    {
        m_closed.insert(m_closed.end(), parent.m_closed.begin(), parent.m_closed.end());
    }
    void MarkClosed() { m_closed.front()->store(true); }
    bool Closed() const
    {
        for (const ClosedFlag& flag : m_closed)
            if (flag->load())
                return true;
        return false;
    }

private:
    // Its own first, then its parents'.
    std::vector<ClosedFlag> m_closed { std::make_shared<std::atomic<bool>>(false) };
};

class InetSession : public InetHandle {
public:
    std::string agent;
};

class InetConnection : public InetHandle {
public:
    std::string agent;
    std::string server;
    INTERNET_PORT port { 0 };
    bool secure { false };
};

class InetRequest : public InetHandle {
public:
    std::string verb;
    std::string url;
    bool http10 { false };
    std::vector<std::string> headers;
    std::string userAgent;
    std::vector<BYTE> reply;
    size_t readOffset { 0 };
    long status { 0 };
    std::string contentType;
    bool sent { false };
};

HINTERNET Wrap(std::shared_ptr<HandleObject> object)
{
    return IdToHandle<HINTERNET>(HandleTable::Add(std::move(object)));
}

void EnsureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Collect(char* data, size_t size, size_t count, void* user)
{
    auto* request = static_cast<InetRequest*>(user);
    size_t bytes = size * count;
    if (request->reply.size() + bytes > kMaxReply)
        return 0;
    request->reply.insert(request->reply.end(), data, data + bytes);
    return bytes;
}

// Asked by the transfer many times a second, also while it waits for the server.
int StopWhenClosed(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<InetRequest*>(user)->Closed() ? 1 : 0;
}

DWORD ErrorFromCurl(CURLcode code)
{
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_COULDNT_RESOLVE_HOST:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
        return ERROR_INTERNET_SEC_CERT_ERRORS;
    default:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    }
}

// Carries out a request; the body (for POST) goes with its exact length.
BOOL Perform(InetRequest& request, const void* body, DWORD bodyLength)
{
    if (request.Closed()) {
        SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
        return FALSE;
    }
    EnsureCurl();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
        return FALSE;
    }
    CURL* c = curl.get();
    curl_slist* list = nullptr;
    for (const std::string& line : request.headers)
        list = curl_slist_append(list, line.c_str());
    // No "Expect: 100-continue" round: the body goes with the head.
    list = curl_slist_append(list, "Expect:");
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(list, curl_slist_free_all);
    request.reply.clear();
    request.readOffset = 0;
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, StopWhenClosed);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &request);
    if (!request.userAgent.empty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
    if (request.verb == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(bodyLength));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, bodyLength ? body : "");
    } else if (request.verb != "GET") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
    }
    CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        request.reply.clear();
        SetLastError(ErrorFromCurl(result));
        return FALSE;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &request.status);
    char* contentType = nullptr;
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType);
    request.contentType = contentType ? contentType : "";
    request.sent = true;
    return TRUE;
}

// Adds CR LF separated lines; the new header of a name replaces an earlier one only when asked.
void AddHeaderLines(InetRequest& request, const std::string& text, DWORD modifiers)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 2;
        if (line.empty())
            continue;
        std::string name = line.substr(0, line.find(':'));
        auto same = [&](const std::string& existing) {
            return existing.size() > name.size() && existing[name.size()] == ':'
                && strncasecmp(existing.c_str(), name.c_str(), name.size()) == 0;
        };
        bool found = false;
        for (std::string& existing : request.headers) {
            if (!same(existing))
                continue;
            found = true;
            if (modifiers & HTTP_ADDREQ_FLAG_REPLACE)
                existing = line;
        }
        if (!found || (modifiers & HTTP_ADDREQ_FLAG_ADD))
            request.headers.push_back(line);
    }
}

template <typename T>
std::shared_ptr<T> Find(HINTERNET handle)
{
    auto object = HandleTable::FindAs<T>(handle);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace

HINTERNET InternetOpen(LPCSTR agent, DWORD, LPCSTR, LPCSTR, DWORD)
{
    auto session = std::make_shared<InetSession>();
    if (agent)
        session->agent = agent;
    return Wrap(session);
}

HINTERNET InternetConnect(HINTERNET session, LPCSTR server, INTERNET_PORT port, LPCSTR, LPCSTR, DWORD service,
    DWORD flags, DWORD_PTR)
{
    auto owner = Find<InetSession>(session);
    if (!owner)
        return nullptr;
    if (!server || !*server || service != INTERNET_SERVICE_HTTP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto connection = std::make_shared<InetConnection>();
    connection->OpenedFrom(*owner);
    connection->agent = owner->agent;
    connection->server = server;
    connection->secure = (flags & INTERNET_FLAG_SECURE) != 0 || port == INTERNET_DEFAULT_HTTPS_PORT;
    connection->port = port != INTERNET_INVALID_PORT_NUMBER
        ? port
        : (connection->secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
    return Wrap(connection);
}

HINTERNET HttpOpenRequest(HINTERNET connection, LPCSTR verb, LPCSTR object, LPCSTR version, LPCSTR, LPCSTR*,
    DWORD flags, DWORD_PTR)
{
    auto target = Find<InetConnection>(connection);
    if (!target)
        return nullptr;
    auto request = std::make_shared<InetRequest>();
    request->OpenedFrom(*target);
    request->verb = verb && *verb ? verb : "GET";
    std::string path = object && *object ? object : "/";
    if (path[0] != '/')
        path = "/" + path;
    bool secure = target->secure || (flags & INTERNET_FLAG_SECURE);
    request->url = std::string(secure ? "https://" : "http://") + target->server + ":" + std::to_string(target->port) + path;
    request->userAgent = target->agent;
    request->http10 = version && std::strcmp(version, "HTTP/1.0") == 0;
    return Wrap(request);
}

BOOL HttpAddRequestHeaders(HINTERNET handle, LPCSTR headers, DWORD length, DWORD modifiers)
{
    auto request = Find<InetRequest>(handle);
    if (!request)
        return FALSE;
    if (!headers) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string text = length == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, length);
    AddHeaderLines(*request, text, modifiers);
    return TRUE;
}

BOOL HttpSendRequest(HINTERNET handle, LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength)
{
    auto request = Find<InetRequest>(handle);
    if (!request)
        return FALSE;
    if (headers && headersLength)
        AddHeaderLines(*request,
            headersLength == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, headersLength),
            HTTP_ADDREQ_FLAG_ADD);
    return Perform(*request, optional, optional ? optionalLength : 0);
}

BOOL HttpQueryInfo(HINTERNET handle, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD)
{
    auto request = Find<InetRequest>(handle);
    if (!request)
        return FALSE;
    DWORD level = infoLevel & 0xFFFF;
    bool known = level == HTTP_QUERY_STATUS_CODE || (level == HTTP_QUERY_CONTENT_TYPE && !request->contentType.empty());
    if (!known || !request->sent || !buffer || !bufferLength) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    if (level == HTTP_QUERY_STATUS_CODE && (infoLevel & HTTP_QUERY_FLAG_NUMBER)) {
        if (*bufferLength < sizeof(DWORD)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        DWORD status = static_cast<DWORD>(request->status);
        std::memcpy(buffer, &status, sizeof status);
        *bufferLength = sizeof status;
        return TRUE;
    }
    std::string text = level == HTTP_QUERY_STATUS_CODE ? std::to_string(request->status) : request->contentType;
    if (*bufferLength < text.size() + 1) {
        *bufferLength = static_cast<DWORD>(text.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *bufferLength = static_cast<DWORD>(text.size());
    return TRUE;
}

HINTERNET InternetOpenUrl(HINTERNET handle, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD, DWORD_PTR)
{
    auto session = Find<InetSession>(handle);
    if (!session)
        return nullptr;
    if (!url || (strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0)) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return nullptr;
    }
    auto request = std::make_shared<InetRequest>();
    request->OpenedFrom(*session);
    request->verb = "GET";
    request->url = url;
    request->userAgent = session->agent;
    if (headers && headersLength)
        AddHeaderLines(*request,
            headersLength == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, headersLength),
            HTTP_ADDREQ_FLAG_ADD);
    if (!Perform(*request, nullptr, 0))
        return nullptr;
    return Wrap(request);
}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD toRead, LPDWORD read)
{
    auto request = Find<InetRequest>(handle);
    if (!request || !read)
        return FALSE;
    size_t left = request->reply.size() - request->readOffset;
    size_t count = toRead < left ? toRead : left;
    if (count)
        std::memcpy(buffer, request->reply.data() + request->readOffset, count);
    request->readOffset += count;
    *read = static_cast<DWORD>(count);
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    auto object = HandleTable::FindAs<InetHandle>(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->MarkClosed();
    return HandleTable::Remove(HandleToId(handle));
}
