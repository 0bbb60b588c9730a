// The real-window backend: one SDL window showing the whole virtual desktop at 1:1, updated
// from the compositor's changed rectangles, with mouse, keyboard and text input fed back to
// the desktop. Closing the window injects a Close event (the front top-level window gets
// WM_CLOSE) and makes PumpEvents return false. Used from the thread that composes and pumps
// the desktop only.
#pragma once

#include "platform/display/DisplayBackend.h"

#include <map>
#include <memory>

struct SDL_Window;
struct SDL_Cursor;

namespace vinq::display {

class SdlBackend : public DisplayBackend {
public:
    // Null when SDL cannot open a window (no display).
    static std::unique_ptr<SdlBackend> Create(int width, int height);
    ~SdlBackend() override;

    const char* Name() const override { return "sdl"; }
    bool ShowsWindow() const override { return true; }
    void Present(const Surface& screen, const RECT& dirty) override;
    bool PumpEvents(Desktop& desktop) override;
    void SetCursorShape(int shape) override;

    // What the window shows now, as 32-bit pixels (tests compare it with the desktop).
    bool ReadPixels(Surface* out) const;

private:
    SdlBackend() = default;

    SDL_Window* m_window { nullptr };
    std::map<int, SDL_Cursor*> m_cursors;
    int m_width { 0 };
    int m_height { 0 };
};

} // namespace vinq::display
