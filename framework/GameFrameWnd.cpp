#include "framework/GameFrameWnd.h"

#include "platform/mfc/WinThread.h"

IMPLEMENT_DYNAMIC(CGameFrameWnd, CFrameWnd)

CGameFrameWnd* GetGameMainFrame()
{
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread ? thread->GetMainWnd() : nullptr;
    return main && main->IsKindOf(RUNTIME_CLASS(CGameFrameWnd)) ? static_cast<CGameFrameWnd*>(main) : nullptr;
}
