/*
 * Routes WM_ENTERIDLE to OnEnterIdle; CMainFrame's map takes messages not handled here.
 */
#include "tests/game/app/FrameTestSupport.h"

BEGIN_MESSAGE_MAP(CTestMainFrame, CMainFrame)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
END_MESSAGE_MAP()
