#include "framework/AdvertView.h"

#include "framework/GameMessages.h"
#include "framework/GamePaths.h"

#include <memory>

IMPLEMENT_DYNCREATE(CAdvertView, CGameFormView)

BEGIN_MESSAGE_MAP(CAdvertView, CGameFormView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_PANE_ENTER_GAME, OnPaneEnterGame)
    ON_MESSAGE(WM_ADVERT_NAVIGATE, OnAdvertNavigate)
END_MESSAGE_MAP()

void CAdvertView::OnInitialUpdate()
{
    CGameFormView::OnInitialUpdate();
    if (!m_wndHtml.CreateFromStatic(IDC_ADVERT_HTML, this))
        return;
    m_wndHtml.SetWhitelistEnabled(TRUE);
    m_wndHtml.SetWhitelistFile(GetAdvertDomainPath());
    CRect client;
    GetClientRect(&client);
    m_wndHtml.MoveWindow(&client);
}

int CAdvertView::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CGameFormView::OnCreate(lpCreateStruct); }

BOOL CAdvertView::OnSize(UINT nType, int cx, int cy)
{
    if (!CGameFormView::OnSize(nType, cx, cy))
        return FALSE;
    if (m_wndHtml.GetSafeHwnd())
        m_wndHtml.MoveWindow(0, 0, cx, cy);
    return TRUE;
}

void CAdvertView::OnDestroy()
{
    MSG msg;
    for (UINT message : { WM_PANE_ENTER_GAME, WM_ADVERT_NAVIGATE })
        while (::PeekMessage(&msg, m_hWnd, message, message, PM_REMOVE))
            delete[] reinterpret_cast<char*>(msg.wParam);
    CGameFormView::OnDestroy();
}

LRESULT CAdvertView::OnPaneEnterGame(WPARAM wParam, LPARAM)
{
    NavigateTo(wParam);
    return 0;
}

LRESULT CAdvertView::OnAdvertNavigate(WPARAM wParam, LPARAM)
{
    NavigateTo(wParam);
    return 0;
}

void CAdvertView::NavigateTo(WPARAM wParam)
{
    std::unique_ptr<char[]> address(reinterpret_cast<char*>(wParam));
    if (!address)
        return;
    CString url(address.get());
    address.reset();
    if (m_wndHtml.GetSafeHwnd())
        m_wndHtml.Navigate(url);
}
