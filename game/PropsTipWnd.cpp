/*
 * Paints a small bubble window in two bands: the tiled background with the text above, and below
 * it a strip in the colour key with the arrow bitmap. SetTip may come before or after the window
 * is created, since it only stores the values OnPaint reads and asks for a repaint when there is a
 * window.
 */
#include "game/PropsTipWnd.h"

#include "framework/GameDrawing.h"
#include "game/PropsDrawing.h"
#include "platform/skin/zvSkin.h"

IMPLEMENT_DYNAMIC(PropsTipWnd, CDialog)

BEGIN_MESSAGE_MAP(PropsTipWnd, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

PropsTipWnd::PropsTipWnd() : CDialog(IDD_PROPS_TIP), m_background(zvSkinGetBitmapRes("PropsTipBK")) { }

PropsTipWnd::~PropsTipWnd()
{
    if (m_hWnd)
        DestroyWindow();
    FreePropsBitmaps({ &m_arrow });
}

void PropsTipWnd::SetTip(LPCSTR lpszText, int nArrowOffset)
{
    m_strText = lpszText;
    m_nArrowOffset = nArrowOffset;
    if (m_hWnd)
        Invalidate();
}

BOOL PropsTipWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreatePropsFont(m_font, 13);
    FreePropsBitmaps({ &m_arrow });
    m_arrow = LoadPropsBitmap("PropsArrow.bmp");
    MakeColorKeyed(this);
    return TRUE;
}

void PropsTipWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // At a client height of 30 the strip starts at 22, and an arrow offset of 26 puts the arrow at
    // 26 to 41.
    const int strip = client.bottom - kArrowHeight;
    TileBitmap(&dc, CRect(client.left, client.top, client.right, strip), m_background, RGB(255, 255, 255));
    DrawPropsText(&dc, 8, 3, m_strText, &m_font, RGB(0, 0, 0));
    const CRect arrow(m_nArrowOffset, strip, m_nArrowOffset + kArrowWidth, client.bottom);
    dc.FillSolidRect(CRect(client.left, strip, arrow.left, client.bottom), PROPS_COLOR_KEY);
    dc.FillSolidRect(CRect(arrow.right, strip, client.right, client.bottom), PROPS_COLOR_KEY);
    StretchPropsBitmap(&dc, m_arrow, arrow);
}
