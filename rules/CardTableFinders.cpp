// The combination finders: each finds the lowest combination of its type above a threshold,
// with the level's wild cards filling gaps where the type allows.
#include "rules/CardTable.h"
#include "rules/TableHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

// Starts as a hand-sized list of -1 marks. TakeCards looks for the first -1 to know where to
// append, so a list that is not filled first would break it.
struct Taken {
    int nCards[HAND_SLOTS];
    Taken() { FillMinusOne(nCards, HAND_SLOTS); }
};

// Copies the whole list, padding included, so no card of the record's previous combination
// survives. It overwrites nType and nValue, so a finder must read its threshold from the record
// before calling this.
void WriteRecord(CardCombination* record, int type, int mask, int value, const Taken& taken)
{
    record->nType = type;
    record->nMask = mask;
    record->nValue = value;
    record->nCount = CountValidCards(taken.nCards, HAND_SLOTS);
    memcpy(record->nCards, taken.nCards, sizeof(record->nCards));
}

// A value is a threshold only against the same type. For another type the result is 0, and the
// search then starts from the lowest combination of the wanted type.
int OwnThreshold(const CardCombination* record, int type)
{
    return record->nType == type ? record->nValue : 0;
}

// Points of a run: the A-low run is A, then 2, 3, ...
int RunPoint(int start, int k)
{
    // Point 13 is the A and point 1 is the 2. Start 0 over five points gives 13, 1, 2, 3, 4, while
    // start 9 gives 9 to 13 with the A on top.
    if (start == 0)
        return k == 0 ? 13 : k;
    return start + k;
}

} // namespace

// Returns the point, not its value, or -1 when nothing qualifies. A point qualifies with n cards
// of its own, or with fewer if wild cards fill the gap; jokers get no such help.
int CCardTable::FindLowestSet(const int* counts, int n, int wild, int threshold) const
{
    // Each card beyond four adds 10000, so a six-card set scores its level value plus 20000.
    // FindSized repeats this formula for the bomb value it records; change both together, or
    // thresholds and recorded values stop matching.
    int bonus = n > 4 ? (n - 4) * 10000 : 0;
    int best = -1;
    int bestValue = 0;
    for (int p = 0; p < POINT_SLOTS; ++p) {
        // Wild cards cannot stand for a point by themselves, even if there are n of them.
        if (counts[p] == 0)
            continue;
        bool joker = p == POINT_SMALL_JOKER || p == POINT_BIG_JOKER;
        if (counts[p] < n && (joker || counts[p] + wild < n))
            continue;
        int value = PointLevelValue(p, m_nCurrentLevel) + bonus;
        if (value > threshold && (best < 0 || value < bestValue)) {
            best = p;
            bestValue = value;
        }
    }
    return best;
}

// The value depends on the triple alone; the pair only has to exist. The two outputs are written
// only on success.
int CCardTable::FindLowestTriplePair(const int* counts, int tripleSize, int pairSize, int wild,
    int threshold, int* triple, int* pair) const
{
    int bestTriple = -1;
    int bestPair = -1;
    int bestValue = 0;
    for (int i = 0; i < POINT_SLOTS; ++i) {
        if (counts[i] == 0 || counts[i] + wild < tripleSize)
            continue;
        // The triple takes natural cards first; the wild cards left may complete the pair.
        int wildLeft = counts[i] < tripleSize ? wild - (tripleSize - counts[i]) : wild;
        int value = PointLevelValue(i, m_nCurrentLevel) * 10000;
        // With two wild cards, a triple point holding two cards uses one and leaves one, so a
        // single card of another point is enough for the pair.
        for (int j = 0; j < POINT_SLOTS; ++j) {
            if (j == i || counts[j] == 0 || counts[j] + wildLeft < pairSize)
                continue;
            // Every pair for the same triple has the same value, so the strict comparison keeps
            // the first fitting pair in point order.
            if (value > threshold && (bestTriple < 0 || value < bestValue)) {
                bestTriple = i;
                bestPair = j;
                bestValue = value;
            }
        }
    }
    if (bestTriple < 0)
        return 0;
    *triple = bestTriple;
    *pair = bestPair;
    return 1;
}

