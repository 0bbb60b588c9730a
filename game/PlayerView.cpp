/*
 * Lets a seated player allow or forbid a looker to see his cards. OnPrepareMenu sets the menu
 * item's state and text for the chosen row; OnToggleLookOn turns the click into a WM_LOOKON_ANSWER
 * to this same pane. OnLookOnPermission then tells the server, records the answer and has the chat
 * print it.
 */
#include "game/PlayerView.h"

#include "framework/GameApp.h"
#include "framework/GameMessages.h"
#include "framework/IconMenu.h"
#include "game/CardApp.h"
#include "game/CardConnection.h"
#include "game/ChatView.h"
#include "framework/GameFrameWnd.h"
#include "platform/mfc/WinApp.h"

#include <cstdint>

IMPLEMENT_DYNCREATE(CPlayerView, CGamePlayerView)

BEGIN_MESSAGE_MAP(CPlayerView, CGamePlayerView)
    ON_COMMAND(ID_PLAYER_LOOK_ON, OnToggleLookOn)
    ON_MESSAGE(WM_LOOKON_ANSWER, OnLookOnPermission)
END_MESSAGE_MAP()

namespace {

// The chat pane's record of a look-on answer: 40 bytes.
struct LookPermissionLine {
    int32_t nUserId;
    int32_t nRoomId;
    int32_t nTableNo;
    int32_t nChairNo;
    int32_t nLookerId;
    int32_t bAllow;
    int32_t nReserved[4];
};
// The chat pane receives the record as raw bytes, so the size and order of the fields are fixed.
static_assert(sizeof(LookPermissionLine) == 40);

} // namespace

void CPlayerView::OnPrepareMenu(int nRow, CIconMenu* pMenu)
{
    CGameApp* app = GetApp();
    if (!app || !pMenu)
        return;
    const int userId = static_cast<int>(m_list.GetItemData(nRow));
    // The item is for lookers only, and a user who is looking on himself has no cards to show.
    if (!app->IsLooker(userId) || app->IsLookOn()) {
        pMenu->EnableMenuItem(ID_PLAYER_LOOK_ON, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        return;
    }
    // Only a looker at the own chair can be answered.
    const BOOL watchesMe = app->GetPlayerChair(userId) == app->GetChairNo();
    pMenu->EnableMenuItem(ID_PLAYER_LOOK_ON, MF_BYCOMMAND | (watchesMe ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
    CString text;
    text.Format(HasRow(userId) ? "禁止%s看牌" : "允许%s看牌", static_cast<LPCSTR>(m_list.GetItemText(nRow, 0)));
    pMenu->SetItemText(ID_PLAYER_LOOK_ON, text, MF_BYCOMMAND);
}

void CPlayerView::OnToggleLookOn()
{
    const int userId = GetCurrentUserId();
    // The row may have gone while the menu was open.
    if (RowOf(userId) < 0)
        return;
    // Sends the opposite of the present state: 0 forbids, 1 allows.
    SendMessage(WM_LOOKON_ANSWER, static_cast<WPARAM>(userId), HasRow(userId) ? 0 : 1);
}

LRESULT CPlayerView::OnLookOnPermission(WPARAM wParam, LPARAM lParam)
{
    const int lookerId = static_cast<int>(wParam);
    const BOOL allow = lParam != 0;
    CCardApp* app = GetCardApp();
    if (!app)
        return 0;
    // Without a connection the answer is still recorded and shown.
    if (CCardConnection* connection = app->GetConnection())
        connection->SendLookPermission(lookerId, allow);
    // Key and value are the same, as only the key's presence counts; allowing twice leaves one
    // entry.
    if (allow)
        m_lookOnPermissions.SetAt(lookerId, lookerId);
    else
        m_lookOnPermissions.RemoveKey(lookerId);
    // The braces zero the reserved fields too.
    LookPermissionLine line {};
    line.nUserId = app->GetUserId();
    line.nRoomId = app->GetRoomId();
    line.nTableNo = app->GetTableNo();
    line.nChairNo = app->GetChairNo();
    line.nLookerId = lookerId;
    line.bAllow = allow;
    // The cast gives null when another pane stands in for the chat; then no line is printed.
    auto* frame = dynamic_cast<CGameFrameWnd*>(AfxGetMainWnd());
    if (auto* chat = frame ? dynamic_cast<CChatView*>(frame->GetChatView()) : nullptr)
        chat->ShowLookPermission(reinterpret_cast<const BYTE*>(&line), sizeof line);
    return 0;
}
