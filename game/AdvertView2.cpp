#include "game/AdvertView2.h"

#include "framework/GameApp.h"
#include "framework/GameHelpers.h"
#include "framework/GameMessages.h"
#include "platform/mfc/Dialog.h"

#include <memory>

IMPLEMENT_DYNCREATE(CAdvertView2, CAdvertView)

BEGIN_MESSAGE_MAP(CAdvertView2, CAdvertView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnEnterGame)
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kPaneBackground = 0xe3e5e5;
constexpr COLORREF kListBackground = 0xfff7f7;
constexpr COLORREF kListText = 0xff0000;
// The pointer over this stretch of the tab row chooses the score tab.
constexpr int kScoreTabLeft = 63;
constexpr int kScoreTabRight = 124;

} // namespace

void CAdvertView2::DoDataExchange(CDataExchange* pDX)
{
    CAdvertView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADVERT_TABS, m_wndTabs);
}

void CAdvertView2::OnInitialUpdate()
{
    CAdvertView::OnInitialUpdate();
    if (!m_wndTabs.GetSafeHwnd())
        return;
    m_wndTabs.InsertItem(TAB_PAGE, "Zorvu", 4);
    m_wndTabs.InsertItem(TAB_SCORES, "战绩榜", 5);
    m_wndTabs.SetCurSel(TAB_PAGE);
    m_wndTabs.ModifyStyle(0, CTCS_TOP);
    m_wndTabs.ModifyStyle(0, CTCS_AUTOHIDEBUTTONS);
    m_wndTabs.ShowWindow(SW_SHOW);
}

int CAdvertView2::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CAdvertView::OnCreate(lpCreateStruct); }

void CAdvertView2::SetScores(const int (&nLastScores)[4], const int (&nTotalScores)[4])
{
    for (int chair = 0; chair < 4; ++chair) {
        m_nLastScores[chair] = nLastScores[chair];
        m_nTotalScores[chair] = nTotalScores[chair];
    }
}

CString CAdvertView2::FormatScore(int nValue)
{
    CString text;
    text.Format(nValue < 0 ? "%d" : " %d", nValue);
    return text;
}

int CAdvertView2::TabHeight() const
{
    if (!m_wndTabs.GetSafeHwnd())
        return 0;
    CRect r;
    m_wndTabs.GetWindowRect(&r);
    return r.Height();
}

void CAdvertView2::OnSize(UINT nType, int cx, int cy)
{
    CAdvertView::OnSize(nType, cx, cy);
    const int h = TabHeight();
    if (m_wndTabs.GetSafeHwnd())
        m_wndTabs.MoveWindow(0, 0, cx, h);
    if (m_wndHtml.GetSafeHwnd())
        m_wndHtml.MoveWindow(0, h, cx, cy - h);
    if (m_wndList.GetSafeHwnd())
        m_wndList.MoveWindow(0, h, cx, cy - h);
    // Every size change reloads the page and rebuilds the list.
    PostMessage(WM_PANE_ENTER_GAME);
}

LRESULT CAdvertView2::OnEnterGame(WPARAM wParam, LPARAM lParam)
{
    delete[] reinterpret_cast<char*>(wParam);
    // The base frees the copy; without an address there is nothing to show.
    WPARAM copy = m_strPageAddress.IsEmpty() ? 0 : reinterpret_cast<WPARAM>(NewTextCopy(m_strPageAddress));
    CAdvertView::OnPaneEnterGame(copy, lParam);
    SetTimer(TIMER_FOLLOW_TAB, 50, nullptr);
    if (m_wndList.GetSafeHwnd())
        m_wndList.DestroyWindow();
    const int h = TabHeight();
    CRect client;
    GetClientRect(&client);
    if (m_wndHtml.GetSafeHwnd()) {
        m_wndHtml.MoveWindow(0, h, client.Width(), client.Height() - h);
        m_wndHtml.ShowWindow(SW_HIDE);
    }
    CGameApp* app = GetApp();
    BuildList(app && app->IsSmallScreen() ? 18 : 20);
    if (m_wndList.GetSafeHwnd())
        m_wndList.ShowWindow(SW_HIDE);
    if (m_nRowCount > 3)
        KillTimer(TIMER_REFILL);
    else
        SetTimer(TIMER_REFILL, 1000, nullptr);
    SetTimer(TIMER_BACK_TO_PAGE, 5000, nullptr);
    return 0;
}

