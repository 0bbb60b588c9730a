// MFC's CView and CScrollView: a child window that shows its document, draws in OnDraw
// from WM_PAINT, gets WM_INITIALUPDATE when its frame is first shown, and becomes the
// frame's active view (with the focus) when clicked. Made by run-time class; deleted when
// its window is destroyed. UI thread only.
#pragma once

#include "platform/mfc/Wnd.h"

class CDocument;

#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CDocument* GetDocument() const { return m_pDocument; }
    // The view's map, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    virtual void OnInitialUpdate();
    // The activated view takes the focus when its top-level window is active.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnPrepareDC(CDC* pDC);
    virtual void OnDraw(CDC* pDC) = 0;
    // The default repaints the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);

protected:
    CView() = default;
    ~CView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

    CDocument* m_pDocument { nullptr };

    DECLARE_MESSAGE_MAP()

private:
    friend class CDocument;
};

// A view with a logical size. Our windows have no scroll bars: the view never scrolls and
// keeps no bars, which is all a total of 0 x 0 asks.
class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    static const SIZE sizeDefault;

    void SetScrollSizes(
        int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault, const SIZE& sizeLine = sizeDefault);
    CSize GetTotalSize() const { return m_totalLog; }
    CPoint GetScrollPosition() const { return CPoint(0, 0); }
    void OnPrepareDC(CDC* pDC) override;

protected:
    CScrollView() = default;

    afx_msg void OnSize(UINT nType, int cx, int cy);

    int m_nMapMode { MM_TEXT };
    CSize m_totalLog;

    DECLARE_MESSAGE_MAP()

private:
    void HideBars();
};
