// CDepositDlg: puts silver from the running game into the player's safe box (dialog 171).
// UI thread only.
#pragma once

#include "framework/SafeBoxDialog.h"

constexpr UINT IDD_DEPOSIT = 171;
constexpr int IDC_DEPOSIT_AMOUNT = 209;

class CDepositDlg : public CSafeBoxTransferDlg {
    DECLARE_DYNAMIC(CDepositDlg)
public:
    explicit CDepositDlg(CWnd* pParent = nullptr) : CSafeBoxTransferDlg(IDD_DEPOSIT, pParent, IDC_DEPOSIT_AMOUNT, "Save") { }

protected:
    void OnOK() override;
};
