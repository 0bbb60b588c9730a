// CAdvertView2: the advert and score pane, the second row of the right column, on form 132.
// Under a row of two tabs it shows either the advert page ("Zorvu") or a score list of the
// named seats ("战绩榜") with their last hand and total. The score tab is chosen by a click
// or by the pointer over it; the pane goes back to the page at the first five-second tick
// with the pointer outside the list. Timers: 1000 back to the page, 1100 follows the tab,
// 1200 refills the list until four seats are named. UI thread only.
#pragma once

#include "framework/AdvertView.h"
#include "game/HoverListCtrl.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/CustomTabCtrl.h"

#define IDC_ADVERT_TABS 1096

class CAdvertView2 : public CAdvertView {
    DECLARE_DYNCREATE(CAdvertView2)
public:
    enum { TIMER_BACK_TO_PAGE = 1000, TIMER_FOLLOW_TAB = 1100, TIMER_REFILL = 1200 };
    enum { TAB_PAGE = 0, TAB_SCORES = 1 };

    CAdvertView2() = default;

    void OnInitialUpdate() override;

    // The page the pane shows on every enter message.
    void SetPageAddress(LPCSTR lpszAddress) { m_strPageAddress = lpszAddress; }
    const CString& GetPageAddress() const { return m_strPageAddress; }
    // The table scene's last-hand and total values by chair.
    void SetScores(const int (&nLastScores)[4], const int (&nTotalScores)[4]);

    CCustomTabCtrl& GetTabs() { return m_wndTabs; }
    HoverListCtrl& GetScoreList() { return m_wndList; }
    int GetRowCount() const { return m_nRowCount; }
    BOOL IsListShown() const { return m_bListShown; }

    // A score as the list shows it: "%d" below zero, " %d" otherwise.
    static CString FormatScore(int nValue);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnEnterGame(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    int TabHeight() const;
    void BuildList(int nRowHeight);
    void ShowPage();

    CString m_strPageAddress;
    CCustomTabCtrl m_wndTabs;
    HoverListCtrl m_wndList;
    CImageList m_rowImages;
    int m_nLastScores[4] {};
    int m_nTotalScores[4] {};
    BOOL m_bListShown { FALSE };
    int m_nRowCount { 0 };
};
