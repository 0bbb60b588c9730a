/*
 * Keeps the state of one game table: seats, lookers, teams, turn clock, stakes and round data,
 * with default rules that a particular game can replace. m_users owns every user, while the seat
 * array and the looker maps hold plain pointers into it. CheckStartGame tests the players against
 * the start parameters, then sets up the round and opens play. From there SetActiveChair moves the
 * turn and charges the time used. State is cleared in layers, so a new round can begin without
 * emptying the seats.
 */
#include "rules/TableBase.h"

#include "net/NetHelpers.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <cstring>

using vinq::base::CriticalSectionLock;

CTableBase::CTableBase(int roomId, int secondId, int scoreBase, int chairCount, int optionFlags,
    int fifthValue, int counterLimit)
    : m_nRoomId(roomId)
    , m_nSecondId(secondId)
    , m_nScoreBase(scoreBase)
    , m_nChairCount(std::clamp(chairCount, 0, MAX_CHAIRS))
    , m_nOptionFlags(optionFlags)
    , m_nFifthValue(fifthValue)
    , m_nCounterLimit(counterLimit)
{
    // Both locks must exist before the reset, which reaches SetGuardedValue and enters m_csGuard.
    // The clamp on the chair count keeps loops over the chairs inside the MAX_CHAIRS arrays.
    InitializeCriticalSection(&m_csFirst);
    InitializeCriticalSection(&m_csGuard);
    CTableBase::ResetMembers(1);
}

CTableBase::~CTableBase()
{
    // The reset still enters m_csGuard, so it has to run before the locks are deleted.
    CTableBase::ResetMembers(1);
    m_users.clear();
    DeleteCriticalSection(&m_csGuard);
    DeleteCriticalSection(&m_csFirst);
}

// With full equal to 1 the table is emptied; any other value clears the round alone and leaves
// seats, stakes and bout count as they are.
void CTableBase::ResetMembers(int full)
{
    if (full == 1) {
        // Plain pointers are dropped before m_users destroys the users they point to.
        for (auto& p : m_pPlayers)
            p = nullptr;
        for (auto& lookers : m_chairLookers)
            lookers.clear();
        m_users.clear();
        std::fill(std::begin(m_nChairValues), std::end(m_nChairValues), 0);
        std::fill(std::begin(m_nFlagsA), std::end(m_nFlagsA), 0);
        std::fill(std::begin(m_nFlagsB), std::end(m_nFlagsB), 0);
        ClearStartState();
        std::fill(std::begin(m_nTeams), std::end(m_nTeams), -1);
        std::fill(std::begin(m_dwReadyTick), std::end(m_dwReadyTick), 0);
        m_dwResetTick = GetTickCount();
        // The buffer keeps its size, so SaveSeatLooks does not allocate it again.
        std::fill(m_seatBuffer.begin(), m_seatBuffer.end(), 0);
    }
    ClearRoundState();
}

// What a game start set: its flags, parameters, stakes and bout.
void CTableBase::ClearStartState()
{
    m_bAllUnscaledBase = m_bAllDeposit = m_bAllMirrored = 0;
    std::fill(std::begin(m_nStartExtra), std::end(m_nStartExtra), 0);
    m_params = StartParams {};
    m_nMultiplier = 0;
    m_nDepositBase = 0;
    m_bRoundFlag = 0;
    m_nBout = 0;
    m_nStartChair = 0;
    m_nUserIdResult = 0;
}

