// The tables' requests on the accounts: the safe box and its transfers, the silver reward and
// the allowance, and the props purchase.
#include "peers/server/ServerTables.h"

#include "peers/server/ServerBytes.h"
#include "platform/base/Gbk.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vinq::peers {

namespace {

constexpr int kTransferBodySize = 112;
constexpr int kRewardBodySize = 192;
// Transfers and reward claims both carry the amount here. The answer to a challenge follows it in
// a transfer.
constexpr int kAmountOffset = 20;
constexpr int kAnswerOffset = 24;
// Challenges are shown as eight digits.
constexpr int kCheckCodes = 100000000;

// Packs the values as consecutive four-byte integers and pads with zeros up to size. Two values
// with a size of 16 fill bytes 0 to 7 and leave 8 to 15 zero; without a size the body is just as
// long as its values.
std::vector<BYTE> Ints(std::initializer_list<int32_t> values, size_t size = 0)
{
    std::vector<BYTE> body(std::max(size, values.size() * 4), 0);
    size_t offset = 0;
    for (int32_t value : values) {
        PutInt(body, offset, value);
        offset += 4;
    }
    return body;
}

} // namespace

// Each code is tied to its handler along with a body size. Handlers given 0 do not read the body
// at all. Withdrawals and deposits share one handler, which tells them apart by the code.
void ServerTables::HandleAccountRequests()
{
    On(framework::kRequestOpenSafeBox, 0, &ServerTables::OpenSafeBox);
    On(framework::kRequestQuerySafeBox, 0, &ServerTables::QuerySafeBox);
    On(framework::kRequestWithdraw, kTransferBodySize, &ServerTables::Transfer);
    On(framework::kRequestDeposit, kTransferBodySize, &ServerTables::Transfer);
    On(framework::kRequestSilverReward, kRewardBodySize, &ServerTables::SilverReward);
    On(framework::kRequestClaimAllowance, 0, &ServerTables::Allowance);
    On(framework::kRequestClaimAllowanceWithId, 0, &ServerTables::Allowance);
    On(framework::kRequestAllowanceConfig, 0, &ServerTables::AllowanceConfig);
    On(kPropsPurchaseCode, sizeof(PropsPurchaseRecord), &ServerTables::BuyProps);
}

// Refuses the request itself when there is no account, so a caller that gets null must simply
// return. A result that is not null also means the connection has an identity, which the callers
// rely on when they use IdentityOf without a check.
Account* ServerTables::AccountOf(ServerRequest& request)
{
    const ConnectionIdentity* identity = m_core.IdentityOf(request.connectionId);
    Account* account = identity ? m_accounts.Find(identity->userId) : nullptr;
    if (!account)
        m_core.Refuse(request, "request " + std::to_string(request.code) + " from a connection without an account");
    return account;
}

ServerTables::Table* ServerTables::TableOf(int connectionId)
{
    const ConnectionIdentity* identity = m_core.IdentityOf(connectionId);
    if (!identity)
        return nullptr;
    // Looks up without inserting, so asking about a table nobody has opened does not create it.
    auto it = m_tables.find({ identity->roomId, identity->tableNo });
    return it == m_tables.end() ? nullptr : &it->second;
}

void ServerTables::OpenSafeBox(ServerRequest& request)
{
    if (Account* account = AccountOf(request))
        m_core.Reply(request, framework::kReplySuccess, Ints({ account->userId, account->safeBox }, framework::kSafeBoxOpenRecordSize));
}

void ServerTables::QuerySafeBox(ServerRequest& request)
{
    Account* account = AccountOf(request);
    if (!account)
        return;
    // Without a password there is nothing to answer a challenge with, so none is issued.
    if (account->password.empty()) {
        m_core.Reply(request, kReplyNoProtection);
        return;
    }
    // The challenge is kept in the account for the next withdrawal. Asking again replaces it, and
    // an answer to the earlier one no longer fits.
    account->checkCode = (m_random ? *m_random : vinq::rules::TableRandom::System()).Below(kCheckCodes);
    m_core.Reply(request, framework::kReplySuccess, Ints({ account->userId, account->checkCode }, framework::kSafeBoxQueryRecordSize));
}

