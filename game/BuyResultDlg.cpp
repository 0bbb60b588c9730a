#include "game/BuyResultDlg.h"

#include "game/CardApp.h"
#include "framework/GameFrameWnd.h"
#include "framework/GameTableView.h"
#include "game/PropsDrawing.h"
#include "net/NetLog.h"
#include "platform/base/Gbk.h"

#include <cstring>
#include <string_view>

IMPLEMENT_DYNAMIC(CBuyResultDlg, CDialog)

BEGIN_MESSAGE_MAP(CBuyResultDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_WM_SETCURSOR()
    ON_COMMAND(IDC_RESULT_CLOSE, OnCloseResult)
    ON_COMMAND(IDC_RESULT_CONFIRM, OnConfirm)
    ON_COMMAND(IDC_RESULT_RECHARGE, OnRecharge)
    ON_STN_CLICKED(IDC_RESULT_FORGOT_PASSWORD, OnForgotPassword)
END_MESSAGE_MAP()

namespace {

const CRect kPictureBox = PropsPopupLook::PictureBox();

BOOL OwnMember()
{
    CCardApp* app = PropsApp();
    return app && app->IsPlayerMember(app->GetUserId());
}

} // namespace

CBuyResultDlg::CBuyResultDlg() : CDialog(IDD_BUY_RESULT)
{
    m_headlineFont.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
        DRAFT_QUALITY, VARIABLE_PITCH, "楷体_GB2312");
    CreatePropsFont(m_messageFont, 14);
}

CBuyResultDlg::~CBuyResultDlg()
{
    if (m_hWnd)
        DestroyWindow();
    FreeImages();
}

PropsResultState CBuyResultDlg::ResultState(const PropsPurchaseRecord& record, int nSafeBoxSilver, BOOL bMember,
    CString& strMessage)
{
    const std::string_view field(record.szResult, sizeof record.szResult);
    const std::string_view text = field.substr(0, field.find('\0'));
    strMessage = CString(text.data(), static_cast<int>(text.size()));
    if (record.bSuccess)
        return PROPS_RESULT_SUCCESS;
    if (text == PROPS_TEXT_TOO_LITTLE_SILVER && nSafeBoxSilver != -1) {
        const long long shortfall = static_cast<long long>(PropsPrice(record.nPropsId, bMember)) - nSafeBoxSilver;
        strMessage.Format("保险箱银两不足（差%lld两），请充值后重试！", shortfall);
        return PROPS_RESULT_SHORTFALL;
    }
    if (text == PROPS_TEXT_PAYMENT_FAILED) {
        strMessage = "您今天使用银两将超过200万两，请设置保护密码后再进行购买。";
        return PROPS_RESULT_DAILY_LIMIT;
    }
    if (text == PROPS_TEXT_WRONG_PASSWORD || text == PROPS_TEXT_NO_PASSWORD) {
        strMessage = "密码输入错误或今日使用银子达上限，请重试或联系Zorvu客服！";
        return PROPS_RESULT_PASSWORD;
    }
    return PROPS_RESULT_FAILED;
}

void CBuyResultDlg::ShowBuyResult(const PropsPurchaseRecord* pRecord, int nSafeBoxSilver)
{
    if (!pRecord)
        return;
    m_nPropsId = pRecord->nPropsId;
    m_nSafeBoxSilver = nSafeBoxSilver;
    CString message;
    m_nState = ResultState(*pRecord, nSafeBoxSilver, OwnMember(), message);
    GbkCopyField(m_szMessage, sizeof m_szMessage, message);
    if (!m_hWnd) {
        CGameFrameWnd* frame = GetGameMainFrame();
        if (!Create(IDD_BUY_RESULT, frame ? frame->GetTableView() : nullptr))
            return;
    }
    ShowStateButtons();
    Invalidate();
    ShowWindow(SW_SHOW);
    NetLogPrint("props %d: the result shows state %d%s%s", m_nPropsId, static_cast<int>(m_nState), *m_szMessage ? ": " : "",
        m_szMessage);
}

void CBuyResultDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESULT_RECHARGE, m_rechargeButton);
    DDX_Control(pDX, IDC_RESULT_CONFIRM, m_confirmButton);
}

