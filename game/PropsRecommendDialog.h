// PropsRecommendDialog: the offer of one props after some hands of the day (dialog 163), a
// borderless popup at the main window's lower right with the props picture, four lines that
// suit the own score and the price. Its buy button runs the purchase flow with the source of
// the recommendation; the table scene owns one per props. UI thread only.
#pragma once

#include "game/PropsPurchaseDlg.h"
#include "game/PropsRecords.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/GdiObject.h"

constexpr UINT IDD_PROPS_RECOMMEND = 163;
constexpr int IDC_RECOMMEND_CLOSE = 164;
constexpr int IDC_RECOMMEND_BUY = 165;

class PropsRecommendDialog : public CPropsPurchaseDlg {
    DECLARE_DYNAMIC(PropsRecommendDialog)
public:
    explicit PropsRecommendDialog(int nPropsId = 0);
    ~PropsRecommendDialog() override;

    // Created with the main window as parent when it has no window, then shown.
    void ShowOffer(CBuyResultDlg* pResultDlg);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnBuy() { OnBuyProps(); }
    afx_msg void OnClosePopup();
    DECLARE_MESSAGE_MAP()

private:
    HBITMAP m_background { nullptr };
    HBITMAP m_pictures[2] {};
    CFont m_titleFont;
    CFont m_priceFont;
    CFont m_textFont;
    CButton m_buyButton;
};
