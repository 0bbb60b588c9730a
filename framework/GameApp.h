// CGameApp: the framework's application object, the one CWinApp of the client. It keeps, for
// the whole run, what the hall handed over (command-line fields, room, table, seat and looker
// records), the version the client reports, the portrait image lists and the level names, and
// it is the root of the framework's hooks: the game's objects (notification handler, skin
// manager, connection, game-data buffer) are reached only through its virtual getters, null
// here. Every hook that takes a server body takes its length too and reads nothing outside.
// UI thread only, but for OpenUrlThread, which runs on its own short thread.
#pragma once

#include "framework/GameRecords.h"
#include "framework/HallLink.h"
#include "platform/base/CString.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/WinApp.h"

#include <atomic>

class CGameConnection;
class CGameNotifyHandler;
class CSkinManager;

// The default portrait, an icon resource of 32 x 32 and 16 x 16 images.
#define IDI_DEFAULT_PORTRAIT 151

class CGameApp : public CWinApp {
    DECLARE_DYNAMIC(CGameApp)
public:
    CGameApp(LPCSTR lpszAppName, int nDefaultPort, int nVersionMajor, int nVersionMinor);
    ~CGameApp() override;

    // The framework's start-up, in its fixed order: the log, the skin, the hall's command
    // line (or the offer to start the hall), the sockets, the rich-edit library, the
    // communication thread and the connection. FALSE when a step failed; the game needs its
    // skin manager and its connection for it.
    BOOL InitInstance() override;
    // The framework's shut-down: the skin unloaded, the log closed, the socket-window class
    // unregistered, the communication thread stopped; also after a failed InitInstance.
    int ExitInstance() override;

    // 1: a game runs while the main frame's table view runs its game clock.
    virtual BOOL IsGamePlaying();
    // 2 to 8: the game's objects, none here.
    virtual CGameNotifyHandler* GetNotifyHandler() { return nullptr; }
    virtual CSkinManager* GetSkinManager() { return nullptr; }
    virtual CGameConnection* GetConnection() { return nullptr; }
    // The value the enter-game request carries.
    virtual int GetEnterGameExtra() { return 0; }
    // The buffer that takes the running game's data, with its size in *pnSize.
    virtual BYTE* GetGameDataBuffer(int* pnSize)
    {
        *pnSize = 0;
        return nullptr;
    }
    virtual void PlayGameSound(int /*nSoundId*/, UINT /*nFlags*/) { }
    // A getter no game fills in.
    virtual void* GetSpareObject() { return nullptr; }
    // 9 to 12: processes. A restart runs the current game's fields again as a relaunch,
    // never looking on; the hall is the platform INI's "ExePath".
    virtual void RestartSelf();
    virtual void StartHall();
    // Leaves the seat (not waiting for the answer), resets the table view, closes the connection.
    virtual void StandUp();
    // The program again with the text (at most 1024 characters) after its path.
    virtual BOOL StartNewInstance(LPCSTR lpszArguments);
    // 13: the sub-folders of "Sound\" beside the program whose names begin with '0' go to the
    // first list, with '1' to the second.
    virtual void ListSoundDirs(CStringList& list0, CStringList& list1);
    // 14, 15: the server moved this client's table (notifications 211028, 211700).
    virtual void OnRandomTableAssigned(const BYTE* pData, int nLength);
    virtual void OnTableChanged(const BYTE* pData, int nLength);
    // 16: the address, with the hall's signature appended when bSign is set and the address
    // is an http or https page of a whitelisted host; any other address stays unsigned.
    virtual CString MakeSignedUrl(LPCSTR lpszUrl, BOOL bSign);
    // 17, 18.
    virtual int GetMaxPlayerCount() { return MAX_SEATS; }
    virtual BOOL IsSafeBoxTransferAllowed();
    // 19, 20: the silver limits of a table request (replies 210090, 210091): the offer to
    // move the difference through the safe box, or a box that ends the client.
    virtual void OnTooLittleSilver(const BYTE* pReply, int nLength);
    virtual void OnTooMuchSilver(const BYTE* pReply, int nLength);
    // 21: the enter-game reply: the seats and, after them, the running game's data.
    virtual void OnEnterGameData(const BYTE* pReply, int nLength);
    // 22: notification 211910.
    virtual void UpdateSeatNames(const BYTE* pData, int nLength);
    // 23, 24: the allowance replies: a failure is a chat line, a claimed amount a box.
    virtual void OnAllowanceConfig(BOOL bResult, LPCSTR lpszError, int nValue, const BYTE* pReply, int nLength);
    virtual void OnAllowanceClaimed(BOOL bResult, LPCSTR lpszError, int nValue1, int nValue2, int nAmount);
    // 25 to 29: notifications 230000, 230001, 230002, 211430, 211440; the last two answer
    // whether a record changed.
    virtual void OnRecharge(const BYTE* pData, int nLength);
    virtual void OnScoreUpdate(const BYTE* pData, int nLength);
    virtual void OnOtherGameResult(const BYTE* pData, int nLength);
    virtual BOOL OnNewClothes(const BYTE* pData, int nLength);
    virtual BOOL OnMemberChanged(const BYTE* pData, int nLength);
    // 30: after the notification handler took a score change.
    virtual void AfterScoreUpdate(const BYTE* /*pData*/, int /*nLength*/) { }

