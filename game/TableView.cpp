/*
 * Links the framework's window and table events to the table scene. Each handler looks the scene
 * up anew and does nothing to it when there is none, so events may arrive before the scene exists
 * or after it has gone. A size change computes the panel and bubble rectangles, keeps them and
 * passes them to the scene. Mouse releases go through the base class first and then update the
 * scene.
 */
#include "game/TableView.h"

#include "framework/GameApp.h"
#include "game/CardApp.h"

IMPLEMENT_DYNCREATE(CTableView, CZVGameTableView)

BEGIN_MESSAGE_MAP(CTableView, CZVGameTableView)
    ON_WM_SIZE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

void CTableView::ArmIdleKick()
{
    if (TableScene* scene = TableSceneOf(GetCardApp()))
        scene->ArmStartCountdowns();
}

void CTableView::OnResetTable() { StopClock(); }

void CTableView::OnPlayerSitDown(PlayerRecord* pSeat)
{
    if (TableScene* scene = TableSceneOf(GetCardApp()))
        scene->OnPlayerSitDown(pSeat);
}

void CTableView::OnPlayerLeave(PlayerRecord* pSeat)
{
    if (TableScene* scene = TableSceneOf(GetCardApp()))
        scene->OnPlayerLeave(pSeat);
}

void CTableView::OnRandomTableAssigned()
{
    // The clock is stopped outside the scene check, so it also stops when there is no table scene
    // to clear.
    StopClock();
    if (TableScene* scene = TableSceneOf(GetCardApp()))
        scene->ClearTable();
}

void CTableView::OnTableChanged(const BYTE*, int)
{
    if (TableScene* scene = TableSceneOf(GetCardApp()))
        scene->OnTableChanged();
}

// A fixed 200 x 322 box measured from the lower right corner: a 1024 x 768 view gives 789, 168,
// 989, 490. The scene uses only its left and bottom.
RECT CTableView::QuickPhraseRectFor(int cx, int cy) { return { cx - 235, cy - 600, cx - 35, cy - 278 }; }

RECT CTableView::BubbleRectFor(int nBubble, int cx, int cy)
{
    // Each bubble is 233 x 101. In a 1024 x 768 view h is 512, so the top bubble is 592, 60, 825,
    // 161 and the own one 722, 473, 955, 574. Any index other than 0 to 2 gets the own seat's
    // place.
    const int h = cx / 2;
    switch (nBubble) {
    case 0: // view seat 1, the left
        return { 240, 150, 473, 251 };
    case 1: // view seat 2, the partner at the top
        return { h + 80, 60, h + 313, 161 };
    case 2: // view seat 3, the right
        return { cx - 233, 150, cx, 251 };
    default: // view seat 0, the own seat
        return { h + 210, cy - 295, h + 443, cy - 194 };
    }
}

void CTableView::OnSize(UINT nType, int cx, int cy)
{
    CZVGameTableView::OnSize(nType, cx, cy);
    m_quickPhraseRect = QuickPhraseRectFor(cx, cy);
    for (int bubble = 0; bubble < TABLE_BUBBLE_COUNT; ++bubble)
        m_bubbleRects[bubble] = BubbleRectFor(bubble, cx, cy);
    if (TableScene* scene = TableSceneOf(GetCardApp())) {
        scene->PlaceQuickPhrasePanel(
            m_quickPhraseRect.left, m_quickPhraseRect.top, m_quickPhraseRect.right, m_quickPhraseRect.bottom);
        scene->PlaceChatBubbles(m_bubbleRects);
    }
}

void CTableView::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The base class handles the release while the panel is still as it was; hiding it first would
    // change what lies under the click.
    CZVGameTableView::OnLButtonUp(nFlags, point);
    if (TableScene* scene = TableSceneOf(GetCardApp()))
        scene->HideQuickPhrasePanel();
}

void CTableView::OnRButtonUp(UINT nFlags, CPoint point)
{
    CGameApp* app = GetApp();
    // Returning before the base call keeps the click from the base class as well.
    if (app && app->IsLookOn())
        return;
    CZVGameTableView::OnRButtonUp(nFlags, point);
    // Only the table scene this view runs: another system, or one not started, has no cards.
    if (auto* scene = IsStarted() ? dynamic_cast<TableScene*>(GetSystem()) : nullptr) {
        scene->ForgetPicker();
        scene->UpdatePlayButton();
    }
}
