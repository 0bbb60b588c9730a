// CCardConnection: the game's connection to the game server. On top of the framework's it
// gives the game's own requests (codes above 220000) a 5-second time-out and a recovery: a
// waiting game request that fails makes the application re-fetch the game data and restore
// the table, or close. The recovery is posted, so it runs after the handler that sent the
// request has returned, never inside it, and only on a connection that is still up. It also carries the table messages to the table's
// other clients (request 229510) and builds the game's other requests.
//
// Threads: UI thread only; a waiting request blocks it without pumping messages, so a
// notification that arrives meanwhile is handled after the reply.
#pragma once

#include "framework/GameConnection.h"

#include <memory>

namespace vinq::game {

// Request codes of the game.
constexpr int kRequestRank = 220602;
constexpr int kRequestTableInfo = 220604;
constexpr int kRequestScore = 220611;
constexpr int kRequestTableMessage = 229510;
constexpr int kRequestLook = 229550;
constexpr int kRequestLookPermission = 229560;
constexpr int kRequestCountdownExpired = 229590;

// Codes above this one are the game's own.
constexpr int kLastFrameworkRequest = 220000;
// The game's code for a request that failed.
constexpr int kReplyFailed = 10100;

// The table message's head: room, user, code, wait flag, data length; the data follows.
constexpr int kTableMessageHead = 20;
constexpr int kTableMessageMaxData = 256;

// Kinds of the countdown-expired request.
constexpr int kCountdownReady = 1;
constexpr int kCountdownEntered = 2;

} // namespace vinq::game

class CCardConnection : public CGameConnection {
public:
    CCardConnection();
    ~CCardConnection() override;

    // The framework's request for codes up to 220000. A game request succeeds unless it waited
    // and failed, or its reply code is 10100, on a connection that is up; that failure posts
    // the recovery. A request on a connection that is down counts as sent: the framework
    // handles the disconnection.
    BOOL SendRequest(CString& strError, int nCode, int& nLength, const void* pBody, int& nReplyCode, BYTE*& pReply,
        BOOL bWait) override;
    // 5 seconds for the game's codes.
    int GetRequestTimeout(int nCode) override;
    // A looker asks the player of his chair to see the hand.
    virtual BOOL SendLookRequest();
    // The answer to a looker's request: bAllow 1 lets him see the hand.
    virtual BOOL SendLookPermission(int nLookerId, BOOL bAllow);

    // A table message without waiting: the reply code (0 when sent, 1031 when the connection
    // is down), 10100 when the request failed. Data beyond 256 bytes is cut.
    int SendTableMessage(int nCode, int nLength, const void* pData, BOOL bWait);
    // A table message waiting for the reply record (the table message layout), null with
    // nReplyCode 10100 when the request failed.
    std::unique_ptr<BYTE[]> SendTableMessageWait(int nCode, int& nReplyCode, int nLength, const void* pData,
        int& nReplyLength);
    BOOL SendCountdownExpired(int nKind);
    // The own seat's full name, for the member ranking.
    BOOL SendRankRequest();
    // The silver the daily sign-in just rewarded.
    BOOL SendScoreRequest(int nAmount);
    void SendTableInfoRequest();

    // Whether a recovery waits to run.
    BOOL IsRecoveryPending() const { return m_nRecoveryTimer != 0; }

private:
    // Sends a body of the game that begins with the identity block, without waiting.
    BOOL SendGameRequest(int nCode, const BYTE* pBody, int nLength);
    // One recovery at a time: a second failure before it ran changes nothing.
    void PostRecovery();
    void RunRecovery();
    static void CALLBACK OnRecoveryTimer(HWND hwnd, UINT message, UINT_PTR nId, DWORD dwTime);

    UINT_PTR m_nRecoveryTimer { 0 };
};
