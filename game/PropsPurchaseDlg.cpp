/*
 * Carries a purchase from the click to the request and keeps the waiting state that follows.
 * OnBuyProps queries the safe box, asks for a password if there is one, opens the box to compare
 * its silver with the price and sends the request. m_nWaitTimer doubles as the waiting flag: once
 * it is set, a failure has to go through StopWaiting, while success leaves it set. The plain
 * password is wiped on the paths that leave after it was taken, and once it is in the request.
 */
#include "game/PropsPurchaseDlg.h"

#include "framework/BodyReader.h"
#include "framework/GameHelpers.h"
#include "framework/GameMsgDlg.h"
#include "framework/GameRequests.h"
#include "framework/ProtectPwdDlg.h"
#include "game/BuyResultDlg.h"
#include "game/CardApp.h"
#include "game/PropsDrawing.h"
#include "game/PropsKeypadDlg.h"
#include "game/PropsRecords.h"
#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"
#include "platform/base/Resources.h"

IMPLEMENT_DYNAMIC(CPropsPurchaseDlg, CDialog)

BEGIN_MESSAGE_MAP(CPropsPurchaseDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

namespace {

// The query's answer when the safe box has no protection password.
constexpr int kNoProtectionPassword = 60000;
// After each safe-box request.
constexpr DWORD kSafeBoxPauseMs = 100;

} // namespace

CPropsPurchaseDlg::CPropsPurchaseDlg(UINT nIDTemplate, CWnd* pParent, int nBuyButton, int nSource, int nCaptionHeight)
    : CDialog(nIDTemplate, pParent)
    , m_nBuyButton(nBuyButton)
    , m_nSource(nSource)
    , m_nCaptionHeight(nCaptionHeight)
    , m_nKeypadTemplate(IDD_PROPS_KEYPAD)
{
}

void CPropsPurchaseDlg::EnableBuyButton(BOOL bEnable)
{
    if (CWnd* button = GetDlgItem(m_nBuyButton)) {
        button->EnableWindow(bEnable);
        button->Invalidate();
        // Paints at once; the safe-box call that follows a disabling blocks the thread, and an
        // ordinary paint message would wait behind it.
        button->UpdateWindow();
    }
}

void CPropsPurchaseDlg::StopWaiting()
{
    // Lets closing code call this without knowing whether a purchase waits.
    if (!m_nWaitTimer)
        return;
    if (m_hWnd)
        KillTimer(PROPS_WAIT_TIMER);
    // Cleared even without a window, whose timer went with it; otherwise IsWaiting would stay
    // true.
    m_nWaitTimer = 0;
    CCardApp* app = PropsApp();
    // A user who is looking on by now keeps the disabled button.
    if (m_hWnd && !(app && app->IsLookOn()))
        EnableBuyButton(TRUE);
    if (app)
        app->ShowWaitText(nullptr, FALSE);
}

void CPropsPurchaseDlg::HideAndStopWaiting()
{
    StopWaiting();
    if (m_hWnd)
        ShowWindow(SW_HIDE);
}

BOOL CPropsPurchaseDlg::AskPassword(int nCheckCode, int& nPassword, BOOL& bInRange)
{
    // Only the keypad can report digits out of range; the other dialog leaves this TRUE.
    bInRange = TRUE;
    // A null module means the program's own file. Looking first avoids a keypad that cannot be
    // created and would read as a cancel.
    if (::FindResource(nullptr, MAKEINTRESOURCE(m_nKeypadTemplate), RT_DIALOG)) {
        CPropsKeypadDlg keypad(this, m_nKeypadTemplate);
        keypad.SetCheckCode(nCheckCode);
        if (keypad.DoModal() != IDOK)
            return FALSE;
        nPassword = keypad.GetPassword();
        bInRange = keypad.IsPasswordInRange();
        return TRUE;
    }
    CProtectPwdDlg challenge(this);
    challenge.SetCheckCode(nCheckCode);
    if (challenge.DoModal() != IDOK)
        return FALSE;
    nPassword = challenge.GetAnswer();
    return TRUE;
}

void CPropsPurchaseDlg::ShowLocalFailure(LPCSTR lpszText, int nSafeBoxSilver)
{
    if (!m_pResultDlg)
        return;
    // Only the id and the text are filled; the other fields stay zero.
    PropsPurchaseRecord record {};
    record.nPropsId = m_nPropsId;
    GbkCopyField(record.szResult, sizeof record.szResult, lpszText);
    m_pResultDlg->ShowBuyResult(&record, nSafeBoxSilver);
}

void CPropsPurchaseDlg::OnBuyProps()
{
    CCardApp* app = PropsApp();
    const int price = PropsPrice(m_nPropsId, app && app->IsPlayerMember(app->GetUserId()));
    // A price of 0 means the id is no known props.
    if (!app || price == 0)
        return;
    if (app->IsLookOn()) {
        int countdown = 10;
        GameMessageBox("旁观无法购买道具。", "确定", "取消", countdown, 0, 0, 0, 1, 0);
        return;
    }
    CCardConnection* connection = app->GetConnection();
    if (!connection)
        return;
    // Goes out unchanged when the safe box has no protection password.
    int password = PROPS_NO_PASSWORD;
    CString error;
    int code = 0;
    BYTE query[vinq::framework::kSafeBoxQueryRecordSize] = {};
    // Success means that a password is needed and brings the check code. Failure with
    // kNoProtectionPassword lets the purchase go on without one, and other codes end it with the
    // server's message.
    const BOOL queried = connection->QuerySafeBox(error, query, code);
    ::Sleep(kSafeBoxPauseMs);
    if (queried) {
        BOOL inRange = TRUE;
        const int checkCode = vinq::framework::BodyReader(query, sizeof query).Int(4);
        // A cancel needs no undoing, because the button and the wait text are still untouched.
        if (!AskPassword(checkCode, password, inRange))
            return;
        if (!inRange) {
            // Digits beyond the password field can only be a wrong password; no cut value goes out.
            WipeSecret(&password, sizeof password);
            // No balance has been read yet, hence -1; the shortfall further down passes the real
            // amount.
            ShowLocalFailure(PROPS_TEXT_WRONG_PASSWORD, -1);
            return;
        }
    } else if (code != kNoProtectionPassword) {
        ::MessageBox(m_hWnd, error, app->GetRoomName(), MB_ICONINFORMATION);
        return;
    }
    // The button is disabled before the blocking call, so a click made meanwhile starts no second
    // purchase.
    EnableBuyButton(FALSE);
    app->ShowWaitText("正在购买中，请稍候...", TRUE);
    m_nWaitTimer = SetTimer(PROPS_WAIT_TIMER, PROPS_WAIT_MS, nullptr);
    BYTE box[vinq::framework::kSafeBoxOpenRecordSize] = {};
    const BOOL opened = connection->OpenSafeBox(error, box);
    ::Sleep(kSafeBoxPauseMs);
    if (!opened) {
        // Ends the wait before the message box opens, so the wait text does not stay up behind it.
        StopWaiting();
        WipeSecret(&password, sizeof password);
        ::MessageBox(m_hWnd, "获取保险箱银两失败，请重试或联系Zorvu客服。", app->GetRoomName(), MB_ICONINFORMATION);
        return;
    }
    const int silver = vinq::framework::BodyReader(box, sizeof box).Int(4);
    // Silver equal to the price is enough: a member buying props 1 passes with 14400 and fails
    // with 14399.
    if (silver < price) {
        StopWaiting();
        WipeSecret(&password, sizeof password);
        ShowLocalFailure(PROPS_TEXT_TOO_LITTLE_SILVER, silver);
        return;
    }
    // The request takes its own copy of the password, so the local one is wiped now and the copy
    // after sending.
    PropsPurchaseRecord request = MakePropsRequest(*app, m_nPropsId, password, m_nSource);
    WipeSecret(&password, sizeof password);
    int length = sizeof request;
    int replyCode = 0;
    BYTE* reply = nullptr;
    // FALSE sends without waiting, so a null reply is normal and delete[] accepts it. The wait
    // state stays on until StopWaiting is called.
    connection->SendRequest(error, vinq::game::kRequestPropsPurchase, length, &request, replyCode, reply, FALSE);
    delete[] reply;
    WipeSecret(&request.nPassword, sizeof request.nPassword);
}

void CPropsPurchaseDlg::OnTimer(UINT_PTR nIDEvent)
{
    // StopWaiting kills the timer, so it fires once per purchase.
    if (nIDEvent == PROPS_WAIT_TIMER)
        StopWaiting();
    else
        CDialog::OnTimer(nIDEvent);
}

LRESULT CPropsPurchaseDlg::OnNcHitTest(CPoint point)
{
    return CaptionStripHitTest(this, point, m_nCaptionHeight, CDialog::OnNcHitTest(point));
}