// Ends a round without touching the players. m_nStartChair is not cleared here, which lets
// StartRound choose it before the reset.
void CTableBase::ClearRoundState()
{
    m_szRoundId[0] = '\0';
    std::fill(std::begin(m_nDice), std::end(m_nDice), 0);
    m_dwState = 0;
    m_dwStateTick = GetTickCount();
    // With no active chair, the next SetActiveChair on a real chair counts as a change and starts
    // a fresh turn clock.
    m_nActiveChair = -1;
    m_dwActiveTick = 0;
    m_dwTurnStartTick = 0;
    m_dwRoundStartTick = 0;
    // Each array in this list must have MAX_CHAIRS elements, because all are filled to that
    // length.
    for (int* group : { m_nGroup0, m_nGroup1, m_nGroup2, m_nGroup3, m_nTurnTimes, m_nChairStates,
             m_nValues1, m_nValues2, m_nCounters, m_nLossReduction })
        std::fill(group, group + MAX_CHAIRS, 0);
    m_nSettleMode = 0;
    SetGuardedValue(0);
}

void CTableBase::ResetAll()
{
    ResetMembers(1);
}

// Drops pointers and per-chair values only. The user records stay in m_users, so removing them is
// up to the caller. Team -1 means not assigned.
void CTableBase::ResetChair(int chair)
{
    if (!IsValidChair(chair))
        return;
    m_pPlayers[chair] = nullptr;
    m_chairLookers[chair].clear();
    for (int* group : { m_nChairValues, m_nFlagsA, m_nFlagsB, m_nLossReduction, m_nGroup0, m_nTurnTimes,
             m_nGroup1, m_nGroup2, m_nGroup3, m_nChairStates, m_nValues1, m_nValues2, m_nCounters })
        group[chair] = 0;
    m_nTeams[chair] = -1;
    m_dwReadyTick[chair] = 0;
}

// Clears the game but keeps players, lookers, chair flags and teams, unlike ResetAll.
void CTableBase::ResetTable()
{
    ClearStartState();
    m_dwState = 0;
    m_dwStateTick = GetTickCount();
    m_nActiveChair = -1;
    m_dwActiveTick = 0;
    m_dwTurnStartTick = 0;
    m_dwRoundStartTick = 0;
    m_nSettleMode = 0;
    m_dwResetTick = GetTickCount();
    SetGuardedValue(0);
}

// Refuses an invalid or taken chair, a null user and an id already at the table, as player or
// looker. On refusal the user passed in is destroyed with the parameter.
CTableUser* CTableBase::SeatPlayer(int chair, std::unique_ptr<CTableUser> user)
{
    if (!IsValidChair(chair) || !user || m_pPlayers[chair] || m_users.count(user->nUserId))
        return nullptr;
    user->bLooker = 0;
    // The plain pointer is taken before the move, since user is empty afterwards.
    CTableUser* seated = user.get();
    m_users[seated->nUserId] = std::move(user);
    m_pPlayers[chair] = seated;
    return seated;
}

// Unlike a seat, a chair can have several lookers, but an id can be at the table only once.
CTableUser* CTableBase::AddLooker(int chair, std::unique_ptr<CTableUser> user)
{
    if (!IsValidChair(chair) || !user || m_users.count(user->nUserId))
        return nullptr;
    user->bLooker = 1;
    CTableUser* looker = user.get();
    m_users[looker->nUserId] = std::move(user);
    m_chairLookers[chair][looker->nUserId] = looker;
    return looker;
}

// The looker map entry goes first, because erasing from m_users destroys the user. An invalid
// chair skips only the map.
void CTableBase::RemoveLooker(int userId, int chair)
{
    if (IsValidChair(chair))
        m_chairLookers[chair].erase(userId);
    m_users.erase(userId);
}

// Does not touch the seats; RemovePlayer clears those. With destroy 0 the record stays in m_users,
// and its id cannot be seated or added again until it is erased.
void CTableBase::RemoveUser(int userId, BOOL destroy)
{
    for (auto& lookers : m_chairLookers)
        lookers.erase(userId);
    if (destroy)
        m_users.erase(userId);
}

