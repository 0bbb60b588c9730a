// What the client's rules make of a card list at a level: the tests' reading of a hand,
// independent of the scene's search.
#pragma once

#include "rules/TableRecords.h"

// The strongest reading of the 33-code list; type 0 when it is no play.
CardCombination StrongestReading(const int* cards, int level);
// Whether some reading of the list beats the play.
bool ReadingBeats(const int* cards, const CardCombination& last, int level);
// What the rules' finder of the type (triple with pair, or big bomb of any size) offers above
// the record, without the game's refusals; type 0 when nothing.
CardCombination RulesOffer(const int* cards, const CardCombination& above, int level, int type);
