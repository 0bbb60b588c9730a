// The engine's registry: it owns the Renderer and the SoundPlayer, keeps the entities by id
// and the control records by control id (both by value, at addresses that do not move while
// they live), owns the engine objects of its list, hands out the ids of entities, controls,
// applies and Events, and holds the queue of engine events; it queues, activates and steps
// the applies and keeps the Events of their timelines. Its control texts always go to the
// game log. UI thread only.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <variant>
#include <vector>

#include "engine/core/Apply.h"
#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityKinds.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/SoundPlayer.h"

class CDC;
class Renderer;

namespace vinq::core {

// The render layer whose top element is the top control.
constexpr int TOP_CONTROL_LAYER = 4;
// What AddChildControl answers for a child it gave its parent.
constexpr int CHILD_CONTROL_ADDED = 999999;
// Past this many apply or Event ids the manager warns at every id.
constexpr unsigned ID_WARNING_THRESHOLD = 2000000000u;

// One entity of the registry, of whichever kind it was made.
using EntitySlot = std::variant<Entity, ImageEntity, AnimationEntity, PixelListEntity, RectListEntity, CloneEntity,
    CanvasEntity, ParticleBurstEntity>;

} // namespace vinq::core

class ObjectManager {
public:
    // Empty registries, frame interval 40; deletes "GameLog.ini" in the program directory.
    ObjectManager();
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // At shut-down: the applies, every control (and the objects that own one), then every
    // entity.
    void ClearAll();

    // Ids: each counter goes up by one and hands out its new value.
    int NewEntityId();
    unsigned NewApplyId();
    unsigned NewEventId();
    // From the Event counter, so that a chain id and an Event id never coincide.
    unsigned NewChainId() { return NewEventId(); }
    int NewControlId();
    // Tests: the apply and Event counters go on from these values.
    void SeedIdCounters(unsigned applyIds, unsigned eventIds);

    // Entities. An unknown kind gives null and uses no id.
    Entity* CreateEntity(int kind, const char* name, int x, int y, int width, int height, double angle, int z,
        int visible, double opacity);
    Entity* FindEntity(int id);
    // Cancels the entity's applies (active and queued; their completion events are still
    // sent), destroys the children linked with LINK_DESTROY and unlinks the others, deletes or
    // unbinds the bound control, drops the queued events that carry it as their data, then
    // destroys the entity. An id of no entity is no error.
    void DestroyEntity(int id);
    int LinkChild(Entity* parent, Entity* child, int flags);
    int UnlinkChild(int parentId, int childId);

    // Control records.
    ControlRecord* NewControlRecord();
    ControlRecord* FindControl(int id);
    // 1, or 0 for no record or no entity. An entity bound to another record is taken from it.
    int BindControl(ControlRecord* record, Entity* entity, int flags);
    // A new record bound to an existing entity in one step; null when there is no such entity.
    ControlRecord* RequestControl(int entityId, int flags);
    int UnbindControl(ControlRecord* record);
    // CHILD_CONTROL_ADDED, or 0 when a record is missing.
    int AddChildControl(int parentId, int childId);
    int AddChildControlOf(ControlRecord* parent, ControlRecord* child);
    int DeleteControl(int id);
    // Unbinds the entity, removes (deletes) the owner object, erases the record.
    int DeleteControlRecord(ControlRecord* record);
    void DeleteAllControls();
    // Only for a control whose entity lies in TOP_CONTROL_LAYER: 16 to the old top control,
    // then 15 to the new one (deactivating: 16 to it, then 15 to the next).
    void ActivateControl(int id);
    void DeactivateControl(int id);
    int GetTopControlId();
    // The previous capture control id.
    int SetCapture(int id);
    int GetCapture() const { return m_captureId; }

    // Events. Code 0 is refused everywhere. Mode 0 with a target delivers at once to the
    // target's owner (0 when no record has that id; the data stays with the caller); the data
    // of an event its receiver consumed is freed.
    int PostEvent(unsigned code, void* data);
    int PostEventTo(int target, unsigned code, void* data, int mode);
    // With a target: mode 1 queues a copy, any other mode delivers at once. Without one it
    // always queues.
    int SendEvent(const EventRecord* record, int mode);
    // The first queued record; a record of zeros when the queue is empty.
    EventRecord PopEvent();
    // Drops every queued record aimed at the control, without freeing its data.
    void RemoveQueuedEventsFor(int target);
    // Drops every queued untargeted record of the code and frees its data, an engine block.
    void FreeQueuedEvents(unsigned code);
    // The input router's own copies of the input state that wait in the queue untargeted:
    // the dispatcher takes each out as it pops its event, and the manager frees what is left
    // when it goes.
    void TrackQueuedInputCopy(InputState* copy);
    // Whether data is such a copy; once taken it is no longer tracked.
    bool TakeQueuedInputCopy(void* data);

    // Objects: the manager owns what it is given. RemoveObject frees the object's data and
    // deletes it; an object that is not listed is deleted all the same.
    EngineObject* AddObject(EngineObject* object);
    void RemoveObject(EngineObject* object);
    // Added, given the manager and a control record it owns, then Init: how the engine's own
    // objects (the input router, the script engine's) take their place. The record.
    ControlRecord* AddOwnedObject(EngineObject* object);

    // The frame clock. FrameGate takes the engine time as the current time and answers 1
    // when at least a frame interval passed since the last frame it let through (an unsigned
    // difference, so a clock that wraps or jumps back lets the next frame through).
    static unsigned Now();
    int FrameGate();
    unsigned GetCurrentTime() const { return m_currentTime; }
    // The Renderer composes into dc at the current time; negative when nothing changed.
    int Compose(CDC* dc);

