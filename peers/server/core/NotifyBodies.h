// The bodies of the framework's notifications as its handlers, record updaters and panes read
// them, built once for every server on the core: one builder per notification, the QR offer
// and the advert address the game reads, and the silver bounds of a table request. Texts are
// GBK, cut at a character boundary to fit their field with its NUL. Pure functions; any
// thread.
#pragma once

#include "framework/GameRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vinq::peers {

constexpr int kSystemMessageCode = 60031;
constexpr int kCallPlayerCode = 201200;
constexpr int kChatTextCode = 201210;
constexpr int kGameEndByLeaverCode = 211000;
constexpr int kPlayerLeftCode = 211010;
constexpr int kPlayerSeatedCode = 211011;
constexpr int kLookerLeftCode = 211020;
constexpr int kHallForwardCode = 211025;
constexpr int kRandomTableCode = 211028;
constexpr int kScoresCode = 211030;
constexpr int kSilverShortCode = 211110;
constexpr int kScoreShortCode = 211130;
constexpr int kScoreOverLimitCode = 211132;
constexpr int kPlayerRoundLimitCode = 211134;
constexpr int kTableRoundLimitCode = 211136;
constexpr int kOutsideOpenHoursCode = 211137;
constexpr int kServerTextCode = 211138;
constexpr int kChatNoticeCode = 211200;
constexpr int kAdvertCode = 211400;
constexpr int kGameResultCode = 211410;
constexpr int kSafeBoxTransferCode = 211420;
constexpr int kNewClothesCode = 211430;
constexpr int kMemberChangedCode = 211440;
constexpr int kMovedToTableCode = 211700;
constexpr int kAmuletUsedCode = 211900;
constexpr int kNamesUpdateCode = 211910;
constexpr int kQrOfferCode = 211920;
constexpr int kLotteryStatusCode = 214100;
constexpr int kLotteryStatus2Code = 214101;
constexpr int kLotteryDrawCode = 214102;
constexpr int kLotteryBroadcastCode = 214103;
constexpr int kRechargeCode = 230000;
constexpr int kScoreChangeCode = 230001;
constexpr int kRemoteResultCode = 230002;
// Replies to a table request: too little or too much silver for the room.
constexpr int kTooLittleSilverCode = 210090;
constexpr int kTooMuchSilverCode = 210091;

constexpr int kMovedBriefsOffset = 68;
constexpr int kScoreEntriesOffset = 20;
constexpr int kScoreEntrySize = 52;
constexpr int kAdvertOffset = 32;
constexpr int kAdvertLimit = 256;
constexpr int kQrTextLimit = 256;
constexpr int kQrSiteOffset = 292;
constexpr int kQrSiteLimit = 256;
constexpr int kLeftReasonOffset = 32;
constexpr int kRandomTableBriefsOffset = 64;
constexpr int kMaxOpenPeriods = 8;
constexpr int kGameResultOffset = 32;
// Chat (201210): the speaker at 0, the text at 48 in 62 bytes; a chat notice (211200) has its
// text at 36.
constexpr int kChatTextOffset = 48;
constexpr int kChatTextLimit = 62;
constexpr int kChatNoticeTextOffset = 36;

struct ScoreEntry {
    int userId { 0 };
    int score { 0 };
    int silver { 0 };
    int level { 0 };
    std::string levelName; // GBK, cut to its field
};

// 60031: the text at 16.
std::vector<uint8_t> SystemMessageBody(const std::string& text);
// 201200: 0 the caller, 16 the callee.
std::vector<uint8_t> CallPlayerBody(int callerId, int calleeId);
// 201210: 0 the speaker, 48 the text.
std::vector<uint8_t> ChatTextBody(int userId, const std::string& text);
// 211000: 4 the leaver's chair, 8 1 for a forced exit, 20 the leaver's score change.
std::vector<uint8_t> GameEndByLeaverBody(int chair, bool forcedExit, int scoreChange);
// 211011: the seated player's brief, his chair at 16.
std::vector<uint8_t> PlayerSeatedBody(const PlayerBrief& brief);
// 211010: 0 user id, 4 chair, 28 table; reason 0: no reason field (the player left by himself).
std::vector<uint8_t> PlayerLeftBody(int userId, int chair, int tableNo, int reason = 0);
// 211020: 0 the looker's user id.
std::vector<uint8_t> LookerLeftBody(int userId);
// 211025: 0 the value the client forwards to the hall.
std::vector<uint8_t> HallForwardBody(int value);
// 211028: 4 table, 8 count n, 12 the user id of each chair, 64 the n briefs in chair order, then
// the game's block.
std::vector<uint8_t> RandomTableBody(int tableNo, const std::vector<PlayerBrief>& briefs,
    const std::vector<uint8_t>& extra = {});
