// The table of display backends and the choice by the VINQ_DISPLAY setting.
#include "platform/display/DisplayBackend.h"

#include "platform/base/Settings.h"
#include "platform/display/HeadlessBackend.h"
#include "platform/display/SdlBackend.h"

namespace vinq::display {

namespace {

bool DisplayPresent()
{
    return base::ReadSetting(base::Setting::HostDisplay) || base::ReadSetting(base::Setting::WaylandDisplay);
}

bool Always() { return true; }

std::unique_ptr<DisplayBackend> CreateSdl(int width, int height) { return SdlBackend::Create(width, height); }

std::unique_ptr<DisplayBackend> CreateHeadless(int, int) { return std::make_unique<HeadlessBackend>(); }

// Order is preference: headless is available everywhere, so a row placed after it would be reached
// only when the setting names it.
const DisplayBackendRow kBackends[] = {
    { "sdl", DisplayPresent, CreateSdl },
    { "headless", Always, CreateHeadless },
};

// Null covers both a backend that cannot run here and one that fails to start, so the callers
// treat the two alike.
std::unique_ptr<DisplayBackend> Start(const DisplayBackendRow& row, int width, int height)
{
    return row.available() ? row.create(width, height) : nullptr;
}

} // namespace

std::span<const DisplayBackendRow> DisplayBackends() { return kBackends; }

std::unique_ptr<DisplayBackend> ChooseDisplayBackend(std::span<const DisplayBackendRow> rows, std::string_view setting,
    int width, int height)
{
    // The named backend gets the first chance. If it does not start, the second pass goes through
    // the rows in order: "sdl" without a display ends at headless.
    for (const DisplayBackendRow& row : rows)
        if (setting == row.name)
            if (auto backend = Start(row, width, height))
                return backend;
    for (const DisplayBackendRow& row : rows)
        if (auto backend = Start(row, width, height))
            return backend;
    // Reached only when no row starts, which the built-in table rules out through its headless
    // row.
    return nullptr;
}

std::unique_ptr<DisplayBackend> CreateDisplayBackend(int width, int height)
{
    return ChooseDisplayBackend(DisplayBackends(), base::SettingOr(base::Setting::Display, ""), width, height);
}

} // namespace vinq::display
