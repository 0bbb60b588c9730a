// An independent reading of the Guandan combinations: every wild card is tried as every point
// it may stand for, and each type is tested by its definition. Slow and plain on purpose.
#pragma once

#include <map>
#include <set>
#include <vector>

namespace cardtest {

struct RefCard {
    int code;
    bool wild;
};

// Wild flags as a rules object at this level sees the selection (all-wild reads as plain).
std::vector<RefCard> RefSelection(const std::vector<int>& codes, int level, bool wildOn);

// Every value of every reading, by type, of exactly these cards.
std::map<int, std::set<int>> RefReadings(const std::vector<RefCard>& cards, int level);

// The reading each type keeps when a selection is classified: type -> value.
std::map<int, int> RefClassify(const std::vector<int>& codes, int level, bool wildOn);

// A card's point (1 the "2" .. 13 the A, 14 and 15 the jokers), whether it is the level's heart,
// and its value at the level (the level's point 40, the jokers 41 and 42).
int RefPoint(int code);
bool RefWild(int code, int level);
int RefValue(int code, int level);

// The types a combination of the type beats (0 for none), and whether a combination beats the
// last one: the last one's type is among those, and a type of its own is beaten by a higher value.
int RefBeatMask(int type);
bool RefBeats(int type, int value, int lastType, int lastValue);

} // namespace cardtest
