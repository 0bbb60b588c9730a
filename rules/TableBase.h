// The platform's generic game table as a game server sees it: users, chairs, teams, turn
// order, state word and timers, the start check and the settlement of scores and deposits.
// One thread at a time per table; only the guarded value and the active-user count lock.
#pragma once

#include "platform/base/Sync.h"
#include "platform/base/WinTypes.h"
#include "rules/TableHelpers.h"
#include "rules/TableRandom.h"
#include "rules/TableRecords.h"

#include <map>
#include <memory>
#include <vector>

constexpr int MAX_CHAIRS = 8;

// Options of the table.
constexpr int TABLE_OPTION_NO_DEPOSIT_CHECK = 0x400000;
constexpr int TABLE_OPTION_FREE = 0x1000000;
constexpr int TABLE_OPTION_WIN_CAP = 0x2000000;
constexpr int TABLE_OPTION_PROPORTIONAL = 0x4000000;

// Start-check results.
constexpr int START_OK = 1;
constexpr int START_EMPTY_CHAIR = -10010;
constexpr int START_LOW_DEPOSIT = -10001;
constexpr int START_LOW_SCORE = -10100;
constexpr int START_HIGH_SCORE = -10200;
constexpr int START_PLAYER_ROUNDS = -10300;
constexpr int START_TABLE_ROUNDS = -10400;

// Bits of a chair's flag word A, as the platform sets them for its player.
constexpr int CHAIR_FLAG_SHOW_PARTNER = 0x1;       // every chair set: partners see each other's hands
constexpr int CHAIR_FLAG_UNSCALED_BASE = 0x2;      // every chair set: the second id does not scale the deposit base
constexpr int CHAIR_FLAG_DEPOSIT = 0x4;            // every chair set: the table plays for deposits
constexpr int CHAIR_FLAG_MIRRORED = 0x4000;        // not acted on; whether every chair has it goes to the seats
constexpr int CHAIR_FLAG_FREE = 0x100000;          // any chair set: a free table
// Bits of a chair's flag word B.
constexpr int CHAIR_FLAGB_NO_LEVEL_NAMES = 0x1;    // any chair set: a result carries no level names
constexpr int CHAIR_FLAGB_OFFLINE = 0x8000000;     // the player is offline

// Table state word.
constexpr DWORD TABLE_STATE_RUNNING = 0x1;
constexpr DWORD TABLE_STATE_PLAY = 0x100;
constexpr DWORD TABLE_STATE_4096 = 0x1000;
constexpr DWORD TABLE_STATE_TRIBUTE = 0x10000000;
constexpr DWORD TABLE_STATE_RETURN = 0x20000000;

// Bits of a user's flags.
constexpr int USER_FLAG_MEMBER = 0x1;

// A user at the table, player or looker; the table's user map owns it.
class CTableUser {
public:
    virtual ~CTableUser() = default;
    virtual BOOL IsActive() const { return TRUE; }

    int nUserId { 0 };
    int nFlags { 0 };          // USER_FLAG_MEMBER
    int nValue2 { 0 };
    int bLooker { 0 };
    int nValue4 { 0 };
    int nScore { 0 };
    int nDeposit { 0 };
    int nLevelIndex { 0 };
    int nRoundValue { 0 };
    int nRounds { 0 };
    int nValue10 { 0 };
    int nSeed1 { 0 };
    int nSeed2 { 0 };
};

// The start check's arguments; all but the multiplier hint and the two round limits are kept.
struct StartParams {
    int nBaseFactor { 0 };       // the deposit base is this times the base the deposits give
    int nMinDeposit { 0 };
    int nFeeUnit { 0 };          // deposit mode 6
    int nLossCap { 0 };
    int nLossShare { 0 };
    int nWinCap { 0 };
    int nDepositMode { 0 };      // 0, 1, 6, 7, 8 or 9
    int nModeAmount { 0 };       // modes 1 and 7
    int nModeWinCap { 0 };
    int nTimeCap { 0 };          // seconds
    int nMultiplierHint { 0 };
    int nMinScore { 0 };
    int nMaxScore { 0 };
    int nPlayerRoundLimit { 0 };
    int nTableRoundLimit { 0 };
    int nModePercent { 0 };      // ten-thousandths, modes 8 and 9
    int nModeMinimum { 0 };
};

