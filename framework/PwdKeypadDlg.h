// CPwdKeypadDlg: the protection-password challenge on a keypad whose digits stand in an
// order shuffled for each opening (dialog 175); the display shows a '*' per typed digit. The
// answer is computed from the typed digits and the check code when the dialog ends with
// IDOK; the typed digits are wiped then and with the dialog. UI thread only.
#pragma once

#include "framework/SafeBoxDialog.h"
#include "platform/mfc/Controls.h"

#include <array>

constexpr int IDC_KEYPAD_FIRST_DIGIT = 230;
constexpr int IDC_KEYPAD_BACKSPACE = 240;
constexpr int IDC_KEYPAD_CONFIRM = 241;
constexpr int IDC_KEYPAD_DISPLAY = 242;

// Shuffles the values in place (nothing for fewer than two), from a generator of this process
// seeded by the system.
void ShuffleInts(int* pValues, int nCount);

class CPwdKeypadDlg : public CDialog {
    DECLARE_DYNAMIC(CPwdKeypadDlg)
public:
    explicit CPwdKeypadDlg(CWnd* pParent = nullptr, UINT nIDTemplate = IDD_PWD_KEYPAD);
    ~CPwdKeypadDlg() override;

    void SetCheckCode(int nCheckCode) { m_nCheckCode = nCheckCode; }
    int GetPassword() const { return m_nAnswer; }
    // The digit each digit button types, by button.
    const std::array<int, 10>& GetDigitOrder() const { return m_order; }

    static constexpr int kMaxDigits = 16;
    // Groups of four digits from the left, a shorter last group, and the check code's halves.
    static int ComputeAnswer(const char* lpszDigits, int nCheckCode);

protected:
    // A keypad of another template whose twelve buttons and display have the ids from
    // nFirstButtonId on, in the order of this one's.
    CPwdKeypadDlg(CWnd* pParent, UINT nIDTemplate, int nFirstButtonId);
    // The typed digits to the result, before OnOK wipes them: the challenge's answer here.
    virtual void TakeDigits(const char* lpszDigits);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    void RefreshDisplay();

    std::array<CButton, 12> m_buttons;
    int m_nFirstId { IDC_KEYPAD_FIRST_DIGIT };
    int m_nCheckCode { 0 };
    int m_nAnswer { 0 };
    std::array<int, 10> m_order { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    char m_szTyped[kMaxDigits + 1] {};
    CBrush m_whiteBrush;
};
