/*
 * Fetches one page over WinINet and turns the outcome into a layout, so that most failures still
 * end as something to show. LoadPage drives it: FetchHttp gets the page itself, its bytes become
 * UTF-8, and PageLayout::Create then calls back into a same-origin fetcher for what the page
 * names, through the same session. Failure texts travel as GBK and become UTF-8 again in
 * FailurePage. The session is the one shared state; closing it is how another thread ends the
 * work.
 */
#include "platform/web/PageLoader.h"

#include "platform/base/Gbk.h"
#include "platform/inet/WinInet.h"
#include "platform/web/PageAddress.h"
#include "platform/web/PageCharset.h"

namespace vinq::web {

namespace {

// Our own texts are written as UTF-8 here, where the page needs them.
const char* Text(const char8_t* utf8) { return reinterpret_cast<const char*>(utf8); }

// Closes its handle at scope end, so each early return in FetchHttp releases what was opened. Null
// is accepted and skipped. Copying is barred because two owners would close one handle twice.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : m_handle(handle) { }
    ~InternetHandle()
    {
        if (m_handle)
            InternetCloseHandle(m_handle);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET Get() const { return m_handle; }

private:
    HINTERNET m_handle { nullptr };
};

// Gives UTF-8, which callers convert to GBK before handing it out. Codes not listed share the last
// text.
std::string FailureText(DWORD error)
{
    switch (error) {
    case ERROR_INTERNET_TIMEOUT:
        return Text(u8"连接超时");
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        return Text(u8"找不到服务器");
    case ERROR_INTERNET_CANNOT_CONNECT:
        return Text(u8"无法连接服务器");
    case ERROR_INTERNET_CONNECTION_RESET:
        return Text(u8"连接被中断");
    case ERROR_INTERNET_SEC_CERT_ERRORS:
        return Text(u8"服务器证书无效");
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
    case ERROR_INTERNET_INVALID_URL:
        return Text(u8"网址无效");
    default:
        return Text(u8"服务器的回答无法读取");
    }
}

// Works byte by byte, which suits UTF-8: every byte of a multi-byte character is 0x80 or above and
// cannot match one of the four ASCII cases.
std::string EscapeHtml(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// The style sheets and images of the page's own origin.
class SameOriginFetcher : public PageFetcher {
public:
    // Keeps references, so the session and the request must outlive the fetcher; in LoadPage both
    // do.
    SameOriginFetcher(PageSession& session, const PageRequest& page) : m_session(session), m_page(page) { }
    bool Fetch(const std::string& url, std::string* body) override
    {
        if (!IsSameOrigin(url, m_page.url))
            return false;
        // A fresh request is a plain GET: the navigation's headers and post data go with the page
        // alone.
        PageRequest request;
        request.url = url;
        HttpReply reply;
        std::string failure;
        // An error answer such as a 404 has a body too, but it must not be taken for a style sheet
        // or image. On failure *body is left as it was.
        if (!FetchHttp(m_session, request, &reply, &failure) || reply.status < 200 || reply.status > 299)
            return false;
        *body = std::move(reply.body);
        return true;
    }

private:
    PageSession& m_session;
    const PageRequest& m_page;
};

} // namespace

PageSession::PageSession() : m_handle(InternetOpen("vinq", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)) { }

void PageSession::Close()
{
    // The exchange lets one caller through, so an explicit Close followed by the destructor's
    // closes the handle once.
    if (m_open.exchange(false) && m_handle)
        InternetCloseHandle(m_handle);
}

bool FetchHttp(PageSession& session, const PageRequest& request, HttpReply* reply, std::string* failure)
{
    HttpAddress address;
    if (!ParseHttpAddress(request.url, &address)) {
        *failure = Utf8ToGbk(FailureText(ERROR_INTERNET_INVALID_URL));
        return false;
    }
    DWORD secure = address.secure ? INTERNET_FLAG_SECURE : 0;
    // Failures here need no check of their own: a null handle makes the next call fail, and the
    // test of the request handle below catches them all. The request is declared after its
    // connection and so is closed before it.
    InternetHandle connection(InternetConnect(session.Handle(), address.host.c_str(),
        static_cast<INTERNET_PORT>(address.port), nullptr, nullptr, INTERNET_SERVICE_HTTP, secure, 0));
    InternetHandle file(HttpOpenRequest(connection.Get(), request.post ? "POST" : "GET", address.path.c_str(), nullptr,
        nullptr, nullptr, secure | INTERNET_FLAG_RELOAD, 0));
    BOOL sent = file.Get()
        && HttpSendRequest(file.Get(), request.headers.empty() ? nullptr : request.headers.c_str(),
            static_cast<DWORD>(request.headers.size()),
            request.post ? const_cast<uint8_t*>(request.postData.data()) : nullptr,
            static_cast<DWORD>(request.postData.size()));
    if (!sent) {
        *failure = Utf8ToGbk(FailureText(GetLastError()));
        return false;
    }
    DWORD status = 0, length = sizeof status;
    // The number flag has the status written as a DWORD instead of text. If the query fails,
    // status stays 0, which callers reject as outside 200 to 299.
    HttpQueryInfo(file.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr);
    reply->status = static_cast<long>(status);
    char type[256];
    // The length is read as the buffer's size and overwritten with the result's, so it is set anew
    // for this query.
    length = sizeof type;
    reply->contentType = HttpQueryInfo(file.Get(), HTTP_QUERY_CONTENT_TYPE, type, &length, nullptr) ? type : "";
    reply->body.clear();
    char chunk[16384];
    DWORD read = 0;
    // The end of the body shows as a successful read of 0 bytes.
    while (InternetReadFile(file.Get(), chunk, sizeof chunk, &read) && read > 0)
        reply->body.append(chunk, read);
    return true;
}

// *failed starts true and is cleared once a 2xx answer is in, then set again if no layout can be
// made. A 404 gives a page reading "HTTP 404".
std::unique_ptr<PageLayout> LoadPage(PageSession& session, const PageRequest& request, bool* failed)
{
    HttpReply reply;
    std::string failure;
    *failed = true;
    if (!FetchHttp(session, request, &reply, &failure))
        return FailurePage(request.url, failure, request.viewport);
    if (reply.status < 200 || reply.status > 299)
        return FailurePage(request.url, "HTTP " + std::to_string(reply.status), request.viewport);
    *failed = false;
    std::string text = PageBytesToUtf8(reply.body, DetectPageEncoding(reply.body, reply.contentType));
    SameOriginFetcher fetcher(session, request);
    std::unique_ptr<PageLayout> layout = PageLayout::Create(text, request.url, &fetcher, request.viewport);
    if (layout)
        return layout;
    *failed = true;
    return FailurePage(request.url, Utf8ToGbk(Text(u8"网页的结构太深，无法显示")), request.viewport);
}

// Address and failure are escaped after conversion to UTF-8, so that characters in them show as
// text. The page names no other resources, hence the null fetcher.
std::unique_ptr<PageLayout> FailurePage(const std::string& url, const std::string& failure, SIZE viewport)
{
    std::string page = std::string(Text(u8"<html><head><title>无法显示网页</title></head><body>"
                                        u8"<h3>无法显示网页</h3><p>"))
        + EscapeHtml(GbkToUtf8(url)) + "</p><p>" + EscapeHtml(GbkToUtf8(failure)) + "</p></body></html>";
    return PageLayout::Create(page, url, nullptr, viewport);
}

} // namespace vinq::web
