// HoverListCtrl: a list control that knows whether the pointer is over it, asking for the
// leave notice on the first move inside. UI thread only.
#pragma once

#include "platform/mfc/ListCtrl.h"

class HoverListCtrl : public CListCtrl {
public:
    BOOL IsPointerInside() const { return m_bInside; }

protected:
    void PostNcDestroy() override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bInside { FALSE };
};
