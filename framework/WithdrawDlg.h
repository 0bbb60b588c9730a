// CWithdrawDlg: takes silver out of the player's safe box into the running game (dialog
// 172), after the protection-password challenge: the shuffled keypad when the program has
// its template, else dialog 174. UI thread only.
#pragma once

#include "framework/SafeBoxDialog.h"

constexpr UINT IDD_WITHDRAW = 172;
constexpr int IDC_WITHDRAW_AMOUNT = 210;

class CWithdrawDlg : public CSafeBoxTransferDlg {
    DECLARE_DYNAMIC(CWithdrawDlg)
public:
    explicit CWithdrawDlg(CWnd* pParent = nullptr) : CSafeBoxTransferDlg(IDD_WITHDRAW, pParent, IDC_WITHDRAW_AMOUNT, "Take") { }

protected:
    void OnOK() override;
    // The challenge's answer for the check code; FALSE when the player gave none.
    virtual BOOL AnswerChallenge(int nCheckCode, int& nAnswer);

    // The keypad's template; the keypad runs when the program holds it.
    UINT m_nKeypadTemplate { IDD_PWD_KEYPAD };
};
