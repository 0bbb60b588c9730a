// Raw input as a backend (or a test) delivers it to the desktop, before any window sees it.
// A sink is called on the thread that injects the input (the display loop's or a test's).
#pragma once

#include "platform/base/WinTypes.h"

#include <string>

namespace vinq::display {

struct InputEvent {
    // Close: the user closed the display's window (the front top-level window gets WM_CLOSE).
    enum class Kind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Text, Close };
    enum Button { Left = 0, Right = 1, Middle = 2 };

    Kind kind { Kind::MouseMove };
    // Screen position of mouse events.
    int x { 0 };
    int y { 0 };
    int button { Left };
    // Wheel: multiples of 120, positive away from the user.
    int wheelDelta { 0 };
    // Keys: virtual key, scan code, and whether the key was already down (auto-repeat).
    UINT vk { 0 };
    UINT scanCode { 0 };
    bool repeat { false };
    // Text: UTF-8.
    std::string text;
};

// Receives the desktop's input; the windowing layer routes it to windows.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void OnInput(const InputEvent& event) = 0;
};

} // namespace vinq::display
