// The chairs of the Guandan table and their order. Turn order runs to the lower chair
// number: the chair after c is PrevChair(c), the one before it NextChair(c); partners sit two
// apart. Both also take -1 (no chair): NextChair(-1) is 0, PrevChair(-1) is 2. Any thread.
#pragma once

constexpr int TABLE_CHAIRS = 4;

constexpr bool IsTableChair(int nChair) { return nChair >= 0 && nChair < TABLE_CHAIRS; }
constexpr int NextChair(int nChair) { return (nChair + 1 + TABLE_CHAIRS) % TABLE_CHAIRS; }
constexpr int PrevChair(int nChair) { return (nChair + 3 + TABLE_CHAIRS) % TABLE_CHAIRS; }
