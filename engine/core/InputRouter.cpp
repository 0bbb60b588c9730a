#include "engine/core/InputRouter.h"

#include "engine/core/ControlRecord.h"
#include "engine/core/EngineMemory.h"
#include "engine/core/Entity.h"
#include "engine/core/ObjectManager.h"
#include "engine/gfx/Renderer.h"
#include "engine/resources/ResourceManager.h"
#include "platform/user/WinUser.h"

using namespace vinq::core;

InputRouter::InputRouter()
    : m_cursor(LoadCursorA(nullptr, IDC_ARROW))
{
}

InputRouter::~InputRouter()
{
    if (m_manager && m_manager->GetInputState() == &m_state)
        m_manager->SetInputState(nullptr);
}

void InputRouter::Init() { m_state = InputState {}; }

void InputRouter::SetCursor(const char* name)
{
    m_cursor = LoadCursorA(nullptr, name);
    m_cursorSet = 1;
    ApplyCursor();
}

// Nothing writes the resource manager's handle table, so a name usually finds no handle:
// the cursor then stays as it is rather than vanishing.
void InputRouter::SetCursorFromResource(const char* name)
{
    HCURSOR cursor = static_cast<HCURSOR>(ResourceManager::Instance()->FindHandle(name));
    if (!cursor)
        return;
    m_cursor = cursor;
    m_cursorSet = 1;
    ApplyCursor();
}

void InputRouter::ApplyCursor()
{
    if (m_cursorSet)
        ::SetCursor(m_cursor);
}

void InputRouter::SetFlag(unsigned flag, bool on)
{
    if (on)
        m_state.flags |= flag;
    else
        m_state.flags &= ~flag;
}

int InputRouter::Fire(ControlRecord* record, int entry)
{
    StateEntry* state = record ? record->GetState(entry) : nullptr;
    if (!state || !m_manager)
        return 0;
    InputState* copy = state->data ? nullptr : NewEngineCopy(m_state);
    EventRecord event { static_cast<unsigned>(state->value), state->data ? state->data : copy, state->target };
    int delivered = m_manager->SendEvent(&event, 0);
    // A copy nobody took is still ours.
    if (!delivered)
        FreeEngineBlock(copy);
    else if (event.target == 0)
        m_manager->TrackQueuedInputCopy(copy);
    return delivered;
}

int InputRouter::FireRouterState(int entry) { return Fire(m_record, entry); }

int InputRouter::FireControlState(int entry)
{
    if (m_state.pressedEntityId && m_state.pressedEntityId != m_state.hoveredEntityId)
        return 0;
    return Fire(HoveredRecord(), entry);
}

ControlRecord* InputRouter::HoveredRecord()
{
    return m_manager && m_state.hoveredControlId ? m_manager->FindControl(m_state.hoveredControlId) : nullptr;
}

// A control under the pointer whose entity is still there.
bool InputRouter::HasHoveredControl()
{
    return m_state.hoveredEntityId && HoveredRecord() && m_manager->FindEntity(m_state.hoveredEntityId);
}

void InputRouter::OnMouseMove(int x, int y, UINT)
{
    if (!m_manager)
        return;
    if (x != m_state.x || y != m_state.y) {
        m_clickTime = CLICK_TIME_RESET;
        SetFlag(POINTER_MOVING, true);
    }
    m_state.dx = x - m_state.x;
    m_state.dy = y - m_state.y;
    m_state.x = x;
    m_state.y = y;

    FireRouterState(INPUT_MOVE);
    if (Held(POINTER_LEFT_HELD))
        FireRouterState(INPUT_DRAG);
    if (Held(POINTER_RIGHT_HELD))
        FireRouterState(INPUT_RIGHT_DRAG);
    if (Held(POINTER_HOVERING))
        FireRouterState(INPUT_HOVER_MOVE);

    // A dragged control keeps the pointer: no hit test while it takes the drag.
    bool moving = Held(POINTER_MOVING);
    if (moving && Held(POINTER_RIGHT_HELD) && HasHoveredControl() && FireControlState(INPUT_RIGHT_DRAG)) {
        SetFlag(POINTER_MOVING, false);
        return;
    }
    if (moving && Held(POINTER_LEFT_HELD) && HasHoveredControl() && FireControlState(INPUT_DRAG)) {
        SetFlag(POINTER_MOVING, false);
        return;
    }

    uint32_t candidate = m_manager->GetRenderer()->HitTest(x, y);
    m_state.hitCandidate = static_cast<int>(candidate);
    if (m_state.hoveredEntityId && !LeaveHovered(candidate)) {
        SetFlag(POINTER_MOVING, false);
        return;
    }
    EnterCandidate(candidate);
    // Moving holds only while a move is handled; left on, a later press would take itself
    // for part of a move.
    SetFlag(POINTER_MOVING, false);
}

