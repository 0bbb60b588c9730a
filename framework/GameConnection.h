// CGameConnection: the framework's client of the game server, a socket client with what every
// game of the platform needs on top: the hall's proxy settings, the connection key, the connect
// with the greeting, one request primitive with a time-out per request code, the error texts of
// reply codes, the reply-time statistics, the version check and the framework's requests.
// The game derives its connection from it and reaches the application object only through
// GetApp. Keys, the greeting and the proxy password are never logged or shown.
//
// Threads: every operation on the UI thread; a waiting request blocks it, without a message
// pump, up to the request's time-out while the socket worker completes the reply. Pushed
// messages never pass through here: the worker posts them to the notify thread.
#pragma once

#include "framework/GameRecords.h"
#include "framework/GameRequests.h"
#include "net/ProxySocket.h"
#include "net/SocketClient.h"
#include "platform/base/CString.h"

class CGameApp;

class CGameConnection : public CSocketClient {
public:
    CGameConnection(const BYTE* pKey, int nKeyBits, int nCipherFlags, int nCompressionFlags);
    ~CGameConnection() override;

    // 1 to 10: the connection.
    virtual BOOL InitCodec();
    virtual void Disconnect();
    // True when connected. *pbProxyFailed becomes 1 only when the proxy handshake failed.
    virtual BOOL Connect(LPCSTR lpszServerName, LPCSTR lpszHost, int nPort, int* pbProxyFailed);
    virtual CString GetProxyHost();
    virtual void SetNotifyThread(DWORD dwThreadId);
    virtual void ReadProxySettings(LPCSTR lpszIniPath);
    // The one request primitive. nLength is the body's length on entry and the reply's on
    // success, when nReplyCode and pReply (new[], the caller's to free; null when empty) are
    // filled. True means that a reply came (or the message left without waiting), not that the
    // server agreed: the caller checks the reply code.
    virtual BOOL SendRequest(CString& strError, int nCode, int& nLength, const void* pBody, int& nReplyCode,
        BYTE*& pReply, BOOL bWait);
    // Seconds to wait for the reply to a request code.
    virtual int GetRequestTimeout(int nCode);
    // The framework's text for a reply code; any other code leaves the text as it was.
    virtual void GetErrorText(CString& strError, int nReplyCode);
    virtual CGameApp* GetApp();

    // 11 to 40: the requests.
    virtual int QueryGameRunning();
    virtual int FetchGameData();
    virtual BOOL CheckVersion(CString& strError, int& nNewerMajor, int& nNewerMinor);
    virtual BOOL EnterGame(CString& strError);
    virtual BOOL ClaimSilverReward(CString& strError, int nAmount);
    virtual BOOL SendStartGame(CString& strError);
    virtual BOOL LeaveSeat(int nUserId, int nChair);
    // 1 when the server refuses the leave (the window stays open), else 0.
    virtual int LeaveGame(CString& strError, int nUserId, int nChair);
    virtual BOOL SendChat(LPCSTR lpszText);
    virtual BOOL SendChatPhrase(LPCSTR lpszText);
    virtual BOOL CallPlayer(int nCalleeUserId);
    virtual BOOL PostIntRequest(int nValue);
    virtual BOOL ReportNetStats();
    virtual BOOL SendLotteryReportA();
    virtual BOOL SendLotteryReportB();
    virtual BOOL GetMyPlayerInfo(EnterGameInfo* pInfo);
    virtual BOOL GetMyPlayerBrief(PlayerBrief* pBrief);
    // Copies a game-data block into the game's buffer, at most the buffer's size.
    virtual void StoreGameData(const BYTE* pData, int nLength);
    virtual BOOL RequestTable(CString& strError);
    virtual BOOL ChangeTable(CString& strError);
    virtual BOOL RequestNewTable(CString& strError);
    // pRecord takes kSafeBoxOpenRecordSize bytes.
    virtual BOOL OpenSafeBox(CString& strError, BYTE* pRecord);
    virtual BOOL DepositToSafeBox(CString& strError, int& nAmount, int& nReplyCode);
    virtual BOOL WithdrawFromSafeBox(CString& strError, int nAmount, int nAnswer);
    // pRecord takes kSafeBoxQueryRecordSize bytes.
    virtual BOOL QuerySafeBox(CString& strError, BYTE* pRecord, int& nReplyCode);
    virtual void GetOperationErrorText(CString& strError, int nCode);
    virtual void GetAccountErrorText(CString& strError, int nCode);
    // pRecord takes kAllowanceConfigSize bytes.
    virtual BOOL GetAllowanceConfig(CString& strError, int nValue, BYTE* pRecord);
    virtual BOOL ClaimAllowance(CString& strError, int nValue, int nChoice, int& nResult);
    virtual BOOL ClaimAllowanceWithId(CString& strError, int nValue, int nChoice, int& nResult);

    // Of the last successful connect.
    int GetServerPort() const { return m_nPort; }
    CString GetServerHost() const { return m_szHost; }

protected:
    // What SendRequest does with a reply that came: hands its length, code and data (now the
    // caller's) over, and turns the server's own text into the error, which fails the request.
    BOOL TakeReply(CString& strError, NetMessage& reply, int& nLength, int& nReplyCode, BYTE*& pReply);

    int m_nPort { 0 };
    char m_szServerName[32] {};
    char m_szHost[32] {};
    int m_nProxyNeeded { 0 };
    int m_nProxyPort { 0 };
    int m_nProxyType { 0 };
    char m_szProxyHost[32] {};
    char m_szProxyUser[32] {};
    // The user's own setting, held in memory only.
    char m_szProxyPassword[32] {};
    DWORD m_dwNotifyThread { 0 };
    CProxyConnectSocket m_proxySocket;
    unsigned m_nReplyTimeTotal { 0 };
    unsigned m_nReplyTimeCount { 0 };
    unsigned m_nReplyTimeMax { 0 };
};
