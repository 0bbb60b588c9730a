// The backend without a window: it shows nothing; input comes from Desktop::Inject and
// pictures from Desktop::Snapshot. The default without a display, and the tests' choice.
// Called by the desktop as every backend is (DisplayBackend.h); it keeps only the cursor shape.
#pragma once

#include "platform/display/DisplayBackend.h"

namespace vinq::display {

class HeadlessBackend : public DisplayBackend {
public:
    const char* Name() const override { return "headless"; }
    bool ShowsWindow() const override { return false; }
    void Present(const Surface&, const RECT&) override { }
    bool PumpEvents(Desktop&) override { return true; }
    void SetCursorShape(int shape) override { m_cursorShape = shape; }
    int CursorShape() const { return m_cursorShape; }

private:
    int m_cursorShape { 0 };
};

} // namespace vinq::display
