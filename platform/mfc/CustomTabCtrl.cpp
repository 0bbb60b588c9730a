#include "platform/mfc/CustomTabCtrl.h"

IMPLEMENT_DYNAMIC(CCustomTabCtrl, CWnd)

BOOL CCustomTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(CUSTOMTAB_CLASS, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CCustomTabCtrl::InsertItem(int nItem, LPCSTR lpszText, LPARAM lParam)
{
    CTCITEM item { lpszText, lParam };
    return static_cast<int>(::SendMessage(m_hWnd, CTCM_INSERTITEM, nItem, reinterpret_cast<LPARAM>(&item)));
}
