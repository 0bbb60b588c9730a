// The table's source of chance for the shuffle, the drawn numbers and the member rolls. By
// default the operating system's random source; tests hand the table a seeded one. System()
// keeps no state and serves every thread; any other source belongs to its table's thread.
#pragma once

#include <cstdint>
#include <random>

namespace vinq::rules {

class TableRandom {
public:
    virtual ~TableRandom() = default;
    virtual uint32_t Next() = 0;
    // Uniform in 0..n-1 (0 for n of 1 or less).
    int Below(int n);
    // The process-wide generator over the system's random source.
    static TableRandom& System();
};

class SeededRandom : public TableRandom {
public:
    explicit SeededRandom(uint64_t seed) : m_engine(seed) {}
    uint32_t Next() override { return static_cast<uint32_t>(m_engine()); }

private:
    std::mt19937 m_engine;
};

} // namespace vinq::rules
