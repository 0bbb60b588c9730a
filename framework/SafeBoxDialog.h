// The safe-box dialogs' shared parts. CSafeBoxDialog: the background erased in the skin, the
// skin's line along the top of the separator (control 204) and transparent statics.
// CSafeBoxTransferDlg: what the deposit and the withdrawal share: the source name, the
// amount box (a combo box whose list is the amount history of [DEPOSIT] in the program's
// INI), the bold label font and the checked reading of an amount. UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/GdiObject.h"
#include "platform/mfc/MessageMap.h"

#include <functional>
#include <vector>

class CGameConnection;

constexpr UINT IDD_PROTECT_PWD = 174;
constexpr UINT IDD_PWD_KEYPAD = 175;
constexpr int IDC_SAFEBOX_SEPARATOR = 204;
constexpr int IDC_SAFEBOX_TITLE = 208;

// A decimal amount of silver: only digits around optional blanks, above 0 and within an int;
// 0 for anything else.
int ParseAmount(LPCSTR lpszText);

// The amounts of one [DEPOSIT] key, oldest first: each a decimal text followed by '|'.
class CAmountHistory {
public:
    static constexpr int kMaxAmounts = 16;

    explicit CAmountHistory(LPCSTR lpszKey) : m_strKey(lpszKey) { }
    // Reads the key; fields that are no number or 0 are skipped, and only the 16 newest stay.
    void Load(LPCSTR lpszIniPath);
    // FALSE for 0 and for an amount already kept; otherwise drops the oldest of 16, appends
    // the amount and writes the key.
    BOOL Store(int nAmount, LPCSTR lpszIniPath);
    const std::vector<int>& GetAmounts() const { return m_amounts; }

private:
    CString m_strKey;
    std::vector<int> m_amounts;
};

class CSafeBoxDialog : public CDialog {
    DECLARE_DYNAMIC(CSafeBoxDialog)
public:
    using CDialog::CDialog;

protected:
    BOOL OnInitDialog() override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    // The separator at (10, the share of the client height, client width - 20, 2).
    void PlaceSeparator(int nNumerator, int nDenominator);
    // A message box captioned with the dialog's source name.
    virtual int Prompt(LPCSTR lpszText, UINT nType);
};

class CSafeBoxTransferDlg : public CSafeBoxDialog {
    DECLARE_DYNAMIC(CSafeBoxTransferDlg)
public:
    void SetInitialAmount(int nAmount) { m_nInitialAmount = nAmount; }
    void SetSourceName(LPCSTR lpszName) { m_strSourceName = lpszName ? lpszName : ""; }
    const CAmountHistory& GetHistory() const { return m_history; }

protected:
    CSafeBoxTransferDlg(UINT nIDTemplate, CWnd* pParent, int nAmountBox, LPCSTR lpszHistoryKey);

    BOOL OnInitDialog() override;
    int Prompt(LPCSTR lpszText, UINT nType) override;
    // The amount box's text (at most 29 bytes) as an amount; 0, after the prompt and with
    // the focus on the box, when it is none.
    int ReadAmount();
    // Keeps the amount box's amount in the history and its list.
    void StoreAmount();
    void SetAmountText(int nAmount);
    // The application's connection, null without one.
    static CGameConnection* Connection();
    // The request under the wait text, then the pause; the request's result.
    static BOOL UnderWaitText(LPCSTR lpszWaitText, const std::function<BOOL()>& request);

    int m_nInitialAmount { 0 };
    CAmountHistory m_history;
    CFont m_labelFont;
    CString m_strSourceName;
    int m_nAmountBox;
    CComboBox m_amountBox;
};

