#include "platform/base/Clock.h"

#include "platform/base/Settings.h"
#include "platform/base/Sync.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <time.h>

using vinq::base::NotifyClockWaiters;
using vinq::base::WaitForCondition;
using vinq::base::WaitLock;

namespace {

struct ClockState {
    std::mutex lock;
    ClockMode mode { ClockMode::Real };
    uint64_t manualUs { 0 };
    int64_t manualEpochUs { 0 };
    double factor { 1.0 };
    int64_t originEpochMs { 0 };
};

ClockState& State()
{
    static ClockState state;
    return state;
}

uint64_t RealMonotonicUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

int64_t RealEpochUs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Scaled platform wall time: the origin plus the real time since it, N times over.
int64_t ScaledEpochUs(const ClockState& s)
{
    int64_t origin = s.originEpochMs * 1000;
    return origin + static_cast<int64_t>(static_cast<double>(RealEpochUs() - origin) * s.factor);
}

// The tick count of a scaled clock runs from a fixed value at the origin.
constexpr uint64_t kScaledTickBaseUs = 10000000000ull;

void SystemTimeFromTm(const tm& t, int ms, LPSYSTEMTIME out)
{
    out->wYear = static_cast<WORD>(t.tm_year + 1900);
    out->wMonth = static_cast<WORD>(t.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(t.tm_wday);
    out->wDay = static_cast<WORD>(t.tm_mday);
    out->wHour = static_cast<WORD>(t.tm_hour);
    out->wMinute = static_cast<WORD>(t.tm_min);
    out->wSecond = static_cast<WORD>(t.tm_sec);
    out->wMilliseconds = static_cast<WORD>(ms);
}

} // namespace

ClockMode PlatformClock::Mode()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().mode;
}

void PlatformClock::UseReal()
{
    {
        std::lock_guard<std::mutex> guard(State().lock);
        State().mode = ClockMode::Real;
        State().factor = 1.0;
    }
    NotifyClockWaiters();
}

void PlatformClock::UseManual(uint64_t startMs, int64_t epochMs)
{
    {
        std::lock_guard<std::mutex> guard(State().lock);
        State().mode = ClockMode::Manual;
        State().manualUs = startMs * 1000;
        State().manualEpochUs = epochMs * 1000;
        State().factor = 1.0;
    }
    NotifyClockWaiters();
}

void PlatformClock::Advance(uint64_t ms)
{
    {
        std::lock_guard<std::mutex> guard(State().lock);
        if (State().mode != ClockMode::Manual)
            return;
        State().manualUs += ms * 1000;
        State().manualEpochUs += static_cast<int64_t>(ms) * 1000;
    }
    NotifyClockWaiters();
}

void PlatformClock::SetEpochMs(int64_t epochMs)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().manualEpochUs = epochMs * 1000;
}

void PlatformClock::UseScaled(double factor, int64_t originEpochMs)
{
    {
        std::lock_guard<std::mutex> guard(State().lock);
        State().mode = ClockMode::Scaled;
        State().factor = factor > 0 ? factor : 1.0;
        State().originEpochMs = originEpochMs;
    }
    NotifyClockWaiters();
}

void PlatformClock::ConfigureFromEnvironment()
{
    std::optional<std::string> value = vinq::base::ReadSetting(vinq::base::Setting::Clock);
    if (!value)
        return;
    const std::string& text = *value;
    if (text.rfind("scaled:", 0) == 0) {
        char* end = nullptr;
        double factor = std::strtod(text.c_str() + 7, &end);
        int64_t origin = 0;
        if (end && *end == ':')
            origin = std::strtoll(end + 1, nullptr, 10);
        if (origin <= 0)
            origin = RealEpochUs() / 1000;
        UseScaled(factor, origin);
    } else if (text == "manual") {
        UseManual();
    }
}

uint64_t PlatformClock::NowUs()
{
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    switch (s.mode) {
    case ClockMode::Manual:
        return s.manualUs;
    case ClockMode::Scaled:
        return kScaledTickBaseUs + static_cast<uint64_t>(ScaledEpochUs(s) - s.originEpochMs * 1000);
    case ClockMode::Real:
        break;
    }
    return RealMonotonicUs();
}

uint64_t PlatformClock::NowMs() { return NowUs() / 1000; }

int64_t PlatformClock::EpochMs()
{
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    switch (s.mode) {
    case ClockMode::Manual:
        return s.manualEpochUs / 1000;
    case ClockMode::Scaled:
        return ScaledEpochUs(s) / 1000;
    case ClockMode::Real:
        break;
    }
    return RealEpochUs() / 1000;
}

double PlatformClock::Factor()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().factor;
}

double PlatformClock::RealSecondsFor(uint64_t ms)
{
    std::lock_guard<std::mutex> guard(State().lock);
    if (State().mode == ClockMode::Manual)
        return -1.0;
    return static_cast<double>(ms) / 1000.0 / State().factor;
}

DWORD GetTickCount() { return static_cast<DWORD>(PlatformClock::NowMs()); }
ULONGLONG GetTickCount64() { return PlatformClock::NowMs(); }
DWORD timeGetTime() { return static_cast<DWORD>(PlatformClock::NowMs()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = static_cast<LONGLONG>(PlatformClock::NowUs());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1000000;
    return TRUE;
}

void Sleep(DWORD ms)
{
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::unique_lock<std::mutex> lock(WaitLock());
    WaitForCondition(lock, [] { return false; }, ms);
}

int64_t PlatformTime(int64_t* out)
{
    int64_t seconds = PlatformClock::EpochMs() / 1000;
    if (out)
        *out = seconds;
    return seconds;
}

bool PlatformLocalTime(int64_t seconds, struct tm* out)
{
    time_t t = static_cast<time_t>(seconds);
    return out && localtime_r(&t, out) != nullptr;
}

void GetLocalTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    int64_t ms = PlatformClock::EpochMs();
    tm t {};
    PlatformLocalTime(ms / 1000, &t);
    SystemTimeFromTm(t, static_cast<int>(ms % 1000), time);
}

void GetSystemTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    int64_t ms = PlatformClock::EpochMs();
    time_t seconds = static_cast<time_t>(ms / 1000);
    tm t {};
    gmtime_r(&seconds, &t);
    SystemTimeFromTm(t, static_cast<int>(ms % 1000), time);
}
