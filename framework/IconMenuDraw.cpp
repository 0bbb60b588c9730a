// CIconMenu's drawing: one owner-drawn popup item in the classic look (the system's 3-D
// menu) or the flat look (a band down the picture column, a light tint for the selection),
// chosen by the system colours.
#include "framework/IconMenu.h"

#include "framework/IconMenuLook.h"
#include "platform/base/SystemInfo.h"
#include "platform/gdi/SysColors.h"

#include <algorithm>

namespace vinq::framework {

int MenuOsClass()
{
    static const int osClass = [] {
        const DWORD version = GetVersion();
        if (version & 0x80000000u)
            return (version & 0xFF) >= 4 ? 1 : 0;
        OSVERSIONINFO info {};
        info.dwOSVersionInfoSize = sizeof info;
        if (!GetVersionEx(&info))
            return 2;
        return info.dwMajorVersion >= 4 ? 3 : 2;
    }();
    return osClass;
}

bool IsNewShell()
{
    const int osClass = MenuOsClass();
    return osClass == 1 || osClass == 3;
}

} // namespace vinq::framework

using vinq::framework::IsNewShell;

COLORREF LightenColor(COLORREF c, double f)
{
    if (!(f > 0 && f <= 1))
        return c;
    auto lighten = [f](int channel) { return static_cast<int>(channel + f * (255 - channel)); };
    return RGB(lighten(GetRValue(c)), lighten(GetGValue(c)), lighten(GetBValue(c)));
}

namespace {

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    RECT rect { left, top, right, bottom };
    FillSolidRect(dc, &rect, color);
}

void Frame(HDC dc, int left, int top, int right, int bottom, COLORREF topLeft, COLORREF bottomRight)
{
    RECT rect { left, top, right, bottom };
    Draw3dRect(dc, &rect, topLeft, bottomRight);
}

