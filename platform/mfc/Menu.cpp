#include "platform/mfc/Menu.h"

#include "platform/mfc/TempObjects.h"
#include "platform/mfc/Wnd.h"

#include <unordered_map>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace vinq::mfc {

namespace {

thread_local std::unordered_map<HMENU, CMenu*> t_permanent;

// The menu a CMenu of this thread is tracking, and for which window.
thread_local HMENU t_trackingMenu = nullptr;
thread_local HWND t_trackingWindow = nullptr;

HMENU LevelHolding(HMENU menu, UINT itemId, int depth)
{
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        if ((sub ? HandleToId(sub) : ::GetMenuItemID(menu, i)) == itemId)
            return menu;
    }
    for (int i = 0; depth < 32 && i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (HMENU found = LevelHolding(sub, itemId, depth + 1))
                return found;
        }
    }
    return nullptr;
}

} // namespace

CMenu* TrackedMenuLevelOf(HWND owner, UINT itemId)
{
    if (!t_trackingMenu || owner != t_trackingWindow)
        return nullptr;
    HMENU level = LevelHolding(t_trackingMenu, itemId, 0);
    return level ? CMenu::FromHandlePermanent(level) : nullptr;
}

} // namespace vinq::mfc

using vinq::mfc::t_permanent;

CMenu::~CMenu()
{
    if (m_hMenu && FromHandlePermanent(m_hMenu) == this)
        DestroyMenu();
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu)
{
    auto it = t_permanent.find(hMenu);
    return it == t_permanent.end() ? nullptr : it->second;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (CMenu* permanent = FromHandlePermanent(hMenu))
        return permanent;
    return vinq::mfc::TempObjectFor<CMenu, &CMenu::m_hMenu>(hMenu);
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu || FromHandlePermanent(hMenu) || !vinq::mfc::AttachHandle(m_hMenu, hMenu))
        return FALSE;
    t_permanent[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    auto it = t_permanent.find(m_hMenu);
    if (it != t_permanent.end() && it->second == this)
        t_permanent.erase(it);
    return vinq::mfc::DetachHandle(m_hMenu);
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) { return Attach(::LoadMenu(nullptr, lpszResourceName)); }

BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate) { return Attach(::LoadMenuIndirect(lpMenuTemplate)); }

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    int length = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = ::GetMenuString(m_hMenu, nIDItem, text.data(), length + 1, nFlags);
    rString = CString(text.c_str());
    return got;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    HMENU savedMenu = vinq::mfc::t_trackingMenu;
    HWND savedWindow = vinq::mfc::t_trackingWindow;
    vinq::mfc::t_trackingMenu = m_hMenu;
    vinq::mfc::t_trackingWindow = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    BOOL result = ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, vinq::mfc::t_trackingWindow, lpRect);
    vinq::mfc::t_trackingMenu = savedMenu;
    vinq::mfc::t_trackingWindow = savedWindow;
    return result;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) { }

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) { }
