// CGameFrameWnd: creation, the timers, the hall's records, the entry into the game, the
// server's pushes, a lost connection, a player's departure, the leaving steps and the layout.
// The notice download and the skin switch are in GameFrameWndNotice.cpp and
// GameFrameWndSkin.cpp.
#include "framework/GameFrameWnd.h"

#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameConnection.h"
#include "framework/GameMessages.h"
#include "framework/GameMsgDlg.h"
#include "framework/GameNotifyHandler.h"
#include "framework/GamePlayerView.h"
#include "framework/GameTableView.h"
#include "framework/SkinManager.h"
#include "net/NetLog.h"
#include "platform/base/Clock.h"
#include "platform/base/SystemInfo.h"
#include "platform/mfc/WinThread.h"
#include "platform/skin/zvSkin.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNAMIC(CGameFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CGameFrameWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_COPYDATA()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_FRAME_ENTER_DATA, OnEnterDataAccepted)
    ON_MESSAGE(WM_FRAME_ENTER_GAME, OnEnterGame)
    ON_MESSAGE(WM_FRAME_NOTICE_READY, OnNoticeReady)
    ON_MESSAGE(WM_FRAME_URL_OPENED, OnUrlOpened)
    ON_MESSAGE(WM_FRAME_COMMAND, OnFrameCommand)
    ON_MESSAGE(WM_FRAME_SKIN_MENU, OnSkinMenu)
    ON_MESSAGE(WM_GAME_SOCKET_EVENT, OnSocketEvent)
END_MESSAGE_MAP()

namespace {

constexpr int kSkinLibraryFrameFlags = 128;
constexpr UINT kHallCheckMs = 1000;
constexpr UINT kCloseDelayMs = 3000;
constexpr int kPlayerQuitSeconds = 3;
constexpr DWORD kEnterFailureMs = 3000;
constexpr int kDefaultStatsSeconds = 60;
constexpr int kDisconnectSeconds = 30;
constexpr int kDisconnectExtraHeight = 16;
constexpr int kConfirmExitSeconds = 5;
constexpr int kLeaveRefusedSeconds = 5;
constexpr int kIdleKickSeconds = 10;

// A pushed message is a local event of the socket worker only when it carries no message
// number: the server numbers its own messages from 1, and its codes 1 and 2 are no events.
bool IsLocalEvent(const NetRoute& route, const NetMessage& message)
{
    return route.nMessageNo == 0 && (message.header.nCode == NET_EVENT_CLOSED || message.header.nCode == NET_EVENT_ERROR);
}

} // namespace

CGameFrameWnd::~CGameFrameWnd()
{
    for (NoticeJob* job : m_noticeJobs)
        ReleaseNoticeJob(job);
}

CGameApp* CGameFrameWnd::GetApp() const
{
    return GetGameApp();
}

CGameFrameWnd* GetGameMainFrame()
{
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread ? thread->GetMainWnd() : nullptr;
    return main && main->IsKindOf(RUNTIME_CLASS(CGameFrameWnd)) ? static_cast<CGameFrameWnd*>(main) : nullptr;
}

BOOL CGameFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The title is the room's, never extended with a document's name.
    cs.style &= ~FWS_ADDTOTITLE;
    return TRUE;
}

void CGameFrameWnd::ActivateFrame(int nCmdShow)
{
    SetMenu(nullptr);
    CFrameWnd::ActivateFrame(nCmdShow);
}

int CGameFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    zvSkinAttachFrame(m_hWnd, kSkinLibraryFrameFlags);
    m_nHallTimer = SetTimer(FRAME_TIMER_HALL_CHECK, kHallCheckMs, nullptr);
    return 0;
}

BOOL CGameFrameWnd::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    CGameApp* app = GetApp();
    if (app && pCopyDataStruct && app->OnHallCopyData(pWnd ? pWnd->GetSafeHwnd() : nullptr, pCopyDataStruct, this))
        return TRUE;
    return CFrameWnd::OnCopyData(pWnd, pCopyDataStruct);
}

void CGameFrameWnd::OnHallEnterDataAccepted()
{
    PostMessage(WM_FRAME_ENTER_DATA);
}

void CGameFrameWnd::OnHallLookerAdded(const PlayerRecord& looker)
{
    CGameApp* app = GetApp();
    PlayerRecord* record = app ? app->FindPlayer(looker.nUserId) : nullptr;
    if (!record)
        return;
    if (CGamePlayerView* players = GetPlayerView())
        players->AddLooker(record);
    if (CGameChatView* chat = GetChatView())
        chat->OnLookerEnter(record);
}

void CGameFrameWnd::OnHallPlayerLeft(const HallLeaveRecord& record)
{
    CGameApp* app = GetApp();
    if (!m_bTableActive || !app)
        return;
    if (!app->IsLookOn()) {
        if (CGameConnection* connection = app->GetConnection())
            connection->LeaveSeat(record.nUserId, record.nChairNo);
    }
    if (CGameTableView* table = GetTableView())
        table->OnResetTable();
    OnPlayerQuit(record);
}

