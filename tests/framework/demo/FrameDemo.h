// The frame of the window test: a single-document frame titled "框架测试", without a menu
// bar, whose client area skin splitters divide as the game's frame does: the table on the
// left, a column of three panes on the right ("上", "中", "下"), each pane a view that fills
// itself with its own colour and draws its name. Mode 2 tiles the bars with two bitmaps
// made here.
#pragma once

#include "framework/SkinSplitterWnd.h"
#include "platform/mfc/Mfc.h"

namespace FrameDemo {

const UINT kResource = 128;
const int kTileSize = 4;
const int kTopHeight = 160;
const int kMiddleHeight = 200;

// The title string of the frame's resource id.
void RegisterResources();
// The colour of the bar bitmaps' pixel (x, y), both kTileSize square.
COLORREF BarPixel(bool vertical, int x, int y);
// The width of the table pane on a screen of this width, as the game's frame has it.
int TableWidth(int screenWidth);

} // namespace FrameDemo

class CDemoDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoDoc)
};

class CDemoPaneView : public CView {
    DECLARE_DYNCREATE(CDemoPaneView)
public:
    void SetLook(LPCSTR name, COLORREF fill);
    void OnDraw(CDC* pDC) override;

private:
    CString m_strName;
    COLORREF m_crFill { RGB(255, 255, 255) };
    CFont m_font;
};

class CDemoFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CDemoFrame)
public:
    // The look of the next frame's splitters: 0 plain, 2 skinned.
    static int s_nDrawMode;

    CSkinSplitterWnd m_wndColumns;
    CSkinSplitterWnd m_wndRight;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

private:
    CBitmap m_bmpVertical;
    CBitmap m_bmpHorizontal;
};
