#include "engine/core/CanvasButton.h"

#include <cstring>

#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/EngineMemory.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/core/InputRouter.h"
#include "engine/core/ObjectManager.h"
#include "engine/resources/TextRenderer.h"
#include "platform/base/Gbk.h"

using namespace vinq::core;
using vinq::gfx::NO_TINT;

void CanvasButton::FreeData()
{
    if (m_userDataSize)
        FreeEngineBlock(m_userData);
    m_userData = nullptr;
    m_userDataSize = 0;
}

void CanvasButton::Init() { RequestButtonInput(); }

void CanvasButton::ResetOpacity() { SetOpacityNow(OPACITY_NORMAL); }

void CanvasButton::Create(
    int clickTarget, unsigned clickCode, void* clickData, int x, int y, int width, int height, int shown)
{
    m_canvas = m_system->CreateNamedCanvas(4, x, y, width, height, NO_TINT, "");
    m_canvas->SetTint(m_tint);
    if (shown)
        m_canvas->Show();
    else
        m_canvas->Hide();
    m_canvas->Commit();
    ResetOpacity();
    if (m_manager)
        m_manager->BindControl(m_record, m_canvas, CONTROL_DELETES_ENTITY | CONTROL_DIES_WITH_ENTITY);
    m_click = EventRecord { clickCode, clickData, clickTarget, false };
}

void CanvasButton::SetCaption(const char* text, int marginX, int marginY, int redraw, int fixedSize)
{
    if (!m_canvas)
        return;
    GbkCopyField(m_caption, sizeof m_caption, text ? text : "");
    if (TextStyle* style = m_canvas->GetTextStyle())
        m_textPoint = FitTextToBox(
            m_canvas->GetWidth(), m_canvas->GetHeight(), m_caption, style, marginX, marginY, fixedSize);
    if (redraw)
        Redraw();
}

void CanvasButton::SetFaceColor(COLORREF colour, int redraw)
{
    if (!m_canvas)
        return;
    m_backColour = colour;
    m_faceMode = FACE_COLOUR;
    if (redraw)
        Redraw();
}

void CanvasButton::SetBorderColor(COLORREF colour, int redraw)
{
    if (!m_canvas)
        return;
    m_borderColour = colour;
    if (redraw)
        Redraw();
}

void CanvasButton::SetSounds(int enter, int press, int leave)
{
    m_enterSound = enter;
    m_pressSound = press;
    m_leaveSound = leave;
}

void CanvasButton::SetUserData(void* block, int size)
{
    FreeData();
    m_userData = block;
    m_userDataSize = size;
}

void CanvasButton::Redraw()
{
    if (!m_canvas)
        return;
    m_canvas->SetTint(m_tint);
    m_canvas->Clear();
    if (m_faceMode == FACE_COLOUR)
        m_canvas->SetBackColor(m_backColour);
    else if (m_faceMode == FACE_IMAGE)
        m_canvas->DrawImage(0, 0, m_faceImage, 0, 0, m_faceAngle, m_faceOpacity, NO_TINT);
    if (m_borderColour != NO_TINT)
        m_canvas->DrawBorder(m_borderColour);
    if (m_canvas->IsVisible()) {
        if (m_look & LOOK_PRESSED)
            m_canvas->SetOpacity(OPACITY_PRESSED);
        else if (m_look & LOOK_HOVER)
            m_canvas->SetOpacity(OPACITY_HOVER);
        else if (m_look & LOOK_NORMAL)
            m_canvas->SetOpacity(OPACITY_NORMAL);
    } else {
        m_look = (m_look & ~(LOOK_HOVER | LOOK_NORMAL)) + LOOK_NORMAL;
        m_canvas->SetOpacity(IsClickable() ? OPACITY_NORMAL : OPACITY_PRESSED);
    }
    m_canvas->DrawText(m_textPoint, m_caption);
    m_canvas->Commit();
}

void CanvasButton::SaveState(CanvasButtonState* out) const
{
    out->faceMode = m_faceMode;
    std::memcpy(out->caption, m_caption, sizeof m_caption);
    out->textPoint = m_textPoint;
    out->tint = m_tint;
    out->backColour = m_backColour;
    out->borderColour = m_borderColour;
    out->faceImage = m_faceImage;
    out->faceOpacity = m_faceOpacity;
    out->faceAngle = m_faceAngle;
    out->look = m_look;
    out->shortcutKey = m_shortcutKey;
    out->click = m_click;
    out->enterSound = m_enterSound;
    out->pressSound = m_pressSound;
    out->leaveSound = m_leaveSound;
    out->closeOnClick = m_closeOnClick;
}

