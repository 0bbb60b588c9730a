#include "platform/mfc/Menu.h"

#include "platform/mfc/TempObjects.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    return hMenu ? vinq::mfc::TempObjectFor<CMenu, &CMenu::m_hMenu>(hMenu) : nullptr;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !hMenu)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}
