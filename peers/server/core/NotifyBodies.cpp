#include "peers/server/core/NotifyBodies.h"

#include "platform/base/Gbk.h"

#include <algorithm>
#include <cstring>

namespace vinq::peers {

namespace {

void Put(std::vector<uint8_t>& body, size_t offset, int32_t value) { std::memcpy(body.data() + offset, &value, 4); }

void PutText(std::vector<uint8_t>& body, size_t offset, size_t field, const std::string& text)
{
    GbkCopyField(reinterpret_cast<char*>(body.data() + offset), field, text.c_str());
}

void Append(std::vector<uint8_t>& body, const PlayerBrief& brief)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&brief);
    body.insert(body.end(), bytes, bytes + sizeof brief);
}

// The text fields that end their bodies.
constexpr size_t kSystemTextOffset = 16;
constexpr size_t kSystemTextLimit = 240;
constexpr size_t kChatBodySize = 128;
constexpr size_t kServerTextOffset = 8;
constexpr size_t kServerTextLimit = 256;
constexpr size_t kGameResultLimit = 512;
constexpr size_t kLotteryTextLimit = 128;
constexpr size_t kPrizeLimit = 16;
constexpr size_t kSenderLimit = 32;
constexpr size_t kNameEntrySize = 52;

std::vector<uint8_t> MoneyBody(const MoneyRecord& record, size_t chairOffset)
{
    std::vector<uint8_t> body(chairOffset + 4, 0);
    Put(body, 0, record.userId);
    Put(body, 4, record.destination);
    Put(body, 8, record.currency);
    Put(body, 12, record.gameId);
    Put(body, 24, record.balance);
    Put(body, 32, record.amount);
    Put(body, 40, record.flags);
    Put(body, chairOffset, record.chair);
    return body;
}

std::vector<uint8_t> LotteryStatusAt(const std::array<int, 6>& counters, size_t textOffset, const std::string& text)
{
    std::vector<uint8_t> body(textOffset + kLotteryTextLimit, 0);
    for (size_t i = 0; i < counters.size(); ++i)
        Put(body, 4 * i, counters[i]);
    PutText(body, textOffset, kLotteryTextLimit, text);
    return body;
}

} // namespace

std::vector<uint8_t> SystemMessageBody(const std::string& text)
{
    std::vector<uint8_t> body(kSystemTextOffset + kSystemTextLimit, 0);
    PutText(body, kSystemTextOffset, kSystemTextLimit, text);
    return body;
}

std::vector<uint8_t> CallPlayerBody(int callerId, int calleeId)
{
    std::vector<uint8_t> body(40, 0);
    Put(body, 0, callerId);
    Put(body, 16, calleeId);
    return body;
}

std::vector<uint8_t> ChatTextBody(int userId, const std::string& text)
{
    std::vector<uint8_t> body(kChatBodySize, 0);
    Put(body, 0, userId);
    PutText(body, kChatTextOffset, kChatTextLimit, text);
    return body;
}

std::vector<uint8_t> GameEndByLeaverBody(int chair, bool forcedExit, int scoreChange)
{
    std::vector<uint8_t> body(24, 0);
    Put(body, 4, chair);
    Put(body, 8, forcedExit ? 1 : 0);
    Put(body, 20, scoreChange);
    return body;
}

std::vector<uint8_t> PlayerSeatedBody(const PlayerBrief& brief)
{
    std::vector<uint8_t> body;
    Append(body, brief);
    return body;
}

std::vector<uint8_t> PlayerLeftBody(int userId, int chair, int tableNo, int reason)
{
    std::vector<uint8_t> body(reason ? kLeftReasonOffset + 4 : kLeftReasonOffset, 0);
    Put(body, 0, userId);
    Put(body, 4, chair);
    Put(body, 28, tableNo);
    if (reason)
        Put(body, kLeftReasonOffset, reason);
    return body;
}

std::vector<uint8_t> LookerLeftBody(int userId)
{
    std::vector<uint8_t> body(4, 0);
    Put(body, 0, userId);
    return body;
}

