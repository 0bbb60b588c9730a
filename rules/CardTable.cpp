#include "rules/CardTable.h"

CCardTable::CCardTable(int roomId, int secondId, int scoreBase, int chairCount, int optionFlags,
    int fifthValue, int counterLimit)
    : m_nRoomId(roomId)
    , m_nSecondId(secondId)
    , m_nScoreBase(scoreBase)
    , m_nChairCount(chairCount)
    , m_nOptionFlags(optionFlags)
    , m_nFifthValue(fifthValue)
    , m_nCounterLimit(counterLimit)
{
}
