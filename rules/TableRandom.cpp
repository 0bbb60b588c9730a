#include "rules/TableRandom.h"

#include "net/NetHelpers.h"

namespace vinq::rules {

namespace {

class SystemRandom : public TableRandom {
public:
    uint32_t Next() override
    {
        uint32_t value = 0;
        RandomBytes(reinterpret_cast<BYTE*>(&value), sizeof(value));
        return value;
    }
};

} // namespace

int TableRandom::Below(int n)
{
    if (n <= 1)
        return 0;
    // Drop the top of the range so that every residue is equally likely.
    uint32_t span = static_cast<uint32_t>(n);
    uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    uint32_t x;
    do {
        x = Next();
    } while (x >= limit);
    return static_cast<int>(x % span);
}

TableRandom& TableRandom::System()
{
    static SystemRandom system;
    return system;
}

} // namespace vinq::rules
