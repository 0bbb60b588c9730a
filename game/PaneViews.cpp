/*
 * Sets the face button's icon once the chat pane's base initialisation has run.
 */
#include "game/PaneViews.h"

IMPLEMENT_DYNCREATE(CPlayerView, CGamePlayerView)
IMPLEMENT_DYNCREATE(CChatView, CGameChatView)

void CChatView::OnInitialUpdate()
{
    CGameChatView::OnInitialUpdate();
    SetFaceButtonIcon(IDI_CHAT_FACE);
}