// Returns the chair that was freed, or -1 if the id is not seated.
int CTableBase::RemovePlayer(int userId, BOOL destroy)
{
    for (int c = 0; c < m_nChairCount; ++c) {
        if (m_pPlayers[c] && m_pPlayers[c]->nUserId == userId) {
            // Cleared before RemoveUser, which may destroy the user, so the seat does not point to
            // freed memory.
            m_pPlayers[c] = nullptr;
            RemoveUser(userId, destroy);
            ResetChair(c);
            return c;
        }
    }
    return -1;
}

// Decided by the bLooker mark in the user's record, not by searching the seats.
BOOL CTableBase::IsPlayer(int userId) const
{
    auto it = m_users.find(userId);
    return it != m_users.end() && !it->second->bLooker;
}

BOOL CTableBase::IsLooker(int userId) const
{
    auto it = m_users.find(userId);
    return it != m_users.end() && it->second->bLooker;
}

BOOL CTableBase::IsValidChair(int chair) const
{
    return chair >= 0 && chair < m_nChairCount;
}

CTableUser* CTableBase::FindPlayer(int userId) const
{
    return IsPlayer(userId) ? m_users.at(userId).get() : nullptr;
}

CTableUser* CTableBase::FindLooker(int userId) const
{
    return IsLooker(userId) ? m_users.at(userId).get() : nullptr;
}

void CTableBase::SetupRound()
{
    m_nStartChair = PickStartChair();
}

int CTableBase::AfterDeal()
{
    return 1;
}

void CTableBase::RollDice()
{
    RollTwoDice(&m_nDice[0], &m_nDice[1], 0);
    RollTwoDice(&m_nDice[2], &m_nDice[3], 1);
}

// Every check runs before the table changes: a refused start leaves no trace.
int CTableBase::CheckStartGame(int* chair, const StartParams& params)
{
    // Comes first because the later checks use m_pPlayers without testing for null.
    for (int c = 0; c < m_nChairCount; ++c) {
        if (!m_pPlayers[c]) {
            *chair = c;
            return START_EMPTY_CHAIR;
        }
    }
    const StartParams previousParams = m_params;
    const int previous[] = { m_nMultiplier, m_nDepositBase, m_bAllUnscaledBase, m_bAllDeposit, m_bAllMirrored };
    // Puts back the stakes and parameters that the checks below set provisionally. The chair is
    // reported only when one player is the cause; the table's round limit passes -1 and leaves the
    // output alone.
    auto refuse = [&](int c, int code) {
        m_params = previousParams;
        m_nMultiplier = previous[0];
        m_nDepositBase = previous[1];
        m_bAllUnscaledBase = previous[2];
        m_bAllDeposit = previous[3];
        m_bAllMirrored = previous[4];
        if (c >= 0)
            *chair = c;
        return code;
    };

    m_nMultiplier = ResolveMultiplier(params.nMultiplierHint);
    m_bAllUnscaledBase = EveryPlayerHas(CHAIR_FLAG_UNSCALED_BASE);
    m_bAllDeposit = EveryPlayerHas(CHAIR_FLAG_DEPOSIT);
    m_bAllMirrored = EveryPlayerHas(CHAIR_FLAG_MIRRORED);
    m_params = params;
    // Deposits are checked, and the base worked out, only when every player has the deposit flag
    // and the option does not switch the check off.
    if (m_bAllDeposit && !(m_nOptionFlags & TABLE_OPTION_NO_DEPOSIT_CHECK)) {
        m_nDepositBase = ResolveDepositBase(params.nBaseFactor);
        for (int c = 0; c < m_nChairCount; ++c)
            if (m_pPlayers[c]->nDeposit < params.nMinDeposit)
                return refuse(c, START_LOW_DEPOSIT);
    }
    for (int c = 0; c < m_nChairCount; ++c) {
        if (m_pPlayers[c]->nScore < params.nMinScore)
            return refuse(c, START_LOW_SCORE);
        if (m_pPlayers[c]->nScore > params.nMaxScore)
            return refuse(c, START_HIGH_SCORE);
    }
    // The limit counts the round about to start: with a limit of 10, a player with 9 rounds may
    // start and one with 10 may not.
    for (int c = 0; c < m_nChairCount; ++c)
        if (m_pPlayers[c]->nRounds + 1 > params.nPlayerRoundLimit)
            return refuse(c, START_PLAYER_ROUNDS);
    if (m_nBout + 1 > params.nTableRoundLimit)
        return refuse(-1, START_TABLE_ROUNDS);

    // Nothing is refused from here on. The bout is counted first because MarkRoundFlag looks for
    // bout 1, and SetupRound must choose the start chair before ActivateStartChair uses it.
    ++m_nBout;
    m_dwRoundStartTick = GetTickCount();
    for (int c = 0; c < m_nChairCount; ++c)
        ++m_pPlayers[c]->nRounds;
    SaveOfflinePlayers();
    RollDice();
    SetupRound();
    AfterDeal();
    EnterPlay();
    ActivateStartChair();
    AssignTeams();
    MarkRoundFlag();
    MakeRandomId(m_szRoundId);
    return START_OK;
}

