// CLinkHtmlCtrl: an HTML control that turns links of the platform's own schemes into commands
// (CWebLinkCommand) and can click a link of its page by the link's text. Commands reach their
// receivers by posted WM_WEB_LINK_COMMAND, so the navigation event returns before a command
// runs. UI thread only.
#pragma once

#include "framework/HtmlCtrl.h"

class CLinkHtmlCtrl : public CHtmlCtrl {
    DECLARE_DYNAMIC(CLinkHtmlCtrl)
public:
    CLinkHtmlCtrl() = default;

    // Also report the member-close command to the parent window.
    void SetPostMemberClose(BOOL bPost) { m_bPostMemberClose = bPost; }
    // Clicks every link of the page whose inner text is the text, byte for byte.
    virtual void ClickLinkByText(LPCSTR lpszText);

    void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName, CByteArray& baPostedData,
        LPCSTR lpszHeaders, BOOL* pbCancel) override;

protected:
    // wParam is the CWebLinkCommand, run and freed here.
    afx_msg LRESULT OnWebLinkCommand(WPARAM wParam, LPARAM lParam);

    BOOL m_bPostMemberClose { FALSE };

    DECLARE_MESSAGE_MAP()
};
