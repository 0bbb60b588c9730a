// CInnerWebDlg: the small skinned popup (dialog 291, 326 x 263 pixels) that shows one web page
// inside the client, the member shop. Four pictures frame it, the page sits at (3, 30), the
// whole surface drags it, and the page's member-close command, the close button 1046 or the
// main frame's second request destroys the window; each opening makes it anew. UI thread only.
#pragma once

#include "framework/LinkHtmlCtrl.h"
#include "game/CxImage.h"
#include "platform/mfc/Dialog.h"

#define IDD_INNER_WEB 291
#define IDC_INNER_WEB_PAGE 136
#define IDC_INNER_WEB_CLOSE 1046

class CInnerWebDlg : public CDialog {
public:
    static constexpr int kWidth = 326;
    static constexpr int kHeight = 263;

    CInnerWebDlg() : CDialog(IDD_INNER_WEB) { }

    BOOL OnInitDialog() override;
    // Shown and painted at once, before the page arrives.
    void ShowAndRedraw();
    CLinkHtmlCtrl& GetPage() { return m_wndPage; }

protected:
    // wParam a new'd address, freed here.
    afx_msg LRESULT OnNavigate(WPARAM wParam, LPARAM lParam);
    // wParam the member-close command, freed here once the dialog reacted.
    afx_msg LRESULT OnLinkCommand(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnCloseButton();
    // An address or a command still on its way is freed with the window.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CxImage m_imgTop;
    CxImage m_imgBottom;
    CxImage m_imgLeft;
    CxImage m_imgRight;
    CLinkHtmlCtrl m_wndPage;
};
