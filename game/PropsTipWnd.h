// PropsTipWnd: the props bar's tip (dialog 301), a borderless popup that paints itself as a
// speech bubble: the props name on the skin's "PropsTipBK" and an arrow at the bottom
// pointing down at the props button, the strip around the arrow see-through. The props bar
// creates it once and fills, moves, shows and hides it. UI thread only.
#pragma once

#include "platform/mfc/Dialog.h"
#include "platform/mfc/GdiObject.h"
#include "platform/mfc/MessageMap.h"

constexpr UINT IDD_PROPS_TIP = 301;

class PropsTipWnd : public CDialog {
    DECLARE_DYNAMIC(PropsTipWnd)
public:
    PropsTipWnd();
    ~PropsTipWnd() override;

    BOOL CreateTip(CWnd* pParent) { return Create(IDD_PROPS_TIP, pParent); }
    void SetTip(LPCSTR lpszText, int nArrowOffset);
    const CString& GetText() const { return m_strText; }
    int GetArrowOffset() const { return m_nArrowOffset; }

    // The height of the arrow's strip at the bottom and the arrow's width.
    static constexpr int kArrowHeight = 8;
    static constexpr int kArrowWidth = 15;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    CString m_strText;
    CFont m_font;
    HBITMAP m_background { nullptr };
    int m_nArrowOffset { 0 };
    HBITMAP m_arrow { nullptr };
};
