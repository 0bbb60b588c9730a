#include "engine/core/EngineClock.h"

#include "platform/base/Clock.h"

using vinq::core::EngineClockSource;

namespace {

LONGLONG PlatformCounter()
{
    LARGE_INTEGER count {};
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

LONGLONG PlatformFrequency()
{
    LARGE_INTEGER frequency {};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

DWORD PlatformTicks() { return GetTickCount(); }

const EngineClockSource kPlatformSource { PlatformCounter, PlatformFrequency, PlatformTicks };

struct ClockState {
    const EngineClockSource* source { &kPlatformSource };
    int mode { vinq::core::CLOCK_TICK_COUNT };
    unsigned last { 0 };
    bool started { false };
    int64_t frequency { 0 };
    int64_t counterOrigin { 0 };
    int64_t previous { 0 };
    DWORD tickOrigin { 0 };
};

ClockState& State()
{
    static ClockState state;
    return state;
}

// Milliseconds since the first reading by the tick count, across one wrap of its 32 bits.
int64_t TicksSinceOrigin(ClockState& s)
{
    DWORD t = s.source->tickCount();
    if (t >= s.tickOrigin)
        return static_cast<int64_t>(t - s.tickOrigin);
    return static_cast<int64_t>(0xFFFFFFFFu - s.tickOrigin) + t;
}

unsigned ReadCounter(ClockState& s)
{
    if (!s.started) {
        s.started = true;
        s.frequency = s.source->frequency();
        s.counterOrigin = s.source->counter();
        s.tickOrigin = s.source->tickCount();
        // Above the first reading's 0, so that the tick path gives that first 0.
        s.previous = s.counterOrigin;
    }
    int64_t ms = s.frequency > 0 ? (s.source->counter() - s.counterOrigin) * 1000 / s.frequency : 0;
    if (ms >= s.previous)
        s.previous = ms;
    else
        s.previous = TicksSinceOrigin(s);
    return static_cast<unsigned>(s.previous);
}

} // namespace

int EngineClock::Mode() { return State().mode; }

void EngineClock::SetMode(int mode) { State().mode = mode; }

unsigned EngineClock::Now()
{
    ClockState& s = State();
    s.last = s.mode == vinq::core::CLOCK_TICK_COUNT ? s.source->tickCount() : ReadCounter(s);
    return s.last;
}

unsigned EngineClock::Last() { return State().last; }

void EngineClock::ResetForTesting(const EngineClockSource* source)
{
    State() = ClockState {};
    State().source = source ? source : &kPlatformSource;
}
