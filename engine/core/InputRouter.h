// Turns the host view's mouse, wheel, key and timer input into engine events. It keeps the
// pointer state (InputState), finds the entity under the pointer with the Renderer's hit
// test, follows enter, leave, press, release, click, double click, drag and hover, and
// delivers each input event through control records: its own record sees every input event,
// and the record of the control concerned (the one under the pointer, render layer 4's top
// control for the wheel, the capture control for keys) gets its own. A record's state entry
// n says whether input event n is delivered, as which code, with which data, to which
// control. The router keeps entity ids, never pointers: an entity may be destroyed between
// two messages. Its clocks (hover, double click, key repeat) advance in steps of the host
// view's 100 ms hover timer. UI thread only.
#pragma once

#include "engine/core/EngineEvents.h"
#include "engine/core/EngineObject.h"
#include "platform/base/WinTypes.h"

class ControlRecord;
class Entity;

namespace vinq::core {

// The input event codes; each is also the index of the state entry consulted.
enum InputEventCode : int {
    INPUT_MOVE = 1,
    INPUT_ENTER = 2,
    INPUT_LEAVE = 3,
    INPUT_LEFT_DOWN = 4,
    INPUT_LEFT_UP = 5,
    INPUT_RIGHT_DOWN = 6,
    INPUT_RIGHT_UP = 7,
    // INPUT_CLICK = 8 (EngineEvents.h)
    INPUT_DOUBLE_CLICK = 9,
    INPUT_DRAG = 10,
    INPUT_RIGHT_DRAG = 11,
    INPUT_HOVER = 12,
    INPUT_HOVER_MOVE = 13, // the router's record: moved while hovering; a control: left while hovering
    INPUT_WHEEL_FORWARD = 17,
    INPUT_WHEEL_BACKWARD = 18,
    INPUT_MIDDLE_DOWN = 19,
    INPUT_MIDDLE_UP = 20,
    INPUT_KEY_REPEAT = 21,
    INPUT_KEY_DOWN = 22,
    INPUT_KEY_UP = 23,
};

// InputState flags.
enum InputStateFlags : unsigned {
    POINTER_LEFT_HELD = 0x10,
    POINTER_RIGHT_HELD = 0x20,
    POINTER_MOVING = 0x1000, // only while a move is handled
    POINTER_HOVERING = 0x10000,
    POINTER_MIDDLE_HELD = 0x80000,
};

// Key flags of a repeat the router makes itself.
constexpr unsigned KEY_REPEATED = 0x10000000;
// What the hover timer adds to the router's clocks at every tick.
constexpr int INPUT_TICK_MS = 100;
// The click time after a move: far beyond any double-click window.
constexpr int CLICK_TIME_RESET = 5000;
constexpr int DEFAULT_HOVER_DELAY = 1500;
constexpr int DEFAULT_CLICK_WINDOW = 500;

} // namespace vinq::core

class InputRouter : public EngineObject {
public:
    // Hover delay 1500, click window 500, the arrow cursor, the state cleared.
    InputRouter();
    // Leaves the manager without a pointer state to read.
    ~InputRouter() override;

    // Clears the input state again.
    void Init() override;
    // A system cursor by name (IDC_...), applied at once.
    void SetCursor(const char* name) override;
    // The handle the resource manager keeps under that name, applied at once; a name with
    // no handle leaves the cursor as it is.
    void SetCursorFromResource(const char* name) override;

    // From the engine system's input hooks, in logical screen coordinates. The buttons'
    // positions are not used: the last move's position holds.
    void OnMouseMove(int x, int y, UINT flags);
    void OnWheel(int delta);
    void OnLeftDown(int x, int y, UINT flags);
    void OnLeftUp(int x, int y, UINT flags);
    void OnRightDown(int x, int y, UINT flags);
    void OnRightUp(int x, int y, UINT flags);
    void OnMiddleDown(int x, int y, UINT flags);
    void OnMiddleUp(int x, int y, UINT flags);
    void OnKeyDown(int key, int repeatCount, unsigned keyFlags);
    void OnKeyUp(int key, int repeatCount, unsigned keyFlags);
    // Every 100 ms while the pointer is over the view.
    void OnTick();
    // Releases the buttons still held, then moves far outside, leaving the hovered entity.
    void OnLeaveWindow();

    // Looks again at what lies under the resting pointer; nothing while a button drags.
    void RetestPointer();
    // Applies the cursor once one was set; the host view calls it for WM_SETCURSOR.
    void ApplyCursor();
    void SetHoverDelay(int ms) { m_hoverDelay = ms; }

    // Firing a state entry: the event {entry value, entry data or a fresh copy of the input
    // state, entry target} delivered at once; the answer says whether it was delivered.
    int FireRouterState(int entry);
    // The entry of the record of the control under the pointer; nothing while a press on
    // another entity is recorded.
    int FireControlState(int entry);

    InputState* GetState() { return &m_state; }
    const InputState& State() const { return m_state; }
    HCURSOR GetCursor() const { return m_cursor; }
    int GetHoverDelay() const { return m_hoverDelay; }

private:
    int Fire(ControlRecord* record, int entry);
    ControlRecord* HoveredRecord();
    bool HasHoveredControl();
    bool Held(unsigned flag) const { return (m_state.flags & flag) != 0; }
    void SetFlag(unsigned flag, bool on);
    // Step 6 and 7 of a move: leave the entity no longer under the pointer, enter the new one.
    bool LeaveHovered(uint32_t candidate);
    void EnterCandidate(uint32_t candidate);

    InputState m_state {};
    int m_hoverDelay { vinq::core::DEFAULT_HOVER_DELAY };
    int m_clickWindow { vinq::core::DEFAULT_CLICK_WINDOW };
    HCURSOR m_cursor { nullptr };
    int m_hoverTime { 0 };
    int m_clickTime { vinq::core::CLICK_TIME_RESET };
    int m_keyRepeatTime { 0 };
    int m_cursorSet { 0 };
};