void CanvasButton::LoadState(const CanvasButtonState& state)
{
    m_faceMode = state.faceMode;
    GbkCopyField(m_caption, sizeof m_caption, state.caption);
    m_textPoint = state.textPoint;
    m_tint = state.tint;
    m_backColour = state.backColour;
    m_borderColour = state.borderColour;
    m_faceImage = state.faceImage;
    m_faceOpacity = state.faceOpacity;
    m_faceAngle = state.faceAngle;
    m_look = state.look;
    m_shortcutKey = state.shortcutKey;
    m_click = state.click;
    m_enterSound = state.enterSound;
    m_pressSound = state.pressSound;
    m_leaveSound = state.leaveSound;
    m_closeOnClick = state.closeOnClick;
}

void CanvasButton::SetOpacityNow(double opacity)
{
    if (!m_canvas)
        return;
    m_canvas->SetOpacity(opacity);
    m_canvas->Commit();
}

void CanvasButton::PlaySystemSound(int id)
{
    if (id && m_manager)
        m_manager->GetSoundPlayer().PlaySystemSound(id, "sound");
}

void CanvasButton::Click()
{
    if (m_manager)
        m_manager->SendEvent(&m_click, 0);
}

int CanvasButton::OnEvent(EventRecord* event)
{
    const auto* state = static_cast<const InputState*>(event->data);
    switch (event->code) {
    case INPUT_ENTER:
        m_look = (m_look & ~(LOOK_HOVER | LOOK_NORMAL)) + LOOK_HOVER;
        PlaySystemSound(m_enterSound);
        SetOpacityNow(OPACITY_HOVER);
        return 1;
    case INPUT_LEAVE:
        m_look = (m_look & ~LOOK_HOVER) + LOOK_NORMAL;
        PlaySystemSound(m_leaveSound);
        SetOpacityNow(OPACITY_NORMAL);
        return 1;
    case INPUT_LEFT_DOWN:
        m_look |= LOOK_PRESSED;
        PlaySystemSound(m_pressSound);
        SetOpacityNow(OPACITY_PRESSED);
        return 1;
    case INPUT_LEFT_UP:
        m_look = LOOK_NORMAL;
        SetOpacityNow(OPACITY_HOVER);
        return 1;
    case INPUT_CLICK:
        Click();
        return 1;
    case INPUT_DRAG:
        if (state)
            MoveTo(state->x, state->y);
        return 1;
    case CANVAS_BUTTON_REDRAW:
        Redraw();
        return 1;
    case INPUT_KEY_DOWN:
        if (state && m_shortcutKey && state->keyDown == m_shortcutKey && IsClickable() && m_canvas
            && m_canvas->IsVisible()) {
            PlaySystemSound(m_pressSound);
            Click();
        }
        return 1;
    case EVENT_CONTROL_DISABLED:
        m_look |= LOOK_PRESSED;
        SetOpacityNow(OPACITY_PRESSED);
        return 1;
    case EVENT_CONTROL_ENABLED:
        m_look &= ~LOOK_PRESSED;
        SetOpacityNow(OPACITY_NORMAL);
        return 1;
    case CANVAS_BUTTON_CAPTION:
        SetCaption(static_cast<const char*>(event->data), 0, 0, 1, 0);
        return 1;
    case CANVAS_BUTTON_SAVE_STATE:
        if (event->data)
            SaveState(static_cast<CanvasButtonState*>(event->data));
        return 0;
    case CANVAS_BUTTON_LOAD_STATE:
        if (event->data)
            LoadState(*static_cast<const CanvasButtonState*>(event->data));
        return 0;
    case CANVAS_BUTTON_GET_USER_DATA:
        if (event->data && m_userData && m_userDataSize)
            std::memcpy(event->data, m_userData, static_cast<size_t>(m_userDataSize));
        return 0;
    case CANVAS_BUTTON_SET_USER_DATA:
        if (event->data && m_userData && m_userDataSize)
            std::memcpy(m_userData, event->data, static_cast<size_t>(m_userDataSize));
        return 0;
    default:
        return 1;
    }
}

int MessageBoxButton::OnEvent(EventRecord* event)
{
    if (event->code != INPUT_CLICK)
        return CanvasButton::OnEvent(event);
    Click();
    CanvasEntity* canvas = GetCanvas();
    if (!canvas || !m_manager)
        return 1;
    Entity* closing = GetCloseOnClick() && canvas->GetParent() ? canvas->GetParent() : canvas;
    m_manager->PostEvent(SYSTEM_DESTROY_ENTITY, closing);
    return 1;
}
