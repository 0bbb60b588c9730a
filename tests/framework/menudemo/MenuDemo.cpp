#include "tests/framework/menudemo/MenuDemo.h"

#include "framework/GameApp.h"
#include "platform/user/testing/DesktopDriver.h"
#include "tests/framework/IconMenuTestSupport.h"

#include <string>

namespace {

constexpr int kWidth = 520, kHeight = 320;
constexpr int kPlayerLeft = 260, kPlayerTop = 20;
constexpr UINT kPlayerMenu = 130, kGreet = 1900, kDetails = 1901, kCall = 1905;

} // namespace

BEGIN_MESSAGE_MAP(CMenuDemoWnd, CWnd)
    ON_WM_PAINT()
    ON_COMMAND(CMenuDemoWnd::kButtonId, OnSkinButton)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
END_MESSAGE_MAP()

BOOL CMenuDemoWnd::Open(int x, int y, CSkinManager* pSkins)
{
    m_pSkins = pSkins;
    if (!CreateEx(0, nullptr, "菜单测试", WS_POPUP | WS_CAPTION | WS_VISIBLE, x, y, kWidth, kHeight, nullptr, nullptr))
        return FALSE;
    m_hButton = CreateWindowEx(0, "BUTTON", "皮肤", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 80, 26, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)), nullptr, nullptr);
    if (!m_hButton || !m_playerMenu.LoadMenu(kPlayerMenu))
        return FALSE;
    // As the player list prepares it for a seated player.
    m_portraits.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    HICON portrait = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(IDI_DEFAULT_PORTRAIT), IMAGE_ICON, 16, 16, 0));
    m_portraits.Add(portrait);
    DestroyIcon(portrait);
    auto* popup = static_cast<CIconMenu*>(m_playerMenu.GetSubMenu(0));
    popup->ModifyMenuImage("玩家甲(小甲)", kGreet, &m_portraits, 0);
    popup->SetBoldItem(kDetails);
    popup->EnableMenuItem(kCall, MF_BYCOMMAND | MF_GRAYED);
    return TRUE;
}

CRect CMenuDemoWnd::ButtonRect() const
{
    CRect rect;
    ::GetWindowRect(m_hButton, &rect);
    return rect;
}

CRect CMenuDemoWnd::PlayerItemRect(int nPos) const
{
    auto* popup = static_cast<CIconMenu*>(m_playerMenu.GetSubMenu(0));
    CRect item(kPlayerLeft, kPlayerTop, kPlayerLeft, kPlayerTop);
    for (int pos = 0; pos <= nPos && pos < static_cast<int>(popup->GetMenuItemCount()); ++pos) {
        MEASUREITEMSTRUCT measure {};
        measure.CtlType = ODT_MENU;
        measure.itemID = popup->GetMenuItemID(pos);
        measure.itemData = reinterpret_cast<ULONG_PTR>(IconMenuProbe::Item(popup, pos));
        popup->MeasureItem(&measure);
        item.top = item.bottom;
        item.bottom = item.top + static_cast<int>(measure.itemHeight);
        item.right = kPlayerLeft + 200;
    }
    ClientToScreen(&item);
    return item;
}

CRect CMenuDemoWnd::PlayerMenuRect() const
{
    auto* popup = static_cast<CIconMenu*>(m_playerMenu.GetSubMenu(0));
    CRect first = PlayerItemRect(0), last = PlayerItemRect(static_cast<int>(popup->GetMenuItemCount()) - 1);
    return CRect(first.left, first.top, last.right, last.bottom);
}

void CMenuDemoWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    auto* popup = static_cast<CIconMenu*>(m_playerMenu.GetSubMenu(0));
    for (int pos = 0; pos < static_cast<int>(popup->GetMenuItemCount()); ++pos) {
        CRect item = PlayerItemRect(pos);
        ScreenToClient(&item);
        DRAWITEMSTRUCT draw {};
        draw.CtlType = ODT_MENU;
        draw.itemID = popup->GetMenuItemID(pos);
        draw.itemState = (popup->GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION) & MF_GRAYED) ? ODS_GRAYED : 0;
        draw.hwndItem = reinterpret_cast<HWND>(popup->GetSafeHmenu());
        draw.hDC = dc.GetSafeHdc();
        draw.rcItem = item;
        draw.itemData = reinterpret_cast<ULONG_PTR>(IconMenuProbe::Item(popup, pos));
        popup->DrawItem(&draw);
    }
}

void CMenuDemoWnd::OnSkinButton()
{
    ShowSkinMenu(nullptr);
}

int CMenuDemoWnd::ShowSkinMenu(std::function<void()> whileOpen)
{
    m_whileOpen = std::move(whileOpen);
    m_nIdleSteps = 0;
    CRect button = ButtonRect();
    POINT pointer {};
    GetCursorPos(&pointer);
    const int command = m_pSkins->PopupSkinMenu(button.right, button.bottom, this);
    // The pointer goes back where it was, away from the windows of what runs next.
    vinq::user::DesktopDriver::MoveTo(pointer);
    return command;
}

LRESULT CMenuDemoWnd::OnEnterIdle(WPARAM wParam, LPARAM)
{
    if (wParam != MSGF_MENU)
        return 0;
    if (m_nIdleSteps++ == 0) {
        // The first item is the top of the menu's client area, one item high.
        CRect menu = OpenMenuRect();
        vinq::user::DesktopDriver::MoveTo(POINT { menu.CenterPoint().x, menu.top + 12 });
    } else if (m_nIdleSteps == 2 && m_whileOpen) {
        m_whileOpen();
        PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    }
    return 0;
}

CRect CMenuDemoWnd::OpenMenuRect()
{
    for (HWND top = GetTopWindow(nullptr); top; top = ::GetWindow(top, GW_HWNDNEXT)) {
        char name[16] = "";
        ::GetClassName(top, name, sizeof name);
        if (std::string(name) == "#32768" && ::IsWindowVisible(top)) {
            CRect rect;
            ::GetWindowRect(top, &rect);
            return rect;
        }
    }
    return CRect();
}
