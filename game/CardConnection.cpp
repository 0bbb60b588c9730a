/*
 * Sends the game's requests and starts the repair of the table when one of them fails. The senders
 * build a body from the application's current ids and pass it to SendRequest, where success or
 * failure is decided. A failure there sets a thread timer and enters the connection in a static
 * map; the timer's callback finds it again and has the application run CheckNetwork. The map entry
 * and m_nRecoveryTimer belong together: the callback and the destructor clear both sides, so that
 * no timer reaches a destroyed connection.
 */
#include "game/CardConnection.h"

#include "framework/BodyWriter.h"
#include "framework/GameApp.h"
#include "game/CardApp.h"
#include "net/NetLog.h"
#include "platform/base/Gbk.h"
#include "platform/user/WinUser.h"

#include <algorithm>
#include <map>

using namespace vinq::game;
using vinq::framework::BodyWriter;

namespace {

constexpr int kIdentitySize = 16;
constexpr int kFullNameField = 32;

// The connections whose recovery waits, by their thread timer; UI thread only.
std::map<UINT_PTR, CCardConnection*>& PendingRecoveries()
{
    // A thread timer's callback gets no object pointer, only the timer id, so this map is the way
    // back to the connection.
    static std::map<UINT_PTR, CCardConnection*> pending;
    return pending;
}

// Fills bytes 0 to 15; a caller's own fields start at 16. The user comes before the room here,
// while a table message's head has the room first.
void WriteIdentity(BodyWriter& body, const CGameApp& app)
{
    body.Int(0, app.GetUserId());
    body.Int(4, app.GetRoomId());
    body.Int(8, app.GetTableNo());
    body.Int(12, app.GetChairNo());
}

BodyWriter TableMessageBody(const CGameApp& app, int nCode, BOOL bWait, int nLength, const void* pData)
{
    // Null data counts as length 0 whatever nLength says. A length of 300 is cut to 256, which
    // makes a body of 276 bytes; a negative one becomes 0.
    const int length = pData ? std::clamp(nLength, 0, kTableMessageMaxData) : 0;
    BodyWriter body(kTableMessageHead + length);
    body.Int(0, app.GetRoomId());
    body.Int(4, app.GetUserId());
    body.Int(8, nCode);
    body.Int(12, bWait ? 1 : 0);
    body.Int(16, length);
    body.Bytes(kTableMessageHead, pData, length);
    return body;
}

} // namespace

CCardConnection::CCardConnection() : CGameConnection(nullptr, 0, 0, 0) { }

CCardConnection::~CCardConnection()
{
    // Without the erase, a later callback would find a pointer to a destroyed connection in the
    // map.
    if (m_nRecoveryTimer) {
        ::KillTimer(nullptr, m_nRecoveryTimer);
        PendingRecoveries().erase(m_nRecoveryTimer);
    }
}

BOOL CCardConnection::SendRequest(CString& strError, int nCode, int& nLength, const void* pBody, int& nReplyCode,
    BYTE*& pReply, BOOL bWait)
{
    if (nCode <= kLastFrameworkRequest)
        return CGameConnection::SendRequest(strError, nCode, nLength, pBody, nReplyCode, pReply, bWait);
    const BOOL sent = CGameConnection::SendRequest(strError, nCode, nLength, pBody, nReplyCode, pReply, bWait);
    // The connection is tested after the request, so a request during which it went down starts no
    // recovery. With the connection up, a waiting request answered with 10100 goes on to the
    // recovery and one answered with 0 returns TRUE; a request that did not wait returns TRUE
    // whatever the framework reported.
    if (!bWait || !IsConnected() || (sent && nReplyCode != kReplyFailed))
        return TRUE;
    NetLogPrint("request %d failed (%d, %s): the table is restored once this handler returns", nCode, kReplyFailed,
        strError.GetString());
    PostRecovery();
    return FALSE;
}

int CCardConnection::GetRequestTimeout(int nCode)
{
    return nCode > kLastFrameworkRequest ? 5 : CGameConnection::GetRequestTimeout(nCode);
}

BOOL CCardConnection::SendLookRequest()
{
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    BodyWriter body(32);
    WriteIdentity(body, *app);
    return SendGameRequest(kRequestLook, body.Data(), body.Length());
}

BOOL CCardConnection::SendLookPermission(int nLookerId, BOOL bAllow)
{
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    BodyWriter body(40);
    WriteIdentity(body, *app);
    body.Int(16, nLookerId);
    body.Int(20, bAllow ? 1 : 0);
    return SendGameRequest(kRequestLookPermission, body.Data(), body.Length());
}

int CCardConnection::SendTableMessage(int nCode, int nLength, const void* pData, BOOL bWait)
{
    CGameApp* app = GetApp();
    if (!app)
        return kReplyFailed;
    BodyWriter body = TableMessageBody(*app, nCode, bWait, nLength, pData);
    CString error;
    // The length is passed by reference and holds the reply's length afterwards, so it must be a
    // variable apart from the body's own length.
    int length = body.Length(), replyCode = 0;
    BYTE* reply = nullptr;
    const BOOL sent = SendRequest(error, kRequestTableMessage, length, body.Data(), replyCode, reply, bWait);
    // The reply belongs to the caller of SendRequest and is freed on success and failure alike;
    // here only its code matters.
    delete[] reply;
    return sent ? replyCode : kReplyFailed;
}

