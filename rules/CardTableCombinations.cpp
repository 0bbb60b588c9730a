// Classification of a selection into its combinations and the reductions that keep the
// strongest reading.
#include "rules/CardTable.h"
#include "rules/TableHelpers.h"

#include <cstring>

namespace {

// X beats Y when Y's type is in X's mask and X is another type or a higher value.
bool Beats(int type, int mask, int value, int otherType, int otherValue)
{
    // A type of 0 passes the mask test against any mask and differs from the types of real
    // readings, so a blank last play is beaten by whichever reading comes first. Between equal
    // types only a strictly higher value wins, so two readings of the same type and value beat
    // neither way. The comparison is unsigned, which ranks a negative value above the non-negative
    // ones.
    return (otherType & mask) == otherType
        && (type != otherType || static_cast<uint32_t>(value) > static_cast<uint32_t>(otherValue));
}

// nCount is not carried over; the target keeps its own.
void CopyReading(CardCombination* to, const CardCombination& from)
{
    to->nType = from.nType;
    to->nMask = from.nMask;
    to->nValue = from.nValue;
    memcpy(to->nCards, from.nCards, sizeof(to->nCards));
}

} // namespace

// Codes outside 0 to CARD_COUNT - 1 are skipped, so unused slots may hold -1. The tallies are
// added to what counts already holds.
int CCardTable::CountByPoint(const int* cards, int* counts, int* wild) const
{
    // The level's two hearts when they are wild (only levels 1..13 have hearts); no card of
    // the packs is -2.
    const bool hearts = m_nCurrentLevel >= 1 && m_nCurrentLevel <= 13;
    // Hearts start at code 26, so level 2 gives 27 in the first pack and 27 + 54 = 81 in the
    // second. IsWildCard also checks the option flag; with it off both codes stay -2 and nothing
    // counts as wild.
    const int firstWild = hearts && IsWildCard(25 + m_nCurrentLevel) ? 25 + m_nCurrentLevel : -2;
    const int secondWild = firstWild < 0 ? -2 : firstWild + 54;
    int wilds = 0;
    int total = 0;
    for (int i = 0; i < HAND_SLOTS; ++i) {
        const int code = cards[i];
        if (static_cast<unsigned>(code) >= static_cast<unsigned>(CARD_COUNT))
            continue;
        ++total;
        if (code == firstWild || code == secondWild)
            ++wilds;
        else
            ++counts[CardPoint(code)];
    }
    *wild = wilds;
    // Wild cards alone are read as plain level cards of hearts.
    if (total == *wild && total > 0) {
        // All the cards went into wilds, so none of them is in counts yet. Two wild hearts at
        // level 2 end as counts[2] = 2 and wild = 0, a plain pair. A finder therefore meets wild
        // above 0 only beside at least one natural card.
        for (int i = 0; i < HAND_SLOTS; ++i)
            if (static_cast<unsigned>(cards[i]) < static_cast<unsigned>(CARD_COUNT))
                ++counts[CardPoint(cards[i])];
        *wild = 0;
    }
    return total;
}

int CCardTable::FindCombinations(const int* cards, CombinationList* list, int mask) const
{
    typedef int (CCardTable::*Entry)(const int*, int, CombinationList*, const PointCount*) const;
    struct EntryOf {
        int type;
        Entry entry;
    };
    // Readings enter the list in this order, and KeepStrongest lets the earlier one stand when
    // neither beats the other, so reordering the table can change the result.
    static constexpr EntryOf kEntries[] = {
        { CARDTYPE_SINGLE, &CCardTable::AddSingle },
        { CARDTYPE_PAIR, &CCardTable::AddPair },
        { CARDTYPE_TRIPLE, &CCardTable::AddTriple },
        { CARDTYPE_TRIPLE_PAIR, &CCardTable::AddTriplePair },
        { CARDTYPE_STRAIGHT, &CCardTable::AddStraight },
        { CARDTYPE_PAIR_STRAIGHT, &CCardTable::AddPairStraight },
        { CARDTYPE_TRIPLE_STRAIGHT, &CCardTable::AddTripleStraight },
        { CARDTYPE_BOMB, &CCardTable::AddBomb },
        { CARDTYPE_STRAIGHT_FLUSH, &CCardTable::AddStraightFlush },
        { CARDTYPE_BIG_BOMB, &CCardTable::AddBigBomb },
        { CARDTYPE_FOUR_JOKERS, &CCardTable::AddFourJokers },
        { CARDTYPE_AS_IS, &CCardTable::AddAsIs },
    };
    PointCount counted = {};
    // n is the number of valid cards, not of slots, and the entries compare it with their own
    // size. Five cards can thus yield only a triple with a pair, a straight, a bomb, a straight
    // flush or the as-is reading.
    int n = CountByPoint(cards, counted.counts, &counted.wild);
    // Unrolled over the constant table, every entry is a direct call.
#pragma GCC unroll 12
    for (const auto& e : kEntries)
        if (mask & e.type)
            (this->*e.entry)(cards, n, list, &counted);
    return list->nCount > 0;
}

