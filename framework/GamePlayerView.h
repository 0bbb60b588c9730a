// CGamePlayerView: the pane that lists the table's players and lookers, one row each. The
// notification handler tells it about seats, lookers and money through its hooks, with the
// body and its length. The game derives its player pane from it. The operations declared pure
// are the player-list issue's. UI thread only.
#pragma once

#include "framework/GameFormView.h"

class CIconMenu;
struct PlayerRecord;

class CGamePlayerView : public CGameFormView {
    DECLARE_DYNAMIC(CGamePlayerView)
public:
    // 1 to 12: rows.
    virtual void AddLooker(PlayerRecord* pLooker) = 0;
    virtual void RemoveLooker(PlayerRecord* pLooker) = 0;
    // The game's record of the last hand's result.
    virtual void UpdatePlayer(const BYTE* pData, int nLength) = 0;
    virtual void AddPlayer(PlayerRecord* pRecord) = 0;
    virtual void RemovePlayer(PlayerRecord* pRecord) = 0;
    virtual void UpdateScores(const BYTE* pData, int nLength) = 0;      // 211030
    virtual void ReloadSeats() = 0;
    virtual void OnTableChanged(const BYTE* pData, int nLength) = 0;    // 211700
    virtual void OnSafeBoxTransfer(const BYTE* pData, int nLength) = 0; // 211420
    virtual void OnRecharge(const BYTE* pData, int nLength) = 0;        // 230000
    virtual void OnOtherGameResult(const BYTE* pData, int nLength) = 0; // 230002
    virtual void OnScoreUpdate(const BYTE* pData, int nLength) = 0;     // 230001
    // 13 to 19.
    virtual void OnNewClothes(const BYTE* /*pData*/, int /*nLength*/) { }       // 211430
    virtual void OnMemberChanged(const BYTE* /*pData*/, int /*nLength*/) { }    // 211440
    virtual void OnLotteryStatus(const BYTE* /*pData*/, int /*nLength*/) { }    // 214100
    virtual void OnLotteryStatus2(const BYTE* /*pData*/, int /*nLength*/) { }   // 214101
    virtual void OnLotteryDraw(const BYTE* /*pData*/, int /*nLength*/) { }      // 214102
    virtual void OnLotteryBroadcast(const BYTE* /*pData*/, int /*nLength*/) { } // 214103
    virtual void OnSystemMessage(const BYTE* /*pData*/, int /*nLength*/) { }    // 60031
    // 20 to 26: fonts, clicks, the context menu and the list.
    virtual void CreateFonts() = 0;
    virtual void OnRowClicked(int nRow) = 0;
    virtual void ShowPlayerInfo(int nRow) = 0;
    virtual void ShowContextMenu(int nRow, CPoint point) = 0;
    // Called before the context menu opens.
    virtual void OnPrepareMenu(int /*nRow*/, CIconMenu* /*pMenu*/) { }
    virtual BOOL CreateList() = 0;
    virtual void SetColumns() = 0;

protected:
    using CGameFormView::CGameFormView;
};
