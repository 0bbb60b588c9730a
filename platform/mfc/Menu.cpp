#include "platform/mfc/Menu.h"

#include "platform/mfc/TempObjects.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu* CMenu::FromHandle(HMENU hMenu) { return vinq::mfc::TempObjectFor<CMenu, &CMenu::m_hMenu>(hMenu); }

BOOL CMenu::Attach(HMENU hMenu) { return vinq::mfc::AttachHandle(m_hMenu, hMenu); }

HMENU CMenu::Detach() { return vinq::mfc::DetachHandle(m_hMenu); }
