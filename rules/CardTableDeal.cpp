// The deal of a hand: shuffle, 27 cards to each chair, the level played, who leads, and the
// tribute owed by the last hand's losers or their resistance with both big jokers; the cards
// that leave a hand.
#include "rules/CardTable.h"

#include <cstring>
#include <utility>

// In the first bout each call draws a new chair, so DealCards stores one result in m_nStartChair
// and works with that.
int CCardTable::GetStartChair()
{
    return m_nBout == 1 ? Random().Below(m_nChairCount) : m_nStartChair;
}

// Both arguments are ignored. Once the places are cleared, the answer falls back to the start
// chair.
int CCardTable::GetWinnerChair(int, int) const
{
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        if (m_nPlaces[c] == 1)
            return c;
    return m_nStartChair;
}

// A bad chair or a used-up deck gives -1 without consuming a card. m_nCounts must stay in step
// with the cards in state 1, which is why it is raised here and lowered when a card leaves the
// hand.
int CCardTable::DealOneCard(int chair)
{
    if (m_nDealPos > CARD_COUNT - 1 || chair < 0 || chair >= GUANDAN_CHAIRS)
        return -1;
    CardRecord& card = m_cards[m_nDealPos++];
    card.nState = 1;
    card.nOwner = chair;
    card.nDeckPos = 0;
    ++m_nCounts[chair][card.nPoint];
    return card.nCode;
}

BOOL CCardTable::TakeFromHand(int code, int state)
{
    // The deck is a permutation of the codes, so at most one record matches. Its owner is kept,
    // and the new state alone takes it out of the hand.
    for (CardRecord& card : m_cards) {
        if (card.nCode != code || card.nState != 1 || card.nOwner < 0 || card.nOwner >= GUANDAN_CHAIRS)
            continue;
        card.nState = state;
        --m_nCounts[card.nOwner][card.nPoint];
        return TRUE;
    }
    return FALSE;
}

BOOL CCardTable::GiveCard(int code, int toChair)
{
    if (toChair < 0 || toChair >= GUANDAN_CHAIRS)
        return FALSE;
    for (CardRecord& card : m_cards) {
        if (card.nCode != code || card.nState != 1 || card.nOwner < 0 || card.nOwner >= GUANDAN_CHAIRS)
            continue;
        // The card stays in state 1, so only the owner and the two tallies change. Giving it to
        // its present owner cancels out.
        --m_nCounts[card.nOwner][card.nPoint];
        ++m_nCounts[toChair][card.nPoint];
        card.nOwner = toChair;
        return TRUE;
    }
    return FALSE;
}

void CCardTable::SetTributeTarget(int chair, int receiver, int card)
{
    if (chair < 0 || chair >= GUANDAN_CHAIRS)
        return;
    m_tributes[chair].nReserved1 = receiver;
    m_tributes[chair].nReserved2 = card;
}

void CCardTable::SetLeadChair(int chair)
{
    m_nLeadChair = chair;
    m_nStartChair = chair;
}

