/*
 * Runs the tricks of a hand directly on the table's cards, seats and active chair, and chooses the
 * cards for automatic play. Play and Pass first check the turn, then the request, and change the
 * table only once nothing can be refused. They share the last play and its chair, kept in the
 * table, and the pass and finish counts kept here, which NewHand must reset for each hand.
 * AutomaticRecord builds a request in the form Play and Pass accept, and its search for a follow
 * applies the same combination tests as Play.
 */
#include "peers/server/ServerPlay.h"

#include "peers/server/ServerBytes.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace vinq::peers {

namespace {

// The card codes are four-byte integers from here on, one for each hand slot, with -1 in an empty
// slot.
constexpr int kCardsOffset = kPlayCombinationOffset + offsetof(CardCombination, nCards);
// Card states of the table's records beyond the deal's: on the table, and cleared away.
constexpr int kCardOnTable = 2;
constexpr int kCardGone = 3;

} // namespace

void ServerPlay::NewHand()
{
    // Only the counters kept here are reset. The last play, the active chair and the cards belong
    // to the table.
    m_passes = 0;
    m_finished = 0;
    m_over = false;
}

std::string ServerPlay::TurnRefusal(int chair) const
{
    if (!(m_table.GetState() & TABLE_STATE_PLAY))
        return "no hand is in play";
    // Checked before the turn, because the play that ends the hand still sets a next active chair,
    // and that chair would otherwise be let through.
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
        // Only cards lying on the table move on; cards still in a hand keep their state. When
        // chair 2 plays again in the same trick, its earlier cards go while those of the other
        // chairs stay until the trick ends.
        if (card.nState == kCardOnTable && (chair < 0 || card.nOwner == chair))
            card.nState = kCardGone;
    }
}

void ServerPlay::GoOut(int chair)
{
    m_table.SetInPlay(chair, FALSE);
    // The count rises before it is used, so the first chair out gets place 1 and the second place
    // 2.
    m_table.SetPlace(chair, ++m_finished);
    const int partner = m_table.GetPartnerChair(chair);
    if (m_table.IsInPlay(partner))
        return;
    // Both of one side are out: after a double the two others share the last place.
    m_over = true;
    // If chairs 0 and 2 are partners and go out first and second, the count is 2 and chairs 1 and
    // 3 both get place 4. If a third chair was out in between, the count is 3 and the one chair
    // left gets 4.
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
    // The -1 after the last card also marks the end of the selection for FindCombinations.
    std::fill(std::begin(cards), std::end(cards), -1);
    int n = 0;
    std::set<int> seen;
    for (int i = 0; i < HAND_SLOTS; ++i) {
        const int code = IntAt(record, kCardsOffset + 4 * i);
        // Empty slots may stand anywhere in the record. The cards found are packed to the front of
        // the array.
        if (code == -1)
            continue;
        // The card must be held in hand, state 1, by this very chair. The records are searched by
        // their code, not indexed by it, and the range is tested first so that a wild value costs
        // no search.
        const bool inHand = code >= 0 && code < CARD_COUNT && std::any_of(&m_table.Card(0), &m_table.Card(0) + CARD_COUNT,
            [&](const CardRecord& card) { return card.nCode == code && card.nState == 1 && card.nOwner == chair; });
        // A code names one physical card, so the same code twice in a record is refused even when
        // the chair holds that card.
        if (!inHand || !seen.insert(code).second) {
            *refusal = "card " + std::to_string(code) + " is not in chair " + std::to_string(chair) + "'s hand";
            return false;
        }
        cards[n++] = code;
    }
    TableSnapshot& data = m_table.TableData();
    const bool leads = data.nLastPlayChair < 0;
    // Cards from ChooseLead come out of the chair's own hand, so they skip the checks above.
    // Without the flag, an empty lead falls through to the refusal below.
    if (n == 0 && leads && IntAt(record, 16) == 1)
        for (int code : ChooseLead(chair))
            cards[n++] = code;
    if (n == 0) {
        *refusal = "a play without cards";
        return false;
    }
    CombinationList list {};
    if (!m_table.FindCombinations(cards, &list, CARDTYPE_ALL)) {
        *refusal = "the cards are no combination";
        return false;
    }
    // The same cards may read as more than one combination. Both branches narrow the list, and its
    // first item becomes the last play below.
    if (leads)
        m_table.KeepStrongest(&list);
    else if (!m_table.KeepStrongestBeating(&data.lastPlay, &list)) {
        *refusal = "the play does not beat chair " + std::to_string(data.nLastPlayChair) + "'s";
        return false;
    }

    // The chair's cards of an earlier round of this trick make room for the new ones.
    ClearPlayed(chair);
    // The older cards had to be cleared before this step: both sets carry the on-table state, so
    // clearing afterwards would remove the new cards as well.
    for (int i = 0; i < n; ++i)
        m_table.TakeFromHand(cards[i], kCardOnTable);
    // Each played card records its place in the selection and the size of the play. For codes 2
    // and 28, card 2 gets position 0, card 28 gets position 1, and both get a count of 2.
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
    // A new play has to be passed by the others afresh, so passes on the earlier one no longer
    // count.
    m_passes = 0;
    int place = 0;
    int left[HAND_SLOTS];
    // Counted after the cards have left the hand. GoOut also has to run before the next chair is
    // looked up, so that the in-play flags are already up to date.
    if (m_table.GetChairCards(chair, left) == 0) {
        GoOut(chair);
        place = m_table.GetPlace(chair);
    }
    const int next = m_table.NextOccupiedChair(chair);
    m_table.SetActiveChair(next);

    // The request is the base, with zeros after its end if it is short. The chair, next chair,
    // place and time are then written over it, and the combination as judged here replaces the
    // client's. The automatic flag at +16 stays as sent.
    out->assign(kPlayRecordSize, 0);
    std::memcpy(out->data(), record, std::min(length, kPlayRecordSize));
    PutInt(*out, kPlayChairOffset, chair);
    PutInt(*out, 20, next);
    PutInt(*out, 24, place);
    PutInt(*out, 28, TurnSeconds());
    std::memcpy(out->data() + kPlayCombinationOffset, &data.lastPlay, kPlayRecordSize - kPlayCombinationOffset);
    return true;
}

