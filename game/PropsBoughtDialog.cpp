/*
 * Runs a popup whose window comes and goes while the object keeps its fonts and props id.
 * ShowSuccess creates the window when there is none, which runs OnInitDialog to place it and load
 * the bitmaps; OnPaint then draws from those bitmaps and m_nPropsId, so the id has to be set
 * before showing. Closing destroys the window, and the next ShowSuccess builds it anew.
 */
#include "game/PropsBoughtDialog.h"

#include "game/PropsDrawing.h"

IMPLEMENT_DYNAMIC(PropsBoughtDialog, CDialog)

BEGIN_MESSAGE_MAP(PropsBoughtDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_COMMAND(IDC_BOUGHT_CLOSE, OnClosePopup)
    ON_COMMAND(IDC_BOUGHT_CONFIRM, OnClosePopup)
END_MESSAGE_MAP()

PropsBoughtDialog::PropsBoughtDialog() : CDialog(IDD_PROPS_BOUGHT)
{
    CreatePropsFont(m_titleFont, 13);
    CreatePropsFont(m_priceFont, 13, FW_BOLD);
    CreatePropsFont(m_unitFont, 13);
    CreatePropsFont(m_headlineFont, 15);
}

PropsBoughtDialog::~PropsBoughtDialog()
{
    // The window goes first, so no paint can ask for the bitmaps freed below.
    if (m_hWnd)
        DestroyWindow();
    FreePropsBitmaps({ &m_background, &m_pictures[0], &m_pictures[1] });
}

void PropsBoughtDialog::ShowSuccess(CWnd* pParent)
{
    if (!m_hWnd && !Create(IDD_PROPS_BOUGHT, pParent))
        return;
    // A window still open from an earlier purchase is repainted, since the props id may have
    // changed.
    Invalidate();
    ShowWindow(SW_SHOW);
}

void PropsBoughtDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BOUGHT_CONFIRM, m_confirmButton);
}

BOOL PropsBoughtDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    MoveToMainWindowCorner(this, PROPS_SMALL_RIGHT_GAP, PROPS_SMALL_BOTTOM_GAP, PROPS_SMALL_WIDTH, PROPS_SMALL_HEIGHT);
    MakeColorKeyed(this);
    LoadSmallPopupImages(m_background, m_pictures);
    return TRUE;
}

void PropsBoughtDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    StretchPropsBitmap(&dc, m_background, client);
    DrawPropsText(&dc, 6, 6, "购买结果", &m_titleFont, RGB(210, 249, 162));
    DrawPropsText(&dc, 97, 56, "恭喜您，购买成功！", &m_headlineFont, RGB(82, 97, 63));
    DrawSmallPopupProps(&dc, m_nPropsId, m_pictures, &m_priceFont, &m_unitFont);
}

LRESULT PropsBoughtDialog::OnNcHitTest(CPoint point)
{
    // The close button lies inside the strip but is a child window with its own hit test, so it
    // still takes clicks.
    return CaptionStripHitTest(this, point, PROPS_SMALL_CAPTION, CDialog::OnNcHitTest(point));
}

void PropsBoughtDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    PlaceSmallPopupButtons(this, IDC_BOUGHT_CLOSE, IDC_BOUGHT_CONFIRM);
}
