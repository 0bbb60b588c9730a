// The web view: a child window that shows web pages in place of the system's browser
// control. Every navigation (the program's own and a click on a link) first raises the
// before-navigate event, which may cancel it; "about:blank" shows an empty page at once, an
// http or https page is fetched and laid out on a worker and handed back to the window's
// thread, and anything else shows what failed. Pages are drawn by litehtml; no page script
// ever runs. The page scrolls by the wheel and by its scroll bar when it is taller than the
// window. UI thread only (the window's thread); the events are raised on it.
#pragma once

#include "platform/user/User.h"
#include "platform/web/PageLayout.h"
#include "platform/web/PageLoader.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vinq::web {

// One navigation as the program or a link asks for it; texts are GBK.
struct Navigation {
    std::string url;
    DWORD flags { 0 };
    std::string target;
    // CR LF separated lines.
    std::string headers;
    // With post data the page is fetched with a POST of exactly these bytes.
    bool post { false };
    std::vector<uint8_t> postData;
};

class WebViewEvents {
public:
    virtual ~WebViewEvents() = default;
    virtual void OnBeforeNavigate(const Navigation& navigation, bool* cancel) = 0;
    // The page of the navigation shows (also a page that shows a failure).
    virtual void OnDocumentComplete(const std::string& url) = 0;
};

class WebView {
public:
    explicit WebView(WebViewEvents* events) : m_events(events) { }
    // Destroys the window and cancels the fetches that still run, without waiting for them.
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    BOOL Create(HWND parent, const RECT& rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
    HWND GetHwnd() const { return m_hwnd; }

    void Navigate(const Navigation& navigation);
    // The address of the page shown, empty before the first.
    const std::string& GetLocationUrl() const { return m_locationUrl; }
    // A navigation is being fetched.
    BOOL IsBusy() const { return m_busy; }
    // The page shown has a document (the failure page has one too).
    BOOL HasDocument() const { return m_layout != nullptr; }
    std::string GetTitle() const { return m_layout ? m_layout->Title() : std::string(); }
    std::vector<PageLink> GetLinks() const;
    // As a click on the link: a navigation to its address and target.
    void ClickLink(const PageLink& link);
    // Counts the pages shown, so that what was read of one page is not taken for the next.
    int GetDocumentSerial() const { return m_documentSerial; }

    int GetScrollPos() const { return m_scroll.y; }
    int GetPageHeight() const { return m_layout ? m_layout->Height() : 0; }

    static const char* ClassName() { return "VinqWebView"; }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        std::shared_ptr<PageSession> session;
    };
    struct Loaded;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Show(std::unique_ptr<PageLayout> layout, const std::string& url);
    void OnLoaded(Loaded* loaded);
    void OnPaint();
    void UpdateLayout();
    void ScrollTo(int y);
    void ReapWorkers();
    POINT ClientPoint(LPARAM lParam) const;
    SIZE ClientSize() const;

    WebViewEvents* m_events { nullptr };
    HWND m_hwnd { nullptr };
    std::unique_ptr<PageLayout> m_layout;
    std::string m_locationUrl;
    bool m_busy { false };
    int m_navigation { 0 };
    int m_documentSerial { 0 };
    POINT m_scroll { 0, 0 };
    bool m_hasBar { false };
    bool m_updating { false };
    std::vector<Worker> m_workers;
    HDC m_backDC { nullptr };
    HBITMAP m_backBitmap { nullptr };
    HGDIOBJ m_oldBitmap { nullptr };
    uint32_t* m_backBits { nullptr };
    SIZE m_backSize { 0, 0 };
};

} // namespace vinq::web
