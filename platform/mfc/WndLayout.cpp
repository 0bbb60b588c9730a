// CWnd, third part: styles, text and font, geometry, the layout of control bars and panes,
// the window tree, and the window classes of the framework.
#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

namespace vinq::mfc {
namespace {

// A style word changed in place; nFlags, when given, lets the frame follow.
BOOL ModifyStyleWord(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = static_cast<DWORD>(::GetWindowLongPtr(hWnd, index));
    DWORD changed = (style & ~dwRemove) | dwAdd;
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtr(hWnd, index, static_cast<LONG>(changed));
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

} // namespace
} // namespace vinq::mfc

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return vinq::mfc::ModifyStyleWord(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return vinq::mfc::ModifyStyleWord(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, nID)); }

void CWnd::GetWindowText(CString& rString) const
{
    int length = GetWindowTextLength();
    ::GetWindowText(m_hWnd, rString.GetBufferSetLength(length), length + 1);
    rString.ReleaseBuffer();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect area;
    HWND parent = ::GetParent(m_hWnd);
    bool child = (GetStyle() & WS_CHILD) && !(GetStyle() & WS_POPUP);
    CRect work;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    if (child) {
        ::GetClientRect(parent, &area);
        work = area;
    } else {
        HWND over = pAlternateOwner ? pAlternateOwner->m_hWnd : parent;
        if (over && ::IsWindowVisible(over) && !::IsIconic(over))
            ::GetWindowRect(over, &area);
        else
            area = work;
    }
    CRect rect;
    GetWindowRect(&rect);
    int x = area.left + (area.Width() - rect.Width()) / 2;
    int y = area.top + (area.Height() - rect.Height()) / 2;
    // Keep it inside the work area (the parent for a child).
    x = std::max<int>(work.left, std::min<int>(x, work.right - rect.Width()));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - rect.Height()));
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD exStyle = GetExStyle();
    if (nAdjustType == adjustBorder)
        exStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, exStyle);
}

void CWnd::RepositionBars(
    UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout {};
    layout.bStretch = bStretch;
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    layout.hDWP = nFlag == reposQuery ? nullptr : ::BeginDeferWindowPos(8);
    HWND leftOver = nullptr;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id == nIDLeftOver)
            leftOver = child;
        else if (id >= nIDFirst && id <= nIDLast && FromHandlePermanent(child))
            ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (nFlag == reposQuery) {
        if (lpRectParam)
            *lpRectParam = bStretch ? layout.rect : RECT { 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy };
        return;
    }
    if (nIDLeftOver != 0 && leftOver) {
        if (nFlag == reposExtra && lpRectParam) {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        FromHandle(leftOver)->CalcWindowRect(&layout.rect);
        AfxRepositionWindow(&layout, leftOver, &layout.rect);
    }
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}

int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

namespace vinq::mfc {
namespace {

HWND DescendantWithId(HWND parent, int id, bool onlyPermanent)
{
    if (HWND child = ::GetDlgItem(parent, id)) {
        // A child of the same id inside it is the one wanted (a splitter's first pane).
        if (::GetWindow(child, GW_CHILD)) {
            if (HWND inner = DescendantWithId(child, id, onlyPermanent))
                return inner;
        }
        if (!onlyPermanent || CWnd::FromHandlePermanent(child))
            return child;
    }
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetWindow(child, GW_CHILD)) {
            if (HWND found = DescendantWithId(child, id, onlyPermanent))
                return found;
        }
    }
    return nullptr;
}

void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, bool deep, bool onlyPermanent)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!onlyPermanent)
            ::SendMessage(child, message, wParam, lParam);
        else if (CWnd* wnd = CWnd::FromHandlePermanent(child))
            AfxCallWndProc(wnd, child, message, wParam, lParam);
        if (deep && ::GetWindow(child, GW_CHILD))
            SendToDescendants(child, message, wParam, lParam, deep, onlyPermanent);
    }
}

} // namespace
} // namespace vinq::mfc

using vinq::mfc::DescendantWithId;
using vinq::mfc::SendToDescendants;

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    return FromHandle(DescendantWithId(m_hWnd, nID, bOnlyPerm));
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static std::set<std::string> names;
    CString name;
    name.Format("Afx:%x:%x:%x:%x:%x", HandleToId(PlatformModuleHandle()), nClassStyle, HandleToId(hCursor),
        HandleToId(hbrBackground), HandleToId(hIcon));
    std::lock_guard<std::mutex> guard(lock);
    auto [it, added] = names.insert(name.Str());
    if (added) {
        WNDCLASS wc {};
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = PlatformModuleHandle();
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = it->c_str();
        ::RegisterClass(&wc);
    }
    return it->c_str();
}

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    HWND parent = ::GetParent(hWnd);
    if (!parent || (lpLayout && !lpLayout->hDWP))
        return;
    CRect old;
    ::GetWindowRect(hWnd, &old);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&old), 2);
    if (old == *lpRect)
        return;
    int cx = lpRect->right - lpRect->left;
    int cy = lpRect->bottom - lpRect->top;
    if (lpLayout)
        lpLayout->hDWP = ::DeferWindowPos(
            lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top, cx, cy, SWP_NOACTIVATE | SWP_NOZORDER);
    else
        ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, cx, cy, SWP_NOACTIVATE | SWP_NOZORDER);
}
