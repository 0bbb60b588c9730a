// Test pump over the manual clock: advance time, then deliver what is due in Windows'
// order (sent, posted, input, paint, timers), dispatching each message on this thread
// through the thread's message filter, as every loop of the layer does. A pump belongs to
// the test thread that owns the windows it drives.
#pragma once

#include "platform/user/User.h"

#include <cstdint>
#include <functional>

namespace vinq::user {

class MessagePump {
public:
    // Switches the platform clock to manual time.
    static void UseManualClock(uint64_t startMs = 1000000) { PlatformClock::UseManual(startMs); }

    // Dispatches until nothing is left to retrieve; returns the number dispatched.
    // A WM_QUIT ends the pump and is remembered.
    int Pump();
    // Advances the clock by ms in one step, then pumps.
    int Advance(uint64_t ms);
    // Advances the clock by ms in steps of stepMs, pumping after each step.
    int AdvanceInSteps(uint64_t ms, uint64_t stepMs);
    // Pumps, on the clock as it stands, until done holds, for other threads' work that needs
    // this thread's messages; false after realSeconds of real time, so that a hang fails.
    bool PumpUntil(const std::function<bool()>& done, int realSeconds = 10);

    bool QuitSeen() const { return m_quitSeen; }
    int QuitCode() const { return m_quitCode; }

private:
    bool m_quitSeen { false };
    int m_quitCode { 0 };
};

} // namespace vinq::user