struct TableInfoRecord {
    int32_t nRoomId;
    int32_t nSecondId;
    int32_t nChairCount;
    int32_t nMultiplier;
    int32_t nDepositBase;
    int32_t nChairStates[8];
    int32_t nBout;
    int32_t nKickOffTime;
    int32_t nKickOffTimeEnter;
    int32_t nKickOffTimeStart;
    int32_t nReserved[5];
};
static_assert(sizeof(TableInfoRecord) == 88);
static_assert(offsetof(TableInfoRecord, nChairStates) == 20);
static_assert(offsetof(TableInfoRecord, nBout) == 52);
static_assert(offsetof(TableInfoRecord, nKickOffTime) == 56);
static_assert(offsetof(TableInfoRecord, nKickOffTimeEnter) == 60);
static_assert(offsetof(TableInfoRecord, nKickOffTimeStart) == 64);

struct TableBaseRecord {
    int32_t nSecondId;
    int32_t nScoreBase;
    int32_t nChairCount;
    int32_t nOptionFlags;
    int32_t nCounterLimit;
    int32_t nChairValues[8];
    int32_t nFlagsA[8];
    int32_t bAllUnscaledBase;
    int32_t bAllDeposit;
    int32_t bAllMirrored;
    int32_t nParams[5];          // base factor, minimum deposit, fee unit, loss cap, loss share
    int32_t nReserved116;
    int32_t bRoundFlag;
    int32_t nBout;
    int32_t nStartChair;
    int32_t nTeams[8];
    int32_t nDice[4];
    int32_t nState;
    int32_t nActiveChair;
    int32_t nTurnTimes[8];
    int32_t nGroup1[8];
    int32_t nGroup2[8];
    int32_t nChairStates[8];
    int32_t nMultiplier;
    int32_t nDepositBase;
    int32_t nSettleMode;
    int32_t nValues1[8];
    int32_t nValues2[8];
    int32_t nCounters[8];
    int32_t nTurnElapsedMs;
    int32_t nUserIdResult;
    int32_t bAnyNoLevelNames;
    int32_t nReserved436[2];
};
static_assert(sizeof(TableBaseRecord) == 444);
static_assert(offsetof(TableBaseRecord, nChairValues) == 20);
static_assert(offsetof(TableBaseRecord, nFlagsA) == 52);
static_assert(offsetof(TableBaseRecord, bAllUnscaledBase) == 84);
static_assert(offsetof(TableBaseRecord, nParams) == 96);
static_assert(offsetof(TableBaseRecord, bRoundFlag) == 120);
static_assert(offsetof(TableBaseRecord, nBout) == 124);
static_assert(offsetof(TableBaseRecord, nStartChair) == 128);
static_assert(offsetof(TableBaseRecord, nTeams) == 132);
static_assert(offsetof(TableBaseRecord, nDice) == 164);
static_assert(offsetof(TableBaseRecord, nState) == 180);
static_assert(offsetof(TableBaseRecord, nActiveChair) == 184);
static_assert(offsetof(TableBaseRecord, nTurnTimes) == 188);
static_assert(offsetof(TableBaseRecord, nGroup1) == 220);
static_assert(offsetof(TableBaseRecord, nGroup2) == 252);
static_assert(offsetof(TableBaseRecord, nChairStates) == 284);
static_assert(offsetof(TableBaseRecord, nMultiplier) == 316);
static_assert(offsetof(TableBaseRecord, nDepositBase) == 320);
static_assert(offsetof(TableBaseRecord, nSettleMode) == 324);
static_assert(offsetof(TableBaseRecord, nValues1) == 328);
static_assert(offsetof(TableBaseRecord, nValues2) == 360);
static_assert(offsetof(TableBaseRecord, nCounters) == 392);
static_assert(offsetof(TableBaseRecord, nTurnElapsedMs) == 424);
static_assert(offsetof(TableBaseRecord, nUserIdResult) == 428);
static_assert(offsetof(TableBaseRecord, bAnyNoLevelNames) == 432);

