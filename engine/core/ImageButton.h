// The engine's image button: a control bound to an image of four frames stacked vertically
// (0 normal, 1 hover, 2 pressed, 3 disabled) with a transparent text canvas linked over it.
// It shows the frame of its state, plays its sounds and sends its click record on a click or
// on its shortcut key. UI thread only.
#pragma once

#include "engine/core/Control.h"
#include "engine/core/EngineEvents.h"
#include "engine/script/ScriptValue.h"

class CanvasEntity;
class GameBaseSystem;
class ImageEntity;

namespace vinq::core {

enum ButtonFrame : int {
    BUTTON_NORMAL = 0,
    BUTTON_HOVER = 1,
    BUTTON_PRESSED = 2,
    BUTTON_DISABLED = 3,
};

// The link flags of a button's text canvas under its image.
constexpr int BUTTON_TEXT_LINK = 0x1C06F;
// Buttons wait off screen until the game moves them.
constexpr int BUTTON_PARKED = -100000;

} // namespace vinq::core

class ImageButton : public Control {
public:
    // The system makes the button's entities and finds its images.
    explicit ImageButton(GameBaseSystem* system)
        : m_system(system)
    {
    }

    void FreeData() override;
    int OnEvent(EventRecord* event) override;
    // Asks for enter, leave, press, release and click, each to itself.
    void Init() override;
    virtual void Create(const char* imageName, unsigned clickCode, void* clickData, int clickTarget);
    virtual void ShowStateFrame(int frame);

    // Frame 0 of the named image, the frame shown before kept.
    void SetImage(const char* imageName);
    void SetSounds(const char* press, const char* enter, const char* leave);
    void SetTag(const char* text);
    CString GetTag() const;
    void SetShortcutKey(int key) { m_shortcutKey = key; }
    // Owned data is freed with the button.
    void SetUserData(void* block, int owned);
    void* GetUserData() const { return m_userData; }
    CanvasEntity* GetTextCanvas() const { return m_textCanvas; }
    ImageEntity* GetImageEntity() const { return m_image; }

    // Nothing for an empty value or 0; an integer is a system sound, anything else a file.
    void PlaySoundValue(const ScriptValue& sound);

private:
    void Click();

    GameBaseSystem* m_system;
    CanvasEntity* m_textCanvas { nullptr };
    ImageEntity* m_image { nullptr };
    ScriptValue m_enterSound;
    ScriptValue m_leaveSound;
    ScriptValue m_pressSound;
    ScriptValue m_tag[4];
    EventRecord m_click {};
    int m_shortcutKey { 0 };
    void* m_userData { nullptr };
    int m_userDataOwned { 0 };
};
