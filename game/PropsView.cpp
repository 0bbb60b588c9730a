/*
 * Runs a bar of purchase buttons and the popups behind them. A button press opens or closes a buy
 * dialog; the answer comes back through OnBuyResult, which ends the waiting, picks the dialog for
 * the outcome and passes a success on to StoreSuccess. Beside this, two timers poll the mouse in
 * HoverSlot and share one tip window, one cursor position and one time of last movement.
 * OnInitialUpdate creates the tip window before it starts the timers that use it.
 */
#include "game/PropsView.h"

#include "framework/GameDrawing.h"
#include "framework/GameFrameWnd.h"
#include "framework/GamePlayerView.h"
#include "game/CardApp.h"
#include "game/CardNotifyHandler.h"
#include "game/PropsDrawing.h"
#include "game/PropsRecommendDialog.h"
#include "game/TableScene.h"
#include "net/NetLog.h"
#include "platform/base/Clock.h"
#include "platform/skin/zvSkin.h"

IMPLEMENT_DYNCREATE(CPropsView, CGameFormView)

BEGIN_MESSAGE_MAP(CPropsView, CGameFormView)
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_COMMAND(IDC_PROPS_BUY_1, OnBuyProps1)
    ON_COMMAND(IDC_PROPS_BUY_2, OnBuyProps2)
    ON_COMMAND(IDC_PROPS_SHOP, OnPropsShop)
END_MESSAGE_MAP()

namespace {

constexpr int kSlotWidth = 78;
constexpr int kSlotHeight = 54;
// From this screen width on a fourth, empty slot follows.
constexpr int kPlaceholderScreenWidth = 1366;

struct TipLook {
    int nPropsId;
    int nArrowOffset;
    int nWidth;
    // From the slot's left edge.
    int nLeft;
};
// HoverSlot picks the entry by slot number less one, so the order must match the slots. Measured
// from the slot's left edge, tip 1 spans 10 to 80 with its arrow at 36 to 51, and tip 2 spans 0 to
// 86 with its arrow at 34 to 49.
constexpr TipLook kTips[2] = { { PROPS_CLEAR_NEGATIVE, 26, 70, 10 }, { PROPS_LIFT_TO_30, 34, 86, 0 } };
constexpr int kTipHeight = 30;

bool StrictlyInside(const CRect& rect, CPoint point)
{
    return rect.left < point.x && point.x < rect.right && rect.top < point.y && point.y < rect.bottom;
}

// The looser test decides about hiding a tip, the strict one about showing it: a cursor exactly on
// the slot's edge neither opens a tip nor closes one.
bool InsideOrOnEdge(const CRect& rect, CPoint point)
{
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y && point.y <= rect.bottom;
}

// A visible popup whose window holds the point strictly.
bool CoversPoint(CWnd& popup, CPoint point)
{
    if (!popup.GetSafeHwnd() || !popup.IsWindowVisible())
        return false;
    CRect rect;
    popup.GetWindowRect(&rect);
    return StrictlyInside(rect, point);
}

} // namespace

CPropsView::CPropsView() : CGameFormView(IDD_PROPS_VIEW)
{
    m_buyDialog1.SetPropsId(PROPS_CLEAR_NEGATIVE);
    m_buyDialog2.SetPropsId(PROPS_LIFT_TO_30);
    m_buyDialog1.SetResultDialog(&m_resultDialog);
    m_buyDialog2.SetResultDialog(&m_resultDialog);
    m_resultDialog.SetTitle("购买结果");
    m_boughtDialogs[0].SetPropsId(PROPS_CLEAR_NEGATIVE);
    m_boughtDialogs[1].SetPropsId(PROPS_LIFT_TO_30);
}

CPropsView::~CPropsView() { FreeSkin(); }

// Slot 1 runs from x 3 to 81, slot 2 from 84 to 162 and slot 4 from 246 to 324.
CRect CPropsView::GetSlotRect(int nSlot) { return CRect(81 * nSlot - 78, 3, 81 * nSlot, 57); }

void CPropsView::FreeSkin()
{
    FreePropsBitmaps({ &m_slotFrames[0], &m_slotFrames[1], &m_slotFrames[2], &m_placeholderFrame });
}

void CPropsView::LoadSkin()
{
    m_background = zvSkinGetBitmapRes("PropsBK");
    FreeSkin();
    for (HBITMAP& frame : m_slotFrames)
        frame = LoadPropsBitmap("道具底框.bmp");
    m_placeholderFrame = LoadPropsBitmap("占位底框.bmp");
    if (m_hWnd)
        Invalidate();
}