// 211030: 0 count, 20 the 52-byte entries (0 user id, 8 score, 12 silver, 16 level, 20 level
// name).
std::vector<uint8_t> ScoresBody(const std::vector<ScoreEntry>& entries);
// 211110, 211130, 211132, 211134: 0 the player's user id, 12 the game count (211134).
std::vector<uint8_t> PlayerLimitBody(int userId, int gameCount = 0);
// 211136: 8 the game count.
std::vector<uint8_t> TableRoundLimitBody(int gameCount);

struct OpenPeriod {
    int start { 0 }; // hhmm
    int end { 0 };
};
// 211137: 8 count (at most 8 periods are written), 28 the starts, 60 the ends.
std::vector<uint8_t> OutsideOpenHoursBody(const std::vector<OpenPeriod>& periods);
// 211138: the text at 8.
std::vector<uint8_t> ServerTextBody(const std::string& text);
// 211200: 0 the speaker, 8 the kind (2 a server line, 8 a player's line), 36 the text.
std::vector<uint8_t> ChatNoticeBody(int userId, int kind, const std::string& text);
// 211410: "message|page" at 32; an empty message sends the page alone.
std::vector<uint8_t> GameResultBody(const std::string& message, const std::string& page);

struct SafeBoxTransfer {
    int userId { 0 };
    int chair { 0 };
    int kind { 0 }; // 1 out of the box, 2 into it, 3 the allowance, 4 a reward; 0 nothing moved
    int amount { 0 };
    int balance { 0 };
    int baseSilver { 0 };
    bool toBackupBox { false };
};
// 211420: 0 user id, 4 chair, 8 kind, 12 amount, 16 balance, 20 base silver, 24 to the backup
// box.
std::vector<uint8_t> SafeBoxTransferBody(const SafeBoxTransfer& transfer);
// 211430: 0 user id, 4 chair, 8 the clothes.
std::vector<uint8_t> NewClothesBody(int userId, int chair, int clothesId);
// 211440: 0 user id, 4 chair, 8 nonzero while a member.
std::vector<uint8_t> MemberChangedBody(int userId, int chair, bool member);
// 211700: 8 table, 12 the client's own chair, 16 count n, 68 the n briefs (each names its chair).
std::vector<uint8_t> MovedToTableBody(int tableNo, int chair, const std::vector<PlayerBrief>& briefs);

struct AmuletEntry {
    int userId { 0 };
    int points { 0 };
};
// 211900: 0 bit 0 when used, 4 eight user ids, 36 their points.
std::vector<uint8_t> AmuletUsedBody(bool used, const std::array<AmuletEntry, MAX_SEATS>& entries);
// 211910: one 52-byte entry per chair (0 user id, 4 name).
std::vector<uint8_t> NamesUpdateBody(const std::array<std::pair<int, std::string>, MAX_SEATS>& names);
// 214100: 0 to 20 the six counters, 40 the text.
std::vector<uint8_t> LotteryStatusBody(const std::array<int, 6>& counters, const std::string& text);
// 214101: 0 to 20 the six counters, 24 the text.
std::vector<uint8_t> LotteryStatus2Body(const std::array<int, 6>& counters, const std::string& text);
// 214102: 4 to 28 seven counters, 32 the prize, 48 its code.
std::vector<uint8_t> LotteryDrawBody(const std::array<int, 7>& counters, const std::string& prize,
    const std::string& code);
// 214103: 16 the kind (1 a broadcast), 20 the sender, 52 the text.
std::vector<uint8_t> LotteryBroadcastBody(int kind, const std::string& from, const std::string& text);

struct MoneyRecord {
    int userId { 0 };
    int destination { 2 }; // 0 the safe box, 1 the backup box, 2 credited directly
    int currency { 0 };    // 0 silver, 1 score, 2 coins
    int gameId { 0 };
    int balance { 0 };
    int amount { 0 };
    int flags { 0 };
    int chair { 0 };
};
// 230000: 0 user id, 4 destination, 8 currency, 12 game id, 24 balance, 32 amount, 40 flags,
// 112 chair.
std::vector<uint8_t> RechargeBody(const MoneyRecord& record);
// 230001: as 230000 with the chair at 152.
std::vector<uint8_t> ScoreChangeBody(const MoneyRecord& record);
// 230002: 0 user id, 4 table, 8 chair, 12 score change.
std::vector<uint8_t> RemoteResultBody(int userId, int tableNo, int chair, int score);

// The game's records: the QR offer (211920) and the advert address (211400); replies 210090
// and 210091: the silver and the room's bound. An empty site sends the QR text alone.
std::vector<uint8_t> QrOfferBody(const std::string& text, const std::string& site);
std::vector<uint8_t> AdvertBody(const std::string& address);
std::vector<uint8_t> SilverBoundBody(int silver, int bound);

} // namespace vinq::peers
