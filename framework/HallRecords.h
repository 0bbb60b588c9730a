// The records of the hall link, as they cross the process boundary in WM_COPYDATA: fixed
// little-endian layouts, pinned below. Window handles travel as their 32-bit ids. Every
// payload from the hall, and the client's code 11, is enciphered in whole blocks
// (net/HallEnvelope.h); the status record goes plain. Shared with the stand-in hall.
#pragma once

#include "framework/GameRecords.h"

#include <cstddef>
#include <cstdint>

// WM_COPYDATA codes (dwData). From the hall:
constexpr uint32_t HALL_DATA_ENTER = 1;         // HallEnterData
constexpr uint32_t HALL_DATA_LOOKER_ADDED = 4;  // the new looker's PlayerRecord
constexpr uint32_t HALL_DATA_PLAYER_LEFT = 6;   // HallLeaveRecord
constexpr uint32_t HALL_DATA_GAME_RECORD = 7;   // opaque: the game's, through WM_FRAME_HALL_DATA7
constexpr uint32_t HALL_DATA_FRAME_RECORD = 13; // opaque: the frame's OnHallData13
constexpr uint32_t HALL_DATA_SIGN_ANSWER = 14;  // HallSignAnswer, to the wait box
// From the client:
constexpr uint32_t HALL_DATA_LEAVING = 2;       // HallStatusRecord
constexpr uint32_t HALL_DATA_LEAVING_DROPPED = 5; // HallStatusRecord, the connection dropped in a game
constexpr uint32_t HALL_DATA_OPEN_URL = 11;     // HallUrlRecord

// The class of the hall's main window, which the web link commands find.
#define HALL_WINDOW_CLASS "VozoZuruFrame"

// The head of the enter data. The seated players' PlayerRecords follow it (table.nSeatedCount
// of them, each with its own chair), then the lookers' (table.nLookerCount), then, when
// room.bHasLevelNames is set, HALL_LEVEL_NAMES_SIZE bytes of level names separated by '|'.
struct HallEnterData {
    RoomRecord room;
    TableRecord table;
};
static_assert(sizeof(HallEnterData) == 620);
static_assert(offsetof(HallEnterData, table) == 444);
constexpr int HALL_LEVEL_NAMES_SIZE = 360;
constexpr int HALL_MAX_LEVEL_NAMES = 60;

// A player left the table.
struct HallLeaveRecord {
    uint32_t dwHallWnd;
    int32_t nUserId;
    int32_t nTableNo;
    int32_t nChairNo;
};
static_assert(sizeof(HallLeaveRecord) == 16);
static_assert(offsetof(HallLeaveRecord, nUserId) == 4);
static_assert(offsetof(HallLeaveRecord, nTableNo) == 8);
static_assert(offsetof(HallLeaveRecord, nChairNo) == 12);

// The hall's answer to a sign request, echoing its token.
struct HallSignAnswer {
    int32_t nUserId;
    uint8_t reserved4[4];
    char szSign[260];
    uint32_t dwToken;
};
static_assert(sizeof(HallSignAnswer) == 272);
static_assert(offsetof(HallSignAnswer, szSign) == 8);
static_assert(offsetof(HallSignAnswer, dwToken) == 268);

// The client's state when it leaves (codes 2 and 5), sent plain: 47 ints, the rest 0.
struct HallStatusRecord {
    uint32_t dwFrameWnd;     // 0 when the client ends before it has a frame
    int32_t nUserId;
    int32_t nTableNo;
    int32_t nChairNo;
    int32_t nNewerMajor;     // a newer version the server wants, else 0
    int32_t bLookOn;
    int32_t bDisconnectedWhilePlaying;
    int32_t nGameId;
    int32_t nNewerMinor;
    int32_t reserved[38];
};
static_assert(sizeof(HallStatusRecord) == 188);
static_assert(offsetof(HallStatusRecord, nNewerMajor) == 16);
static_assert(offsetof(HallStatusRecord, nGameId) == 28);
static_assert(offsetof(HallStatusRecord, nNewerMinor) == 32);

// Asks the hall to open a web address (code 11, enciphered).
struct HallUrlRecord {
    uint32_t dwMainWnd;
    int32_t nUserId;
    int32_t nGameId;
    int32_t nRoomId;
    int32_t nFlag;           // every caller gives 1
    char szUrl[256];         // at most 255 bytes, cut at a character boundary
    uint8_t reserved276[268];
};
static_assert(sizeof(HallUrlRecord) == 544);
static_assert(offsetof(HallUrlRecord, nFlag) == 16);
static_assert(offsetof(HallUrlRecord, szUrl) == 20);
