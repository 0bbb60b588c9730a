// The fixed-layout records of a Guandan table: combinations, card and tribute records and the
// per-seat records sent to the client (start, snapshot, result). Little-endian 32-bit fields;
// every offset a reader relies on is pinned below. Plain data: its holder's thread uses it.
#pragma once

#include "rules/CardCode.h"

#include <cstddef>
#include <cstdint>

// Combination types, one bit each; a beat mask is a set of them.
constexpr int CARDTYPE_SINGLE = 0x1;
constexpr int CARDTYPE_PAIR = 0x2;
constexpr int CARDTYPE_TRIPLE = 0x4;
constexpr int CARDTYPE_TRIPLE_PAIR = 0x20;
constexpr int CARDTYPE_STRAIGHT = 0x40;
constexpr int CARDTYPE_PAIR_STRAIGHT = 0x100;
constexpr int CARDTYPE_TRIPLE_STRAIGHT = 0x200;
constexpr int CARDTYPE_BOMB = 0x1000;
constexpr int CARDTYPE_STRAIGHT_FLUSH = 0x4000;
constexpr int CARDTYPE_BIG_BOMB = 0x8000;
constexpr int CARDTYPE_FOUR_JOKERS = 0x80000;
constexpr int CARDTYPE_AS_IS = 0x10000000;

// Every type the game plays (all but CARDTYPE_AS_IS).
constexpr int CARDTYPE_ALL = 0x8D367;

constexpr int BEATMASK_BOMB = 0x1367;
constexpr int BEATMASK_STRAIGHT_FLUSH = 0x5367;
constexpr int BEATMASK_BIG_BOMB = 0xD367;
constexpr int BEATMASK_FOUR_JOKERS = 0x8D367;

struct CardCombination {
    int32_t nType;
    int32_t nMask;
    int32_t nValue;          // compared unsigned, only within one type
    int32_t nCount;
    int32_t nCards[HAND_SLOTS];
    int32_t nReserved[31];
};
static_assert(sizeof(CardCombination) == 272);
static_assert(offsetof(CardCombination, nMask) == 4);
static_assert(offsetof(CardCombination, nValue) == 8);
static_assert(offsetof(CardCombination, nCount) == 12);
static_assert(offsetof(CardCombination, nCards) == 16);
static_assert(offsetof(CardCombination, nReserved) == 148);

constexpr int COMBINATION_LIST_SIZE = 5;

struct CombinationList {
    CardCombination items[COMBINATION_LIST_SIZE];
    int32_t nCount;
};
static_assert(sizeof(CombinationList) == 1364);
static_assert(offsetof(CombinationList, nCount) == 1360);

// One of the 108 cards as the table keeps it, in deck order.
struct CardRecord {
    int32_t nCode;           // -1 in a snapshot when hidden from the viewer
    int32_t nPoint;
    int32_t nSuit;
    int32_t nRank;
    int32_t nState;          // 0 in the deck, 1 in a hand
    int32_t nOwner;          // -1 in the deck
    int32_t nDeckPos;        // 0 once dealt
    int32_t nOwnerCount;     // in a snapshot: cards its owner holds
};
static_assert(sizeof(CardRecord) == 32);
static_assert(offsetof(CardRecord, nPoint) == 4);
static_assert(offsetof(CardRecord, nSuit) == 8);
static_assert(offsetof(CardRecord, nRank) == 12);
static_assert(offsetof(CardRecord, nState) == 16);
static_assert(offsetof(CardRecord, nOwner) == 20);
static_assert(offsetof(CardRecord, nDeckPos) == 24);
static_assert(offsetof(CardRecord, nOwnerCount) == 28);

struct TributeRecord {
    int32_t bOwes;
    int32_t nReserved1;      // filled by the table's message handling
    int32_t nReserved2;
    int32_t bResisted;
    int32_t nJoker1;         // big jokers shown to resist, or -1
    int32_t nJoker2;
};
static_assert(sizeof(TributeRecord) == 24);
static_assert(offsetof(TributeRecord, nReserved1) == 4);
static_assert(offsetof(TributeRecord, nReserved2) == 8);
static_assert(offsetof(TributeRecord, bResisted) == 12);
static_assert(offsetof(TributeRecord, nJoker1) == 16);
static_assert(offsetof(TributeRecord, nJoker2) == 20);

