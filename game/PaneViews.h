// The right column's player list (form 144) and chat pane (form 147), each the framework's
// pane of its kind. UI thread only.
#pragma once

#include "framework/GameChatView.h"
#include "framework/GamePlayerView.h"

#define IDD_PLAYER_VIEW 144
#define IDD_CHAT_VIEW 147
#define IDI_CHAT_FACE 152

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