    // The client always runs under the hall.
    BOOL IsOfflineMode() const { return FALSE; }

    // Opens the page in the browser on a short thread (signed when bSign asks and the address
    // may be signed), with its beginning in the wait box until the main window hears back.
    void OpenUrl(LPCSTR lpszUrl, BOOL bSign);
    // The thread: lpParameter a new'd UrlOpenJob, posted on to its main window, or freed.
    static DWORD WINAPI OpenUrlThread(LPVOID lpParameter);

    // The hall link. The command line's fields; FALSE (after offering to start the hall when
    // fewer than 9 were given) when start-up cannot go on.
    BOOL ParseCommandLine();
    // The enter data (code 1, deciphered): the room, table, seat and looker records and the
    // level names; TRUE when this client's own record matches the command line.
    BOOL OnEnterData(const BYTE* pData, int nLength);
    // Publishes the frame, tells the communication thread and registers with the hall.
    void RegisterWithHall(HWND hFrameWnd);
    // The state record to the hall: code 5 after a disconnection during a game, else 2.
    void NotifyHall(HWND hFrameWnd);
    // Asks the hall to open the address (cut to 255 bytes); FALSE when the hall is gone.
    BOOL HallOpenUrl(LPCSTR lpszUrl, BOOL bFlag);
    // The hall's sign for this user, empty when it does not answer within 6000 ms.
    CString GetHallSign();
    // Posts to the hall's window of class "VozoZuruFrame"; FALSE when there is none.
    BOOL PostToHall(UINT message, WPARAM wParam, LPARAM lParam);
    // The frame's WM_COPYDATA: codes 1, 4, 6, 7 and 13 from the hall's window, deciphered and
    // checked, reach the sink; TRUE for those codes (taken or dropped), FALSE for the others,
    // which are the default procedure's.
    BOOL OnHallCopyData(HWND hSender, const COPYDATASTRUCT* pCopy, vinq::framework::HallDataSink* pSink);
    // The wait box's WM_COPYDATA 14, on the communication thread: the sign answer fills its
    // pending request. TRUE for code 14, FALSE for other codes.
    BOOL OnHallSignAnswer(HWND hSender, const COPYDATASTRUCT* pCopy);
    // The communication thread tells where it is: its thread id (0 when it ends) and the wait
    // box's window, where sign answers go. Any thread.
    void SetCommLink(DWORD dwThreadId, HWND hSignAnswerWnd);

