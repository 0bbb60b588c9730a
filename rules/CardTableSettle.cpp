// Settlement of a hand: levels climb by the partner's place, the A rules decide at the A, a
// team past the A ends the match, and points become scores and deposits.
#include "rules/CardTable.h"

#include <cstring>

namespace {

// With the partner in place 2 the gain is 4, or 5 under changshu, or 3 under changshu with
// huoshan. huoshan alone changes nothing. Any place other than 2 or 3 gives 1.
int LevelGain(int partnerPlace, bool changshu, bool huoshan)
{
    if (partnerPlace == 2)
        return !changshu ? 4 : huoshan ? 3 : 5;
    if (partnerPlace == 3)
        return !changshu ? 2 : huoshan ? 2 : 3;
    return 1;
}

} // namespace

// SettleHand passes on a pointer to the round member and ComputeRoundPoints casts such a pointer
// back, so round has to stay at the start of HandResult.
int CCardTable::SettleRound(RoundResult* result, int resultSize, int baseFactor)
{
    // A Guandan table's result is always the whole hand record.
    return SettleHand(reinterpret_cast<HandResult*>(result), resultSize, baseFactor);
}

// The order of steps matters. Level gains and the match end come first because ComputeHandPoints
// reads them from the result, and the last scores are replaced near the end because the A rules
// need those of the previous hand.
int CCardTable::SettleHand(HandResult* result, int resultSize, int baseFactor)
{
    memset(result, 0, sizeof(*result));
    int winner = -1;
    for (int c = 0; c < GUANDAN_CHAIRS && winner < 0; ++c)
        if (m_nPlaces[c] == 1)
            winner = c;
    bool changshu = IsChangshu();
    bool huoshan = IsHuoshan();
    bool ended = false;
    int aState = 0;
    // Without a chair in place 1 nobody climbs.
    if (winner >= 0) {
        int partner = GetPartnerChair(winner);
        int gain = LevelGain(m_nPlaces[partner], changshu, huoshan);
        result->nLevelGains[winner] = gain;
        result->nLevelGains[partner] = gain;
        // Level 13 is the A. Losing chairs pass through with a gain of 0, because the changshu
        // rules can also change their level.
        for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
            int g = result->nLevelGains[c];
            int old = m_nLevels[c];
            int level = old + g;
            if (changshu) {
                // Under changshu a climb stops at the A: 11 plus 5 becomes 13, not 16. The fail
                // count starts at 1, so three failures bring it to the limit of 4.
                if (old < 13 && level >= 13) {
                    level = 13;
                    m_nFailCount[c] = 1;
                    aState = 1;
                } else if (old == 13) {
                    int s = m_nLastScores[c];
                    // At the A, a gain of 0 or 1 after a positive last score is a failure, and the
                    // fourth count drops the chair to level 1. After a negative last score the
                    // chair stays at the A, whatever its gain.
                    if (g <= 1) {
                        if (s > 0) {
                            level = 13;
                            aState = 2;
                            if (++m_nFailCount[c] >= 4)
                                level = 1;
                        } else if (s < 0) {
                            level = 13;
                            aState = 1;
                        }
                    } else if (s < 0) {
                        level = 13;
                        aState = 1;
                    }
                }
            }
            // Reaching 13 is not enough to end the match: 12 plus 1 stays at the A, while 13 plus
            // 1 goes past it.
            if (level > 13) {
                if (old == 13 && changshu)
                    aState = 3;
                m_bPastA = TRUE;
                ended = true;
                level -= 13;
                ++m_nPassACount[c];
            }
            m_nLevels[c] = level;
        }
    }
    result->nAState = aState;
    result->bMatchEnded = ended;
    if (ended)
        std::fill(std::begin(m_nLevels), std::end(m_nLevels), 1);

    // Must follow the level loop, since MayLeave reads m_bPastA.
    result->bMayLeave = MayLeave();
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        result->nPlaces[c] = m_nPlaces[c];
        result->nNewLevels[c] = m_nLevels[c];
        FillMinusOne(result->nCardsLeft[c], HAND_SLOTS);
        result->nCardsLeftCount[c] = GetChairCards(c, result->nCardsLeft[c]);
    }

    int settled = CTableBase::SettleRound(&result->round, resultSize, baseFactor);

    int ids[GUANDAN_CHAIRS] = {};
    CollectSeatResults(ids, result->nMemberBonus);
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        m_nLastScores[c] = result->round.nScoreChanges[c];
        m_nTotalScores[c] += result->round.nScoreChanges[c];
    }
    for (int c = 0; c < m_nChairCount; ++c)
        if (m_pPlayers[c])
            WriteDepositLog("%-10d%-10d%-10d", m_nRoomId, m_pPlayers[c]->nUserId, m_pPlayers[c]->nDeposit);
    return settled;
}

