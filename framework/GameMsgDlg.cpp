// The message boxes with countdown: opening, countdown, keys, colour, growth and the
// modeless box's self-deletion.
#include "framework/GameMsgDlg.h"

#include "framework/GameApp.h"
#include "framework/GameSounds.h"
#include "framework/WebAddress.h"
#include "net/NetLog.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/WinControls.h"

namespace {

constexpr UINT_PTR kCountdownTimer = 1;

// An unknown style gives null, and OnInitDialog then leaves the template's icon alone.
LPCSTR StyleIcon(int nStyle)
{
    switch (nStyle) {
    case GAME_MSG_STYLE_PLAIN:
    case GAME_MSG_STYLE_INFO:
        return IDI_INFORMATION;
    case GAME_MSG_STYLE_ERROR:
        return IDI_ERROR;
    case GAME_MSG_STYLE_QUESTION:
        return IDI_QUESTION;
    case GAME_MSG_STYLE_WARNING:
        return IDI_WARNING;
    default:
        return nullptr;
    }
}

// For these styles OnInitDialog disables Cancel and the system menu's close command, which also
// makes OnTimer end the countdown with OnOK.
bool StyleDisablesClose(int nStyle)
{
    return nStyle == GAME_MSG_STYLE_PLAIN || nStyle == GAME_MSG_STYLE_ERROR || nStyle == GAME_MSG_STYLE_WARNING;
}

CString RoomName()
{
    CGameApp* app = GetGameApp();
    return app ? app->GetRoomName() : CString();
}

// Must run before DoModal or Create, because OnInitDialog reads these fields. Null texts become
// empty, and an empty button text keeps the caption of the template.
void FillBox(CGameMsgDlg& dlg, LPCSTR lpszMessage, LPCSTR lpszOk, LPCSTR lpszCancel, int nStyle, int nExtraHeight,
    int nExtraWidth, int bSingleButton, int bFocusOk)
{
    dlg.m_szMessage = lpszMessage ? lpszMessage : "";
    dlg.m_szOkText = lpszOk ? lpszOk : "";
    dlg.m_szCancelText = lpszCancel ? lpszCancel : "";
    dlg.m_nStyle = nStyle;
    dlg.m_nExtraHeight = nExtraHeight;
    dlg.m_nExtraWidth = nExtraWidth;
    dlg.m_bSingleButton = bSingleButton;
    dlg.m_bFocusOk = bFocusOk;
}

} // namespace