// OnRoundStart runs before the reset, so an override still sees the finished round's data.
int CTableBase::StartRound(int userId, int chair)
{
    m_nStartChair = PickRoundChair(userId, chair);
    OnRoundStart(userId, chair);
    ResetMembers(0);
    return 1;
}

// Returns the number of bytes used, or 0 with nothing written when the buffer is too small.
int CTableBase::GetTableInfo(void* record, int size)
{
    if (size < static_cast<int>(sizeof(TableInfoRecord)))
        return 0;
    TableInfoRecord* info = static_cast<TableInfoRecord*>(record);
    info->nRoomId = m_nRoomId;
    info->nSecondId = m_nSecondId;
    info->nChairCount = m_nChairCount;
    info->nMultiplier = m_nMultiplier;
    info->nDepositBase = m_nDepositBase;
    for (int c = 0; c < m_nChairCount; ++c)
        info->nChairStates[c] = m_nChairStates[c];
    info->nBout = m_nBout;
    info->nKickOffTime = GetKickOffTime();
    return sizeof(TableInfoRecord);
}

// Sets one bit and keeps the others. The chair is returned unchanged even when it is invalid.
int CTableBase::MarkChair(int chair)
{
    if (IsValidChair(chair))
        m_nChairStates[chair] |= 2;
    return chair;
}

