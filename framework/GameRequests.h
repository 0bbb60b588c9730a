// The framework's requests to the game server: their codes, the reply codes every caller
// knows, and the records that begin their bodies. Every body is zero-filled and built byte by
// byte from the application's state (BodyWriter); every reply is read within its length
// (BodyReader). Plain data; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vinq::framework {

// Request codes, in the order of their numbers.
constexpr int kRequestOpenSafeBox = 200040;
constexpr int kRequestWithdraw = 200041;
constexpr int kRequestDeposit = 200042;
constexpr int kRequestQuerySafeBox = 200043;
constexpr int kRequestEnterGame = 200110;
constexpr int kRequestVersion = 201001;
constexpr int kRequestNetStats = 201020;
constexpr int kRequestLeaveSeat = 201120;
constexpr int kRequestLeaveGame = 201125;
constexpr int kRequestGameRunning = 201130;
constexpr int kRequestGameData = 201140;
constexpr int kRequestStartGame = 201160;
constexpr int kRequestTable = 201161;
constexpr int kRequestIntValue = 201180;
constexpr int kRequestCallPlayer = 201200;
constexpr int kRequestChat = 201210;
constexpr int kRequestChatPhrase = 201211;
constexpr int kRequestChangeTable = 201300;
constexpr int kRequestNewTable = 201302;
constexpr int kRequestSilverReward = 201303;
constexpr int kRequestClaimAllowance = 214000;
constexpr int kRequestClaimAllowanceWithId = 214001;
constexpr int kRequestAllowanceConfig = 214010;
constexpr int kRequestLotteryReportA = 214102;
constexpr int kRequestLotteryReportB = 214104;

// Reply codes: success for every request but the two below, the two the connection makes
// itself, and the server's own error text.
constexpr int kReplySuccess = 10;
constexpr int kReplyTimeout = 1030;
constexpr int kReplyNotConnected = 1031;
constexpr int kReplyServerText = 60031;
constexpr int kReplyEnteredEmpty = 200500;   // entered; the running game's data follows, if any
constexpr int kReplyEnteredSeats = 200510;   // entered; the seats, then the running game's data
constexpr int kReplyGameRunning = 210030;

// Sizes of the records the callers hand in.
constexpr int kSafeBoxOpenRecordSize = 32;
constexpr int kSafeBoxQueryRecordSize = 24;
constexpr int kAllowanceConfigSize = 124;

} // namespace vinq::framework

// The 16 bytes that begin most request bodies.
struct RequestIdentity {
    int32_t nUserId;
    int32_t nRoomId;
    int32_t nTableNo;
    int32_t nChairNo;
};
static_assert(sizeof(RequestIdentity) == 16);

// The first part of the enter-game request, from the own player record.
struct EnterGameInfo {
    int32_t nUserId;
    int32_t nFlags;
    int32_t nGameId;
    int32_t nRoomId;
    int32_t nTableNo;
    int32_t nChairNo;
    char szMachineId[32];
    int32_t bLookOn;
    uint8_t reserved60[12];
    int32_t nEnterExtra;
    uint8_t reserved76[12];
    int32_t nRoomTag;
    uint8_t reserved92[16];
};
static_assert(sizeof(EnterGameInfo) == 108);
static_assert(offsetof(EnterGameInfo, szMachineId) == 24);
static_assert(offsetof(EnterGameInfo, bLookOn) == 56);
static_assert(offsetof(EnterGameInfo, nEnterExtra) == 72);
static_assert(offsetof(EnterGameInfo, nRoomTag) == 88);
