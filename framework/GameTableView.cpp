#include "framework/GameTableView.h"

IMPLEMENT_DYNAMIC(CGameTableView, CGameFormView)