int CTableBase::GetTableRecord(void* record, int size) const
{
    if (size < static_cast<int>(sizeof(TableBaseRecord)))
        return 0;
    TableBaseRecord* r = static_cast<TableBaseRecord*>(record);
    // Fields set only under a condition, such as nTurnElapsedMs, rely on this to read as 0.
    memset(r, 0, sizeof(*r));
    r->nSecondId = m_nSecondId;
    r->nScoreBase = m_nScoreBase;
    r->nChairCount = m_nChairCount;
    r->nOptionFlags = m_nOptionFlags;
    r->nCounterLimit = m_nCounterLimit;
    // The copies here are sized by the record's arrays, so the table's arrays must be at least as
    // long.
    memcpy(r->nChairValues, m_nChairValues, sizeof(r->nChairValues));
    memcpy(r->nFlagsA, m_nFlagsA, sizeof(r->nFlagsA));
    r->bAllUnscaledBase = m_bAllUnscaledBase;
    r->bAllDeposit = m_bAllDeposit;
    r->bAllMirrored = m_bAllMirrored;
    const int params[5] = { m_params.nBaseFactor, m_params.nMinDeposit, m_params.nFeeUnit, m_params.nLossCap,
        m_params.nLossShare };
    memcpy(r->nParams, params, sizeof(params));
    r->bRoundFlag = m_bRoundFlag;
    r->nBout = m_nBout;
    r->nStartChair = m_nStartChair;
    memcpy(r->nTeams, m_nTeams, sizeof(r->nTeams));
    memcpy(r->nDice, m_nDice, sizeof(r->nDice));
    r->nState = static_cast<int32_t>(m_dwState);
    r->nActiveChair = m_nActiveChair;
    memcpy(r->nTurnTimes, m_nTurnTimes, sizeof(r->nTurnTimes));
    memcpy(r->nGroup1, m_nGroup1, sizeof(r->nGroup1));
    memcpy(r->nGroup2, m_nGroup2, sizeof(r->nGroup2));
    memcpy(r->nChairStates, m_nChairStates, sizeof(r->nChairStates));
    r->nMultiplier = m_nMultiplier;
    r->nDepositBase = m_nDepositBase;
    r->nSettleMode = m_nSettleMode;
    memcpy(r->nValues1, m_nValues1, sizeof(r->nValues1));
    memcpy(r->nValues2, m_nValues2, sizeof(r->nValues2));
    memcpy(r->nCounters, m_nCounters, sizeof(r->nCounters));
    // nTurnTimes holds finished turns only; the turn in progress is reported separately. The
    // unsigned subtraction stays correct when the tick counter wraps.
    if (m_nActiveChair >= 0 && m_dwTurnStartTick != 0)
        r->nTurnElapsedMs = static_cast<int32_t>(GetTickCount() - m_dwTurnStartTick);
    r->nUserIdResult = m_nUserIdResult;
    r->bAnyNoLevelNames = AnyFlagB1Bool();
    return sizeof(TableBaseRecord);
}

// The base table has no data of its own here, so it hands back a zeroed buffer and a length of 0.
int CTableBase::GetSeatTableData(void* record, int size, int, BOOL)
{
    if (size > 0)
        memset(record, 0, size);
    return 0;
}

int CTableBase::GetSeatStartData(void* record, int size, int, int)
{
    if (size > 0)
        memset(record, 0, size);
    return 0;
}

BOOL CTableBase::CanStandUp() const
{
    return !(m_dwState & TABLE_STATE_RUNNING);
}

// Marks each team number in a bit set so that it counts once: teams 0, 1, 0, 1 give 2. Unassigned
// chairs, at -1, are not counted.
int CTableBase::CountTeams() const
{
    int seen = 0;
    int count = 0;
    for (int c = 0; c < m_nChairCount; ++c) {
        int t = m_nTeams[c];
        if (t >= 0 && t < 32 && !(seen & (1 << t))) {
            seen |= 1 << t;
            ++count;
        }
    }
    return count;
}

// The range check also stops -1 from counting the unassigned chairs as a team.
int CTableBase::TeamSize(int team) const
{
    if (team < 0 || team >= MAX_CHAIRS)
        return 0;
    int count = 0;
    for (int c = 0; c < m_nChairCount; ++c)
        count += m_nTeams[c] == team;
    return count;
}

// Chairs without a team count as others too, unless team itself is -1.
int CTableBase::OthersCount(int team) const
{
    int count = 0;
    for (int c = 0; c < m_nChairCount; ++c)
        count += m_nTeams[c] != team;
    return count;
}

int CTableBase::NextTeammate(int chair, int team) const
{
    return NextChairOf(chair, team, true);
}

int CTableBase::NextOpponent(int chair, int team) const
{
    return NextChairOf(chair, team, false);
}

// The next chair in turn order after chair whose team is (or, with sameTeam false, is not)
// team; -1 when the round comes back to chair first.
int CTableBase::NextChairOf(int chair, int team, bool sameTeam) const
{
    int c = chair;
    // The step limit ends the search even if chair is invalid and the walk can never return to it.
    for (int i = 0; i < m_nChairCount; ++i) {
        c = GetNextTurnChair(c);
        if (c == chair)
            break;
        if ((m_nTeams[c] == team) == sameTeam)
            return c;
    }
    return -1;
}

