// CBuyPropsDlg: the buy dialog of one props (dialog 299), a borderless popup at the main
// window's lower right that paints itself: the props picture in its frame, the name, the
// effect, the normal and the member price, what the own client pays, and the "成为会员"
// link. The props bar owns one per props and shows, hides and creates it again; the buy
// button runs the purchase flow of CPropsPurchaseDlg with the source of the props bar.
// UI thread only.
#pragma once

#include "game/CxImage.h"
#include "game/PropsDrawing.h"
#include "game/PropsPurchaseDlg.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/GdiObject.h"

constexpr UINT IDD_BUY_PROPS = 299;
constexpr int IDC_BUY_PROPS_BUY = 1110;
constexpr int IDC_BUY_PROPS_MEMBER = 1111;
constexpr int IDC_BUY_PROPS_CLOSE = 1112;

class CBuyPropsDlg : public CPropsPurchaseDlg {
    DECLARE_DYNAMIC(CBuyPropsDlg)
public:
    explicit CBuyPropsDlg(LPCSTR lpszTitle = "");
    ~CBuyPropsDlg() override;

    // Created with the props bar as parent.
    BOOL CreatePopup(CWnd* pParent);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnBuy() { OnBuyProps(); }
    // The main window's member shop, shown or hidden.
    afx_msg void OnBecomeMember();
    afx_msg void OnClosePopup();
    DECLARE_MESSAGE_MAP()

private:
    void LoadImages();
    void FreeImages();

    CString m_strTitle;
    PropsPopupLook m_look;
    HBITMAP m_memberMark { nullptr };
    CxImage m_discountBadge;
    CFont m_boldFont;
    CFont m_textFont;
    CFont m_boldTextFont;
    CFont m_smallFont;
    CButton m_buyButton;
};
