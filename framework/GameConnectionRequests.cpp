// CGameConnection, the requests half: every framework request with its body, its preconditions,
// its wait rule, its reply handling and its texts. Each body is zero-filled and built from the
// application's state at the moment of the call; each reply is read within its length and
// freed on every path; a number goes into a text only when it lies inside the reply.
#include "framework/GameConnection.h"

#include "framework/BodyReader.h"
#include "framework/BodyWriter.h"
#include "framework/GameApp.h"
#include "framework/GameChatView.h"
#include "framework/GameFrameWnd.h"
#include "framework/GamePaths.h"
#include "framework/GameTableView.h"
#include "framework/ReplyTexts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

using namespace vinq::framework;

namespace {

// One request's outcome, holding its reply until it goes.
struct Exchanged {
    BOOL sent { FALSE };
    int code { 0 };
    int length { 0 };
    std::unique_ptr<BYTE[]> data;

    BodyReader Body() const { return BodyReader(data.get(), length); }
    bool HasBody() const { return data && length > 0; }
};

Exchanged Exchange(CGameConnection& connection, CString& strError, int nCode, const BodyWriter& body, BOOL bWait)
{
    Exchanged result;
    int length = body.Length();
    BYTE* reply = nullptr;
    result.sent = connection.SendRequest(strError, nCode, length, body.Data(), result.code, reply, bWait);
    result.data.reset(reply);
    result.length = result.sent ? length : 0;
    return result;
}

void WriteIdentity(BodyWriter& body, const CGameApp& app)
{
    body.Int(0, app.GetUserId());
    body.Int(4, app.GetRoomId());
    body.Int(8, app.GetTableNo());
    body.Int(12, app.GetChairNo());
}

// The requests whose body is the identity alone, in 32 bytes.
Exchanged ExchangeIdentity(CGameConnection& connection, CString& strError, int nCode, const CGameApp& app, BOOL bWait)
{
    BodyWriter body(32);
    WriteIdentity(body, app);
    return Exchange(connection, strError, nCode, body, bWait);
}

void WriteMachineId(BodyWriter& body, int offset)
{
    char id[32] = {};
    GetMachineUniqueId(id);
    body.Bytes(offset, id, sizeof id);
}

CGameTableView* MainTableView()
{
    CGameFrameWnd* frame = GetGameMainFrame();
    return frame ? frame->GetTableView() : nullptr;
}

// Two ints of a reply as one signed 64-bit value, low word first.
int64_t Int64At(const BodyReader& body, int offset)
{
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(body.Int(offset)))
        | static_cast<uint64_t>(static_cast<uint32_t>(body.Int(offset + 4))) << 32);
}

// limit - moved without overflow: a difference past the range stands at its end.
int64_t Remaining(int64_t limit, int64_t moved)
{
    int64_t left;
    if (__builtin_sub_overflow(limit, moved, &left))
        return limit > moved ? INT64_MAX : INT64_MIN;
    return left;
}

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// The body of 201120 and 201125.
BodyWriter LeaveBody(const CGameApp& app, int nUserId, int nChair)
{
    BodyWriter body(96);
    body.Int(0, nUserId);
    body.Int(4, app.GetRoomId());
    body.Int(8, app.GetTableNo());
    body.Int(12, nChair);
    body.Int(16, nUserId != app.GetUserId() ? 1 : 0);
    body.Int(20, app.GetTableNo());
    body.Int(24, app.GetChairNo());
    body.Int(28, app.GetUserId());
    WriteMachineId(body, 32);
    return body;
}

// The body of 200040 and 200043.
BodyWriter SafeBoxBody(const CGameApp& app)
{
    BodyWriter body(76);
    body.Int(0, app.GetUserId());
    body.Int(4, app.GetGameId());
    WriteMachineId(body, 12);
    return body;
}

