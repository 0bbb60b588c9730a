// CHtmlCtrl: an HTML view that lives as a control of a dialog or form in place of a static
// placeholder. It is a member of its dialog, so its window never deletes it, and a click on it
// does not activate a frame as a view's would. UI thread only.
#pragma once

#include "framework/FixHtmlView.h"

class CHtmlCtrl : public CFixHtmlView {
    DECLARE_DYNAMIC(CHtmlCtrl)
public:
    CHtmlCtrl() = default;

    // Takes the place (and the id) of the parent's control nID; FALSE, creating nothing, when
    // the parent has no such control.
    BOOL CreateFromStatic(UINT nID, CWnd* pParent);

protected:
    void PostNcDestroy() override { }

    afx_msg void OnDestroy();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

    DECLARE_MESSAGE_MAP()
};