// Shared by the entries: count the cards unless counted, run the finder into the next free
// record, and for the types that keep their highest reading, run it again on its own result
// until it fails. The list comes zeroed and a finder writes every field it sets, so only the
// threshold it reads is cleared: a failed reading leaves the record as it was.
template <typename Finder>
int CCardTable::AddReading(const int* cards, CombinationList* list, const PointCount* counted, bool highest,
    Finder finder) const
{
    PointCount own;
    if (!counted) {
        own = {};
        CountByPoint(cards, own.counts, &own.wild);
        counted = &own;
    }
    // The caller must have checked that nCount is below COMBINATION_LIST_SIZE, as this record is
    // written at once. A failed reading does not raise nCount, so the next entry uses the same
    // slot.
    CardCombination* record = &list->items[list->nCount];
    record->nType = 0;
    record->nMask = 0;
    record->nValue = 0;
    if (!finder(counted->counts, counted->wild, record))
        return 0;
    // The value just found is the threshold of the next call, and the loop ends only because a
    // finder has to go strictly above it. With neither 6 nor 9 as the level, 6 6 9 9 and a wild
    // card read first as 666 with 99, then as 999 with 66; the third call fails and leaves 999 in
    // place.
    while (highest && finder(counted->counts, counted->wild, record)) {
    }
    ++list->nCount;
    return 1;
}

int CCardTable::AddSingle(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE || n != 1)
        return 0;
    // The card has to be in slot 0: n can be 1 with the code further back, and such a selection is
    // refused here.
    if (static_cast<unsigned>(cards[0]) >= static_cast<unsigned>(CARD_COUNT))
        return 0;
    return AddReading(cards, list, counted, false,
        [&](const int*, int, CardCombination* r) { return FindSingle(cards, r); });
}

int CCardTable::AddPair(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE || n != 2)
        return 0;
    return AddReading(cards, list, counted, true,
        [&](const int* counts, int wild, CardCombination* r) { return FindPair(cards, counts, wild, r); });
}

int CCardTable::AddTriple(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE || n != 3)
        return 0;
    // One pass is enough, since at least one of the three cards is natural and fixes the point.
    return AddReading(cards, list, counted, false,
        [&](const int* counts, int wild, CardCombination* r) { return FindTriple(cards, counts, wild, r); });
}

int CCardTable::AddTriplePair(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE || n != 5)
        return 0;
    return AddReading(cards, list, counted, true,
        [&](const int* counts, int wild, CardCombination* r) { return FindTriplePair(cards, counts, wild, r); });
}

int CCardTable::AddStraight(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE || n != 5)
        return 0;
    // Four cards in a row and a wild card fit two windows: 4 5 6 7 can be completed by a 3 or an
    // 8. Climbing keeps 4 to 8, the one that beats more.
    return AddReading(cards, list, counted, true,
        [&](const int* counts, int wild, CardCombination* r) { return FindStraight(cards, counts, wild, r, 5); });
}

int CCardTable::AddPairStraight(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE || n != 6)
        return 0;
    return AddReading(cards, list, counted, false,
        [&](const int* counts, int wild, CardCombination* r) { return FindPairStraight(cards, counts, wild, r, 3); });
}

