// CCustomTabCtrl: the MFC wrapper of the custom tab control (platform/tabctrl), attached to
// a dialog's control (DDX_Control) or made with Create. Making the wrapper registers the
// window class, so a form that holds the control can be made after it. UI thread only.
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/tabctrl/CustomTab.h"

class CCustomTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CCustomTabCtrl)
public:
    CCustomTabCtrl() { vinq::tabctrl::RegisterCustomTabClass(); }

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int InsertItem(int nItem, LPCSTR lpszText, LPARAM lParam = 0);
    void DeleteAllItems() { ::SendMessage(m_hWnd, CTCM_DELETEALLITEMS, 0, 0); }
    int GetItemCount() const { return static_cast<int>(::SendMessage(m_hWnd, CTCM_GETITEMCOUNT, 0, 0)); }
    int GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, CTCM_GETCURSEL, 0, 0)); }
    int SetCurSel(int nItem) { return static_cast<int>(::SendMessage(m_hWnd, CTCM_SETCURSEL, nItem, 0)); }
    LPARAM GetItemData(int nItem) const { return ::SendMessage(m_hWnd, CTCM_GETITEMDATA, nItem, 0); }
    BOOL GetItemRect(int nItem, RECT* pRect) const
    {
        return static_cast<BOOL>(::SendMessage(m_hWnd, CTCM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(pRect)));
    }
};