// By default each chair plays for itself, with its own number as team.
int CTableBase::AssignTeams()
{
    for (int c = 0; c < m_nChairCount; ++c)
        m_nTeams[c] = c;
    return m_nChairCount;
}

int CTableBase::OnRoundStart(int, int)
{
    return 0;
}

// Set in the first bout and then kept through later ones until ClearStartState.
int CTableBase::MarkRoundFlag()
{
    if (m_nBout == 1)
        m_bRoundFlag = 1;
    return m_bRoundFlag;
}

// Charges the elapsed time to the chair losing the turn: from tick 1000 to 4500 adds 3500 ms.
// Naming the chair that is already active changes nothing, so its clock runs on.
int CTableBase::SetActiveChair(int chair)
{
    if (chair != m_nActiveChair) {
        DWORD now = GetTickCount();
        if (IsValidChair(m_nActiveChair) && m_dwTurnStartTick != 0)
            m_nTurnTimes[m_nActiveChair] += static_cast<int>(now - m_dwTurnStartTick);
        m_nActiveChair = chair;
        m_dwActiveTick = now;
        m_dwTurnStartTick = now;
    }
    return chair;
}

// Restarts the timeout that GetAutoActChair measures but leaves m_dwTurnStartTick alone, so the
// full turn is still charged to the chair.
void CTableBase::TouchActiveChair()
{
    m_dwActiveTick = GetTickCount();
}

// Turns run towards lower chair numbers: with four chairs, 0 is followed by 3. The second modulo
// brings negative input into range, so -6 gives 1.
int CTableBase::GetNextTurnChair(int chair) const
{
    if (m_nChairCount <= 0)
        return -1;
    return ((chair + m_nChairCount - 1) % m_nChairCount + m_nChairCount) % m_nChairCount;
}

int CTableBase::GetPrevTurnChair(int chair) const
{
    if (m_nChairCount <= 0)
        return -1;
    return ((chair + 1) % m_nChairCount + m_nChairCount) % m_nChairCount;
}

int CTableBase::ActivateStartChair()
{
    SetActiveChair(m_nStartChair);
    return GetActiveChair();
}

int CTableBase::PickStartChair()
{
    return Random().Below(m_nChairCount);
}

int CTableBase::PickRoundChair(int, int)
{
    return Random().Below(m_nChairCount);
}

// Returns the whole state word. The tick is renewed even when no bit changes, which TouchState
// relies on by passing 0.
DWORD CTableBase::SetStateBits(DWORD bits)
{
    m_dwState |= bits;
    m_dwStateTick = GetTickCount();
    return m_dwState;
}

void CTableBase::ClearStateBits(DWORD bits)
{
    m_dwState &= ~bits;
    m_dwStateTick = GetTickCount();
}

// Replaces the whole word, so bits not given, including the running bit, are lost.
void CTableBase::SetState(DWORD word)
{
    m_dwState = word;
    m_dwStateTick = GetTickCount();
}

void CTableBase::EnterPlay()
{
    SetStateBits(TABLE_STATE_RUNNING);
}

void CTableBase::TouchState()
{
    SetStateBits(0);
}

void CTableBase::SetStateBit4096()
{
    SetStateBits(TABLE_STATE_4096);
}

void CTableBase::ClearStateBit4096()
{
    ClearStateBits(TABLE_STATE_4096);
}

int CTableBase::ComputeRoundPoints(RoundResult*, int, int, int*)
{
    return 0;
}

// Compares the chair's team with the start chair's. Mode 2 gives 1 for the same team, modes 4 and
// 8 give 1 for a different one, and an unset mode gives 0.
int CTableBase::SameSideByMode(const RoundResult*, int, int chair) const
{
    if (!IsValidChair(chair) || !IsValidChair(m_nStartChair))
        return 0;
    if (m_nSettleMode & 2)
        return m_nTeams[m_nStartChair] == m_nTeams[chair];
    if (m_nSettleMode & (4 | 8))
        return m_nTeams[m_nStartChair] != m_nTeams[chair];
    return 0;
}

