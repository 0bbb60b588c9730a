#include "framework/GameChatView.h"

#include "framework/GameFrameWnd.h"
#include "framework/GameMessages.h"

IMPLEMENT_DYNAMIC(CGameChatView, CGameFormView)

int AppendChatLine(LPCSTR lpszLine)
{
    CGameFrameWnd* frame = GetGameMainFrame();
    CGameChatView* chat = frame ? frame->GetChatView() : nullptr;
    if (!chat || !chat->GetSafeHwnd())
        return 0;
    return static_cast<int>(chat->SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(lpszLine)));
}
