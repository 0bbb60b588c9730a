// The engine system's half of the engine events: the dispatcher that drains the queue once
// per tick, and the system codes 31 to 96.
#include "engine/core/GameBaseSystem.h"

#include "engine/core/ButtonFrame.h"
#include "engine/core/EngineMemory.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/InputRouter.h"
#include "engine/gfx/Renderer.h"
#include "framework/GameChatView.h"
#include "platform/user/WinUser.h"

using namespace vinq::core;

void GameBaseSystem::DispatchEvents()
{
    for (EventRecord r = m_objectManager.PopEvent(); r.code != 0; r = m_objectManager.PopEvent()) {
        bool ownCopy = m_objectManager.TakeQueuedInputCopy(r.data);
        if (r.target != 0) {
            m_objectManager.SendEvent(&r, 0);
            continue;
        }
        bool systemCode = r.code >= FIRST_SYSTEM_CODE && r.code <= LAST_SYSTEM_CODE;
        int consumed = systemCode ? HandleSystemEvent(r.code, r.data, 0) : OnGameEvent(r.code, r.data, 0);
        // The router's own input-state copies do not outlive a system code that kept them.
        if (r.data && !r.lentData && (consumed || (systemCode && ownCopy)))
            FreeEngineBlock(r.data);
    }
    m_objectManager.GetSoundPlayer().CheckMusicLoop();
}

void GameBaseSystem::MessageBoxButtonsReset(BUTTONFRAME* frame)
{
    for (int i = 0; i < frame->count; ++i) {
        ControlRecord* record = frame->GetButton(i);
        if (!record || !record->entity || record->entity->GetKind() != vinq::gfx::CONTENT_IMAGE)
            continue;
        auto* image = static_cast<ImageEntity*>(record->entity);
        image->SetTint(0);
        image->Commit();
        record->SetEnabled(1);
        if (const StateEntry* leave = record->GetState(INPUT_LEAVE)) {
            EventRecord event { static_cast<unsigned>(leave->value), leave->data, leave->target };
            SendEvent(&event, 0);
        }
    }
}

ControlRecord* GameBaseSystem::ControlOf(const InputState* state)
{
    return state ? m_objectManager.FindControl(state->hoveredControlId) : nullptr;
}

int GameBaseSystem::HandleSystemEvent(unsigned code, void* data, int)
{
    const auto* state = static_cast<const InputState*>(data);
    if (code >= SYSTEM_FEEDBACK_FIRST && code <= SYSTEM_FEEDBACK_LAST)
        return HandleFeedback(code, state);
    if (code == SYSTEM_MESSAGE_BOX_RESET && data)
        MessageBoxButtonsReset(static_cast<BUTTONFRAME*>(data));
    if (code >= SYSTEM_MESSAGE_BOX_FIRST && code <= SYSTEM_MESSAGE_BOX_LAST)
        return 0;
    switch (code) {
    case SYSTEM_NOTHING_81:
    case SYSTEM_NOTHING_87:
        return 0;
    case SYSTEM_SHOW_POINTER:
        if (state) {
            CString line;
            line.Format("MousePoint:(%d,%d)\r\n", state->x, state->y);
            AppendChatLine(line);
            line.Format("GetObject:%d\r\n", state->hoveredControlId);
            AppendChatLine(line);
        }
        return 1;
    case SYSTEM_DRAG:
        if (ControlRecord* record = ControlOf(state); record && record->entity) {
            POINT at = record->entity->ScreenToLayer(state->x, state->y);
            record->entity->MoveTo(at.x, at.y);
            record->entity->Commit();
        }
        return 1;
    case EVENT_RETEST_POINTER:
        RetestPointer();
        return 0;
    case SYSTEM_CURSOR_FROM_RESOURCE:
        if (data)
            SetCursorFromResource(static_cast<const char*>(data));
        return 0;
    case SYSTEM_EDGE_SCROLL:
        EdgeScroll(state);
        return 1;
    case SYSTEM_TEXT_MESSAGE:
        if (data)
            ShowTextMessage(static_cast<const char*>(data), MESSAGE_BOX_OK, 1000, TEXT_MESSAGE_CENTRE,
                TEXT_MESSAGE_CENTRE, 100, 80, 0, 0, 0);
        return 1;
    case SYSTEM_SHOW_TIP:
        return OnShowTip(data);
    case SYSTEM_HIDE_TIP:
        return OnHideTip();
    // Removal from inside the object's own event handling: the object itself is never freed
    // as event data.
    case SYSTEM_REMOVE_OBJECT:
        if (data)
            static_cast<EngineObject*>(data)->RemoveFromManager();
        return 0;
    case SYSTEM_DESTROY_ENTITY:
        if (data)
            m_objectManager.DestroyEntity(static_cast<Entity*>(data)->GetId());
        return 0;
    case SYSTEM_DELETE_CONTROL:
        if (data)
            m_objectManager.DeleteControl(static_cast<ControlRecord*>(data)->id);
        return 0;
    default:
        Log("警告：一个未响应的系统回调命令:%d", static_cast<int>(code));
        return 1;
    }
}