// Returns 0 once the limit is reached: with a limit of 3, three calls succeed and the fourth is
// refused. A limit of 0 refuses every call on a fresh counter.
int CTableBase::CountUp(int chair)
{
    if (!IsValidChair(chair) || m_nCounters[chair] >= m_nCounterLimit)
        return 0;
    ++m_nCounters[chair];
    return 1;
}

void CTableBase::SetWinMode(int, BOOL flag)
{
    m_nSettleMode = flag ? 8 : 4;
}

void CTableBase::SetDrawMode()
{
    m_nSettleMode = 2;
}

// Applies only before the first bout, while the table is not running and m_nStartExtra[2] is set.
// A tick of 0 means no ready time was recorded. With 30 seconds, 29999 ms is still within and
// 30000 is not.
BOOL CTableBase::ReadyWithin(int chair, int seconds) const
{
    if ((m_dwState & TABLE_STATE_RUNNING) || m_nBout != 0 || m_nStartExtra[2] == 0 || !IsValidChair(chair))
        return FALSE;
    DWORD tick = m_dwReadyTick[chair];
    return tick != 0 && GetTickCount() - tick < static_cast<DWORD>(seconds) * 1000u;
}

// Names the active chair once its time since the last touch exceeds the limit; until then the
// asking chair is returned.
int CTableBase::GetAutoActChair(int askingChair, int seconds) const
{
    if (IsValidChair(m_nActiveChair) && GetTickCount() - m_dwActiveTick > static_cast<DWORD>(seconds) * 1000u)
        return m_nActiveChair;
    return askingChair;
}

// With teams 0, 1, 0, 1, chair 0 charged and a charge of 2, the points are -2, 1, 0, 1: opponents
// gain a point and the partner is spared.
int CTableBase::GetPenaltyPoints(int chair, int chargedChair, int charge) const
{
    if (chair == chargedChair)
        return -charge;
    if (!IsValidChair(chair) || !IsValidChair(chargedChair))
        return 0;
    return m_nTeams[chair] != m_nTeams[chargedChair] ? 1 : 0;
}

// One chair with the free flag is enough; the flag need not be set on all.
BOOL CTableBase::IsFreeTable() const
{
    return (m_nOptionFlags & TABLE_OPTION_FREE) || AnyHasFlags(m_nFlagsA, m_nChairCount, CHAIR_FLAG_FREE);
}

// Asks the players as they are now, while m_bAllDeposit keeps the answer from the game start.
BOOL CTableBase::NotAllHaveFlag4() const
{
    return !EveryPlayerHas(CHAIR_FLAG_DEPOSIT);
}

// A cap of 0 means there is none. One chair whose gain equals the cap is enough.
BOOL CTableBase::ReachedWinCap(const RoundResult* result) const
{
    if (!(m_nOptionFlags & TABLE_OPTION_WIN_CAP) || m_params.nWinCap == 0)
        return FALSE;
    for (int c = 0; c < m_nChairCount; ++c)
        if (result->nDepositChanges[c] >= m_params.nWinCap)
            return TRUE;
    return FALSE;
}

// Both limits are themselves allowed, and empty chairs are passed over. The limits come from
// m_params, so they are those of the last accepted start.
BOOL CTableBase::ScoreOutOfRange() const
{
    for (int c = 0; c < m_nChairCount; ++c) {
        const CTableUser* p = m_pPlayers[c];
        if (p && (p->nScore < m_params.nMinScore || p->nScore > m_params.nMaxScore))
            return TRUE;
    }
    return FALSE;
}