// The body of the two transfers: 1 puts silver from the game into the safe box, 2 takes it out.
BodyWriter TransferBody(CGameApp& app, int nAmount, int nAnswer, int nDirection)
{
    BodyWriter body(112);
    body.Int(0, app.GetUserId());
    body.Int(4, app.GetGameId());
    body.Int(8, app.GetRoomId());
    body.Int(12, app.GetTableNo());
    body.Int(16, app.GetChairNo());
    body.Int(20, nAmount);
    body.Int(24, nAnswer);
    WriteMachineId(body, 48);
    const PlayerRecord* own = app.FindPlayer(app.GetUserId());
    body.Int(80, own ? own->nSilver : 0);
    body.Int(84, nDirection);
    return body;
}

// A text with the first int of the reply, when it lies inside.
void FormatWithInt(CString& strError, const Exchanged& reply, LPCSTR format)
{
    if (reply.Body().Has(0, 4))
        strError.Format(format, reply.Body().Int(0));
}

// The texts both transfers give for the same codes; false for another code.
bool TransferText(CString& strError, int nCode, const CString& room)
{
    switch (nCode) {
    case 60042:
        strError.Format("系统禁止在【%s】里存放银子。", static_cast<LPCSTR>(room));
        return true;
    case 211421:
        strError = "已经准备的游戏不能划帐。";
        return true;
    case 211422:
        strError = "正在玩的游戏不能划帐。";
        return true;
    default:
        return false;
    }
}

void CopyReply(const Exchanged& reply, BYTE* pRecord, int nSize)
{
    std::memset(pRecord, 0, nSize);
    std::memcpy(pRecord, reply.data.get(), std::min(reply.length, nSize));
}

// The two table requests share their replies.
BOOL AskForTable(CGameConnection& connection, CGameApp& app, int nCode, CString& strError)
{
    strError.Empty();
    Exchanged reply = ExchangeIdentity(connection, strError, nCode, app, TRUE);
    if (!reply.sent)
        return FALSE;
    switch (reply.code) {
    case kReplySuccess:
        if (CGameTableView* view = MainTableView())
            view->StopIdleKick();
        return TRUE;
    case 210090:
        app.OnTooLittleSilver(reply.data.get(), reply.length);
        return FALSE;
    case 210091:
        app.OnTooMuchSilver(reply.data.get(), reply.length);
        return FALSE;
    default:
        return FALSE;
    }
}

// The two allowance claims differ in their code and size.
BOOL Claim(CGameConnection& connection, int nCode, int nSize, CString& strError, int nValue, int nChoice,
    int& nResult)
{
    CGameApp* app = connection.GetApp();
    if (!app || app->IsLookOn() || (nChoice != 0 && nChoice != 1))
        return FALSE;
    nResult = 0;
    BodyWriter body(nSize);
    WriteIdentity(body, *app);
    CString name;
    name.Format("%s", static_cast<LPCSTR>(app->GetPlayerName(app->GetUserId())));
    body.Text(16, 36, name);
    body.Int(52, nValue);
    body.Int(56, nChoice);
    if (nCode == kRequestClaimAllowanceWithId)
        WriteMachineId(body, 72);
    Exchanged reply = Exchange(connection, strError, nCode, body, TRUE);
    if (!reply.sent || reply.code != kReplySuccess)
        return FALSE;
    if (reply.Body().Has(0, 4))
        nResult = reply.Body().Int(0);
    return TRUE;
}

BOOL SendChatBody(CGameConnection& connection, int nCode, LPCSTR lpszText)
{
    CGameApp* app = connection.GetApp();
    if (!app)
        return FALSE;
    BodyWriter body(128);
    WriteIdentity(body, *app);
    WriteMachineId(body, 16);
    // At most 61 bytes of text, cut at a character boundary.
    body.Text(48, 62, lpszText);
    CString error;
    return Exchange(connection, error, nCode, body, FALSE).sent;
}

