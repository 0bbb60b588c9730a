/*
 * Turns card names into codes and codes into the fixed slot arrays that the rules calls read, and
 * collects the cards of a record for comparison.
 */
#include "CardTestUtil.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

namespace cardtest {

int Code(const std::string& name)
{
    std::string n = name;
    int pack = 0;
    if (!n.empty() && n.back() == '\'') {
        pack = 1;
        n.pop_back();
    }
    if (n == "SJ")
        return 52 + 54 * pack;
    if (n == "BJ")
        return 53 + 54 * pack;
    const std::string ranks = "23456789TJQKA";
    const std::string suits = "DCHS";
    if (n.size() != 2 || ranks.find(n[0]) == std::string::npos || suits.find(n[1]) == std::string::npos)
    {
        // This fails the test but doesn't stop it: the -1 then reads as an empty slot.
        ADD_FAILURE() << "bad card name " << name;
        return -1;
    }
    // For example "7C'" gives 1 * 13 + 5 + 54 = 72.
    return static_cast<int>(suits.find(n[1]) * 13 + ranks.find(n[0])) + 54 * pack;
}

std::vector<int> Codes(const std::string& names)
{
    std::istringstream in(names);
    std::vector<int> codes;
    std::string name;
    while (in >> name)
        codes.push_back(Code(name));
    return codes;
}

std::array<int, HAND_SLOTS> Slots(const std::vector<int>& codes)
{
    std::array<int, HAND_SLOTS> slots;
    slots.fill(-1);
    // Codes beyond the last slot are dropped.
    for (size_t i = 0; i < codes.size() && i < slots.size(); ++i)
        slots[i] = codes[i];
    return slots;
}

std::array<int, HAND_SLOTS> Slots(const std::string& names)
{
    return Slots(Codes(names));
}

int WildCode(int level, int pack)
{
    // Hearts start at 26, so level 13 in the second pack gives 26 + 12 + 54 = 92.
    return 26 + level - 1 + 54 * pack;
}

std::vector<int> RecordCards(const CardCombination& record)
{
    std::vector<int> cards;
    for (int code : record.nCards)
        if (code != -1)
            cards.push_back(code);
    return cards;
}

// Sorts its own copies, so order is ignored but duplicates still count.
bool SameCards(std::vector<int> a, std::vector<int> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace cardtest
