// CWebLinkCommand: one link of the platform's schemes met by a CLinkHtmlCtrl: which scheme and
// command it is, and what it does. "zvuold:" pages load, signed, in the same control;
// "zvunew:" pages open, signed, in the user's browser (CGameApp::OpenUrl); the
// "zvuapp://" commands reach the hall. Its final receiver frees it. UI thread only.
#pragma once

#include "platform/base/CString.h"

class CLinkHtmlCtrl;

class CWebLinkCommand {
public:
    CWebLinkCommand(CLinkHtmlCtrl* pOwner, LPCSTR lpszURL);
    virtual ~CWebLinkCommand() = default;

    virtual BOOL IsOldScheme();
    virtual BOOL IsNewScheme();
    virtual BOOL IsBlank();
    virtual BOOL IsHttp();
    virtual BOOL IsAppScheme();
    // TRUE when the address was a link command and was dealt with.
    virtual BOOL Handle();
    virtual BOOL Execute();
    // "http" and the address from its first ':' on.
    virtual CString GetHttpUrl();

    BOOL IsChangeClothing();
    BOOL IsBecomeMember();
    BOOL IsMemberClose();
    // Handle posted this command to its owner, which now owns it.
    BOOL WasPostedToOwner() const { return m_bPostedToOwner; }

    const CString& GetUrl() const { return m_strUrl; }

private:
    BOOL IsAppCommand(LPCSTR lpszCommand);

    CString m_strUrl;
    CLinkHtmlCtrl* m_pOwner { nullptr };
    BOOL m_bPostedToOwner { FALSE };
};
