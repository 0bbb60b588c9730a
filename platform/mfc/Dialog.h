// MFC's CDialog: a window made from a dialog template, modal (DoModal, on a modal loop that
// keeps the thread's messages flowing, with the owner disabled meanwhile) or modeless
// (Create; a self-deleting dialog deletes itself in PostNcDestroy). IDOK and IDCANCEL end it
// through OnOK and OnCancel, which a derived class may replace; the dialog manager runs
// from PreTranslateMessage. And the data exchange between a window's members and its
// controls (DoDataExchange, DDX_). UI thread only.
#pragma once

#include "platform/mfc/Wnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // Modeless; FALSE when the template is missing or a control could not be made.
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // The result EndDialog gave; -1 when the dialog could not be made or a WM_QUIT ended it.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // The controls exist; TRUE gives the focus to the first tab stop.
    virtual BOOL OnInitDialog();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
    void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

protected:
    // UpdateData (saving), then EndDialog(IDOK).
    virtual void OnOK();
    // EndDialog(IDCANCEL).
    virtual void OnCancel();

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    // The template: by name or id (m_lpszTemplateName), or in memory.
    LPCSTR m_lpszTemplateName { nullptr };
    LPCDLGTEMPLATE m_lpDialogTemplate { nullptr };
    CWnd* m_pParentWnd { nullptr };

    DECLARE_MESSAGE_MAP()

private:
    LPCDLGTEMPLATE FindTemplate() const;
};

// One exchange between a window's members and its controls.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) { }

    // The control's window; a missing control fails the exchange.
    HWND PrepareCtrl(int nIDC);
    // Marks the exchange failed: UpdateData answers FALSE.
    void Fail() { m_bFailed = TRUE; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    BOOL m_bFailed { FALSE };
};

// Attaches rControl to the control (subclassing it) on the first exchange.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// The control's window text.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
