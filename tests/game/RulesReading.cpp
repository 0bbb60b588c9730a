/*
 * Reads a card list with a rules object built anew for each call, so no level carries over between
 * calls or from the global rules. Every function starts from zeroed records, and an empty
 * CardCombination or false means that no play was found.
 */
#include "tests/game/RulesReading.h"

#include "rules/CardTable.h"

namespace {

struct LevelRules {
    explicit LevelRules(int level) { rules.SetCurrentLevel(level); }
    CCardTable rules { -1, -1, 1, 4, 1, 0, 3 };
};

} // namespace

CardCombination StrongestReading(const int* cards, int level)
{
    LevelRules t(level);
    CombinationList list {};
    // The list is narrowed only if something was found, and its first item is read only after both
    // steps succeeded.
    if (!t.rules.FindCombinations(cards, &list, CARDTYPE_ALL) || !t.rules.KeepStrongest(&list))
        return CardCombination {};
    return list.items[0];
}

bool ReadingBeats(const int* cards, const CardCombination& last, int level)
{
    LevelRules t(level);
    CombinationList list {};
    return t.rules.FindCombinations(cards, &list, CARDTYPE_ALL) && t.rules.KeepStrongestBeating(&last, &list);
}

CardCombination RulesOffer(const int* cards, const CardCombination& above, int level, int type)
{
    LevelRules t(level);
    int counts[POINT_SLOTS] {};
    int wild = 0;
    t.rules.CountByPoint(cards, counts, &wild);
    // The finder takes the play to beat and returns its offer in the same record, hence the copy.
    CardCombination record = above;
    const int found = type == CARDTYPE_TRIPLE_PAIR ? t.rules.FindTriplePair(cards, counts, wild, &record)
                                                   : t.rules.FindBigBomb(cards, counts, wild, &record, 0);
    return found ? record : CardCombination {};
}
