#include "rules/CardTable.h"

#include "net/NetLog.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <cstring>
#include <exception>

CCardTable::CCardTable(int roomId, int secondId, int scoreBase, int chairCount, int optionFlags,
    int fifthValue, int counterLimit)
    : CTableBase(roomId, secondId, scoreBase, chairCount, optionFlags, fifthValue, counterLimit)
{
    ResetGuandan(1);
    m_nLeastRank = 0;
    m_bPastA = FALSE;
}

CCardTable::~CCardTable()
{
    ResetGuandan(1);
}

void CCardTable::ResetMembers(int full)
{
    try {
        CTableBase::ResetMembers(full);
    } catch (const std::exception&) {
        NetLogPrint("catch error ResetMembers");
        return;
    }
    ResetGuandan(full);
}

void CCardTable::ResetGuandan(int full)
{
    if (full == 1) {
        std::fill(std::begin(m_nReserved), std::end(m_nReserved), 0);
        std::fill(std::begin(m_nDrawn), std::end(m_nDrawn), -1);
        std::fill(std::begin(m_nLevels), std::end(m_nLevels), 1);
        std::fill(std::begin(m_nFailCount), std::end(m_nFailCount), 0);
        std::fill(std::begin(m_nPassACount), std::end(m_nPassACount), 0);
        std::fill(std::begin(m_nPlaces), std::end(m_nPlaces), 0);
        m_nCurrentLevel = 1;
        m_nTributePending = 0;
        std::fill(std::begin(m_nLastScores), std::end(m_nLastScores), 0);
        std::fill(std::begin(m_nTotalScores), std::end(m_nTotalScores), 0);
    }
    m_nLeadChair = -1;
    m_bPlayed = FALSE;
    m_nDealPos = 0;
    memset(&m_tableData, 0, sizeof(m_tableData));
    m_tableData.nLastPlayChair = -1;
    std::fill(std::begin(m_nFront), std::end(m_nFront), 0);
    memset(m_nCounts, 0, sizeof(m_nCounts));
    memset(m_tributes, 0, sizeof(m_tributes));
    for (TributeRecord& t : m_tributes)
        t.nJoker1 = t.nJoker2 = -1;
    std::fill(std::begin(m_nGroupZero), std::end(m_nGroupZero), 0);
    std::fill(std::begin(m_nFive), std::end(m_nFive), 0);
    m_bNewMatch = FALSE;
    std::fill(std::begin(m_nGroupMinus), std::end(m_nGroupMinus), -1);
    std::fill(std::begin(m_bInPlay), std::end(m_bInPlay), TRUE);
    std::fill(std::begin(m_bShowHand), std::end(m_bShowHand), FALSE);
}

void CCardTable::ResetTable()
{
    try {
        CTableBase::ResetTable();
    } catch (const std::exception&) {
        NetLogPrint("catch error ResetTable");
        return;
    }
    std::fill(std::begin(m_nReserved), std::end(m_nReserved), 0);
    std::fill(std::begin(m_nDrawn), std::end(m_nDrawn), -1);
    std::fill(std::begin(m_nLevels), std::end(m_nLevels), 1);
    std::fill(std::begin(m_nFailCount), std::end(m_nFailCount), 0);
    std::fill(std::begin(m_nPassACount), std::end(m_nPassACount), 0);
    memset(m_nPlayRecord, 0, sizeof(m_nPlayRecord));
    std::fill(std::begin(m_nPlaces), std::end(m_nPlaces), 0);
    std::fill(std::begin(m_nGroupZero), std::end(m_nGroupZero), 0);
    std::fill(std::begin(m_nGroupMinus), std::end(m_nGroupMinus), -1);
    m_nCurrentLevel = 1;
    m_nTributePending = 0;
    m_nLeadChair = -1;
    std::fill(std::begin(m_nLastScores), std::end(m_nLastScores), 0);
    std::fill(std::begin(m_nTotalScores), std::end(m_nTotalScores), 0);
}

int CCardTable::GetTableInfo(void* record, int size)
{
    int written = CTableBase::GetTableInfo(record, size);
    if (written) {
        TableInfoRecord* info = static_cast<TableInfoRecord*>(record);
        info->nKickOffTimeEnter = GetKickOffTimeEnter();
        info->nKickOffTimeStart = GetKickOffTimeStart();
    }
    return written;
}

void CCardTable::EnterPlay()
{
    bool tribute = false;
    for (const TributeRecord& t : m_tributes)
        tribute = tribute || (t.bOwes && !t.bResisted);
    SetState(tribute ? (TABLE_STATE_TRIBUTE | TABLE_STATE_RUNNING) : (TABLE_STATE_PLAY | TABLE_STATE_RUNNING));
}

