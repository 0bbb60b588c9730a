#include "game/PropsView.h"

IMPLEMENT_DYNCREATE(CPropsView, CGameFormView)