BEGIN_MESSAGE_MAP(CGameMsgDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGameMsgDlg::CGameMsgDlg(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) { }

void CGameMsgDlg::DisableClose()
{
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->EnableWindow(FALSE);
    if (CMenu* menu = GetSystemMenu(FALSE))
        menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

// Finds the extra height a long message needs, but only when the caller gave neither extra size; a
// width alone also turns it off. DT_CALCRECT draws nothing and only extends the rectangle at the
// control's width: a text needing 64 in a control 40 high gives 24.
void CGameMsgDlg::MeasureText()
{
    if (m_nExtraWidth != 0 || m_nExtraHeight != 0)
        return;
    CWnd* text = GetDlgItem(IDC_GAME_MSG_TEXT);
    if (!text)
        return;
    CRect area;
    text->GetClientRect(&area);
    CClientDC dc(text);
    // A fresh DC has the system font, so the control's own font is selected to get the real line
    // breaks. The old font goes back before the DC is released.
    CFont* old = dc.SelectObject(text->GetFont());
    CRect needed(0, 0, area.Width(), 0);
    dc.DrawText(m_szMessage, &needed, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
    if (old)
        dc.SelectObject(old);
    if (needed.Height() > area.Height())
        m_nExtraHeight = needed.Height() - area.Height();
}

void CGameMsgDlg::ShiftControl(int nID, int dx, int dy, int dcx, int dcy)
{
    CWnd* control = GetDlgItem(nID);
    if (!control)
        return;
    CRect rect;
    control->GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's
    // client coordinates.
    ScreenToClient(&rect);
    control->MoveWindow(rect.left + dx, rect.top + dy, rect.Width() + dcx, rect.Height() + dcy);
}

// The whole extra height goes to the text; the buttons and the countdown keep their size and move
// down below it.
void CGameMsgDlg::GrowHeight()
{
    if (m_nExtraHeight == 0)
        return;
    CRect box;
    GetWindowRect(&box);
    SetWindowPos(nullptr, 0, 0, box.Width(), box.Height() + m_nExtraHeight, SWP_NOMOVE | SWP_NOZORDER);
    ShiftControl(IDOK, 0, m_nExtraHeight, 0, 0);
    ShiftControl(IDCANCEL, 0, m_nExtraHeight, 0, 0);
    ShiftControl(IDC_GAME_MSG_COUNTDOWN, 0, m_nExtraHeight, 0, 0);
    ShiftControl(IDC_GAME_MSG_TEXT, 0, 0, 0, m_nExtraHeight);
}

// Here too only the text grows, and what stands beside or below it moves right by the full extra
// width.
void CGameMsgDlg::GrowWidth()
{
    if (m_nExtraWidth == 0)
        return;
    CRect box;
    GetWindowRect(&box);
    SetWindowPos(nullptr, 0, 0, box.Width() + m_nExtraWidth, box.Height(), SWP_NOMOVE | SWP_NOZORDER);
    ShiftControl(IDC_GAME_MSG_TEXT, 0, 0, m_nExtraWidth, 0);
    ShiftControl(IDC_GAME_MSG_COUNTDOWN, m_nExtraWidth, 0, 0, 0);
    ShiftControl(IDOK, m_nExtraWidth, 0, 0, 0);
    ShiftControl(IDCANCEL, m_nExtraWidth, 0, 0, 0);
}

// Runs after GrowWidth, since it centres on the final client width: 300 with a button of 80 puts
// OK at 110. Cancel is only hidden, not disabled, so when the countdown ends OnTimer still chooses
// OnCancel unless the style has disabled the button.
void CGameMsgDlg::CenterSingleButton()
{
    if (!m_bSingleButton)
        return;
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->ShowWindow(SW_HIDE);
    CWnd* ok = GetDlgItem(IDOK);
    if (!ok)
        return;
    CRect client;
    GetClientRect(&client);
    CRect button;
    ok->GetWindowRect(&button);
    ScreenToClient(&button);
    ok->MoveWindow((client.Width() - button.Width()) / 2, button.top, button.Width(), button.Height());
}

BOOL CGameMsgDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(RoomName());

    if (LPCSTR icon = StyleIcon(m_nStyle))
        SendDlgItemMessage(IDC_GAME_MSG_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIcon(nullptr, icon)));
    if (StyleDisablesClose(m_nStyle))
        DisableClose();

    SetDlgItemText(IDC_GAME_MSG_TEXT, m_szMessage);
    if (!m_szOkText.IsEmpty())
        SetDlgItemText(IDOK, m_szOkText);
    if (!m_szCancelText.IsEmpty())
        SetDlgItemText(IDCANCEL, m_szCancelText);

    m_nTimerId = SetTimer(kCountdownTimer, 1000, nullptr);
    CString digits;
    digits.Format("%d", m_nCountdown);
    SetDlgItemText(IDC_GAME_MSG_COUNTDOWN, digits);

    // The order matters: measuring sets the extra height that GrowHeight uses, and centring needs
    // the box at its final width.
    MeasureText();
    GrowHeight();
    GrowWidth();
    CenterSingleButton();

    // FALSE tells the dialog manager that the focus has been set here; with TRUE it would move it
    // to its own default control.
    BOOL bDefaultFocus = TRUE;
    if (m_bFocusOk) {
        if (CWnd* ok = GetDlgItem(IDOK)) {
            GotoDlgCtrl(ok);
            bDefaultFocus = FALSE;
        }
    }
    PlayResourceSound(GAME_MSG_SOUND);
    return bDefaultFocus;
}

// Enter and Space mean OK wherever the focus is in the box, even on Cancel. Key messages go to the
// focused child, so children are accepted as well as the box. Returning TRUE stops the key from
// also pressing the focused button.
BOOL CGameMsgDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_SPACE)
        && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        SendMessage(WM_COMMAND, IDOK);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CGameMsgDlg::OnTimer(UINT_PTR nIDEvent)
{
    // A tick still queued after the timer was stopped finds m_nTimerId at 0 and goes to the base
    // class without counting.
    if (nIDEvent != m_nTimerId || m_nTimerId == 0) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    int nWas = m_nCountdown--;
    // The last tick closes the box, so 0 is not shown: from 3 the display goes to 2, then 1, and
    // the third tick ends it.
    if (nWas != 1) {
        CString digits;
        digits.Format("%d", m_nCountdown);
        SetDlgItemText(IDC_GAME_MSG_COUNTDOWN, digits);
    }
    if (m_nCountdown == 0) {
        // Running out of time counts as a refusal where Cancel is available, otherwise as OK. Both
        // calls are virtual, so the modeless box gets its own versions.
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (cancel && cancel->IsWindowEnabled())
            OnCancel();
        else
            OnOK();
    }
}

HBRUSH CGameMsgDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base class supplies the background brush; only the message text gets its own colour.
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_GAME_MSG_TEXT)
        pDC->SetTextColor(m_crText);
    return brush;
}

void CGameMsgDlg::OnDestroy()
{
    // The modeless box may have stopped the timer already and set the id to 0, so it is not
    // stopped twice.
    if (m_nTimerId) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    CDialog::OnDestroy();
}

