// CGameTableView: the base of the pane that hosts the table. The notification handler and the
// frame tell the table about events through its hooks, which do nothing here; the game's
// table view overrides those it needs. A hook that gets a notification's body gets its length
// too. The operations declared pure are the client shell's. UI thread only.
#pragma once

#include "framework/GameFormView.h"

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
    virtual void ChangeTable() = 0;
    virtual void RequestTable() = 0;
    virtual void RestartIdleKick() = 0;
    virtual void ArmIdleKick() = 0;
    virtual void StartIdleKick() = 0;
    virtual void StopIdleKick() = 0;
    virtual void QueryAllowance(int nValue) = 0;
    virtual void ClaimAllowance(int nValue1, int nValue2) = 0;
    virtual void ClaimAllowance2(int nValue1, int nValue2) = 0;
    virtual void ClaimSilverReward(int nAmount) = 0;

    BOOL IsClockRunning() const { return m_nClockTimer != 0; }
    int GetViewWidth() const { return m_nLastWidth; }
    int GetViewHeight() const { return m_nLastHeight; }

protected:
    using CGameFormView::CGameFormView;

    UINT_PTR m_nClockTimer { 0 };
};

inline constexpr UINT_PTR GAME_CLOCK_TIMER = 1000;