// False when the pointer is still on the hovered entity (the move ends there).
bool InputRouter::LeaveHovered(uint32_t candidate)
{
    if (candidate == static_cast<uint32_t>(m_state.hoveredEntityId)) {
        if (m_state.hoveredControlId)
            FireControlState(INPUT_MOVE);
        return false;
    }
    FireRouterState(INPUT_LEAVE);
    if (HasHoveredControl()) {
        FireControlState(INPUT_LEAVE);
        if (Held(POINTER_HOVERING))
            FireControlState(INPUT_HOVER_MOVE);
    }
    m_hoverTime = 0;
    SetFlag(POINTER_HOVERING, false);
    m_state.hoveredEntityId = 0;
    m_state.hoveredControlId = 0;
    return true;
}

void InputRouter::EnterCandidate(uint32_t candidate)
{
    Entity* entity = candidate ? m_manager->FindEntity(static_cast<int>(candidate)) : nullptr;
    if (!entity)
        return;
    m_state.hoveredEntityId = entity->GetId();
    m_state.hoveredControlId = entity->GetBoundControlId();
    m_state.drawState = entity->GetGeometry();
    if (!HoveredRecord())
        return;
    FireControlState(INPUT_ENTER);
    if (Held(POINTER_MOVING))
        FireControlState(INPUT_MOVE);
}

void InputRouter::OnLeftDown(int, int, UINT)
{
    SetFlag(POINTER_HOVERING, false);
    SetFlag(POINTER_LEFT_HELD, true);
    bool isDouble = m_clickTime < m_clickWindow;
    bool doubleDelivered = false;
    if (isDouble) {
        m_clickTime = CLICK_TIME_RESET;
        doubleDelivered = FireRouterState(INPUT_DOUBLE_CLICK) != 0;
    }
    if (!isDouble || !doubleDelivered)
        FireRouterState(INPUT_LEFT_DOWN);
    if (!HasHoveredControl())
        return;
    if (isDouble && FireControlState(INPUT_DOUBLE_CLICK))
        return;
    m_clickTime = 0;
    if (!Held(POINTER_MOVING))
        FireControlState(INPUT_LEFT_DOWN);
    m_state.pressedEntityId = m_state.hoveredEntityId;
}

void InputRouter::OnLeftUp(int, int, UINT)
{
    SetFlag(POINTER_HOVERING, false);
    SetFlag(POINTER_LEFT_HELD, false);
    FireRouterState(INPUT_LEFT_UP);
    FireRouterState(INPUT_CLICK);
    if (m_state.hoveredEntityId != m_state.pressedEntityId) {
        m_state.hoveredEntityId = 0;
        m_state.pressedEntityId = 0;
        m_state.hoveredControlId = 0;
        RetestPointer();
        return;
    }
    m_state.pressedEntityId = 0;
    if (HasHoveredControl()) {
        FireControlState(INPUT_LEFT_UP);
        FireControlState(INPUT_CLICK);
    }
}

void InputRouter::OnRightDown(int, int, UINT)
{
    SetFlag(POINTER_HOVERING, false);
    SetFlag(POINTER_RIGHT_HELD, true);
    FireRouterState(INPUT_RIGHT_DOWN);
    if (!Held(POINTER_MOVING))
        FireControlState(INPUT_RIGHT_DOWN);
}

