#include "framework/GameNotifyHandler.h"

#include "framework/GameFrameWnd.h"
#include "platform/mfc/WinThread.h"

CGameFrameWnd* CGameNotifyHandler::GetMainFrame() const
{
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread ? thread->GetMainWnd() : nullptr;
    return main && main->IsKindOf(RUNTIME_CLASS(CGameFrameWnd)) ? static_cast<CGameFrameWnd*>(main) : nullptr;
}
