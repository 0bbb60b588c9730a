// PropsBoughtDialog: the success of a purchase made from the recommendation (dialog 166), a
// borderless popup at the main window's lower right with the props picture and its price.
// The props bar owns one per props; both buttons close it. UI thread only.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/GdiObject.h"
#include "platform/mfc/MessageMap.h"

constexpr UINT IDD_PROPS_BOUGHT = 166;
constexpr int IDC_BOUGHT_CLOSE = 167;
constexpr int IDC_BOUGHT_CONFIRM = 168;

class PropsBoughtDialog : public CDialog {
    DECLARE_DYNAMIC(PropsBoughtDialog)
public:
    PropsBoughtDialog();
    ~PropsBoughtDialog() override;

    void SetPropsId(int nPropsId) { m_nPropsId = nPropsId; }
    int GetPropsId() const { return m_nPropsId; }
    // Created with the parent when it has no window, then shown.
    void ShowSuccess(CWnd* pParent);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClosePopup() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()

private:
    int m_nPropsId { 0 };
    HBITMAP m_background { nullptr };
    HBITMAP m_pictures[2] {};
    CFont m_titleFont;
    CFont m_priceFont;
    CFont m_unitFont;
    CFont m_headlineFont;
    CButton m_confirmButton;
};
