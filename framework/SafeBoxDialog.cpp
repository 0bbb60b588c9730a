#include "framework/SafeBoxDialog.h"

#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "framework/GameHelpers.h"
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"
#include "framework/GameDrawing.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowFrame.h"
#include "platform/mfc/Controls.h"
#include "platform/skin/zvSkin.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kAmountTextBytes = 29;
constexpr int kHistoryBytes = 1023;
constexpr int kHistoryFields = 100;
constexpr int kPauseMs = 100;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

int ParseAmount(LPCSTR lpszText)
{
    if (!lpszText)
        return 0;
    const char* at = lpszText;
    while (IsBlank(*at))
        ++at;
    if (*at < '0' || *at > '9')
        return 0;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(at, &end, 10);
    while (IsBlank(*end))
        ++end;
    if (errno == ERANGE || *end != '\0' || value <= 0 || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

void CAmountHistory::Load(LPCSTR lpszIniPath)
{
    m_amounts.clear();
    char text[kHistoryBytes + 1] = {};
    GetPrivateProfileString("DEPOSIT", m_strKey, "", text, sizeof text, lpszIniPath);
    char* fields[kHistoryFields];
    char* rest = nullptr;
    int count = SplitFields(text, fields, kHistoryFields, &rest);
    for (int i = 0; i < count; ++i) {
        if (int amount = ParseAmount(fields[i]))
            m_amounts.push_back(amount);
    }
    if (m_amounts.size() > static_cast<size_t>(kMaxAmounts))
        m_amounts.erase(m_amounts.begin(), m_amounts.end() - kMaxAmounts);
}

BOOL CAmountHistory::Store(int nAmount, LPCSTR lpszIniPath)
{
    if (nAmount <= 0)
        return FALSE;
    for (int kept : m_amounts) {
        if (kept == nAmount)
            return FALSE;
    }
    if (m_amounts.size() >= static_cast<size_t>(kMaxAmounts))
        m_amounts.erase(m_amounts.begin());
    m_amounts.push_back(nAmount);
    std::string text;
    for (int amount : m_amounts)
        text += std::to_string(amount) + "|";
    WritePrivateProfileString("DEPOSIT", m_strKey, text.c_str(), lpszIniPath);
    return TRUE;
}


// CSafeBoxDialog.

IMPLEMENT_DYNAMIC(CSafeBoxDialog, CDialog)

BEGIN_MESSAGE_MAP(CSafeBoxDialog, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CSafeBoxDialog::OnInitDialog()
{
    BOOL result = CDialog::OnInitDialog();
    zvSkinSetDialogEraseBkgnd(m_hWnd, TRUE);
    return result;
}

BOOL CSafeBoxDialog::OnEraseBkgnd(CDC* pDC)
{
    if (CWnd* separator = GetDlgItem(IDC_SAFEBOX_SEPARATOR)) {
        CRect rect;
        separator->GetWindowRect(&rect);
        ScreenToClient(&rect);
        RECT line { rect.left, rect.top, rect.right, rect.top + 1 };
        ::FillSolidRect(pDC->GetSafeHdc(), &line, zvSkinGetColor(2));
    }
    return TRUE;
}

HBRUSH CSafeBoxDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Texts stand on the background.
    return StaticOnBackground(pDC, pWnd);
}

void CSafeBoxDialog::PlaceSeparator(int nNumerator, int nDenominator)
{
    CWnd* separator = GetDlgItem(IDC_SAFEBOX_SEPARATOR);
    if (!separator)
        return;
    CRect client;
    GetClientRect(&client);
    separator->MoveWindow(10, client.Height() * nNumerator / nDenominator, client.Width() - 20, 2);
}

int CSafeBoxDialog::Prompt(LPCSTR lpszText, UINT nType)
{
    CString caption;
    GetWindowText(caption);
    return ::MessageBox(m_hWnd, lpszText, caption, nType);
}

// CSafeBoxTransferDlg.

IMPLEMENT_DYNAMIC(CSafeBoxTransferDlg, CSafeBoxDialog)

CSafeBoxTransferDlg::CSafeBoxTransferDlg(UINT nIDTemplate, CWnd* pParent, int nAmountBox, LPCSTR lpszHistoryKey)
    : CSafeBoxDialog(nIDTemplate, pParent)
    , m_history(lpszHistoryKey)
    , m_nAmountBox(nAmountBox)
{
    m_labelFont.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, FF_SWISS, "system");
}

BOOL CSafeBoxTransferDlg::OnInitDialog()
{
    CSafeBoxDialog::OnInitDialog();
    if (CWnd* title = GetDlgItem(IDC_SAFEBOX_TITLE)) {
        title->SetFont(&m_labelFont);
        title->SetWindowText(m_strSourceName);
    }
    BOOL hasBox = m_amountBox.SubclassDlgItem(static_cast<UINT>(m_nAmountBox), this);
    if (hasBox) {
        m_amountBox.SetFont(&m_labelFont);
        m_amountBox.SetItemHeight(0, 16);
    }
    if (CGameApp* app = GetGameApp())
        m_history.Load(app->GetIniPath());
    for (int amount : m_history.GetAmounts()) {
        if (!hasBox)
            break;
        int index = m_amountBox.AddString(IntToString(amount));
        m_amountBox.SetItemData(index, static_cast<DWORD_PTR>(amount));
    }
    if (m_nInitialAmount > 0)
        SetAmountText(m_nInitialAmount);
    PlaceSeparator(2, 3);
    return TRUE;
}

int CSafeBoxTransferDlg::Prompt(LPCSTR lpszText, UINT nType) { return ::MessageBox(m_hWnd, lpszText, m_strSourceName, nType); }

CGameConnection* CSafeBoxTransferDlg::Connection()
{
    CGameApp* app = GetGameApp();
    return app ? app->GetConnection() : nullptr;
}

BOOL CSafeBoxTransferDlg::UnderWaitText(LPCSTR lpszWaitText, const std::function<BOOL()>& request)
{
    CGameApp* app = GetGameApp();
    if (app)
        app->ShowWaitText(lpszWaitText, TRUE);
    BOOL result = request();
    if (app)
        app->ShowWaitText(nullptr, FALSE);
    // The wait text is seen to go before the answer shows.
    ::Sleep(kPauseMs);
    return result;
}

void CSafeBoxTransferDlg::SetAmountText(int nAmount) { SetDlgItemText(m_nAmountBox, IntToString(nAmount)); }

int CSafeBoxTransferDlg::ReadAmount()
{
    char text[kAmountTextBytes + 1] = {};
    ::GetDlgItemText(m_hWnd, m_nAmountBox, text, sizeof text);
    int amount = ParseAmount(text);
    if (amount > 0)
        return amount;
    Prompt("请输入银子数额。", MB_ICONINFORMATION);
    if (CWnd* box = GetDlgItem(m_nAmountBox))
        box->SetFocus();
    return 0;
}

void CSafeBoxTransferDlg::StoreAmount()
{
    char text[kAmountTextBytes + 1] = {};
    ::GetDlgItemText(m_hWnd, m_nAmountBox, text, sizeof text);
    int amount = ParseAmount(text);
    CGameApp* app = GetGameApp();
    if (!app || !m_history.Store(amount, app->GetIniPath()))
        return;
    if (m_amountBox.GetSafeHwnd()) {
        int index = m_amountBox.AddString(IntToString(amount));
        m_amountBox.SetItemData(index, static_cast<DWORD_PTR>(amount));
    }
}
