#include "framework/GameNotifyHandler.h"

#include "framework/GameFrameWnd.h"

CGameFrameWnd* CGameNotifyHandler::GetMainFrame() const
{
    return GetGameMainFrame();
}
