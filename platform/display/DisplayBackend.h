// What shows the desktop and feeds input back: headless (the default) or a real window.
// The desktop calls a backend only from the thread that composes or pumps it.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/display/Surface.h"

class Desktop;

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual const char* Name() const = 0;
    // The composed desktop changed inside dirty (screen coordinates).
    virtual void Present(const Surface& screen, const RECT& dirty) = 0;
    // Hands pending backend events to desktop.Inject; false once the user closed the display.
    virtual bool PumpEvents(Desktop& desktop) = 0;
    // The cursor shape, as the IDC_ number of a system cursor.
    virtual void SetCursorShape(int shape) = 0;
};

// Shows nothing; input comes from Desktop::Inject, pictures from Desktop::Snapshot.
class HeadlessBackend : public DisplayBackend {
public:
    const char* Name() const override { return "headless"; }
    void Present(const Surface&, const RECT&) override { }
    bool PumpEvents(Desktop&) override { return true; }
    void SetCursorShape(int shape) override { m_cursorShape = shape; }
    int CursorShape() const { return m_cursorShape; }

private:
    int m_cursorShape { 0 };
};
