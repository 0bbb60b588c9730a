#include "engine/core/ImageButton.h"

#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/EngineMemory.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/InputRouter.h"
#include "engine/core/ObjectManager.h"

using namespace vinq::core;
using vinq::gfx::NO_TINT;

namespace {

void AssignSound(ScriptValue& value, const char* sound)
{
    if (sound) {
        value.AssignText(sound);
    } else {
        value = ScriptValue();
    }
}

} // namespace

void ImageButton::FreeData()
{
    if (m_userDataOwned)
        FreeEngineBlock(m_userData);
    m_userData = nullptr;
    m_userDataOwned = 0;
}

void ImageButton::Init() { RequestButtonInput(); }

void ImageButton::Create(const char* imageName, unsigned clickCode, void* clickData, int clickTarget)
{
    ImageRef ref = m_system->GetImageFrame(imageName, 0);
    m_image = m_system->CreateNamedImage(4, BUTTON_PARKED, BUTTON_PARKED, ref, "", NO_TINT);
    Bind(m_image);
    m_click = EventRecord { clickCode, clickData, clickTarget, false };
    m_textCanvas = m_system->CreateNamedCanvas(
        4, m_image->GetX(), m_image->GetY(), m_image->GetWidth(), m_image->GetHeight(), NO_TINT, "");
    m_system->LinkChild(m_image, m_textCanvas, BUTTON_TEXT_LINK);
}

void ImageButton::ShowStateFrame(int frame)
{
    if (m_image)
        m_image->SetFrame(frame);
}

void ImageButton::SetImage(const char* imageName)
{
    if (!m_image)
        return;
    int shown = m_image->GetFrame();
    m_image->SetImage(m_system->GetImageFrame(imageName, 0), NO_TINT);
    m_image->SetFrame(shown);
}

void ImageButton::SetSounds(const char* press, const char* enter, const char* leave)
{
    AssignSound(m_pressSound, press);
    AssignSound(m_enterSound, enter);
    AssignSound(m_leaveSound, leave);
}

void ImageButton::SetTag(const char* text) { m_tag[0].AssignText(text ? text : ""); }

CString ImageButton::GetTag() const { return m_tag[0].GetText(); }

void ImageButton::SetUserData(void* block, int owned)
{
    FreeData();
    m_userData = block;
    m_userDataOwned = owned;
}

void ImageButton::PlaySoundValue(const ScriptValue& sound)
{
    if (sound.GetType() == ScriptValue::TypeNone || !m_manager)
        return;
    SoundPlayer& player = m_manager->GetSoundPlayer();
    if (sound.DetectedType() == ScriptValue::TypeInt) {
        if (int id = sound.ToInt())
            player.PlaySystemSound(id, "sound");
    } else {
        player.PlaySoundFile(sound.GetText());
    }
}

void ImageButton::Click()
{
    if (m_manager)
        m_manager->SendEvent(&m_click, 0);
}

int ImageButton::OnEvent(EventRecord* event)
{
    const auto* state = static_cast<const InputState*>(event->data);
    switch (event->code) {
    case INPUT_ENTER:
        PlaySoundValue(m_enterSound);
        ShowStateFrame(BUTTON_HOVER);
        break;
    case INPUT_LEAVE:
        PlaySoundValue(m_leaveSound);
        ShowStateFrame(BUTTON_NORMAL);
        break;
    case INPUT_LEFT_DOWN:
        PlaySoundValue(m_pressSound);
        ShowStateFrame(BUTTON_PRESSED);
        break;
    case INPUT_LEFT_UP:
        ShowStateFrame(BUTTON_HOVER);
        break;
    case INPUT_CLICK:
        Click();
        break;
    case INPUT_DRAG:
        if (state)
            MoveTo(state->x, state->y);
        break;
    case INPUT_KEY_DOWN:
        if (state && m_shortcutKey && state->keyDown == m_shortcutKey && IsClickable() && IsVisible()) {
            PlaySoundValue(m_pressSound);
            Click();
        }
        break;
    case EVENT_CONTROL_DISABLED:
        ShowStateFrame(BUTTON_DISABLED);
        break;
    case EVENT_CONTROL_ENABLED:
        ShowStateFrame(BUTTON_NORMAL);
        break;
    default:
        break;
    }
    return 1;
}