// Moves up to n cards from hand to the first free slots of out. Taken cards become -1 in hand, so
// a later call for the same combination cannot use them twice; callers pass a copy because of
// this. A suit of -1 accepts every suit.
void CCardTable::TakeCards(int* out, int* hand, int point, int n, int suit) const
{
    int start = 0;
    while (start < HAND_SLOTS && out[start] != -1)
        ++start;
    int end = start;
    // Natural cards go first and wild cards fill only what is lacking. For three cards of a point
    // with two natural ones, pass 0 takes both and pass 1 adds a wild card. A wild card is left
    // alone in pass 0 even if its own point matches.
    for (int pass = 0; pass < 2 && end - start < n; ++pass) {
        bool wildPass = pass == 1;
        for (int i = 0; i < HAND_SLOTS && end - start < n && end < HAND_SLOTS; ++i) {
            int code = hand[i];
            if (code == -1)
                continue;
            bool wild = IsWildCard(code);
            if (wildPass ? !wild
                         : (wild || CardPoint(code) != point || (suit != -1 && CardSuit(code) != suit)))
                continue;
            out[end++] = code;
            hand[i] = -1;
        }
    }
    // Only the group added by this call is sorted, so earlier groups keep their place. A short
    // take stays unsorted and is not reported, so callers check the counts beforehand.
    if (end - start == n)
        std::sort(out + start, out + end);
}

// Compares with the record's nValue whatever its type. Of several cards with the same level value,
// the first in the hand is taken.
int CCardTable::FindSingle(const int* cards, CardCombination* record) const
{
    int threshold = record->nValue;
    int best = -1;
    int bestValue = 0;
    for (int i = 0; i < HAND_SLOTS && cards[i] != -1; ++i) {
        // The unsigned comparison rejects negative codes and codes from CARD_COUNT upwards in one
        // test.
        if (static_cast<unsigned>(cards[i]) >= static_cast<unsigned>(CARD_COUNT))
            continue;
        int value = CardLevelValue(cards[i], m_nCurrentLevel);
        if (value > threshold && (best < 0 || value < bestValue)) {
            best = cards[i];
            bestValue = value;
        }
    }
    if (best < 0)
        return 0;
    Taken taken;
    taken.nCards[0] = best;
    WriteRecord(record, CARDTYPE_SINGLE, CARDTYPE_SINGLE, bestValue, taken);
    return 1;
}

int CCardTable::FindPair(const int* cards, const int* counts, int wild, CardCombination* record) const
{
    return FindSized(cards, counts, wild, record, CARDTYPE_PAIR, 2);
}

int CCardTable::FindTriple(const int* cards, const int* counts, int wild, CardCombination* record) const
{
    return FindSized(cards, counts, wild, record, CARDTYPE_TRIPLE, 3);
}

// Cards are taken triple first, the same order in which FindLowestTriplePair shared out the wild
// cards; the other way round, the pair could use a wild card the triple needs.
int CCardTable::FindTriplePair(const int* cards, const int* counts, int wild, CardCombination* record) const
{
    int triple = -1;
    int pair = -1;
    if (!FindLowestTriplePair(counts, 3, 2, wild, record->nValue, &triple, &pair))
        return 0;
    int hand[HAND_SLOTS];
    memcpy(hand, cards, sizeof(hand));
    Taken taken;
    TakeCards(taken.nCards, hand, triple, 3, -1);
    TakeCards(taken.nCards, hand, pair, 2, -1);
    WriteRecord(record, CARDTYPE_TRIPLE_PAIR, CARDTYPE_TRIPLE_PAIR,
        PointLevelValue(triple, m_nCurrentLevel) * 10000, taken);
    return 1;
}

// Size 0 means either size, with four cards tried before five. A failed search leaves the record
// untouched, so the second try still sees the original threshold.
int CCardTable::FindBomb(const int* cards, const int* counts, int wild, CardCombination* record, int size) const
{
    if (size == 4 || size == 5)
        return FindSized(cards, counts, wild, record, CARDTYPE_BOMB, size);
    if (size != 0)
        return 0;
    return FindSized(cards, counts, wild, record, CARDTYPE_BOMB, 4)
        || FindSized(cards, counts, wild, record, CARDTYPE_BOMB, 5);
}

