// The right column's panes on their forms: the operations bar (form 280), whose buttons run
// the main frame's commands of the same numbers, the player list (form 144) and the chat pane
// (form 147). Each is the framework's pane of its kind. UI thread only.
#pragma once

#include "framework/GameChatView.h"
#include "framework/GameFormView.h"
#include "framework/GamePlayerView.h"

#define IDD_OPERATE_VIEW 280
#define IDD_PLAYER_VIEW 144
#define IDD_CHAT_VIEW 147
#define IDI_CHAT_FACE 152

// The main frame's commands: the rules page, the settings, nothing, closing.
#define ID_GAME_RULES 1001
#define ID_GAME_SETTINGS 1002
#define ID_GAME_NOTHING 1003
#define ID_GAME_CLOSE 1004

class COperateView2 : public CGameFormView {
    DECLARE_DYNCREATE(COperateView2)
public:
    COperateView2() : CGameFormView(IDD_OPERATE_VIEW) { }

protected:
    // Each button hands its command to the main window.
    afx_msg void OnRules();
    afx_msg void OnSettings();
    afx_msg void OnNothing() { }
    afx_msg void OnCloseGame();
    afx_msg LRESULT OnEnterGame(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()

private:
    void ToMainWindow(UINT nCommand);
};

class CPlayerView : public CGamePlayerView {
    DECLARE_DYNCREATE(CPlayerView)
public:
    CPlayerView() : CGamePlayerView(IDD_PLAYER_VIEW) { }
};

class CChatView : public CGameChatView {
    DECLARE_DYNCREATE(CChatView)
public:
    CChatView() : CGameChatView(IDD_CHAT_VIEW) { }
    void OnInitialUpdate() override;
};
