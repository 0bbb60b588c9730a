#include "framework/FixHtmlView.h"

#include "framework/WebAddress.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFixHtmlView, CHtmlView)

void CFixHtmlView::Navigate(
    LPCSTR lpszURL, DWORD dwFlags, LPCSTR lpszTargetFrameName, LPCSTR lpszHeaders, LPCSTR lpszPostData, int nPostDataLen)
{
    DWORD length = 0;
    if (lpszPostData)
        length = nPostDataLen > 0 ? static_cast<DWORD>(nPostDataLen) : static_cast<DWORD>(std::strlen(lpszPostData));
    CHtmlView::Navigate2(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders,
        const_cast<char*>(lpszPostData), length);
}

void CFixHtmlView::SetWhitelistFile(LPCSTR lpszPath) { m_strWhitelistFile.Format("%s", lpszPath ? lpszPath : ""); }

BOOL CFixHtmlView::IsHostAllowed(LPCSTR lpszURL) { return vinq::framework::IsHostAllowed(lpszURL, m_strWhitelistFile); }

int CFixHtmlView::LoadWhitelist(CStringList& list) { return vinq::framework::LoadWhitelist(m_strWhitelistFile, list); }

void CFixHtmlView::OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName,
    CByteArray& baPostedData, LPCSTR lpszHeaders, BOOL* pbCancel)
{
    if (m_bHostCheck && !IsHostAllowed(lpszURL)) {
        *pbCancel = TRUE;
        return;
    }
    CHtmlView::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData, lpszHeaders, pbCancel);
}
