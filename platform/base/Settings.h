// The settings: environment variables, each declared once here with its meaning and
// default, and read only through this table (nothing else of ours calls getenv). The VINQ_*
// rows are the system's own, listed in the README; the others are the host's variables the
// layer consults for its defaults. Values are read when asked for, so a test that sets a
// variable sees it at the next read; each reader says when it asks. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vinq::base {

enum class Setting {
    Display,
    Screen,
    Audio,
    NoBass,
    Clock,
    BridgeDir,
    ProgramDir,
    PlatformRoot,
    ShowWindow,
    TestTmp,
    Config,
    ShellProbe,
    AutoPlay,
    AutoPlayHands,
    AutoPlayShots,
    E2eFault,
    HostDisplay,
    WaylandDisplay,
    Home,
    XdgDataHome,
    XdgRuntimeDir,
    TmpDir,
};

struct SettingRow {
    Setting setting;
    const char* name;
    // What applies when the variable is not set.
    const char* defaultValue;
    const char* meaning;
};

inline constexpr SettingRow kSettings[] = {
    { Setting::Display, "VINQ_DISPLAY", "the first available: sdl, then headless",
        "the display backend by name, \"headless\" or \"sdl\"; an unavailable one falls back to headless" },
    { Setting::Screen, "VINQ_SCREEN", "1280x800", "the desktop size, <width>x<height> (320x200 to 8192x8192)" },
    { Setting::Audio, "VINQ_AUDIO", "null",
        "the sound output by name: \"null\" (nothing is heard; tests read what played) or \"sdl\" (SDL2_mixer)" },
    { Setting::NoBass, "VINQ_NO_BASS", "unset", "\"1\" hides the built-in sample library, as if bass.dll were absent" },
    { Setting::Clock, "VINQ_CLOCK", "real",
        "the platform clock: \"manual\" or \"scaled:<factor>:<origin ms since 1970>\", taken by the programs that "
        "call PlatformClock::ConfigureFromEnvironment" },
    { Setting::BridgeDir, "VINQ_BRIDGE_DIR", "$XDG_RUNTIME_DIR/vinq, else $TMPDIR/vinq-<uid>",
        "the private folder of the window bridge's sockets and the window-id counter, shared by a run's processes" },
    { Setting::ProgramDir, "VINQ_PROGRAM_DIR", "the executable's folder",
        "the program's own directory, as GetModuleFileName reports it" },
    { Setting::PlatformRoot, "VINQ_PLATFORM_ROOT", "$XDG_DATA_HOME/vinq, else ~/.local/share/vinq",
        "the disk folder that stands for the Windows installation (its WINDOWS and system32 folders)" },
    { Setting::ShowWindow, "VINQ_SHOW_WINDOW", "unset",
        "the show state a starter passed with STARTF_USESHOWWINDOW; CreateProcess sets it for the child" },
    { Setting::TestTmp, "VINQ_TEST_TMP", "/tmp", "the tests' scratch root; CTest sets it for every test" },
    { Setting::Config, "VINQ_CONFIG", "deploy.ini in the program's directory",
        "the deployment configuration (key tables, greeting, web root) that the client and the peers share; a disk "
        "path" },
    { Setting::ShellProbe, "VINQ_SHELL_PROBE", "unset",
        "the test shell client only: a scratch folder; when set, the client takes a test's commands over the "
        "window bridge and writes what they read there" },
    { Setting::AutoPlay, "VINQ_AUTOPLAY", "unset",
        "the game's client only, a run and test aid: \"1\" makes it play by itself through its own buttons" },
    { Setting::AutoPlayHands, "VINQ_AUTOPLAY_HANDS", "unset",
        "with VINQ_AUTOPLAY: after this many hands' results the client leaves through the result's quit button" },
    { Setting::AutoPlayShots, "VINQ_AUTOPLAY_SHOTS", "unset",
        "with VINQ_AUTOPLAY: a disk folder where the client saves the desktop as hand-<n>.png at each result" },
    { Setting::E2eFault, "VINQ_E2E_FAULT", "unset",
        "e2e.Match only, run by hand: a line the test adds to the server's behaviour file (one of its deliberate "
        "faults), to show that the checks catch it" },
    { Setting::HostDisplay, "DISPLAY", "unset", "an X display: the SDL backend is available" },
    { Setting::WaylandDisplay, "WAYLAND_DISPLAY", "unset", "a Wayland display: the SDL backend is available" },
    { Setting::Home, "HOME", "/tmp", "the user's home, below which the data home lies" },
    { Setting::XdgDataHome, "XDG_DATA_HOME", "$HOME/.local/share", "the user's data home" },
    { Setting::XdgRuntimeDir, "XDG_RUNTIME_DIR", "unset", "the user's runtime folder" },
    { Setting::TmpDir, "TMPDIR", "/tmp", "the temporary folder" },
};

constexpr const SettingRow& SettingRowOf(Setting setting) { return kSettings[static_cast<int>(setting)]; }

// The variable's text; nullopt when it is not set (an empty text is set).
std::optional<std::string> ReadSetting(Setting setting);
// The variable's text when it is set and not empty, else fallback.
std::string SettingOr(Setting setting, std::string_view fallback);

} // namespace vinq::base
