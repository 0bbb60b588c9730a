// CGameFrameWnd: the framework's main frame, which the game derives its frame from and splits
// into the panes. The framework reaches the game's panes only through its getters, null here.
// It takes everything that comes from outside the UI thread: the hall's WM_COPYDATA, the
// server's pushes relayed by the communication thread, the notice downloads and the browser
// thread's reports. It drives the entry into the game, watches the hall, reports statistics,
// switches skins, handles a lost connection or a player's departure and runs the leaving
// steps. UI thread only; each notice download runs on a short thread of its own.
#pragma once

#include "framework/HallLink.h"
#include "platform/mfc/FrameWnd.h"

#include <atomic>
#include <vector>

class CGameApp;
class CGameChatView;
class CGamePlayerView;
class CGameTableView;
struct HallLeaveRecord;
struct NetMessage;
struct NetRoute;

// A pane that moves silver through the safe box: the money prompts hand it the amount the
// room asks for.
class CSafeBoxPane {
public:
    virtual ~CSafeBoxPane() = default;
    virtual void TransferSafeBoxAmount(int nAmount) = 0;
};

// One notice download, shared by the frame and its thread: each holds a reference, and the
// last to let go frees it. The frame's reference lasts until the notice was shown or the
// frame is destroyed, so a report that comes after the frame is gone finds nothing.
struct NoticeJob {
    HWND hFrameWnd { nullptr };
    // A job whose value here is not 0 is not shown.
    int nSkip { 0 };
    // 1 once the notice was written to the local file whole.
    std::atomic<int> bDone { 0 };
    char szBaseUrl[64] {};
    char szPath[260] {};
    char szLocalFile[260] {};
    std::atomic<int> nRefs { 2 };
};
// Lets go of a reference; the last one frees the job.
void ReleaseNoticeJob(NoticeJob* pJob);

// The frame's timers.
enum : UINT_PTR {
    FRAME_TIMER_HALL_CHECK = 1,
    FRAME_TIMER_NOTICE = 2,
    FRAME_TIMER_CLOSE = 3,
    FRAME_TIMER_SKIN = 4,
    FRAME_TIMER_STATS = 5,
};

class CGameFrameWnd : public CFrameWnd, protected vinq::framework::HallDataSink {
    DECLARE_DYNAMIC(CGameFrameWnd)
public:
    CGameFrameWnd() = default;
    ~CGameFrameWnd() override;

    // 1 to 5: the owner window of the skin menu, the panes, and a pane that takes a safe-box
    // amount.
    virtual CWnd* GetMenuOwner() { return nullptr; }
    virtual CGameTableView* GetTableView() { return nullptr; }
    virtual CGameChatView* GetChatView() { return nullptr; }
    virtual CGamePlayerView* GetPlayerView() { return nullptr; }
    virtual CSafeBoxPane* GetSafeBoxPane() { return nullptr; }
    // 6: the hall's payload of code 13, valid during the call.
    virtual void OnHallData13(const BYTE* /*pData*/, int /*nLength*/) { }
    // 7: after a skin switch; the game asks the skin library for its bitmaps again.
    virtual void OnSkinChanged() { }
    // 8: the connection dropped: the connection is closed, the table reset, and a box that
    // ends the client says why.
    virtual void OnDisconnect();
    // 9: a player left the table: the wait box says who, and the frame closes 3 s later.
    virtual void OnPlayerQuit(const HallLeaveRecord& record);
    // 10: whether the player may and will leave a running game.
    virtual BOOL ConfirmExit();
    // 11: the height of the advert bar for the screen and the table's seats.
    virtual int GetAdvertBarHeight();
    // 12, 13: the statistics report every nSeconds (60 by default) once the game is entered.
    virtual void StartStatsTimer(int nSeconds);
    virtual void StartNetStats();

    // Cleared when the server ends the game because a player left: then the hall's news of
    // a leaver is ignored and the close timer closes nothing.
    void SetTableActive(BOOL bActive) { m_bTableActive = bActive; }
    BOOL IsTableActive() const { return m_bTableActive; }
    // The room's notice from the web, shown in the chat pane when it arrives; the chat pane
    // asks for it once its welcome line stands.
    void StartNoticeDownload();
    // The notice downloads the frame still holds.
    int GetNoticeJobCount() const { return static_cast<int>(m_noticeJobs.size()); }

    void ActivateFrame(int nCmdShow = -1) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The leaving steps; a game's frame that handles WM_CLOSE itself calls them.
    afx_msg void OnClose();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnEnterDataAccepted(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnterGame(WPARAM wParam, LPARAM lParam);
    // wParam a NoticeJob of the frame's list.
    afx_msg LRESULT OnNoticeReady(WPARAM wParam, LPARAM lParam);
    // wParam a new'd UrlOpenJob.
    afx_msg LRESULT OnUrlOpened(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFrameCommand(WPARAM wParam, LPARAM lParam);
    // wParam the button's rectangle in frame coordinates (kept).
    afx_msg LRESULT OnSkinMenu(WPARAM wParam, LPARAM lParam);
    // wParam a new'd NetRoute, lParam a new'd NetMessage: both freed here.
    afx_msg LRESULT OnSocketEvent(WPARAM wParam, LPARAM lParam);

    // The hall's records, checked by the application.
    void OnHallEnterDataAccepted() override;
    void OnHallLookerAdded(const PlayerRecord& looker) override;
    void OnHallPlayerLeft(const HallLeaveRecord& record) override;
    void OnHallGameRecord(const BYTE* pData, int nLength) override;
    void OnHallFrameRecord(const BYTE* pData, int nLength) override;

    // Where every server push of the current connection goes.
    void DispatchNotification(int nCode, const BYTE* pData, int nLength);
    static DWORD WINAPI NoticeDownloadThread(LPVOID lpParameter);
    // The skin chosen in the menu, once the frame is minimised.
    void ApplySkin(LPCSTR lpszSkinIni);
    void ShowIdleKickBox();
    // The application object, the game's.
    virtual CGameApp* GetApp() const;

    UINT_PTR m_nHallTimer { 0 };
    UINT_PTR m_nNoticeTimer { 0 };
    UINT_PTR m_nCloseTimer { 0 };
    UINT_PTR m_nStatsTimer { 0 };
    std::vector<NoticeJob*> m_noticeJobs;
    BOOL m_bTableActive { TRUE };
    bool m_bPlacing { false };

    DECLARE_MESSAGE_MAP()
};

// The current thread's main window, when it is the game's frame.
CGameFrameWnd* GetGameMainFrame();