    // The connection step of the start-up: connect (through the hall's proxy settings) and
    // check the version. A failure stays in the wait box for 3000 ms and is reported to the
    // hall without a frame.
    BOOL ConnectServer();
    // The connection's Disconnect, when there is a connection.
    void CloseConnection();
    // The communication thread: started before the connection, stopped at the frame's close
    // or at the exit (a second stop does nothing). A thread that does not end within 1000 ms
    // is left to end by itself, never killed.
    BOOL StartCommThread();
    void StopCommThread();
    BOOL IsCommThreadRunning() const { return m_hCommThread != nullptr; }
    // The wait box: bShow shows a copy of the text until hidden, else hides the box. Nothing
    // happens while no communication thread runs.
    void ShowWaitText(LPCSTR lpszText, BOOL bShow);
    // The text, hidden after nSeconds (0: it stays); FALSE when it could not be posted.
    BOOL ShowWaitTextFor(LPCSTR lpszText, int nSeconds);
    // The wait box takes the skin's picture and colours; returns once it has. FALSE when no
    // wait box runs.
    BOOL SendWaitBoxSkin(LPCSTR lpszSkinIni);

    // Version and run flags.
    int GetVersionMajor() const { return m_nVersionMajor; }
    int GetVersionMinor() const { return m_nVersionMinor; }
    int IsSmallScreen() const { return m_bSmallScreen; }
    void SetGameDataReceived(int bReceived) { m_bGameDataReceived = bReceived; }
    int IsGameDataReceived() const { return m_bGameDataReceived; }
    // Whether a game was running when the connection dropped: the hall hears code 5.
    void SetDisconnectedWhilePlaying(int bPlaying) { m_bDisconnectedWhilePlaying = bPlaying; }
    CString GetAppName() const { return m_strAppName; }

    // Identity of the current game.
    int GetGameId() const { return m_nGameId; }
    int GetRoomId() const { return m_nRoomId; }
    int GetUserId() const { return m_nUserId; }
    int GetTableNo() const { return m_nTableNo; }
    int GetChairNo() const { return m_nChairNo; }
    int IsLookOn() const { return m_bLookOn; }
    int GetServerPort() const { return m_nServerPort; }
    int GetRoomOptions() const { return m_room.nOptions; }
    // The server's answer to the game-running query refreshes them.
    void SetRoomOptions(int nOptions) { m_room.nOptions = nOptions; }
    int GetRoomConfig() const { return m_room.nConfig; }
    int GetRoomTag() const { return m_room.nTag; }
    int GetNoticeFileKey() const { return m_room.nNoticeFileKey; }
    // Seconds between notice downloads.
    int GetNoticeInterval() const { return m_room.nNoticeInterval; }
    HWND GetHallWnd() const { return m_hHallWnd; }
    CString GetServerAddress() const { return m_szServerAddress; }
    CString GetRoomName() const { return m_szRoomName; }
    CString GetAreaName() const;
    CString GetRoomDisplayName() const;
    CString GetNoticeBaseUrl() const;
    CString GetLevelName(int nLevel) const;
    int IsSilverRoom() const { return (m_room.nOptions & ROOM_OPTION_SILVER) != 0; }
    int IsLeaveForbidden() const { return (m_room.nOptions & ROOM_OPTION_NO_LEAVING) != 0; }
    int IsRandomTableRoom() const { return (m_room.nConfig & ROOM_CONFIG_RANDOM_TABLE) != 0; }
    int IsTableRequestRoom() const { return (m_room.nConfig & ROOM_CONFIG_TABLE_REQUEST) != 0; }
    int IsTableHidden() const { return (m_room.nConfig & ROOM_CONFIG_TABLE_HIDDEN) != 0; }
    int IsTableChangeAllowed() const { return (m_room.nConfig & ROOM_CONFIG_TABLE_CHANGE) != 0; }