    // Small services.
    unsigned GetFrameInterval() const { return m_frameInterval; }
    void SetFrameInterval(unsigned ms) { m_frameInterval = ms; }
    int GetEntityCount() const { return static_cast<int>(m_entities.size()); }
    int GetControlCount() const { return static_cast<int>(m_controls.size()); }
    int GetQueuedEventCount() const { return static_cast<int>(m_events.size()); }
    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
    Renderer* GetRenderer() const { return m_renderer.get(); }
    SoundPlayer& GetSoundPlayer() { return m_soundPlayer; }

    // Applies (ObjectManagerApplies.cpp). Queueing refuses (0) a target id of no entity or of
    // one not registered; QueueApplyDesc also a chain id never handed out.
    static void InitApplyDesc(ApplyDesc* desc, unsigned interval, unsigned completionCode, void* completionData,
        int completionTarget);
    unsigned QueueApply(int targetId, const ApplyDesc& parameters, vinq::core::ApplyStepFunction step,
        unsigned chainId, int flags, int stopMarker, unsigned level);
    unsigned QueueApplyDesc(int targetId, const ApplyDesc& parameters, vinq::core::ApplyStepFunction step,
        unsigned chainId, int flags, int stopMarker, unsigned level);
    void QueueCommand(const vinq::core::ApplyCommand& command);
    bool IsChainIdIssued(unsigned chainId) const { return chainId <= m_eventIds; }
    // A new Event in the map, every field 0; its id.
    unsigned NewEvent();
    // Activates the queued applies and runs the queued commands, in queue order.
    void ActivatePending();
    void PlayEvent(unsigned eventId);
    // Directly, not queued: every apply of the entity up to the level, active or queued.
    void CancelEntityApplies(int entityId, unsigned level, int mode);
    // 0 when no apply was active after activation. A call made while applies are being
    // stepped (from a handler reached by the walk) steps nothing.
    int RunApplies();
    // At shut-down: every apply ends without its completion event and without destroying
    // its target.
    void ClearApplies();
    int HasWork() const { return !m_activeApplies.empty() || !m_queuedApplies.empty(); }
    // Cancelled applies not yet removed count too.
    int IsEntityAnimating(int entityId) const;
    // Active applies plus live Events.
    int GetApplyCount() const { return static_cast<int>(m_activeApplies.size() + m_timelineEvents.size()); }
    int GetQueuedApplyCount() const { return static_cast<int>(m_queuedApplies.size()); }
    const std::list<Apply>& GetActiveApplies() const { return m_activeApplies; }
    const Event* FindTimelineEvent(unsigned id) const;
    // The entity as an image entity; null for another kind or no entity.
    ImageEntity* FindImageEntity(int id);

    // The Event scope registers of the timeline commands.
    unsigned GetOuterScope() const { return m_outerScope; }
    void SetOuterScope(unsigned id) { m_outerScope = id; }
    unsigned GetCurrentScope() const { return m_currentScope; }
    void SetCurrentScope(unsigned id) { m_currentScope = id; }
    // The input router's control id.
    int GetInputControlId() const { return m_inputControlId; }
    void SetInputControlId(int id) { m_inputControlId = id; }
    // The pointer state the input router keeps up to date (null until it is handed one),
    // which the controls' hover re-test reads.
    const InputState* GetInputState() const { return m_inputState; }
    void SetInputState(const InputState* state) { m_inputState = state; }

private:
    // Delivery at once: the owner of the target's record gets the event; 0 without a record.
    // Lent data is never freed here.
    int DeliverNow(int target, unsigned code, void* data, bool lentData = false);
    void RunCommand(const vinq::core::ApplyCommand& command);
    void ActivateApply(Apply apply);
    void ResumeApply(Apply& apply);
    // Completion event, chain successor or scope countdown, owned data, the target destroyed.
    void FinishApply(Apply& apply, bool send, bool destroyTarget);
    void CompleteEventItem(unsigned eventId);
    Apply* FindActiveApply(unsigned id);
    void CancelOne(Apply& apply, int mode);
    // Frees a completion block the apply held and drops the queued records that still carry it.
    void FreeCompletionData(Apply& apply);
    // Clears the entity from a record that had it, with the conflict's two log lines.
    void TakeEntityFromOtherRecord(Entity* entity, const ControlRecord* taker);
    void MakeMouseActiveForStates(ControlRecord* record);

    std::unique_ptr<Renderer> m_renderer;
    std::map<int, vinq::core::EntitySlot> m_entities;
    std::map<int, ControlRecord> m_controls;
    std::deque<EventRecord> m_events;
    std::vector<std::unique_ptr<EngineObject>> m_objects;
    int m_entityIds { 0 };
    unsigned m_applyIds { 0 };
    unsigned m_eventIds { 0 };
    int m_controlIds { 0 };
    int m_captureId { 0 };
    unsigned m_currentTime { 0 };
    unsigned m_frameInterval { 40 };
    unsigned m_lastFrameTime { 0 };
    std::deque<vinq::core::QueuedApply> m_queuedApplies;
    // In activation order; nodes stay put while handlers reached by the walk run.
    std::list<Apply> m_activeApplies;
    std::map<unsigned, Event> m_timelineEvents;
    int m_walkDepth { 0 };
    unsigned m_outerScope { 0 };
    unsigned m_currentScope { 0 };
    int m_inputControlId { 0 };
    const InputState* m_inputState { nullptr };
    std::set<void*> m_queuedInputCopies;
    SoundPlayer m_soundPlayer;
};
