#include "framework/SkinButton.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSkinButton, CButton)

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_CANCELMODE()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kTypeMask = 0x1F;

// An icon's size is twice its hot spot; the bitmaps the query hands out are freed at once.
bool MeasureIcon(HICON icon, int* cx, int* cy)
{
    ICONINFO info {};
    if (!GetIconInfo(icon, &info))
        return false;
    *cx = static_cast<int>(info.xHotspot * 2);
    *cy = static_cast<int>(info.yHotspot * 2);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return true;
}

} // namespace

CSkinButton::CSkinButton() { ResetColors(FALSE); }

CSkinButton::~CSkinButton() { FreeIcons(); }

void CSkinButton::FreeIcons()
{
    for (Icon* icon : { &m_HotIcon, &m_NormalIcon }) {
        if (icon->hIcon)
            DestroyIcon(icon->hIcon);
        *icon = Icon {};
    }
}

void CSkinButton::PreSubclassWindow()
{
    DWORD type = GetStyle() & kTypeMask;
    if (type & BS_CHECKBOX)
        m_bCheckBox = TRUE;
    if (type == BS_DEFPUSHBUTTON)
        m_bDefault = TRUE;
    ModifyStyle(kTypeMask, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

DWORD CSkinButton::SetIcons(UINT nHotId, UINT nNormalId)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(nHotId), RT_GROUP_ICON);
    auto hot = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(nHotId), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    HICON normal = nullptr;
    if (nNormalId)
        normal = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(nNormalId), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    return SetIcons(hot, normal);
}

DWORD CSkinButton::SetIcons(HICON hHot, HICON hNormal)
{
    FreeIcons();
    if (hHot) {
        m_HotIcon.hIcon = hHot;
        if (!MeasureIcon(hHot, &m_HotIcon.cx, &m_HotIcon.cy)) {
            if (hNormal)
                DestroyIcon(hNormal);
            FreeIcons();
            return 1;
        }
    }
    if (hNormal) {
        m_NormalIcon.hIcon = hNormal;
        if (!MeasureIcon(hNormal, &m_NormalIcon.cx, &m_NormalIcon.cy)) {
            FreeIcons();
            return 1;
        }
    }
    if (m_hWnd)
        Invalidate();
    return SB_OK;
}

DWORD CSkinButton::SetColor(BYTE byColorIndex, COLORREF crColor, BOOL bRepaint)
{
    if (byColorIndex >= SBC_MAX_COLORS)
        return SB_BAD_INDEX;
    m_crColors[byColorIndex] = crColor;
    if (bRepaint && m_hWnd)
        Invalidate();
    return SB_OK;
}

DWORD CSkinButton::ShiftColor(BYTE byColorIndex, short shShadeValue, BOOL bRepaint)
{
    if (byColorIndex >= SBC_MAX_COLORS)
        return SB_BAD_INDEX;
    if (shShadeValue < -255 || shShadeValue > 255)
        return SB_BAD_SHADE;
    COLORREF colour = m_crColors[byColorIndex];
    const int channels[3] = { GetRValue(colour), GetGValue(colour), GetBValue(colour) };
    int step = shShadeValue;
    for (int channel : channels) {
        // The step that keeps this channel in range; the smallest move of the three wins.
        int allowed = shShadeValue;
        if (shShadeValue > 0 && channel + shShadeValue > 255)
            allowed = 255 - channel;
        else if (shShadeValue <= 0 && channel + shShadeValue < 0)
            allowed = -channel;
        step = shShadeValue > 0 ? std::min(step, allowed) : std::max(step, allowed);
    }
    m_crColors[byColorIndex] = RGB(channels[0] + step, channels[1] + step, channels[2] + step);
    if (bRepaint && m_hWnd)
        Invalidate();
    return SB_OK;
}

