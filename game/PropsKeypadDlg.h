// CPropsKeypadDlg: the protection password of a props purchase on the framework's shuffled
// keypad (dialog 310, buttons 311 to 322, display 323). The password is the typed digits
// themselves, read as a decimal number when the dialog ends with IDOK; a number beyond the
// 32-bit field is no password at all, and the typed digits are wiped then and with the
// dialog. UI thread only.
#pragma once

#include "framework/PwdKeypadDlg.h"

constexpr UINT IDD_PROPS_KEYPAD = 310;
constexpr int IDC_PROPS_KEYPAD_FIRST_DIGIT = 311;
constexpr int IDC_PROPS_KEYPAD_BACKSPACE = 321;
constexpr int IDC_PROPS_KEYPAD_CONFIRM = 322;
constexpr int IDC_PROPS_KEYPAD_DISPLAY = 323;

class CPropsKeypadDlg : public CPwdKeypadDlg {
    DECLARE_DYNAMIC(CPropsKeypadDlg)
public:
    explicit CPropsKeypadDlg(CWnd* pParent = nullptr, UINT nIDTemplate = IDD_PROPS_KEYPAD);

    // After IDOK: whether the digits fit the password field; GetPassword is 0 when not.
    BOOL IsPasswordInRange() const { return m_bInRange; }
    // The digits as the password field takes them; FALSE (with 0) beyond its range. Empty is 0.
    static BOOL ParsePassword(const char* lpszDigits, int& nPassword);

protected:
    void TakeDigits(const char* lpszDigits) override;

    BOOL m_bInRange { FALSE };
};
