#include "platform/user/testing/MessagePump.h"

#include "platform/user/ModalLoop.h"

namespace vinq::user {

int MessagePump::Pump()
{
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            m_quitSeen = true;
            m_quitCode = static_cast<int>(msg.wParam);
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
        uint64_t step = stepMs && stepMs < ms - done ? stepMs : ms - done;
        count += Advance(step);
        done += step;
    }
    return count;
}

} // namespace vinq::user
