// The icon menu's window test in a program of its own, with the skins of VINQ_PROGRAM_DIR:
// the flat look, or with "classic" on the command line the classic one; the skin menu stays
// open with the pointer over its first item.
#include "tests/framework/TestGameApp.h"
#include "tests/framework/menudemo/MenuDemo.h"

namespace {

class CMenuDemoApp : public CTestGameApp {
public:
    BOOL InitInstance() override
    {
        // The looks follow the menu colour: the face colour gives the classic one.
        const int index = COLOR_MENU;
        const COLORREF menu = CString(m_lpCmdLine).Find("classic") >= 0 ? GetSysColor(COLOR_BTNFACE) : RGB(249, 248, 247);
        SetSysColors(1, &index, &menu);
        m_skins.Load();
        if (!m_window.Open(40, 40, &m_skins))
            return FALSE;
        m_pMainWnd = &m_window;
        m_window.PostMessage(WM_COMMAND, CMenuDemoWnd::kButtonId);
        return TRUE;
    }

private:
    CSkinManager m_skins;
    CMenuDemoWnd m_window;
};

CMenuDemoApp demoApp;

} // namespace