// One chair's line of a settled round, 29 ints; the caller zeroes the records.
struct PlayerResultRecord {
    int32_t nUserId;
    int32_t nRoomId;
    int32_t nSecondId;
    int32_t nChair;
    int32_t nValue;
    int32_t nMultiplier;
    int32_t nDepositBase;
    int32_t nScoreBefore;
    int32_t nDepositBefore;
    int32_t nMinutes;
    int32_t nSeconds;
    int32_t nOne;
    int32_t nZero;
    int32_t bWin;
    int32_t bLoss;
    int32_t bDraw;
    int32_t nScoreChange;
    int32_t nDepositChange;
    int32_t nLevelIndex;
    char szLevelName[16];
    int32_t nHeld;
    int32_t nReserved24[5];
};
static_assert(sizeof(PlayerResultRecord) == 29 * 4);
static_assert(offsetof(PlayerResultRecord, nScoreChange) == 16 * 4);
static_assert(offsetof(PlayerResultRecord, szLevelName) == 19 * 4);
static_assert(offsetof(PlayerResultRecord, nHeld) == 23 * 4);

// What the platform is told of a finished round, before the players' records.
struct RoundRecordHeader {
    int32_t nChairCount;
    int32_t nRoomId;
    int32_t nValue;
    int32_t nResetTick;
    int32_t nFlags;          // bit 0: not every player plays for deposits; bit 1: win cap reached
};

// A player as the seats of a hidden-identity table see him (the platform's 136-byte player
// brief of the random-table notification).
struct PlaceholderBrief {
    int32_t nUserId;
    int32_t nFlags;
    int32_t nStatus;
    int32_t nTable;
    int32_t nChair;
    int32_t nLook;           // 0 or 1
    int32_t nPortrait;
    int32_t nAfterPortrait;
    int32_t nClothes;
    char szName[32];
    char szNickname[16];
    int32_t nSilver;
    int32_t nLevel;
    int32_t nScore;
    int32_t nCarried96;
    int32_t nCarried100[4];
    int32_t nPlaySeconds;
    int32_t nReserved[4];
};
static_assert(sizeof(PlaceholderBrief) == 136);
static_assert(offsetof(PlaceholderBrief, nLook) == 20);
static_assert(offsetof(PlaceholderBrief, nPortrait) == 24);
static_assert(offsetof(PlaceholderBrief, nAfterPortrait) == 28);
static_assert(offsetof(PlaceholderBrief, nClothes) == 32);
static_assert(offsetof(PlaceholderBrief, szName) == 36);
static_assert(offsetof(PlaceholderBrief, szNickname) == 68);
static_assert(offsetof(PlaceholderBrief, nSilver) == 84);
static_assert(offsetof(PlaceholderBrief, nLevel) == 88);
static_assert(offsetof(PlaceholderBrief, nScore) == 92);
static_assert(offsetof(PlaceholderBrief, nPlaySeconds) == 116);

struct PlaceholderList {
    int32_t nReserved0;
    int32_t nTable;
    int32_t nCount;
    int32_t nUserIds[8];
    int32_t nReserved44[5];
    PlaceholderBrief briefs[8];
};
static_assert(offsetof(PlaceholderList, nCount) == 8);
static_assert(offsetof(PlaceholderList, nUserIds) == 12);
static_assert(offsetof(PlaceholderList, briefs) == 64);