// Seven columns of three pixels, the middle one lowest.
void DrawCheckGlyph(HDC dc, int x, int y, COLORREF color)
{
    static const int kTops[7] = { 2, 3, 4, 3, 2, 1, 0 };
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int column = 0; column < 7; ++column) {
        MoveToEx(dc, x + column, y + kTops[column], nullptr);
        LineTo(dc, x + column, y + kTops[column] + 3);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The item's picture on the menu colour, as a bitmap of the menu's picture size.
HBITMAP PictureToBitmap(HDC dc, const IconMenuItem& item, int w, int h)
{
    HICON icon = ImageList_GetIcon(*item.pImageList, item.nImagePos, ILD_NORMAL);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    DrawIconEx(memory, 0, 0, icon, w, h, 0, GetSysColorBrush(COLOR_MENU), DI_NORMAL);
    SelectObject(memory, old);
    DeleteDC(memory);
    DestroyIcon(icon);
    return bitmap;
}

// The picture embossed: a highlight copy one pixel down and right under a shadow copy, both
// in the shape of the picture's pixels that are neither face nor highlight coloured.
void DrawDisabledPicture(HDC dc, int x, int y, HBITMAP picture, int w, int h, COLORREF background)
{
    constexpr DWORD kBrushWhereMaskIsBlack = 0x00E20746u;
    HDC pictureDC = CreateCompatibleDC(dc);
    HGDIOBJ oldPicture = SelectObject(pictureDC, picture);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HDC maskDC = CreateCompatibleDC(dc);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    PatBlt(maskDC, 0, 0, w, h, WHITENESS);
    SetBkColor(pictureDC, GetSysColor(COLOR_BTNFACE));
    BitBlt(maskDC, 0, 0, w, h, pictureDC, 0, 0, SRCCOPY);
    SetBkColor(pictureDC, GetSysColor(COLOR_BTNHIGHLIGHT));
    BitBlt(maskDC, 0, 0, w, h, pictureDC, 0, 0, SRCPAINT);

    Fill(pictureDC, 0, 0, w, h, background);
    // A mask's 0 bits come in as the text colour: all ones, so that the raster operation
    // takes the brush there.
    SetBkColor(pictureDC, RGB(0, 0, 0));
    SetTextColor(pictureDC, RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(pictureDC, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    BitBlt(pictureDC, 0, 0, w, h, maskDC, 0, 0, kBrushWhereMaskIsBlack);
    BitBlt(dc, x + 1, y + 1, w, h, pictureDC, 0, 0, SRCCOPY);
    BitBlt(pictureDC, 1, 1, w, h, maskDC, 0, 0, kBrushWhereMaskIsBlack);
    SelectObject(pictureDC, GetSysColorBrush(COLOR_BTNSHADOW));
    BitBlt(pictureDC, 0, 0, w, h, maskDC, 0, 0, kBrushWhereMaskIsBlack);
    BitBlt(dc, x, y, w, h, pictureDC, 0, 0, SRCCOPY);

    SelectObject(pictureDC, oldBrush);
    SelectObject(pictureDC, oldPicture);
    SelectObject(maskDC, oldMask);
    DeleteDC(pictureDC);
    DeleteDC(maskDC);
    DeleteObject(mask);
}

// A greyed item's picture embossed inside its frame of the background colour at (left, top).
void DrawGreyedPicture(HDC dc, const IconMenuItem& item, int left, int top, int w, int h, COLORREF background)
{
    HBITMAP bitmap = PictureToBitmap(dc, item, w, h);
    Frame(dc, left, top, left + w + 4, top + h + 4, background, background);
    DrawDisabledPicture(dc, left + 2, top + 2, bitmap, w, h, background);
    DeleteObject(bitmap);
}

} // namespace

void CIconMenu::DrawItemText(HDC hDC, const RECT& rcItem, UINT nItemId, const IconMenuItem& item, COLORREF color, int nOffset)
{
    HFONT font = vinq::framework::CreateMenuFont(nItemId == m_nBoldItem);
    HGDIOBJ oldFont = SelectObject(hDC, font);
    const int oldMode = SetBkMode(hDC, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(hDC, color);
    RECT text { rcItem.left + m_nIconWidth + 9 + nOffset, rcItem.top + 1 + nOffset, rcItem.right + nOffset,
        rcItem.bottom - 1 + nOffset };
    const std::u16string& all = item.strText;
    const size_t firstTab = all.find(u'\t');
    auto draw = [hDC](const std::u16string& part, RECT* rect, UINT format) {
        DrawTextW(hDC, reinterpret_cast<LPCWSTR>(part.c_str()), static_cast<int>(part.size()), rect, format);
    };
    if (firstTab == std::u16string::npos) {
        draw(all, &text, DT_SINGLELINE | DT_VCENTER);
    } else {
        text.right -= m_nIconWidth;
        draw(all.substr(0, firstTab), &text, DT_SINGLELINE | DT_VCENTER);
        draw(all.substr(all.rfind(u'\t') + 1), &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    SetTextColor(hDC, oldColor);
    SetBkMode(hDC, oldMode);
    SelectObject(hDC, oldFont);
    DeleteObject(font);
}

void CIconMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    auto* item = reinterpret_cast<IconMenuItem*>(lpDrawItemStruct->itemData);
    if (!item)
        return;
    const COLORREF k0 = GetSysColor(IsNewShell() ? COLOR_BTNFACE : COLOR_MENU);
    // A palette device cannot show the tints; our DCs never have one.
    const bool palette = (GetDeviceCaps(lpDrawItemStruct->hDC, RASTERCAPS) & RC_PALETTE) != 0;
    if (palette || k0 == GetSysColor(COLOR_MENU))
        DrawClassic(lpDrawItemStruct, item);
    else
        DrawFlat(lpDrawItemStruct, item);
}

void CIconMenu::DrawClassic(LPDRAWITEMSTRUCT lpDrawItemStruct, IconMenuItem* pItem)
{
    HDC dc = lpDrawItemStruct->hDC;
    const RECT& rc = lpDrawItemStruct->rcItem;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom, H = B - T;
    const int w = m_nIconWidth, h = m_nIconHeight;
    const int dy = std::max(0, (H - h - 4) / 2);
    const bool newShell = IsNewShell();
    const COLORREF K = GetSysColor(newShell ? COLOR_BTNFACE : COLOR_MENU);
    const UINT state = lpDrawItemStruct->itemState;
    const bool selected = state & ODS_SELECTED, grayed = state & ODS_GRAYED, checked = state & ODS_CHECKED;
    const bool picture = pItem->nImageSource != -1 && pItem->pImageList;

    if (pItem->nFlags & MF_SEPARATOR) {
        Fill(dc, L, T, R, B, K);
        RECT line { L, T + H / 2, R, B };
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    if (!selected) {
        Fill(dc, L, T, R, B, K);
        Frame(dc, L, T, R, B, K, K);
    } else {
        Fill(dc, (picture || checked) ? L + w + 5 : L, T, R, B, GetSysColor(COLOR_HIGHLIGHT));
    }
    if (picture) {
        Frame(dc, L + 1, T + dy + 1, L + w + 3, T + dy + h + 3, K, K);
        if (grayed) {
            DrawGreyedPicture(dc, *pItem, L, T + dy, w, h, K);
        } else {
            if (selected) {
                Fill(dc, L + 1, T + dy + 1, L + w + 3, T + dy + h + 3, K);
                if (newShell) {
                    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
                    Frame(dc, L, T + dy, L + w + 4, T + dy + h + 4, checked ? shadow : light, checked ? light : shadow);
                }
            } else if (checked) {
                Fill(dc, L + 1, T + dy + 1, L + w + 3, T + dy + h + 3, GetSysColor(COLOR_3DLIGHT));
                if (newShell)
                    Frame(dc, L, T + dy, L + w + 4, T + dy + h + 4, GetSysColor(COLOR_BTNSHADOW),
                        GetSysColor(COLOR_BTNHIGHLIGHT));
            } else {
                Fill(dc, L + 1, T + dy + 1, L + w + 3, T + dy + h + 3, K);
                Frame(dc, L, T + dy, L + w + 4, T + dy + h + 4, K, K);
            }
            ImageList_Draw(*pItem->pImageList, pItem->nImagePos, dc, L + 2, T + dy + 2, ILD_TRANSPARENT);
        }
    } else if (checked) {
        RECT box { L + 1, T + dy + 2, L + w + 1, T + dy + h + 2 };
        FillSolidRect(dc, &box, GetSysColor((selected || !newShell) ? COLOR_MENU : COLOR_3DLIGHT));
        if (newShell)
            DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
        DrawCheckGlyph(dc, box.left + 4, box.top + 4, GetSysColor(COLOR_MENUTEXT));
    }
    if (grayed && !selected) {
        DrawItemText(dc, rc, lpDrawItemStruct->itemID, *pItem, GetSysColor(COLOR_BTNHIGHLIGHT), 1);
        DrawItemText(dc, rc, lpDrawItemStruct->itemID, *pItem, m_crDisabledText, 0);
    } else {
        const COLORREF color = grayed ? K : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        DrawItemText(dc, rc, lpDrawItemStruct->itemID, *pItem, color, 0);
    }
}

void CIconMenu::DrawFlat(LPDRAWITEMSTRUCT lpDrawItemStruct, IconMenuItem* pItem)
{
    HDC menuDC = lpDrawItemStruct->hDC;
    const RECT& rc = lpDrawItemStruct->rcItem;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom, H = B - T;
    const int w = m_nIconWidth, h = m_nIconHeight;
    const int dy = std::max(0, (H - h - 4) / 2);
    const COLORREF A = GetSysColor(COLOR_BTNFACE), M = GetSysColor(COLOR_MENU), HL = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF S = LightenColor(HL, 0.7);
    const UINT state = lpDrawItemStruct->itemState;
    const bool grayed = state & ODS_GRAYED, checked = state & ODS_CHECKED;
    // A disabled item is never shown selected.
    const bool selected = (state & ODS_SELECTED) && !grayed;
    const bool picture = pItem->nImageSource != -1 && pItem->pImageList;

    // A grayed item is drawn off screen in menu coordinates and copied in whole.
    HDC dc = menuDC;
    HBITMAP offscreen = nullptr;
    HGDIOBJ oldOffscreen = nullptr;
    if (grayed) {
        dc = CreateCompatibleDC(menuDC);
        offscreen = CreateCompatibleBitmap(menuDC, R - L, H);
        oldOffscreen = SelectObject(dc, offscreen);
        SetWindowOrgEx(dc, L, T, nullptr);
    }

    if (pItem->nFlags & MF_SEPARATOR) {
        Fill(dc, L, T, R, B, M);
        RECT line { L + w + 5 + 4, T + H / 2, R, B };
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        Fill(dc, L, T, L + w + 5, B, A);
        Frame(dc, L, T, L + w + 5, B, A, A);
    } else {
        if (!selected) {
            Fill(dc, L, T, R, B, M);
            Fill(dc, L, T, L + w + 5, B, A);
            Frame(dc, L, T, R, B, M, M);
            Frame(dc, L, T, L + w + 5, B, A, A);
        } else {
            Fill(dc, L, T, R, B, S);
            Frame(dc, L, T, R, B, HL, HL);
        }
        if (picture) {
            Frame(dc, L + 1, T + dy + 1, L + w + 3, T + dy + h + 3, A, A);
            if (grayed) {
                DrawGreyedPicture(dc, *pItem, L, T + dy, w, h, A);
            } else {
                if (selected) {
                    Fill(dc, L + 1, T + dy + 1, L + w + 3, T + dy + h + 3, S);
                    if (checked && IsNewShell())
                        Frame(dc, L, T, L + w + 4, B, HL, HL);
                } else if (checked) {
                    Fill(dc, L + 1, T, L + w + 4, B - 1, LightenColor(HL, 0.85));
                    Frame(dc, L + 1, T, L + w + 4, B - 1, HL, HL);
                } else {
                    Fill(dc, L + 1, T + dy + 1, L + w + 3, T + dy + h + 3, A);
                    Frame(dc, L, T + dy, L + w + 4, T + dy + h + 4, A, A);
                }
                ImageList_Draw(*pItem->pImageList, pItem->nImagePos, dc, L + 3, T + dy + 2, ILD_TRANSPARENT);
            }
        } else if (checked) {
            RECT box { L + 2, T + dy + 2, L + w + 2, T + dy + h + 3 };
            FillSolidRect(dc, &box, LightenColor(HL, 0.85));
            Draw3dRect(dc, &box, HL, HL);
            DrawCheckGlyph(dc, box.left + 5, box.top + 4, GetSysColor(COLOR_MENUTEXT));
        }
        DrawItemText(dc, rc, lpDrawItemStruct->itemID, *pItem, grayed ? m_crDisabledText : GetSysColor(COLOR_MENUTEXT), 0);
    }

    if (grayed) {
        BitBlt(menuDC, L, T, R - L, H, dc, L, T, SRCCOPY);
        SelectObject(dc, oldOffscreen);
        DeleteObject(offscreen);
        DeleteDC(dc);
    }
}