std::vector<int> ServerPlay::ChooseLead(int chair) const
{
    int cards[HAND_SLOTS];
    const int n = m_table.GetChairCards(chair, cards);
    if (n == 0)
        return {};
    const int level = m_table.GetCurrentLevel();
    int counts[POINT_SLOTS] = {};
    for (int i = 0; i < n; ++i)
        ++counts[CardPoint(cards[i])];
    // Multiplying by 1000 lets the level value decide first and the card code settle ties, so the
    // choice is repeatable.
    const int* lowest = std::min_element(cards, cards + n, [&](int a, int b) {
        return CardLevelValue(a, level) * 1000 + a < CardLevelValue(b, level) * 1000 + b;
    });
    int point = CardPoint(*lowest);
    // A bomb is not spent on a lead: the lowest point held once, else twice, and so on.
    for (int held = 1, best = -1; counts[point] > 3 && held <= 8 && best < 0; ++held) {
        // Entered only when the lowest point is held more than three times. With four of the
        // lowest point and two others held once, the lower of those two is led. If every point is
        // held four times, the counts 1 to 3 find nothing and 4 gives the lowest again.
        for (int p = 1; p < POINT_SLOTS; ++p)
            if (counts[p] == held && (best < 0 || PointLevelValue(p, level) < PointLevelValue(best, level)))
                best = p;
        if (best >= 0)
            point = best;
    }
    std::vector<int> chosen;
    // All cards of the point are led together, so a point held three times goes out as three
    // cards.
    for (int i = 0; i < n; ++i)
        if (CardPoint(cards[i]) == point)
            chosen.push_back(cards[i]);
    return chosen;
}

