// The base of the engine's controls (buttons, the digit clock, the game's controls): an
// engine object with a control record, bound to one entity. Geometry and visibility calls go
// to the bound entity, are committed at once, and then re-test whether the control under the
// pointer is still the one the input router believes; if not, event 84 asks the router to
// look again. Without a bound entity (or a record, for the record's calls) they do nothing.
// UI thread only.
#pragma once

#include <cstdint>

#include "engine/core/EngineObject.h"
#include "platform/base/WinTypes.h"

class Entity;

namespace vinq::core {

// The record flags Bind gives: the control and its entity go together, whichever goes first.
constexpr int CONTROL_BOUND_TOGETHER = 0x80 | 0x10;

} // namespace vinq::core

class Control : public EngineObject {
public:
    Control() = default;

    virtual void Bind(Entity* entity);
    virtual void MoveBy(int dx, int dy);
    virtual void MoveTo(int x, int y);
    virtual void SetLayer(int z);
    virtual void SetSize(int width, int height);
    virtual void Scale(double sx, double sy);
    virtual void SetOpacity(double opacity);
    virtual void SetDrawFlags(uint32_t flags);
    virtual void SetClipRect(const RECT& rect);
    virtual void RotateBy(double degrees);
    virtual void SetAngle(double degrees);
    virtual void RotateAround(int cx, int cy, double degrees);
    virtual void Show();
    virtual void Hide();
    virtual void SetEnabled(int on);
    // Make the bound entity render layer 4's top control, or no longer; then event 84.
    virtual void Activate();
    virtual void Deactivate();
    virtual void SetCapture();
    virtual void ReleaseCapture();
    virtual void SetParentId(int parentId);
    virtual void SetParent(ControlRecord* parent);
    // Asks for input event index (0..29) as event value (index when 0) with the data, to this
    // control.
    virtual void SetStateImage(int index, int value, void* data);
    // Posts event 84 when the pointer's idea of being over this control is no longer true.
    virtual void RefreshHover();

    int GetControlId() const;
    int GetEntityId() const;
    int GetLayer() const;
    int IsVisible() const;
    int IsClickable() const;
    int HitTest(int x, int y) const;

protected:
    Entity* BoundEntity() const;
    // The buttons' entries: enter, leave, press, release and click, each as its own code to
    // this control.
    void RequestButtonInput();

private:
    // The entity operation, a commit, and the hover re-test when retest is set.
    template <typename F>
    void OnEntity(F f, bool retest);
};
