/*
 * Runs a child window that shows one page at a time. Navigate gives each accepted navigation a
 * number, shows blank and invalid addresses at once, and starts a worker thread for the rest. The
 * worker loads and lays out the page, then posts it to the window, where OnLoaded drops it unless
 * its number is still the current one. Show installs the page, and UpdateLayout, ScrollTo and
 * OnPaint keep viewport, scroll bar and picture in step. All view state belongs to the window's
 * thread; a worker has copies and shared objects only.
 */
#include "platform/web/WebView.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/Gdi.h"
#include "platform/web/PageAddress.h"

#include <algorithm>
#include <cstring>

namespace vinq::web {

namespace {

// In pixels. It is one scroll bar line, the overlap kept when paging, and a third of a wheel
// notch.
const int kLineStep = 16;

// A worker hands its page back with this message; lParam is a Loaded the window then owns. A
// message of its own, so that no other window takes it for one of its messages.
UINT PageLoadedMessage()
{
    // Registered once; the same string gives the same number throughout the session, so posting
    // and receiving agree.
    static const UINT message = RegisterWindowMessage("VinqWebViewPageLoaded");
    return message;
}

// Navigations are numbered across the process, so that a page never reaches a view (or a
// later window of the same handle) that did not ask for it.
int NextNavigation()
{
    static std::atomic<int> last { 0 };
    // Atomic, since views may live on different threads. The first number is 1, so a Loaded left
    // at its default 0 matches no navigation.
    return ++last;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix differs at its terminating null, so the comparison does not
    // read past it.
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The fetches of views that have closed. Their sessions are closed, so they end on their own
// soon. The thread that closed the views waits for the ones still running when it ends: the UI
// thread's thread-local objects go at exit before any static, so none outlives the statics it
// uses (a shut-down hook runs after the statics made since it was added are gone).
class ClosedViewFetches {
public:
    ClosedViewFetches() = default;
    ClosedViewFetches(const ClosedViewFetches&) = delete;
    ClosedViewFetches& operator=(const ClosedViewFetches&) = delete;
    ~ClosedViewFetches()
    {
        // A std::thread destroyed while still joinable ends the process, so each one is joined
        // here, waiting if need be.
        for (Fetch& fetch : m_fetches)
            fetch.thread.join();
    }

    // Takes over a thread whose session the caller has already closed. Fetches that have finished
    // are joined first, so the list does not grow with every view closed. No lock is needed: each
    // thread has its own list.
    static void Adopt(std::thread thread, std::shared_ptr<std::atomic<bool>> done)
    {
        thread_local ClosedViewFetches adopted;
        std::erase_if(adopted.m_fetches, [](Fetch& fetch) {
            if (!*fetch.done)
                return false;
            fetch.thread.join();
            return true;
        });
        adopted.m_fetches.push_back({ std::move(thread), std::move(done) });
    }

private:
    struct Fetch {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Fetch> m_fetches;
};

} // namespace

// What a worker hands over: the page, its address and the number of the navigation that asked for
// it. The message carries it as a bare pointer, so exactly one side must free it.
struct WebView::Loaded {
    int navigation { 0 };
    std::string url;
    std::unique_ptr<PageLayout> layout;
};

WebView::~WebView()
{
    // The window goes first, while the members its messages use are still alive. WM_NCDESTROY then
    // clears m_hwnd and frees pages still queued.
    if (m_hwnd && IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    // A worker holds nothing of the view: its page, posted to a window that is gone, is freed
    // on the worker.
    for (Worker& worker : m_workers) {
        // Closing the session makes a fetch in progress fail, so the thread handed over has little
        // left to wait for.
        worker.session->Close();
        ClosedViewFetches::Adopt(std::move(worker.thread), std::move(worker.done));
    }
    if (m_backDC) {
        // A bitmap cannot be deleted while selected into a DC, so the old one is put back first.
        SelectObject(m_backDC, m_oldBitmap);
        DeleteObject(m_backBitmap);
        DeleteDC(m_backDC);
    }
}

BOOL WebView::Create(HWND parent, const RECT& rect, UINT id, DWORD style)
{
    // The class is registered on the first call and the outcome is kept for all views. No
    // background brush is set, since OnPaint fills the whole client area.
    static const bool registered = [] {
        WNDCLASSA wc {};
        wc.lpfnWndProc = WindowProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = ClassName();
        return RegisterClass(&wc) != 0;
    }();
    // A view has one window at a time; a second Create fails until the first window is destroyed.
    if (!registered || m_hwnd)
        return FALSE;
    // The view travels as the creation parameter, and WindowProc stores it before this call
    // returns, so m_hwnd is not assigned here.
    HWND hwnd = CreateWindowEx(0, ClassName(), "", style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, this);
    return hwnd != nullptr;
}

LRESULT CALLBACK WebView::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Ties window and view together at WM_NCCREATE, so that messages sent later during creation
    // already reach Handle.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* made = static_cast<WebView*>(create->lpCreateParams);
        made->m_hwnd = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
    }
    auto* view = reinterpret_cast<WebView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    // Some messages arrive before WM_NCCREATE, and some may come after the tie is cut; they get
    // the default handling.
    if (!view)
        return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // A page posted and not read yet goes with the window.
        MSG pending;
        while (PeekMessage(&pending, hwnd, PageLoadedMessage(), PageLoadedMessage(), PM_REMOVE))
            delete reinterpret_cast<Loaded*>(pending.lParam);
        // Cutting both directions keeps late messages away from the view and tells the view that
        // it has no window.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        view->m_hwnd = nullptr;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return view->Handle(message, wParam, lParam);
}

LRESULT WebView::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PageLoadedMessage()) {
        OnLoaded(reinterpret_cast<Loaded*>(lParam));
        return 0;
    }
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done. OnPaint covers everything from its back buffer, and erasing
        // first would flicker.
        return 1;
    case WM_SIZE:
        UpdateLayout();
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    case WM_VSCROLL: {
        SIZE size = ClientSize();
        // A page step keeps one line in sight: a client height of 600 moves by 584. In a very low
        // window it is still one line, so paging moves on.
        int page = std::max<int>(size.cy - kLineStep, kLineStep);
        switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollTo(m_scroll.y - kLineStep); break;
        case SB_LINEDOWN: ScrollTo(m_scroll.y + kLineStep); break;
        case SB_PAGEUP: ScrollTo(m_scroll.y - page); break;
        case SB_PAGEDOWN: ScrollTo(m_scroll.y + page); break;
        case SB_TOP: ScrollTo(0); break;
        // Passes more than the furthest position; ScrollTo cuts it back to the limit.
        case SB_BOTTOM: ScrollTo(GetPageHeight()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The message itself carries just 16 bits of position, so the full 32-bit one is asked
            // for; pages taller than 65535 pixels need it.
            SCROLLINFO info { sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0 };
            GetScrollInfo(m_hwnd, SB_VERT, &info);
            ScrollTo(info.nTrackPos);
            break;
        }
        default: break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One notch is a delta of 120 and moves 120 * 3 * 16 / 120 = 48 pixels, up for a positive
        // delta. Multiplying before dividing keeps small deltas: 40 gives 16 pixels instead of 0.
        ScrollTo(m_scroll.y - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * kLineStep / WHEEL_DELTA);
        return 0;
    case WM_MOUSEMOVE:
        if (m_layout && m_layout->MouseMove(ClientPoint(lParam), m_scroll))
            InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(m_hwnd);
        if (m_layout && m_layout->LButtonDown(ClientPoint(lParam), m_scroll))
            InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        if (!m_layout)
            return 0;
        PageLink link;
        bool clicked = false;
        if (m_layout->LButtonUp(ClientPoint(lParam), m_scroll, &link, &clicked))
            InvalidateRect(m_hwnd, nullptr, FALSE);
        // The layout is done with the click before the navigation may replace it.
        if (clicked)
            ClickLink(link);
        return 0;
    }
    case WM_SETCURSOR:
        // Limited to the client area so that the scroll bar keeps its arrow. TRUE stops further
        // handling, which would set the class cursor over the hand.
        if (LOWORD(lParam) == HTCLIENT && m_layout && m_layout->OverLink()) {
            SetCursor(LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(m_hwnd, message, wParam, lParam);
}

// The event sink is asked first and may cancel. A cancelled or script address leaves the number as
// it is, so a load already running stays current and its page is still shown.
void WebView::Navigate(const Navigation& navigation)
{
    bool cancel = false;
    if (m_events)
        m_events->OnBeforeNavigate(navigation, &cancel);
    if (cancel || !m_hwnd)
        return;
    // A script address is taken and does nothing: no page code runs here.
    if (StartsWithNoCase(navigation.url, "javascript:"))
        return;
    // From here on, pages of earlier navigations are out of date, even when this one is answered
    // without a worker. Their threads run to their end and OnLoaded discards what they bring.
    m_navigation = NextNavigation();
    ReapWorkers();
    // The length test makes this an exact match without regard to case: "about:blank" has 11
    // characters, and anything longer goes on to the address check.
    if (StartsWithNoCase(navigation.url, "about:blank") && navigation.url.size() == 11) {
        m_busy = false;
        Show(PageLayout::Create("", navigation.url, nullptr, ClientSize()), navigation.url);
        return;
    }
    HttpAddress address;
    if (!ParseHttpAddress(navigation.url, &address)) {
        m_busy = false;
        Show(FailurePage(navigation.url, Utf8ToGbk(reinterpret_cast<const char*>(u8"网址无效")), ClientSize()),
            navigation.url);
        return;
    }
    PageRequest request;
    request.url = navigation.url;
    request.headers = navigation.headers;
    request.post = navigation.post;
    request.postData = navigation.postData;
    request.viewport = ClientSize();
    m_busy = true;
    Worker worker;
    worker.done = std::make_shared<std::atomic<bool>>(false);
    worker.session = std::make_shared<PageSession>();
    // Everything the thread needs is captured by value or shared ownership, not through the view,
    // which may be gone before the fetch ends. The shared session and flag live as long as either
    // side holds them.
    worker.thread = std::thread([request = std::move(request), hwnd = m_hwnd, id = m_navigation, done = worker.done,
                                    session = worker.session] {
        auto loaded = std::make_unique<Loaded>();
        loaded->navigation = id;
        loaded->url = request.url;
        bool failed = false;
        loaded->layout = LoadPage(*session, request, &failed);
        // A window gone takes nothing: the page is freed here.
        if (PostMessage(hwnd, PageLoadedMessage(), 0, reinterpret_cast<LPARAM>(loaded.get())))
            loaded.release();
        *done = true;
    });
    m_workers.push_back(std::move(worker));
}

std::vector<PageLink> WebView::GetLinks() const
{
    return m_layout ? m_layout->Links() : std::vector<PageLink>();
}

// Goes through Navigate like any other navigation, so the event sink can cancel a click too. The
// link's target is passed along for it to see.
void WebView::ClickLink(const PageLink& link)
{
    Navigation navigation;
    navigation.url = link.href;
    navigation.target = link.target;
    Navigate(navigation);
}

// Ownership is taken before the number is checked, so an outdated page is freed on the early
// return.
void WebView::OnLoaded(Loaded* loaded)
{
    std::unique_ptr<Loaded> owned(loaded);
    // A later navigation has taken this one's place.
    if (owned->navigation != m_navigation)
        return;
    m_busy = false;
    Show(std::move(owned->layout), owned->url);
}

// The scroll offset is reset before UpdateLayout, which passes it to the scroll bar. The event
// comes last, when the page, address and bar are all in place, because its handler may ask for
// them or navigate again.
void WebView::Show(std::unique_ptr<PageLayout> layout, const std::string& url)
{
    m_layout = std::move(layout);
    ++m_documentSerial;
    m_locationUrl = url;
    m_scroll = POINT { 0, 0 };
    UpdateLayout();
    InvalidateRect(m_hwnd, nullptr, FALSE);
    if (m_events)
        m_events->OnDocumentComplete(url);
}

void WebView::UpdateLayout()
{
    // Changing the bar's style below resizes the client area, and the WM_SIZE this sends comes
    // straight back here. The flag stops that inner call; the outer one carries on with the new
    // size.
    if (m_updating || !m_hwnd)
        return;
    m_updating = true;
    SIZE size = ClientSize();
    if (m_layout) {
        m_layout->SetViewport(size);
        // Decided once per call. The bar narrows the page and can change its height, but the
        // choice is not made again, so the bar cannot flip on and off.
        bool wanted = m_layout->Height() > size.cy;
        if (wanted != m_hasBar) {
            m_hasBar = wanted;
            LONG_PTR style = GetWindowLongPtr(m_hwnd, GWL_STYLE);
            SetWindowLongPtr(m_hwnd, GWL_STYLE, wanted ? style | WS_VSCROLL : style & ~WS_VSCROLL);
            // A changed frame style takes effect only with SWP_FRAMECHANGED; the other flags leave
            // position, size and order alone.
            SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
            size = ClientSize();
            m_layout->SetViewport(size);
        }
    }
    if (m_hasBar) {
        // The range is inclusive, hence the minus 1. A page of 1000 in a client height of 600
        // gives a range of 0 to 999 with a page of 600, so the last position is 999 - 600 + 1 =
        // 400, the same limit ScrollTo uses.
        SCROLLINFO info { sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(GetPageHeight() - 1, 0),
            static_cast<UINT>(std::max<LONG>(size.cy, 0)), m_scroll.y, 0 };
        // Returns the position after clamping, which pulls the offset back when the page got
        // shorter or the window taller.
        m_scroll.y = SetScrollInfo(m_hwnd, SB_VERT, &info, TRUE);
    } else {
        m_scroll.y = 0;
    }
    m_updating = false;
}

// Accepts any position and clamps it: with a page of 1000 and a client height of 600, a request
// for 1000 lands on 400. A page that fits has limit 0. Without a change nothing is redrawn.
void WebView::ScrollTo(int y)
{
    SIZE size = ClientSize();
    int limit = std::max<int>(GetPageHeight() - size.cy, 0);
    y = std::clamp(y, 0, limit);
    if (y == m_scroll.y)
        return;
    m_scroll.y = y;
    if (m_hasBar) {
        SCROLLINFO info { sizeof info, SIF_POS, 0, 0, 0, y, 0 };
        SetScrollInfo(m_hwnd, SB_VERT, &info, TRUE);
    }
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

// Draws the whole view into a memory bitmap and copies it over in one step. BeginPaint and
// EndPaint run even for an empty client area, since otherwise WM_PAINT would keep coming.
void WebView::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hwnd, &paint);
    SIZE size = ClientSize();
    if (size.cx > 0 && size.cy > 0) {
        // The bitmap is kept between paints and made anew when the client size changes.
        if (!m_backDC || m_backSize.cx != size.cx || m_backSize.cy != size.cy) {
            if (m_backDC) {
                SelectObject(m_backDC, m_oldBitmap);
                DeleteObject(m_backBitmap);
                DeleteDC(m_backDC);
            }
            BITMAPINFO info {};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = size.cx;
            // A negative height makes the rows run top down, so the first pixel in m_backBits is
            // the top left one.
            info.bmiHeader.biHeight = -size.cy;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            m_backDC = CreateCompatibleDC(dc);
            m_backBitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            m_oldBitmap = SelectObject(m_backDC, m_backBitmap);
            m_backBits = static_cast<uint32_t*>(bits);
            m_backSize = size;
        }
        RECT whole { 0, 0, size.cx, size.cy };
        // The bitmap still holds the previous picture, so it is cleared before the page is drawn
        // over it.
        FillSolidRect(m_backDC, &whole, RGB(255, 255, 255));
        if (m_layout) {
            PageCanvas canvas { m_backDC, m_backBits, size.cx, size.cy };
            m_layout->Draw(canvas, m_scroll);
        }
        BitBlt(dc, 0, 0, size.cx, size.cy, m_backDC, 0, 0, SRCCOPY);
    }
    EndPaint(m_hwnd, &paint);
}

// Joins just the threads that have set their flag, which is the last thing they do, so the UI
// thread does not wait for a fetch.
void WebView::ReapWorkers()
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (*it->done) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

POINT WebView::ClientPoint(LPARAM lParam) const
{
    // The halves are signed: 0xFFFB is -5, a point left of or above the client area, not 65531.
    return POINT { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
}

SIZE WebView::ClientSize() const
{
    // Stays empty without a window, giving a size of 0 by 0.
    RECT client { 0, 0, 0, 0 };
    if (m_hwnd)
        GetClientRect(m_hwnd, &client);
    return SIZE { client.right - client.left, client.bottom - client.top };
}

} // namespace vinq::web