    // Players, by user id: the seats in chair order first, then the lookers.
    PlayerRecord* FindPlayer(int nUserId);
    const PlayerRecord* FindPlayer(int nUserId) const;
    int IsPlayerMember(int nUserId) const;
    int IsFriend(int nUserId) const;
    int IsUnwelcome(int nUserId) const;
    int IsKnown(int nUserId) const;
    int GetPortraitId(int nUserId) const;
    int GetPlayerChair(int nUserId) const;
    CString GetPlayerName(int nUserId) const;
    CString GetPlayerFullName(int nUserId) const;
    // On no seat and on a looker record.
    BOOL IsLooker(int nUserId) const;
    // Seats, by chair 0 to 7.
    int GetSeatUserId(int nChair) const { return m_seats[nChair].nUserId; }
    CString GetSeatName(int nChair) const;
    CString GetSeatFullName(int nChair) const;
    PlayerRecord* GetSeat(int nChair) { return &m_seats[nChair]; }
    PlayerRecord* GetLooker(int nSlot) { return &m_lookers[nSlot]; }

    void BriefFromPlayer(PlayerBrief* pBrief, const PlayerRecord* pRecord) const;
    // Also the level name of the level key and the play time in whole minutes.
    void PlayerFromBrief(PlayerRecord* pRecord, const PlayerBrief* pBrief) const;

    // Portraits: one index addresses a portrait in both lists.
    void LoadPortrait(int nPortraitId);
    int GetPortraitIndex(int nPortraitId) const;
    void LoadSeatPortraits();
    CImageList* GetPortraitList() { return &m_largePortraits; }
    CImageList* GetSmallPortraitList() { return &m_smallPortraits; }

    // Files and addresses of the program and the platform.
    CString GetExeDir() const;
    // "temp\" beside the program, created on every request.
    CString GetTempDir() const;
    CString GetIniPath() const;
    CString GetSkinPath() const;
    CString GetUserDataPath() const;
    CString GetHallIniPath() const;
    CString GetPortraitDir() const;
    // [ADVERT] "WWW3" of the program's INI, else the room's advert page.
    CString GetAdvertUrl() const;
    // The skin page of this game under the platform's web root.
    CString GetSkinPageUrl() const;

protected:
    // A field of the player's record, or nNone when no record holds the id.
    int PlayerField(int nUserId, int32_t PlayerRecord::*field, int nNone) const;

    CString m_strAppName;
    int m_bSmallScreen { 0 };
    // Set by the version check when the server wants a newer client; reported to the hall.
    int m_nNewerMajor { 0 };
    int m_nNewerMinor { 0 };
    int m_nVersionMajor;
    int m_nVersionMinor;
    int m_nDefaultPort;
    int m_bDisconnectedWhilePlaying { 0 };
    int m_bGameDataReceived { 0 };

    // The hall's command line.
    int m_nGameId { 0 };
    char m_szServerAddress[32] {};
    int m_nRoomId { 0 };
    HWND m_hHallWnd { nullptr };
    int m_nPassOn { 0 };
    int m_nUserId { 0 };
    int m_nTableNo { -1 };
    int m_nChairNo { -1 };
    int m_bLookOn { 0 };
    int m_bRelaunch { 0 };
    int m_nServerPort { 0 };
    char m_szRoomName[128] {};

    RoomRecord m_room {};
    TableRecord m_table {};
    PlayerRecord m_seats[MAX_SEATS] {};
    PlayerRecord m_lookers[MAX_LOOKERS] {};
    CImageList m_largePortraits;
    CImageList m_smallPortraits;
    CMap<int, int, int, int> m_portraitIndexes;
    CMap<int, int, CString, LPCSTR> m_levelNames;
    vinq::framework::CHallSignRequests m_signRequests;
    std::atomic<DWORD> m_dwCommThreadId { 0 };
    std::atomic<HWND> m_hSignAnswerWnd { nullptr };
    // The running communication thread's handle (our own copy), null when none runs.
    HANDLE m_hCommThread { nullptr };
    DWORD m_dwStartedCommThreadId { 0 };
    // The advert page the game takes from the server.
    char m_szAdvertAddress[256] {};
};

// The application object, when it is the game's.
CGameApp* GetGameApp();
