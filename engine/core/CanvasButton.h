// The engine's canvas button: a control bound to a canvas that it paints itself (a face
// colour or image, a border and a caption fitted to the box) and whose opacity shows its
// state: 1.0 hovered, 0.8 normal, 0.3 pressed or disabled. It plays its system sounds and
// sends its click record on a click or on its shortcut key. MessageBoxButton, the button of
// the engine's message box, also closes its box on a click. UI thread only.
#pragma once

#include "engine/core/Control.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/ImageRef.h"
#include "platform/base/WinTypes.h"

class CanvasEntity;
class GameBaseSystem;

namespace vinq::core {

enum CanvasButtonFace : int {
    FACE_NONE = 0,
    FACE_COLOUR = 2,
    FACE_IMAGE = 3,
};

enum CanvasButtonLook : int {
    LOOK_HOVER = 1,
    LOOK_NORMAL = 2,
    LOOK_PRESSED = 4, // pressed or disabled
};

enum CanvasButtonEvent : unsigned {
    CANVAS_BUTTON_REDRAW = 14,
    CANVAS_BUTTON_CAPTION = 71, // data: the caption text
    CANVAS_BUTTON_SAVE_STATE = 72, // data: a CanvasButtonState to fill
    CANVAS_BUTTON_LOAD_STATE = 73, // data: a CanvasButtonState to take
    CANVAS_BUTTON_GET_USER_DATA = 75, // data: room for the user data's size
    CANVAS_BUTTON_SET_USER_DATA = 76,
};

constexpr double OPACITY_HOVER = 1.0;
constexpr double OPACITY_NORMAL = 0.8;
constexpr double OPACITY_PRESSED = 0.3;
// The caption's field, its NUL included.
constexpr int CAPTION_FIELD = 256;

} // namespace vinq::core

// What events 72 and 73 carry: the button's look and behaviour, not its canvas or data.
struct CanvasButtonState {
    int faceMode { 0 };
    char caption[vinq::core::CAPTION_FIELD] {};
    POINT textPoint {};
    COLORREF tint { 0 };
    COLORREF backColour { 0 };
    COLORREF borderColour { 0 };
    ImageRef faceImage {};
    double faceOpacity { 0 };
    double faceAngle { 0 };
    int look { 0 };
    int shortcutKey { 0 };
    EventRecord click {};
    int enterSound { 0 };
    int pressSound { 0 };
    int leaveSound { 0 };
    int closeOnClick { 0 };
};

class CanvasButton : public Control {
public:
    // The system makes the button's canvas.
    explicit CanvasButton(GameBaseSystem* system)
        : m_system(system)
    {
    }

    // Frees the user data when its size is not 0.
    void FreeData() override;
    int OnEvent(EventRecord* event) override;
    // Asks for enter, leave, press, release and click, each to itself.
    void Init() override;
    // Opacity 0.8, committed.
    virtual void ResetOpacity();

    // (x, y) is the canvas's centre.
    void Create(int clickTarget, unsigned clickCode, void* clickData, int x, int y, int width, int height, int shown);
    // Kept to the caption's field, cut on a character boundary, then fitted to the canvas
    // (a margin or size of 0 lets the fit choose; it may shorten the caption).
    void SetCaption(const char* text, int marginX, int marginY, int redraw, int fixedSize);
    void SetFaceColor(COLORREF colour, int redraw);
    // 0xff00ff: no border.
    void SetBorderColor(COLORREF colour, int redraw);
    void SetCloseOnClick(int on) { m_closeOnClick = on; }
    void SetShortcutKey(int key) { m_shortcutKey = key; }
    // System sound ids; 0 plays nothing.
    void SetSounds(int enter, int press, int leave);
    // An engine block of size bytes, freed with the button when size is not 0.
    void SetUserData(void* block, int size);
    void Redraw();

    CanvasEntity* GetCanvas() const { return m_canvas; }
    const char* GetCaption() const { return m_caption; }
    POINT GetTextPoint() const { return m_textPoint; }
    int GetLook() const { return m_look; }
    int GetCloseOnClick() const { return m_closeOnClick; }
    void SaveState(CanvasButtonState* out) const;
    void LoadState(const CanvasButtonState& state);

protected:
    // The click record to its target.
    void Click();

private:
    void SetOpacityNow(double opacity);
    void PlaySystemSound(int id);

    GameBaseSystem* m_system;
    CanvasEntity* m_canvas { nullptr };
    int m_faceMode { vinq::core::FACE_NONE };
    char m_caption[vinq::core::CAPTION_FIELD] {};
    POINT m_textPoint {};
    COLORREF m_tint { 0 };
    COLORREF m_backColour { 0xff00ff };
    COLORREF m_borderColour { 0xff00ff };
    ImageRef m_faceImage {};
    double m_faceOpacity { 1.0 };
    double m_faceAngle { 0.0 };
    int m_look { vinq::core::LOOK_HOVER | vinq::core::LOOK_NORMAL };
    int m_shortcutKey { 0 };
    EventRecord m_click {};
    int m_enterSound { 0 };
    int m_pressSound { 0 };
    int m_leaveSound { 0 };
    void* m_userData { nullptr };
    int m_userDataSize { 0 };
    int m_closeOnClick { 0 };
};

// A click first sends the record, then closes: the box (its canvas's parent, and with it the
// buttons linked to it for destruction) when close-on-click is set, else its own canvas. The
// close is posted, because the button and its record are still on the stack of the click.
class MessageBoxButton : public CanvasButton {
public:
    using CanvasButton::CanvasButton;

    int OnEvent(EventRecord* event) override;
};