void InputRouter::OnRightUp(int, int, UINT)
{
    SetFlag(POINTER_HOVERING, false);
    SetFlag(POINTER_RIGHT_HELD, false);
    FireRouterState(INPUT_RIGHT_UP);
    if (HasHoveredControl())
        FireControlState(INPUT_RIGHT_UP);
}

void InputRouter::OnMiddleDown(int, int, UINT)
{
    SetFlag(POINTER_HOVERING, false);
    SetFlag(POINTER_MIDDLE_HELD, true);
    FireRouterState(INPUT_MIDDLE_DOWN);
    if (!HasHoveredControl())
        return;
    if (!Held(POINTER_MOVING))
        FireControlState(INPUT_MIDDLE_DOWN);
    m_state.pressedEntityId = m_state.hoveredEntityId;
}

void InputRouter::OnMiddleUp(int, int, UINT)
{
    SetFlag(POINTER_HOVERING, false);
    SetFlag(POINTER_MIDDLE_HELD, false);
    FireRouterState(INPUT_MIDDLE_UP);
    FireControlState(INPUT_MIDDLE_UP);
}

void InputRouter::OnWheel(int delta)
{
    if (delta == 0 || !m_manager)
        return;
    int code = static_cast<short>(delta) < 0 ? INPUT_WHEEL_BACKWARD : INPUT_WHEEL_FORWARD;
    FireRouterState(code);
    if (int top = m_manager->GetTopControlId())
        Fire(m_manager->FindControl(top), code);
}

void InputRouter::OnKeyDown(int key, int repeatCount, unsigned keyFlags)
{
    m_state.keyFlags = keyFlags;
    m_state.keyDown = key;
    if (m_state.keyReleased == key)
        m_state.keyReleased = 0;
    m_state.repeatCount = repeatCount;
    FireRouterState(INPUT_KEY_DOWN);
    if (m_manager && m_manager->GetCapture())
        Fire(m_manager->FindControl(m_manager->GetCapture()), INPUT_KEY_DOWN);
    m_keyRepeatTime = 0;
}

void InputRouter::OnKeyUp(int key, int, unsigned keyFlags)
{
    m_state.keyFlags = keyFlags;
    m_state.keyReleased = key;
    if (m_state.keyDown == key)
        m_state.keyDown = 0;
    FireRouterState(INPUT_KEY_UP);
    if (m_manager && m_manager->GetCapture())
        Fire(m_manager->FindControl(m_manager->GetCapture()), INPUT_KEY_UP);
    m_keyRepeatTime = 0;
}

void InputRouter::OnTick()
{
    m_clickTime += INPUT_TICK_MS;
    if (m_state.hoveredEntityId) {
        // The hover time restarts only when the pointer leaves the entity: after a button
        // switched hovering off, the hover event comes again at the next tick.
        m_hoverTime += INPUT_TICK_MS;
        if (m_hoverTime > m_hoverDelay && !Held(POINTER_HOVERING)) {
            SetFlag(POINTER_HOVERING, true);
            FireRouterState(INPUT_HOVER);
            FireControlState(INPUT_HOVER);
        }
    }
    if (m_state.keyDown) {
        m_keyRepeatTime += INPUT_TICK_MS;
        if (m_keyRepeatTime > m_clickWindow) {
            m_state.keyFlags |= KEY_REPEATED;
            FireRouterState(INPUT_KEY_REPEAT);
            if (m_manager && m_manager->GetCapture())
                Fire(m_manager->FindControl(m_manager->GetCapture()), INPUT_KEY_REPEAT);
        }
    }
}

void InputRouter::OnLeaveWindow()
{
    if (Held(POINTER_RIGHT_HELD))
        OnRightUp(m_state.x, m_state.y, 0);
    if (Held(POINTER_LEFT_HELD))
        OnLeftUp(m_state.x, m_state.y, 0);
    OnMouseMove(-10000, -10000, 0);
}

void InputRouter::RetestPointer()
{
    if (Held(POINTER_LEFT_HELD) || Held(POINTER_RIGHT_HELD))
        return;
    OnMouseMove(m_state.x, m_state.y, 0);
}
