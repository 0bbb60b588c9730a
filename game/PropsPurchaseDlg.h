// CPropsPurchaseDlg: what the props bar's buy dialog and the table's recommendation dialog
// share: the props id, the purchase flow behind the buy button (the safe box asked, the
// protection password taken, the silver checked, request 220612 sent without waiting) and
// the waiting state that follows it until the answer, the 10-second wait timer or the
// closing ends it. Both are borderless popups, magenta their see-through colour, dragged by
// a top strip. The two safe-box requests block the UI thread; nothing else does. UI thread
// only.
#pragma once

#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageMap.h"

class CBuyResultDlg;

// The wait timer of a purchase.
constexpr UINT_PTR PROPS_WAIT_TIMER = 1111;
constexpr UINT PROPS_WAIT_MS = 10000;

class CPropsPurchaseDlg : public CDialog {
    DECLARE_DYNAMIC(CPropsPurchaseDlg)
public:
    void SetPropsId(int nPropsId) { m_nPropsId = nPropsId; }
    int GetPropsId() const { return m_nPropsId; }
    // The props bar's result dialog, which reports a shortfall before any request.
    void SetResultDialog(CBuyResultDlg* pResultDlg) { m_pResultDlg = pResultDlg; }
    // The keypad's template; without it in the resources dialog 174 asks for the password.
    void SetKeypadTemplate(UINT nTemplate) { m_nKeypadTemplate = nTemplate; }

    // Ends a waiting purchase: the timer killed, the buy button enabled unless looking on,
    // the wait box hidden. Nothing when none waits.
    void StopWaiting();
    void HideAndStopWaiting();
    BOOL IsWaiting() const { return m_nWaitTimer != 0; }

    // The purchase flow of the buy button.
    void OnBuyProps();

protected:
    CPropsPurchaseDlg(UINT nIDTemplate, CWnd* pParent, int nBuyButton, int nSource, int nCaptionHeight);

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()

    // The password of a safe box that has one; FALSE when the user gave none.
    BOOL AskPassword(int nCheckCode, int& nPassword, BOOL& bInRange);
    // The result dialog with a failure of the server's text, before any request.
    void ShowLocalFailure(LPCSTR lpszText, int nSafeBoxSilver);
    void EnableBuyButton(BOOL bEnable);

    int m_nPropsId { 0 };
    UINT_PTR m_nWaitTimer { 0 };
    int m_nBuyButton;
    int m_nSource;
    int m_nCaptionHeight;
    UINT m_nKeypadTemplate;
    CBuyResultDlg* m_pResultDlg { nullptr };
};