void CTableBase::AnonymousSeatName(int chair, char* out) const
{
    // There are eight marks, so MAX_CHAIRS must not exceed eight.
    static const char* const kMarks[] = { "【甲】", "【乙】", "【丙】", "【丁】", "【戊】", "【己】", "【庚】", "【辛】" };
    // The size of out is not known here; the caller must provide room for both parts and the
    // terminating zero.
    strcpy(out, "游戏玩家");
    strcat(out, chair >= 0 && chair < MAX_CHAIRS ? kMarks[chair] : "【-】");
}

// Invents a profile for each listed seat except the viewer's own and those without a positive id.
// The looks are then saved per viewer, so GetSeatLook can return what this viewer was shown.
int CTableBase::FillPlaceholderPlayers(PlaceholderList* list, int viewerId, int viewerChair)
{
    int count = std::clamp(list->nCount, 0, MAX_CHAIRS);
    for (int i = 0; i < count; ++i) {
        if (i == viewerChair || list->nUserIds[i] <= 0)
            continue;
        PlaceholderBrief& p = list->briefs[i];
        memset(&p, 0, sizeof(p));
        auto& random = Random();
        p.nFlags = random.Below(100) >= 90 ? 1 : 0;
        p.nLook = random.Below(2);
        p.nPortrait = random.Below(107);
        p.nAfterPortrait = random.Below(91) + 10;
        p.nClothes = random.Below(186);
        // Clothes 0 is not used together with look 1, so it is replaced by 1.
        if (p.nLook == 1 && p.nClothes == 0)
            p.nClothes = 1;
        AnonymousSeatName(i, p.szName);
        p.nSilver = 1000;
        p.nLevel = LevelOfScore(100, m_nScoreBase);
        p.nScore = 100;
    }
    SaveSeatLooks(list, viewerId, viewerChair);
    return 1;
}

void CTableBase::SaveSeatLooks(const PlaceholderList* list, int viewerId, int viewerChair)
{
    if (viewerId <= 0 || !IsValidChair(viewerChair))
        return;
    if (m_seatBuffer.empty())
        m_seatBuffer.assign(GetSeatBufferSize(), 0);
    int count = std::clamp(list->nCount, 0, m_nChairCount);
    for (int j = 0; j < count; ++j) {
        const PlaceholderBrief& p = list->briefs[j];
        const int32_t looks[3] = { p.nLook, p.nPortrait, p.nClothes };
        // The buffer is a grid of 32-byte cells, one row per viewer and one column per chair. With
        // four chairs, viewer 1 and chair 2 start at (1 * 4 + 2) * 32 = 192. GetSeatBufferSize
        // must cover the chair count squared times 32.
        memcpy(&m_seatBuffer[(static_cast<size_t>(viewerChair) * m_nChairCount + j) * 32], looks, sizeof(looks));
    }
}

// which selects look, portrait or clothes, in the order SaveSeatLooks stored them. Returns 0
// before anything was saved or for an argument out of range.
int CTableBase::GetSeatLook(int viewer, int chair, int which) const
{
    if (m_seatBuffer.empty() || !IsValidChair(viewer) || !IsValidChair(chair) || which < 0 || which > 2)
        return 0;
    int32_t value;
    memcpy(&value, &m_seatBuffer[(static_cast<size_t>(viewer) * m_nChairCount + chair) * 32 + which * 4], 4);
    return value;
}

int CTableBase::GetGuardedValue()
{
    CriticalSectionLock lock(m_csGuard);
    return m_nGuarded;
}

// Reads and writes of m_nGuarded both go through m_csGuard, so the resets use this method too
// instead of assigning the field.
void CTableBase::SetGuardedValue(int value)
{
    CriticalSectionLock lock(m_csGuard);
    m_nGuarded = value;
}

// Counts seated players only; lookers are left out.
int CTableBase::CountActiveUsers()
{
    CriticalSectionLock lock(m_csGuard);
    int count = 0;
    for (int c = 0; c < m_nChairCount; ++c)
        if (m_pPlayers[c] && m_pPlayers[c]->IsActive())
            ++count;
    return count;
}
