#include "game/PaneViews.h"

IMPLEMENT_DYNCREATE(CPlayerView, CGamePlayerView)