struct StartInfo {
    char szRoundId[32];
    int32_t nBout;
    int32_t nDepositBase;
    int32_t nMultiplier;
    int32_t bDepositTable;
    int32_t bAllMirrored;        // every player has CHAIR_FLAG_MIRRORED
    int32_t nStartChair;
    int32_t nTurnChair;
    int32_t nState;
    int32_t nReserved64;
    int32_t nWaitSeconds;        // always 90
    int32_t nCheckSeconds;       // always 3
    int32_t nReserved76;
    int32_t nFirstThrowTime;
    int32_t nThrowTime;
    int32_t nTributeTime;
    int32_t nLevels[4];
    int32_t nPassACounts[4];
    int32_t nCurrentLevel;
    TributeRecord tributes[4];
    int32_t nPlaces[4];
    int32_t nTributePending;     // snapshot only
    int32_t bNewMatch;
    int32_t nOwnCards[HAND_SLOTS];
    int32_t nPartnerCards[HAND_SLOTS];
    int32_t nDrawn[4];
    int32_t nLastScores[4];
    int32_t nTotalScores[4];
    int32_t nReserved560[2];
    int32_t nFirstCard;
    int32_t nLeadChair;
    int32_t nTurnSeconds;        // snapshot only
    int32_t nReserved580;
    int32_t bDoubleOpen;
    int32_t bReduceOpen;
};
static_assert(sizeof(StartInfo) == 592);
static_assert(offsetof(StartInfo, nBout) == 32);
static_assert(offsetof(StartInfo, nDepositBase) == 36);
static_assert(offsetof(StartInfo, nMultiplier) == 40);
static_assert(offsetof(StartInfo, bDepositTable) == 44);
static_assert(offsetof(StartInfo, bAllMirrored) == 48);
static_assert(offsetof(StartInfo, nStartChair) == 52);
static_assert(offsetof(StartInfo, nTurnChair) == 56);
static_assert(offsetof(StartInfo, nState) == 60);
static_assert(offsetof(StartInfo, nWaitSeconds) == 68);
static_assert(offsetof(StartInfo, nCheckSeconds) == 72);
static_assert(offsetof(StartInfo, nFirstThrowTime) == 80);
static_assert(offsetof(StartInfo, nThrowTime) == 84);
static_assert(offsetof(StartInfo, nTributeTime) == 88);
static_assert(offsetof(StartInfo, nLevels) == 92);
static_assert(offsetof(StartInfo, nPassACounts) == 108);
static_assert(offsetof(StartInfo, nCurrentLevel) == 124);
static_assert(offsetof(StartInfo, tributes) == 128);
static_assert(offsetof(StartInfo, nPlaces) == 224);
static_assert(offsetof(StartInfo, nTributePending) == 240);
static_assert(offsetof(StartInfo, bNewMatch) == 244);
static_assert(offsetof(StartInfo, nOwnCards) == 248);
static_assert(offsetof(StartInfo, nPartnerCards) == 380);
static_assert(offsetof(StartInfo, nDrawn) == 512);
static_assert(offsetof(StartInfo, nLastScores) == 528);
static_assert(offsetof(StartInfo, nTotalScores) == 544);
static_assert(offsetof(StartInfo, nReserved560) == 560);
static_assert(offsetof(StartInfo, nFirstCard) == 568);
static_assert(offsetof(StartInfo, nLeadChair) == 572);
static_assert(offsetof(StartInfo, nTurnSeconds) == 576);
static_assert(offsetof(StartInfo, bDoubleOpen) == 584);
static_assert(offsetof(StartInfo, bReduceOpen) == 588);

// A chair's own block of the snapshot; the ints not named belong to the message handling.
struct ChairBlock {
    int32_t nReserved0;
    int32_t nThrowTime;
    int32_t nReserved2;
    int32_t nCardCount;
    int32_t nOther[119];
};
static_assert(sizeof(ChairBlock) == 492);
static_assert(offsetof(ChairBlock, nThrowTime) == 4);
static_assert(offsetof(ChairBlock, nCardCount) == 12);

struct TableSnapshot {
    StartInfo info;
    int32_t nLastPlayChair;      // -1 when the turn holder leads
    CardCombination lastPlay;
    int32_t nPlayData[2];        // the message handling's
    int32_t nChairStates[8];
    CardRecord cards[CARD_COUNT];
    int32_t nTrickData[256];     // the message handling's
    ChairBlock blocks[4];
    int32_t nReserved[4];
};
static_assert(sizeof(TableSnapshot) == 7372);
static_assert(offsetof(TableSnapshot, nLastPlayChair) == 592);
static_assert(offsetof(TableSnapshot, lastPlay) == 596);
static_assert(offsetof(TableSnapshot, nPlayData) == 868);
static_assert(offsetof(TableSnapshot, nChairStates) == 876);
static_assert(offsetof(TableSnapshot, cards) == 908);
static_assert(offsetof(TableSnapshot, nTrickData) == 4364);
static_assert(offsetof(TableSnapshot, blocks) == 5388);
static_assert(offsetof(TableSnapshot, nReserved) == 7356);

