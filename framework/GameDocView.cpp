#include "framework/GameDocView.h"

IMPLEMENT_DYNCREATE(CGameDoc, CDocument)
IMPLEMENT_DYNCREATE(CGameView, CView)
