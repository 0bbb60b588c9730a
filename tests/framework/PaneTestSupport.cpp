#include "tests/framework/PaneTestSupport.h"

BEGIN_MESSAGE_MAP(CHookFrame, CTestPaneFrame)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
    ON_WM_CLOSE()
END_MESSAGE_MAP()
