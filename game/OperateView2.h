// COperateView2: the operations bar on form 280, the top row of the right column. Its four
// 55 x 36 buttons run the main frame's commands of the same numbers (the rules page, the
// settings, nothing, closing); as the bar narrows it drops 1003, then 1001, then 1002, and
// 1004 always stays. The skin's "Operate2BK" is tiled behind them. UI thread only.
#pragma once

#include "framework/GameFormView.h"
#include "platform/mfc/Controls.h"

#define IDD_OPERATE_VIEW 280

// The main frame's commands: the rules page, the settings, nothing, closing.
#define ID_GAME_RULES 1001
#define ID_GAME_SETTINGS 1002
#define ID_GAME_NOTHING 1003
#define ID_GAME_CLOSE 1004

class COperateView2 : public CGameFormView {
    DECLARE_DYNCREATE(COperateView2)
public:
    static constexpr int kButtonWidth = 55;
    static constexpr int kButtonHeight = 36;

    COperateView2() : CGameFormView(IDD_OPERATE_VIEW) { }

    void LoadSkin();
    HBITMAP GetBackground() const { return m_hBackground; }
    // The x of each button (1001..1004) in a bar of width w; a button the bar cannot hold
    // stands at w + 10.
    static void PlaceButtons(int w, int (&x)[4]);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // Each button hands its command to the main window.
    afx_msg void OnRules();
    afx_msg void OnSettings();
    afx_msg void OnNothing() { }
    afx_msg void OnCloseGame();
    afx_msg LRESULT OnEnterGame(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()

private:
    void ToMainWindow(UINT nCommand);

    HBITMAP m_hBackground { nullptr };
    CButton m_btnSettings;
    CButton m_btnRules;
    CButton m_btnNothing;
    CButton m_btnClose;
};
