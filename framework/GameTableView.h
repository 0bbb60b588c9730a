// CGameTableView: the base of the pane that hosts the table. The notification handler and the
// frame tell the table about events through its hooks, which do nothing here; the game's
// table view overrides those it needs. A hook that gets a notification's body gets its length
// too. Beside the hooks it keeps the cursor of its mode, the derived view's background
// stretched to its size, the game clock, the idle kick (a timer of the main frame) and the
// table and allowance requests. UI thread only.
#pragma once

#include "framework/GameFormView.h"
#include "platform/mfc/GdiObject.h"

class CGameConnection;
struct PlayerRecord;

class CGameTableView : public CGameFormView {
    DECLARE_DYNAMIC(CGameTableView)
public:
    // 1, 2: the game clock, timer 1000 of this view; while it runs a game is playing.
    virtual void StartClock();
    virtual void StopClock();
    // 3 to 19.
    virtual void OnPlayerSitDown(PlayerRecord* /*pSeat*/) { }                  // 211011
    virtual void OnPlayerLeave(PlayerRecord* /*pSeat*/) { }                    // 211010
    virtual void OnRandomTableAssigned() { }                                   // 211028
    virtual void OnTableChanged(const BYTE* /*pData*/, int /*nLength*/) { }    // 211700
    virtual void OnAmuletUsed(const BYTE* /*pData*/, int /*nLength*/) { }      // 211900
    virtual void OnSafeBoxTransfer(const BYTE* /*pData*/, int /*nLength*/) { } // 211420
    virtual void OnSeatNamesChanged() { }                                      // 211910
    virtual void On211920(const BYTE* /*pData*/, int /*nLength*/) { }
    virtual void OnNewClothes(const BYTE* /*pData*/, int /*nLength*/) { }       // 211430
    virtual void OnMemberChanged(const BYTE* /*pData*/, int /*nLength*/) { }    // 211440
    virtual void OnLotteryStatus(const BYTE* /*pData*/, int /*nLength*/) { }    // 214100
    virtual void OnLotteryStatus2(const BYTE* /*pData*/, int /*nLength*/) { }   // 214101
    virtual void OnLotteryDraw(const BYTE* /*pData*/, int /*nLength*/) { }      // 214102
    virtual void OnLotteryBroadcast(const BYTE* /*pData*/, int /*nLength*/) { } // 214103
    virtual void OnSystemMessage(const BYTE* /*pData*/, int /*nLength*/) { }    // 60031
    // The server ended the game, the connection dropped, I stood up or a player left.
    virtual void OnResetTable() { }
    // A hook no part of the framework calls.
    virtual void OnTableEvent(int /*nValue1*/, int /*nValue2*/) { }
    // 20 to 29: table moves, the idle kick (timer 1005 on the main frame) and the allowance
    // and reward requests.
    // Only in rooms that seat at random and allow changing tables, without table requests.
    virtual void ChangeTable();
    // Only in rooms with table requests; the connection handles the answer.
    virtual void RequestTable();
    virtual void RestartIdleKick();
    // The idle limit of 120 s, in rooms that seat at random and allow changing tables.
    virtual void ArmIdleKick();
    virtual void StartIdleKick();
    virtual void StopIdleKick();
    // Each shows its wait text while it asks and hands the answer to the application; a
    // failed reward shows its text in a box.
    virtual void QueryAllowance(int nValue);
    virtual void ClaimAllowance(int nValue1, int nValue2);
    virtual void ClaimAllowance2(int nValue1, int nValue2);
    virtual void ClaimSilverReward(int nAmount);

    void OnInitialUpdate() override;

    BOOL IsClockRunning() const { return m_nClockTimer != 0; }
    BOOL IsIdleKickRunning() const { return m_nIdleTimer != 0; }
    int GetIdleLimit() const { return m_nIdleLimit; }
    int GetViewWidth() const { return m_nLastWidth; }
    int GetViewHeight() const { return m_nLastHeight; }
    // The derived view's background (kept by it) and the cursor mode.
    void SetBackground(HBITMAP hBackground) { m_hBackground = hBackground; }
    HBITMAP GetScaledBackground() const { return static_cast<HBITMAP>(m_scaledBackground.GetSafeHandle()); }
    void SetCursorMode(int nMode) { m_nCursorMode = nMode; }

protected:
    explicit CGameTableView(UINT nIDTemplate);

    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnSize(UINT nType, int cx, int cy);

    // 0 arrow, 1 hand, 2 size-all.
    int m_nCursorMode { 0 };
    HBITMAP m_hBackground { nullptr };
    CBitmap m_scaledBackground;
    // System cursors, shared by every window.
    HCURSOR m_hHandCursor { nullptr };
    HCURSOR m_hArrowCursor { nullptr };
    HCURSOR m_hSizeAllCursor { nullptr };
    UINT_PTR m_nClockTimer { 0 };
    UINT_PTR m_nIdleTimer { 0 };
    int m_nIdleLimit { 0 };

    DECLARE_MESSAGE_MAP()

private:
    using ClaimRequest = BOOL (CGameConnection::*)(CString&, int, int, int&);
    // Either claim, under its wait text; the result goes to the application.
    void Claim(ClaimRequest request, int nValue1, int nValue2);
    void RebuildScaledBackground();
};

inline constexpr UINT_PTR GAME_CLOCK_TIMER = 1000;
// On the main frame.
inline constexpr UINT_PTR IDLE_KICK_TIMER = 1005;
inline constexpr int IDLE_KICK_SECONDS = 120;
