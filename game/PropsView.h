// CPropsView: the props bar of the right column (form 298), 60 pixels high: the two props
// and the props shop as buttons in framed slots on the skin's "PropsBK", a tip over a props
// button the mouse rests on, and the popups of a purchase: a buy dialog per props, the
// result dialog and the success dialogs of the recommendation. The purchase's answer
// (notification 220612) ends the waiting dialog and shows the outcome; a success updates the
// buyer's seat record and the player list. The pane is layered with magenta as its colour
// key. UI thread only.
#pragma once

#include "framework/GameFormView.h"
#include "game/BuyPropsDlg.h"
#include "game/BuyResultDlg.h"
#include "game/PropsBoughtDialog.h"
#include "game/PropsTipWnd.h"
#include "platform/mfc/Controls.h"

#define IDD_PROPS_VIEW 298

constexpr int IDC_PROPS_BUY_1 = 1107;
constexpr int IDC_PROPS_BUY_2 = 1108;
constexpr int IDC_PROPS_SHOP = 1113;
// The hover timers of the two props slots, every 100 ms for the pane's life.
constexpr UINT_PTR PROPS_HOVER_TIMER_1 = 1112;
constexpr UINT_PTR PROPS_HOVER_TIMER_2 = 1113;
constexpr UINT PROPS_HOVER_MS = 100;
// A tip shows after the mouse rested longer than this.
constexpr DWORD PROPS_REST_MS = 500;

class CPropsView : public CGameFormView {
    DECLARE_DYNCREATE(CPropsView)
public:
    CPropsView();
    ~CPropsView() override;

    // The skin's background and the slot frames from the program folder; again whenever a
    // skin is applied.
    virtual void LoadSkin();
    // The answer to a purchase (notification 220612); null does nothing.
    void OnBuyResult(const PropsPurchaseRecord* pRecord);

    // The tip made, the hover timers started, the pane made see-through where it is magenta.
    void OnInitialUpdate() override;

    // Slot n (1 to 4) of the client area: 78 x 54 pixels, 3 apart.
    static CRect GetSlotRect(int nSlot);

    // The popups of props 1 and 2; the first for any other id.
    CBuyPropsDlg& GetBuyDialog(int nPropsId) { return nPropsId == PROPS_LIFT_TO_30 ? m_buyDialog2 : m_buyDialog1; }
    PropsBoughtDialog& GetBoughtDialog(int nPropsId) { return m_boughtDialogs[nPropsId == PROPS_LIFT_TO_30 ? 1 : 0]; }
    CBuyResultDlg& GetResultDialog() { return m_resultDialog; }
    PropsTipWnd& GetTipWnd() { return m_tipWnd; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDraw(CDC* pDC) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnBuyProps1() { ToggleBuyDialog(PROPS_CLEAR_NEGATIVE); }
    afx_msg void OnBuyProps2() { ToggleBuyDialog(PROPS_LIFT_TO_30); }
    afx_msg void OnPropsShop();
    DECLARE_MESSAGE_MAP()

private:
    // Shows the props's buy dialog or, when it is on screen, closes it; the other one goes.
    void ToggleBuyDialog(int nPropsId);
    // The hover logic of slot 1 or 2.
    void HoverSlot(int nSlot);
    // The waiting dialog of an own answer stops waiting, or the wait box goes.
    void EndWaiting(CPropsPurchaseDlg* pDialog);
    // The seat record and the player list after a success.
    void StoreSuccess(const PropsPurchaseRecord& record);
    void FreeSkin();

    HBITMAP m_background { nullptr };
    HBITMAP m_slotFrames[3] {};
    HBITMAP m_placeholderFrame { nullptr };
    CButton m_buttons[3];
    PropsTipWnd m_tipWnd;
    BOOL m_tipShown[2] {};
    CPoint m_lastCursor { 0, 0 };
    DWORD m_dwLastMove { 0 };
    CBuyPropsDlg m_buyDialog1 { "负分清零" };
    CBuyPropsDlg m_buyDialog2 { "积分跃龙门" };
    CBuyResultDlg m_resultDialog;
    PropsBoughtDialog m_boughtDialogs[2];
};
