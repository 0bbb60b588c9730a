// The records of the current game: the room and the table the hall hands over, the player
// records of the seats and the lookers, and the shorter player record of the server's
// notifications. They cross the hall link and the wire, so every offset is part of the
// format: little-endian 32-bit fields, pinned below. Stretches the framework does not read
// are carried whole. Plain data: the UI thread keeps them in the application object.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Gbk.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int MAX_SEATS = 8;
constexpr int MAX_LOOKERS = 64;

// Room option bits (RoomRecord::nOptions).
constexpr int ROOM_OPTION_SILVER = 1 << 2;
constexpr int ROOM_OPTION_NO_LEAVING = 1 << 14;
// Room configuration bits (RoomRecord::nConfig).
constexpr int ROOM_CONFIG_TABLE_REQUEST = 1 << 1;
constexpr int ROOM_CONFIG_TABLE_HIDDEN = 1 << 3;
constexpr int ROOM_CONFIG_RANDOM_TABLE = 1 << 6;
constexpr int ROOM_CONFIG_TABLE_CHANGE = 1 << 7;
constexpr int ROOM_CONFIG_SAFEBOX_IN_GAME = 1 << 24;

// PlayerRecord::nFlags.
constexpr int PLAYER_FLAG_MEMBER = 1 << 0;
// PlayerRecord::nStatus of a seat record that random-table rooms drop.
constexpr int PLAYER_STATUS_DROPPED = 12;

struct RoomRecord {
    uint8_t reserved0[12];
    int32_t nNoticeFileKey;
    int32_t nOptions;
    char szAreaName[64];
    char szWebBase[64];
    char szNoticeBase[64];
    char szDisplayName[64];
    int32_t nGameId;         // the game reads it; the framework does not
    int32_t nNoticeInterval; // seconds
    uint8_t reserved284[8];
    int32_t nConfig;
    uint8_t reserved296[8];
    int32_t nTag;
    int32_t nPassOn;
    uint8_t reserved312[8];
    int32_t bHasLevelNames;
    uint8_t reserved324[120];
};
static_assert(sizeof(RoomRecord) == 444);
static_assert(offsetof(RoomRecord, nNoticeFileKey) == 12);
static_assert(offsetof(RoomRecord, nOptions) == 16);
static_assert(offsetof(RoomRecord, szAreaName) == 20);
static_assert(offsetof(RoomRecord, szWebBase) == 84);
static_assert(offsetof(RoomRecord, szNoticeBase) == 148);
static_assert(offsetof(RoomRecord, szDisplayName) == 212);
static_assert(offsetof(RoomRecord, nGameId) == 276);
static_assert(offsetof(RoomRecord, nNoticeInterval) == 280);
static_assert(offsetof(RoomRecord, nConfig) == 292);
static_assert(offsetof(RoomRecord, nTag) == 304);
static_assert(offsetof(RoomRecord, nPassOn) == 308);
static_assert(offsetof(RoomRecord, bHasLevelNames) == 320);

struct TableRecord {
    int32_t nTableNo;
    uint8_t reserved4[4];
    int32_t nSeatedCount;    // after the enter data: the seat records kept
    int32_t nLookerCount;
    uint8_t reserved16[160];
};
static_assert(sizeof(TableRecord) == 176);
static_assert(offsetof(TableRecord, nTableNo) == 0);
static_assert(offsetof(TableRecord, nSeatedCount) == 8);
static_assert(offsetof(TableRecord, nLookerCount) == 12);

