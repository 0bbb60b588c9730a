// CTableView: the main frame's left pane, in which the engine draws the card table. The host
// view runs the engine; this view places the quick-phrase panel and the four chat bubbles for
// its size, keeps a looker's right button away from the table and gives the engine's start
// countdowns the idle kick's place. It sets no background and no cursor mode: its own size
// and cursor handling replace the framework's. UI thread only.
#pragma once

#include "engine/core/ZVGameTableView.h"
#include "platform/base/WinTypes.h"

// The chat bubbles in the order the view places them: view seats 1, 2, 3, then 0.
inline constexpr int TABLE_BUBBLE_COUNT = 4;

class CTableView : public CZVGameTableView {
    DECLARE_DYNCREATE(CTableView)
public:
    CTableView() = default;

    // The table's own countdowns take the framework's idle kick's place: no frame timer.
    void ArmIdleKick() override;
    // The framework's table hooks, each to the table scene when there is one; a new random
    // table also stops the game clock.
    void OnPlayerSitDown(PlayerRecord* pSeat) override;
    void OnPlayerLeave(PlayerRecord* pSeat) override;
    void OnRandomTableAssigned() override;
    void OnTableChanged(const BYTE* pData, int nLength) override;
    // The game clock stops with the table.
    void OnResetTable() override;

    // Of the last size change.
    const RECT& GetQuickPhraseRect() const { return m_quickPhraseRect; }
    const RECT& GetBubbleRect(int nBubble) const { return m_bubbleRects[nBubble]; }
    // Where the quick-phrase panel and the bubbles go in a view of cx x cy.
    static RECT QuickPhraseRectFor(int cx, int cy);
    static RECT BubbleRectFor(int nBubble, int cx, int cy);

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // Then the quick-phrase panel closes.
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    // Nothing while looking on.
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    RECT m_quickPhraseRect {};
    RECT m_bubbleRects[TABLE_BUBBLE_COUNT] {};
};