int CCardTable::ComputeRoundPoints(RoundResult* result, int resultSize, int baseFactor, int* points)
{
    return ComputeHandPoints(reinterpret_cast<const HandResult*>(result), resultSize, baseFactor, points);
}

// Without a winner all points are 0. Otherwise a gain of 2 gives the winning pair 2 each and the
// others -2. When the match ends outside changshu, 3 is added for everyone, so a gain of 4 gives 7
// and -1.
int CCardTable::ComputeHandPoints(const HandResult* result, int, int, int* points) const
{
    int winner = -1;
    for (int c = 0; c < GUANDAN_CHAIRS && winner < 0; ++c)
        if (m_nPlaces[c] == 1)
            winner = c;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        points[c] = 0;
    if (winner < 0)
        return 1;
    int g = result->nLevelGains[winner];
    int partner = GetPartnerChair(winner);
    bool bonus = result->bMatchEnded && !IsChangshu();
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        bool winning = c == winner || c == partner;
        points[c] = bonus ? (winning ? g + 3 : 3 - g) : (winning ? g : -g);
    }
    return 1;
}

// With no deposit base the deposits array is left as the caller set it.
int CCardTable::ScoresFromPoints(RoundResult* result, int* scores, int* deposits)
{
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        scores[c] = result->nPoints[c] * m_nMultiplier;
        if (m_nDepositBase != 0)
            deposits[c] = m_nDepositBase * result->nPoints[c];
    }
    return 1;
}

// A running game keeps the base fixed at its start; only a table not yet running works out a new
// one.
int CCardTable::ResolveDepositBase(int baseFactor)
{
    if (m_dwState & TABLE_STATE_RUNNING)
        return m_nDepositBase;
    return DepositBaseFor(baseFactor, true);
}

// A winning member may have the score doubled and a losing one may have the loss cancelled. The
// stored bonus is signed: 8 doubled to 16 stores 8, and -8 raised to 0 stores -8.
int CCardTable::RollMemberBonus(int, int, int* scores)
{
    std::fill(std::begin(m_nMemberBonus), std::end(m_nMemberBonus), 0);
    for (int c = 0; c < GUANDAN_CHAIRS && c < m_nChairCount; ++c) {
        const CTableUser* p = m_pPlayers[c];
        if (!p || !(p->nFlags & USER_FLAG_MEMBER))
            continue;
        int old = scores[c];
        if (old > 0 && IsDoubleOpen() && Random().Below(100) < GetDoubleChance())
            scores[c] = old * 2;
        else if (old < 0 && IsReduceOpen() && Random().Below(100) < GetReduceChance())
            scores[c] = 0;
        m_nMemberBonus[c] = old > 0 ? scores[c] - old : old - scores[c];
    }
    return 1;
}

// Writes only the chairs with a bonus, so the caller must zero both arrays first.
int CCardTable::CollectSeatResults(int* ids, int* bonuses)
{
    if (!IsMemberFunctionOpen())
        return 0;
    int found = 0;
    for (int c = 0; c < GUANDAN_CHAIRS && c < m_nChairCount; ++c) {
        const CTableUser* p = m_pPlayers[c];
        if (p && (p->nFlags & USER_FLAG_MEMBER) && m_nMemberBonus[c] != 0) {
            ids[c] = p->nUserId;
            bonuses[c] = m_nMemberBonus[c];
            found = 1;
        }
    }
    return found;
}

// A score outside the limits lets players go regardless of the other rules. Otherwise a started
// table must reach the room's leastbout, and m_nLeastRank holds them until a team is past the A.
BOOL CCardTable::MayLeave()
{
    if (ScoreOutOfRange())
        return TRUE;
    int leastBout = ReadRoomSetting("leastbout", 0);
    if (m_nBout != 0 && m_nBout < leastBout)
        return FALSE;
    return m_nLeastRank && !m_bPastA ? FALSE : TRUE;
}

// For a table that is not running this is the exact opposite of MayLeave, so a rule changed in one
// must be changed in the other.
BOOL CCardTable::MustStay() const
{
    if (m_dwState & TABLE_STATE_RUNNING)
        return TRUE;
    if (ScoreOutOfRange())
        return FALSE;
    if (m_nLeastRank && !m_bPastA)
        return TRUE;
    if (m_nBout == 0)
        return FALSE;
    return m_nBout < ReadRoomSetting("leastbout", 0);
}

BOOL CCardTable::CanStandUp() const
{
    return !MustStay();
}