int CCardTable::AddTripleStraight(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE || n != 6)
        return 0;
    // With at most two wild cards, four natural ones remain. A triple takes no more than three of
    // them, so they fix both points and one pass settles the reading.
    return AddReading(cards, list, counted, false,
        [&](const int* counts, int wild, CardCombination* r) { return FindTripleStraight(cards, counts, wild, r, 2); });
}

int CCardTable::AddBomb(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE || (n != 4 && n != 5))
        return 0;
    // n goes in as the bomb's size, so five cards are not read as a bomb of four with one left
    // over.
    return AddReading(cards, list, counted, false,
        [&](const int* counts, int wild, CardCombination* r) { return FindBomb(cards, counts, wild, r, n); });
}

int CCardTable::AddStraightFlush(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE || n != 5)
        return 0;
    // The point counts carry no suits; the finder can get those only from the card codes.
    return AddReading(cards, list, counted, true,
        [&](const int* counts, int wild, CardCombination* r) { return FindStraightFlush(cards, counts, wild, r, 5); });
}

int CCardTable::AddBigBomb(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    // Bombs of 9 and 10 cards are no play, though the finder offers them to hints.
    if (list->nCount >= COMBINATION_LIST_SIZE || n < 6 || n > 8)
        return 0;
    return AddReading(cards, list, counted, false,
        [&](const int* counts, int wild, CardCombination* r) { return FindBigBomb(cards, counts, wild, r, n); });
}

int CCardTable::AddFourJokers(const int* cards, int n, CombinationList* list, const PointCount* counted) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE || n != 4)
        return 0;
    return AddReading(cards, list, counted, false,
        [&](const int* counts, int wild, CardCombination* r) { return FindFourJokers(cards, counts, wild, r); });
}

// No finder judges the cards here, so any selection is accepted, even an empty one. The value is
// fixed, so one as-is reading does not beat another.
int CCardTable::AddAsIs(const int* cards, int n, CombinationList* list, const PointCount*) const
{
    if (list->nCount >= COMBINATION_LIST_SIZE)
        return 0;
    CardCombination* record = &list->items[list->nCount];
    record->nType = CARDTYPE_AS_IS;
    record->nMask = BEATMASK_FOUR_JOKERS;
    record->nValue = 1;
    record->nCount = n;
    FillMinusOne(record->nCards, HAND_SLOTS);
    // Only the first n slots are copied, so the codes must be packed at the front; a gap would be
    // copied in place of a card.
    for (int i = 0; i < n && i < HAND_SLOTS; ++i)
        record->nCards[i] = cards[i];
    ++list->nCount;
    return 1;
}

// The result is 1 for an empty list too, so it does not tell whether a reading exists; nCount
// does.
int CCardTable::KeepStrongest(CombinationList* list) const
{
    if (list->nCount <= 1)
        return 1;
    int best = 0;
    for (int i = 1; i < list->nCount; ++i) {
        const CardCombination& r = list->items[i];
        const CardCombination& b = list->items[best];
        // The best so far gives way only when it is beaten, so ties and types that do not beat
        // each other leave the earlier entry standing.
        if (Beats(r.nType, r.nMask, r.nValue, b.nType, b.nValue))
            best = i;
    }
    if (best != 0)
        CopyReading(&list->items[0], list->items[best]);
    list->nCount = 1;
    return 1;
}

// The last play sets the bar, and each reading that clears it becomes the new bar. Against a last
// value of 5, readings of the same type worth 4, 7 and 9 are passed over, taken and taken again,
// which leaves 9.
int CCardTable::KeepStrongestBeating(const CardCombination* last, CombinationList* list) const
{
    if (list->nCount <= 0)
        return 0;
    int current = -1;
    int type = last->nType;
    int value = last->nValue;
    for (int i = 0; i < list->nCount; ++i) {
        const CardCombination& r = list->items[i];
        if (Beats(r.nType, r.nMask, r.nValue, type, value)) {
            current = i;
            type = r.nType;
            value = r.nValue;
        }
    }
    // On failure the list keeps all its entries and its count; only a success cuts it down to one.
    if (current < 0)
        return 0;
    if (current != 0)
        CopyReading(&list->items[0], list->items[current]);
    list->nCount = 1;
    return 1;
}