BOOL CBuyResultDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_look.Open(this, IDC_RESULT_FORGOT_PASSWORD);
    LoadImages();
    ShowStateButtons();
    return TRUE;
}

void CBuyResultDlg::LoadImages()
{
    FreeImages();
    LoadPropsPicture(m_smile, "smile.png");
    LoadPropsPicture(m_cry, "cry.png");
}

void CBuyResultDlg::FreeImages()
{
    m_smile.Destroy();
    m_cry.Destroy();
}

void CBuyResultDlg::ShowStateButtons()
{
    if (!m_hWnd)
        return;
    const BOOL recharge = m_nState == PROPS_RESULT_SHORTFALL && m_nSafeBoxSilver != -1;
    if (CWnd* button = GetDlgItem(IDC_RESULT_RECHARGE))
        button->ShowWindow(recharge ? SW_SHOW : SW_HIDE);
    if (CWnd* button = GetDlgItem(IDC_RESULT_CONFIRM))
        button->ShowWindow(recharge ? SW_HIDE : SW_SHOW);
    if (CWnd* link = GetDlgItem(IDC_RESULT_FORGOT_PASSWORD))
        link->ShowWindow(m_nState == PROPS_RESULT_PASSWORD ? SW_SHOW : SW_HIDE);
}

void CBuyResultDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!FindProps(m_nPropsId))
        return;
    CRect client;
    GetClientRect(&client);
    m_look.DrawFrame(&dc, client, m_strTitle, m_nPropsId);
    const BOOL success = m_nState == PROPS_RESULT_SUCCESS;
    const CRect face(kPictureBox.right + 20, kPictureBox.top + 20, kPictureBox.right + 44, kPictureBox.top + 44);
    (success ? m_smile : m_cry).Draw(dc.GetSafeHdc(), face);
    const CSize headline = DrawPropsText(&dc, kPictureBox.right + 46, kPictureBox.top + 22,
        success ? "恭喜您，购买成功！" : "很遗憾，购买失败！", &m_headlineFont, RGB(0, 0, 0));
    CString message;
    if (success)
        message = m_nPropsId == PROPS_CLEAR_NEGATIVE ? "（您当前的积分已为0）" : "（您当前的积分已为30）";
    else
        message.Format("（%s）", m_szMessage);
    CRect text(kPictureBox.right + 40, kPictureBox.top + 32 + headline.cy, 360, 132);
    CFont* old = dc.SelectObject(&m_messageFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(message, &text, DT_LEFT | DT_WORDBREAK);
    dc.SelectObject(old);
}

LRESULT CBuyResultDlg::OnNcHitTest(CPoint point)
{
    return CaptionStripHitTest(this, point, PropsPopupLook::kCaptionHeight, CDialog::OnNcHitTest(point));
}

void CBuyResultDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    const struct {
        int id;
        CRect rect;
    } places[] = {
        { IDC_RESULT_CLOSE, CRect(356, 6, 372, 22) },
        { IDC_RESULT_CONFIRM, CRect(147, 142, 232, 176) },
        { IDC_RESULT_RECHARGE, CRect(147, 142, 232, 176) },
        { IDC_RESULT_FORGOT_PASSWORD, CRect(237, 160, 292, 176) },
    };
    for (const auto& place : places)
        if (CWnd* control = GetDlgItem(place.id))
            control->MoveWindow(&place.rect);
}

HBRUSH CBuyResultDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (!pWnd || pWnd->GetDlgCtrlID() != IDC_RESULT_FORGOT_PASSWORD)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    return PropsPopupLook::LinkColor(pDC);
}

BOOL CBuyResultDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    return PropsPopupLook::SetLinkCursor(pWnd, IDC_RESULT_FORGOT_PASSWORD) || CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CBuyResultDlg::OnCloseResult() { DestroyWindow(); }

void CBuyResultDlg::OnConfirm()
{
    if (m_nState == PROPS_RESULT_DAILY_LIMIT)
        OpenPropsPage(PROPS_PAGE_PROTECT_PASSWORD);
    DestroyWindow();
}

void CBuyResultDlg::OnRecharge() { OpenPropsPage(PROPS_PAGE_RECHARGE); }

void CBuyResultDlg::OnForgotPassword() { OpenPropsPage(PROPS_PAGE_PROTECT_PASSWORD); }