void CAdvertView2::BuildList(int nRowHeight)
{
    m_nRowCount = 0;
    const int h = TabHeight();
    CRect client;
    GetClientRect(&client);
    if (!m_wndList.Create(WS_CHILD | LVS_REPORT, CRect(0, h, client.right, client.bottom), this, 0))
        return;
    for (int column = 2; column >= 0; --column)
        m_wndList.DeleteColumn(column);
    m_wndList.DeleteAllItems();
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // One-pixel-wide images of the row's height set the row height.
    m_rowImages.DeleteImageList();
    m_rowImages.Create(1, nRowHeight, ILC_COLOR32 | ILC_MASK, 1, 1);
    m_wndList.SetImageList(&m_rowImages, LVSIL_SMALL);
    m_wndList.SetBkColor(kListBackground);
    m_wndList.SetTextColor(kListText);
    m_wndList.SetTextBkColor(kListBackground);
    CGameApp* app = GetApp();
    const int nameWidth = app && app->IsSmallScreen() ? 65 : 110;
    CRect list;
    m_wndList.GetClientRect(&list);
    const int valueWidth = (list.Width() - nameWidth) / 2;
    m_wndList.InsertColumn(0, "用户名", LVCFMT_LEFT, nameWidth);
    m_wndList.InsertColumn(1, "上一局", LVCFMT_CENTER, valueWidth);
    m_wndList.InsertColumn(2, "总输赢", LVCFMT_CENTER, valueWidth);
    for (int chair = 0; chair < 4; ++chair) {
        CString name;
        name.Format("%s", app ? static_cast<LPCSTR>(app->GetSeatName(chair)) : "");
        if (name.IsEmpty())
            continue;
        int row = m_wndList.InsertItem(m_nRowCount, name);
        m_wndList.SetItemText(row, 1, FormatScore(m_nLastScores[chair]));
        m_wndList.SetItemText(row, 2, FormatScore(m_nTotalScores[chair]));
        ++m_nRowCount;
    }
}

void CAdvertView2::ShowPage()
{
    if (m_wndHtml.GetSafeHwnd())
        m_wndHtml.ShowWindow(SW_SHOW);
    if (m_wndList.GetSafeHwnd())
        m_wndList.ShowWindow(SW_HIDE);
}

void CAdvertView2::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_REFILL: {
        CGameApp* app = GetApp();
        int named = 0;
        for (int chair = 0; chair < 4; ++chair)
            named += app && !app->GetSeatName(chair).IsEmpty();
        if (named == m_nRowCount)
            return;
        SetTimer(TIMER_FOLLOW_TAB, 50, nullptr);
        if (m_wndList.GetSafeHwnd())
            m_wndList.DestroyWindow();
        BuildList(app && app->IsSmallScreen() ? 30 : 35);
        if (m_nRowCount == 4)
            KillTimer(TIMER_REFILL);
        return;
    }
    case TIMER_BACK_TO_PAGE:
        if (m_wndList.IsPointerInside())
            return;
        KillTimer(TIMER_BACK_TO_PAGE);
        if (m_wndTabs.GetSafeHwnd() && m_wndTabs.GetCurSel() == TAB_SCORES) {
            ShowPage();
            m_wndTabs.SetCurSel(TAB_PAGE);
            m_bListShown = FALSE;
        }
        return;
    case TIMER_FOLLOW_TAB: {
        const int tab = m_wndTabs.GetSafeHwnd() ? m_wndTabs.GetCurSel() : TAB_PAGE;
        if (tab == TAB_PAGE) {
            ShowPage();
            m_bListShown = FALSE;
        } else if (tab == TAB_SCORES) {
            if (m_wndHtml.GetSafeHwnd())
                m_wndHtml.ShowWindow(SW_HIDE);
            if (m_wndList.GetSafeHwnd())
                m_wndList.ShowWindow(SW_SHOW);
            if (!m_bListShown) {
                m_bListShown = TRUE;
                SetTimer(TIMER_BACK_TO_PAGE, 5000, nullptr);
            }
        }
        return;
    }
    default:
        CAdvertView::OnTimer(nIDEvent);
    }
}

void CAdvertView2::OnMouseMove(UINT, CPoint point)
{
    if (point.x >= kScoreTabLeft && point.x < kScoreTabRight && point.y >= 0 && point.y < TabHeight())
        m_wndTabs.SetCurSel(TAB_SCORES);
}

BOOL CAdvertView2::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kPaneBackground);
    return TRUE;
}
