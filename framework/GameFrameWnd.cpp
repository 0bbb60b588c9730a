#include "framework/GameFrameWnd.h"

#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(CGameFrameWnd, CFrameWnd)

CGameFrameWnd* CGameFrameWnd::GetMainGameFrame()
{
    CWnd* main = AfxGetMainWnd();
    return main && main->IsKindOf(RUNTIME_CLASS(CGameFrameWnd)) ? static_cast<CGameFrameWnd*>(main) : nullptr;
}
