// Server-half fixtures: a table with four seated players, a room settings file of the test's
// own, and a generator that makes the deal produce a chosen deck.
#pragma once

#include "rules/CardTable.h"
#include "rules/TableRandom.h"

#include <string>
#include <vector>

namespace tabletest {

// The program folder of the test process (settings file and deposit logs live there).
const std::string& ServerDir();
// Removes the settings file; every setting reads its default.
void ClearSettings();
void SetSetting(const char* section, int roomId, int value);
void SetMemberSetting(const char* key, int value);

constexpr int kRoom = 77;

// Start-check arguments that let any seated table start.
StartParams OpenParams();

// Seats users 1001..1004 in chairs 0..3.
void SeatFour(CTableBase& table, int score = 100, int deposit = 1000);

// Makes Fisher-Yates over 108 cards produce the given deck.
class DeckRandom : public vinq::rules::TableRandom {
public:
    explicit DeckRandom(std::vector<int> deck);
    uint32_t Next() override;

private:
    std::vector<int> m_target;
    std::vector<int> m_current;
    int m_step { 107 };
};

// A deck in which the given codes land at chairs: deck position 4r + c goes to chair c.
std::vector<int> DeckGiving(const std::vector<std::pair<int, int>>& codeToChair);

// Plays back a fixed list of draws, then zeros.
class ScriptedRandom : public vinq::rules::TableRandom {
public:
    explicit ScriptedRandom(std::vector<uint32_t> values) : m_values(std::move(values)) {}
    uint32_t Next() override { return m_next < m_values.size() ? m_values[m_next++] : 0; }

private:
    std::vector<uint32_t> m_values;
    size_t m_next { 0 };
};

} // namespace tabletest
