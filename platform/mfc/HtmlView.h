// MFC's CHtmlView on our web view (platform/web) in place of the system's browser control:
// a view whose client area the web view fills. Navigations with flags, a target frame,
// request headers and post data; every navigation (the program's own and a click on a link)
// reaches OnBeforeNavigate2 first, which may cancel it; the loaded page's links are read
// through GetHtmlDocument. No page script runs. UI thread only.
#pragma once

#include "platform/mfc/Collections.h"
#include "platform/mfc/View.h"

#include "platform/web/PageLayout.h"

#include <memory>
#include <vector>

namespace vinq::web {
class WebView;
}

// The document of a page shown: its links (inner text and address, GBK) as the page had them,
// and a click on one. It stays valid, about its own page, until GetHtmlDocument is asked again
// after another page showed.
class CHtmlDocument {
public:
    int GetLinkCount() const { return static_cast<int>(m_links.size()); }
    CString GetLinkText(int nIndex) const;
    CString GetLinkHref(int nIndex) const;
    // As the user's click: a navigation to the link's address.
    void ClickLink(int nIndex);

private:
    friend class CHtmlView;
    CHtmlDocument(vinq::web::WebView& view, int nSerial);
    vinq::web::WebView& m_view;
    int m_nSerial { 0 };
    std::vector<vinq::web::PageLink> m_links;
};

class CHtmlView : public CView {
    DECLARE_DYNAMIC(CHtmlView)
public:
    ~CHtmlView() override;

    // lpvPostData of dwPostDataLen bytes goes as the body of a POST; without it a GET.
    void Navigate(LPCSTR lpszURL, DWORD dwFlags = 0, LPCSTR lpszTargetFrameName = nullptr,
        LPCSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
    void Navigate2(LPCSTR lpszURL, DWORD dwFlags = 0, LPCSTR lpszTargetFrameName = nullptr,
        LPCSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
    CString GetLocationURL() const;
    BOOL GetBusy() const;
    // Null while no page has shown.
    CHtmlDocument* GetHtmlDocument();
    // The window the page is drawn in.
    HWND GetBrowserWindow() const;

    // Before anything of the navigation loads; *pbCancel TRUE stops it. Nothing here.
    virtual void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName,
        CByteArray& baPostedData, LPCSTR lpszHeaders, BOOL* pbCancel);
    // The page of a navigation shows. Nothing here.
    virtual void OnDocumentComplete(LPCSTR lpszURL);

protected:
    CHtmlView();

    void OnDraw(CDC* pDC) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()

private:
    class Events;
    std::unique_ptr<Events> m_events;
    std::unique_ptr<vinq::web::WebView> m_browser;
    std::unique_ptr<CHtmlDocument> m_document;
};
