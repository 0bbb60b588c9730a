#include "framework/HyperLinkCtrl.h"

#include "platform/gdi/Gdi.h"

IMPLEMENT_DYNAMIC(CHyperLinkCtrl, CStatic)

BEGIN_MESSAGE_MAP(CHyperLinkCtrl, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CHyperLinkCtrl::CHyperLinkCtrl() : m_crHover(::GetSysColor(COLOR_HIGHLIGHT)) { }

void CHyperLinkCtrl::SetColours(COLORREF crLink, COLORREF crVisited, COLORREF crHover)
{
    m_crLink = crLink;
    m_crVisited = crVisited;
    m_crHover = crHover == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_HIGHLIGHT) : crHover;
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

void CHyperLinkCtrl::SetUnderline(BOOL bUnderline, BOOL bRedraw)
{
    m_bUnderline = bUnderline;
    if (!::IsWindow(m_hWnd))
        return;
    RemakeFont();
    if (bRedraw)
        Invalidate(TRUE);
}

void CHyperLinkCtrl::RemakeFont()
{
    HFONT current = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    LOGFONT logFont {};
    ::GetObject(current ? static_cast<HGDIOBJ>(current) : GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    logFont.lfUnderline = static_cast<BYTE>(m_bUnderline ? 1 : 0);
    // The window is told of the new font before the old one goes.
    CFont font;
    font.CreateFontIndirect(&logFont);
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font)), TRUE);
    m_font.DeleteObject();
    m_font.Attach(font.Detach());
}

void CHyperLinkCtrl::PreSubclassWindow()
{
    ModifyStyle(0, SS_NOTIFY);
    if (m_strTipText.IsEmpty())
        GetWindowText(m_strTipText);
    RemakeFont();
    // The hand of the system stands for the help program's cursor.
    if (!m_hLinkCursor)
        m_hLinkCursor = ::LoadCursor(nullptr, IDC_HAND);
    if (m_tooltip.Create(this, 0)) {
        CRect client;
        GetClientRect(&client);
        m_tooltip.AddTool(this, m_strTipText, &client, 1);
    }
    CStatic::PreSubclassWindow();
}

BOOL CHyperLinkCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (::IsWindow(m_tooltip.GetSafeHwnd()))
        m_tooltip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

HBRUSH CHyperLinkCtrl::CtlColor(CDC* pDC, UINT /*nCtlColor*/)
{
    pDC->SetTextColor(m_bOver ? m_crHover : m_crLink);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

BOOL CHyperLinkCtrl::OnSetCursor(CWnd* /*pWnd*/, UINT /*nHitTest*/, UINT /*message*/)
{
    if (!m_hLinkCursor)
        return FALSE;
    ::SetCursor(m_hLinkCursor);
    return TRUE;
}

void CHyperLinkCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CStatic::OnMouseMove(nFlags, point);
    if (!m_bOver) {
        m_bOver = TRUE;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        SetCapture();
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        return;
    EndHover();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CHyperLinkCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse: the link is no longer under it as far as we know.
    if (m_bOver && (!pWnd || pWnd->GetSafeHwnd() != m_hWnd))
        EndHover();
    CStatic::OnCaptureChanged(pWnd);
}

void CHyperLinkCtrl::EndHover()
{
    if (!m_bOver)
        return;
    m_bOver = FALSE;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
