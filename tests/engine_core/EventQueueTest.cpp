/*
 * Checks how the manager routes events and who frees their data. An event either goes at once to a
 * control's OnEvent or waits in one queue until PopEvent; the code, the target and the mode decide
 * which. Ownership follows the route: data is freed only when a receiver consumes it, and
 * otherwise remains with the caller. A table runs through the combinations, and two further tests
 * cover the queue's order and posting from inside a delivery.
 */
#include <gtest/gtest.h>

#include "tests/engine_core/CoreTestUtil.h"

using namespace vinq::core;

namespace {

class EventQueue : public CoreTest { };

// None becomes target 0 and Missing becomes 999, an id no control here has. Consumer and Keeper
// differ in what their OnEvent returns.
enum class Target { None, Consumer, Keeper, Missing };
enum class Call { PostEventTo, SendEvent, PostEvent };

// One call and what must follow from it. An event is delivered, queued or refused, never two of
// these, and freed can be true only for one that was delivered.
struct RouteCase {
    const char* what;
    Call call;
    Target target;
    int mode;
    unsigned code;
    int result;
    bool delivered;
    bool queued;
    bool freed;
};

const RouteCase kRoutes[] = {
    { "mode 0 with a target delivers at once; consumed data is freed", Call::PostEventTo, Target::Consumer, 0, 500, 1, true, false, true },
    { "a receiver that keeps the event keeps its data", Call::PostEventTo, Target::Keeper, 0, 500, 1, true, false, false },
    { "a target with no record: refused, the data stays", Call::PostEventTo, Target::Missing, 0, 500, 0, false, false, false },
    { "mode 1 with a target queues", Call::PostEventTo, Target::Consumer, 1, 500, 1, false, true, false },
    { "no target queues whatever the mode", Call::PostEventTo, Target::None, 0, 500, 1, false, true, false },
    { "code 0 is refused", Call::PostEventTo, Target::Consumer, 0, 0, 0, false, false, false },
    { "a sent record with a target delivers at once", Call::SendEvent, Target::Consumer, 0, 500, 1, true, false, true },
    { "a sent record in mode 2 delivers at once too", Call::SendEvent, Target::Keeper, 2, 500, 1, true, false, false },
    { "a sent record in mode 1 queues a copy", Call::SendEvent, Target::Consumer, 1, 500, 1, false, true, false },
    { "a sent record without a target always queues", Call::SendEvent, Target::None, 0, 500, 1, false, true, false },
    { "a sent record to no record", Call::SendEvent, Target::Missing, 0, 500, 0, false, false, false },
    { "a sent record of code 0", Call::SendEvent, Target::None, 1, 0, 0, false, false, false },
    { "a posted event queues", Call::PostEvent, Target::None, 0, 500, 1, false, true, false },
    { "a posted event of code 0", Call::PostEvent, Target::None, 0, 0, 0, false, false, false },
};

} // namespace

TEST_F(EventQueue, RoutingAndDataOwnership)
{
    // The second argument is what OnEvent returns: 1 tells the manager that the event is consumed
    // and its data may be freed, 0 that the receiver keeps the data.
    RecordingControl* consumer = AddControl(nullptr, 1);
    RecordingControl* keeper = AddControl(nullptr, 0);
    for (const RouteCase& c : kRoutes) {
        consumer->events.clear();
        keeper->events.clear();
        int target = c.target == Target::Consumer ? consumer->GetControlId()
            : c.target == Target::Keeper          ? keeper->GetControlId()
            : c.target == Target::Missing         ? 999
                                                  : 0;
        // Counted before the data is allocated, so data that survives the call shows as one block
        // more.
        int blocksBefore = CountEngineBlocks();
        void* data = NewEngineBlock(16);
        int result = 0;
        if (c.call == Call::PostEventTo) {
            result = manager->PostEventTo(target, c.code, data, c.mode);
        } else if (c.call == Call::SendEvent) {
            // The record lives only in this branch, so a queued event has to be a copy, as the
            // later PopEvent shows.
            EventRecord record { c.code, data, target };
            result = manager->SendEvent(&record, c.mode);
        } else {
            result = manager->PostEvent(c.code, data);
        }
        EXPECT_EQ(result, c.result) << c.what;
        size_t delivered = consumer->events.size() + keeper->events.size();
        EXPECT_EQ(delivered, c.delivered ? 1u : 0u) << c.what;
        if (delivered) {
            // Only the pointer value is compared, because a consumed block is already freed by
            // now.
            const EventRecord& got = consumer->events.empty() ? keeper->events[0] : consumer->events[0];
            EXPECT_EQ(got.code, c.code) << c.what;
            EXPECT_EQ(got.data, data) << c.what;
            // A receiver sees target 0 even though the event was addressed to it, while a queued
            // record keeps the target it was sent with.
            EXPECT_EQ(got.target, 0) << c.what;
        }
        EXPECT_EQ(manager->GetQueuedEventCount(), c.queued ? 1 : 0) << c.what;
        EXPECT_EQ(CountEngineBlocks(), blocksBefore + (c.freed ? 0 : 1)) << c.what;
        if (c.queued) {
            // Popping also empties the queue for the next case. It does not free the data.
            EventRecord queued = manager->PopEvent();
            EXPECT_EQ(queued.code, c.code) << c.what;
            EXPECT_EQ(queued.data, data) << c.what;
            EXPECT_EQ(queued.target, target) << c.what;
        }
        // Queued, kept and refused data still belongs to the test; freeing consumed data here
        // would free it twice.
        if (!c.freed)
            FreeEngineBlock(data);
    }
}

TEST_F(EventQueue, RecordsComeOutInArrivalOrderThenZeros)
{
    for (unsigned code = 1; code <= 3; ++code)
        manager->PostEvent(code, nullptr);
    // Target 0 in mode 1 joins the same queue as PostEvent, behind the three earlier events.
    manager->PostEventTo(0, 4, nullptr, 1);
    for (unsigned code = 1; code <= 4; ++code)
        EXPECT_EQ(manager->PopEvent().code, code);
    // An empty queue returns a record of zeros. Code 0 is refused when posting, so a popped code
    // of 0 can only mean that nothing was waiting.
    EventRecord empty = manager->PopEvent();
    EXPECT_EQ(empty.code, 0u);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.target, 0);
}

TEST_F(EventQueue, AReceiverMayPostWhileItIsBeingDelivered)
{
    struct Reposting : RecordingControl {
        int OnEvent(EventRecord* event) override
        {
            RecordingControl::OnEvent(event);
            // The new event has no target, so it is queued and does not call OnEvent again from
            // within itself. PostEvent's result of 1 is returned as the answer, which marks the
            // first event as consumed.
            return m_manager->PostEvent(event->code + 1, nullptr);
        }
    };
    Reposting* r = AddControlObject(*manager, new Reposting);
    EXPECT_EQ(manager->PostEventTo(r->GetControlId(), 41, nullptr, 0), 1);
    // The receiver has seen 41 alone; 42 waits in the queue until it is popped.
    EXPECT_EQ(r->Codes(), std::vector<unsigned> { 41 });
    EXPECT_EQ(manager->PopEvent().code, 42u);
}