std::unique_ptr<BYTE[]> CCardConnection::SendTableMessageWait(int nCode, int& nReplyCode, int nLength,
    const void* pData, int& nReplyLength)
{
    // Set before the first return, so a null result goes with length 0 on every path.
    nReplyLength = 0;
    CGameApp* app = GetApp();
    if (!app) {
        nReplyCode = kReplyFailed;
        return nullptr;
    }
    BodyWriter body = TableMessageBody(*app, nCode, TRUE, nLength, pData);
    CString error;
    int length = body.Length();
    nReplyCode = 0;
    BYTE* raw = nullptr;
    const BOOL sent = SendRequest(error, kRequestTableMessage, length, body.Data(), nReplyCode, raw, TRUE);
    // Ownership is taken before the result is tested, because a request refused with 10100 can
    // still have brought a reply that must be freed.
    std::unique_ptr<BYTE[]> reply(raw);
    if (!sent) {
        nReplyCode = kReplyFailed;
        return nullptr;
    }
    // Without a reply the variable may still hold the request's length, so 0 is given instead. A
    // request on a connection that is down counts as sent, so callers have to test the pointer and
    // not only the code.
    nReplyLength = reply ? length : 0;
    return reply;
}

BOOL CCardConnection::SendCountdownExpired(int nKind)
{
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    BodyWriter body(20);
    WriteIdentity(body, *app);
    body.Int(16, nKind);
    return SendGameRequest(kRequestCountdownExpired, body.Data(), body.Length());
}

BOOL CCardConnection::SendRankRequest()
{
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    // The 16 identity bytes and the 32-byte name field make up the 48.
    BodyWriter body(48);
    WriteIdentity(body, *app);
    // The own record's name: a looker's chair is the watched player's. The field holds the
    // name's first 32 bytes, with no room kept for a NUL.
    const CString name = app->GetPlayerFullName(app->GetUserId());
    body.Bytes(kIdentitySize, static_cast<LPCSTR>(name),
        static_cast<int>(GbkCutLength(static_cast<LPCSTR>(name), kFullNameField)));
    return SendGameRequest(kRequestRank, body.Data(), body.Length());
}

BOOL CCardConnection::SendScoreRequest(int nAmount)
{
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    BodyWriter body(40);
    WriteIdentity(body, *app);
    body.Int(16, nAmount);
    return SendGameRequest(kRequestScore, body.Data(), body.Length());
}

void CCardConnection::SendTableInfoRequest()
{
    CGameApp* app = GetApp();
    if (!app)
        return;
    BodyWriter body(44);
    WriteIdentity(body, *app);
    SendGameRequest(kRequestTableInfo, body.Data(), body.Length());
}

BOOL CCardConnection::SendGameRequest(int nCode, const BYTE* pBody, int nLength)
{
    CString error;
    int length = nLength, replyCode = 0;
    BYTE* reply = nullptr;
    // For the game's codes a request that does not wait comes back as TRUE, so a FALSE from the
    // senders built on this one means that there was no application.
    const BOOL sent = SendRequest(error, nCode, length, pBody, replyCode, reply, FALSE);
    delete[] reply;
    return sent;
}

void CCardConnection::PostRecovery()
{
    if (m_nRecoveryTimer)
        return;
    // A thread timer comes due only once the queue holds nothing else: the handler that
    // sent the request and the notifications already queued run first.
    m_nRecoveryTimer = ::SetTimer(nullptr, 0, 0, &CCardConnection::OnRecoveryTimer);
    // With no window the system chooses the timer id and ignores the one passed, so the returned
    // value is the key. If no timer could be set the id stays 0, nothing is entered, and the next
    // failure can try again.
    if (m_nRecoveryTimer)
        PendingRecoveries()[m_nRecoveryTimer] = this;
}

void CCardConnection::RunRecovery()
{
    // A connection that went down meanwhile is the framework's disconnection, which has told
    // the user already and ends the client its own way.
    if (!IsConnected()) {
        NetLogPrint("the connection is down: no recovery after the failed request");
        return;
    }
    NetLogPrint("the game data is fetched again after a failed request");
    if (auto* app = dynamic_cast<CCardApp*>(GetApp()))
        app->CheckNetwork();
}

// A timer repeats until it is killed, so that comes first: the recovery can open a message box,
// during which the timer would come due again.
void CALLBACK CCardConnection::OnRecoveryTimer(HWND /*hwnd*/, UINT /*message*/, UINT_PTR nId, DWORD /*dwTime*/)
{
    ::KillTimer(nullptr, nId);
    auto& pending = PendingRecoveries();
    auto it = pending.find(nId);
    // A timer message already in the queue outlives KillTimer; when the destructor has removed the
    // entry, that message ends here.
    if (it == pending.end())
        return;
    CCardConnection* connection = it->second;
    pending.erase(it);
    // The entry and the id are cleared before the recovery runs, so a request that fails during it
    // can post a new one.
    connection->m_nRecoveryTimer = 0;
    connection->RunRecovery();
}
