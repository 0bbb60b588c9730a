// The hand journals of one table's match replayed against a reading of the rules of its own:
// the deal, the tribute (who pays whom, which card, who resists, the returns), every play
// classified by the brute-force reference classifier and beating the one before, the turn
// order, the end of each trick, the places, and the levels and points by a settlement table
// kept here. Nothing of it calls the rules library.
#pragma once

#include "tests/support/HandJournal.h"

#include <array>
#include <string>
#include <vector>

namespace journal {

struct ReferenceRules {
    // The room's A rules.
    bool changshu { false };
    bool huoshan { false };
    // Self-play: every act is the server's own.
    bool allAutomatic { false };
    // The teams' levels at the table's first hand (chairs 0 and 2, chairs 1 and 3).
    std::array<int, 2> startLevels { 1, 1 };
};

// What the check saw, for the tests that need a match end or a tribute in it.
struct ReferenceCounts {
    int hands { 0 };
    int plays { 0 };
    int tributes { 0 };
    int resists { 0 };
    int matchEnds { 0 };
    int bombs { 0 };
};

// The hands in the order they were played; false with the first fault ("<file>:<line>: <what>").
// A refused record is a fault.
bool CheckJournal(const std::vector<JournalHand>& hands, const ReferenceRules& rules, ReferenceCounts* counts,
    std::string* error);

} // namespace journal
