/*
 * Shows the offer and leaves the buying to the base class. The constructor fixes the props id,
 * which selects the text lines, the picture and the price in OnPaint. ShowOffer creates the window
 * on demand, and OnInitDialog then makes the fonts and loads the bitmaps. Closing ends any wait
 * before it destroys the window, while the object stays ready for the next offer.
 */
#include "game/PropsRecommendDialog.h"

#include "game/PropsDrawing.h"
#include "game/PropsRecords.h"
#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(PropsRecommendDialog, CPropsPurchaseDlg)

BEGIN_MESSAGE_MAP(PropsRecommendDialog, CPropsPurchaseDlg)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_COMMAND(IDC_RECOMMEND_BUY, OnBuy)
    ON_COMMAND(IDC_RECOMMEND_CLOSE, OnClosePopup)
END_MESSAGE_MAP()

PropsRecommendDialog::PropsRecommendDialog(int nPropsId)
    : CPropsPurchaseDlg(IDD_PROPS_RECOMMEND, nullptr, IDC_RECOMMEND_BUY, PROPS_SOURCE_RECOMMEND, PROPS_SMALL_CAPTION)
{
    // The default id 0 matches no props; OnPaint then stops after the background and title.
    SetPropsId(nPropsId);
}

PropsRecommendDialog::~PropsRecommendDialog()
{
    if (m_hWnd)
        DestroyWindow();
    FreePropsBitmaps({ &m_background, &m_pictures[0], &m_pictures[1] });
}

void PropsRecommendDialog::ShowOffer(CBuyResultDlg* pResultDlg)
{
    // Set before the window is looked at, so an offer already open gets the new dialog too.
    SetResultDialog(pResultDlg);
    if (!m_hWnd && !Create(IDD_PROPS_RECOMMEND, AfxGetMainWnd()))
        return;
    ShowWindow(SW_SHOW);
}

void PropsRecommendDialog::DoDataExchange(CDataExchange* pDX)
{
    CPropsPurchaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECOMMEND_BUY, m_buyButton);
}

BOOL PropsRecommendDialog::OnInitDialog()
{
    CPropsPurchaseDlg::OnInitDialog();
    // The table scene builds this dialog with the application, before any font can be made.
    CreatePropsFont(m_titleFont, 13);
    CreatePropsFont(m_priceFont, 13, FW_BOLD);
    CreatePropsFont(m_textFont, 13);
    MoveToMainWindowCorner(this, PROPS_SMALL_RIGHT_GAP, PROPS_SMALL_BOTTOM_GAP, PROPS_SMALL_WIDTH, PROPS_SMALL_HEIGHT);
    MakeColorKeyed(this);
    LoadSmallPopupImages(m_background, m_pictures);
    return TRUE;
}

void PropsRecommendDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    StretchPropsBitmap(&dc, m_background, client);
    DrawPropsText(&dc, 6, 6, "推荐", &m_titleFont, RGB(210, 249, 162));
    // Also guards the kLines index below, which is the id less 1.
    if (!FindProps(m_nPropsId))
        return;
    const COLORREF ink = RGB(82, 97, 63);
    CFont* old = dc.SelectObject(&m_textFont);
    // The font's height sets the line step: at 13 the lines start at y 38, 53, 68 and 83.
    const int h = dc.GetTextExtent(CString("dd")).cy;
    // The width of the words before the blank in the third line of props 2. If it is 52, the "30"
    // starts at x 95 + 52 + 4 = 151.
    const int gap = dc.GetTextExtent(CString("马上升到")).cx;
    dc.SelectObject(old);
    static const char* const kLines[2][4] = {
        { "  今天发挥不好哦？", "积分是负的呢>_<！", "试试它马上清除负分", "哦！" },
        { "  游戏积分好像不够", "高呢>_<，试试它，", "马上升到    分哦！", "" },
    };
    for (int line = 0; line < 4; ++line)
        DrawPropsText(&dc, 95, 38 + line * (2 + h), kLines[m_nPropsId - 1][line], &m_textFont, ink);
    // Drawn after the lines, into the spaces left in line index 2, to give the number its own
    // colour. Changing that line's wording means changing the measured text as well.
    if (m_nPropsId == PROPS_LIFT_TO_30)
        DrawPropsText(&dc, 95 + gap + 4, 38 + 2 * (2 + h), "30", &m_textFont, RGB(253, 116, 49));
    DrawSmallPopupProps(&dc, m_nPropsId, m_pictures, &m_priceFont, &m_textFont);
}

void PropsRecommendDialog::OnSize(UINT nType, int cx, int cy)
{
    CPropsPurchaseDlg::OnSize(nType, cx, cy);
    PlaceSmallPopupButtons(this, IDC_RECOMMEND_CLOSE, IDC_RECOMMEND_BUY);
}

void PropsRecommendDialog::OnClosePopup()
{
    // Must precede DestroyWindow: the wait text belongs to the application and would outlive this
    // window, and the timer is killed through the window's handle.
    StopWaiting();
    DestroyWindow();
}