CGameMsgDlgModeless::CGameMsgDlgModeless(CWnd* pParentWnd) : CGameMsgDlg(IDD_GAME_MSG, pParentWnd) { }

// Zero or a negative number is ignored and the box keeps the countdown it was constructed with.
void CGameMsgDlgModeless::SetCountdown(int nSeconds)
{
    if (nSeconds > 0)
        m_nCountdown = nSeconds;
}

BOOL CGameMsgDlgModeless::OnInitDialog()
{
    BOOL bResult = CGameMsgDlg::OnInitDialog();
    // Centred after the base class has grown the box, so that its final size is used.
    CenterWindow(AfxGetMainWnd());
    return bResult;
}

// Replaces the base version, which would call EndDialog and is meant for modal boxes only. The
// link is opened before DestroyWindow, because that ends in PostNcDestroy, which deletes this
// object and its strings.
void CGameMsgDlgModeless::OnOK()
{
    if (m_nTimerId) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    if (!m_szLinkUrl.IsEmpty()) {
        CGameApp* app = GetGameApp();
        CString address = app ? app->MakeSignedUrl(m_szLinkUrl, m_bSign) : m_szLinkUrl;
        vinq::framework::OpenInBrowser(address);
    }
    DestroyWindow();
}

void CGameMsgDlgModeless::OnCancel()
{
    if (m_nTimerId) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    DestroyWindow();
}

// The last message the box gets, and the place where it frees itself, so it must have been created
// with new and no member may be used afterwards. Closing this box, by either button or by the
// countdown, also asks the main window to close; the request is posted and so handled after this
// teardown.
void CGameMsgDlgModeless::PostNcDestroy()
{
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_CLOSE);
    delete this;
}

// Blocks until the box is answered. nCountdown goes in as the seconds to wait and comes back as
// what was left: 30 answered after 12 ticks returns 18, and a box that ran out returns 0.
int GameMessageBox(LPCSTR lpszMessage, LPCSTR lpszOk, LPCSTR lpszCancel, int& nCountdown, int nStyle,
    int nExtraHeight, int nExtraWidth, int bSingleButton, int bFocusOk)
{
    CGameMsgDlg dlg(bFocusOk ? IDD_GAME_MSG_FOCUS_OK : IDD_GAME_MSG, AfxGetMainWnd());
    FillBox(dlg, lpszMessage, lpszOk, lpszCancel, nStyle, nExtraHeight, nExtraWidth, bSingleButton, bFocusOk);
    dlg.m_nCountdown = nCountdown;
    NetLogPrint("message box, %d s: %s", nCountdown, dlg.m_szMessage.GetString());
    int nResult = static_cast<int>(dlg.DoModal());
    nCountdown = dlg.m_nCountdown;
    return nResult;
}

// Returns at once and reports no answer; pressing OK opens lpszUrl, if there is one, and a null
// address makes a plain box.
void GameMessageBoxLink(LPCSTR lpszMessage, LPCSTR lpszOk, LPCSTR lpszCancel, LPCSTR lpszUrl, int bSign,
    int nCountdown, int nStyle, int nExtraHeight, int nExtraWidth, int bSingleButton, int bFocusOk)
{
    // A box that fails after this point has deleted itself (PostNcDestroy); only a missing
    // template fails before, so it is looked for first.
    LPCSTR templateName = MAKEINTRESOURCE(IDD_GAME_MSG);
    if (!::FindResource(AfxFindResourceHandle(templateName, RT_DIALOG), templateName, RT_DIALOG))
        return;
    CWnd* main = AfxGetMainWnd();
    auto* dlg = new CGameMsgDlgModeless(main);
    FillBox(*dlg, lpszMessage, lpszOk, lpszCancel, nStyle, nExtraHeight, nExtraWidth, bSingleButton, bFocusOk);
    dlg->SetCountdown(nCountdown);
    dlg->m_szLinkUrl = lpszUrl ? lpszUrl : "";
    dlg->m_bSign = bSign;
    NetLogPrint("modeless message box, %d s: %s", dlg->m_nCountdown, dlg->m_szMessage.GetString());
    // When Create fails dlg may already be deleted, so it is used again only on success.
    if (dlg->Create(IDD_GAME_MSG, main))
        dlg->ShowWindow(SW_SHOW);
}

void GameMessageBoxModeless(LPCSTR lpszMessage, LPCSTR lpszOk, LPCSTR lpszCancel, int nCountdown, int nStyle,
    int nExtraHeight, int nExtraWidth, int bSingleButton, int bFocusOk)
{
    GameMessageBoxLink(lpszMessage, lpszOk, lpszCancel, nullptr, 0, nCountdown, nStyle, nExtraHeight, nExtraWidth,
        bSingleButton, bFocusOk);
}
