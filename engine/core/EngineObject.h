// The roots of the engine's class tree. Every engine object (the engine system, the input
// router, the controls) is an EngineObject: it knows its ObjectManager and may own a control
// record in it, through which it receives events (OnEvent). The manager owns the objects in
// its object list and deletes them through the virtual destructor. UI thread only.
#pragma once

class ObjectManager;
class ControlRecord;
struct EventRecord;

class EngineBase {
public:
    EngineBase() = default;
    virtual ~EngineBase() = default;
    EngineBase(const EngineBase&) = delete;
    EngineBase& operator=(const EngineBase&) = delete;

    // Frees data the object owns, before the manager deletes it.
    virtual void FreeData() { }
    // The object's own teardown in place, without freeing it; the engine's objects have none.
    virtual void Destroy() { }
    // An event through the object's control record; nonzero: consumed (its data is freed).
    virtual int OnEvent(EventRecord*) { return 1; }
    virtual void SetManager(ObjectManager* manager) { m_manager = manager; }
    // Called once after the object was added and given its control record.
    virtual void Init() { }

    ObjectManager* GetManager() const { return m_manager; }
    ControlRecord* GetControlRecord() const { return m_record; }
    void SetControlRecord(ControlRecord* record) { m_record = record; }

protected:
    ObjectManager* m_manager { nullptr };
    ControlRecord* m_record { nullptr };
};

class EngineObject : public EngineBase {
public:
    // With a manager and a control record of its own: deletes that control, which removes and
    // deletes the object; otherwise removes (deletes) the object. Either way the object is
    // gone when this returns.
    virtual void RemoveFromManager();
    // The cursor, handed to the input router, which overrides these.
    virtual void SetCursor(const char* name);
    virtual void SetCursorFromResource(const char* name);

    // The owner of the manager's input control: the input router; null without one.
    EngineObject* GetInputRouter() const;
};
