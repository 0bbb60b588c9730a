// The engine's process-wide millisecond clock. Mode 1 reads the system tick count; every
// other mode (the game uses 2) reads the performance counter, counts from its first reading
// (which is 0) and falls back to the tick count when the counter runs backwards. The mode
// also decides the host view's frame timer and how late applies catch up. Both read through
// the platform's clock, so the manual and scaled clocks drive it. UI thread only.
#pragma once

#include "platform/base/WinTypes.h"

namespace vinq::core {

constexpr int CLOCK_TICK_COUNT = 1;
constexpr int CLOCK_PERFORMANCE_COUNTER = 2;

// What the clock reads. Tests hand it readings of their own, for a counter that runs
// backwards or a tick count that wraps.
struct EngineClockSource {
    LONGLONG (*counter)();
    LONGLONG (*frequency)();
    DWORD (*tickCount)();
};

} // namespace vinq::core

class EngineClock {
public:
    static int Mode();
    // Takes effect at the next reading; a change of mode changes the base of the readings.
    static void SetMode(int mode);
    static unsigned Now();
    // The last value Now returned.
    static unsigned Last();

    // Tests: mode 1, no reading taken yet, and the readings from source (null: the
    // platform's).
    static void ResetForTesting(const vinq::core::EngineClockSource* source = nullptr);
};
