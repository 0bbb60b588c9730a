#include "peers/server/core/FrameworkPushes.h"

#include "framework/BodyWriter.h"

#include <algorithm>

namespace vinq::peers {

using framework::BodyWriter;

namespace {

constexpr int kBriefSize = static_cast<int>(sizeof(PlayerBrief));
// The text fields: each ends its body.
constexpr int kSystemTextAt = 16;
constexpr int kSystemTextField = 240;
constexpr int kChatBody = 128;
constexpr int kServerTextAt = 8;
constexpr int kServerTextField = 256;
constexpr int kGameResultField = 512;
constexpr int kLotteryTextField = 128;
constexpr int kPrizeField = 16;
constexpr int kSenderField = 32;

PushBody Bytes(const BodyWriter& writer) { return PushBody(writer.Data(), writer.Data() + writer.Length()); }

PushBody WithBriefs(BodyWriter head, int briefsAt, const std::vector<PlayerBrief>& seats, const std::vector<BYTE>& extra)
{
    PushBody body = Bytes(head);
    body.resize(briefsAt, 0);
    for (const PlayerBrief& brief : seats) {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&brief);
        body.insert(body.end(), bytes, bytes + kBriefSize);
    }
    body.insert(body.end(), extra.begin(), extra.end());
    return body;
}

PushBody MoneyBody(const MoneyRecord& record, int chairAt)
{
    BodyWriter body(chairAt + 4);
    body.Int(0, record.userId);
    body.Int(4, record.destination);
    body.Int(8, record.currency);
    body.Int(12, record.gameId);
    body.Int(24, record.balance);
    body.Int(32, record.amount);
    body.Int(40, record.flags);
    body.Int(chairAt, record.chair);
    return Bytes(body);
}

PushBody LotteryStatusAt(const std::array<int, 6>& counters, int textAt, const std::string& text)
{
    BodyWriter body(textAt + kLotteryTextField);
    for (size_t i = 0; i < counters.size(); ++i)
        body.Int(static_cast<int>(4 * i), counters[i]);
    body.Text(textAt, kLotteryTextField, text.c_str());
    return Bytes(body);
}

} // namespace

PushBody SystemMessageBody(const std::string& text)
{
    BodyWriter body(kSystemTextAt + kSystemTextField);
    body.Text(kSystemTextAt, kSystemTextField, text.c_str());
    return Bytes(body);
}

PushBody CallPlayerBody(int callerId, int calleeId)
{
    BodyWriter body(40);
    body.Int(0, callerId);
    body.Int(16, calleeId);
    return Bytes(body);
}

PushBody ChatTextBody(int userId, const std::string& text)
{
    BodyWriter body(kChatBody);
    body.Int(0, userId);
    body.Text(kChatTextAt, kChatTextField, text.c_str());
    return Bytes(body);
}

PushBody GameEndByLeaverBody() { return {}; }

PushBody PlayerLeftBody(int userId, int chair, int tableNo)
{
    BodyWriter body(32);
    body.Int(0, userId);
    body.Int(4, chair);
    body.Int(28, tableNo);
    return Bytes(body);
}

PushBody PlayerSeatedBody(const PlayerBrief& brief)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&brief);
    return PushBody(bytes, bytes + kBriefSize);
}

PushBody LookerLeftBody(int userId)
{
    BodyWriter body(4);
    body.Int(0, userId);
    return Bytes(body);
}

PushBody HallForwardBody(int value)
{
    BodyWriter body(4);
    body.Int(0, value);
    return Bytes(body);
}

PushBody RandomTableBody(int tableNo, const std::vector<PlayerBrief>& seats, const std::vector<BYTE>& extra)
{
    BodyWriter head(kRandomTableBriefsAt);
    head.Int(4, tableNo);
    head.Int(8, static_cast<int>(seats.size()));
    for (size_t i = 0; i < seats.size() && i < MAX_SEATS; ++i)
        head.Int(12 + 4 * static_cast<int>(i), seats[i].nUserId);
    return WithBriefs(head, kRandomTableBriefsAt, seats, extra);
}

PushBody ScoresUpdateBody(const std::vector<ScoreEntry>& entries)
{
    BodyWriter body(kScoreEntriesAt + kScoreEntrySize * static_cast<int>(entries.size()));
    body.Int(0, static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const int at = kScoreEntriesAt + kScoreEntrySize * static_cast<int>(i);
        body.Int(at, entries[i].userId);
        body.Int(at + 8, entries[i].score);
        body.Int(at + 12, entries[i].silver);
        body.Int(at + 16, entries[i].level);
        body.Text(at + 20, kScoreEntrySize - 20, entries[i].levelName.c_str());
    }
    return Bytes(body);
}

PushBody PlayerLimitBody(int userId, int gameCount)
{
    BodyWriter body(16);
    body.Int(0, userId);
    body.Int(12, gameCount);
    return Bytes(body);
}

PushBody TableRoundLimitBody(int gameCount)
{
    BodyWriter body(12);
    body.Int(8, gameCount);
    return Bytes(body);
}