DWORD CSkinButton::ResetColors(BOOL bRepaint)
{
    m_crColors[SBC_BACK_HOT] = ::GetSysColor(COLOR_BTNFACE);
    m_crColors[SBC_TEXT_HOT] = ::GetSysColor(COLOR_BTNTEXT);
    m_crColors[SBC_BACK_NORMAL] = ::GetSysColor(COLOR_BTNFACE);
    m_crColors[SBC_TEXT_NORMAL] = ::GetSysColor(COLOR_BTNTEXT);
    m_crColors[SBC_BACK_FOCUS] = ::GetSysColor(COLOR_BTNFACE);
    m_crColors[SBC_TEXT_FOCUS] = ::GetSysColor(COLOR_BTNTEXT);
    if (bRepaint && m_hWnd)
        Invalidate();
    return SB_OK;
}

void CSkinButton::EnsureToolTip()
{
    if (m_ToolTip.m_hWnd)
        return;
    m_ToolTip.Create(this, 0);
    m_ToolTip.Activate(FALSE);
    m_ToolTip.SetMaxTipWidth(400);
}

void CSkinButton::SetTipText(LPCSTR lpszText, BOOL bActivate)
{
    if (!lpszText)
        return;
    EnsureToolTip();
    if (m_ToolTip.GetToolCount() == 0) {
        CRect client;
        GetClientRect(&client);
        m_ToolTip.AddTool(this, lpszText, &client, 1);
    }
    m_ToolTip.UpdateTipText(lpszText, this, 1);
    m_ToolTip.Activate(bActivate);
}

DWORD CSkinButton::ChangeCheck(BOOL bCheck, BOOL bRepaint)
{
    if (m_bCheckBox) {
        m_bChecked = bCheck ? TRUE : FALSE;
        if (bRepaint && m_hWnd)
            Invalidate();
    }
    return SB_OK;
}

BOOL CSkinButton::PreTranslateMessage(MSG* pMsg)
{
    EnsureToolTip();
    m_ToolTip.RelayEvent(pMsg);
    // A double click acts as a second click.
    if (pMsg->message == WM_LBUTTONDBLCLK)
        pMsg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(pMsg);
}

void CSkinButton::CancelHover()
{
    if (!m_bHover)
        return;
    m_bHover = FALSE;
    Invalidate();
}

void CSkinButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    HWND under = ::WindowFromPoint(screen);
    if ((nFlags & MK_LBUTTON) && !m_bHover)
        return;
    if (under != m_hWnd) {
        CancelHover();
        return;
    }
    if (m_bHover)
        return;
    m_bHover = TRUE;
    Invalidate();
    TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0 };
    ::_TrackMouseEvent(&track);
}

LRESULT CSkinButton::OnMouseLeave(WPARAM, LPARAM)
{
    CancelHover();
    return 0;
}

void CSkinButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    CancelHover();
}

void CSkinButton::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CButton::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        CancelHover();
}

void CSkinButton::OnCancelMode()
{
    CButton::OnCancelMode();
    CancelHover();
}

void CSkinButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    if (bEnable)
        return;
    CWnd* parent = GetParent();
    if (parent) {
        CWnd* next = parent->GetNextDlgTabItem(this, FALSE);
        if (next && next != this)
            next->SetFocus();
        else
            parent->SetFocus();
    }
    CancelHover();
}

LRESULT CSkinButton::OnGetDlgCode(WPARAM, LPARAM)
{
    return Default() | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

LRESULT CSkinButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    UINT type = static_cast<UINT>(wParam) & kTypeMask;
    if (type == BS_DEFPUSHBUTTON)
        m_bDefault = TRUE;
    else if (type == BS_PUSHBUTTON)
        m_bDefault = FALSE;
    // The button stays owner-drawn whatever style it is given.
    return DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(0x14)) | BS_OWNERDRAW, lParam);
}

LRESULT CSkinButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    ChangeCheck(wParam == BST_CHECKED || wParam == BST_INDETERMINATE, TRUE);
    return 0;
}

LRESULT CSkinButton::OnGetCheck(WPARAM, LPARAM) { return m_bChecked; }

void CSkinButton::OnSysColorChange()
{
    CButton::OnSysColorChange();
    ResetColors(TRUE);
}

HBRUSH CSkinButton::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)); }