struct RankingEntry {
    int32_t nChair;
    int32_t nUserId;
    int32_t nScore;
    int32_t nDeposit;
    int32_t nLevelIndex;
    char szLevelName[32];
};
static_assert(sizeof(RankingEntry) == 13 * 4);

struct RankingRecord {
    int32_t nChairCount;
    RankingEntry entries[8];
};
static_assert(offsetof(RankingRecord, entries) == 4);

class CTableBase {
public:
    CTableBase(int roomId, int secondId, int scoreBase, int chairCount, int optionFlags,
        int fifthValue, int counterLimit);
    virtual ~CTableBase();
    CTableBase(const CTableBase&) = delete;
    CTableBase& operator=(const CTableBase&) = delete;

    virtual void ResetMembers(int full);
    virtual void ResetAll();
    virtual void ResetChair(int chair);
    virtual void ResetTable();
    virtual void RemoveLooker(int userId, int chair);
    virtual void RemoveUser(int userId, BOOL destroy);
    virtual int RemovePlayer(int userId, BOOL destroy);
    virtual BOOL IsPlayer(int userId) const;
    virtual BOOL IsLooker(int userId) const;
    virtual BOOL IsValidChair(int chair) const;
    virtual CTableUser* FindPlayer(int userId) const;
    virtual CTableUser* FindLooker(int userId) const;
    virtual void SetupRound();
    virtual int AfterDeal();
    virtual void RollDice();
    virtual int CheckStartGame(int* chair, const StartParams& params);
    // After a round: the next round's starting chair, and the round's state cleared. The user
    // who asks for the next round and his chair are handed on to the hooks.
    virtual int StartRound(int userId, int chair);
    virtual int GetTableInfoSize() const { return sizeof(TableInfoRecord); }
    virtual int GetTableInfo(void* record, int size);
    virtual int MarkChair(int chair);
    virtual int GetTableRecordSize() const { return sizeof(TableBaseRecord); }
    virtual int GetTableRecord(void* record, int size) const;
    virtual int GetTableDataSize() const { return 0; }
    virtual int GetSeatTableData(void* record, int size, int chair, BOOL hideOwn);
    virtual int GetStartDataSize() const { return 0; }
    virtual int GetSeatStartData(void* record, int size, int chair, int status);
    virtual int GetResultSize() const { return sizeof(RoundResult); }
    // The caller's result size and base factor are handed on to the hooks; the base reads neither.
    virtual int SettleRound(RoundResult* result, int resultSize, int baseFactor);
    virtual int ExtraResultFlags() const { return 0; }
    virtual int ExtraResultFlags2() const { return 0; }
    virtual BOOL CanStandUp() const;
    virtual int CountTeams() const;
    virtual int TeamSize(int team) const;
    virtual int OthersCount(int team) const;
    virtual int NextTeammate(int chair, int team) const;
    virtual int NextOpponent(int chair, int team) const;
    virtual int AssignTeams();
    virtual int OnRoundStart(int userId, int chair);
    virtual BOOL SameChair(int chair, int other) const { return chair == other; }
    virtual int MarkRoundFlag();
    virtual int GetRoundFlag() const { return m_bRoundFlag; }
    virtual int GetActiveChair() const { return m_nActiveChair; }
    virtual int SetActiveChair(int chair);
    virtual void TouchActiveChair();
    // Turns run to the lower chair number: after chair c comes (c + n - 1) mod n.
    virtual int GetNextTurnChair(int chair) const;
    // The chair whose turn came before c's: (c + 1) mod n.
    virtual int GetPrevTurnChair(int chair) const;
    virtual int ActivateStartChair();
    virtual int PickStartChair();
    virtual int PickRoundChair(int userId, int chair);
    virtual int UserIdOf(const CTableUser* user) const { return user ? user->nUserId : 0; }
    virtual DWORD SetStateBits(DWORD bits);
    virtual void ClearStateBits(DWORD bits);
    virtual void SetState(DWORD word);
    virtual void EnterPlay();
    virtual void TouchState();
    virtual void SetStateBit4096();
    virtual void ClearStateBit4096();
    virtual int ComputeRoundPoints(RoundResult* result, int resultSize, int baseFactor, int* points);
    virtual int SameSideByMode(const RoundResult* result, int resultSize, int chair) const;
    virtual int CountUp(int chair);
    // The first value is the message handling's own; only the flag is read.
    virtual void SetWinMode(int, BOOL flag);
    virtual void SetDrawMode();