int CCardTable::GetGameInfo(void* record, int size)
{
    if (size < static_cast<int>(sizeof(StartInfo)))
        return 0;
    StartInfo* info = static_cast<StartInfo*>(record);
    memcpy(info->szRoundId, m_szRoundId, sizeof(info->szRoundId));
    info->nBout = m_nBout;
    info->nDepositBase = m_nDepositBase;
    info->nMultiplier = m_nMultiplier;
    info->bDepositTable = m_bAllDeposit;
    info->bAllMirrored = m_bAllMirrored;
    info->nStartChair = m_nStartChair;
    info->nTurnChair = m_nActiveChair;
    info->nState = static_cast<int32_t>(m_dwState);
    info->nWaitSeconds = 90;
    info->nCheckSeconds = 3;
    info->nFirstThrowTime = GetFirstThrowTime();
    info->nThrowTime = GetThrowTime();
    info->nTributeTime = GetTributeTime();
    bool newMatch = true;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        info->nLevels[c] = m_nLevels[c];
        info->nPassACounts[c] = m_nPassACount[c];
        info->tributes[c] = m_tributes[c];
        info->nPlaces[c] = m_nPlaces[c];
        info->nDrawn[c] = m_nDrawn[c];
        info->nLastScores[c] = m_nLastScores[c];
        info->nTotalScores[c] = m_nTotalScores[c];
        newMatch = newMatch && m_nLevels[c] == 1;
    }
    info->nCurrentLevel = m_nCurrentLevel;
    info->bNewMatch = newMatch;
    info->nFirstCard = -1;
    if (newMatch) {
        for (const CardRecord& card : m_cards) {
            if (card.nState == 1 && card.nOwner == m_nStartChair) {
                info->nFirstCard = card.nCode;
                break;
            }
        }
    }
    info->nLeadChair = m_nLeadChair;
    info->bDoubleOpen = IsDoubleOpen();
    info->bReduceOpen = IsReduceOpen();
    m_nLeastRank = ReadRoomSetting("leastrank", 0);
    return sizeof(StartInfo);
}

int CCardTable::GetSeatTableData(void* record, int size, int chair, BOOL hideOwn)
{
    if (size > 0)
        memset(record, 0, size);
    if (size < static_cast<int>(sizeof(TableSnapshot)))
        return 0;
    TableSnapshot* snap = static_cast<TableSnapshot*>(record);
    GetGameInfo(&snap->info, sizeof(snap->info));

    if (m_dwTurnStartTick != 0) {
        int seconds = static_cast<int>((GetTickCount() - m_dwTurnStartTick) / 1000);
        int limit = 0;
        if (m_dwState & TABLE_STATE_RETURN)
            limit = GetThrowTime();
        if (m_dwState & TABLE_STATE_TRIBUTE)
            limit = GetTributeTime();
        if (m_dwState & TABLE_STATE_PLAY)
            limit = GetFirstThrowTime();
        snap->info.nTurnSeconds = std::min(seconds, limit - 5);
    }

    // The counts go in first, so that every snapshot carries the current ones.
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        m_tableData.blocks[c].nCardCount = SumInts(m_nCounts[c], POINT_SLOTS);

    const size_t from = offsetof(TableSnapshot, nLastPlayChair);
    const size_t to = offsetof(TableSnapshot, blocks);
    memcpy(reinterpret_cast<BYTE*>(snap) + from, reinterpret_cast<const BYTE*>(&m_tableData) + from, to - from);
    memcpy(snap->nChairStates, m_nChairStates, sizeof(snap->nChairStates));
    if (chair >= 0 && chair < GUANDAN_CHAIRS)
        snap->blocks[chair] = m_tableData.blocks[chair];
    memcpy(snap->cards, m_cards, sizeof(snap->cards));

    bool partners = IsPartnerHandShown() || (chair >= 0 && chair < GUANDAN_CHAIRS && m_bShowHand[chair]);
    int partner = chair >= 0 && chair < GUANDAN_CHAIRS ? GetPartnerChair(chair) : -1;
    for (CardRecord& card : snap->cards) {
        if (card.nState != 1)
            continue;
        bool mine = card.nOwner == chair || (partners && card.nOwner == partner);
        if (!mine || hideOwn) {
            // Nothing of a hidden card may reach the seat, not even its point or suit.
            card.nCode = -1;
            card.nPoint = 0;
            card.nSuit = 0;
            card.nRank = 0;
        }
        if (card.nOwner >= 0 && card.nOwner < GUANDAN_CHAIRS)
            card.nOwnerCount = SumInts(m_nCounts[card.nOwner], POINT_SLOTS);
    }
    snap->info.nTributePending = m_nTributePending;
    return sizeof(TableSnapshot);
}

