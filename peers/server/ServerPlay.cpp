#include "peers/server/ServerPlay.h"

#include "peers/server/ServerBytes.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace vinq::peers {

namespace {

constexpr int kCardsOffset = kPlayCombinationOffset + offsetof(CardCombination, nCards);
// Card states of the table's records beyond the deal's: on the table, and cleared away.
constexpr int kCardOnTable = 2;
constexpr int kCardGone = 3;

} // namespace

void ServerPlay::NewHand()
{
    m_passes = 0;
    m_finished = 0;
    m_over = false;
}

std::string ServerPlay::TurnRefusal(int chair) const
{
    if (!(m_table.GetState() & TABLE_STATE_PLAY))
        return "no hand is in play";
    if (m_over)
        return "the hand is over";
    if (m_table.GetActiveChair() != chair)
        return "it is chair " + std::to_string(m_table.GetActiveChair()) + "'s turn";
    return {};
}

void ServerPlay::ClearPlayed(int chair)
{
    for (int i = 0; i < CARD_COUNT; ++i) {
        CardRecord& card = m_table.Card(i);
        if (card.nState == kCardOnTable && (chair < 0 || card.nOwner == chair))
            card.nState = kCardGone;
    }
}

void ServerPlay::GoOut(int chair)
{
    m_table.SetInPlay(chair, FALSE);
    m_table.SetPlace(chair, ++m_finished);
    const int partner = m_table.GetPartnerChair(chair);
    if (m_table.IsInPlay(partner))
        return;
    // Both of one side are out: after a double the two others share the last place.
    m_over = true;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        if (m_table.IsInPlay(c))
            m_table.SetPlace(c, m_finished == 2 ? 4 : ++m_finished);
}

bool ServerPlay::Play(int chair, const BYTE* record, int length, std::vector<BYTE>* out, std::string* refusal)
{
    *refusal = TurnRefusal(chair);
    if (!refusal->empty())
        return false;
    int cards[HAND_SLOTS];
    std::fill(std::begin(cards), std::end(cards), -1);
    int n = 0;
    std::set<int> seen;
    for (int i = 0; i < HAND_SLOTS; ++i) {
        const int code = IntAt(record, kCardsOffset + 4 * i);
        if (code == -1)
            continue;
        const bool inHand = code >= 0 && code < CARD_COUNT && std::any_of(&m_table.Card(0), &m_table.Card(0) + CARD_COUNT,
            [&](const CardRecord& card) { return card.nCode == code && card.nState == 1 && card.nOwner == chair; });
        if (!inHand || !seen.insert(code).second) {
            *refusal = "card " + std::to_string(code) + " is not in chair " + std::to_string(chair) + "'s hand";
            return false;
        }
        cards[n++] = code;
    }
    if (n == 0) {
        *refusal = "a play without cards";
        return false;
    }
    TableSnapshot& data = m_table.TableData();
    const bool leads = data.nLastPlayChair < 0;
    CombinationList list {};
    if (!m_table.FindCombinations(cards, &list, CARDTYPE_ALL)) {
        *refusal = "the cards are no combination";
        return false;
    }
    if (leads)
        m_table.KeepStrongest(&list);
    else if (!m_table.KeepStrongestBeating(&data.lastPlay, &list)) {
        *refusal = "the play does not beat chair " + std::to_string(data.nLastPlayChair) + "'s";
        return false;
    }

    // The chair's cards of an earlier round of this trick make room for the new ones.
    ClearPlayed(chair);
    for (int i = 0; i < n; ++i)
        m_table.TakeFromHand(cards[i], kCardOnTable);
    for (int i = 0; i < CARD_COUNT; ++i) {
        CardRecord& card = m_table.Card(i);
        const int* at = std::find(cards, cards + n, card.nCode);
        if (card.nState == kCardOnTable && at != cards + n) {
            card.nDeckPos = static_cast<int32_t>(at - cards);
            card.nOwnerCount = n;
        }
    }
    data.lastPlay = list.items[0];
    data.nLastPlayChair = chair;
    m_table.SetPlayed(TRUE);
    m_passes = 0;
    int place = 0;
    int left[HAND_SLOTS];
    if (m_table.GetChairCards(chair, left) == 0) {
        GoOut(chair);
        place = m_table.GetPlace(chair);
    }
    const int next = m_table.NextOccupiedChair(chair);
    m_table.SetActiveChair(next);

    out->assign(kPlayRecordSize, 0);
    std::memcpy(out->data(), record, std::min(length, kPlayRecordSize));
    PutInt(*out, kPlayChairOffset, chair);
    PutInt(*out, 20, next);
    PutInt(*out, 24, place);
    PutInt(*out, 28, TurnSeconds());
    std::memcpy(out->data() + kPlayCombinationOffset, &data.lastPlay, kPlayRecordSize - kPlayCombinationOffset);
    return true;
}

bool ServerPlay::Pass(int chair, const BYTE* record, std::vector<BYTE>* out, std::string* refusal)
{
    *refusal = TurnRefusal(chair);
    if (!refusal->empty())
        return false;
    TableSnapshot& data = m_table.TableData();
    if (data.nLastPlayChair < 0) {
        *refusal = "a lead may not pass";
        return false;
    }
    int stillIn = 0;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        stillIn += c != data.nLastPlayChair && m_table.IsInPlay(c);
    const bool trickOver = ++m_passes >= stillIn;
    int next = m_table.NextOccupiedChair(chair);
    if (trickOver) {
        // The trick's winner leads, or his partner when he has gone out.
        const int winner = data.nLastPlayChair;
        next = m_table.IsInPlay(winner) ? winner : m_table.GetPartnerChair(winner);
        data.nLastPlayChair = -1;
        data.lastPlay = CardCombination {};
        m_passes = 0;
        ClearPlayed(-1);
    }
    m_table.SetActiveChair(next);

    out->assign(kPassRecordSize, 0);
    std::memcpy(out->data(), record, kPassRecordSize);
    PutInt(*out, kPassChairOffset, chair);
    PutInt(*out, 16, next);
    PutInt(*out, 20, trickOver ? 1 : 0);
    PutInt(*out, 32, TurnSeconds());
    return true;
}

} // namespace vinq::peers