std::vector<int> ServerPlay::ChooseFollow(int chair) const
{
    const TableSnapshot& data = m_table.TableData();
    if (data.nLastPlayChair < 0)
        return {};
    int hand[HAND_SLOTS];
    const int n = m_table.GetChairCards(chair, hand);
    std::fill(hand + n, hand + HAND_SLOTS, -1);
    // Wild cards are kept for when nothing beats without them.
    int natural[HAND_SLOTS];
    std::fill(std::begin(natural), std::end(natural), -1);
    // The remaining slots keep their -1, so the finders see a shorter hand that ends properly.
    std::copy_if(hand, hand + n, natural, [&](int code) { return !m_table.IsWildCard(code); });
    std::vector<int> chosen = LowestBeating(natural, data.lastPlay);
    if (chosen.empty())
        chosen = LowestBeating(hand, data.lastPlay);
    // The partner's play stands unless this one empties the hand.
    if (data.nLastPlayChair == m_table.GetPartnerChair(chair) && static_cast<int>(chosen.size()) != n)
        return {};
    // An empty result stands for a pass, and AutomaticRecord turns it into a pass record.
    return chosen;
}

std::vector<int> ServerPlay::LowestBeating(const int* cards, const CardCombination& last) const
{
    // The game's hint order, each finder with the types its combinations may beat.
    static constexpr struct {
        int type, beats;
    } kFinders[] = {
        { CARDTYPE_SINGLE, CARDTYPE_SINGLE },
        { CARDTYPE_PAIR, CARDTYPE_PAIR },
        { CARDTYPE_TRIPLE, CARDTYPE_TRIPLE },
        { CARDTYPE_TRIPLE_PAIR, CARDTYPE_TRIPLE_PAIR },
        { CARDTYPE_STRAIGHT, CARDTYPE_STRAIGHT },
        { CARDTYPE_PAIR_STRAIGHT, CARDTYPE_PAIR_STRAIGHT },
        { CARDTYPE_TRIPLE_STRAIGHT, CARDTYPE_TRIPLE_STRAIGHT },
        { CARDTYPE_BOMB, 0x1367 },
        { CARDTYPE_STRAIGHT_FLUSH, 0x5367 },
        { CARDTYPE_BIG_BOMB, 0xD367 },
        { CARDTYPE_FOUR_JOKERS, CARDTYPE_ALL },
    };
    int counts[POINT_SLOTS] = {};
    int wild = 0;
    m_table.CountByPoint(cards, counts, &wild);
    for (const auto& finder : kFinders) {
        // Types are single bits, so the mask tells whether this finder can help. After a pair,
        // 0x2, the single finder is skipped, the pair finder runs, and the bomb finder runs too
        // because 0x1367 contains that bit.
        if (!(finder.beats & last.nType))
            continue;
        // Each success is the threshold of the next call: the combinations of the type upward.
        // The classifier that judges them reads no bomb of more than eight cards.
        CardCombination found = last;
        // A candidate that fails either test still stays in found, so the next call searches above
        // it. When the finder returns zero, the search moves on to the next type.
        while (Find(finder.type, cards, counts, wild, &found))
            if (Playable(found) && Beats(found, last))
                return std::vector<int>(found.nCards, found.nCards + found.nCount);
    }
    return {};
}

// The record is both input and output: it brings the threshold and takes the combination found. A
// type without a case of its own goes to the four jokers finder, which the last row of the finder
// table relies on.
int ServerPlay::Find(int type, const int* cards, const int* counts, int wild, CardCombination* record) const
{
    switch (type) {
    case CARDTYPE_SINGLE:
        return m_table.FindSingle(cards, record);
    case CARDTYPE_PAIR:
        return m_table.FindPair(cards, counts, wild, record);
    case CARDTYPE_TRIPLE:
        return m_table.FindTriple(cards, counts, wild, record);
    case CARDTYPE_TRIPLE_PAIR:
        return m_table.FindTriplePair(cards, counts, wild, record);
    case CARDTYPE_STRAIGHT:
        return m_table.FindStraight(cards, counts, wild, record, 5);
    case CARDTYPE_PAIR_STRAIGHT:
        return m_table.FindPairStraight(cards, counts, wild, record, 3);
    case CARDTYPE_TRIPLE_STRAIGHT:
        return m_table.FindTripleStraight(cards, counts, wild, record, 2);
    case CARDTYPE_BOMB:
        return m_table.FindBomb(cards, counts, wild, record, 0);
    case CARDTYPE_STRAIGHT_FLUSH:
        return m_table.FindStraightFlush(cards, counts, wild, record, 5);
    case CARDTYPE_BIG_BOMB:
        return m_table.FindBigBomb(cards, counts, wild, record, 0);
    default:
        return m_table.FindFourJokers(cards, counts, wild, record);
    }
}

