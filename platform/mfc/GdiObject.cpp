#include "platform/mfc/GdiObject.h"

#include "platform/mfc/CDC.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CFont, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CPalette, CGdiObject)

using vinq::mfc::TempGdiObject;

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TempGdiObject<CGdiObject>(hObject); }
CPen* CPen::FromHandle(HPEN hPen) { return TempGdiObject<CPen>(hPen); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TempGdiObject<CBrush>(hBrush); }
CFont* CFont::FromHandle(HFONT hFont) { return TempGdiObject<CFont>(hFont); }
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return TempGdiObject<CBitmap>(hBitmap); }
CPalette* CPalette::FromHandle(HPALETTE hPalette) { return TempGdiObject<CPalette>(hPalette); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) { return vinq::mfc::AttachHandle(m_hObject, hObject); }

BOOL CGdiObject::AttachNew(HGDIOBJ hObject)
{
    if (m_hObject) {
        ::DeleteObject(hObject);
        return FALSE;
    }
    return Attach(hObject);
}

HGDIOBJ CGdiObject::Detach() { return vinq::mfc::DetachHandle(m_hObject); }

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return AttachNew(::CreatePatternBrush(pBitmap ? static_cast<HBITMAP>(pBitmap->m_hObject) : nullptr));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
    BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    return AttachNew(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
        nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName)
{
    return AttachNew(::LoadBitmap(PlatformModuleHandle(), lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return AttachNew(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}
