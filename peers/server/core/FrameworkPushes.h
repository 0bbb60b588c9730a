// The bodies of the framework's notifications as the server pushes them, laid out at the
// offsets the client's notification handler, its record updaters and its panes read. Texts are
// GBK bytes, cut at a character boundary to fit their field with its NUL. 211920 carries the
// game's own record and has no builder here. Pure functions; any thread.
#pragma once

#include "framework/GameRecords.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <string>
#include <vector>

namespace vinq::peers {

using PushBody = std::vector<BYTE>;

// The framework's notification codes.
constexpr int kPushSystemMessage = 60031;
constexpr int kPushCallPlayer = 201200;
constexpr int kPushChatText = 201210;
constexpr int kPushGameEndByLeaver = 211000;
constexpr int kPushPlayerLeft = 211010;
constexpr int kPushPlayerSeated = 211011;
constexpr int kPushLookerLeft = 211020;
constexpr int kPushHallForward = 211025;
constexpr int kPushRandomTable = 211028;
constexpr int kPushScoresUpdate = 211030;
constexpr int kPushSilverShort = 211110;
constexpr int kPushScoreShort = 211130;
constexpr int kPushScoreOverLimit = 211132;
constexpr int kPushPlayerRoundLimit = 211134;
constexpr int kPushTableRoundLimit = 211136;
constexpr int kPushOutsideOpenHours = 211137;
constexpr int kPushServerText = 211138;
constexpr int kPushChatNotice = 211200;
constexpr int kPushGameResult = 211410;
constexpr int kPushSafeBoxTransfer = 211420;
constexpr int kPushNewClothes = 211430;
constexpr int kPushMemberChanged = 211440;
constexpr int kPushMovedToTable = 211700;
constexpr int kPushAmuletUsed = 211900;
constexpr int kPushNamesUpdate = 211910;
constexpr int kPushTableNotice = 211920;
constexpr int kPushLotteryStatus = 214100;
constexpr int kPushLotteryStatus2 = 214101;
constexpr int kPushLotteryDraw = 214102;
constexpr int kPushLotteryBroadcast = 214103;
constexpr int kPushRecharge = 230000;
constexpr int kPushScoreChange = 230001;
constexpr int kPushRemoteResult = 230002;

// Where the handler reads its fields.
constexpr int kChatTextAt = 48;
constexpr int kChatTextField = 62;
constexpr int kChatNoticeAt = 36;
constexpr int kRandomTableBriefsAt = 64;
constexpr int kMovedToTableBriefsAt = 68;
constexpr int kScoreEntriesAt = 20;
constexpr int kScoreEntrySize = 52;
constexpr int kMaxOpenPeriods = 8;
constexpr int kGameResultTextAt = 32;

// 60031: the text at 16.
PushBody SystemMessageBody(const std::string& text);
// 201200: 0 the caller, 16 the callee.
PushBody CallPlayerBody(int callerId, int calleeId);
// 201210: 0 the speaker, 48 the text.
PushBody ChatTextBody(int userId, const std::string& text);
// 211000: nothing is read.
PushBody GameEndByLeaverBody();
// 211010: 0 user id, 4 chair, 28 table.
PushBody PlayerLeftBody(int userId, int chair, int tableNo);
// 211011: the brief of the seated player, his chair at 16.
PushBody PlayerSeatedBody(const PlayerBrief& brief);
// 211020: 0 the looker's user id.
PushBody LookerLeftBody(int userId);
// 211025: 0 the value the client forwards to the hall.
PushBody HallForwardBody(int value);
// 211028: 4 table, 8 count n, 12 the user id of each chair, 64 the n briefs in chair order,
// then the game's block.
PushBody RandomTableBody(int tableNo, const std::vector<PlayerBrief>& seats, const std::vector<BYTE>& extra = {});

struct ScoreEntry {
    int userId { 0 };
    int score { 0 };
    int silver { 0 };
    int level { 0 };
    std::string levelName;
};
// 211030: 0 count, 20 the 52-byte entries (0 user id, 8 score, 12 silver, 16 level, 20 level
// name).
PushBody ScoresUpdateBody(const std::vector<ScoreEntry>& entries);
// 211110, 211130, 211132, 211134: 0 the player's user id, 12 the game count (211134).
PushBody PlayerLimitBody(int userId, int gameCount = 0);
// 211136: 8 the game count.
PushBody TableRoundLimitBody(int gameCount);

struct OpenPeriod {
    int start { 0 }; // hhmm
    int end { 0 };
};
// 211137: 8 count (at most 8 periods are written), 28 the starts, 60 the ends.
PushBody OutsideOpenHoursBody(const std::vector<OpenPeriod>& periods);
// 211138: the text at 8.
PushBody ServerTextBody(const std::string& text);
// 211200: 0 the speaker, 8 the kind (2 a server line, 8 a player's line), 36 the text.
PushBody ChatNoticeBody(int userId, int kind, const std::string& text);
// 211410: "message|page" at 32; an empty message gives the page alone.
PushBody GameResultBody(const std::string& message, const std::string& page);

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
PushBody SafeBoxTransferBody(const SafeBoxTransfer& transfer);
// 211430: 0 user id, 4 chair, 8 the clothes.
PushBody NewClothesBody(int userId, int chair, int clothesId);
// 211440: 0 user id, 4 chair, 8 nonzero while a member.
PushBody MemberChangedBody(int userId, int chair, bool member);
// 211700: 8 table, 12 the client's own chair, 16 count n, 68 the n briefs (each names its chair).
PushBody MovedToTableBody(int tableNo, int ownChair, const std::vector<PlayerBrief>& seats);

struct AmuletEntry {
    int userId { 0 };
    int points { 0 };
};
// 211900: 0 bit 0 when used, 4 eight user ids, 36 their points.
PushBody AmuletUsedBody(bool used, const std::array<AmuletEntry, MAX_SEATS>& entries);
// 211910: one 52-byte entry per chair (0 user id, 4 name); chairs without a name are empty.
PushBody NamesUpdateBody(const std::array<std::pair<int, std::string>, MAX_SEATS>& names);
// 214100: 0 to 20 the six counters, 40 the text.
PushBody LotteryStatusBody(const std::array<int, 6>& counters, const std::string& text);
// 214101: 0 to 20 the six counters, 24 the text.
PushBody LotteryStatus2Body(const std::array<int, 6>& counters, const std::string& text);
// 214102: 4 to 28 seven counters, 32 the prize, 48 its code.
PushBody LotteryDrawBody(const std::array<int, 7>& counters, const std::string& prize, const std::string& code);
// 214103: 16 the kind (1 a broadcast), 20 the sender, 52 the text.
PushBody LotteryBroadcastBody(int kind, const std::string& from, const std::string& text);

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
PushBody RechargeBody(const MoneyRecord& record);
// 230001: as 230000 with the chair at 152.
PushBody ScoreChangeBody(const MoneyRecord& record);
// 230002: 0 user id, 4 table, 8 chair, 12 score change.
PushBody RemoteResultBody(int userId, int tableNo, int chair, int score);

} // namespace vinq::peers
