// The timed actions of the engine and the steps of its timelines: the parameter block a
// builder fills (ApplyDesc), the Apply the manager steps, the manager commands that travel in
// the same queue, and the Event that is one step of a timeline. In-process records: the
// fields are named, and an apply keeps its entity by id, looked up at every step, so that a
// destroyed entity is never touched. UI thread only.
#pragma once

#include <string>
#include <variant>

#include "engine/core/EngineEvents.h"

class Entity;
class ObjectManager;

namespace vinq::core {

constexpr int APPLY_PARAMETER_WORDS = 13;
// Every builder of this engine queues at this cancel level.
constexpr unsigned APPLY_LEVEL = 2;
// The level at which DestroyEntity cancels its entity's applies.
constexpr unsigned DESTROY_CANCEL_LEVEL = 7;
// What the timeline commands answer.
constexpr unsigned TIMELINE_DONE = 999999;
constexpr int SOUND_NAME_LIMIT = 40;

enum ApplyFlags : int {
    APPLY_DESTROY_TARGET = 0x1,
    APPLY_LEADS_CHAIN = 0x10,
};

enum ApplyCommandCode : int {
    COMMAND_BEGIN = 1,
    COMMAND_THEN = 2,
    COMMAND_END = 4,
    COMMAND_PLAY = 8,
    COMMAND_CANCEL_APPLY = 256,
    COMMAND_CANCEL_ENTITY = 512,
    COMMAND_STOP = 8192,
};

// Cancel modes: 0 still sends the completion event, 1 drops it and frees its data, 2 drops it
// and leaves the data with its owner.
enum CancelMode : int {
    CANCEL_SEND = 0,
    CANCEL_DROP_AND_FREE = 1,
    CANCEL_DROP = 2,
};

} // namespace vinq::core

struct ApplyDesc {
    unsigned lastStepTime { 0 }; // the first step is due one interval after it
    unsigned count { 0 }; // duration or count word of some kinds
    unsigned startTime { 0 };
    unsigned interval { 0 };
    int parameters[vinq::core::APPLY_PARAMETER_WORDS] { -100, -100 };
    void* data { nullptr };
    int ownsData { 0 }; // 1: data is freed when the apply ends
    EventRecord completion {};
    // The completion data went out lent: the apply holds it until its last delivery.
    bool completionLent { false };
    std::string soundName; // the sound kind's file name, in its own string

    // Parameter words are counted from 1.
    int& Word(int n) { return parameters[n - 1]; }
    int Word(int n) const { return parameters[n - 1]; }
};

namespace vinq::core {

// A kind's behaviour: nonzero when the apply is finished. target is null for applies without
// an entity.
typedef int (*ApplyStepFunction)(Entity* target, ApplyDesc* parameters, ObjectManager* manager, unsigned now);

} // namespace vinq::core

struct Apply {
    unsigned id { 0 };
    int flags { 0 };
    ApplyDesc parameters;
    int targetId { 0 }; // 0: no entity
    vinq::core::ApplyStepFunction step { nullptr };
    unsigned chainId { 0 }; // 0: unchained
    unsigned scope { 0 }; // the Event it belongs to, 0: none
    int stopMarker { 0 };
    bool paused { false };
    unsigned level { vinq::core::APPLY_LEVEL };
    unsigned successor { 0 }; // the apply that waits for this one on its chain
    // Cancelled: removed (and finished) at the next run; it no longer answers to its id.
    bool cancelled { false };
    // Finished during the current walk; the walk removes it.
    bool ended { false };
};

namespace vinq::core {

struct ApplyCommand {
    int code { 0 };
    unsigned eventId { 0 }; // Event id, or the apply id of a cancel or a stop
    int mode { 0 };
    unsigned level { 0 };
    int targetId { 0 };
    int stopMarker { 0 };
};

// The manager's one first-in first-out queue holds applies and commands.
using QueuedApply = std::variant<Apply, ApplyCommand>;

} // namespace vinq::core

struct Event {
    unsigned parent { 0 }; // the scope when this one began, 0: none
    int pending { 0 }; // applies, chains and nested Events of this step not yet finished
    unsigned previousStep { 0 };
    unsigned nextStep { 0 };
};

// Whether the apply's next step is due now; takes the step when it is. Clock mode 1 drops
// missed steps, every other mode makes them up, one per call.
int ApplyStepDue(ApplyDesc* parameters, unsigned now);
