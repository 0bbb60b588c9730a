#include "game/PaneViews.h"

#include "framework/GameMessages.h"
#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNCREATE(COperateView2, CGameFormView)
IMPLEMENT_DYNCREATE(CPlayerView, CGamePlayerView)
IMPLEMENT_DYNCREATE(CChatView, CGameChatView)

BEGIN_MESSAGE_MAP(COperateView2, CGameFormView)
    ON_COMMAND(ID_GAME_RULES, OnRules)
    ON_COMMAND(ID_GAME_SETTINGS, OnSettings)
    ON_COMMAND(ID_GAME_NOTHING, OnNothing)
    ON_COMMAND(ID_GAME_CLOSE, OnCloseGame)
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnEnterGame)
END_MESSAGE_MAP()

void COperateView2::ToMainWindow(UINT nCommand)
{
    if (CWnd* frame = AfxGetMainWnd())
        frame->SendMessage(WM_COMMAND, nCommand);
}

void COperateView2::OnRules() { ToMainWindow(ID_GAME_RULES); }

void COperateView2::OnSettings() { ToMainWindow(ID_GAME_SETTINGS); }

void COperateView2::OnCloseGame() { ToMainWindow(ID_GAME_CLOSE); }

void CChatView::OnInitialUpdate()
{
    CGameChatView::OnInitialUpdate();
    SetFaceButtonIcon(IDI_CHAT_FACE);
}
