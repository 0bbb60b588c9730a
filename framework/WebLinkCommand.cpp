#include "framework/WebLinkCommand.h"

#include "framework/GameApp.h"
#include "framework/GameMessages.h"
#include "framework/LinkHtmlCtrl.h"

#include <cstring>
#include <strings.h>

namespace {

const char kAppScheme[] = "zvuapp:";

BOOL HasPrefixNoCase(const CString& text, LPCSTR prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

CWebLinkCommand::CWebLinkCommand(CLinkHtmlCtrl* pOwner, LPCSTR lpszURL) : m_strUrl(lpszURL), m_pOwner(pOwner) { }

BOOL CWebLinkCommand::IsOldScheme() { return HasPrefixNoCase(m_strUrl, "zvuold:"); }
BOOL CWebLinkCommand::IsNewScheme() { return HasPrefixNoCase(m_strUrl, "zvunew:"); }
BOOL CWebLinkCommand::IsBlank() { return m_strUrl.CompareNoCase("about:blank") == 0; }
BOOL CWebLinkCommand::IsHttp() { return HasPrefixNoCase(m_strUrl, "http:"); }
BOOL CWebLinkCommand::IsAppScheme() { return HasPrefixNoCase(m_strUrl, kAppScheme); }

BOOL CWebLinkCommand::IsAppCommand(LPCSTR lpszCommand)
{
    CString command;
    command.Format("%s//%s/", kAppScheme, lpszCommand);
    return m_strUrl.CompareNoCase(command) == 0;
}

BOOL CWebLinkCommand::IsChangeClothing() { return IsAppCommand("changeclothing"); }
BOOL CWebLinkCommand::IsBecomeMember() { return IsAppCommand("becomemember"); }
BOOL CWebLinkCommand::IsMemberClose() { return IsAppCommand("memberclose"); }

BOOL CWebLinkCommand::Handle()
{
    if (IsOldScheme() || IsNewScheme()) {
        // A null window would make the post a thread message that nobody frees.
        m_bPostedToOwner = m_pOwner && m_pOwner->GetSafeHwnd()
            && m_pOwner->PostMessage(WM_WEB_LINK_COMMAND, reinterpret_cast<WPARAM>(this), 0);
        return TRUE;
    }
    if (!IsAppScheme())
        return FALSE;
    CGameApp* app = GetGameApp();
    if (IsChangeClothing() || IsBecomeMember()) {
        if (app)
            app->PostToHall(IsChangeClothing() ? WM_HALL_CHANGE_CLOTHING : WM_HALL_BECOME_MEMBER,
                static_cast<WPARAM>(app->GetUserId()), 0);
        return TRUE;
    }
    return IsMemberClose();
}

BOOL CWebLinkCommand::Execute()
{
    CGameApp* app = GetGameApp();
    if (!app)
        return 1;
    // The client always runs under the hall, so the address is always signed (for a
    // whitelisted host only).
    CString url = GetHttpUrl();
    BOOL bSign = !app->IsOfflineMode();
    if (IsNewScheme())
        app->OpenUrl(url, bSign);
    else if (IsOldScheme() && m_pOwner)
        m_pOwner->Navigate(app->MakeSignedUrl(url, bSign));
    return 1;
}

CString CWebLinkCommand::GetHttpUrl()
{
    int colon = m_strUrl.Find(':');
    return colon < 0 ? CString("http") : CString("http") + m_strUrl.Mid(colon);
}