// With size 0 the sizes are tried from six upwards and the first hit ends the search.
int CCardTable::FindBigBomb(const int* cards, const int* counts, int wild, CardCombination* record, int size) const
{
    if (size >= 6 && size <= 10)
        return FindSized(cards, counts, wild, record, CARDTYPE_BIG_BOMB, size);
    if (size != 0)
        return 0;
    for (int n = 6; n <= 10; ++n)
        if (FindSized(cards, counts, wild, record, CARDTYPE_BIG_BOMB, n))
            return 1;
    return 0;
}

// Pairs, triples and both bomb types: n cards of the lowest qualifying point.
int CCardTable::FindSized(const int* cards, const int* counts, int wild, CardCombination* record,
    int type, int size) const
{
    bool bomb = type == CARDTYPE_BOMB || type == CARDTYPE_BIG_BOMB;
    // Bombs are measured only against their own type. Pairs and triples use nValue as it stands,
    // so it must be 0 when there is nothing to beat.
    int threshold = bomb ? OwnThreshold(record, type) : record->nValue;
    int point = FindLowestSet(counts, size, wild, threshold);
    if (point < 0)
        return 0;
    int mask = type == CARDTYPE_BOMB ? BEATMASK_BOMB : type == CARDTYPE_BIG_BOMB ? BEATMASK_BIG_BOMB : type;
    int value = PointLevelValue(point, m_nCurrentLevel) + (bomb ? 10000 * (size - 4) : 0);
    int hand[HAND_SLOTS];
    memcpy(hand, cards, sizeof(hand));
    Taken taken;
    TakeCards(taken.nCards, hand, point, size, -1);
    WriteRecord(record, type, mask, value, taken);
    return 1;
}

int CCardTable::FindStraight(const int* cards, const int* counts, int wild, CardCombination* record, int size) const
{
    return FindWindow(cards, counts, wild, record, CARDTYPE_STRAIGHT, size, 1);
}

int CCardTable::FindPairStraight(const int* cards, const int* counts, int wild, CardCombination* record, int size) const
{
    return FindWindow(cards, counts, wild, record, CARDTYPE_PAIR_STRAIGHT, size, 2);
}

int CCardTable::FindTripleStraight(const int* cards, const int* counts, int wild, CardCombination* record, int size) const
{
    return FindWindow(cards, counts, wild, record, CARDTYPE_TRIPLE_STRAIGHT, size, 3);
}

// Runs of `length` points with `width` cards each, by natural point. A run qualifies when the
// wild cards cover what its points lack. The A-low run is offered only from threshold 0.
int CCardTable::FindWindow(const int* cards, const int* counts, int wild, CardCombination* record,
    int type, int length, int width) const
{
    // A run has at most 13 distinct points and must fit the hand-sized list.
    if (length < 1 || length > 13 || length * width > HAND_SLOTS)
        return 0;
    // A run scores base plus its start point, and the A-low run scores lowValue, which is less: a
    // straight from point 3 is worth 103, the A-low one 100. The length is not part of the value,
    // so the caller must ask for the length it wants to match.
    int base = type == CARDTYPE_STRAIGHT ? 100 : type == CARDTYPE_PAIR_STRAIGHT ? 3000 : 2000;
    int lowValue = type == CARDTYPE_TRIPLE_STRAIGHT ? 1000 : base;
    int threshold = OwnThreshold(record, type);
    // Each point's shortfall is floored at zero, so spare cards at one point do not hide a gap at
    // another. Counts of 2, 1, 3 for a pair run need one wild card.
    auto qualifies = [&](int start) {
        int need = 0;
        for (int k = 0; k < length; ++k)
            need += std::max(0, width - counts[RunPoint(start, k)]);
        return need <= wild;
    };
    int bestStart = -1;
    int bestValue = 0;
    // The limit keeps the last point at 13: with length 5 the highest start is 9.
    for (int i = 1; i <= 14 - length; ++i) {
        int value = base + i;
        if (value > threshold && (bestStart < 0 || value < bestValue) && qualifies(i)) {
            bestStart = i;
            bestValue = value;
        }
    }
    // Replaces a run found above, because its value is the lowest of the type.
    if (threshold == 0 && qualifies(0)) {
        bestStart = 0;
        bestValue = lowValue;
    }
    if (bestStart < 0)
        return 0;
    int hand[HAND_SLOTS];
    memcpy(hand, cards, sizeof(hand));
    Taken taken;
    for (int k = 0; k < length; ++k)
        TakeCards(taken.nCards, hand, RunPoint(bestStart, k), width, -1);
    WriteRecord(record, type, type, bestValue, taken);
    return 1;
}