void ServerTables::Transfer(ServerRequest& request)
{
    Account* account = AccountOf(request);
    if (!account)
        return;
    const bool withdraw = request.code == framework::kRequestWithdraw;
    const int amount = IntAt(request.body.data(), kAmountOffset);
    // A negative amount would pass the balance test below and move silver the opposite way, so it
    // is stopped here.
    if (amount <= 0) {
        m_core.Refuse(request, std::string(withdraw ? "withdrawal" : "deposit") + " of " + std::to_string(amount));
        return;
    }
    // A challenge answers once, right or wrong.
    const int checkCode = account->checkCode;
    // Cleared before the checks, so a withdrawal refused for another reason uses the challenge up
    // as well. Zero is a possible challenge, hence -1 for none. A deposit leaves it alone.
    if (withdraw)
        account->checkCode = -1;
    int chair = -1;
    const Table* table = SeatOf(request.connectionId, &chair);
    // A limit of zero or less does not apply. The maximum bounds the silver after a withdrawal and
    // the minimum the silver after a deposit: with a minimum of 1000 and silver of 1500,
    // depositing 600 would leave 900 and is turned down.
    const RoomSilverLimits limits = ReadRoomSilverLimits(m_core.IdentityOf(request.connectionId)->roomId);
    // The references let one pair of statements serve both directions. Withdrawing 300 from a safe
    // box of 1000 with 200 silver leaves 700 and 500.
    int& from = withdraw ? account->safeBox : account->silver;
    int& to = withdraw ? account->silver : account->safeBox;
    // The first check that fails decides the reply, and the balances change only in the last
    // branch. An account without a password withdraws without a challenge.
    if (withdraw && !account->password.empty()
        && (checkCode < 0 || IntAt(request.body.data(), kAnswerOffset) != ProtectAnswer(account->password, checkCode)))
        m_core.Reply(request, kReplyWrongAnswer);
    else if (amount > from)
        m_core.Reply(request, kReplyNotEnoughSilver);
    else if (table && HandRuns(*table))
        m_core.Reply(request, kReplyTransferPlaying);
    else if (table && table->seats[chair].ready)
        m_core.Reply(request, kReplyTransferReady);
    else if (withdraw && limits.maximum > 0 && static_cast<int64_t>(account->silver) + amount > limits.maximum)
        m_core.Reply(request, kReplyAboveRoomMaximum, Ints({ limits.maximum }));
    else if (!withdraw && limits.minimum > 0 && account->silver - amount < limits.minimum)
        m_core.Reply(request, kReplyBelowRoomMinimum, Ints({ limits.minimum }));
    else {
        from -= amount;
        to += amount;
        m_core.Reply(request, framework::kReplySuccess);
    }
}

void ServerTables::SilverReward(ServerRequest& request)
{
    Account* account = AccountOf(request);
    if (!account)
        return;
    // The amount is the client's word: the stand-in keeps no rewards and credits none.
    const int amount = IntAt(request.body.data(), kAmountOffset);
    const RoomSilverLimits limits = ReadRoomSilverLimits(m_core.IdentityOf(request.connectionId)->roomId);
    // The sum is taken in 64 bits, because a large claimed amount could overflow an int. The claim
    // is held to the room's maximum although no silver changes.
    if (limits.maximum > 0 && static_cast<int64_t>(account->silver) + amount > limits.maximum) {
        m_core.Reply(request, kReplyAboveRoomMaximum, Ints({ limits.maximum }));
        return;
    }
    m_core.Log("uid " + std::to_string(account->userId) + ": a reward of " + std::to_string(amount)
        + " claimed, none credited");
    m_core.Reply(request, framework::kReplySuccess);
}

void ServerTables::Allowance(ServerRequest& request)
{
    // Nothing is granted: the stand-in's accounts have no allowance.
    if (AccountOf(request))
        m_core.Reply(request, framework::kReplySuccess, Ints({ 0 }));
}

void ServerTables::AllowanceConfig(ServerRequest& request)
{
    // The reply has the full size of the configuration with each byte zero.
    if (AccountOf(request))
        m_core.Reply(request, framework::kReplySuccess, std::vector<BYTE>(framework::kAllowanceConfigSize, 0));
}

void ServerTables::BuyProps(ServerRequest& request)
{
    // May be null here. It is used only after AccountOf has returned an account, which proves that
    // it is not.
    const ConnectionIdentity* identity = m_core.IdentityOf(request.connectionId);
    Account* account = AccountOf(request);
    if (!account)
        return;
    PropsPurchaseRecord record;
    // Copied out rather than read in place, as the body is plain bytes with no promise of
    // alignment.
    std::memcpy(&record, request.body.data(), sizeof record);
    // A price of zero marks props that cannot be bought. This request is refused before anything
    // goes to the table, unlike a purchase that fails later.
    if (PropsPrice(record.nPropsId, false) == 0) {
        m_core.Refuse(request, "props " + std::to_string(record.nPropsId) + " has no price");
        return;
    }
    PropsPurchaseRecord answer {};
    // The buyer's identity and seat come from the connection, not from the record the client sent.
    answer.nUserId = identity->userId;
    answer.nRoomId = identity->roomId;
    answer.nTableNo = identity->tableNo;
    answer.nChairNo = identity->chairNo;
    answer.bLookOn = identity->lookOn ? 1 : 0;
    answer.nPropsId = record.nPropsId;
    // The password goes to the whole table: it is never echoed.
    answer.nPassword = 0;
    answer.bMember = account->member ? 1 : 0;
    answer.nSource = record.nSource;
    std::string text;
    answer.bSuccess = m_accounts.BuyProps(*account, record.nPropsId, record.nPassword, identity->lookOn, Today(), &text) ? 1 : 0;
    GbkCopyField(answer.szResult, sizeof answer.szResult, text.c_str());
    // Score and level are read after the purchase, so they show its effect. After a failure they
    // stay zero and the result text gives the outcome.
    if (answer.bSuccess) {
        answer.nScore = account->score;
        answer.nLevel = account->level;
        GbkCopyField(answer.szLevelName, sizeof answer.szLevelName, LevelName(identity->roomId, account->level).c_str());
    }
    m_core.Log("uid " + std::to_string(account->userId) + ": props " + std::to_string(record.nPropsId)
        + (answer.bSuccess ? " bought" : " not bought"));
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&answer);
    // The table is told of failed purchases too, with bSuccess at 0.
    m_core.PushToTable(identity->roomId, identity->tableNo, kPropsPurchaseCode, std::vector<BYTE>(bytes, bytes + sizeof answer));
    // This reply only says that the request was handled; whether the purchase went through is in
    // the record pushed to the table.
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

} // namespace vinq::peers
