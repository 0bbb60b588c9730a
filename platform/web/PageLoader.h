// Fetching a page over http or https through platform/inet and laying it out, on the web
// view's worker: the page itself (GET, or POST with the navigation's data), then the style
// sheets and images of its own origin, all through the page's one session. What cannot be
// fetched or read becomes a page that shows the address and what failed. Any thread; one
// request per call; a session may be closed from another thread meanwhile.
#pragma once

#include "platform/inet/WinInet.h"
#include "platform/web/PageLayout.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace vinq::web {

struct PageRequest {
    std::string url;
    // CR LF separated lines, sent as given.
    std::string headers;
    // A POST when set (possibly empty), else a GET.
    bool post { false };
    std::vector<uint8_t> postData;
    SIZE viewport { 0, 0 };
};

struct HttpReply {
    long status { 0 };
    std::string contentType;
    std::string body;
};

// The internet session one page is fetched through. Closed (from any thread), it ends the fetch
// in progress as failed, and every later fetch through it fails at once.
class PageSession {
public:
    PageSession();
    ~PageSession() { Close(); }
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    HINTERNET Handle() const { return m_handle; }
    void Close();

private:
    const HINTERNET m_handle;
    std::atomic<bool> m_open { true };
};

// False (with *failure, GBK) when nothing came back from the server.
bool FetchHttp(PageSession& session, const PageRequest& request, HttpReply* reply, std::string* failure);
// The page's layout; a page that could not be had shows its failure.
std::unique_ptr<PageLayout> LoadPage(PageSession& session, const PageRequest& request, bool* failed);
// The page shown in place of one that failed: its address and what failed (GBK).
std::unique_ptr<PageLayout> FailurePage(const std::string& url, const std::string& failure, SIZE viewport);

} // namespace vinq::web
