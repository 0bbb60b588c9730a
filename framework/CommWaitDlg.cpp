#include "framework/CommWaitDlg.h"

#include "framework/GameApp.h"
#include "framework/GameHelpers.h"
#include "framework/GameMessages.h"
#include "net/NetHelpers.h"
#include "platform/base/Profile.h"
#include "platform/gdi/WindowFrame.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/WinApp.h"

#include <memory>

namespace {

constexpr UINT kBusyPeriodMs = 200;

} // namespace

BEGIN_MESSAGE_MAP(CCommWaitDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_FRAME_COMMAND, OnFrameCommand)
    ON_WM_COPYDATA()
END_MESSAGE_MAP()

BOOL CCommWaitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_busyBar.SubclassDlgItem(IDC_COMM_WAIT_BAR, this);
    m_busyBar.Start(kBusyPeriodMs);
    CGameApp* app = GetGameApp();
    SendMessage(WM_FRAME_COMMAND, reinterpret_cast<WPARAM>(NewTextCopy(app ? app->GetSkinPath() : CString(), MAX_PATH)));
    return TRUE;
}

void CCommWaitDlg::ShowText(LPCSTR lpszText, int nSeconds)
{
    Invalidate();
    SetDlgItemText(IDC_COMM_WAIT_TEXT, lpszText);
    SetForegroundWindow();
    ShowWindow(SW_SHOWNORMAL);
    if (nSeconds != 0) {
        if (m_nHideTimer)
            KillTimer(m_nHideTimer);
        m_nHideTimer = SetTimer(COMM_WAIT_HIDE_TIMER, static_cast<UINT>(nSeconds) * 1000, nullptr);
    }
}

void CCommWaitDlg::LoadSkin(LPCSTR lpszSkinIni)
{
    char picture[259] = {};
    GetPrivateProfileString("BitmapResource", "CommDlgBK", "", picture, sizeof picture, lpszSkinIni);
    DeleteBackground();
    if (picture[0]) {
        CString folder;
        GetPathParts(lpszSkinIni, PATH_PART_DRIVE | PATH_PART_DIR, folder);
        m_hBackground = static_cast<HBITMAP>(
            ::LoadImage(nullptr, folder + picture, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }
    char colour[64] = {};
    GetPrivateProfileString("CommColors", "WaitBarfg", "", colour, sizeof colour, lpszSkinIni);
    COLORREF bright = ParseRgbTriple(colour, COMM_WAIT_BAR_FG);
    GetPrivateProfileString("CommColors", "WaitBarbg", "", colour, sizeof colour, lpszSkinIni);
    COLORREF background = ParseRgbTriple(colour, COMM_WAIT_BAR_BG);
    m_busyBar.SetColors(bright, background);
}

void CCommWaitDlg::DeleteBackground()
{
    if (m_hBackground) {
        ::DeleteObject(m_hBackground);
        m_hBackground = nullptr;
    }
}

void CCommWaitDlg::DrawBackground(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (!m_hBackground) {
        pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    BITMAP info {};
    ::GetObject(m_hBackground, sizeof info, &info);
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    HGDIOBJ old = memory.SelectObject(m_hBackground);
    pDC->StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    memory.SelectObject(old);
}

BOOL CCommWaitDlg::OnEraseBkgnd(CDC* pDC)
{
    if (!m_hBackground)
        return CDialog::OnEraseBkgnd(pDC);
    DrawBackground(pDC);
    return TRUE;
}

void CCommWaitDlg::OnPaint()
{
    CPaintDC dc(this);
    DrawBackground(&dc);
    m_busyBar.Draw();
}

void CCommWaitDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow)
        m_busyBar.Start(kBusyPeriodMs);
    else
        m_busyBar.Stop();
}

void CCommWaitDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != COMM_WAIT_HIDE_TIMER) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    ShowWindow(SW_HIDE);
    KillTimer(COMM_WAIT_HIDE_TIMER);
    m_nHideTimer = 0;
}

void CCommWaitDlg::OnDestroy()
{
    DeleteBackground();
    if (m_nHideTimer) {
        KillTimer(m_nHideTimer);
        m_nHideTimer = 0;
    }
    CDialog::OnDestroy();
}

HBRUSH CCommWaitDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

LRESULT CCommWaitDlg::OnFrameCommand(WPARAM wParam, LPARAM)
{
    std::unique_ptr<char[]> path(reinterpret_cast<char*>(wParam));
    if (!path)
        return TRUE;
    m_szSkinPath = path.get();
    LoadSkin(m_szSkinPath);
    Invalidate();
    return TRUE;
}

BOOL CCommWaitDlg::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    CGameApp* app = GetGameApp();
    if (app && pCopyDataStruct && app->OnHallSignAnswer(pWnd ? pWnd->GetSafeHwnd() : nullptr, pCopyDataStruct))
        return TRUE;
    return CDialog::OnCopyData(pWnd, pCopyDataStruct);
}
