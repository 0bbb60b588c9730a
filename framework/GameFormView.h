// CGameFormView: the base of every pane the game's frame splits its client area into. Each
// subclass names its form template. A pane in a splitter's cell sits one pixel outside the
// cell on every side, so that its border falls under the splitter, and no pane erases its
// background: its children and its own painting cover it. UI thread only.
#pragma once

#include "platform/mfc/FormView.h"

class CGameApp;

class CGameFormView : public CFormView {
    DECLARE_DYNAMIC(CGameFormView)
public:
    // 1 to 3. Hiding tells the skin library first.
    virtual void ShowPane(BOOL bShow);
    // The whole pane, erased and painted at once.
    virtual void Redraw();
    virtual CGameApp* GetApp();

protected:
    explicit CGameFormView(UINT nIDTemplate) : CFormView(nIDTemplate) { }

    // TRUE when the client size changed to one with neither side 0: the new size is stored
    // and the derived pane lays itself out. The view's own size handling is not run.
    afx_msg BOOL OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    // The client size of the last WM_SIZE that changed it.
    int m_nLastWidth { 0 };
    int m_nLastHeight { 0 };

    DECLARE_MESSAGE_MAP()
};
