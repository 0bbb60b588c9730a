// CGameFormView: the base of every pane the game's frame splits its client area into. Each
// subclass names its form template. The operations declared pure are the client shell's.
// UI thread only.
#pragma once

#include "platform/mfc/View.h"

class CGameApp;

// The panes are form views; until the form view of the MFC layer is here, the pane keeps its
// template id and is a view with a logical size, which is what a form view is below.
class CGameFormView : public CScrollView {
    DECLARE_DYNAMIC(CGameFormView)
public:
    // 1 to 3.
    virtual void ShowPane(BOOL bShow) = 0;
    virtual void Redraw() = 0;
    virtual CGameApp* GetApp();

protected:
    explicit CGameFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) { }

    UINT m_nIDTemplate;
    // The client size of the last WM_SIZE that changed it.
    int m_nLastWidth { 0 };
    int m_nLastHeight { 0 };
};
