// Turns the desktop's raw input into window messages: hit testing over the z order
// (colour-key pixels of layered windows let clicks through, disabled windows refuse them),
// capture, WM_SETCURSOR, activation on click, double clicks for CS_DBLCLKS classes,
// mouse-leave tracking, the caption drag, and keys and text to the focus window.
// Runs on the thread that injects or pumps the backend; messages land in the target
// window's queue.
#pragma once

#include "platform/display/InputEvent.h"
#include "platform/user/WinUser.h"

#include <cstdint>
#include <mutex>

namespace vinq::user {

class WindowInputRouter : public vinq::display::InputSink {
public:
    static WindowInputRouter& Get();
    void OnInput(const vinq::display::InputEvent& event) override;
    // The caption drag that DefWindowProc starts on WM_NCLBUTTONDOWN with HTCAPTION: the
    // window follows the mouse until the left button goes up.
    void BeginCaptionDrag(HWND hwnd, POINT screen);

private:
    WindowInputRouter() = default;
    void MouseMove(POINT screen);
    void Button(const vinq::display::InputEvent& event, bool down);
    void Wheel(const vinq::display::InputEvent& event);
    void Key(const vinq::display::InputEvent& event, bool down);
    void Text(const vinq::display::InputEvent& event);
    // WM_CLOSE to the front visible top-level window.
    void CloseFront();
    // Target of a mouse message at a screen point and the hit code it answered.
    HWND MouseTarget(POINT screen, LRESULT* hit);
    void PostMouse(HWND hwnd, UINT message, POINT screen, WPARAM extra = 0);
    void TrackLeave(HWND now);

    // Guards the members below: drags start on window threads, input comes from another.
    std::mutex m_lock;
    POINT m_last { -1, -1 };
    // Double clicks: the last press.
    HWND m_lastDownWindow { nullptr };
    int m_lastDownButton { -1 };
    uint64_t m_lastDownMs { 0 };
    POINT m_lastDownAt { 0, 0 };
    // The caption drag in progress.
    HWND m_moving { nullptr };
    POINT m_moveGrab { 0, 0 };
    HWND m_pressedClose { nullptr };
};

} // namespace vinq::user
