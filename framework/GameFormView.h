// CGameFormView: the base of every pane the game's frame splits its client area into. Each
// subclass names its form template. The operations declared pure are the client shell's.
// UI thread only.
#pragma once

#include "platform/mfc/FormView.h"

class CGameApp;

class CGameFormView : public CFormView {
    DECLARE_DYNAMIC(CGameFormView)
public:
    // 1 to 3.
    virtual void ShowPane(BOOL bShow) = 0;
    virtual void Redraw() = 0;
    virtual CGameApp* GetApp();

protected:
    explicit CGameFormView(UINT nIDTemplate) : CFormView(nIDTemplate) { }

    // The client size of the last WM_SIZE that changed it.
    int m_nLastWidth { 0 };
    int m_nLastHeight { 0 };
};