int GameBaseSystem::HandleFeedback(unsigned code, const InputState* state)
{
    ControlRecord* record = ControlOf(state);
    Entity* entity = record ? record->entity : nullptr;
    if (!entity)
        return 1;
    switch (code) {
    case SYSTEM_OPACITY_FULL:
    case SYSTEM_OPACITY_HOVER:
        entity->SetOpacity(1.0);
        entity->Commit();
        break;
    case SYSTEM_OPACITY_NORMAL:
        entity->SetOpacity(0.8);
        entity->Commit();
        break;
    case SYSTEM_OPACITY_PRESSED:
        entity->SetOpacity(0.3);
        entity->Commit();
        break;
    case SYSTEM_SEND_STATE_25:
        if (const StateEntry* entry = record->GetState(FEEDBACK_STATE_ENTRY)) {
            EventRecord event { static_cast<unsigned>(entry->value), entry->data, entry->target };
            SendEvent(&event, 0);
        }
        break;
    case SYSTEM_MOVE_BY_POINTER:
        entity->MoveBy(state->dx, state->dy);
        entity->Commit();
        break;
    default:
        break;
    }
    return 0;
}

// The bottom edge warps the pointer onto the edge itself, so scrolling goes on while it rests
// there; the other edges warp it just inside the band's end. Our platform sends no move for
// a warp: the router sees the new position with the next real move.
void GameBaseSystem::EdgeScroll(const InputState* state)
{
    if (!ControlOf(state))
        return;
    ViewRect view;
    GetScreenInfo(&view);
    int w = view.width;
    int h = view.height;
    int x = state->x;
    int y = state->y;
    int s = m_edgeScrollStep;
    Renderer* renderer = GetRenderer();
    if (w - EDGE_SCROLL_BAND < x && x <= w) {
        ::SetCursorPos(m_viewLeft + w - EDGE_SCROLL_BAND, m_viewTop + y);
        renderer->MoveCamera(s, 0);
    }
    if (0 <= x && x < EDGE_SCROLL_BAND) {
        ::SetCursorPos(m_viewLeft + EDGE_SCROLL_BAND, m_viewTop + y);
        renderer->MoveCamera(-s, 0);
    }
    if (0 <= y && y < EDGE_SCROLL_BAND) {
        ::SetCursorPos(m_viewLeft + x, m_viewTop + EDGE_SCROLL_BAND);
        renderer->MoveCamera(0, -s);
    }
    if (h - EDGE_SCROLL_BAND < y && y <= h) {
        ::SetCursorPos(m_viewLeft + x, m_viewTop + h);
        renderer->MoveCamera(0, s);
    }
}
