/*
 * Routes four messages to CHookFrame's handlers; unlisted ones go on to CGameFrameWnd.
 */
#include "tests/framework/PaneTestSupport.h"

BEGIN_MESSAGE_MAP(CHookFrame, CGameFrameWnd)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
    ON_WM_CLOSE()
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnPaneEnterGame)
    ON_WM_SIZE()
END_MESSAGE_MAP()