    // Scoring and settlement.
    virtual int ResolveMultiplier(int hint);
    virtual int ResolveDepositBase(int baseFactor);
    virtual int LevelOfScore(int score, int base) const { return LevelFromScore(score, base); }
    virtual int LevelsAfter(const int* before, const int* change, int* out) const;
    virtual int MultiplierFromScores(const int* scores) const;
    virtual int BaseFromDeposits(const int* deposits, int secondId) const;
    virtual void FillLevelNames(RoundResult* result, const NameMap& names) const;
    virtual void StoreBaseForA(RoundResult* result);
    virtual int SumOverChairs(const int* values) const;
    virtual int SettleScores(const int* deposits, int* changes) const;
    virtual int TakeFees(const int* deposits, int* changes, int* fees) const;
    virtual int HoldDeposits(const int* deposits, int* rest, int* held) const;
    virtual int GetFeeRate() const { return 5; }
    virtual int CheckBalance(int* changes, int* fees, int total) const;
    virtual void ApplyResult(const RoundResult* result);
    virtual void ApplyNoResult(RoundResult* result);
    virtual int BuildPlayerResults(const RoundResult* result, PlayerResultRecord* out);
    virtual int GetRoundTime(int* seconds, int* minutes);
    virtual int ScoresFromPoints(RoundResult* result, int* scores, int* deposits);
    virtual int RollMembers(int resultSize, int baseFactor, int* scores);
    virtual void AddFixedChanges(const int* first, const int* second, int* scores, int* deposits) const;
    virtual void FillScoresBefore(RoundResult* result) const;
    virtual void SaveOfflinePlayers();
    virtual void SaveOfflinePlayer(int chair);
    virtual int LimitLoss(int chair, int amount, int* share) const;
    virtual int ShareOf(int chair, int loser, int total) const;
    virtual int FinishRound(RoundResult* result, int resultSize, int baseFactor, BOOL noResult, const NameMap& names);
    // The chair count, then per chair: chair, user id, score, deposit, level index, level name.
    virtual int BuildRanking(RankingRecord* out, const NameMap& names) const;
    virtual int BuildRoundRecord(const RoundResult* result, int value, RoundRecordHeader* header,
        PlayerResultRecord* records);
    virtual void AddRoundValues(const PlayerResultRecord* records);
    virtual int GetUserValue(int userId) const;
    virtual BOOL StartedWithin(int seconds) const;
    virtual int CountSeatedUsers() const;
    virtual BOOL IsMemberFunctionOpen() { return FALSE; }
    virtual int ReduceLosses(int resultSize, int baseFactor, int* scores);
    virtual int ReduceLoss(int score);
    virtual void GetReductionTable(int* chance, int* weights, int* percents, int n) const;
    virtual int CollectReductions(int* ids, int* amounts) const;

