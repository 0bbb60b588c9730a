// Cards by name for the rules tests: "5H" is the 5 of hearts of the first pack, "5H'" of the
// second; "SJ"/"BJ" the jokers. Ranks 23456789TJQKA, suits DCHS.
#pragma once

#include "rules/CardCode.h"
#include "rules/CardTable.h"
#include "rules/TableRecords.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace cardtest {

int Code(const std::string& name);
std::vector<int> Codes(const std::string& names);   // space-separated names

// 33 slots, the codes at the front, -1 after them.
std::array<int, HAND_SLOTS> Slots(const std::vector<int>& codes);
std::array<int, HAND_SLOTS> Slots(const std::string& names);

// The heart of the level's point of one pack: the wild card when wild cards are on.
int WildCode(int level, int pack = 0);

std::vector<int> RecordCards(const CardCombination& record);
bool SameCards(std::vector<int> a, std::vector<int> b);

// A rules object as the client builds one, at a level.
struct RulesAt : CCardTable {
    explicit RulesAt(int level, int options = 1)
        : CCardTable(-1, -1, 1, 4, options, 0, 3)
    {
        SetCurrentLevel(level);
    }
};

} // namespace cardtest