int CCardTable::GetSeatStartData(void* record, int size, int chair, int status)
{
    if (size > 0)
        memset(record, 0, size);
    if (size < static_cast<int>(sizeof(StartInfo)))
        return 0;
    StartInfo* info = static_cast<StartInfo*>(record);
    GetGameInfo(info, size);
    FillMinusOne(info->nOwnCards, HAND_SLOTS);
    FillMinusOne(info->nPartnerCards, HAND_SLOTS);
    if (status != 0)
        return status;
    if (chair < 0 || chair >= GUANDAN_CHAIRS)
        return 0;
    GetChairCards(chair, info->nOwnCards);
    if (IsPartnerHandShown())
        return GetChairCards(GetPartnerChair(chair), info->nPartnerCards);
    return 0;
}

int CCardTable::GetChairCards(int chair, int* out) const
{
    int n = 0;
    for (const CardRecord& card : m_cards) {
        if (n >= HAND_SLOTS)
            break;
        if (card.nState == 1 && card.nOwner == chair)
            out[n++] = card.nCode;
    }
    return n;
}

BOOL CCardTable::IsPartnerHandShown() const
{
    return AllHaveFlags(m_nFlagsA, m_nChairCount, CHAIR_FLAG_SHOW_PARTNER);
}

int CCardTable::GetAutoActChair(int askingChair, int seconds) const
{
    DWORD now = GetTickCount();
    DWORD limit = static_cast<DWORD>(seconds) * 1000u;
    auto firstLacking = [&](int bit) {
        for (int c = 0; c < m_nChairCount; ++c)
            if (!(m_nChairStates[c] & bit))
                return c;
        return 0;
    };
    bool activeIdle = IsValidChair(m_nActiveChair) && now - m_dwActiveTick > limit;
    if (m_dwState & TABLE_STATE_RUNNING) {
        if (m_dwState & TABLE_STATE_TRIBUTE) {
            if (now - m_dwStateTick > limit)
                return firstLacking(4);
        } else if (askingChair != m_nActiveChair && activeIdle) {
            return m_nActiveChair;
        }
        return askingChair;
    }
    if (ScoreOutOfRange())
        return -1;
    bool everyMarked = true;
    for (int c = 0; c < m_nChairCount; ++c)
        everyMarked = everyMarked && (m_nChairStates[c] & 2);
    if (m_nLeastRank && !m_bPastA && everyMarked)
        return askingChair != m_nActiveChair && activeIdle ? m_nActiveChair : askingChair;
    if (now - m_dwStateTick > limit)
        return firstLacking(2);
    return askingChair;
}

int CCardTable::GetPenaltyPoints(int chair, int chargedChair, int charge) const
{
    bool high = m_nCurrentLevel >= 12;
    if (chair == chargedChair)
        return high ? -10 : -charge;
    if (chair == GetPartnerChair(chargedChair))
        return 0;
    return high ? 5 : charge / 2;
}

int CCardTable::DrawNumber(int chair, int* record)
{
    if (chair < 0 || chair >= GUANDAN_CHAIRS || m_nDrawn[chair] != -1)
        return 0;
    m_nDrawn[chair] = Random().Below(10) + 1;
    memcpy(record, m_nReserved, sizeof(m_nReserved));
    memcpy(record + 4, m_nDrawn, sizeof(m_nDrawn));
    return 1;
}

BOOL CCardTable::BothSet(int, const int* pair) const
{
    return pair[0] != -1 && pair[1] != -1;
}

int CCardTable::NextOccupiedChair(int chair) const
{
    int c = chair;
    for (int i = 0; i < GUANDAN_CHAIRS; ++i) {
        c = GetNextTurnChair(c);
        if (c >= 0 && c < GUANDAN_CHAIRS && m_bInPlay[c])
            return c;
    }
    return -1;
}

BOOL CCardTable::IsTableMessage(int code) const
{
    return (code >= TABLE_MESSAGE_FIRST && code <= 19840335) || (code >= 19840338 && code <= 19840345);
}

int CCardTable::CountFinished() const
{
    int n = 0;
    for (BOOL inPlay : m_bInPlay)
        n += !inPlay;
    return n;
}