    virtual BOOL IsRunning() const { return (m_dwState & TABLE_STATE_RUNNING) != 0; }
    virtual BOOL ReadyWithin(int chair, int seconds) const;
    // askingChair, or the chair that has to be acted for once it has been idle over seconds.
    virtual int GetAutoActChair(int askingChair, int seconds) const;
    // The points of chair when chargedChair is charged charge.
    virtual int GetPenaltyPoints(int chair, int chargedChair, int charge) const;
    virtual BOOL IsFreeTable() const;
    virtual BOOL NotAllHaveFlag4() const;
    virtual BOOL ReachedWinCap(const RoundResult* result) const;
    virtual BOOL AnyFlag1024() const { return AnyHasFlags(m_nFlagsA, m_nChairCount, 1024); }
    virtual BOOL AnyFlag80000() const { return AnyHasFlags(m_nFlagsA, m_nChairCount, 0x80000); }
    virtual BOOL AnyFlag512() const { return AnyHasFlags(m_nFlagsA, m_nChairCount, 512); }
    virtual BOOL AnyFlagB1() const { return AnyHasFlags(m_nFlagsB, m_nChairCount, CHAIR_FLAGB_NO_LEVEL_NAMES); }
    virtual BOOL AnyOffline() const { return AnyHasFlags(m_nFlagsB, m_nChairCount, CHAIR_FLAGB_OFFLINE); }
    virtual BOOL HasUsers() const { return !m_users.empty(); }
    virtual BOOL AnyFlagB1Bool() const { return AnyFlagB1() ? 1 : 0; }
    virtual BOOL IsFirstBout() const { return m_nBout == 0; }
    virtual int GetKickOffTime() { return 120; }
    // Made-up players for every occupied chair but the viewer's; their looks are kept per viewer
    // chair when there is a viewer (an id above 0).
    virtual int FillPlaceholderPlayers(PlaceholderList* list, int viewerId, int viewerChair);
    virtual void SaveSeatLooks(const PlaceholderList* list, int viewerId, int viewerChair);
    // A saved look (0 the look, 1 the portrait, 2 the clothes) of a chair as viewer sees it.
    int GetSeatLook(int viewer, int chair, int which) const;
    virtual int GetSeatBufferSize() const { return m_nChairCount * m_nChairCount * 32; }
    virtual void AnonymousSeatName(int chair, char* out) const;
    virtual int GetGuardedValue();
    virtual int CountActiveUsers();

    void SetGuardedValue(int value);

    // Seating, for the server that drives the table: the table takes the user object.
    CTableUser* SeatPlayer(int chair, std::unique_ptr<CTableUser> user);
    CTableUser* AddLooker(int chair, std::unique_ptr<CTableUser> user);

    // Chance for the table's draws; the table does not own it (null: the system's source).
    void SetRandom(vinq::rules::TableRandom* random) { m_pRandom = random; }
    vinq::rules::TableRandom& Random() const
    {
        return m_pRandom ? *m_pRandom : vinq::rules::TableRandom::System();
    }

    int GetOptionFlags() const { return m_nOptionFlags; }
    void SetOptionFlags(int flags) { m_nOptionFlags = flags; }
    int GetRoomId() const { return m_nRoomId; }
    int GetChairCount() const { return m_nChairCount; }
    int GetBout() const { return m_nBout; }
    int GetRoundStartChair() const { return m_nStartChair; }
    DWORD GetState() const { return m_dwState; }
    CTableUser* GetPlayer(int chair) const { return IsValidChair(chair) ? m_pPlayers[chair] : nullptr; }
    const char* GetRoundId() const { return m_szRoundId; }
    int GetMultiplier() const { return m_nMultiplier; }
    int GetDepositBase() const { return m_nDepositBase; }
    int GetTurnTime(int chair) const { return IsValidChair(chair) ? m_nTurnTimes[chair] : 0; }
    const StartParams& GetParams() const { return m_params; }
    void SetFlagsA(int chair, int flags) { if (IsValidChair(chair)) m_nFlagsA[chair] = flags; }
    void SetFlagsB(int chair, int flags) { if (IsValidChair(chair)) m_nFlagsB[chair] = flags; }
    void SetChairState(int chair, int state) { if (IsValidChair(chair)) m_nChairStates[chair] = state; }
    int GetChairState(int chair) const { return IsValidChair(chair) ? m_nChairStates[chair] : 0; }
    void SetReadyTick(int chair, DWORD tick) { if (IsValidChair(chair)) m_dwReadyTick[chair] = tick; }
    void SetReadyCheck(int on) { m_nStartExtra[2] = on; }

protected:
    BOOL EveryPlayerHas(int mask) const { return AllHaveFlags(m_nFlagsA, m_nChairCount, mask); }
    BOOL IsDepositTable() const { return EveryPlayerHas(CHAIR_FLAG_DEPOSIT) && m_nDepositBase != 0; }
    BOOL ScoreOutOfRange() const;
    // The deposit base for a base factor; positiveOnly looks only at positive deposits for the caps.
    int DepositBaseFor(int baseFactor, bool positiveOnly);
    int NextChairOf(int chair, int team, bool sameTeam) const;
    void ClearStartState();
    void ClearRoundState();

