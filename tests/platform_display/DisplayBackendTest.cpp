#include "platform/display/DisplayBackend.h"

#include "tests/support/ScopedSetting.h"

#include <gtest/gtest.h>

#include <string>

using vinq::display::Desktop;
using vinq::display::DisplayBackend;
using vinq::display::Surface;

namespace {

using vinq::base::Setting;
using vinq::display::DisplayBackendRow;

class NamedBackend : public DisplayBackend {
public:
    explicit NamedBackend(const char* name) : m_name(name) { }
    const char* Name() const override { return m_name; }
    bool ShowsWindow() const override { return std::string(m_name) == "window"; }
    void Present(const Surface&, const RECT&) override { }
    bool PumpEvents(Desktop&) override { return true; }
    void SetCursorShape(int) override { }

private:
    const char* m_name;
};

bool g_windowAvailable = true;
bool g_windowStarts = true;

const DisplayBackendRow kFakeRows[] = {
    { "window", [] { return g_windowAvailable; },
        [](int, int) -> std::unique_ptr<DisplayBackend> {
            return g_windowStarts ? std::make_unique<NamedBackend>("window") : nullptr;
        } },
    { "headless", [] { return true; },
        [](int, int) -> std::unique_ptr<DisplayBackend> { return std::make_unique<NamedBackend>("headless"); } },
};

struct ChoiceCase {
    const char* setting;
    bool windowAvailable;
    bool windowStarts;
    const char* chosen;
};

const ChoiceCase kChoices[] = {
    { "", true, true, "window" },
    { "", false, true, "headless" },
    { "", true, false, "headless" },
    { "headless", true, true, "headless" },
    { "window", true, true, "window" },
    { "window", false, true, "headless" },
    { "window", true, false, "headless" },
    { "no-such-backend", true, true, "window" },
};

class DisplayBackendChoice : public testing::TestWithParam<ChoiceCase> { };

TEST_P(DisplayBackendChoice, TheSettingNamesARowElseTheFirstThatStarts)
{
    g_windowAvailable = GetParam().windowAvailable;
    g_windowStarts = GetParam().windowStarts;
    auto backend = vinq::display::ChooseDisplayBackend(kFakeRows, GetParam().setting, 640, 480);
    ASSERT_TRUE(backend);
    EXPECT_STREQ(backend->Name(), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayBackendChoice, testing::ValuesIn(kChoices));

TEST(DisplayBackends, WithoutADisplayEveryChoiceIsHeadless)
{
    ScopedSetting noX(Setting::HostDisplay, std::nullopt);
    ScopedSetting noWayland(Setting::WaylandDisplay, std::nullopt);
    for (const char* setting : { "", "sdl", "headless" }) {
        ScopedSetting display(Setting::Display, std::string(setting));
        auto backend = vinq::display::CreateDisplayBackend(320, 200);
        ASSERT_TRUE(backend);
        EXPECT_STREQ(backend->Name(), "headless") << setting;
        EXPECT_FALSE(backend->ShowsWindow());
    }
}

} // namespace
