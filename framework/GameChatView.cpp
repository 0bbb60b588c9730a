#include "framework/GameChatView.h"

#include "framework/GameFrameWnd.h"
#include "framework/GameMessages.h"

int AppendChatLine(LPCSTR lpszLine)
{
    CGameFrameWnd* frame = CGameFrameWnd::GetMainGameFrame();
    CGameChatView* view = frame ? frame->GetChatView() : nullptr;
    if (!view || !view->GetSafeHwnd())
        return 0;
    return static_cast<int>(view->SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(lpszLine)));
}
