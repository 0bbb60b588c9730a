// MFC's wrappers of the list view and its header (WinListView.h): CListCtrl in report mode
// and CHeaderCtrl. The list's image lists stay the caller's. UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/WinListView.h"

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() = default;

    int GetItemCount() const { return static_cast<int>(::SendMessage(m_hWnd, HDM_GETITEMCOUNT, 0, 0)); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return static_cast<BOOL>(::SendMessage(m_hWnd, HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
    }
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const
    {
        return static_cast<BOOL>(::SendMessage(m_hWnd, HDM_GETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
    }
    // The item under a point of the header's client area, -1 for none.
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo) const
    {
        return static_cast<int>(::SendMessage(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pHeaderHitTestInfo)));
    }
};

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Columns.
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return Send(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol), 0); }
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const { return Send(LVM_GETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)); }
    int GetColumnWidth(int nCol) const { return Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol), 0); }
    BOOL SetColumnWidth(int nCol, int cx) { return Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)); }
    CHeaderCtrl* GetHeaderCtrl() const;

    // Rows.
    int GetItemCount() const { return Send(LVM_GETITEMCOUNT, 0, 0); }
    int InsertItem(const LVITEM* pItem) { return Send(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)); }
    int InsertItem(int nItem, LPCSTR lpszItem);
    int InsertItem(int nItem, LPCSTR lpszItem, int nImage);
    BOOL SetItem(const LVITEM* pItem) { return Send(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)); }
    BOOL GetItem(LVITEM* pItem) const { return Send(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)); }
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL DeleteItem(int nItem) { return Send(LVM_DELETEITEM, static_cast<WPARAM>(nItem), 0); }
    BOOL DeleteAllItems() { return Send(LVM_DELETEALLITEMS, 0, 0); }
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const
    {
        return static_cast<UINT>(::SendMessage(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
    }
    int GetNextItem(int nItem, int nFlags) const { return Send(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)); }
    UINT GetSelectedCount() const { return static_cast<UINT>(Send(LVM_GETSELECTEDCOUNT, 0, 0)); }
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const { return Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)); }
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int GetTopIndex() const { return Send(LVM_GETTOPINDEX, 0, 0); }
    int GetCountPerPage() const { return Send(LVM_GETCOUNTPERPAGE, 0, 0); }

    // Looks.
    COLORREF GetBkColor() const { return static_cast<COLORREF>(Send(LVM_GETBKCOLOR, 0, 0)); }
    BOOL SetBkColor(COLORREF cr) { return Send(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTCOLOR, 0, 0)); }
    BOOL SetTextColor(COLORREF cr) { return Send(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)); }
    COLORREF GetTextBkColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTBKCOLOR, 0, 0)); }
    BOOL SetTextBkColor(COLORREF cr) { return Send(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)); }
    // The list the control had before, as the thread's temporary wrapper.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); }
    DWORD SetExtendedStyle(DWORD dwNewStyle)
    {
        return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
    }

private:
    int Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return static_cast<int>(::SendMessage(m_hWnd, message, wParam, lParam));
    }
};
