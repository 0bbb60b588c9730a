// CFixHtmlView: an HTML view that navigates with post data and request headers, and that
// refuses, while its host check is on, every navigation to a host outside the advert
// whitelist (read anew from its enciphered file on every check). UI thread only.
#pragma once

#include "platform/mfc/Collections.h"
#include "platform/mfc/HtmlView.h"

class CFixHtmlView : public CHtmlView {
    DECLARE_DYNAMIC(CFixHtmlView)
public:
    CFixHtmlView() = default;

    // Post data of length 0 is taken as a NUL-terminated text; without post data a GET.
    void Navigate(LPCSTR lpszURL, DWORD dwFlags = 0, LPCSTR lpszTargetFrameName = nullptr,
        LPCSTR lpszHeaders = nullptr, LPCSTR lpszPostData = nullptr, int nPostDataLen = 0);
    void SetWhitelistEnabled(BOOL bEnabled) { m_bHostCheck = bEnabled; }
    void SetWhitelistFile(LPCSTR lpszPath);

    virtual BOOL IsHostAllowed(LPCSTR lpszURL);
    // The whitelist's hosts into the list; the number of entries.
    virtual int LoadWhitelist(CStringList& list);

    void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName, CByteArray& baPostedData,
        LPCSTR lpszHeaders, BOOL* pbCancel) override;

protected:
    BOOL m_bHostCheck { FALSE };
    CString m_strWhitelistFile;
};
