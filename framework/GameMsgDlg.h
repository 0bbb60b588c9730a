// The framework's message boxes with a countdown: the modal box (CGameMsgDlg, which returns
// the pressed button) and the modeless box (CGameMsgDlgModeless, which deletes itself and,
// when it closes by any button or by its countdown, asks the main window to close; with a
// link address its OK opens that page first). Both take the room name as their title, play
// the opening sound and grow to fit their text. UI thread only.
#pragma once

#include "platform/mfc/Dialog.h"

// Styles of the boxes: the icon, and whether Cancel and the system Close stay enabled.
enum : int {
    GAME_MSG_STYLE_PLAIN = 0,      // information icon, OK only
    GAME_MSG_STYLE_ERROR = 16,     // error icon, OK only
    GAME_MSG_STYLE_QUESTION = 33,  // question icon, OK and Cancel
    GAME_MSG_STYLE_WARNING = 48,   // warning icon, OK only
    GAME_MSG_STYLE_INFO = 65,      // information icon, OK and Cancel
};

inline constexpr UINT IDD_GAME_MSG = 143;
inline constexpr UINT IDD_GAME_MSG_FOCUS_OK = 149;
inline constexpr int IDC_GAME_MSG_TEXT = 1010;
inline constexpr int IDC_GAME_MSG_COUNTDOWN = 1011;
inline constexpr int IDC_GAME_MSG_ICON = 1012;
inline constexpr int GAME_MSG_SOUND = 29014;

class CGameMsgDlg : public CDialog {
public:
    explicit CGameMsgDlg(UINT nIDTemplate = IDD_GAME_MSG, CWnd* pParentWnd = nullptr);

    virtual void DisableClose();
    virtual void MeasureText();
    virtual void GrowHeight();
    virtual void GrowWidth();
    virtual void CenterSingleButton();

    CString m_szOkText;
    CString m_szCancelText;
    CString m_szMessage;
    int m_bFocusOk { 0 };
    int m_bSingleButton { 0 };
    int m_nExtraHeight { 0 };
    int m_nExtraWidth { 0 };
    int m_nCountdown { 10 };
    COLORREF m_crText { 0 };
    UINT_PTR m_nTimerId { 0 };
    int m_nStyle { 0 };

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    // Moves a control by (dx, dy) and grows it by (dcx, dcy), in the dialog's client space.
    void ShiftControl(int nID, int dx, int dy, int dcx, int dcy);
};

// The modeless box shares the modal box's fields and its five operations; it adds the link.
class CGameMsgDlgModeless : public CGameMsgDlg {
public:
    explicit CGameMsgDlgModeless(CWnd* pParentWnd = nullptr);

    // A countdown of 0 or less leaves the 10 seconds.
    void SetCountdown(int nSeconds);

    CString m_szLinkUrl;
    int m_bSign { 0 };

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
};

// The modal box; the countdown holds the seconds that were left. Returns IDOK or IDCANCEL.
int GameMessageBox(LPCSTR lpszMessage, LPCSTR lpszOk, LPCSTR lpszCancel, int& nCountdown, int nStyle,
    int nExtraHeight = 0, int nExtraWidth = 0, int bSingleButton = 0, int bFocusOk = 0);
// The modeless box, shown at once; it ends the client when it closes.
void GameMessageBoxModeless(LPCSTR lpszMessage, LPCSTR lpszOk, LPCSTR lpszCancel, int nCountdown, int nStyle,
    int nExtraHeight = 0, int nExtraWidth = 0, int bSingleButton = 0, int bFocusOk = 0);
// The modeless box whose OK opens the address first (signed when bSign asks and the address
// may be signed).
void GameMessageBoxLink(LPCSTR lpszMessage, LPCSTR lpszOk, LPCSTR lpszCancel, LPCSTR lpszUrl, int bSign,
    int nCountdown, int nStyle, int nExtraHeight = 0, int nExtraWidth = 0, int bSingleButton = 0,
    int bFocusOk = 0);
