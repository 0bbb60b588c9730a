#include "game/BuyPropsDlg.h"

#include "game/CardApp.h"
#include "game/MainFrame.h"
#include "game/PropsDrawing.h"
#include "game/PropsRecords.h"

IMPLEMENT_DYNAMIC(CBuyPropsDlg, CPropsPurchaseDlg)

BEGIN_MESSAGE_MAP(CBuyPropsDlg, CPropsPurchaseDlg)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_WM_SETCURSOR()
    ON_COMMAND(IDC_BUY_PROPS_BUY, OnBuy)
    ON_STN_CLICKED(IDC_BUY_PROPS_MEMBER, OnBecomeMember)
    ON_COMMAND(IDC_BUY_PROPS_CLOSE, OnClosePopup)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kPriceBlue = RGB(10, 100, 150);
constexpr COLORREF kRed = RGB(255, 0, 0);

BOOL LookingOn()
{
    CCardApp* app = PropsApp();
    return app && app->IsLookOn();
}

} // namespace

CBuyPropsDlg::CBuyPropsDlg(LPCSTR lpszTitle)
    : CPropsPurchaseDlg(IDD_BUY_PROPS, nullptr, IDC_BUY_PROPS_BUY, PROPS_SOURCE_BAR, PropsPopupLook::kCaptionHeight)
    , m_strTitle(lpszTitle)
{
    CreatePropsFont(m_boldFont, 14, FW_BOLD);
    CreatePropsFont(m_textFont, 13);
    CreatePropsFont(m_boldTextFont, 13, FW_BOLD);
    CreatePropsFont(m_smallFont, 12);
}

CBuyPropsDlg::~CBuyPropsDlg()
{
    if (m_hWnd)
        DestroyWindow();
    FreeImages();
}

BOOL CBuyPropsDlg::CreatePopup(CWnd* pParent) { return Create(IDD_BUY_PROPS, pParent); }

void CBuyPropsDlg::DoDataExchange(CDataExchange* pDX)
{
    CPropsPurchaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BUY_PROPS_BUY, m_buyButton);
}

BOOL CBuyPropsDlg::OnInitDialog()
{
    CPropsPurchaseDlg::OnInitDialog();
    m_look.Open(this, IDC_BUY_PROPS_MEMBER);
    LoadImages();
    return TRUE;
}

void CBuyPropsDlg::LoadImages()
{
    FreeImages();
    m_memberMark = LoadPropsBitmap("toolzuan.bmp");
    LoadPropsPicture(m_discountBadge, "zhe.png");
}

void CBuyPropsDlg::FreeImages()
{
    FreePropsBitmaps({ &m_memberMark });
    m_discountBadge.Destroy();
}

void CBuyPropsDlg::OnPaint()
{
    CPaintDC dc(this);
    const PropsInfo* props = FindProps(m_nPropsId);
    if (!props)
        return;
    CRect client;
    GetClientRect(&client);
    m_look.DrawFrame(&dc, client, m_strTitle, m_nPropsId);
    const CRect box = PropsPopupLook::PictureBox();
    const CSize note = DrawPropsText(&dc, box.left + 2, box.bottom + 3, "购买成功后，自动", &m_smallFont, kGrey);
    DrawPropsText(&dc, box.left + 2, box.bottom + 6 + note.cy, "在当前游戏中使用", &m_smallFont, kGrey);

    int y = box.top;
    y += DrawPropsText(&dc, box.right + 15, y, props->lpszName, &m_boldFont, kBlack).cy + 3;
    y += DrawPropsText(&dc, box.right + 9, y, props->lpszEffect, &m_smallFont, kGrey).cy + 16;
    const int priceX = box.right + 15;
    CSize label = DrawPropsText(&dc, priceX, y, "道具价格：", &m_textFont, kBlack);
    DrawPropsText(&dc, priceX + label.cx, y, props->lpszPriceText, &m_boldTextFont, kPriceBlue);
    const int memberY = y + label.cy + 12;
    label = DrawPropsText(&dc, priceX, memberY, "会员价格：", &m_textFont, kBlack);
    DrawPropsText(&dc, priceX + label.cx, memberY, props->lpszMemberPriceText, &m_boldTextFont, kRed);

    const CRect badge(box.right + 146, memberY - 4, box.right + 166, memberY + 16);
    m_discountBadge.Draw(dc.GetSafeHdc(), badge);
    const CRect mark(badge.right + 10, badge.top + 4, badge.right + 25, badge.top + 16);
    StretchPropsBitmap(&dc, m_memberMark, mark);
    // 113 px right of the member price's start when "会员价格：" is 13 px a character, so just
    // right of the mark: placed by the mark, the link clears it whatever the font measures.
    if (CWnd* link = GetDlgItem(IDC_BUY_PROPS_MEMBER))
        link->MoveWindow(mark.right + 2, memberY, 55, 16);

    const int bottomY = client.bottom - 36;
    CCardApp* app = PropsApp();
    if (LookingOn()) {
        DrawPropsText(&dc, 160, bottomY, "旁观状态无法购买", &m_boldFont, kBlack);
    } else if (app && app->IsPlayerMember(app->GetUserId())) {
        label = DrawPropsText(&dc, box.right + 15, bottomY, "您仅需支付：", &m_boldFont, kBlack);
        DrawPropsText(&dc, box.right + 15 + label.cx - 3, bottomY, props->lpszMemberPriceText, &m_boldFont, kRed);
    } else {
        label = DrawPropsText(&dc, box.right + 15, bottomY, "您需要支付：", &m_boldFont, kBlack);
        DrawPropsText(&dc, box.right + 15 + label.cx - 3, bottomY, props->lpszPriceText, &m_boldFont, kPriceBlue);
    }
}

void CBuyPropsDlg::OnSize(UINT nType, int cx, int cy)
{
    CPropsPurchaseDlg::OnSize(nType, cx, cy);
    if (CWnd* close = GetDlgItem(IDC_BUY_PROPS_CLOSE))
        close->MoveWindow(356, 6, 16, 16);
    if (CWnd* buy = GetDlgItem(IDC_BUY_PROPS_BUY)) {
        buy->MoveWindow(283, 142, 85, 34);
        buy->EnableWindow(!LookingOn());
    }
}

HBRUSH CBuyPropsDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (!pWnd || pWnd->GetDlgCtrlID() != IDC_BUY_PROPS_MEMBER)
        return CPropsPurchaseDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    return PropsPopupLook::LinkColor(pDC);
}

BOOL CBuyPropsDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    return PropsPopupLook::SetLinkCursor(pWnd, IDC_BUY_PROPS_MEMBER)
        || CPropsPurchaseDlg::OnSetCursor(pWnd, nHitTest, message);
}

void CBuyPropsDlg::OnBecomeMember()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->ToggleMemberShop();
}

void CBuyPropsDlg::OnClosePopup()
{
    StopWaiting();
    DestroyWindow();
}