BOOL SendLotteryReport(CGameConnection& connection, int nCode)
{
    if (CGameApp* app = connection.GetApp()) {
        BodyWriter body(428);
        WriteIdentity(body, *app);
        body.Text(28, 32, app->GetPlayerName(app->GetUserId()));
        WriteMachineId(body, 60);
        CString error;
        Exchange(connection, error, nCode, body, FALSE);
    }
    return TRUE;
}

} // namespace

int CGameConnection::QueryGameRunning()
{
    CGameApp* app = GetApp();
    if (!app)
        return 0;
    CString error;
    Exchanged reply = ExchangeIdentity(*this, error, kRequestGameRunning, *app, TRUE);
    if (!reply.sent)
        return 0;
    if (reply.Body().Has(0, 4))
        app->SetRoomOptions(reply.Body().Int(0));
    return reply.code == kReplyGameRunning ? 1 : 0;
}

int CGameConnection::FetchGameData()
{
    CGameApp* app = GetApp();
    if (!app)
        return 0;
    CString error;
    Exchanged reply = ExchangeIdentity(*this, error, kRequestGameData, *app, TRUE);
    if (!reply.sent || reply.code != kReplySuccess || !reply.HasBody())
        return 0;
    StoreGameData(reply.data.get(), reply.length);
    return 1;
}

