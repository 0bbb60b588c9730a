// CGameNotifyHandler: maps the framework's server notifications to its handlers, which update
// the application's records and tell the panes (each only when the main frame has it) and
// show the boxes that close a table. Every handler takes the notification's body with its
// length (the frame owns the body and frees it after the call), reads nothing outside it,
// ignores a body shorter than the fields it reads, and answers an int nobody reads. The game
// derives its handler from it and routes its own codes first. UI thread only.
#pragma once

#include "platform/base/WinTypes.h"

class CGameChatView;
class CGameFrameWnd;
class CGamePlayerView;
class CGameTableView;

namespace vinq::framework {

// The panes the main frame has; null for each it has not.
struct NotifyPanes {
    NotifyPanes();
    CGameChatView* chat { nullptr };
    CGamePlayerView* player { nullptr };
    CGameTableView* table { nullptr };
};

template <class Pane> using BodyHook = void (Pane::*)(const BYTE*, int);

// The body to the table, player and chat panes, in that order, each by its hook; a null hook
// or a pane the frame lacks is skipped.
void TellPanes(const BYTE* pData, int nLength, BodyHook<CGameTableView> table, BodyHook<CGamePlayerView> player,
    BodyHook<CGameChatView> chat);

} // namespace vinq::framework

class CGameNotifyHandler {
public:
    virtual ~CGameNotifyHandler() = default;

    // The handler of the code; an unknown code does nothing.
    virtual int DispatchNotification(int nCode, const BYTE* pData, int nLength);
    virtual int OnScoresUpdate(const BYTE* pData, int nLength);      // 211030
    virtual int OnGameEndByLeaver(const BYTE* pData, int nLength);   // 211000
    virtual int OnChatText(const BYTE* pData, int nLength);          // 201210
    virtual int OnChatNotify(const BYTE* pData, int nLength);        // 211200
    virtual int OnCallPlayer(const BYTE* pData, int nLength);        // 201200
    virtual int OnHallForward(const BYTE* pData, int nLength);       // 211025
    virtual int OnLookerLeft(const BYTE* pData, int nLength);        // 211020
    virtual int OnSilverShort(const BYTE* pData, int nLength);       // 211110
    virtual int OnScoreShort(const BYTE* pData, int nLength);        // 211130
    virtual int OnScoreOverLimit(const BYTE* pData, int nLength);    // 211132
    virtual int OnPlayerRoundLimit(const BYTE* pData, int nLength);  // 211134
    virtual int OnTableRoundLimit(const BYTE* pData, int nLength);   // 211136
    virtual int OnOutsideOpenHours(const BYTE* pData, int nLength);  // 211137
    virtual int OnServerText(const BYTE* pData, int nLength);        // 211138
    virtual int OnGameResult(const BYTE* pData, int nLength);        // 211410
    virtual int OnSafeBoxTransfer(const BYTE* pData, int nLength);   // 211420
    virtual int OnMovedToTable(const BYTE* pData, int nLength);      // 211700
    virtual int OnAmuletUsed(const BYTE* pData, int nLength);        // 211900
    virtual int OnNamesUpdate(const BYTE* pData, int nLength);       // 211910
    virtual int OnRecharge(const BYTE* pData, int nLength);          // 230000
    virtual int OnScoreChange(const BYTE* pData, int nLength);       // 230001
    virtual int OnRemoteResult(const BYTE* pData, int nLength);      // 230002
    virtual int OnTableNotice(const BYTE* pData, int nLength);       // 211920
    virtual int OnNewClothes(const BYTE* pData, int nLength);        // 211430
    virtual int OnMemberChanged(const BYTE* pData, int nLength);     // 211440
    virtual int OnLotteryStatus(const BYTE* pData, int nLength);     // 214100
    virtual int OnLotteryStatus2(const BYTE* pData, int nLength);    // 214101
    virtual int OnLotteryDraw(const BYTE* pData, int nLength);       // 214102
    virtual int OnLotteryBroadcast(const BYTE* pData, int nLength);  // 214103
    virtual int OnSystemMessage(const BYTE* pData, int nLength);     // 60031
    virtual int OnPlayerSeated(const BYTE* pData, int nLength);      // 211011
    virtual int OnPlayerLeft(const BYTE* pData, int nLength);        // 211010
    virtual int OnRandomTable(const BYTE* pData, int nLength);       // 211028
    // The block after the player entries of 211028, when the body holds one.
    virtual int OnRandomTableExtra(const BYTE* /*pData*/, int /*nLength*/) { return 0; }

    // The current thread's main window, when it is the game's frame.
    CGameFrameWnd* GetMainFrame() const;
};
