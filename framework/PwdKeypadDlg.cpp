#include "framework/PwdKeypadDlg.h"

#include "framework/GameDrawing.h"
#include "framework/GameHelpers.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowFrame.h"

#include <cstring>
#include <random>

namespace {

constexpr int kButtonSize = 34;
constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 220;
// The ids after the first button's.
constexpr int kBackspaceOffset = IDC_KEYPAD_BACKSPACE - IDC_KEYPAD_FIRST_DIGIT;
constexpr int kConfirmOffset = IDC_KEYPAD_CONFIRM - IDC_KEYPAD_FIRST_DIGIT;
constexpr int kDisplayOffset = IDC_KEYPAD_DISPLAY - IDC_KEYPAD_FIRST_DIGIT;

std::mt19937& KeypadRandom()
{
    static std::mt19937 engine { std::random_device {}() };
    return engine;
}

} // namespace

void ShuffleInts(int* pValues, int nCount)
{
    if (!pValues || nCount < 2)
        return;
    for (int i = nCount - 1; i > 0; --i) {
        std::uniform_int_distribution<int> pick(0, i);
        std::swap(pValues[i], pValues[pick(KeypadRandom())]);
    }
}

int CPwdKeypadDlg::ComputeAnswer(const char* lpszDigits, int nCheckCode)
{
    int sum = nCheckCode / 10000 + nCheckCode % 10000;
    size_t length = lpszDigits ? std::strlen(lpszDigits) : 0;
    for (size_t at = 0; at < length; at += 4) {
        int group = 0;
        for (size_t i = at; i < length && i < at + 4; ++i)
            group = group * 10 + (lpszDigits[i] - '0');
        sum += group;
    }
    return sum;
}

IMPLEMENT_DYNAMIC(CPwdKeypadDlg, CDialog)

BEGIN_MESSAGE_MAP(CPwdKeypadDlg, CDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPwdKeypadDlg::CPwdKeypadDlg(CWnd* pParent, UINT nIDTemplate) : CPwdKeypadDlg(pParent, nIDTemplate, IDC_KEYPAD_FIRST_DIGIT)
{
}

CPwdKeypadDlg::CPwdKeypadDlg(CWnd* pParent, UINT nIDTemplate, int nFirstButtonId)
    : CDialog(nIDTemplate, pParent)
    , m_nFirstId(nFirstButtonId)
{
    m_whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
}

CPwdKeypadDlg::~CPwdKeypadDlg()
{
    WipeSecret(m_szTyped, sizeof m_szTyped);
    WipeSecret(&m_nAnswer, sizeof m_nAnswer);
}

BOOL CPwdKeypadDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (CWnd* display = GetDlgItem(m_nFirstId + kDisplayOffset)) {
        display->MoveWindow(14, 12, w - 28, 32);
        // The text stands in the middle of the display's height.
        CRect text;
        display->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
        CDC* dc = display->GetDC();
        CSize size = GetTextSize(dc, display->GetFont(), "abc");
        display->ReleaseDC(dc);
        CRect displayClient;
        display->GetClientRect(&displayClient);
        text.OffsetRect(0, (displayClient.Height() - size.cy) / 2);
        display->SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&text));
    }
    for (int j = 0; j < 12; ++j) {
        m_buttons[static_cast<size_t>(j)].SubclassDlgItem(static_cast<UINT>(m_nFirstId + j), this);
        int x = (j % 4) * ((w - 164) / 3 + kButtonSize) + 14;
        int y = (j / 4) * ((h - 170) / 2 + kButtonSize) + 56;
        m_buttons[static_cast<size_t>(j)].MoveWindow(x, y, kButtonSize, kButtonSize);
    }
    ShuffleInts(m_order.data(), static_cast<int>(m_order.size()));
    for (int k = 0; k < 10; ++k)
        SetDlgItemText(m_nFirstId + k, IntToString(m_order[static_cast<size_t>(k)]));
    RefreshDisplay();
    return TRUE;
}

BOOL CPwdKeypadDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int id = LOWORD(wParam);
    int code = HIWORD(wParam);
    if (id < m_nFirstId || id > m_nFirstId + kConfirmOffset || (code != BN_CLICKED && code != BN_DOUBLECLICKED))
        return CDialog::OnCommand(wParam, lParam);
    size_t typed = std::strlen(m_szTyped);
    if (id == m_nFirstId + kConfirmOffset) {
        OnOK();
    } else if (id == m_nFirstId + kBackspaceOffset) {
        if (typed > 0)
            m_szTyped[typed - 1] = '\0';
        RefreshDisplay();
    } else {
        if (typed < static_cast<size_t>(kMaxDigits))
            m_szTyped[typed] = static_cast<char>('0' + m_order[static_cast<size_t>(id - m_nFirstId)]);
        RefreshDisplay();
    }
    return TRUE;
}

void CPwdKeypadDlg::RefreshDisplay()
{
    char stars[kMaxDigits + 1] = {};
    std::memset(stars, '*', std::strlen(m_szTyped));
    SetDlgItemText(m_nFirstId + kDisplayOffset, stars);
}

HBRUSH CPwdKeypadDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC || !pWnd || pWnd->GetDlgCtrlID() != m_nFirstId + kDisplayOffset)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkColor(RGB(255, 255, 255));
    return static_cast<HBRUSH>(m_whiteBrush.GetSafeHandle());
}

void CPwdKeypadDlg::TakeDigits(const char* lpszDigits) { m_nAnswer = ComputeAnswer(lpszDigits, m_nCheckCode); }

void CPwdKeypadDlg::OnOK()
{
    TakeDigits(m_szTyped);
    WipeSecret(m_szTyped, sizeof m_szTyped);
    EndDialog(IDOK);
}