void CPropsView::DoDataExchange(CDataExchange* pDX)
{
    CGameFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROPS_BUY_1, m_buttons[0]);
    DDX_Control(pDX, IDC_PROPS_BUY_2, m_buttons[1]);
    DDX_Control(pDX, IDC_PROPS_SHOP, m_buttons[2]);
}

void CPropsView::OnInitialUpdate()
{
    CGameFormView::OnInitialUpdate();
    if (!m_tipWnd.GetSafeHwnd())
        m_tipWnd.CreateTip(this);
    SetTimer(PROPS_HOVER_TIMER_1, PROPS_HOVER_MS, nullptr);
    SetTimer(PROPS_HOVER_TIMER_2, PROPS_HOVER_MS, nullptr);
    MakeColorKeyed(this);
}

BOOL CPropsView::OnEraseBkgnd(CDC* pDC)
{
    if (!m_background)
        return TRUE;
    CRect client;
    GetClientRect(&client);
    TileBitmap(pDC, client, m_background, RGB(0, 0, 0));
    return TRUE;
}

void CPropsView::OnDraw(CDC* pDC)
{
    for (int slot = 1; slot <= 3; ++slot)
        StretchPropsBitmap(pDC, m_slotFrames[slot - 1], GetSlotRect(slot));
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    NetLogPrint("screenwidth_real %d", screenWidth);
    if (screenWidth >= kPlaceholderScreenWidth)
        StretchPropsBitmap(pDC, m_placeholderFrame, GetSlotRect(4));
    // Each draw puts the buttons back on their slots, shows them and enables them, so a button
    // that was moved, hidden or disabled elsewhere is restored by the next paint.
    for (int slot = 1; slot <= 3; ++slot) {
        CButton& button = m_buttons[slot - 1];
        if (!button.GetSafeHwnd())
            continue;
        const CRect rect = GetSlotRect(slot);
        button.SetWindowPos(nullptr, rect.left, rect.top, kSlotWidth, kSlotHeight,
            SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        button.EnableWindow(TRUE);
    }
}

void CPropsView::ToggleBuyDialog(int nPropsId)
{
    CBuyPropsDlg& dialog = GetBuyDialog(nPropsId);
    CBuyPropsDlg& other = GetBuyDialog(nPropsId == PROPS_CLEAR_NEGATIVE ? PROPS_LIFT_TO_30 : PROPS_CLEAR_NEGATIVE);
    // The window is made only when none exists; otherwise a press just flips between shown and
    // hidden.
    if (!dialog.GetSafeHwnd()) {
        if (dialog.CreatePopup(this))
            dialog.ShowWindow(SW_SHOW);
    } else if (dialog.IsWindowVisible()) {
        dialog.HideAndStopWaiting();
    } else {
        dialog.ShowWindow(SW_SHOW);
    }
    if (other.GetSafeHwnd() && other.IsWindowVisible())
        other.HideAndStopWaiting();
}

void CPropsView::OnPropsShop() { OpenPropsPage(PROPS_PAGE_SHOP); }

void CPropsView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == PROPS_HOVER_TIMER_1)
        HoverSlot(1);
    else if (nIDEvent == PROPS_HOVER_TIMER_2)
        HoverSlot(2);
    else
        CGameFormView::OnTimer(nIDEvent);
}

