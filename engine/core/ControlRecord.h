// A control's record in the ObjectManager: the entity it is bound to, the object that owns
// it (and receives its events) and the table of 30 state entries, indexed by input event
// code, that tell the input router which events to deliver, as which code, with which data,
// to which control. The manager keeps the records by value under their ids; a record does
// not move while it lives. UI thread only.
#pragma once

#include <memory>

class Entity;
class EngineObject;

// One entry of the state table.
struct StateEntry {
    int value { 0 }; // the event code to deliver; 0: not set
    void* data { nullptr }; // handed with the event, or null for a copy of the input state
    int target { 0 }; // the control that receives it
};

namespace vinq::core {

constexpr int STATE_COUNT = 30;

enum ControlRecordFlags : int {
    CONTROL_DELETES_ENTITY = 0x10, // deleting the control destroys its bound entity
    CONTROL_OWNS_EXTRA = 0x20,
    CONTROL_DIES_WITH_ENTITY = 0x80, // destroying the bound entity deletes the control
};

} // namespace vinq::core

class ControlRecord {
public:
    ControlRecord() = default;
    // Frees the state table, then the extra data it owns.
    ~ControlRecord();
    ControlRecord(const ControlRecord&) = delete;
    ControlRecord& operator=(const ControlRecord&) = delete;

    // A new zeroed table of STATE_COUNT entries.
    void AllocStates();
    // Writes entry index (0..29; anything else is refused and answers 0) and answers the
    // value it had. An index above 0 makes the bound entity mouse-active; index 0 makes it
    // passive when no entry is left set.
    int SetState(int index, int value, int target, void* data);
    int SetStateOffset(int index, int offset, int target, void* data);
    // The entry while the record is enabled and the entry set; null otherwise.
    StateEntry* GetState(int index) const;
    int HasStates() const;
    int IsMouseActive() const;
    // Frees the table; a mouse-active bound entity becomes passive.
    void ClearStates();
    // Entry INPUT_CLICK set and enabled.
    int IsClickable() const;
    // Sends 70 (on) or 69 (off) to the owner.
    void SetEnabled(int on);
    // The owner's OnEvent with {code, data, 0}; its answer, 0 without owner.
    int SendToOwner(unsigned code, void* data);
    // Forgets the id, parent, entity and flags (the entity becomes passive and forgets its
    // control) and frees the extra data; the table and the enabled flag stay.
    void Reset();
    // Frees the extra data when the record owns it; the pointer is cleared in any case.
    void FreeExtra();

    int flags { 0 };
    int parentId { 0 };
    int enabled { 1 };
    std::unique_ptr<StateEntry[]> states;
    int id { 0 };
    int entityId { 0 };
    Entity* entity { nullptr };
    EngineObject* owner { nullptr };
    void* extra { nullptr }; // an engine block (EngineMemory.h)
};