PushBody OutsideOpenHoursBody(const std::vector<OpenPeriod>& periods)
{
    const int n = std::min(static_cast<int>(periods.size()), kMaxOpenPeriods);
    BodyWriter body(60 + 4 * kMaxOpenPeriods);
    body.Int(8, n);
    for (int i = 0; i < n; ++i) {
        body.Int(28 + 4 * i, periods[i].start);
        body.Int(60 + 4 * i, periods[i].end);
    }
    return Bytes(body);
}

PushBody ServerTextBody(const std::string& text)
{
    BodyWriter body(kServerTextAt + kServerTextField);
    body.Text(kServerTextAt, kServerTextField, text.c_str());
    return Bytes(body);
}

PushBody ChatNoticeBody(int userId, int kind, const std::string& text)
{
    BodyWriter body(kChatBody);
    body.Int(0, userId);
    body.Int(8, kind);
    body.Text(kChatNoticeAt, kChatBody - kChatNoticeAt, text.c_str());
    return Bytes(body);
}

PushBody GameResultBody(const std::string& message, const std::string& page)
{
    BodyWriter body(kGameResultTextAt + kGameResultField);
    const std::string text = message.empty() ? page : message + "|" + page;
    body.Text(kGameResultTextAt, kGameResultField, text.c_str());
    return Bytes(body);
}

PushBody SafeBoxTransferBody(const SafeBoxTransfer& transfer)
{
    BodyWriter body(28);
    body.Int(0, transfer.userId);
    body.Int(4, transfer.chair);
    body.Int(8, transfer.kind);
    body.Int(12, transfer.amount);
    body.Int(16, transfer.balance);
    body.Int(20, transfer.baseSilver);
    body.Int(24, transfer.toBackupBox ? 1 : 0);
    return Bytes(body);
}

PushBody NewClothesBody(int userId, int chair, int clothesId)
{
    BodyWriter body(12);
    body.Int(0, userId);
    body.Int(4, chair);
    body.Int(8, clothesId);
    return Bytes(body);
}

PushBody MemberChangedBody(int userId, int chair, bool member)
{
    return NewClothesBody(userId, chair, member ? 1 : 0);
}

PushBody MovedToTableBody(int tableNo, int ownChair, const std::vector<PlayerBrief>& seats)
{
    BodyWriter head(kMovedToTableBriefsAt);
    head.Int(8, tableNo);
    head.Int(12, ownChair);
    head.Int(16, static_cast<int>(seats.size()));
    return WithBriefs(head, kMovedToTableBriefsAt, seats, {});
}

PushBody AmuletUsedBody(bool used, const std::array<AmuletEntry, MAX_SEATS>& entries)
{
    BodyWriter body(36 + 4 * MAX_SEATS);
    body.Int(0, used ? 1 : 0);
    for (int i = 0; i < MAX_SEATS; ++i) {
        body.Int(4 + 4 * i, entries[i].userId);
        body.Int(36 + 4 * i, entries[i].points);
    }
    return Bytes(body);
}

PushBody NamesUpdateBody(const std::array<std::pair<int, std::string>, MAX_SEATS>& names)
{
    constexpr int kEntry = 52;
    BodyWriter body(kEntry * MAX_SEATS);
    for (int chair = 0; chair < MAX_SEATS; ++chair) {
        body.Int(kEntry * chair, names[chair].first);
        body.Text(kEntry * chair + 4, kEntry - 4, names[chair].second.c_str());
    }
    return Bytes(body);
}

PushBody LotteryStatusBody(const std::array<int, 6>& counters, const std::string& text)
{
    return LotteryStatusAt(counters, 40, text);
}

PushBody LotteryStatus2Body(const std::array<int, 6>& counters, const std::string& text)
{
    return LotteryStatusAt(counters, 24, text);
}

PushBody LotteryDrawBody(const std::array<int, 7>& counters, const std::string& prize, const std::string& code)
{
    BodyWriter body(48 + kPrizeField);
    for (size_t i = 0; i < counters.size(); ++i)
        body.Int(4 + 4 * static_cast<int>(i), counters[i]);
    body.Text(32, kPrizeField, prize.c_str());
    body.Text(48, kPrizeField, code.c_str());
    return Bytes(body);
}

PushBody LotteryBroadcastBody(int kind, const std::string& from, const std::string& text)
{
    BodyWriter body(52 + kLotteryTextField);
    body.Int(16, kind);
    body.Text(20, kSenderField, from.c_str());
    body.Text(52, kLotteryTextField, text.c_str());
    return Bytes(body);
}

PushBody RechargeBody(const MoneyRecord& record) { return MoneyBody(record, 112); }

PushBody ScoreChangeBody(const MoneyRecord& record) { return MoneyBody(record, 152); }

PushBody RemoteResultBody(int userId, int tableNo, int chair, int score)
{
    BodyWriter body(16);
    body.Int(0, userId);
    body.Int(4, tableNo);
    body.Int(8, chair);
    body.Int(12, score);
    return Bytes(body);
}

} // namespace vinq::peers