// The table base's part of a settled round.
struct RoundResult {
    int32_t nMode;
    int32_t nFlags;
    int32_t nChairCount;
    int32_t nBout;
    int32_t nStartChair;
    int32_t nTeams[8];
    int32_t nSameSide;
    int32_t nPoints[4];
    int32_t nReserved72[4];
    int32_t nGroup1[8];
    int32_t nGroup2[8];
    int32_t nMultiplier;
    int32_t nDepositBase;
    int32_t nScoresBefore[8];
    int32_t nDepositsBefore[8];
    int32_t nScoreFixed[8];      // multiplier times the second group
    int32_t nDepositFixed[8];    // second group times the deposit base
    int32_t nScoreChanges[8];
    int32_t nDepositChanges[8];
    int32_t nFees[8];
    int32_t nLevelIndexes[8];
    char szLevelNames[8][16];
    int32_t nBaseForA;
    int32_t nReserved548[3];
};
static_assert(sizeof(RoundResult) == 560);
static_assert(offsetof(RoundResult, nChairCount) == 8);
static_assert(offsetof(RoundResult, nBout) == 12);
static_assert(offsetof(RoundResult, nStartChair) == 16);
static_assert(offsetof(RoundResult, nTeams) == 20);
static_assert(offsetof(RoundResult, nSameSide) == 52);
static_assert(offsetof(RoundResult, nPoints) == 56);
static_assert(offsetof(RoundResult, nGroup1) == 88);
static_assert(offsetof(RoundResult, nGroup2) == 120);
static_assert(offsetof(RoundResult, nMultiplier) == 152);
static_assert(offsetof(RoundResult, nDepositBase) == 156);
static_assert(offsetof(RoundResult, nScoresBefore) == 160);
static_assert(offsetof(RoundResult, nDepositsBefore) == 192);
static_assert(offsetof(RoundResult, nScoreFixed) == 224);
static_assert(offsetof(RoundResult, nDepositFixed) == 256);
static_assert(offsetof(RoundResult, nScoreChanges) == 288);
static_assert(offsetof(RoundResult, nDepositChanges) == 320);
static_assert(offsetof(RoundResult, nFees) == 352);
static_assert(offsetof(RoundResult, nLevelIndexes) == 384);
static_assert(offsetof(RoundResult, szLevelNames) == 416);
static_assert(offsetof(RoundResult, nBaseForA) == 544);

struct HandResult {
    RoundResult round;
    int32_t bMatchEnded;
    int32_t bMayLeave;
    int32_t nPlaces[4];
    int32_t nLevelGains[4];
    int32_t nNewLevels[4];
    int32_t nCardsLeft[4][HAND_SLOTS];
    int32_t nCardsLeftCount[4];
    int32_t nMemberBonus[4];
    int32_t nAState;             // 0 none, 1 at A, 2 failed at A, 3 past A
    int32_t nReserved[3];
};
static_assert(sizeof(HandResult) == 1192);
static_assert(offsetof(HandResult, bMatchEnded) == 560);
static_assert(offsetof(HandResult, bMayLeave) == 564);
static_assert(offsetof(HandResult, nPlaces) == 568);
static_assert(offsetof(HandResult, nLevelGains) == 584);
static_assert(offsetof(HandResult, nNewLevels) == 600);
static_assert(offsetof(HandResult, nCardsLeft) == 616);
static_assert(offsetof(HandResult, nCardsLeftCount) == 1144);
static_assert(offsetof(HandResult, nMemberBonus) == 1160);
static_assert(offsetof(HandResult, nAState) == 1176);

// A props purchase (220612): the client's request, and the server's answer in the same layout,
// its last five fields filled.
struct PropsPurchaseRecord {
    int32_t nReserved;
    int32_t nUserId;
    int32_t nRoomId;
    int32_t nTableNo;
    int32_t nChairNo;
    int32_t bLookOn;
    int32_t nPropsId;
    int32_t nPassword;
    int32_t bMember;
    int32_t nSource;
    // The answer's part; zeros in a request.
    int32_t bSuccess;
    char szResult[256];
    int32_t nScore;
    char szLevelName[16];
    int32_t nLevel;
};
static_assert(sizeof(PropsPurchaseRecord) == 324);
static_assert(offsetof(PropsPurchaseRecord, nUserId) == 4);
static_assert(offsetof(PropsPurchaseRecord, nRoomId) == 8);
static_assert(offsetof(PropsPurchaseRecord, nTableNo) == 12);
static_assert(offsetof(PropsPurchaseRecord, nChairNo) == 16);
static_assert(offsetof(PropsPurchaseRecord, bLookOn) == 20);
static_assert(offsetof(PropsPurchaseRecord, nPropsId) == 24);
static_assert(offsetof(PropsPurchaseRecord, nPassword) == 28);
static_assert(offsetof(PropsPurchaseRecord, bMember) == 32);
static_assert(offsetof(PropsPurchaseRecord, nSource) == 36);
static_assert(offsetof(PropsPurchaseRecord, bSuccess) == 40);
static_assert(offsetof(PropsPurchaseRecord, szResult) == 44);
static_assert(offsetof(PropsPurchaseRecord, nScore) == 300);
static_assert(offsetof(PropsPurchaseRecord, szLevelName) == 304);
static_assert(offsetof(PropsPurchaseRecord, nLevel) == 320);
