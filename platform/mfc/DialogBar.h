// MFC's CDialogBar: a form docked at the top of its frame (CBRS_TOP; CBRS_BOTTOM: the
// bottom), as tall as its template, laid out with the frame's control bars; the commands of
// its controls reach the frame. With CBRS_TOOLTIPS each control whose id has a string
// resource "prompt\ntip" shows the tip. UI thread only.
#pragma once

#include "platform/mfc/ToolTipCtrl.h"
#include "platform/mfc/Wnd.h"

#include <memory>

#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_TOOLTIPS 0x0010L
// The status bar's prompt: the program has no status bar, so nothing shows it.
#define CBRS_FLYBY 0x0020L
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

class CDialogBar : public CWnd {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    ~CDialogBar() override;

    virtual BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID);
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
    {
        return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
    }
    DWORD GetBarStyle() const { return m_dwStyle; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The template's size, in pixels.
    CSize m_sizeDefault;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void AddToolTips();

    DWORD m_dwStyle { 0 };
    std::unique_ptr<CToolTipCtrl> m_toolTip;
};
