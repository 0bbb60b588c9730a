#include "framework/GameTableView.h"

#include "framework/GameApp.h"
#include "framework/GameConnection.h"
#include "framework/GameRequests.h"
#include "platform/base/Clock.h"

using namespace vinq::framework;

IMPLEMENT_DYNAMIC(CGameTableView, CGameFormView)

BEGIN_MESSAGE_MAP(CGameTableView, CGameFormView)
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Rooms where the server seats at random and a player may change tables: the idle kick and
// the table change belong to them.
bool IsTableChangeRoom(const CGameApp& app)
{
    return app.IsRandomTableRoom() && app.IsTableChangeAllowed();
}

constexpr DWORD kRewardBoxDelayMs = 100;

} // namespace

CGameTableView::CGameTableView(UINT nIDTemplate)
    : CGameFormView(nIDTemplate)
    , m_hHandCursor(::LoadCursor(nullptr, IDC_HAND))
    , m_hArrowCursor(::LoadCursor(nullptr, IDC_ARROW))
    , m_hSizeAllCursor(::LoadCursor(nullptr, IDC_SIZEALL))
{
}

void CGameTableView::StartClock()
{
    if (m_nClockTimer)
        KillTimer(m_nClockTimer);
    m_nClockTimer = SetTimer(GAME_CLOCK_TIMER, 1000, nullptr);
}

void CGameTableView::StopClock()
{
    if (m_nClockTimer)
        KillTimer(m_nClockTimer);
    m_nClockTimer = 0;
}

void CGameTableView::ChangeTable()
{
    CGameApp* app = GetApp();
    CGameConnection* connection = app ? app->GetConnection() : nullptr;
    if (!connection || !IsTableChangeRoom(*app) || app->IsTableRequestRoom())
        return;
    CString error;
    if (connection->ChangeTable(error))
        RestartIdleKick();
}

void CGameTableView::RequestTable()
{
    CGameApp* app = GetApp();
    CGameConnection* connection = app ? app->GetConnection() : nullptr;
    if (!connection || !app->IsTableRequestRoom())
        return;
    CString error;
    connection->RequestNewTable(error);
}

void CGameTableView::RestartIdleKick()
{
    StartIdleKick();
}

void CGameTableView::ArmIdleKick()
{
    CGameApp* app = GetApp();
    if (app && IsTableChangeRoom(*app))
        m_nIdleLimit = IDLE_KICK_SECONDS;
}

void CGameTableView::StartIdleKick()
{
    StopIdleKick();
    CGameApp* app = GetApp();
    CWnd* frame = AfxGetMainWnd();
    if (!app || !frame || !IsTableChangeRoom(*app) || m_nIdleLimit < 1)
        return;
    m_nIdleTimer = frame->SetTimer(IDLE_KICK_TIMER, static_cast<UINT>(m_nIdleLimit) * 1000, nullptr);
}

void CGameTableView::StopIdleKick()
{
    if (m_nIdleTimer == 0)
        return;
    if (CWnd* frame = AfxGetMainWnd())
        frame->KillTimer(IDLE_KICK_TIMER);
    m_nIdleTimer = 0;
}

void CGameTableView::QueryAllowance(int nValue)
{
    CGameApp* app = GetApp();
    CGameConnection* connection = app ? app->GetConnection() : nullptr;
    if (!connection)
        return;
    app->ShowWaitText("正在获取低保配置，请稍等......", TRUE);
    CString error;
    BYTE record[kAllowanceConfigSize] {};
    BOOL bResult = connection->GetAllowanceConfig(error, nValue, record);
    app->ShowWaitText(nullptr, FALSE);
    app->OnAllowanceConfig(bResult, error, nValue, record, kAllowanceConfigSize);
}

void CGameTableView::ClaimAllowance(int nValue1, int nValue2)
{
    Claim(&CGameConnection::ClaimAllowance, nValue1, nValue2);
}

void CGameTableView::ClaimAllowance2(int nValue1, int nValue2)
{
    Claim(&CGameConnection::ClaimAllowanceWithId, nValue1, nValue2);
}

void CGameTableView::Claim(ClaimRequest request, int nValue1, int nValue2)
{
    CGameApp* app = GetApp();
    CGameConnection* connection = app ? app->GetConnection() : nullptr;
    if (!connection)
        return;
    app->ShowWaitText("正在领取低保，请稍等......", TRUE);
    CString error;
    int nAmount = 0;
    BOOL bResult = (connection->*request)(error, nValue1, nValue2, nAmount);
    app->ShowWaitText(nullptr, FALSE);
    app->OnAllowanceClaimed(bResult, error, nValue1, nValue2, nAmount);
}

void CGameTableView::ClaimSilverReward(int nAmount)
{
    CGameApp* app = GetApp();
    CGameConnection* connection = app ? app->GetConnection() : nullptr;
    if (!connection)
        return;
    app->ShowWaitText("正在领取银子奖励，请稍等......", TRUE);
    CString error;
    BOOL bResult = connection->ClaimSilverReward(error, nAmount);
    app->ShowWaitText(nullptr, FALSE);
    if (bResult)
        return;
    // The wait box goes first.
    ::Sleep(kRewardBoxDelayMs);
    ::MessageBox(m_hWnd, error, app->GetRoomName(), MB_ICONINFORMATION);
}

void CGameTableView::OnInitialUpdate()
{
    CGameFormView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, CSize(0, 0));
}

BOOL CGameTableView::OnSetCursor(CWnd*, UINT, UINT)
{
    switch (m_nCursorMode) {
    case 0:
        ::SetCursor(m_hArrowCursor);
        break;
    case 1:
        ::SetCursor(m_hHandCursor);
        break;
    case 2:
        ::SetCursor(m_hSizeAllCursor);
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL CGameTableView::OnSize(UINT nType, int cx, int cy)
{
    if (!CGameFormView::OnSize(nType, cx, cy))
        return FALSE;
    CRect rect(0, 0, cx, cy);
    InvalidateRect(&rect, TRUE);
    RebuildScaledBackground();
    return TRUE;
}

void CGameTableView::RebuildScaledBackground()
{
    if (!m_hBackground)
        return;
    m_scaledBackground.DeleteObject();
    CWindowDC windowDC(this);
    if (!m_scaledBackground.CreateCompatibleBitmap(&windowDC, m_nLastWidth, m_nLastHeight))
        return;
    BITMAP info {};
    ::GetObject(m_hBackground, sizeof info, &info);
    CDC source, target;
    source.CreateCompatibleDC(&windowDC);
    target.CreateCompatibleDC(&windowDC);
    HGDIOBJ oldSource = source.SelectObject(m_hBackground);
    CBitmap* oldTarget = target.SelectObject(&m_scaledBackground);
    target.StretchBlt(0, 0, m_nLastWidth, m_nLastHeight, &source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    target.SelectObject(oldTarget);
    source.SelectObject(oldSource);
}
