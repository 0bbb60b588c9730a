// A trick as a scripted player plays it at the stand-in server: the codes it reads and sends,
// its play and pass records, and the reading of its cards by the card rules, as the client's
// own play button judges them. Header only; the user links the rules.
#pragma once

#include "rules/CardTable.h"
#include "rules/TableRecords.h"
#include "tests/support/ScriptedClient.h"

#include <algorithm>
#include <cstring>
#include <vector>

constexpr int kHandStartCode = 211040;
constexpr int kTableNotifyCode = 229500;
constexpr int kPlayCode = 19840338;
constexpr int kPassCode = 19840339;
// A table message's head (room, user, code, wait flag, data length) before its data.
constexpr int kTableMessageHead = 20;
// All a table message carries of the play record's 320 bytes.
constexpr int kPlayRecordSize = 256;
constexpr int kPassRecordSize = 56;

// The play of the chair; the chair after it acts next.
inline ScriptBytes ScriptedPlayRecord(int chair, const CardCombination& play)
{
    ScriptBytes record(kPlayRecordSize, 0);
    ScriptedClient::Put(record, 12, chair);
    ScriptedClient::Put(record, 20, (chair + 3) % 4);
    std::memcpy(record.data() + 48, &play, kPlayRecordSize - 48);
    return record;
}

// The pass of the chair after the last play's chair.
inline ScriptBytes ScriptedPassRecord(int chair, int lastChair)
{
    ScriptBytes record(kPassRecordSize, 0);
    ScriptedClient::Put(record, 8, chair);
    ScriptedClient::Put(record, 16, lastChair);
    return record;
}

// The strongest reading of the cards at the level, or of those beating `beating` when given;
// false when there is none.
inline bool ReadCards(int level, const std::vector<int>& cards, const CardCombination* beating, CardCombination* play)
{
    CCardTable rules(-1, -1, 1, 4, 1, 0, 3);
    rules.SetCurrentLevel(level);
    std::vector<int> slots(HAND_SLOTS, -1);
    std::copy_n(cards.begin(), std::min<size_t>(cards.size(), HAND_SLOTS), slots.begin());
    CombinationList list {};
    if (!rules.FindCombinations(slots.data(), &list, CARDTYPE_ALL))
        return false;
    if (!(beating ? rules.KeepStrongestBeating(beating, &list) : rules.KeepStrongest(&list)))
        return false;
    *play = list.items[0];
    return true;
}