// Ignores the counts and wild total passed in and counts again from the cards, because it needs
// them split by suit.
int CCardTable::FindStraightFlush(const int* cards, const int*, int, CardCombination* record, int size) const
{
    if (size < 1 || size > 13)
        return 0;
    int suitCounts[4][POINT_SLOTS] = {};
    int wild = 0;
    for (int i = 0; i < HAND_SLOTS && cards[i] != -1; ++i) {
        int code = cards[i];
        if (static_cast<unsigned>(code) >= static_cast<unsigned>(CARD_COUNT))
            continue;
        // A wild card is counted only here and not under its own suit, otherwise it could fill two
        // places of the run.
        if (IsWildCard(code))
            ++wild;
        else if (CardSuit(code) < 4)
            ++suitCounts[CardSuit(code)][CardPoint(code)];
    }
    int threshold = OwnThreshold(record, CARDTYPE_STRAIGHT_FLUSH);
    int bestSuit = -1;
    int bestStart = -1;
    int bestValue = 0;
    for (int suit = 0; suit < 4; ++suit) {
        auto qualifies = [&](int start) {
            int have = 0;
            for (int k = 0; k < size; ++k)
                have += suitCounts[suit][RunPoint(start, k)] != 0;
            // Counts distinct points, so two equal cards of one suit fill one place, not two.
            return have + wild >= size;
        };
        for (int i = 1; i <= 14 - size; ++i) {
            int value = 100 + i;
            // On equal values the earlier suit stays, because the comparison is strict.
            if (value > threshold && (bestStart < 0 || value < bestValue) && qualifies(i)) {
                bestSuit = suit;
                bestStart = i;
                bestValue = value;
            }
        }
        // A later suit's A-low run replaces an earlier one's.
        if (threshold == 0 && qualifies(0)) {
            bestSuit = suit;
            bestStart = 0;
            bestValue = 100;
        }
    }
    if (bestStart < 0)
        return 0;
    int hand[HAND_SLOTS];
    memcpy(hand, cards, sizeof(hand));
    Taken taken;
    // The suit limits only the natural cards; TakeCards accepts a wild card of whatever suit for a
    // gap.
    for (int k = 0; k < size; ++k)
        TakeCards(taken.nCards, hand, RunPoint(bestStart, k), 1, bestSuit);
    WriteRecord(record, CARDTYPE_STRAIGHT_FLUSH, BEATMASK_STRAIGHT_FLUSH, bestValue, taken);
    return 1;
}

// Needs two of each joker, with no help from wild cards. The recorded value is fixed at 1, so a
// record that already holds this type cannot be beaten here.
int CCardTable::FindFourJokers(const int* cards, const int* counts, int, CardCombination* record) const
{
    if (counts[POINT_SMALL_JOKER] != 2 || counts[POINT_BIG_JOKER] != 2)
        return 0;
    if (record->nType == CARDTYPE_FOUR_JOKERS && record->nValue > 0)
        return 0;
    int hand[HAND_SLOTS];
    memcpy(hand, cards, sizeof(hand));
    Taken taken;
    TakeCards(taken.nCards, hand, POINT_SMALL_JOKER, 2, -1);
    TakeCards(taken.nCards, hand, POINT_BIG_JOKER, 2, -1);
    WriteRecord(record, CARDTYPE_FOUR_JOKERS, BEATMASK_FOUR_JOKERS, 1, taken);
    return 1;
}