void CGameFrameWnd::OnHallGameRecord(const BYTE* pData, int nLength)
{
    // The game's frame reads the record during the call.
    SendMessage(WM_FRAME_HALL_DATA7, reinterpret_cast<WPARAM>(pData), nLength);
}

void CGameFrameWnd::OnHallFrameRecord(const BYTE* pData, int nLength)
{
    OnHallData13(pData, nLength);
}

LRESULT CGameFrameWnd::OnEnterDataAccepted(WPARAM, LPARAM)
{
    CGameApp* app = GetApp();
    if (!app)
        return 0;
    // A room without an interval downloads no notice, rather than one on every tick.
    const int interval = app->GetNoticeInterval();
    if (interval > 0) {
        if (m_nNoticeTimer)
            KillTimer(FRAME_TIMER_NOTICE);
        m_nNoticeTimer = SetTimer(FRAME_TIMER_NOTICE, static_cast<UINT>(interval) * 1000, nullptr);
    }
    app->LoadSeatPortraits();
    PostMessage(WM_FRAME_ENTER_GAME);
    return 0;
}

LRESULT CGameFrameWnd::OnEnterGame(WPARAM, LPARAM)
{
    CGameApp* app = GetApp();
    CGameConnection* connection = app ? app->GetConnection() : nullptr;
    if (!connection)
        return 0;
    CString error;
    if (connection->EnterGame(error)) {
        SendMessage(WM_PANE_ENTER_GAME);
        StartNetStats();
        return 0;
    }
    app->ShowWaitText(error, TRUE);
    ::Sleep(kEnterFailureMs);
    PostMessage(WM_CLOSE);
    return 0;
}

LRESULT CGameFrameWnd::OnSocketEvent(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<NetRoute> route(reinterpret_cast<NetRoute*>(wParam));
    std::unique_ptr<NetMessage> message(reinterpret_cast<NetMessage*>(lParam));
    CGameApp* app = GetApp();
    CGameConnection* connection = app ? app->GetConnection() : nullptr;
    if (route && message && connection && route->nConnectionId == connection->GetConnectionId()) {
        if (IsLocalEvent(*route, *message))
            OnDisconnect();
        else
            DispatchNotification(message->header.nCode, message->pData, message->nDataLen);
    } else if (route && message) {
        NetLogPrint("push %d of connection %d, not the current one: dropped", message->header.nCode,
            route->nConnectionId);
    }
    FreeNetMessage(message.get());
    return 0;
}

void CGameFrameWnd::DispatchNotification(int nCode, const BYTE* pData, int nLength)
{
    CGameApp* app = GetApp();
    if (CGameNotifyHandler* handler = app ? app->GetNotifyHandler() : nullptr)
        handler->DispatchNotification(nCode, pData, nLength);
}

void CGameFrameWnd::OnDisconnect()
{
    CGameApp* app = GetApp();
    if (!app)
        return;
    const BOOL bPlaying = app->IsGamePlaying();
    app->SetDisconnectedWhilePlaying(bPlaying);
    app->CloseConnection();
    CString text = "与服务器连接断开。";
    int nExtraHeight = 0;
    if (bPlaying && !app->IsLookOn()) {
        text.Format("断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。", static_cast<LPCSTR>(app->GetAreaName()),
            static_cast<LPCSTR>(app->GetRoomDisplayName()));
        nExtraHeight = kDisconnectExtraHeight;
    }
    if (CGameTableView* table = GetTableView())
        table->OnResetTable();
    if (AfxGetMainWnd())
        GameMessageBoxModeless(text, "确定", "取消", kDisconnectSeconds, GAME_MSG_STYLE_INFO, nExtraHeight);
}

void CGameFrameWnd::OnPlayerQuit(const HallLeaveRecord& record)
{
    CGameApp* app = GetApp();
    if (!app)
        return;
    CString name;
    if (record.nChairNo >= 0 && record.nChairNo < MAX_SEATS)
        name = app->GetSeatFullName(record.nChairNo);
    CString text;
    text.Format("%s已经退出,游戏结束。", static_cast<LPCSTR>(name));
    app->ShowWaitTextFor(text, kPlayerQuitSeconds);
    if (m_nCloseTimer)
        KillTimer(FRAME_TIMER_CLOSE);
    m_nCloseTimer = SetTimer(FRAME_TIMER_CLOSE, kCloseDelayMs, nullptr);
}

BOOL CGameFrameWnd::ConfirmExit()
{
    CGameApp* app = GetApp();
    int nCountdown = kConfirmExitSeconds;
    if (app && app->IsLeaveForbidden()) {
        GameMessageBox("生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)", "", "",
            nCountdown, GAME_MSG_STYLE_PLAIN);
        return FALSE;
    }
    return GameMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", "", "", nCountdown,
               GAME_MSG_STYLE_QUESTION)
        != IDCANCEL;
}

