// MFC's CFormView: a view that is a child dialog made from a template (the template has
// WS_CHILD and no frame of its own), created by its frame through the run-time class as
// any view. Its data exchange runs at the initial update, and its dialog manager takes the
// keys of its controls. UI thread only.
#pragma once

#include "platform/mfc/View.h"

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
        CCreateContext* pContext = nullptr) override;
    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    explicit CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)) { }
    explicit CFormView(LPCSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) { }

    // The controls draw the form; nothing else does.
    void OnDraw(CDC* pDC) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // A form leaves its focus to its activation.
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    LPCSTR m_lpszTemplateName { nullptr };

    DECLARE_MESSAGE_MAP()

private:
    // The context of the frame's CreateView, until the window's WM_CREATE has seen it.
    CCreateContext* m_pCreateContext { nullptr };
};
