#include "peers/web/WebServer.h"

#include "peers/common/ClientBytes.h"
#include "peers/web/WebPages.h"
#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"
#include "platform/base/Transfer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>

namespace vinq::peers {

namespace {

// Long enough for a path and its query; longer ones are cut on a character.
const size_t kMaxLoggedTarget = 512;
const size_t kChunkSize = 512;

const char* ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    default: return "Unknown";
    }
}

// The query as logged: every "key" parameter's value (any case) hidden.
std::string MaskedQuery(std::string_view query)
{
    std::string out;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        size_t equals = pair.find('=');
        if (!out.empty())
            out += '&';
        if (equals != std::string_view::npos && EqualsIgnoringCase(pair.substr(0, equals), "key"))
            out.append(pair.substr(0, equals + 1)).append("*");
        else
            out.append(pair);
    }
    return out;
}

std::string LoggedTarget(const std::string& path, const std::string& query)
{
    std::string target = query.empty() ? path : path + "?" + MaskedQuery(query);
    target.resize(GbkCutLength(target, kMaxLoggedTarget));
    return target;
}

} // namespace

WebServer::WebServer(WebOptions options)
    : m_options(std::move(options)),
      m_sessions([this](PeerSession& session) { RunSession(session.clientFd); },
          [this] { Log("refused: too many connections"); }, m_options.maxSessions)
{
}

WebServer::~WebServer()
{
    Stop();
}

bool WebServer::Start(int port)
{
    m_stop = false;
    return m_sessions.Start(port);
}

void WebServer::Stop()
{
    m_stop = true;
    m_sessions.Stop();
}

void WebServer::SetBehaviour(const WebBehaviour& behaviour)
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    m_options.behaviour = behaviour;
}

WebBehaviour WebServer::Behaviour() const
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    return m_options.behaviour;
}

std::vector<WebRequestRecord> WebServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    return { m_requests.begin(), m_requests.end() };
}

void WebServer::Log(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_logLock);
    if (m_options.log)
        m_options.log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void WebServer::RunSession(int fd)
{
    ClientBytes bytes(fd, m_options.requestWaitMs);
    HttpRequest request;
    HttpRequestStatus status;
    while ((status = ReadHttpRequest(bytes.Text(), &request)) == HttpRequestStatus::Incomplete) {
        if (bytes.Fill())
            continue;
        if (!bytes.TimedOut())
            return Log("closed before a whole request");
        Reply timeout;
        timeout.status = 408;
        Send(fd, timeout, false);
        return Log("no whole request in time 408");
    }
    const bool chunked = Behaviour().chunked;
    if (status != HttpRequestStatus::Complete) {
        Reply refused;
        refused.status = HttpStatusOf(status);
        Send(fd, refused, chunked);
        return Log(std::string("refused: ") + ReasonOf(refused.status) + " " + std::to_string(refused.status));
    }
    const std::string path = CollapseSlashes(request.path);
    const uint64_t readAtMs = PlatformClock::NowMs();
    {
        WebRequestRecord record { request.method, path, request.query, {}, request.fields, request.body };
        if (!SplitHttpQuery(request.query, &record.params))
            record.params.clear();
        std::lock_guard<std::mutex> lock(m_dataLock);
        if (m_requests.size() == kMaxKeptRequests)
            m_requests.pop_front();
        m_requests.push_back(std::move(record));
    }
    Reply reply = Route(request, path, readAtMs);
    Log(request.method + " " + LoggedTarget(path, request.query) + " " + std::to_string(reply.status));
    Send(fd, reply, chunked);
}

WebServer::Reply WebServer::Route(const HttpRequest& request, const std::string& path, uint64_t readAtMs)
{
    Reply reply;
    if (request.method != "GET" && request.method != "POST") {
        reply.status = 405;
        reply.extraHead = "Allow: GET, POST\r\n";
        return reply;
    }
    const size_t checkIn = path.rfind("/Checkin/");
    if (checkIn != std::string::npos) {
        const std::string call = path.substr(checkIn + std::strlen("/Checkin/"));
        if (EqualsIgnoringCase(call, "GetCheckInByPeriod"))
            return CheckIn(request, path, CheckInKind::Query, readAtMs);
        if (EqualsIgnoringCase(call, "addcheckin"))
            return CheckIn(request, path, CheckInKind::Claim, readAtMs);
    }
    if (m_options.testControl && path == kWebControlPath && request.method == "POST")
        return Control(request);
    int gameId = 0;
    if (NoticeGameId(path, &gameId)) {
        reply.contentType = "text/plain; charset=GBK";
        reply.body = NoticeText(Behaviour().notice);
        if (reply.body.empty())
            reply.status = 404;
        return reply;
    }
    if (!PageFor(path, request.query, "http://127.0.0.1:" + std::to_string(Port()), &reply.body))
        reply.status = 404;
    return reply;
}

WebServer::Reply WebServer::CheckIn(
    const HttpRequest& request, const std::string& path, CheckInKind kind, uint64_t readAtMs)
{
    Reply reply;
    std::vector<HttpQueryParam> params;
    if (!SplitHttpQuery(request.query, &params)) {
        reply.status = 400;
        return reply;
    }
    const WebBehaviour behaviour = Behaviour();
    const int userId = CheckInUserId(kind, params);
    const CheckInMode mode = behaviour.ModeFor(userId, path);
    if (mode == CheckInMode::Slow && !WaitPlatformUntil(readAtMs + static_cast<uint64_t>(behaviour.slowMs))) {
        reply.status = 500;
        return reply;
    }
    CheckInAnswer answer = m_checkIns.Answer(kind, params, mode, behaviour.SignedBefore(userId));
    reply.status = answer.status;
    reply.contentType = answer.contentType;
    reply.body = std::move(answer.body);
    reply.cut = mode == CheckInMode::Cut;
    return reply;
}

WebServer::Reply WebServer::Control(const HttpRequest& request)
{
    Reply reply;
    reply.contentType = "text/plain; charset=GBK";
    std::string text = request.body;
    // CHttpPost sends its body with the terminating NUL.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    WebBehaviour behaviour;
    std::string error;
    if (!ReadWebBehaviour(text, &behaviour, &error)) {
        reply.status = 400;
        reply.body = error + "\r\n";
        return reply;
    }
    SetBehaviour(behaviour);
    reply.body = "ok\r\n";
    return reply;
}

void WebServer::Send(int fd, const Reply& reply, bool chunked)
{
    char head[512];
    std::snprintf(head, sizeof head, "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nConnection: close\r\n%s", reply.status,
        ReasonOf(reply.status), reply.contentType.c_str(), reply.extraHead);
    std::string out = head;
    // A cut reply stops halfway through its body and never ends it.
    const size_t sent = reply.cut ? reply.body.size() / 2 : reply.body.size();
    if (!chunked) {
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
        out.append(reply.body, 0, sent);
    } else {
        out += "Transfer-Encoding: chunked\r\n\r\n";
        for (size_t at = 0; at < sent; at += kChunkSize) {
            const size_t n = std::min(kChunkSize, sent - at);
            char size[24];
            std::snprintf(size, sizeof size, "%zx\r\n", n);
            out.append(size).append(reply.body, at, n).append("\r\n");
        }
        if (!reply.cut)
            out += "0\r\n\r\n";
    }
    base::SendAll(fd, out.data(), out.size());
}

bool WebServer::WaitPlatformUntil(uint64_t ms)
{
    while (PlatformClock::NowMs() < ms) {
        if (m_stop)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace vinq::peers