void CGameFrameWnd::OnClose()
{
    CGameApp* app = GetApp();
    CGameConnection* connection = app ? app->GetConnection() : nullptr;
    if (app && connection) {
        if (!app->IsLookOn() && connection->QueryGameRunning() && !ConfirmExit())
            return;
        if (app->IsRandomTableRoom()) {
            CString error;
            if (connection->LeaveGame(error, app->GetUserId(), app->GetChairNo()) == 1) {
                int nCountdown = kLeaveRefusedSeconds;
                GameMessageBox(error, "确定", "取消", nCountdown, GAME_MSG_STYLE_PLAIN);
                return;
            }
        } else {
            connection->LeaveSeat(app->GetUserId(), app->GetChairNo());
        }
    }
    if (app) {
        app->NotifyHall(m_hWnd);
        app->StopCommThread();
    }
    CFrameWnd::OnClose();
}

int CGameFrameWnd::GetAdvertBarHeight()
{
    CGameApp* app = GetApp();
    if (!app)
        return 0;
    const bool small = app->IsSmallScreen() != 0;
    if (app->IsTableHidden() && !app->IsLookOn())
        return small ? 72 : 104;
    const int n = std::min(app->GetMaxPlayerCount(), 4);
    return small ? 56 + 16 * n : 72 + 32 * n;
}

void CGameFrameWnd::StartStatsTimer(int nSeconds)
{
    if (m_nStatsTimer)
        KillTimer(FRAME_TIMER_STATS);
    m_nStatsTimer = SetTimer(FRAME_TIMER_STATS, static_cast<UINT>(nSeconds) * 1000, nullptr);
}

void CGameFrameWnd::StartNetStats()
{
    StartStatsTimer(kDefaultStatsSeconds);
}

void CGameFrameWnd::OnTimer(UINT_PTR nIDEvent)
{
    CGameApp* app = GetApp();
    switch (nIDEvent) {
    case FRAME_TIMER_HALL_CHECK:
        // Only a hall that was named can be gone.
        if (app && app->GetHallWnd() && !::IsWindow(app->GetHallWnd()))
            ::PostQuitMessage(0);
        break;
    case FRAME_TIMER_NOTICE:
        StartNoticeDownload();
        break;
    case FRAME_TIMER_CLOSE:
        KillTimer(FRAME_TIMER_CLOSE);
        m_nCloseTimer = 0;
        if (m_bTableActive && AfxGetMainWnd())
            PostMessage(WM_CLOSE);
        break;
    case FRAME_TIMER_SKIN:
        KillTimer(FRAME_TIMER_SKIN);
        if (CSkinManager* skins = app ? app->GetSkinManager() : nullptr)
            ApplySkin(skins->GetPendingSkinPath());
        break;
    case FRAME_TIMER_STATS:
        if (CGameConnection* connection = app ? app->GetConnection() : nullptr)
            connection->ReportNetStats();
        break;
    case IDLE_KICK_TIMER:
        KillTimer(IDLE_KICK_TIMER);
        if (CGameTableView* table = GetTableView())
            table->StopIdleKick();
        ShowIdleKickBox();
        break;
    default:
        CFrameWnd::OnTimer(nIDEvent);
        break;
    }
}

void CGameFrameWnd::ShowIdleKickBox()
{
    GameMessageBoxModeless("由于您长时间没有开始，系统请您离开游戏！", "确定", "取消", kIdleKickSeconds, GAME_MSG_STYLE_INFO);
}

void CGameFrameWnd::OnDestroy()
{
    for (UINT_PTR* timer : { &m_nHallTimer, &m_nNoticeTimer, &m_nCloseTimer, &m_nStatsTimer }) {
        if (*timer)
            KillTimer(*timer);
        *timer = 0;
    }
    // The communication thread relays the pushes to the main frame: it stops first, so that
    // none reaches the window after those queued are freed.
    if (CGameApp* app = GetApp(); app && app->m_pMainWnd == this)
        app->StopCommThread();
    // The window's queue goes with it: what was posted to it and not read yet is freed here.
    vinq::net::FreeQueuedSocketEvents(m_hWnd);
    MSG msg;
    while (::PeekMessage(&msg, m_hWnd, WM_FRAME_URL_OPENED, WM_FRAME_URL_OPENED, PM_REMOVE))
        delete reinterpret_cast<UrlOpenJob*>(msg.wParam);
    CFrameWnd::OnDestroy();
}

void CGameFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    OSVERSIONINFO version {};
    version.dwOSVersionInfoSize = sizeof version;
    if (nType == SIZE_MAXIMIZED && !m_bPlacing && ::GetVersionEx(&version) && version.dwMajorVersion > 5) {
        // The maximised frame fills the work area, its border outside it.
        RECT work {};
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        const int bx = ::GetSystemMetrics(SM_CXFRAME), by = ::GetSystemMetrics(SM_CYFRAME);
        m_bPlacing = true;
        ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, work.left - bx, work.top - by, work.right - work.left + 2 * bx,
            work.bottom - work.top + 2 * by, SWP_NOACTIVATE);
        m_bPlacing = false;
    }
    CFrameWnd::OnSize(nType, cx, cy);
}
