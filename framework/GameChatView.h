// CGameChatView: the chat pane. It sends chat texts and faces and turns the notifications that
// concern chat, table moves, money, membership and lotteries into marked-up lines; the
// notification handler calls the line makers with the body and its length. A game's chat
// pane may override any line maker (an empty override drops the line). The operations
// declared pure are the chat issue's. UI thread only.
#pragma once

#include "framework/GameFormView.h"

struct PlayerRecord;

class CGameChatView : public CGameFormView {
    DECLARE_DYNAMIC(CGameChatView)
public:
    virtual void SendChatText() = 0;
    virtual void OnSendInput() = 0;
    virtual void SendFace(int nFace) = 0;
    virtual void ShowNotice(LPCSTR lpszText) = 0;
    // The notification lines.
    virtual void OnLookerEnter(PlayerRecord* pLooker) = 0;
    virtual void OnLookerLeave(PlayerRecord* pLooker) = 0;                      // 211020
    virtual void OnPlayerChat(const BYTE* pData, int nLength) = 0;              // 201210
    virtual void OnChatNotice(const BYTE* pData, int nLength) = 0;              // 211200
    virtual void OnSafeBoxTransfer(const BYTE* pData, int nLength) = 0;         // 211420
    virtual void OnRecharge(const BYTE* pData, int nLength) = 0;                // 230000
    virtual void OnOtherGameResult(const BYTE* pData, int nLength) = 0;         // 230002
    virtual void OnTableChanged(const BYTE* pData, int nLength) = 0;            // 211700
    virtual void OnCallPlayer(const BYTE* pData, int nLength) = 0;              // 201200
    virtual void OnPlayerSitDown(PlayerRecord* pSeat) = 0;                      // 211011
    virtual void OnPlayerLeaveTable(PlayerRecord* pSeat) = 0;                   // 211010
    virtual void OnRandomTableAssigned() = 0;                                   // 211028
    virtual void OnAmuletUsed(const BYTE* pData, int nLength) = 0;              // 211900
    virtual void OnSeatNamesChanged() { }                                       // 211910
    virtual void OnNewClothes(const BYTE* pData, int nLength) = 0;              // 211430
    virtual void OnMemberChanged(const BYTE* pData, int nLength) = 0;           // 211440
    virtual void OnLotteryStatus(const BYTE* pData, int nLength) = 0;           // 214100
    virtual void OnLotteryStatus2(const BYTE* pData, int nLength) = 0;          // 214101
    virtual void OnLotteryDraw(const BYTE* pData, int nLength) = 0;             // 214102
    virtual void OnLotteryBroadcast(const BYTE* pData, int nLength) = 0;        // 214103
    virtual void OnSystemMessage(const BYTE* pData, int nLength) = 0;           // 60031
    // The display, the input and the face button.
    virtual void SetMaxTextSize(int nTwips) = 0;
    virtual void SetFaceButtonIcon(UINT nIconId) = 0;
    virtual void SetFaceDir(LPCSTR lpszDir) = 0;
    virtual void LoadQuickPhrases(LPCSTR lpszPath) = 0;
    virtual void SetLinksEnabled(BOOL bEnabled) = 0;
    virtual void ShowFaceButton(BOOL bShow) = 0;
    virtual void CreateInputFont() = 0;
    virtual void CreateInput() = 0;
    virtual void CreateFaceButton() = 0;

protected:
    using CGameFormView::CGameFormView;
};

// Sends the marked-up line to the main frame's chat pane and answers the pane's result; 0
// without a main frame or a chat pane. The caller keeps the line.
int AppendChatLine(LPCSTR lpszLine);
