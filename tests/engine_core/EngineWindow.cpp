#include "tests/engine_core/EngineWindow.h"

CWinApp theApp("EngineCoreTest");

BEGIN_MESSAGE_MAP(CEngineTestView, CView)
    ON_MESSAGE(kEnterGame, OnEnterGame)
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    VINQ_MFC_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDown)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_DESTROY()
    ON_WM_SIZE()
END_MESSAGE_MAP()
