// CCardTableData: the game's data of the current hand, kept in one block: the table snapshot
// the server sends on entering and on a re-fetch, the last hand result, the three member
// switches and the look-on flag. A game-data reply is copied over the block from its start
// for the length it has, so the members lie back to back in that order with no gap; the
// block is the buffer the framework fills. The accessors read the snapshot's named fields.
// UI thread only.
#pragma once

#include "platform/base/WinTypes.h"
#include "rules/TableBase.h" // the bits of the state word
#include "rules/TableRecords.h"

#include <cstddef>
#include <cstdint>

// The levels a table plays, 2 to A.
constexpr int LOWEST_LEVEL = 1;
constexpr int HIGHEST_LEVEL = 13;

// The member switches, in the order notification 220604 carries them.
enum MemberSwitch { MEMBER_SWITCH_DOUBLE_SCORE, MEMBER_SWITCH_REDUCED_LOSS, MEMBER_SWITCH_DAILY_POINTS, MEMBER_SWITCH_COUNT };

class CCardTableData {
public:
    struct Block {
        TableSnapshot snapshot;
        HandResult result;
        uint8_t unused[32];
        int32_t nMemberSwitches[MEMBER_SWITCH_COUNT];
        int32_t bLookOnShown;
    };

    CCardTableData();
    virtual ~CCardTableData() = default;

    virtual HandResult* GetResultData() { return &m_block.result; }
    virtual TableSnapshot* GetSnapshot() { return &m_block.snapshot; }
    // The snapshot again: its caller reads the last play.
    virtual TableSnapshot* GetPlayArea() { return &m_block.snapshot; }
    virtual BOOL IsGameRunning() { return (Info().nState & TABLE_STATE_RUNNING) != 0; }
    virtual int GetInfoWord48() { return Info().bAllMirrored; }
    virtual int GetState() { return Info().nState; }
    virtual void SetState(int nState) { Info().nState = nState; }
    virtual int GetBoutNumber() { return Info().nBout; }
    virtual int GetBaseSilver() { return Info().nDepositBase; }
    virtual int GetBaseScore() { return Info().nMultiplier; }
    virtual void SetActiveChair(int nChair) { Info().nTurnChair = nChair; }
    virtual int GetActiveChair() { return Info().nTurnChair; }
    virtual int GetFirstChair() { return Info().nStartChair; }
    virtual int GetOfflineWaitTime() { return Info().nWaitSeconds; }
    virtual int GetStallCheckDelay() { return Info().nCheckSeconds; }
    virtual int GetReturnTributeTime() { return Info().nThrowTime; }
    virtual int GetTurnTime() { return Info().nFirstThrowTime; }
    virtual int GetCurrentLevel() { return Info().nCurrentLevel; }
    // The head of a new hand over the snapshot's head.
    virtual void SetStartData(const StartInfo* pInfo);
    // The result of a hand; the winner's new level becomes the current level. Without a
    // winner, or with a new level no table plays, the level stays.
    virtual void SetResultData(const HandResult* pResult);

    void SetFirstChair(int nChair) { Info().nStartChair = nChair; }
    int GetTributeTime() { return Info().nTributeTime; }

    // Written by notification 220604.
    void SetMemberSwitches(int nDoubleScore, int nReducedLoss, int nDailyPoints);
    int GetMemberSwitch(MemberSwitch which) const { return m_block.nMemberSwitches[which]; }
    // Set when a player lets this looker see his hand.
    void SetLookOnShown(BOOL bShown) { m_block.bLookOnShown = bShown ? 1 : 0; }
    BOOL IsLookOnShown() const { return m_block.bLookOnShown; }

    // The buffer the game-data replies fill, the whole block.
    BYTE* GetBuffer() { return reinterpret_cast<BYTE*>(&m_block); }
    static constexpr int GetBufferSize() { return static_cast<int>(sizeof(Block)); }

private:
    StartInfo& Info() { return m_block.snapshot.info; }

    Block m_block;
};

static_assert(offsetof(CCardTableData::Block, snapshot) == 0);
static_assert(offsetof(CCardTableData::Block, result) == 7372);
static_assert(offsetof(CCardTableData::Block, unused) == 8564);
static_assert(offsetof(CCardTableData::Block, nMemberSwitches) == 8596);
static_assert(offsetof(CCardTableData::Block, bLookOnShown) == 8608);
static_assert(sizeof(CCardTableData::Block) == 8612);
