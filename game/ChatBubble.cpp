/*
 * Shows a chat line on two canvases, a picture bound to the control and a text canvas layered
 * above it, which are placed, shown and hidden in step. Init must have made both, or ShowText
 * returns at once. Each ShowText queues one delay and raises the pending count; OnHideDue lowers
 * it and hides both canvases at zero.
 */
#include "game/ChatBubble.h"

#include <cstdio>

#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/InputRouter.h"
#include "engine/core/ObjectManager.h"
#include "game/TableScene.h"

using namespace vinq::game;

namespace {

constexpr COLORREF NO_TINT = 0xFF00FF;
constexpr COLORREF WHITE = 0xFFFFFF;
constexpr int BUBBLE_Z = 100000;
constexpr int TEXT_Z = 100002;
constexpr int TEXT_OFFSET_X = 5;

} // namespace

void ChatBubble::FreeData()
{
    if (m_text && m_manager)
        m_manager->DestroyEntity(m_text->GetId());
    // Cleared so that a later ShowText, Hide or MoveTo skips the text canvas instead of using a
    // destroyed one.
    m_text = nullptr;
}

int ChatBubble::OnEvent(EventRecord* event)
{
    if (event->code == vinq::core::INPUT_DRAG && event->data && IsVisible()
        && !m_manager->IsEntityAnimating(GetEntityId())) {
        const auto* state = static_cast<const InputState*>(event->data);
        MoveBy(state->dx, state->dy);
    }
    return 1;
}

void ChatBubble::Init()
{
    CanvasEntity* bubble
        = m_scene->CreateNamedCanvas(4, PARKED, PARKED, CHAT_BUBBLE_WIDTH, CHAT_BUBBLE_HEIGHT, NO_TINT, "聊天气泡");
    bubble->SetLayer(BUBBLE_Z);
    bubble->Commit();
    m_manager->BindControl(m_record, bubble, vinq::core::CONTROL_BOUND_TOGETHER);
    SetStateImage(vinq::core::INPUT_DRAG, 0, nullptr);
    m_text = m_scene->CreateCanvas(4, 0, 0, CHAT_BUBBLE_TEXT_WIDTH, CHAT_BUBBLE_TEXT_HEIGHT, NO_TINT);
    m_text->SetLayer(TEXT_Z);
    m_text->SetFont(16, 400, "宋体");
    m_text->SetTextColor(WHITE);
    m_text->DrawText(POINT { 30, 30 }, "");
    m_text->Commit();
}

void ChatBubble::ShowText(int d, const char* text, int x, int y)
{
    auto* bubble = static_cast<CanvasEntity*>(BoundEntity());
    if (!bubble || !m_text)
        return;
    bubble->Clear();
    char image[16];
    // The picture is chosen by name: d = 2 draws "index2". The same d is added to the timer id
    // below.
    snprintf(image, sizeof image, "index%d", d);
    const ImageRef frame = m_scene->GetImageFrame(image, 0);
    bubble->DrawImage(0, 0, frame, frame.width, frame.height, 0.0, 1.0, NO_TINT);
    bubble->SetTextColor(WHITE);
    bubble->SetFont(15, 400, "宋体");
    bubble->SetSpacing(0, 14);
    bubble->BringToTop(0);

    m_text->Clear();
    m_text->SetFont(16, 400, "宋体");
    m_text->SetTextColor(WHITE);
    m_text->DrawText(POINT { 0, 0 }, text);
    m_text->BringToTop(0);
    m_text->MoveTo(x + TEXT_OFFSET_X, y);
    m_text->Show();
    m_text->Commit();

    bubble->MoveTo(x, y);
    bubble->Show();
    bubble->Commit();
    m_record->ClearStates();

    m_scene->ApplyDelay(CHAT_BUBBLE_SHOW_MS, ID_BUBBLE_TIMER_FIRST + d, nullptr, 0, 0);
    ++m_pendingHides;
}

void ChatBubble::OnHideDue()
{
    // Lines at 0 s and 3 s make the count 2; the delay ending at 5 s leaves 1, the one at 8 s
    // hides the bubble. A call at count 0 does nothing.
    if (m_pendingHides > 0 && --m_pendingHides == 0)
        Hide();
}

// The pending count is left alone here, so a line shown after a direct Hide still waits for the
// delays queued earlier.
void ChatBubble::Hide()
{
    if (m_text) {
        m_text->Hide();
        m_text->Commit();
    }
    Control::Hide();
}

void ChatBubble::MoveTo(int x, int y)
{
    Control::MoveTo(x, y);
    if (m_text) {
        m_text->MoveTo(x + TEXT_OFFSET_X, y);
        m_text->Commit();
    }
}
