// CBuyResultDlg: the outcome of a props purchase (dialog 300), a borderless popup at the
// main window's lower right that paints itself: the props picture, a headline with a smile
// or a cry, the message in brackets and the buttons of the result state. The props bar owns
// one; the server's answer and the purchase flow's own shortfall reach it through
// ShowBuyResult. UI thread only.
#pragma once

#include "game/CxImage.h"
#include "game/PropsDrawing.h"
#include "game/PropsRecords.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/GdiObject.h"
#include "platform/mfc/MessageMap.h"

constexpr UINT IDD_BUY_RESULT = 300;
constexpr int IDC_RESULT_CLOSE = 1114;
constexpr int IDC_RESULT_CONFIRM = 1115;
constexpr int IDC_RESULT_RECHARGE = 1116;
constexpr int IDC_RESULT_FORGOT_PASSWORD = 1117;

// The server's texts that the result states stand for.
inline constexpr char PROPS_TEXT_TOO_LITTLE_SILVER[] = "银子不够。";
inline constexpr char PROPS_TEXT_WRONG_PASSWORD[] = "保护密码与登记的不匹配";
inline constexpr char PROPS_TEXT_NO_PASSWORD[] = "保护密码不能为空！";
inline constexpr char PROPS_TEXT_PAYMENT_FAILED[] = "扣除支付金额失败，请重试！";

enum PropsResultState {
    PROPS_RESULT_SUCCESS = 0,
    PROPS_RESULT_FAILED = 1,
    PROPS_RESULT_SHORTFALL = 2,
    PROPS_RESULT_PASSWORD = 3,
    PROPS_RESULT_DAILY_LIMIT = 4,
    PROPS_RESULT_NONE = 5,
};

class CBuyResultDlg : public CDialog {
    DECLARE_DYNAMIC(CBuyResultDlg)
public:
    CBuyResultDlg();
    ~CBuyResultDlg() override;

    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    // The state and message of the answer, the dialog created (the main frame's table view
    // its parent) when it has no window, and shown; null does nothing. nSafeBoxSilver is -1
    // when the silver is not known.
    void ShowBuyResult(const PropsPurchaseRecord* pRecord, int nSafeBoxSilver);
    // The state of an answer and the message it shows, for the own member bit.
    static PropsResultState ResultState(const PropsPurchaseRecord& record, int nSafeBoxSilver, BOOL bMember,
        CString& strMessage);

    int GetPropsId() const { return m_nPropsId; }
    PropsResultState GetState() const { return m_nState; }
    LPCSTR GetMessage() const { return m_szMessage; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnCloseResult();
    afx_msg void OnConfirm();
    afx_msg void OnRecharge();
    afx_msg void OnForgotPassword();
    DECLARE_MESSAGE_MAP()

private:
    // The buttons of the state: recharge for a known shortfall, else confirm; the link in the
    // password state only.
    void ShowStateButtons();
    void LoadImages();
    void FreeImages();

    CString m_strTitle;
    int m_nPropsId { 0 };
    PropsResultState m_nState { PROPS_RESULT_NONE };
    int m_nSafeBoxSilver { -1 };
    char m_szMessage[256] {};
    PropsPopupLook m_look;
    CxImage m_smile;
    CxImage m_cry;
    CFont m_headlineFont;
    CFont m_messageFont;
    CButton m_confirmButton;
    CButton m_rechargeButton;
};