std::vector<uint8_t> HallForwardBody(int value)
{
    std::vector<uint8_t> body(4, 0);
    Put(body, 0, value);
    return body;
}

std::vector<uint8_t> RandomTableBody(int tableNo, const std::vector<PlayerBrief>& briefs, const std::vector<uint8_t>& extra)
{
    std::vector<uint8_t> body(kRandomTableBriefsOffset, 0);
    Put(body, 4, tableNo);
    Put(body, 8, static_cast<int32_t>(briefs.size()));
    for (size_t i = 0; i < briefs.size() && i < MAX_SEATS; ++i)
        Put(body, 12 + 4 * i, briefs[i].nUserId);
    for (const PlayerBrief& brief : briefs)
        Append(body, brief);
    body.insert(body.end(), extra.begin(), extra.end());
    return body;
}

std::vector<uint8_t> MovedToTableBody(int tableNo, int chair, const std::vector<PlayerBrief>& briefs)
{
    std::vector<uint8_t> body(kMovedBriefsOffset, 0);
    Put(body, 8, tableNo);
    Put(body, 12, chair);
    Put(body, 16, static_cast<int32_t>(briefs.size()));
    for (const PlayerBrief& brief : briefs)
        Append(body, brief);
    return body;
}

std::vector<uint8_t> ScoresBody(const std::vector<ScoreEntry>& entries)
{
    std::vector<uint8_t> body(kScoreEntriesOffset + kScoreEntrySize * entries.size(), 0);
    Put(body, 0, static_cast<int32_t>(entries.size()));
    size_t at = kScoreEntriesOffset;
    for (const ScoreEntry& entry : entries) {
        Put(body, at, entry.userId);
        Put(body, at + 8, entry.score);
        Put(body, at + 12, entry.silver);
        Put(body, at + 16, entry.level);
        PutText(body, at + 20, 16, entry.levelName);
        at += kScoreEntrySize;
    }
    return body;
}

std::vector<uint8_t> PlayerLimitBody(int userId, int gameCount)
{
    std::vector<uint8_t> body(16, 0);
    Put(body, 0, userId);
    Put(body, 12, gameCount);
    return body;
}

std::vector<uint8_t> TableRoundLimitBody(int gameCount)
{
    std::vector<uint8_t> body(12, 0);
    Put(body, 8, gameCount);
    return body;
}

std::vector<uint8_t> OutsideOpenHoursBody(const std::vector<OpenPeriod>& periods)
{
    const size_t n = std::min(periods.size(), static_cast<size_t>(kMaxOpenPeriods));
    std::vector<uint8_t> body(60 + 4 * kMaxOpenPeriods, 0);
    Put(body, 8, static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        Put(body, 28 + 4 * i, periods[i].start);
        Put(body, 60 + 4 * i, periods[i].end);
    }
    return body;
}

std::vector<uint8_t> ServerTextBody(const std::string& text)
{
    std::vector<uint8_t> body(kServerTextOffset + kServerTextLimit, 0);
    PutText(body, kServerTextOffset, kServerTextLimit, text);
    return body;
}

std::vector<uint8_t> ChatNoticeBody(int userId, int kind, const std::string& text)
{
    std::vector<uint8_t> body(kChatBodySize, 0);
    Put(body, 0, userId);
    Put(body, 8, kind);
    PutText(body, kChatNoticeTextOffset, kChatBodySize - kChatNoticeTextOffset, text);
    return body;
}

std::vector<uint8_t> GameResultBody(const std::string& message, const std::string& page)
{
    std::vector<uint8_t> body(kGameResultOffset + kGameResultLimit, 0);
    PutText(body, kGameResultOffset, kGameResultLimit, message.empty() ? page : message + "|" + page);
    return body;
}

std::vector<uint8_t> SafeBoxTransferBody(const SafeBoxTransfer& transfer)
{
    std::vector<uint8_t> body(28, 0);
    Put(body, 0, transfer.userId);
    Put(body, 4, transfer.chair);
    Put(body, 8, transfer.kind);
    Put(body, 12, transfer.amount);
    Put(body, 16, transfer.balance);
    Put(body, 20, transfer.baseSilver);
    Put(body, 24, transfer.toBackupBox ? 1 : 0);
    return body;
}