// Both timers update the same last position and time, so whichever ticks first records a movement
// for both. If the mouse stops at tick 1000, a tick at 1500 still counts as moving, since 500 is
// not more than PROPS_REST_MS; the next one, at about 1600, shows the tip.
void CPropsView::HoverSlot(int nSlot)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    const DWORD now = ::GetTickCount();
    if (cursor != m_lastCursor) {
        m_lastCursor = cursor;
        m_dwLastMove = now;
    }
    CPoint corner = GetSlotRect(nSlot).TopLeft();
    ClientToScreen(&corner);
    const CRect slot(corner.x, corner.y, corner.x + kSlotWidth, corner.y + kSlotHeight);
    BOOL& shown = m_tipShown[nSlot - 1];
    // A resting mouse can only open a tip; the hiding branch below runs only while the last
    // movement is at most 500 ms old. The unsigned difference stays right when GetTickCount wraps
    // to 0.
    if (now - m_dwLastMove > PROPS_REST_MS) {
        if (!StrictlyInside(slot, cursor) || shown)
            return;
        // A popup over the slot hides it from the mouse.
        if (CoversPoint(m_buyDialog1, cursor) || CoversPoint(m_buyDialog2, cursor) || CoversPoint(m_resultDialog, cursor))
            return;
        shown = TRUE;
        const TipLook& look = kTips[nSlot - 1];
        m_tipWnd.SetTip(FindProps(look.nPropsId)->lpszName, look.nArrowOffset);
        m_tipWnd.SetWindowPos(nullptr, slot.left + look.nLeft, slot.top - kTipHeight, look.nWidth, kTipHeight,
            SWP_NOZORDER | SWP_NOACTIVATE);
        m_tipWnd.ShowWindow(SW_SHOWNOACTIVATE);
        return;
    }
    if (InsideOrOnEdge(slot, cursor) || !shown)
        return;
    shown = FALSE;
    if (m_tipWnd.GetSafeHwnd() && m_tipWnd.IsWindowVisible())
        m_tipWnd.ShowWindow(SW_HIDE);
}

// Three cases: a visible dialog is hidden and stops waiting, a hidden one only stops waiting, and
// with no dialog or no window the application's wait text is cleared directly.
void CPropsView::EndWaiting(CPropsPurchaseDlg* pDialog)
{
    if (pDialog && pDialog->GetSafeHwnd()) {
        if (pDialog->IsWindowVisible())
            pDialog->HideAndStopWaiting();
        else
            pDialog->StopWaiting();
    } else if (CCardApp* app = PropsApp()) {
        app->ShowWaitText(nullptr, FALSE);
    }
}

void CPropsView::OnBuyResult(const PropsPurchaseRecord* pRecord)
{
    CCardApp* app = PropsApp();
    if (!pRecord || !app)
        return;
    const int propsId = pRecord->nPropsId;
    if (!FindProps(propsId)) {
        // The client never asks for such a props: there is nothing to show.
        if (pRecord->nUserId == app->GetUserId())
            app->ShowWaitText(nullptr, FALSE);
        return;
    }
    if (pRecord->nUserId == app->GetUserId()) {
        // A purchase from the bar ends in the result dialog whatever the outcome; one from the
        // recommendation does so only on failure and shows the success dialog otherwise.
        if (pRecord->nSource != PROPS_SOURCE_RECOMMEND) {
            EndWaiting(&GetBuyDialog(propsId));
            m_resultDialog.ShowBuyResult(pRecord, -1);
        } else {
            auto* scene = dynamic_cast<TableScene*>(app->GetTableScene());
            EndWaiting(scene ? scene->GetRecommendDialog(propsId) : nullptr);
            if (pRecord->bSuccess)
                GetBoughtDialog(propsId).ShowSuccess(this);
            else
                m_resultDialog.ShowBuyResult(pRecord, -1);
        }
    }
    // This stands outside the test for the own user, so another player's successful purchase
    // reaches StoreSuccess too.
    if (pRecord->bSuccess)
        StoreSuccess(*pRecord);
}

void CPropsView::StoreSuccess(const PropsPurchaseRecord& record)
{
    CCardApp* app = PropsApp();
    CGameFrameWnd* frame = GetGameMainFrame();
    CGamePlayerView* player = frame ? frame->GetPlayerView() : nullptr;
    if (!app || !player)
        return;
    if (!app->IsTableHidden() || app->IsLookOn()) {
        // The chair comes from the record here and picks the seat, so a number outside 0 to 3
        // stores nothing.
        if (record.nChairNo < 0 || record.nChairNo >= 4)
            return;
        StoreSeatScore(*player, *app->GetSeat(record.nChairNo), record.nUserId, record.nScore, record.nLevel,
            record.szLevelName);
        return;
    }
    // A seated player of a room that hides the table sees only his own record, and only his
    // own purchase changes it.
    const int ownChair = app->GetChairNo();
    // The seat is the own chair and not the record's; the user must also be in the player list
    // already, or nothing is stored.
    if (record.nUserId != app->GetUserId() || ownChair < 0 || ownChair >= 4
        || player->GetList().FindItemByData(static_cast<DWORD>(app->GetUserId())) < 0)
        return;
    StoreSeatScore(*player, *app->GetSeat(ownChair), app->GetUserId(), record.nScore, record.nLevel, record.szLevelName);
}
