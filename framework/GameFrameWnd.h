// CGameFrameWnd: the framework's main frame, which the game derives its frame from and splits
// into the panes. The framework reaches the game's panes only through its getters, null here.
// The operations declared pure are the client shell's. UI thread only.
#pragma once

#include "platform/mfc/FrameWnd.h"

class CGameChatView;
class CGamePlayerView;
class CGameTableView;
struct HallLeaveRecord;

// A pane that moves silver through the safe box: the money prompts hand it the amount the
// room asks for.
class CSafeBoxPane {
public:
    virtual ~CSafeBoxPane() = default;
    virtual void TransferSafeBoxAmount(int nAmount) = 0;
};

class CGameFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CGameFrameWnd)
public:
    // 1 to 5: the owner window of the skin menu, the panes, and a pane that takes a safe-box
    // amount.
    virtual CWnd* GetMenuOwner() { return nullptr; }
    virtual CGameTableView* GetTableView() { return nullptr; }
    virtual CGameChatView* GetChatView() { return nullptr; }
    virtual CGamePlayerView* GetPlayerView() { return nullptr; }
    virtual CSafeBoxPane* GetSafeBoxPane() { return nullptr; }
    // 6: the hall's payload of code 13, valid during the call.
    virtual void OnHallData13(const BYTE* /*pData*/, int /*nLength*/) { }
    // 7: after a skin switch; the game asks the skin library for its bitmaps again.
    virtual void OnSkinChanged() { }
    // 8 to 13.
    virtual void OnDisconnect() = 0;
    virtual void OnPlayerQuit(const HallLeaveRecord& record) = 0;
    virtual BOOL ConfirmExit() = 0;
    virtual int GetAdvertBarHeight() = 0;
    virtual void StartStatsTimer(int nSeconds) = 0;
    virtual void StartNetStats() = 0;
};

// The current thread's main window, when it is the game's frame.
CGameFrameWnd* GetGameMainFrame();
