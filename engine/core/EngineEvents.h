// The engine's event record, the input state that input events carry as their data, and the
// event codes the objects of this module send. An event's data is a block of the engine's
// (EngineMemory.h) or a live object the receiver must not free; the receiver that answers
// nonzero has consumed the event and the code that delivered it frees the block. UI thread.
#pragma once

#include <cstdint>

#include "engine/gfx/DrawState.h"

struct EventRecord {
    unsigned code { 0 }; // 0: no event, never queued
    void* data { nullptr };
    int target { 0 }; // control id whose owner receives it; 0: untargeted
    // The data is lent by an apply that delivers it again: no delivery frees it.
    bool lentData { false };
};

// The input router's pointer and key state; a fresh copy is the data of every input event
// whose state entry carries none of its own.
struct InputState {
    int hoveredEntityId { 0 };
    int hitCandidate { 0 };
    int pressedEntityId { 0 };
    int hoveredControlId { 0 };
    unsigned flags { 0 };
    int x { 0 }; // logical screen coordinates
    int y { 0 };
    int dx { 0 };
    int dy { 0 };
    int reserved { 0 };
    DrawState drawState {}; // the hovered entity's, taken when it was entered
    unsigned keyFlags { 0 };
    int keyDown { 0 };
    int keyReleased { 0 };
    int repeatCount { 0 };
};

namespace vinq::core {

enum EngineEventCode : unsigned {
    EVENT_BECAME_TOP_CONTROL = 15, // to a control that became render layer 4's top control
    EVENT_LEFT_TOP_CONTROL = 16,   // to one that no longer is
    EVENT_CONTROL_DISABLED = 69,
    EVENT_CONTROL_ENABLED = 70,
    EVENT_RETEST_POINTER = 84, // the router looks again at what lies under the pointer
};

// The input event that is a click: its code is the index of the state entry consulted.
constexpr int INPUT_CLICK = 8;

} // namespace vinq::core
