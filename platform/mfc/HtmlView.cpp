#include "platform/mfc/HtmlView.h"

#include "platform/mfc/FrameWnd.h"
#include "platform/web/WebView.h"

IMPLEMENT_DYNAMIC(CHtmlView, CView)

BEGIN_MESSAGE_MAP(CHtmlView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

// The web view's events, raised on the view.
class CHtmlView::Events : public vinq::web::WebViewEvents {
public:
    explicit Events(CHtmlView& view) : m_view(view) { }
    void OnBeforeNavigate(const vinq::web::Navigation& navigation, bool* cancel) override
    {
        CByteArray posted;
        posted.SetSize(static_cast<INT_PTR>(navigation.postData.size()));
        for (size_t i = 0; i < navigation.postData.size(); ++i)
            posted[static_cast<INT_PTR>(i)] = navigation.postData[i];
        BOOL cancelled = FALSE;
        m_view.OnBeforeNavigate2(navigation.url.c_str(), navigation.flags, navigation.target.c_str(), posted,
            navigation.headers.c_str(), &cancelled);
        *cancel = cancelled != FALSE;
    }
    void OnDocumentComplete(const std::string& url) override { m_view.OnDocumentComplete(url.c_str()); }

private:
    CHtmlView& m_view;
};

CHtmlDocument::CHtmlDocument(vinq::web::WebView& view, int nSerial)
    : m_view(view), m_nSerial(nSerial), m_links(view.GetLinks())
{
}

CString CHtmlDocument::GetLinkText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetLinkCount() ? CString(m_links[nIndex].text.c_str()) : CString();
}

CString CHtmlDocument::GetLinkHref(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetLinkCount() ? CString(m_links[nIndex].href.c_str()) : CString();
}

void CHtmlDocument::ClickLink(int nIndex)
{
    if (nIndex >= 0 && nIndex < GetLinkCount())
        m_view.ClickLink(m_links[nIndex]);
}

CHtmlView::CHtmlView()
    : m_events(std::make_unique<Events>(*this)), m_browser(std::make_unique<vinq::web::WebView>(m_events.get()))
{
}

CHtmlView::~CHtmlView() = default;

int CHtmlView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    RECT client { 0, 0, lpCreateStruct->cx, lpCreateStruct->cy };
    return m_browser->Create(m_hWnd, client, AFX_IDW_PANE_FIRST) ? 0 : -1;
}

void CHtmlView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (HWND browser = m_browser->GetHwnd())
        ::MoveWindow(browser, 0, 0, cx, cy, TRUE);
}

void CHtmlView::OnDraw(CDC*) { }

void CHtmlView::Navigate(
    LPCSTR lpszURL, DWORD dwFlags, LPCSTR lpszTargetFrameName, LPCSTR lpszHeaders, LPVOID lpvPostData, DWORD dwPostDataLen)
{
    Navigate2(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, lpvPostData, dwPostDataLen);
}

void CHtmlView::Navigate2(
    LPCSTR lpszURL, DWORD dwFlags, LPCSTR lpszTargetFrameName, LPCSTR lpszHeaders, LPVOID lpvPostData, DWORD dwPostDataLen)
{
    vinq::web::Navigation navigation;
    navigation.url = lpszURL ? lpszURL : "";
    navigation.flags = dwFlags;
    navigation.target = lpszTargetFrameName ? lpszTargetFrameName : "";
    navigation.headers = lpszHeaders ? lpszHeaders : "";
    if (lpvPostData) {
        const auto* bytes = static_cast<const uint8_t*>(lpvPostData);
        navigation.post = true;
        navigation.postData.assign(bytes, bytes + dwPostDataLen);
    }
    m_browser->Navigate(navigation);
}

CString CHtmlView::GetLocationURL() const { return CString(m_browser->GetLocationUrl().c_str()); }

BOOL CHtmlView::GetBusy() const { return m_browser->IsBusy(); }

CHtmlDocument* CHtmlView::GetHtmlDocument()
{
    if (!m_browser->HasDocument())
        return nullptr;
    if (!m_document || m_document->m_nSerial != m_browser->GetDocumentSerial())
        m_document.reset(new CHtmlDocument(*m_browser, m_browser->GetDocumentSerial()));
    return m_document.get();
}

HWND CHtmlView::GetBrowserWindow() const { return m_browser->GetHwnd(); }

void CHtmlView::OnBeforeNavigate2(LPCSTR, DWORD, LPCSTR, CByteArray&, LPCSTR, BOOL*) { }

void CHtmlView::OnDocumentComplete(LPCSTR) { }
