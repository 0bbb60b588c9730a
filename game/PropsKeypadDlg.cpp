/*
 * Turns the typed digits into the number a purchase sends. TakeDigits keeps both the value and
 * whether it fitted, so callers check IsPasswordInRange first: a value of 0 also stands for empty
 * input.
 */
#include "game/PropsKeypadDlg.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CPropsKeypadDlg, CPwdKeypadDlg)

static_assert(IDC_PROPS_KEYPAD_BACKSPACE - IDC_PROPS_KEYPAD_FIRST_DIGIT == IDC_KEYPAD_BACKSPACE - IDC_KEYPAD_FIRST_DIGIT);
static_assert(IDC_PROPS_KEYPAD_CONFIRM - IDC_PROPS_KEYPAD_FIRST_DIGIT == IDC_KEYPAD_CONFIRM - IDC_KEYPAD_FIRST_DIGIT);
static_assert(IDC_PROPS_KEYPAD_DISPLAY - IDC_PROPS_KEYPAD_FIRST_DIGIT == IDC_KEYPAD_DISPLAY - IDC_KEYPAD_FIRST_DIGIT);

// Only the first digit's id is passed on; the asserts hold the other controls to the framework's
// offsets, as 321 - 311 = 10 for backspace.
CPropsKeypadDlg::CPropsKeypadDlg(CWnd* pParent, UINT nIDTemplate)
    : CPwdKeypadDlg(pParent, nIDTemplate, IDC_PROPS_KEYPAD_FIRST_DIGIT)
{
}

BOOL CPropsKeypadDlg::ParsePassword(const char* lpszDigits, int& nPassword)
{
    nPassword = 0;
    if (!lpszDigits || !*lpszDigits)
        return TRUE;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(lpszDigits, &end, 10);
    // errno catches what overflows long long; 2147483648 still parses and fails the INT_MAX test.
    if (errno != 0 || *end != '\0' || value < 0 || value > INT_MAX)
        return FALSE;
    nPassword = static_cast<int>(value);
    return TRUE;
}

void CPropsKeypadDlg::TakeDigits(const char* lpszDigits) { m_bInRange = ParsePassword(lpszDigits, m_nAnswer); }
