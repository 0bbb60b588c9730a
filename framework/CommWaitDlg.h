// The wait box of the communication thread: a borderless box with a text and the busy bar,
// over the skin's picture. It lives on the communication thread, so it keeps painting while
// the UI thread waits, and it takes the hall's sign answers (WM_COPYDATA 14). Communication
// thread only, except WM_FRAME_COMMAND, which the UI thread sends.
#pragma once

#include "framework/BusyBar.h"
#include "platform/mfc/Dialog.h"

inline constexpr UINT IDD_COMM_WAIT = 142;
inline constexpr int IDC_COMM_WAIT_TEXT = 1009;
inline constexpr int IDC_COMM_WAIT_BAR = 1008;
inline constexpr UINT_PTR COMM_WAIT_HIDE_TIMER = 100;
inline constexpr COLORREF COMM_WAIT_BAR_FG = RGB(46, 70, 26);
inline constexpr COLORREF COMM_WAIT_BAR_BG = RGB(115, 148, 66);

class CCommWaitDlg : public CDialog {
public:
    CCommWaitDlg() : CDialog(IDD_COMM_WAIT) { }

    // Shows the text; seconds other than 0 hide the box after that time (replacing an
    // earlier hide timer; a text without seconds leaves a running one alone).
    void ShowText(LPCSTR lpszText, int nSeconds);
    // The skin's picture ([BitmapResource] "CommDlgBK") and bar colours ([CommColors]).
    void LoadSkin(LPCSTR lpszSkinIni);

    const CBusyBar& GetBusyBar() const { return m_busyBar; }
    BOOL HasBackground() const { return m_hBackground != nullptr; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { }
    void OnCancel() override { }

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // wParam a new'd 260-byte skin INI path, freed here; answers TRUE so the sender knows.
    afx_msg LRESULT OnFrameCommand(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    DECLARE_MESSAGE_MAP()

private:
    void DrawBackground(CDC* pDC);
    void DeleteBackground();

    CBusyBar m_busyBar;
    CString m_szSkinPath;
    HBITMAP m_hBackground { nullptr };
    UINT_PTR m_nHideTimer { 0 };
};
