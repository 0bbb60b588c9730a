/*
 * Writes the parts of one flat block that callers supply, by raw copy or plain store; the header's
 * accessors read the same block.
 */
#include "game/CardTableData.h"

#include <cstring>

CCardTableData::CCardTableData()
{
    std::memset(&m_block, 0, sizeof m_block);
}

void CCardTableData::SetStartData(const StartInfo* pInfo)
{
    if (pInfo)
        std::memcpy(&m_block.snapshot.info, pInfo, sizeof *pInfo);
}

void CCardTableData::SetResultData(const HandResult* pResult)
{
    if (!pResult)
        return;
    std::memcpy(&m_block.result, pResult, sizeof *pResult);
    for (int chair = 0; chair < 4; ++chair) {
        // The search ends at the first chair in place 1: with places 2, 1, 3, 4 only chair 1's new
        // level is tested.
        if (m_block.result.nPlaces[chair] == 1) {
            const int level = m_block.result.nNewLevels[chair];
            if (level >= LOWEST_LEVEL && level <= HIGHEST_LEVEL)
                Info().nCurrentLevel = level;
            return;
        }
    }
}

void CCardTableData::SetMemberSwitches(int nDoubleScore, int nReducedLoss, int nDailyPoints)
{
    m_block.nMemberSwitches[MEMBER_SWITCH_DOUBLE_SCORE] = nDoubleScore;
    m_block.nMemberSwitches[MEMBER_SWITCH_REDUCED_LOSS] = nReducedLoss;
    m_block.nMemberSwitches[MEMBER_SWITCH_DAILY_POINTS] = nDailyPoints;
}
