// CAdvertView: the advert pane, form 132, whose web control (links of the platform's schemes
// turned into commands, hosts outside the advert whitelist refused) takes the place of static
// 135 and fills the pane. It shows the page it is sent with WM_PANE_ENTER_GAME and, for a
// later change, WM_ADVERT_NAVIGATE. UI thread only.
#pragma once

#include "framework/GameFormView.h"
#include "framework/LinkHtmlCtrl.h"
#include "platform/tabctrl/CustomTab.h"

#define IDD_ADVERT_VIEW 132
#define IDC_ADVERT_HTML 135

class CAdvertView : public CGameFormView {
    DECLARE_DYNCREATE(CAdvertView)
public:
    void OnInitialUpdate() override;
    CLinkHtmlCtrl& GetHtmlCtrl() { return m_wndHtml; }

protected:
    // The form holds the tab control, so its class must be known before the form is made.
    CAdvertView() : CGameFormView(IDD_ADVERT_VIEW) { vinq::tabctrl::RegisterCustomTabClass(); }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnSize(UINT nType, int cx, int cy);
    // The addresses posted and not read yet are freed with the pane.
    afx_msg void OnDestroy();
    // wParam a new'd address (freed here), or 0 (nothing to show).
    afx_msg LRESULT OnPaneEnterGame(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAdvertNavigate(WPARAM wParam, LPARAM lParam);

    CLinkHtmlCtrl m_wndHtml;

    DECLARE_MESSAGE_MAP()

private:
    void NavigateTo(WPARAM wParam);
};