// m_nPlaces still holds the last hand's result on entry, and the tribute is worked out from it, so
// it must not be cleared before that.
void CCardTable::DealCards()
{
    int throwTime = ReadRoomSetting("ThrowTime", 25);
    for (ChairBlock& block : m_tableData.blocks)
        block.nThrowTime = throwTime;

    if (m_nBout == 1) {
        m_bPastA = FALSE;
        for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
            m_nLastScores[c] = 0;
            m_nTotalScores[c] = 0;
            m_nFailCount[c] = 0;
            m_nLevels[c] = 1;
        }
        m_nCurrentLevel = 1;
    }
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        m_bShowHand[c] = FALSE;
        m_bInPlay[c] = TRUE;
    }
    m_nDealPos = 0;
    m_bPlayed = FALSE;
    m_nStartChair = GetStartChair();

    // Fisher-Yates over the table's source of chance.
    int deck[CARD_COUNT];
    for (int i = 0; i < CARD_COUNT; ++i)
        deck[i] = i;
    auto& random = Random();
    // Below(i + 1) can return i itself, so a card may keep its position; leaving that out would
    // skew the shuffle.
    for (int i = CARD_COUNT - 1; i > 0; --i)
        std::swap(deck[i], deck[random.Below(i + 1)]);
    for (int j = 0; j < CARD_COUNT; ++j) {
        CardRecord& card = m_cards[j];
        card.nCode = deck[j];
        card.nPoint = CardPoint(deck[j]);
        card.nSuit = CardSuit(deck[j]);
        card.nRank = CardRank(deck[j]);
        card.nState = 0;
        card.nOwner = -1;
        card.nDeckPos = j;
        card.nOwnerCount = 0;
    }
    memset(m_nCounts, 0, sizeof(m_nCounts));
    // 27 passes over four chairs use up all 108 cards, and the card at deck position j goes to
    // chair j % 4.
    for (int pass = 0; pass < 27; ++pass)
        for (int c = 0; c < GUANDAN_CHAIRS; ++c)
            DealOneCard(c);

    // All levels at 1 count as a new match even in a later bout: the leader is drawn again,
    // replacing the start chair chosen above, and no tribute is due.
    bool allOne = true;
    for (int level : m_nLevels)
        allOne = allOne && level == 1;
    if (allOne) {
        m_nStartChair = Random().Below(m_nChairCount);
        m_bNewMatch = TRUE;
    }
    m_nLeadChair = m_nStartChair;

    if (m_nBout == 1 || allOne) {
        m_nTributePending = 0;
        std::fill(std::begin(m_nPlaces), std::end(m_nPlaces), 0);
        m_nCurrentLevel = 1;
        SetActiveChair(m_nStartChair);
        return;
    }

    // One chair in place 4 means a single payer; two chairs in place 4 mean that both pay.
    int winner = -1;
    int payer1 = -1;
    int payer2 = -1;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        if (m_nPlaces[c] == 1 && winner < 0)
            winner = c;
        if (m_nPlaces[c] == 4) {
            if (payer1 < 0)
                payer1 = c;
            else if (payer2 < 0)
                payer2 = c;
        }
    }
    // Without a winner of the last hand there is no level to take and nobody to pay.
    if (winner < 0 || payer1 < 0) {
        SetActiveChair(m_nStartChair);
        return;
    }
    m_nCurrentLevel = m_nLevels[winner];
    m_nLeadChair = winner;

    if (payer2 < 0) {
        TributeRecord& t = m_tributes[payer1];
        t.bOwes = 1;
        t.bResisted = 0;
        // Holding both big jokers cancels the tribute. Their codes need no search: 53 in the first
        // pack and 53 + 54 = 107 in the second.
        if (m_nCounts[payer1][POINT_BIG_JOKER] == 2) {
            m_nTributePending = 0;
            t.bResisted = 1;
            t.nJoker1 = 53;
            t.nJoker2 = 107;
            // With the places cleared next, GetWinnerChair returns the start chair, so this keeps
            // it naming the winner.
            m_nStartChair = winner;
            std::fill(std::begin(m_nPlaces), std::end(m_nPlaces), 0);
        }
    } else {
        TributeRecord& t1 = m_tributes[payer1];
        TributeRecord& t2 = m_tributes[payer2];
        t1.bOwes = 1;
        t2.bOwes = 1;
        t1.bResisted = 0;
        t2.bResisted = 0;
        // The sum is 2 whether one payer holds both big jokers or each holds one; either way both
        // are excused.
        if (m_nCounts[payer1][POINT_BIG_JOKER] + m_nCounts[payer2][POINT_BIG_JOKER] == 2) {
            m_nStartChair = winner;
            m_nTributePending = 0;
            for (TributeRecord* t : { &t1, &t2 }) {
                t->bResisted = 1;
                t->nJoker1 = -1;
                t->nJoker2 = -1;
            }
            // Both jokers are with the payers, so only their records are filled. The -1 marks a
            // free field: with one joker each, both get nJoker1 and keep -1 in nJoker2.
            for (const CardRecord& card : m_cards) {
                if (card.nPoint != POINT_BIG_JOKER || card.nOwner < 0 || card.nOwner >= GUANDAN_CHAIRS)
                    continue;
                TributeRecord& t = m_tributes[card.nOwner];
                if (t.nJoker1 == -1)
                    t.nJoker1 = card.nCode;
                else
                    t.nJoker2 = card.nCode;
            }
            std::fill(std::begin(m_nPlaces), std::end(m_nPlaces), 0);
        }
    }
    SetActiveChair(m_nStartChair);
}
