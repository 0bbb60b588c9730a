// CSkinButton: a flat owner-drawn push button with an icon and an optional centred label. Its
// background takes one of three colours (hot while the mouse is over it or it is pressed,
// focus, normal), its picture sinks by one pixel while pressed and is embossed when
// disabled, and it carries its own tooltip. In check-box mode it stays pushed while
// checked. The chat pane's face button and every face of the face picker are skin buttons.
// UI thread only.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/ToolTipCtrl.h"

class CDC;

// The colour slots.
#define SBC_BACK_HOT 0
#define SBC_TEXT_HOT 1
#define SBC_BACK_NORMAL 2
#define SBC_TEXT_NORMAL 3
#define SBC_BACK_FOCUS 4
#define SBC_TEXT_FOCUS 5
#define SBC_MAX_COLORS 6

// Results of the setters.
#define SB_OK 0
#define SB_BAD_INDEX 3
#define SB_BAD_SHADE 5

class CSkinButton : public CButton {
    DECLARE_DYNAMIC(CSkinButton)
public:
    CSkinButton();
    ~CSkinButton() override;

    // The icons by resource id; nNormalId 0 leaves the normal icon out.
    DWORD SetIcons(UINT nHotId, UINT nNormalId);
    // The button owns the icons from now on; 1 (and no icons held) when one cannot be measured.
    DWORD SetIcons(HICON hHot, HICON hNormal);
    DWORD SetColor(BYTE byColorIndex, COLORREF crColor, BOOL bRepaint = TRUE);
    // Brightens (positive) or darkens (negative) one colour by the same step on all channels.
    DWORD ShiftColor(BYTE byColorIndex, short shShadeValue, BOOL bRepaint = TRUE);
    DWORD ResetColors(BOOL bRepaint = TRUE);
    COLORREF GetColor(BYTE byColorIndex) const { return byColorIndex < SBC_MAX_COLORS ? m_crColors[byColorIndex] : 0; }
    void SetTipText(LPCSTR lpszText, BOOL bActivate = TRUE);
    DWORD ChangeCheck(BOOL bCheck, BOOL bRepaint = TRUE);
    BOOL IsChecked() const { return m_bChecked; }
    BOOL IsHover() const { return m_bHover; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    virtual void OnDrawBackground(CDC* pDC, LPCRECT pRect);
    virtual void OnDrawIcon(CDC* pDC, BOOL bHasTitle, const RECT& rcItem, CRect* rcTitle, BOOL bPressed, BOOL bDisabled);
    virtual void OnDrawText(CDC* pDC, LPCSTR lpszText, CRect* rcText, BOOL bPressed, BOOL bDisabled);

    void PreSubclassWindow() override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnCancelMode();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSysColorChange();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    struct Icon {
        HICON hIcon { nullptr };
        int cx { 0 };
        int cy { 0 };
    };
    void FreeIcons();
    void CancelHover();
    void EnsureToolTip();

    int m_nPressedOffsetX { 1 };
    int m_nPressedOffsetY { 1 };
    int m_nImageMargin { 3 };
    BOOL m_bHover { FALSE };
    BOOL m_bPressed { FALSE };
    BOOL m_bFocused { FALSE };
    BOOL m_bDisabled { FALSE };
    BOOL m_bDefault { FALSE };
    BOOL m_bCheckBox { FALSE };
    BOOL m_bChecked { FALSE };
    COLORREF m_crColors[SBC_MAX_COLORS] {};
    CToolTipCtrl m_ToolTip;
    Icon m_HotIcon;
    Icon m_NormalIcon;
};
