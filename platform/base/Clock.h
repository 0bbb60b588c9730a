// One clock behind every reading of time, every sleep, wait time-out and timer.
// Real by default; tests use the manual clock (time moves only when they advance it) and
// the end-to-end runs a scaled clock (time runs N times faster; every process of a run reads
// VINQ_CLOCK="scaled:<N>:<origin ms since 1970>" so they agree on the date and time).
// Any thread reads the clock; tests switch and advance it from their own thread.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <ctime>

enum class ClockMode { Real, Manual, Scaled };

class PlatformClock {
public:
    static ClockMode Mode();
    static void UseReal();
    // Manual: the tick count starts at startMs and the wall clock at epochMs (ms since 1970).
    static void UseManual(uint64_t startMs = 1000000, int64_t epochMs = 1798761600000LL);
    static void Advance(uint64_t ms);
    static void SetEpochMs(int64_t epochMs);
    static void UseScaled(double factor, int64_t originEpochMs);
    // Reads VINQ_CLOCK; called once at process start by programs that honour it.
    static void ConfigureFromEnvironment();

    // Monotonic milliseconds and microseconds of platform time.
    static uint64_t NowMs();
    static uint64_t NowUs();
    // Wall clock in milliseconds since 1970 (UTC) of platform time.
    static int64_t EpochMs();
    // Real seconds that correspond to ms of platform time (for waits); negative = forever
    // (the manual clock never runs out by itself).
    static double RealSecondsFor(uint64_t ms);
    static double Factor();
};

DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void Sleep(DWORD ms);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);

// time() and localtime() of platform time (the C library's own names stay untouched).
int64_t PlatformTime(int64_t* out = nullptr);
bool PlatformLocalTime(int64_t seconds, struct tm* out);
