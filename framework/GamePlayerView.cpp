#include "framework/GamePlayerView.h"

IMPLEMENT_DYNAMIC(CGamePlayerView, CGameFormView)
