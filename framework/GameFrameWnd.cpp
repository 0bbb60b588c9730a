#include "framework/GameFrameWnd.h"

IMPLEMENT_DYNAMIC(CGameFrameWnd, CFrameWnd)