bool ServerPlay::Playable(const CardCombination& found) const
{
    // The play button refuses a wild card with a joker.
    const int* end = found.nCards + found.nCount;
    // Only the mix is turned down. A wild card among ordinary cards passes, and so do jokers
    // without a wild card.
    return !(std::any_of(found.nCards, end, [&](int code) { return m_table.IsWildCard(code); })
        && std::any_of(found.nCards, end, [](int code) { return CardPoint(code) >= POINT_SMALL_JOKER; }));
}

// Puts the cards through the same two calls that Play makes, so a follow chosen here is not
// refused there as too low or as no combination.
bool ServerPlay::Beats(const CardCombination& found, const CardCombination& last) const
{
    int cards[HAND_SLOTS];
    std::fill(std::begin(cards), std::end(cards), -1);
    std::copy(found.nCards, found.nCards + found.nCount, cards);
    CombinationList list {};
    return m_table.FindCombinations(cards, &list, CARDTYPE_ALL) && m_table.KeepStrongestBeating(&last, &list);
}

int ServerPlay::AutomaticRecord(int chair, std::vector<BYTE>* record) const
{
    const TableSnapshot& data = m_table.TableData();
    const std::vector<int> follow = data.nLastPlayChair < 0 ? std::vector<int> {} : ChooseFollow(chair);
    if (data.nLastPlayChair >= 0 && follow.empty()) {
        record->assign(kPassRecordSize, 0);
        PutInt(*record, kPassChairOffset, chair);
        PutInt(*record, 16, data.nLastPlayChair);
        return kPassCode;
    }
    record->assign(kPlayRecordSize, 0);
    PutInt(*record, kPlayChairOffset, chair);
    // Marks the play as automatic. Play accepts a lead without cards only with this flag, and the
    // journal reads it too.
    PutInt(*record, 16, 1);
    PutInt(*record, 20, m_table.GetNextTurnChair(chair));
    // Bytes of 0xFF make each card slot read as -1, which is empty. A follow then fills the first
    // slots, while a lead leaves them all empty for Play to choose.
    std::fill(record->begin() + kCardsOffset, record->end(), 0xFF);
    for (size_t i = 0; i < follow.size(); ++i)
        PutInt(*record, kCardsOffset + 4 * i, follow[i]);
    return kPlayCode;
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
    // Counts the chairs that must pass to end the trick. With all four in play it is 3; if one
    // chair other than the last player's is already out, it is 2.
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        stillIn += c != data.nLastPlayChair && m_table.IsInPlay(c);
    const bool trickOver = ++m_passes >= stillIn;
    int next = m_table.NextOccupiedChair(chair);
    if (trickOver) {
        // The trick's winner leads, or his partner when he has gone out.
        const int winner = data.nLastPlayChair;
        // The partner must still be in play at this point: had both gone out, the hand would be
        // over and the pass refused at the top.
        next = m_table.IsInPlay(winner) ? winner : m_table.GetPartnerChair(winner);
        // A negative chair is how the rest of the code knows that the next play is a lead.
        data.nLastPlayChair = -1;
        data.lastPlay = CardCombination {};
        m_passes = 0;
        ClearPlayed(-1);
    }
    m_table.SetActiveChair(next);

    out->assign(kPassRecordSize, 0);
    // Reads the full pass record, so the caller must supply that many bytes. The fields set below
    // replace whatever the client put there.
    std::memcpy(out->data(), record, kPassRecordSize);
    PutInt(*out, kPassChairOffset, chair);
    PutInt(*out, 16, next);
    PutInt(*out, 20, trickOver ? 1 : 0);
    PutInt(*out, 32, TurnSeconds());
    return true;
}

} // namespace vinq::peers
