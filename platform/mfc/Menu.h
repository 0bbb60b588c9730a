// MFC's menu wrapper, as far as a frame takes its menu away: the handle and the thread's
// temporary objects of FromHandle. Building and showing menus belong to the menu module.
// Used on the thread of the window whose menu it is.
#pragma once

#include "platform/mfc/Object.h"

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;

    static CMenu* FromHandle(HMENU hMenu);
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    HMENU m_hMenu { nullptr };
};
