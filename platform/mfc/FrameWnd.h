// MFC's CFrameWnd: a top-level window whose client area holds control bars and one pane
// (a view or a splitter, id AFX_IDW_PANE_FIRST) laid out on every size change, with an
// active view that gets the focus and the commands first. Made by a document template
// (LoadFrame with the template's resource id) and deleted when its window is destroyed;
// closing the main frame ends the application. UI thread only.
#pragma once

#include "platform/mfc/Wnd.h"

class CDocTemplate;
class CDocument;
class CView;

#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF

// What a frame and its views are created with.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass { nullptr };
    CDocument* m_pCurrentDoc { nullptr };
    CDocTemplate* m_pNewDocTemplate { nullptr };
    CView* m_pLastView { nullptr };
    CFrameWnd* m_pCurrentFrame { nullptr };
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const CRect rectDefault;

    CFrameWnd() = default;
    ~CFrameWnd() override;

    // lpszMenuName names the frame's menu resource: the frame shows it when the resource has
    // one, and destroys it with itself whether or not it still shows.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
        CCreateContext* pContext = nullptr);
    // Title from the resource string nIDResource, icon from the resource icon of that id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
        CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // A view of the context's class as child nID; null when it could not be made.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    virtual CDocument* GetActiveDocument();
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    // Shows the frame (-1: as it is, restored when minimised) and brings it to the top.
    virtual void ActivateFrame(int nCmdShow = -1);
    // The first layout: WM_INITIALUPDATE to every view, the show command, the title.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // With FWS_ADDTOTITLE the document's title joins the frame's.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }
    // The active view (and its document) first, then the frame, then the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The view of the context's class fills the client; a derived frame makes its panes.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

    CView* m_pViewActive { nullptr };
    CString m_strTitle;
    HMENU m_hMenuDefault { nullptr };

    DECLARE_MESSAGE_MAP()

private:
    bool m_bInRecalcLayout { false };
};

namespace vinq::mfc {
// The class of frames and views: double clicks, redraw on resize, the arrow, the window
// colour behind.
LPCSTR FrameOrViewClass();
} // namespace vinq::mfc
