// Small helpers shared by the table base, the Guandan table and the card rules: score-to-level
// lookups, the level-name map, flag tests over per-chair words and array fillers. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

// A level name as the name map holds it: an int, then NUL-terminated GBK text to the end.
struct NameRecord {
    int32_t nValue;
    char szName[32];
};
static_assert(sizeof(NameRecord) == 36);
static_assert(offsetof(NameRecord, szName) == 4);

// Keyed by level index; the caller owns the map.
typedef std::unordered_map<uint32_t, NameRecord> NameMap;

int LevelFromScore(int score, int base);
int LevelFromScoreHigh(int score, int base);
int ValueFromMinimum(const int* values, int n, int base);
// The base the smallest value gives, scaled by (secondId / 10 + 1).
int BaseFromMinimum(const int* values, int secondId, int n);
// out receives at most 32 bytes, always NUL-terminated.
int FindUserName(const NameMap& names, uint32_t key, char* out);
void LookupUserName(const NameMap& names, uint32_t key, char* out);
int AllHaveFlags(const int* values, int n, int mask);
int AnyHasFlags(const int* values, int n, int mask);
void FillMinusOne(int* values, int n);
int SumInts(const int* values, int n);

// Time-seeded draws of the system's C runtime: re-seeded from the clock on every call.
int RandomBelow(int n);
// Seeded from the time plus seedOffset thousands.
int RollTwoDice(int* first, int* second, int seedOffset);
// Whole seconds and minutes since a tick; 0 seconds past the cap. 0 when start is 0.
int ElapsedSince(DWORD start, int* seconds, int* minutes, int cap);