// One seat or looker; a user id of 0 marks an empty record.
struct PlayerRecord {
    int32_t nUserId;
    int32_t nFlags;
    int32_t nStatus;
    uint8_t reserved12[8];
    char szName[32];
    char szNickName[16];
    int32_t bFemale;
    int32_t nPortraitId;
    int32_t nClothesId;
    int32_t nSilver;
    int32_t nLevel;          // key of the level-name map
    char szLevelName[16];
    int32_t nScore;
    int32_t nPlayMinutes;
    int32_t nDisconnects;
    int32_t nNetSpeed;
    int32_t nWins;
    int32_t nLosses;
    int32_t nDraws;
    int32_t nCarried;        // to and from the brief, not read
    int32_t nPlaySeconds;
    int32_t nTableNo;
    int32_t nChairNo;        // of a looker: the chair he watches
    int32_t bLookOn;
    uint8_t reserved152[8];
    int32_t bFriend;
    int32_t bUnwelcome;
    int32_t bKnown;
    uint8_t reserved172[148];
};
static_assert(sizeof(PlayerRecord) == 320);
static_assert(offsetof(PlayerRecord, nFlags) == 4);
static_assert(offsetof(PlayerRecord, nStatus) == 8);
static_assert(offsetof(PlayerRecord, szName) == 20);
static_assert(offsetof(PlayerRecord, szNickName) == 52);
static_assert(offsetof(PlayerRecord, bFemale) == 68);
static_assert(offsetof(PlayerRecord, nPortraitId) == 72);
static_assert(offsetof(PlayerRecord, nClothesId) == 76);
static_assert(offsetof(PlayerRecord, nSilver) == 80);
static_assert(offsetof(PlayerRecord, nLevel) == 84);
static_assert(offsetof(PlayerRecord, szLevelName) == 88);
static_assert(offsetof(PlayerRecord, nScore) == 104);
static_assert(offsetof(PlayerRecord, nPlayMinutes) == 108);
static_assert(offsetof(PlayerRecord, nDisconnects) == 112);
static_assert(offsetof(PlayerRecord, nNetSpeed) == 116);
static_assert(offsetof(PlayerRecord, nWins) == 120);
static_assert(offsetof(PlayerRecord, nCarried) == 132);
static_assert(offsetof(PlayerRecord, nPlaySeconds) == 136);
static_assert(offsetof(PlayerRecord, nTableNo) == 140);
static_assert(offsetof(PlayerRecord, nChairNo) == 144);
static_assert(offsetof(PlayerRecord, bLookOn) == 148);
static_assert(offsetof(PlayerRecord, bFriend) == 160);
static_assert(offsetof(PlayerRecord, bUnwelcome) == 164);
static_assert(offsetof(PlayerRecord, bKnown) == 168);

// The player record of the server's notifications and replies.
struct PlayerBrief {
    int32_t nUserId;
    int32_t nFlags;
    int32_t nStatus;
    int32_t nTableNo;
    int32_t nChairNo;
    int32_t bFemale;
    int32_t nPortraitId;
    int32_t nNetSpeed;
    int32_t nClothesId;
    char szName[32];
    char szNickName[16];
    int32_t nSilver;
    int32_t nLevel;
    int32_t nScore;
    int32_t nDisconnects;
    int32_t nWins;
    int32_t nLosses;
    int32_t nDraws;
    int32_t nCarried;
    int32_t nPlaySeconds;
    uint8_t reserved120[16];
};
static_assert(sizeof(PlayerBrief) == 136);
static_assert(offsetof(PlayerBrief, nFlags) == 4);
static_assert(offsetof(PlayerBrief, nStatus) == 8);
static_assert(offsetof(PlayerBrief, nTableNo) == 12);
static_assert(offsetof(PlayerBrief, nChairNo) == 16);
static_assert(offsetof(PlayerBrief, bFemale) == 20);
static_assert(offsetof(PlayerBrief, nPortraitId) == 24);
static_assert(offsetof(PlayerBrief, nNetSpeed) == 28);
static_assert(offsetof(PlayerBrief, nClothesId) == 32);
static_assert(offsetof(PlayerBrief, szName) == 36);
static_assert(offsetof(PlayerBrief, szNickName) == 68);
static_assert(offsetof(PlayerBrief, nSilver) == 84);
static_assert(offsetof(PlayerBrief, nLevel) == 88);
static_assert(offsetof(PlayerBrief, nScore) == 92);
static_assert(offsetof(PlayerBrief, nDisconnects) == 96);
static_assert(offsetof(PlayerBrief, nWins) == 100);
static_assert(offsetof(PlayerBrief, nCarried) == 112);
static_assert(offsetof(PlayerBrief, nPlaySeconds) == 116);

namespace vinq::framework {

// A fixed text field of a record: up to its NUL or its end (a field from outside may fill
// every byte).
template <size_t N> CString FieldText(const char (&field)[N])
{
    return CString(field, static_cast<int>(strnlen(field, N)));
}

// Copies one fixed field into another, cut at a character boundary to fit with its NUL.
template <size_t To, size_t From> void CopyField(char (&to)[To], const char (&from)[From])
{
    GbkCopyField(to, To, FieldText(from));
}

} // namespace vinq::framework
