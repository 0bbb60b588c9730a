/*
 * Delivers the calling thread's queued messages under a clock that tests move by hand. The
 * advancing calls move that clock and then rely on Pump, which also keeps the quit state.
 */
#include "platform/user/testing/MessagePump.h"

#include "platform/user/ModalLoop.h"

#include <chrono>
#include <thread>

namespace vinq::user {

int MessagePump::Pump()
{
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            m_quitSeen = true;
            m_quitCode = static_cast<int>(msg.wParam);
            // WM_QUIT is neither dispatched nor counted, and messages behind it wait for the next
            // Pump.
            break;
        }
        PumpMessage(msg);
        ++count;
    }
    return count;
}

int MessagePump::Advance(uint64_t ms)
{
    PlatformClock::Advance(ms);
    return Pump();
}

int MessagePump::AdvanceInSteps(uint64_t ms, uint64_t stepMs)
{
    int count = Pump();
    for (uint64_t done = 0; done < ms;) {
        // The last step is cut to what remains: 250 ms in steps of 100 gives 100, 100 and 50. A
        // zero stepMs takes all of ms at once, so the loop still ends.
        uint64_t step = stepMs && stepMs < ms - done ? stepMs : ms - done;
        count += Advance(step);
        done += step;
    }
    return count;
}

bool MessagePump::PumpUntil(const std::function<bool()>& done, int realSeconds)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace vinq::user
