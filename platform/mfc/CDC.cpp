/*
 * Keeps a device context handle in an object and forwards drawing calls to GDI, with an ownership
 * flag deciding whether the destructor deletes the DC. A DC made by CreateCompatibleDC sets the
 * flag; Attach and Detach clear it. Selections hand back the previous object in a temporary
 * wrapper, so callers can put it back later. The window DC classes attach what BeginPaint, GetDC
 * or GetWindowDC returns and give it back in their destructors, each through its matching call.
 */
#include "platform/mfc/CDC.h"

#include "platform/mfc/GdiObject.h"
#include "platform/mfc/TempObjects.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/WinUser.h"

IMPLEMENT_DYNCREATE(CDC, CObject)

using vinq::mfc::TempGdiObject;

CDC::~CDC()
{
    if (m_owned)
        DeleteDC();
}

CDC* CDC::FromHandle(HDC dc) { return vinq::mfc::TempObjectFor<CDC, &CDC::m_hDC>(dc); }

BOOL CDC::Attach(HDC dc)
{
    // Refusing while a handle is held keeps that handle from being overwritten and lost; Detach or
    // DeleteDC has to come first.
    if (m_hDC || !dc)
        return FALSE;
    m_hDC = dc;
    m_owned = false;
    return TRUE;
}

HDC CDC::Detach()
{
    // Ownership goes with the handle: after this the destructor does nothing, and the caller must
    // delete a DC that CreateCompatibleDC made.
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_owned = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (m_hDC)
        return FALSE;
    // A null dc asks GDI for a memory DC compatible with the screen.
    m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    m_owned = m_hDC != nullptr;
    return m_owned;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Deletes whatever handle is held, attached ones too, since m_owned counts only in the
    // destructor. The fields are cleared even when GDI reports failure, so the destructor does not
    // try again.
    BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_owned = false;
    return ok;
}

int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    // A null pObject selects nothing and leaves the DC as it was; the pen, brush, font and bitmap
    // forms do the same.
    return TempGdiObject<CGdiObject>(pObject ? ::SelectObject(m_hDC, pObject->m_hObject) : nullptr);
}

CPen* CDC::SelectObject(CPen* pPen) { return TempGdiObject<CPen>(pPen ? ::SelectObject(m_hDC, pPen->m_hObject) : nullptr); }

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return TempGdiObject<CBrush>(pBrush ? ::SelectObject(m_hDC, pBrush->m_hObject) : nullptr);
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return TempGdiObject<CFont>(pFont ? ::SelectObject(m_hDC, pFont->m_hObject) : nullptr);
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return TempGdiObject<CBitmap>(pBitmap ? ::SelectObject(m_hDC, pBitmap->m_hObject) : nullptr);
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return TempGdiObject<CGdiObject>(::SelectObject(m_hDC, GetStockObject(nIndex)));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    // Unlike the SelectObject forms, a null palette still reaches GDI here.
    HPALETTE palette = pPalette ? static_cast<HPALETTE>(pPalette->m_hObject) : nullptr;
    return TempGdiObject<CPalette>(::SelectPalette(m_hDC, palette, bForceBackground));
}

int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }

CPoint CDC::SetWindowOrg(int x, int y)
{
    // Starts at zero so that the result is defined, (0, 0), if the call fails without writing it.
    POINT old { 0, 0 };
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetWindowOrg() const
{
    POINT origin { 0, 0 };
    ::GetWindowOrgEx(m_hDC, &origin);
    return origin;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old { 0, 0 };
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT old { 0, 0 };
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, srcX, srcY, rop);
}

BOOL CDC::StretchBlt(
    int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth, int srcHeight, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, srcX, srcY, srcWidth, srcHeight, rop);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // Turns a size into edges: x 10, y 20, cx 30, cy 40 gives right 40 and bottom 60.
    RECT rect { x, y, x + cx, y + cy };
    ::FillSolidRect(m_hDC, &rect, color);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    RECT rect { x, y, x + cx, y + cy };
    ::Draw3dRect(m_hDC, &rect, clrTopLeft, clrBottomRight);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old { 0, 0 };
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE size { 0, 0 };
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
    return size;
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush)
{
    // The image type is ORed in here, so nFlags should bring only state bits; another type bit
    // would merge with it into a different type.
    return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y, size.cx, size.cy,
        nFlags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawStateA(
        m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen, HBRUSH hBrush)
{
    // The text length travels as the WPARAM; 0, the default in the header, means a null-terminated
    // text.
    return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(lpszText), static_cast<WPARAM>(nTextLen), pt.x,
        pt.y, size.cx, size.cy, nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}

// The window handle is kept in the object so that EndPaint gets the same one as BeginPaint,
// whatever happens to pWnd meanwhile.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

// A null pWnd asks for the DC of the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) { Attach(::GetDC(m_hWnd)); }

// Detach runs while the argument is made, so the base destructor finds no handle left to delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
