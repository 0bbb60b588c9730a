// CHyperLinkCtrl: a static text that behaves as a link: its own colour (the hover colour
// while the mouse is over it), optionally underlined, the hand cursor, a tooltip with its
// text, and STN_CLICKED to its parent. While the mouse is over it the link holds the capture;
// losing the capture to another window ends the hover. UI thread only.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/GdiObject.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/ToolTipCtrl.h"

class CHyperLinkCtrl : public CStatic {
    DECLARE_DYNAMIC(CHyperLinkCtrl)
public:
    CHyperLinkCtrl();

    // A hover colour of -1 is the system's highlight colour.
    void SetColours(COLORREF crLink, COLORREF crVisited, COLORREF crHover = static_cast<COLORREF>(-1));
    COLORREF GetLinkColour() const { return m_crLink; }
    COLORREF GetVisitedColour() const { return m_crVisited; }
    COLORREF GetHoverColour() const { return m_crHover; }
    // Null shows no cursor of the link's own.
    void SetLinkCursor(HCURSOR hCursor) { m_hLinkCursor = hCursor; }
    HCURSOR GetLinkCursor() const { return m_hLinkCursor; }
    void SetUnderline(BOOL bUnderline, BOOL bRedraw = TRUE);
    BOOL GetUnderline() const { return m_bUnderline; }
    BOOL IsOver() const { return m_bOver; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    DECLARE_MESSAGE_MAP()

private:
    // Our own font: the current one, underlined as the flag says.
    void RemakeFont();
    void EndHover();

    COLORREF m_crLink { RGB(0, 0, 238) };
    COLORREF m_crVisited { RGB(85, 26, 139) };
    COLORREF m_crHover;
    BOOL m_bOver { FALSE };
    BOOL m_bUnderline { FALSE };
    CString m_strTipText;
    CFont m_font;
    HCURSOR m_hLinkCursor { nullptr };
    CToolTipCtrl m_tooltip;
};
