// What shows the desktop and feeds input back, chosen from the table of backends
// (DisplayBackends.cpp) by the VINQ_DISPLAY setting: headless (HeadlessBackend.h) or a real
// window (SdlBackend.h). The desktop calls a backend only from the thread that composes or
// pumps it; the table may be consulted from any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/display/Surface.h"

#include <memory>
#include <span>
#include <string_view>

namespace vinq::display {

class Desktop;

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual const char* Name() const = 0;
    // Whether a real window shows the desktop (the display loop then keeps it up to date).
    virtual bool ShowsWindow() const = 0;
    // The composed desktop changed inside dirty (screen coordinates).
    virtual void Present(const Surface& screen, const RECT& dirty) = 0;
    // Hands pending backend events to desktop.Inject; false once the user closed the display.
    virtual bool PumpEvents(Desktop& desktop) = 0;
    // The cursor shape, as the IDC_ number of a system cursor.
    virtual void SetCursorShape(int shape) = 0;
};

// One backend of the table: whether it can run here, and how to make one for a desktop of
// this size (null when it cannot start after all).
struct DisplayBackendRow {
    const char* name;
    bool (*available)();
    std::unique_ptr<DisplayBackend> (*create)(int width, int height);
};

// The backends in the order they are tried; the last (headless) always starts.
std::span<const DisplayBackendRow> DisplayBackends();

// The backend that setting names when it is available and starts, else the first of rows
// that does (a setting that names no row changes nothing).
std::unique_ptr<DisplayBackend> ChooseDisplayBackend(std::span<const DisplayBackendRow> rows, std::string_view setting,
    int width, int height);
// The backend of the VINQ_DISPLAY setting over DisplayBackends(), for a desktop of this size.
std::unique_ptr<DisplayBackend> CreateDisplayBackend(int width, int height);

} // namespace vinq::display
