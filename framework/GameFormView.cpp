#include "framework/GameFormView.h"

#include "framework/GameApp.h"

IMPLEMENT_DYNAMIC(CGameFormView, CFormView)

CGameApp* CGameFormView::GetApp()
{
    return GetGameApp();
}
