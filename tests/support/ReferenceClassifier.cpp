/*
 * Classifies a selection of cards by brute force: each wild card is tried as every point, and each
 * filled-in hand is matched against the card types. RefSelection marks the wild cards, RefReadings
 * collects the values found for each type, and RefClassify keeps one value of each. RefBeats then
 * compares two such results, by type first and by value within a type. Nothing is kept between
 * calls; the partial hand and the results travel as arguments.
 */
#include "tests/support/ReferenceClassifier.h"

#include "rules/CardCode.h"
#include "rules/TableRecords.h"

#include <algorithm>

namespace cardtest {

namespace {

// Codes 54 apart are the same card of another deck: 60 and 6 both give point 7. Point 13 is the A,
// which RunStart also places below point 1.
int NaturalPoint(int code)
{
    int c = code % 54;
    return c == 52 ? 14 : c == 53 ? 15 : c % 13 + 1;
}

int NaturalSuit(int code)
{
    int c = code % 54;
    return c >= 52 ? 4 : c / 13;
}

// Level cards rank above the plain points 1 to 13 and below both jokers.
int Value(int point, int level)
{
    if (point == 14)
        return 41;
    if (point == 15)
        return 42;
    return point == level ? 40 : point;
}

// Is the multiset of points (count per point) a run of `length` points `width` deep? Gives the
// run's natural starting point, 0 for the A-low run, -1 when not.
int RunStart(const int (&byPoint)[16], int n, int length, int width)
{
    if (n != length * width)
        return -1;
    // The last start ends its run at point 13, so no run reaches the jokers: five long, the starts
    // are 0 to 9, and 0 means points 13, 1, 2, 3, 4. As n equals length times width, a match
    // leaves no card over.
    for (int start = 0; start <= 14 - length; ++start) {
        bool match = true;
        for (int k = 0; k < length && match; ++k)
            match = byPoint[start == 0 ? (k == 0 ? 13 : k) : start + k] == width;
        if (match)
            return start;
    }
    return -1;
}

void AddReadingsOf(const std::vector<int>& points, const std::vector<int>& naturalPoints,
    const std::vector<int>& naturalSuits, bool wildIsJoker, int level,
    std::map<int, std::set<int>>& out)
{
    int n = static_cast<int>(points.size());
    int byPoint[16] = {};
    int distinct = 0;
    for (int p : points)
        distinct += byPoint[p]++ == 0;
    int naturalByPoint[16] = {};
    for (int p : naturalPoints)
        ++naturalByPoint[p];
    bool anyJoker = byPoint[14] || byPoint[15];

    // The triple with a pair is the one type whose wild cards may stand for jokers; each of its
    // parts holds a natural card.
    if (n == 5 && distinct == 2) {
        // Two points among five cards may also split four and one; then both stay -1 and nothing
        // is added. Only the triple's point counts in the value.
        int triple = -1;
        int pair = -1;
        for (int p = 1; p < 16; ++p) {
            if (byPoint[p] == 3)
                triple = p;
            if (byPoint[p] == 2)
                pair = p;
        }
        if (triple > 0 && pair > 0 && naturalByPoint[triple] && naturalByPoint[pair])
            out[CARDTYPE_TRIPLE_PAIR].insert(Value(triple, level) * 10000);
    }
    if (wildIsJoker)
        return;

    if (n >= 2 && distinct == 1 && !naturalPoints.empty()) {
        int v = Value(points.front(), level);
        if (n == 2)
            out[CARDTYPE_PAIR].insert(v);
        if (n == 3)
            out[CARDTYPE_TRIPLE].insert(v);
        // Each card beyond four adds 10000, more than any point value, so five of point 1 (10001)
        // outrank four level cards (40).
        if (n == 4 || n == 5)
            out[CARDTYPE_BOMB].insert(v + 10000 * (n - 4));
        if (n >= 6 && n <= 10)
            out[CARDTYPE_BIG_BOMB].insert(v + 10000 * (n - 4));
    }
    if (n == 4 && byPoint[14] == 2 && byPoint[15] == 2 && naturalPoints.size() == 4)
        out[CARDTYPE_FOUR_JOKERS].insert(1);
    if (anyJoker)
        return;
    if (n == 5) {
        int start = RunStart(byPoint, n, 5, 1);
        if (start >= 0) {
            out[CARDTYPE_STRAIGHT].insert(100 + start);
            // Only natural cards are compared, as a wild card takes whatever suit is needed. The
            // hand keeps its plain straight reading as well.
            bool oneSuit = std::all_of(naturalSuits.begin(), naturalSuits.end(),
                [&](int s) { return s == naturalSuits.front(); });
            if (oneSuit)
                out[CARDTYPE_STRAIGHT_FLUSH].insert(100 + start);
        }
    }
    if (n == 6) {
        int start = RunStart(byPoint, n, 3, 2);
        if (start >= 0)
            out[CARDTYPE_PAIR_STRAIGHT].insert(3000 + start);
        start = RunStart(byPoint, n, 2, 3);
        if (start >= 0)
            out[CARDTYPE_TRIPLE_STRAIGHT].insert(start == 0 ? 1000 : 2000 + start);
    }
}

// Depth first over 15 points for each wild card, so two wild cards make 225 hands. Once one stands
// for a joker the flag stays set for the rest of that branch. Each push is popped again, leaving
// points as the caller had it, and the sets absorb hands that differ only in order.
void Assign(std::vector<int>& points, int wildLeft, bool wildIsJoker, const std::vector<int>& naturalPoints,
    const std::vector<int>& naturalSuits, int level, std::map<int, std::set<int>>& out)
{
    if (wildLeft == 0) {
        AddReadingsOf(points, naturalPoints, naturalSuits, wildIsJoker, level, out);
        return;
    }
    for (int p = 1; p <= 15; ++p) {
        points.push_back(p);
        Assign(points, wildLeft - 1, wildIsJoker || p >= 14, naturalPoints, naturalSuits, level, out);
        points.pop_back();
    }
}

} // namespace

std::vector<RefCard> RefSelection(const std::vector<int>& codes, int level, bool wildOn)
{
    std::vector<RefCard> cards;
    bool allWild = !codes.empty();
    for (int code : codes) {
        bool wild = wildOn && RefWild(code, level);
        cards.push_back({ code, wild });
        allWild = allWild && wild;
    }
    // With no natural card to lean on, wild cards count as plain level cards: two of them are a
    // pair of value 40.
    if (allWild)
        for (auto& c : cards)
            c.wild = false;
    return cards;
}

// An empty selection gives an empty map.
std::map<int, std::set<int>> RefReadings(const std::vector<RefCard>& cards, int level)
{
    std::map<int, std::set<int>> out;
    if (cards.size() == 1) {
        // A lone card is a single whatever it is; a wild one counts as a level card.
        int code = cards[0].code;
        out[CARDTYPE_SINGLE].insert(cards[0].wild ? 40 : Value(NaturalPoint(code), level));
        return out;
    }
    std::vector<int> naturalPoints;
    std::vector<int> naturalSuits;
    int wild = 0;
    for (const auto& c : cards) {
        if (c.wild) {
            ++wild;
        } else {
            naturalPoints.push_back(NaturalPoint(c.code));
            naturalSuits.push_back(NaturalSuit(c.code));
        }
    }
    std::vector<int> points = naturalPoints;
    Assign(points, wild, false, naturalPoints, naturalSuits, level, out);
    return out;
}

std::map<int, int> RefClassify(const std::vector<int>& codes, int level, bool wildOn)
{
    std::map<int, int> kept;
    int n = static_cast<int>(codes.size());
    for (const auto& [type, values] : RefReadings(RefSelection(codes, level, wildOn), level)) {
        if (type == CARDTYPE_BIG_BOMB && n > 8)
            continue;
        // Wild cards can leave several values for a type. Points 3, 3, 7, 7 and a wild card read
        // as triple with pair at 30000 or 70000, and 70000 is kept; points 3, 3, 4, 4 and two wild
        // cards read as pair straight at 3002 or 3003, and 3002 is kept.
        bool highest = type == CARDTYPE_PAIR || type == CARDTYPE_TRIPLE_PAIR || type == CARDTYPE_STRAIGHT
            || type == CARDTYPE_STRAIGHT_FLUSH;
        kept[type] = highest ? *values.rbegin() : *values.begin();
    }
    return kept;
}

int RefPoint(int code)
{
    return NaturalPoint(code);
}

// One card of each deck: at level 1, codes 26 and 80.
bool RefWild(int code, int level)
{
    return NaturalPoint(code) == level && NaturalSuit(code) == 2;
}

int RefValue(int code, int level)
{
    return Value(NaturalPoint(code), level);
}

// The mask holds the types this one may be played on, its own included; an unlisted type gets 0.
int RefBeatMask(int type)
{
    static const std::map<int, int> kMasks { { 0x1, 0x1 }, { 0x2, 0x2 }, { 0x4, 0x4 }, { 0x20, 0x20 }, { 0x40, 0x40 },
        { 0x100, 0x100 }, { 0x200, 0x200 }, { 0x1000, 0x1367 }, { 0x4000, 0x5367 }, { 0x8000, 0xD367 },
        { 0x80000, 0x8D367 } };
    auto it = kMasks.find(type);
    return it == kMasks.end() ? 0 : it->second;
}

// A different type within the mask wins whatever the values; the same type needs a strictly higher
// value, so a tie fails. A lastType of 0 passes any mask, so every nonzero type beats it.
bool RefBeats(int type, int value, int lastType, int lastValue)
{
    return (lastType & RefBeatMask(type)) == lastType
        && (type != lastType || static_cast<unsigned>(value) > static_cast<unsigned>(lastValue));
}

} // namespace cardtest
