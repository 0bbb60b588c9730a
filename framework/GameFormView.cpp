#include "framework/GameFormView.h"

#include "framework/GameApp.h"

IMPLEMENT_DYNAMIC(CGameFormView, CScrollView)

CGameApp* CGameFormView::GetApp()
{
    return GetGameApp();
}