BOOL CGameConnection::EnterGame(CString& strError)
{
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    EnterGameInfo info;
    GetMyPlayerInfo(&info);
    if (info.nUserId == 0) {
        strError = "对象不存在。";
        return FALSE;
    }
    const bool withBrief = app->IsRandomTableRoom();
    BodyWriter body(withBrief ? sizeof info + sizeof(PlayerBrief) : sizeof info);
    body.Bytes(0, &info, sizeof info);
    if (withBrief) {
        PlayerBrief brief;
        GetMyPlayerBrief(&brief);
        body.Bytes(sizeof info, &brief, sizeof brief);
    }
    Exchanged reply = Exchange(*this, strError, kRequestEnterGame, body, TRUE);
    if (!reply.sent)
        return FALSE;
    switch (reply.code) {
    case kReplyEnteredEmpty:
        if (CGameTableView* view = MainTableView())
            view->ArmIdleKick();
        if (reply.HasBody()) {
            app->SetGameDataReceived(app->IsLookOn() ? 0 : 1);
            StoreGameData(reply.data.get(), reply.length);
        } else {
            app->SetGameDataReceived(0);
        }
        return TRUE;
    case kReplyEnteredSeats:
        app->OnEnterGameData(reply.data.get(), reply.length);
        return TRUE;
    case 210087:
        strError = "进入游戏失败，请等待本局结果提交。";
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL CGameConnection::ClaimSilverReward(CString& strError, int nAmount)
{
    CGameApp* app = GetApp();
    if (!app || nAmount < 0)
        return FALSE;
    BodyWriter body(192);
    body.Int(0, app->GetUserId());
    body.Int(4, app->GetGameId());
    body.Int(8, app->GetRoomId());
    body.Int(12, app->GetTableNo());
    body.Int(16, app->GetChairNo());
    body.Int(20, nAmount);
    WriteMachineId(body, 28);
    Exchanged reply = Exchange(*this, strError, kRequestSilverReward, body, TRUE);
    if (!reply.sent)
        return FALSE;
    switch (reply.code) {
    case kReplySuccess:
        return TRUE;
    case 10100:
        strError = "请求处理失败。";
        break;
    case 211425:
        FormatWithInt(strError, reply, "高于房间最高银子限制【%d两】。");
        break;
    case 60042:
        strError.Format("系统禁止在【%s】里存放银子。", static_cast<LPCSTR>(app->GetRoomName()));
        break;
    default:
        GetAccountErrorText(strError, reply.code);
        break;
    }
    return FALSE;
}

BOOL CGameConnection::SendStartGame(CString& strError)
{
    strError.Empty();
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    return ExchangeIdentity(*this, strError, kRequestStartGame, *app, FALSE).sent;
}

BOOL CGameConnection::LeaveSeat(int nUserId, int nChair)
{
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    CString error;
    return Exchange(*this, error, kRequestLeaveSeat, LeaveBody(*app, nUserId, nChair), FALSE).sent;
}

int CGameConnection::LeaveGame(CString& strError, int nUserId, int nChair)
{
    strError.Empty();
    CGameApp* app = GetApp();
    if (!app)
        return 0;
    Exchanged reply = Exchange(*this, strError, kRequestLeaveGame, LeaveBody(*app, nUserId, nChair), TRUE);
    if (!reply.sent)
        return 0;
    switch (reply.code) {
    case 210086:
        strError = "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
        return 1;
    case 210085:
        FormatWithInt(strError, reply, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。");
        return 1;
    case 210087:
        strError = "离开游戏失败，请等待本局结果提交。";
        return 1;
    default:
        return 0;
    }
}

BOOL CGameConnection::SendChat(LPCSTR lpszText)
{
    return SendChatBody(*this, kRequestChat, lpszText);
}

BOOL CGameConnection::SendChatPhrase(LPCSTR lpszText)
{
    return SendChatBody(*this, kRequestChatPhrase, lpszText);
}

BOOL CGameConnection::CallPlayer(int nCalleeUserId)
{
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    BodyWriter body(40);
    WriteIdentity(body, *app);
    body.Int(16, nCalleeUserId);
    body.Int(20, app->GetPlayerChair(nCalleeUserId));
    CString error;
    return Exchange(*this, error, kRequestCallPlayer, body, FALSE).sent;
}

BOOL CGameConnection::PostIntRequest(int nValue)
{
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    BodyWriter body(36);
    WriteIdentity(body, *app);
    body.Int(16, nValue);
    CString error;
    return Exchange(*this, error, kRequestIntValue, body, FALSE).sent;
}

BOOL CGameConnection::SendLotteryReportA()
{
    return SendLotteryReport(*this, kRequestLotteryReportA);
}

BOOL CGameConnection::SendLotteryReportB()
{
    return SendLotteryReport(*this, kRequestLotteryReportB);
}

BOOL CGameConnection::GetMyPlayerInfo(EnterGameInfo* pInfo)
{
    std::memset(pInfo, 0, sizeof *pInfo);
    CGameApp* app = GetApp();
    const PlayerRecord* own = app ? app->FindPlayer(app->GetUserId()) : nullptr;
    if (!own)
        return FALSE;
    pInfo->nUserId = own->nUserId;
    pInfo->nFlags = own->nFlags;
    pInfo->nGameId = app->GetGameId();
    pInfo->nRoomId = app->GetRoomId();
    pInfo->nTableNo = app->GetTableNo();
    pInfo->nChairNo = app->GetChairNo();
    GetMachineUniqueId(pInfo->szMachineId);
    pInfo->bLookOn = app->IsLookOn();
    pInfo->nEnterExtra = app->GetEnterGameExtra();
    pInfo->nRoomTag = app->GetRoomTag();
    return TRUE;
}

BOOL CGameConnection::GetMyPlayerBrief(PlayerBrief* pBrief)
{
    std::memset(pBrief, 0, sizeof *pBrief);
    CGameApp* app = GetApp();
    const PlayerRecord* own = app ? app->FindPlayer(app->GetUserId()) : nullptr;
    if (!own)
        return FALSE;
    app->BriefFromPlayer(pBrief, own);
    return TRUE;
}

void CGameConnection::StoreGameData(const BYTE* pData, int nLength)
{
    CGameApp* app = GetApp();
    if (!app || !pData || nLength <= 0)
        return;
    int size = 0;
    BYTE* buffer = app->GetGameDataBuffer(&size);
    if (buffer && size > 0)
        std::memcpy(buffer, pData, std::min(nLength, size));
}

BOOL CGameConnection::RequestTable(CString& strError)
{
    CGameApp* app = GetApp();
    return app && AskForTable(*this, *app, kRequestTable, strError);
}

BOOL CGameConnection::ChangeTable(CString& strError)
{
    CGameApp* app = GetApp();
    if (!app || app->IsLookOn())
        return FALSE;
    Exchanged reply = ExchangeIdentity(*this, strError, kRequestChangeTable, *app, TRUE);
    if (!reply.sent)
        return FALSE;
    if (reply.code == kReplySuccess)
        return TRUE;
    if (reply.code == 210092) {
        strError = " <z=zv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n";
        AppendChatLine(strError);
    }
    return FALSE;
}

BOOL CGameConnection::RequestNewTable(CString& strError)
{
    CGameApp* app = GetApp();
    strError.Empty();
    if (!app || app->IsLookOn() || !app->IsTableRequestRoom() || !app->IsTableChangeAllowed())
        return FALSE;
    return AskForTable(*this, *app, kRequestNewTable, strError);
}

BOOL CGameConnection::OpenSafeBox(CString& strError, BYTE* pRecord)
{
    CGameApp* app = GetApp();
    if (!app || app->IsLookOn())
        return FALSE;
    strError = "保险箱打开失败。";
    Exchanged reply = Exchange(*this, strError, kRequestOpenSafeBox, SafeBoxBody(*app), TRUE);
    if (!reply.sent)
        return FALSE;
    if (reply.code == kReplySuccess && reply.HasBody()) {
        CopyReply(reply, pRecord, kSafeBoxOpenRecordSize);
        return TRUE;
    }
    GetOperationErrorText(strError, reply.code);
    return FALSE;
}

BOOL CGameConnection::DepositToSafeBox(CString& strError, int& nAmount, int& nReplyCode)
{
    CGameApp* app = GetApp();
    if (!app || !app->IsSafeBoxTransferAllowed())
        return FALSE;
    strError.Empty();
    Exchanged reply = Exchange(*this, strError, kRequestDeposit, TransferBody(*app, nAmount, 0, 1), TRUE);
    nReplyCode = reply.code;
    if (!reply.sent)
        return FALSE;
    const BodyReader body = reply.Body();
    switch (reply.code) {
    case kReplySuccess:
        return TRUE;
    case 60005:
        strError = "您的划帐数额超过现在拥有的金额。";
        break;
    case 60070:
        FormatWithInt(strError, reply, "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 局才能转出。");
        break;
    case 60071:
        FormatWithInt(strError, reply, "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 分钟才能转出。");
        break;
    case 60092:
        if (body.Has(0, 8)) {
            // What may leave and what must stay; the difference never wraps.
            const int permitted = ClampToInt(static_cast<int64_t>(body.Int(0)) - body.Int(4));
            strError.Format("很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出%d两。(至少保留%d两)", permitted,
                body.Int(4));
            nAmount = permitted;
        }
        break;
    case 211424:
        FormatWithInt(strError, reply, "低于房间最低银子限制【%d两】。");
        break;
    default:
        if (!TransferText(strError, reply.code, app->GetRoomName()))
            GetOperationErrorText(strError, reply.code);
        break;
    }
    return FALSE;
}

BOOL CGameConnection::WithdrawFromSafeBox(CString& strError, int nAmount, int nAnswer)
{
    CGameApp* app = GetApp();
    if (!app || !app->IsSafeBoxTransferAllowed())
        return FALSE;
    strError.Empty();
    Exchanged reply = Exchange(*this, strError, kRequestWithdraw, TransferBody(*app, nAmount, nAnswer, 2), TRUE);
    if (!reply.sent)
        return FALSE;
    const BodyReader body = reply.Body();
    const CString room = app->GetRoomName();
    switch (reply.code) {
    case kReplySuccess:
        strError = "银子已经成功划入您指定的游戏。";
        return TRUE;
    case 1011:
        strError = "保护密码计算结果错误。";
        break;
    case 60005:
        strError = "您的保险箱里的银子不够。";
        break;
    case 60029:
        strError = "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。";
        break;
    case 60086:
        if (body.Has(0, 8)) {
            const int limit = body.Int(4);
            const int64_t left = static_cast<int64_t>(limit) - body.Int(0);
            if (left < 1)
                strError.Format("系统限定每日划入【%s】不能超过%d两，\r\n今天您已经超限，到明天才能划银。",
                    static_cast<LPCSTR>(room), limit);
            else
                strError.Format("系统限定每日划入【%s】不能超过%d两，\r\n今天您最多还可以划入%I64d两。",
                    static_cast<LPCSTR>(room), limit, left);
        }
        break;
    case 60095:
        if (body.Has(0, 16)) {
            const int64_t limit = Int64At(body, 8);
            const int64_t left = Remaining(limit, Int64At(body, 0));
            if (left <= 0)
                strError.Format("系统限定每月划入游戏不能超过%I64d两，\r\n本月您已经超限，到下个月才能划银。", limit);
            else
                strError.Format("系统限定每月划入游戏总额不能超过%I64d两，\r\n本月您最多还可以划入%I64d两。", limit, left);
        }
        break;
    case 211425:
        FormatWithInt(strError, reply, "高于房间最高银子限制【%d两】。");
        break;
    default:
        if (!TransferText(strError, reply.code, room))
            GetOperationErrorText(strError, reply.code);
        break;
    }
    return FALSE;
}

BOOL CGameConnection::QuerySafeBox(CString& strError, BYTE* pRecord, int& nReplyCode)
{
    strError.Empty();
    nReplyCode = 0;
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    Exchanged reply = Exchange(*this, strError, kRequestQuerySafeBox, SafeBoxBody(*app), TRUE);
    nReplyCode = reply.code;
    if (!reply.sent)
        return FALSE;
    if (reply.code == kReplySuccess && reply.HasBody()) {
        CopyReply(reply, pRecord, kSafeBoxQueryRecordSize);
        return TRUE;
    }
    GetOperationErrorText(strError, reply.code);
    return FALSE;
}

void CGameConnection::GetOperationErrorText(CString& strError, int nCode)
{
    const char* text = FindReplyText(kOperationTexts, nCode);
    strError = text ? text : "操作失败！";
}

void CGameConnection::GetAccountErrorText(CString& strError, int nCode)
{
    const char* text = FindReplyText(kCommonReplyTexts, nCode);
    if (!text)
        text = FindReplyText(kAccountTexts, nCode);
    if (!text)
        text = FindReplyText(kOperationTexts, nCode);
    if (text)
        strError = text;
}

BOOL CGameConnection::GetAllowanceConfig(CString& strError, int nValue, BYTE* pRecord)
{
    CGameApp* app = GetApp();
    if (!app)
        return FALSE;
    BodyWriter body(320);
    WriteIdentity(body, *app);
    body.Int(20, nValue);
    Exchanged reply = Exchange(*this, strError, kRequestAllowanceConfig, body, TRUE);
    if (!reply.sent || reply.code != kReplySuccess || !reply.HasBody())
        return FALSE;
    CopyReply(reply, pRecord, kAllowanceConfigSize);
    return TRUE;
}

BOOL CGameConnection::ClaimAllowance(CString& strError, int nValue, int nChoice, int& nResult)
{
    return Claim(*this, kRequestClaimAllowance, 104, strError, nValue, nChoice, nResult);
}

BOOL CGameConnection::ClaimAllowanceWithId(CString& strError, int nValue, int nChoice, int& nResult)
{
    return Claim(*this, kRequestClaimAllowanceWithId, 136, strError, nValue, nChoice, nResult);
}