BOOL CSkinButton::OnClicked()
{
    SetFocus();
    if (m_bCheckBox) {
        m_bChecked = !m_bChecked;
        Invalidate();
    }
    return FALSE;
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    UINT state = lpDrawItemStruct->itemState;
    m_bPressed = (state & ODS_SELECTED) || (m_bCheckBox && m_bChecked);
    m_bFocused = (state & ODS_FOCUS) != 0;
    m_bDisabled = (state & ODS_DISABLED) != 0;
    dc->SetBkMode(TRANSPARENT);
    const RECT& item = lpDrawItemStruct->rcItem;
    OnDrawBackground(dc, &item);
    CString title;
    GetWindowText(title);
    CRect rcTitle(item);
    if (m_HotIcon.hIcon)
        OnDrawIcon(dc, !title.IsEmpty(), item, &rcTitle, m_bPressed, m_bDisabled);
    if (!title.IsEmpty())
        OnDrawText(dc, title, &rcTitle, m_bPressed, m_bDisabled);
}

void CSkinButton::OnDrawBackground(CDC* pDC, LPCRECT pRect)
{
    COLORREF back = m_crColors[SBC_BACK_NORMAL];
    if (m_bHover || m_bPressed)
        back = m_crColors[SBC_BACK_HOT];
    else if (m_bFocused)
        back = m_crColors[SBC_BACK_FOCUS];
    ::FillSolidRect(*pDC, pRect, back);
}

void CSkinButton::OnDrawIcon(CDC* pDC, BOOL bHasTitle, const RECT& rcItem, CRect* rcTitle, BOOL bPressed, BOOL bDisabled)
{
    bool hot = m_bCheckBox ? bPressed : (bPressed || m_bHover);
    const Icon& icon = hot || !m_NormalIcon.hIcon ? m_HotIcon : m_NormalIcon;
    CRect image(rcItem);
    int width = rcItem.right - rcItem.left;
    int height = rcItem.bottom - rcItem.top;
    if (!bHasTitle) {
        image.left += (width - icon.cx) / 2;
    } else {
        image.left += m_nImageMargin;
        rcTitle->left += m_nImageMargin + icon.cx;
    }
    image.top += (height - icon.cy) / 2;
    if (bPressed && !m_bCheckBox)
        image.OffsetRect(m_nPressedOffsetX, m_nPressedOffsetY);
    ::DrawStateA(*pDC, nullptr, nullptr, reinterpret_cast<LPARAM>(icon.hIcon), 0, image.left, image.top, image.Width(),
        image.Height(), DST_ICON | (bDisabled ? DSS_DISABLED : 0));
}

void CSkinButton::OnDrawText(CDC* pDC, LPCSTR lpszText, CRect* rcText, BOOL bPressed, BOOL bDisabled)
{
    if (bPressed && !m_bCheckBox)
        rcText->OffsetRect(m_nPressedOffsetX, m_nPressedOffsetY);
    CRect measured(*rcText);
    ::DrawTextA(*pDC, lpszText, -1, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    measured.OffsetRect((rcText->Width() - measured.Width()) / 2, (rcText->Height() - measured.Height()) / 2);
    if (bDisabled) {
        measured.OffsetRect(1, 1);
        ::SetTextColor(*pDC, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::DrawTextA(*pDC, lpszText, -1, &measured, DT_WORDBREAK | DT_CENTER);
        measured.OffsetRect(-1, -1);
        ::SetTextColor(*pDC, ::GetSysColor(COLOR_BTNSHADOW));
        ::DrawTextA(*pDC, lpszText, -1, &measured, DT_WORDBREAK | DT_CENTER);
        return;
    }
    bool hot = m_bHover || bPressed;
    ::SetTextColor(*pDC, m_crColors[hot ? SBC_TEXT_HOT : SBC_TEXT_NORMAL]);
    ::SetBkColor(*pDC, m_crColors[hot ? SBC_BACK_HOT : SBC_BACK_NORMAL]);
    ::DrawTextA(*pDC, lpszText, -1, &measured, DT_WORDBREAK | DT_CENTER);
}
