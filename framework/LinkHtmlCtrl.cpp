#include "framework/LinkHtmlCtrl.h"

#include "framework/GameMessages.h"
#include "framework/WebLinkCommand.h"

#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CLinkHtmlCtrl, CHtmlCtrl)

BEGIN_MESSAGE_MAP(CLinkHtmlCtrl, CHtmlCtrl)
    ON_MESSAGE(WM_WEB_LINK_COMMAND, OnWebLinkCommand)
END_MESSAGE_MAP()

void CLinkHtmlCtrl::ClickLinkByText(LPCSTR lpszText)
{
    CHtmlDocument* document = GetHtmlDocument();
    if (!document || !lpszText)
        return;
    // The document keeps the links of its own page while the clicks navigate.
    for (int i = 0; i < document->GetLinkCount(); ++i)
        if (document->GetLinkText(i) == lpszText)
            document->ClickLink(i);
}

void CLinkHtmlCtrl::OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName,
    CByteArray& baPostedData, LPCSTR lpszHeaders, BOOL* pbCancel)
{
    auto command = std::make_unique<CWebLinkCommand>(this, lpszURL);
    if (!command->Handle()) {
        command.reset();
        CHtmlCtrl::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData, lpszHeaders, pbCancel);
        return;
    }
    *pbCancel = TRUE;
    if (command->WasPostedToOwner()) {
        command.release();
        return;
    }
    // The parent frees the member-close command after reacting; a failed post frees it here.
    CWnd* parent = GetParent();
    if (m_bPostMemberClose && command->IsMemberClose() && parent && parent->GetSafeHwnd()
        && parent->PostMessage(WM_WEB_LINK_COMMAND, reinterpret_cast<WPARAM>(command.get()), 0))
        command.release();
}

LRESULT CLinkHtmlCtrl::OnWebLinkCommand(WPARAM wParam, LPARAM)
{
    std::unique_ptr<CWebLinkCommand> command(reinterpret_cast<CWebLinkCommand*>(wParam));
    if (command)
        command->Execute();
    return 0;
}