std::vector<uint8_t> NewClothesBody(int userId, int chair, int clothesId)
{
    std::vector<uint8_t> body(12, 0);
    Put(body, 0, userId);
    Put(body, 4, chair);
    Put(body, 8, clothesId);
    return body;
}

std::vector<uint8_t> MemberChangedBody(int userId, int chair, bool member)
{
    return NewClothesBody(userId, chair, member ? 1 : 0);
}

std::vector<uint8_t> AmuletUsedBody(bool used, const std::array<AmuletEntry, MAX_SEATS>& entries)
{
    std::vector<uint8_t> body(36 + 4 * MAX_SEATS, 0);
    Put(body, 0, used ? 1 : 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        Put(body, 4 + 4 * i, entries[i].userId);
        Put(body, 36 + 4 * i, entries[i].points);
    }
    return body;
}

std::vector<uint8_t> NamesUpdateBody(const std::array<std::pair<int, std::string>, MAX_SEATS>& names)
{
    std::vector<uint8_t> body(kNameEntrySize * MAX_SEATS, 0);
    for (size_t chair = 0; chair < names.size(); ++chair) {
        Put(body, kNameEntrySize * chair, names[chair].first);
        PutText(body, kNameEntrySize * chair + 4, kNameEntrySize - 4, names[chair].second);
    }
    return body;
}

std::vector<uint8_t> LotteryStatusBody(const std::array<int, 6>& counters, const std::string& text)
{
    return LotteryStatusAt(counters, 40, text);
}

std::vector<uint8_t> LotteryStatus2Body(const std::array<int, 6>& counters, const std::string& text)
{
    return LotteryStatusAt(counters, 24, text);
}

std::vector<uint8_t> LotteryDrawBody(const std::array<int, 7>& counters, const std::string& prize, const std::string& code)
{
    std::vector<uint8_t> body(48 + kPrizeLimit, 0);
    for (size_t i = 0; i < counters.size(); ++i)
        Put(body, 4 + 4 * i, counters[i]);
    PutText(body, 32, kPrizeLimit, prize);
    PutText(body, 48, kPrizeLimit, code);
    return body;
}

std::vector<uint8_t> LotteryBroadcastBody(int kind, const std::string& from, const std::string& text)
{
    std::vector<uint8_t> body(52 + kLotteryTextLimit, 0);
    Put(body, 16, kind);
    PutText(body, 20, kSenderLimit, from);
    PutText(body, 52, kLotteryTextLimit, text);
    return body;
}

std::vector<uint8_t> RechargeBody(const MoneyRecord& record) { return MoneyBody(record, 112); }

std::vector<uint8_t> ScoreChangeBody(const MoneyRecord& record) { return MoneyBody(record, 152); }

std::vector<uint8_t> RemoteResultBody(int userId, int tableNo, int chair, int score)
{
    std::vector<uint8_t> body(16, 0);
    Put(body, 0, userId);
    Put(body, 4, tableNo);
    Put(body, 8, chair);
    Put(body, 12, score);
    return body;
}

std::vector<uint8_t> QrOfferBody(const std::string& text, const std::string& site)
{
    std::vector<uint8_t> body(kQrSiteOffset + kQrSiteLimit, 0);
    Put(body, 0, text.empty() ? 0 : 1);
    PutText(body, 4, kQrTextLimit, text);
    Put(body, 260, site.empty() ? 0 : 1);
    PutText(body, kQrSiteOffset, kQrSiteLimit, site);
    return body;
}

std::vector<uint8_t> AdvertBody(const std::string& address)
{
    std::vector<uint8_t> body(kAdvertOffset + kAdvertLimit, 0);
    PutText(body, kAdvertOffset, kAdvertLimit, address);
    return body;
}

std::vector<uint8_t> SilverBoundBody(int silver, int bound)
{
    std::vector<uint8_t> body(16, 0);
    Put(body, 8, silver);
    Put(body, 12, bound);
    return body;
}

} // namespace vinq::peers