    int m_nRoomId { 0 };
    CRITICAL_SECTION m_csFirst;
    int m_nSecondId { 0 };
    int m_nScoreBase { 0 };
    int m_nChairCount { 0 };
    int m_nOptionFlags { 0 };
    int m_nFifthValue { 0 };
    int m_nCounterLimit { 0 };

    std::map<int, std::unique_ptr<CTableUser>> m_users;
    std::map<int, CTableUser*> m_chairLookers[MAX_CHAIRS];

    CTableUser* m_pPlayers[MAX_CHAIRS] {};
    int m_nChairValues[MAX_CHAIRS] {};
    int m_nFlagsA[MAX_CHAIRS] {};
    int m_nFlagsB[MAX_CHAIRS] {};

    int m_bAllUnscaledBase { 0 };
    int m_bAllDeposit { 0 };
    int m_bAllMirrored { 0 };
    int m_nStartExtra[4] {};     // the third switches ReadyWithin on
    StartParams m_params;
    int m_nLossReduction[MAX_CHAIRS] {};

    int m_bRoundFlag { 0 };
    int m_nBout { 0 };
    int m_nStartChair { 0 };
    int m_nTeams[MAX_CHAIRS] {};
    int m_nUserIdResult { 0 };
    DWORD m_dwReadyTick[MAX_CHAIRS] {};

    char m_szRoundId[32] {};
    int m_nDice[4] {};

    DWORD m_dwState { 0 };
    DWORD m_dwStateTick { 0 };
    int m_nActiveChair { -1 };
    DWORD m_dwActiveTick { 0 };
    DWORD m_dwTurnStartTick { 0 };
    DWORD m_dwRoundStartTick { 0 };

    int m_nGroup0[MAX_CHAIRS] {};
    int m_nTurnTimes[MAX_CHAIRS] {};
    int m_nGroup1[MAX_CHAIRS] {};
    int m_nGroup2[MAX_CHAIRS] {};
    int m_nGroup3[MAX_CHAIRS] {};
    int m_nChairStates[MAX_CHAIRS] {};

    int m_nMultiplier { 0 };
    int m_nDepositBase { 0 };
    int m_nSettleMode { 0 };
    int m_nValues1[MAX_CHAIRS] {};
    int m_nValues2[MAX_CHAIRS] {};
    int m_nCounters[MAX_CHAIRS] {};

    DWORD m_dwResetTick { 0 };
    // Players as they were when the round started, while someone is offline.
    struct SavedPlayer {
        int nUserId { 0 };
        int nFlags { 0 };
        int nValue2 { 0 };
        int bLooker { 0 };
        int nScore { 0 };
        int nDeposit { 0 };
        int nLevelIndex { 0 };
        int nRoundValue { 0 };
        int nRounds { 0 };
    };
    SavedPlayer m_saved[MAX_CHAIRS] {};
    std::vector<BYTE> m_seatBuffer;
    CRITICAL_SECTION m_csGuard;
    int m_nGuarded { 0 };

    vinq::rules::TableRandom* m_pRandom { nullptr };
};
