// Scoring and settlement of a round: points become score and deposit changes, losses are
// limited to what players carry, fees and holds are taken, and no money is created.
#include "rules/TableBase.h"

#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"

#include <algorithm>
#include <cstring>

namespace {

// Rounds up for either sign when b is positive: 7 over 2 gives 4, -7 over 2 gives -3.
int64_t CeilDiv(int64_t a, int64_t b)
{
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

} // namespace

// The stages must keep this order: values before the round, fixed changes, changes from points,
// member reductions, deposit limits and fees, then levels. Change, fee and flag fields are added
// to, not assigned, so the caller must pass a record where they start at zero.
int CTableBase::SettleRound(RoundResult* result, int resultSize, int baseFactor)
{
    result->nMode = m_nSettleMode;
    result->nChairCount = m_nChairCount;
    result->nBout = m_nBout;
    result->nStartChair = m_nStartChair;
    memcpy(result->nTeams, m_nTeams, sizeof(result->nTeams));
    memcpy(result->nGroup1, m_nValues1, sizeof(result->nGroup1));
    memcpy(result->nGroup2, m_nValues2, sizeof(result->nGroup2));
    result->nMultiplier = m_nMultiplier;
    result->nDepositBase = m_nDepositBase;
    FillScoresBefore(result);
    for (int c = 0; c < m_nChairCount; ++c) {
        result->nScoreFixed[c] = m_nMultiplier * m_nValues2[c];
        result->nDepositFixed[c] = m_nValues2[c] * m_nDepositBase;
    }
    AddFixedChanges(result->nScoreFixed, result->nDepositFixed, result->nScoreChanges, result->nDepositChanges);

    ComputeRoundPoints(result, resultSize, baseFactor, result->nPoints);
    result->nSameSide = SameSideByMode(result, resultSize, m_nStartChair);
    ScoresFromPoints(result, result->nScoreChanges, result->nDepositChanges);
    // Runs once all score changes are in, because it works on each chair's net loss.
    RollMembers(resultSize, baseFactor, result->nScoreChanges);

    if (IsDepositTable()) {
        int total = 0;
        int mode = m_params.nDepositMode;
        // These modes set the hold aside first and limit losses to what remains. With 1000 carried
        // and 100 held, a loss of 2000 is limited to 900; subtracting the hold then gives a change
        // of -1000, still within the deposit.
        if (mode == 7 || mode == 8 || mode == 9) {
            int rest[MAX_CHAIRS];
            memcpy(rest, result->nDepositsBefore, sizeof(rest));
            total = HoldDeposits(result->nDepositsBefore, rest, result->nFees);
            SettleScores(rest, result->nDepositChanges);
            for (int c = 0; c < m_nChairCount; ++c)
                result->nDepositChanges[c] -= result->nFees[c];
        } else {
            SettleScores(result->nDepositsBefore, result->nDepositChanges);
            total = TakeFees(result->nDepositsBefore, result->nDepositChanges, result->nFees);
        }
        CheckBalance(result->nDepositChanges, result->nFees, total);
    }
    LevelsAfter(result->nScoresBefore, result->nScoreChanges, result->nLevelIndexes);
    result->nFlags |= ExtraResultFlags() | ExtraResultFlags2();
    return 1;
}

// A positive hint wins. Otherwise the lowest score decides, and an empty chair counts as 0, which
// brings the result down to the lowest level's value, 1.
int CTableBase::ResolveMultiplier(int hint)
{
    if (hint > 0)
        return hint;
    int scores[MAX_CHAIRS] = {};
    for (int c = 0; c < m_nChairCount; ++c)
        scores[c] = m_pPlayers[c] ? m_pPlayers[c]->nScore : 0;
    return MultiplierFromScores(scores);
}

int CTableBase::ResolveDepositBase(int baseFactor)
{
    return DepositBaseFor(baseFactor, false);
}

int CTableBase::DepositBaseFor(int baseFactor, bool positiveOnly)
{
    int deposits[MAX_CHAIRS] = {};
    for (int c = 0; c < m_nChairCount; ++c)
        deposits[c] = m_pPlayers[c] ? m_pPlayers[c]->nDeposit : 0;
    int secondId = EveryPlayerHas(CHAIR_FLAG_UNSCALED_BASE) ? 0 : m_nSecondId;
    int base = baseFactor * BaseFromDeposits(deposits, secondId);
    int mode = m_params.nDepositMode;
    // In modes 0 and 1 a positive nModeWinCap is only a ceiling: with 50, a base of 64 becomes 50
    // and a base of 32 stays.
    if ((mode == 0 || mode == 1) && m_params.nModeWinCap > 0 && m_params.nModeWinCap < base)
        base = m_params.nModeWinCap;
    // Here nModeWinCap replaces the base, upward or downward, once the smallest counted deposit
    // reaches it. With 500, deposits of 500 and 900 give base 500, while 499 and 900 keep the
    // computed base. Without positiveOnly, an empty chair counts as 0 and blocks a positive cap.
    if ((mode == 7 || mode == 8 || mode == 9) && m_params.nModeWinCap != 0) {
        bool any = false;
        int smallest = 0;
        for (int c = 0; c < m_nChairCount; ++c) {
            if (positiveOnly && deposits[c] <= 0)
                continue;
            if (!any || deposits[c] < smallest)
                smallest = deposits[c];
            any = true;
        }
        if (any && smallest >= m_params.nModeWinCap)
            base = m_params.nModeWinCap;
    }
    return base;
}

int CTableBase::LevelsAfter(const int* before, const int* change, int* out) const
{
    for (int c = 0; c < m_nChairCount; ++c)
        out[c] = LevelOfScore(before[c] + change[c], m_nScoreBase);
    return 1;
}

int CTableBase::MultiplierFromScores(const int* scores) const
{
    return ValueFromMinimum(scores, m_nChairCount, m_nScoreBase);
}

int CTableBase::BaseFromDeposits(const int* deposits, int secondId) const
{
    return BaseFromMinimum(deposits, secondId, m_nChairCount);
}

// Needs the final nLevelIndexes. One chair with the flag suppresses the names of the whole table.
void CTableBase::FillLevelNames(RoundResult* result, const NameMap& names) const
{
    if (AnyHasFlags(m_nFlagsB, m_nChairCount, CHAIR_FLAGB_NO_LEVEL_NAMES))
        return;
    for (int c = 0; c < m_nChairCount; ++c) {
        // Holds the 32 bytes FindUserName may write before the text is fitted to the 16-byte
        // field. It starts empty because an unknown level leaves it untouched.
        char name[32] = "";
        FindUserName(names, static_cast<uint32_t>(result->nLevelIndexes[c]), name);
        memset(result->szLevelNames[c], 0, sizeof(result->szLevelNames[c]));
        GbkCopyField(result->szLevelNames[c], sizeof(result->szLevelNames[c]), name);
    }
}

void CTableBase::StoreBaseForA(RoundResult* result)
{
    result->nBaseForA = ResolveDepositBase(m_params.nBaseFactor);
}

int CTableBase::SumOverChairs(const int* values) const
{
    return SumInts(values, m_nChairCount);
}

// Limits each loss and takes the shortfall back from the winners in proportion to their original
// gains. For +300, +100, -200, -200 with a limit of 50 on the third chair only, the shortfall is
// 150: the winners give up 113 and 38, leaving 187, 62, -50, -200, a sum of -1.
int CTableBase::SettleScores(const int* deposits, int* changes) const
{
    int copied[MAX_CHAIRS];
    memcpy(copied, changes, sizeof(int) * m_nChairCount);
    int64_t total = 0;
    for (int c = 0; c < m_nChairCount; ++c)
        if (copied[c] > 0)
            total += copied[c];
    int smallest = m_nChairCount > 0 ? *std::min_element(deposits, deposits + m_nChairCount) : 0;
    bool proportional = (m_nOptionFlags & TABLE_OPTION_PROPORTIONAL) != 0;
    for (int c = 0; c < m_nChairCount; ++c) {
        // With the proportional option a loser answers with their own deposit; without it the
        // smallest deposit at the table limits everyone. A negative deposit counts as 0.
        int limit = std::max(proportional ? deposits[c] : smallest, 0);
        if (copied[c] >= 0 || -copied[c] <= limit)
            continue;
        int64_t shortfall = -static_cast<int64_t>(copied[c]) - limit;
        changes[c] = -limit;
        if (total <= 0)
            continue;
        // Shares round up so that rounding can destroy a unit but not create one, and the floor of
        // 0 keeps a winner from becoming a loser.
        for (int j = 0; j < m_nChairCount; ++j)
            if (copied[j] > 0)
                changes[j] = static_cast<int>(std::max<int64_t>(0, changes[j] - CeilDiv(shortfall * copied[j], total)));
    }
    return SumOverChairs(changes);
}

// Expects changes already limited by SettleScores, moves each fee from changes into fees and
// returns their sum. Modes other than 1 and 6 take nothing here.
int CTableBase::TakeFees(const int* deposits, int* changes, int* fees) const
{
    int total = 0;
    if (m_params.nDepositMode == 6) {
        for (int c = 0; c < m_nChairCount; ++c) {
            int x = changes[c];
            if (x <= 100)
                continue;
            // The unit grows with each full 100 won, and larger wins pay up to 5 units. With
            // nFeeUnit 2, a win of 50000 has a unit of 1000 and pays CeilDiv(50000, 20000) = 3
            // units, so 3000; a GetFeeRate of 5 would then limit it to 2500.
            int64_t unit = static_cast<int64_t>(m_params.nFeeUnit) * (x / 100);
            int64_t fee;
            if (x <= 10000)
                fee = unit;
            else if (x <= 100000)
                fee = CeilDiv(x, 20000) * unit;
            else
                fee = 5 * unit;
            fee = std::min<int64_t>(fee, static_cast<int64_t>(GetFeeRate()) * (x / 100));
            changes[c] -= static_cast<int>(fee);
            fees[c] += static_cast<int>(fee);
            total += static_cast<int>(fee);
        }
    } else if (m_params.nDepositMode == 1) {
        // Each seated player owes nModeAmount but pays only what the round leaves them: owing 50
        // with 20 left, they pay 20 and add 30 to unpaid.
        int unpaid = 0;
        for (int c = 0; c < m_nChairCount; ++c) {
            if (!m_pPlayers[c])
                continue;
            int can = std::max(0, deposits[c] + changes[c]);
            int paid = std::min(m_params.nModeAmount, can);
            changes[c] -= paid;
            fees[c] += paid;
            total += paid;
            unpaid += m_params.nModeAmount - paid;
        }
        // Winners cover the unpaid part in chair order, each up to the gain left after their own
        // fee. Whatever remains after that is not collected.
        for (int c = 0; c < m_nChairCount && unpaid > 0; ++c) {
            if (changes[c] <= 0)
                continue;
            int take = std::min(changes[c], unpaid);
            changes[c] -= take;
            fees[c] += take;
            total += take;
            unpaid -= take;
        }
    }
    return total;
}

// Writes rest only for chairs that reach hold, so the caller must fill it with the deposits
// beforehand. A hold larger than the deposit takes the whole deposit.
int CTableBase::HoldDeposits(const int* deposits, int* rest, int* held) const
{
    int total = 0;
    int mode = m_params.nDepositMode;
    auto hold = [&](int c, int64_t amount) {
        int h = static_cast<int>(std::min<int64_t>(amount, std::max(deposits[c], 0)));
        held[c] += h;
        rest[c] = deposits[c] - h;
        total += h;
    };
    if (mode == 7) {
        for (int c = 0; c < m_nChairCount; ++c)
            hold(c, m_params.nModeAmount);
    } else if (mode == 8) {
        // Chairs without a deposit are left out, or one empty chair would cancel the hold for
        // everyone.
        int smallest = 0;
        for (int c = 0; c < m_nChairCount; ++c)
            if (deposits[c] > 0 && (smallest == 0 || deposits[c] < smallest))
                smallest = deposits[c];
        // All chairs are charged the same amount, based on the smallest deposit. nModePercent
        // counts ten-thousandths: 250 of 3001 is 75.025, rounded up to 76.
        if (smallest > 0 && smallest >= m_params.nModeMinimum)
            for (int c = 0; c < m_nChairCount; ++c)
                hold(c, CeilDiv(static_cast<int64_t>(m_params.nModePercent) * smallest, 10000));
    } else if (mode == 9) {
        for (int c = 0; c < m_nChairCount; ++c)
            if (deposits[c] >= m_params.nModeMinimum)
                hold(c, CeilDiv(static_cast<int64_t>(m_params.nModePercent) * deposits[c], 10000));
    }
    return total;
}

// The fees are already subtracted from changes, so adding total back must not exceed zero: changes
// of -100 with fees of 100 balance. A positive sum would create money, and then all changes and
// fees are cleared together.
int CTableBase::CheckBalance(int* changes, int* fees, int total) const
{
    if (static_cast<int64_t>(total) + SumOverChairs(changes) <= 0)
        return 1;
    std::fill(changes, changes + m_nChairCount, 0);
    std::fill(fees, fees + m_nChairCount, 0);
    return 0;
}

// Stores before plus change instead of adding to the present value, so applying one result twice
// gives the same state. A score may go below zero; a deposit may not.
void CTableBase::ApplyResult(const RoundResult* result)
{
    bool deposits = IsDepositTable();
    for (int c = 0; c < m_nChairCount; ++c) {
        CTableUser* p = m_pPlayers[c];
        if (!p)
            continue;
        p->nScore = result->nScoresBefore[c] + result->nScoreChanges[c];
        p->nLevelIndex = result->nLevelIndexes[c];
        if (deposits)
            p->nDeposit = std::max(0, result->nDepositsBefore[c] + result->nDepositChanges[c]);
    }
}

void CTableBase::ApplyNoResult(RoundResult* result)
{
    for (int c = 0; c < m_nChairCount; ++c) {
        CTableUser* p = m_pPlayers[c];
        if (!p)
            continue;
        result->nScoreChanges[c] = 0;
        result->nDepositChanges[c] = 0;
        result->nLevelIndexes[c] = p->nLevelIndex;
    }
}

// Records are placed by chair, while the return value counts the filled ones: if chair 1 of four
// is skipped, it returns 3 but out[3] is in use and out[1] is untouched.
int CTableBase::BuildPlayerResults(const RoundResult* result, PlayerResultRecord* out)
{
    int seconds = 0;
    int minutes = 0;
    GetRoundTime(&seconds, &minutes);
    bool offline = AnyOffline();
    int count = 0;
    for (int c = 0; c < m_nChairCount; ++c) {
        // When the table has offline players, a missing player is still reported under the saved
        // id.
        int userId = m_pPlayers[c] ? m_pPlayers[c]->nUserId : (offline ? m_saved[c].nUserId : 0);
        if (!m_pPlayers[c] && !(offline && userId > 0))
            continue;
        PlayerResultRecord& r = out[c];
        r.nUserId = userId;
        r.nSecondId = m_nSecondId;
        r.nChair = c;
        r.nMultiplier = m_nMultiplier;
        r.nDepositBase = m_nDepositBase;
        r.nScoreBefore = result->nScoresBefore[c];
        r.nDepositBefore = result->nDepositsBefore[c];
        r.nMinutes = minutes;
        r.nSeconds = seconds;
        r.nOne = 1;
        int change = result->nScoreChanges[c];
        r.bWin = change > 0;
        r.bLoss = change < 0;
        r.bDraw = change == 0;
        r.nScoreChange = change;
        r.nDepositChange = result->nDepositChanges[c];
        r.nLevelIndex = result->nLevelIndexes[c];
        memcpy(r.szLevelName, result->szLevelNames[c], sizeof(r.szLevelName));
        r.nHeld = result->nFees[c];
        ++count;
    }
    return count;
}

// The default cap is written back to m_params and stays for later calls. After bout 10 the outputs
// are still filled; only the return value becomes 0.
int CTableBase::GetRoundTime(int* seconds, int* minutes)
{
    if (m_params.nTimeCap <= 0)
        m_params.nTimeCap = 60000;
    int ok = ElapsedSince(m_dwRoundStartTick, seconds, minutes, m_params.nTimeCap);
    return m_nBout <= 10 ? ok : 0;
}

int CTableBase::ScoresFromPoints(RoundResult*, int*, int*)
{
    return 0;
}

int CTableBase::RollMembers(int resultSize, int baseFactor, int* scores)
{
    if (IsMemberFunctionOpen() == 1)
        ReduceLosses(resultSize, baseFactor, scores);
    return 0;
}

void CTableBase::AddFixedChanges(const int* first, const int* second, int* scores, int* deposits) const
{
    bool withDeposits = IsDepositTable();
    for (int c = 0; c < m_nChairCount; ++c) {
        scores[c] += first[c];
        if (withDeposits)
            deposits[c] += second[c];
    }
}

// Once anyone is offline, all chairs are read from m_saved, even those still seated, so it must be
// current before settlement. Otherwise an empty chair's fields keep what the record held.
void CTableBase::FillScoresBefore(RoundResult* result) const
{
    bool offline = AnyOffline();
    for (int c = 0; c < m_nChairCount; ++c) {
        if (offline) {
            result->nScoresBefore[c] = m_saved[c].nScore;
            result->nDepositsBefore[c] = m_saved[c].nDeposit;
        } else if (m_pPlayers[c]) {
            result->nScoresBefore[c] = m_pPlayers[c]->nScore;
            result->nDepositsBefore[c] = m_pPlayers[c]->nDeposit;
        }
    }
}

void CTableBase::SaveOfflinePlayers()
{
    if (!AnyOffline())
        return;
    for (int c = 0; c < MAX_CHAIRS; ++c)
        m_saved[c] = SavedPlayer {};
    for (int c = 0; c < m_nChairCount; ++c) {
        const CTableUser* p = m_pPlayers[c];
        if (!p)
            continue;
        // Values are assigned by position, so their order must match the fields of SavedPlayer.
        m_saved[c] = { p->nUserId, p->nFlags, p->nValue2, p->bLooker, p->nScore, p->nDeposit, p->nLevelIndex,
            p->nRoundValue, p->nRounds };
    }
}

void CTableBase::SaveOfflinePlayer(int chair)
{
    if (!AnyOffline() || !IsValidChair(chair) || !m_pPlayers[chair])
        return;
    m_saved[chair].nScore = m_pPlayers[chair]->nScore;
    m_saved[chair].nDeposit = m_pPlayers[chair]->nDeposit;
}

// Names come after the apply step because ApplyNoResult replaces the level indexes. StoreBaseForA
// comes after it because it reads the players' deposits, which ApplyResult changes.
int CTableBase::FinishRound(RoundResult* result, int resultSize, int baseFactor, BOOL noResult, const NameMap& names)
{
    SettleRound(result, resultSize, baseFactor);
    if (noResult)
        ApplyNoResult(result);
    else
        ApplyResult(result);
    FillLevelNames(result, names);
    StoreBaseForA(result);
    return 1;
}

// A loss is a negative amount. With -5, multiplier 10, score 30 and nLossCap 20, it goes from -50
// to -30 to -20; nLossShare 50 then makes share +10. A cap of 0 means none. For an invalid or
// empty chair share is not written.
int CTableBase::LimitLoss(int chair, int amount, int* share) const
{
    if (!IsValidChair(chair) || !m_pPlayers[chair])
        return 0;
    int64_t a = static_cast<int64_t>(amount) * m_nMultiplier;
    a = std::max<int64_t>(a, -static_cast<int64_t>(m_pPlayers[chair]->nScore));
    if (m_params.nLossCap != 0)
        a = std::max<int64_t>(a, -static_cast<int64_t>(m_params.nLossCap));
    *share = static_cast<int>(a * m_params.nLossShare / -100);
    return static_cast<int>(a);
}

// The remainder goes to a single chair so that no unit is lost: 10 among 3 gives 3 each, and 4 to
// the chair NextOpponent returns.
int CTableBase::ShareOf(int chair, int loser, int total) const
{
    if (chair == loser || !IsValidChair(loser))
        return 0;
    int team = m_nTeams[loser];
    int others = OthersCount(team);
    if (others <= 0)
        return 0;
    int share = total / others;
    if (chair == NextOpponent(loser, team))
        share += total % others;
    return share;
}

int CTableBase::BuildRoundRecord(const RoundResult* result, int value, RoundRecordHeader* header,
    PlayerResultRecord* records)
{
    header->nChairCount = m_nChairCount;
    header->nRoomId = m_nRoomId;
    header->nValue = value;
    header->nResetTick = static_cast<int32_t>(m_dwResetTick);
    header->nFlags = (NotAllHaveFlag4() ? 1 : 0) | (ReachedWinCap(result) ? 2 : 0);
    for (int c = 0; c < m_nChairCount; ++c) {
        records[c].nRoomId = m_nRoomId;
        records[c].nValue = value;
    }
    return BuildPlayerResults(result, records);
}

// Expects records indexed by chair. Only whole minutes count, so a round under 60 seconds adds 0.
void CTableBase::AddRoundValues(const PlayerResultRecord* records)
{
    for (int c = 0; c < m_nChairCount; ++c)
        if (m_pPlayers[c])
            m_pPlayers[c]->nRoundValue += records[c].nMinutes;
}

// Checks all chairs before the first write, so a refusal leaves out untouched.
int CTableBase::BuildRanking(RankingRecord* out, const NameMap& names) const
{
    for (int c = 0; c < m_nChairCount; ++c)
        if (!(m_nChairStates[c] & 1) || !m_pPlayers[c])
            return 0;
    memset(out, 0, sizeof(*out));
    out->nChairCount = m_nChairCount;
    for (int c = 0; c < m_nChairCount; ++c) {
        RankingEntry& e = out->entries[c];
        const CTableUser* p = m_pPlayers[c];
        e.nChair = c;
        e.nUserId = p->nUserId;
        e.nScore = p->nScore;
        e.nDeposit = p->nDeposit;
        e.nLevelIndex = p->nLevelIndex;
        FindUserName(names, static_cast<uint32_t>(p->nLevelIndex), e.szLevelName);
    }
    return 1;
}

int CTableBase::GetUserValue(int userId) const
{
    auto it = m_users.find(userId);
    return it == m_users.end() ? 0 : it->second->nSeed2;
}

// Unsigned subtraction stays correct when the tick counter wraps. For 5 seconds, 4999 ms is within
// and 5000 is not.
BOOL CTableBase::StartedWithin(int seconds) const
{
    return seconds != 0 && GetTickCount() - m_dwRoundStartTick < static_cast<DWORD>(seconds) * 1000u;
}

int CTableBase::CountSeatedUsers() const
{
    int count = 0;
    for (int c = 0; c < m_nChairCount; ++c)
        count += m_pPlayers[c] && m_pPlayers[c]->nUserId > 0;
    return count;
}

// Clears the previous reductions first, or CollectReductions would report them again. Gains are
// not lowered to match, so the sum of the scores rises.
int CTableBase::ReduceLosses(int, int, int* scores)
{
    std::fill(std::begin(m_nLossReduction), std::end(m_nLossReduction), 0);
    for (int c = 0; c < m_nChairCount; ++c) {
        const CTableUser* p = m_pPlayers[c];
        if (!p || !(p->nFlags & USER_FLAG_MEMBER) || scores[c] >= 0)
            continue;
        int reduced = ReduceLoss(scores[c]);
        m_nLossReduction[c] = reduced - scores[c];
        scores[c] = reduced;
    }
    return 1;
}

// A first draw above chance leaves the loss alone; a second picks the row by running weight. With
// -200 and r = 90, the sum passes r at 96, the second row, so 50 percent comes off and -100
// remains. At least 1 comes off: -5 at 10 percent becomes -4.
int CTableBase::ReduceLoss(int score)
{
    int chance = 0;
    int weights[4] = {};
    int percents[4] = {};
    GetReductionTable(&chance, weights, percents, 4);
    if (score >= 0 || Random().Below(100) > chance)
        return score;
    int r = Random().Below(100);
    int percent = 0;
    int cumulative = 0;
    for (int i = 0; i < 4; ++i) {
        cumulative += weights[i];
        if (r < cumulative) {
            percent = percents[i];
            break;
        }
    }
    return score + std::max(static_cast<int>(-static_cast<int64_t>(score) * percent / 100), 1);
}

// The weights add up to 100, so each draw from 0 to 99 finds a row. With n below 4 only chance is
// set.
void CTableBase::GetReductionTable(int* chance, int* weights, int* percents, int n) const
{
    *chance = 55;
    if (n < 4)
        return;
    const int w[4] = { 84, 12, 4, 0 };
    const int p[4] = { 10, 50, 100, 0 };
    memcpy(weights, w, sizeof(w));
    memcpy(percents, p, sizeof(p));
}

// Entries are placed by chair and the rest are left as they were. The result is a yes or no, not a
// count.
int CTableBase::CollectReductions(int* ids, int* amounts) const
{
    int found = 0;
    for (int c = 0; c < m_nChairCount; ++c) {
        const CTableUser* p = m_pPlayers[c];
        if (p && (p->nFlags & USER_FLAG_MEMBER) && m_nLossReduction[c] > 0) {
            ids[c] = p->nUserId;
            amounts[c] = m_nLossReduction[c];
            found = 1;
        }
    }
    return found;
}
