/*
 * Maps scores to levels through fixed thresholds and derives a table's multiplier and deposit base
 * from the smallest value among its chairs. ValueFromMinimum goes from that minimum through
 * LevelFromScore to a value table, while BaseFromMinimum rounds down to a power of two. The
 * remaining helpers look up names, test flags, draw numbers and measure time. They keep no state
 * here, but the draws re-seed the C runtime generator.
 */
#include "rules/TableHelpers.h"

#include "platform/base/CRuntime.h"
#include "platform/base/Clock.h"

#include <cstring>

namespace {

const int kScoreTableA[20] = { 0, 10, 30, 60, 100, 200, 400, 640, 920, 1240, 2140, 4640, 7390,
    10390, 13640, 20640, 35640, 51640, 68640, 86640 };
const int kScoreTableB[20] = { 0, 10, 30, 60, 100, 200, 400, 640, 920, 1240, 2480, 5000, 9000,
    15000, 25000, 50000, 100000, 200000, 400000, 800000 };
const int kLevelValues[20] = { 1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160,
    170, 180, 190 };

// Scans from the top, so thresholds must ascend. With table A, base 2 and score 450, 400 * 2 is
// too high and 200 * 2 fits, giving level 5. The product is 64-bit because large bases would
// overflow an int.
int LevelOver(const int (&table)[20], int score, int base)
{
    if (score <= 0)
        return 0;
    for (int i = 19; i > 0; --i)
        if (static_cast<int64_t>(score) >= static_cast<int64_t>(base) * table[i])
            return i;
    return 0;
}

int Smallest(const int* values, int n)
{
    if (n <= 0)
        return 0;
    int m = values[0];
    for (int i = 1; i < n; ++i)
        if (values[i] < m)
            m = values[i];
    return m;
}

} // namespace

int LevelFromScore(int score, int base)
{
    return LevelOver(kScoreTableA, score, base);
}

int LevelFromScoreHigh(int score, int base)
{
    return LevelOver(kScoreTableB, score, base);
}

int ValueFromMinimum(const int* values, int n, int base)
{
    return kLevelValues[LevelFromScore(Smallest(values, n), base)];
}

// A minimum of 1500 becomes 15, whose largest power of two is 8; secondId 25 scales it by 3 to 24.
// Minimums below 100 count as 100.
int BaseFromMinimum(const int* values, int secondId, int n)
{
    int m = Smallest(values, n);
    if (m < 100)
        m = 100;
    m /= 100;
    int power = 1;
    while (power <= m / 2)
        power *= 2;
    return power * (secondId / 10 + 1);
}

// An unknown key leaves out untouched, so callers preset it.
int FindUserName(const NameMap& names, uint32_t key, char* out)
{
    auto it = names.find(key);
    if (it == names.end())
        return 0;
    const char* name = it->second.szName;
    size_t len = strnlen(name, sizeof(it->second.szName) - 1);
    memcpy(out, name, len);
    out[len] = '\0';
    return 1;
}

void LookupUserName(const NameMap& names, uint32_t key, char* out)
{
    FindUserName(names, key, out);
}

int AllHaveFlags(const int* values, int n, int mask)
{
    for (int i = 0; i < n; ++i)
        if ((values[i] & mask) != mask)
            return 0;
    return 1;
}

int AnyHasFlags(const int* values, int n, int mask)
{
    for (int i = 0; i < n; ++i)
        if ((values[i] & mask) == mask)
            return 1;
    return 0;
}

void FillMinusOne(int* values, int n)
{
    for (int i = 0; i < n; ++i)
        values[i] = -1;
}

int SumInts(const int* values, int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += values[i];
    return sum;
}

int RandomBelow(int n)
{
    PlatformSrand(static_cast<unsigned>(PlatformTime()));
    return n > 0 ? PlatformRand() % n : 0;
}

int RollTwoDice(int* first, int* second, int seedOffset)
{
    PlatformSrand(static_cast<unsigned>(PlatformTime() + seedOffset * 1000));
    *first = PlatformRand() % 6 + 1;
    *second = PlatformRand() % 6 + 1;
    return 1;
}

// Minutes are the total, not a remainder: 125 seconds gives 2. Elapsed time equal to cap still
// counts.
int ElapsedSince(DWORD start, int* seconds, int* minutes, int cap)
{
    if (start == 0) {
        *seconds = 0;
        *minutes = 0;
        return 0;
    }
    DWORD elapsed = (GetTickCount() - start) / 1000;
    *seconds = elapsed > static_cast<DWORD>(cap) ? 0 : static_cast<int>(elapsed);
    *minutes = *seconds / 60;
    return 1;
}
