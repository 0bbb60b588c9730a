// Runs under xvfb-run (see CMakeLists.txt): the SDL window against the headless composition.
#include "platform/display/Desktop.h"
#include "platform/display/DisplayLoop.h"
#include "platform/display/SdlBackend.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"
#include "platform/user/testing/MessagePump.h"
#include "platform/user/testing/RecordingWindow.h"
#include "tests/support/PaintedLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using vinq::display::Desktop;
using vinq::display::InputEvent;
using vinq::display::InputSink;
using vinq::display::SdlBackend;
using vinq::display::StartDisplayLoop;
using vinq::display::StopDisplayLoop;
using vinq::display::Surface;
using vinq::gdi::CreateSurfaceDC;
using vinq::gdi::LayerDCTarget;
using vinq::user::MessagePump;
using vinq::user::RecordingWindow;

namespace {

class RecordingSink : public InputSink {
public:
    void OnInput(const InputEvent& event) override { events.push_back(event); }
    std::vector<InputEvent> events;
};

class SdlBackendTest : public ::testing::Test {
protected:
    void TearDown() override { Desktop::Get().SetBackend(nullptr); }
};

TEST_F(SdlBackendTest, WindowShowsTheHeadlessComposition)
{
    Desktop& desktop = Desktop::Get();
    auto layer = PaintedLayer(desktop, POINT { 100, 80 }, 240, 120, "掼蛋 Guandan");
    Surface headless = desktop.Snapshot();
    auto sdl = SdlBackend::Create(desktop.Width(), desktop.Height());
    ASSERT_TRUE(sdl) << SDL_GetError();
    SdlBackend* backend = sdl.get();
    desktop.SetBackend(std::move(sdl));
    desktop.Compose();
    Surface shown;
    ASSERT_TRUE(backend->ReadPixels(&shown));
    ASSERT_EQ(shown.width, headless.width);
    ASSERT_EQ(shown.height, headless.height);
    size_t differing = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i)
        differing += (shown.pixels[i] & 0xFFFFFFu) != (headless.pixels[i] & 0xFFFFFFu);
    EXPECT_EQ(differing, 0u);

    // A later change reaches the window through the changed rectangle alone.
    HDC dc = CreateSurfaceDC(LayerDCTarget(layer, POINT { 0, 0 }, RECT { 0, 0, 240, 120 }));
    SetPixel(dc, 5, 5, RGB(255, 0, 0));
    DeleteDC(dc);
    desktop.Compose();
    ASSERT_TRUE(backend->ReadPixels(&shown));
    EXPECT_EQ(shown.Row(85)[105], 0xFF0000u);
}

TEST_F(SdlBackendTest, InputReachesTheDesktopAndClosingEndsThePump)
{
    Desktop& desktop = Desktop::Get();
    auto sdl = SdlBackend::Create(desktop.Width(), desktop.Height());
    ASSERT_TRUE(sdl) << SDL_GetError();
    desktop.SetBackend(std::move(sdl));
    RecordingSink sink;
    InputSink* router = desktop.SetInputSink(&sink);
    // What the X server says about the new window (focus, pointer) is not ours to check.
    desktop.PumpBackend();
    sink.events.clear();

    SDL_Event e {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 30;
    e.button.y = 40;
    SDL_PushEvent(&e);
    e = SDL_Event {};
    e.type = SDL_TEXTINPUT;
    // UTF-8, as SDL delivers text; the letter comes as its key already and is left out.
    std::strcpy(e.text.text, "a\xE4\xB8\xAD,");
    SDL_PushEvent(&e);
    e = SDL_Event {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&e);
    EXPECT_TRUE(desktop.PumpBackend());
    std::erase_if(sink.events, [](const InputEvent& in) { return in.kind == InputEvent::Kind::MouseMove; });
    ASSERT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.events[0].kind, InputEvent::Kind::ButtonDown);
    EXPECT_EQ(sink.events[0].button, InputEvent::Right);
    EXPECT_EQ(sink.events[0].x, 30);
    EXPECT_EQ(sink.events[0].y, 40);
    EXPECT_EQ(sink.events[1].kind, InputEvent::Kind::Text);
    EXPECT_EQ(sink.events[1].text, "\xE4\xB8\xAD,");
    EXPECT_EQ(sink.events[2].vk, 0x0Du);

    e = SDL_Event {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    EXPECT_FALSE(desktop.PumpBackend());
    desktop.SetInputSink(router);
}

TEST_F(SdlBackendTest, ClosingTheWindowSendsWmCloseToTheFrontTopLevelWindow)
{
    MessagePump::UseManualClock();
    MessagePump pump;
    RecordingWindow back(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 100, 100 });
    RecordingWindow front(WS_POPUP | WS_VISIBLE, nullptr, RECT { 50, 50, 150, 150 });
    // Closing is answered by the test, not by destroying the window.
    front.SetHandler([](HWND, UINT message, WPARAM, LPARAM, bool* handled) -> LRESULT {
        *handled = message == WM_CLOSE;
        return 0;
    });
    pump.Pump();
    Desktop& desktop = Desktop::Get();
    auto sdl = SdlBackend::Create(desktop.Width(), desktop.Height());
    ASSERT_TRUE(sdl) << SDL_GetError();
    desktop.SetBackend(std::move(sdl));
    desktop.PumpBackend();
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    EXPECT_FALSE(desktop.PumpBackend());
    pump.Pump();
    EXPECT_EQ(front.Count(WM_CLOSE), 1);
    EXPECT_EQ(back.Count(WM_CLOSE), 0);
    PlatformClock::UseReal();
}

TEST_F(SdlBackendTest, DisplayLoopShowsTheDesktopUntilStopped)
{
    setenv("VINQ_DISPLAY", "headless", 1);
    EXPECT_FALSE(StartDisplayLoop());
    EXPECT_STREQ(Desktop::Get().Backend().Name(), "headless");
    unsetenv("VINQ_DISPLAY");
    ASSERT_TRUE(StartDisplayLoop());
    EXPECT_TRUE(StartDisplayLoop());
    EXPECT_STREQ(Desktop::Get().Backend().Name(), "sdl");
    StopDisplayLoop();
    EXPECT_STREQ(Desktop::Get().Backend().Name(), "headless");
}

TEST_F(SdlBackendTest, DisplaySettingChoosesTheBackend)
{
    setenv("VINQ_DISPLAY", "headless", 1);
    EXPECT_STREQ(vinq::display::CreateDisplayBackend(320, 200)->Name(), "headless");
    setenv("VINQ_DISPLAY", "sdl", 1);
    EXPECT_STREQ(vinq::display::CreateDisplayBackend(320, 200)->Name(), "sdl");
    unsetenv("VINQ_DISPLAY");
    EXPECT_STREQ(vinq::display::CreateDisplayBackend(320, 200)->Name(), "sdl");
}

// Cuts this process's connections to the X server, as a server that goes away does.
void CutXConnections()
{
    for (int fd = 3; fd < 1024; ++fd) {
        sockaddr_un peer {};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sun_family != AF_UNIX)
            continue;
        // Abstract names begin with a NUL.
        const std::string name(peer.sun_path, length - offsetof(sockaddr_un, sun_path));
        if (name.find("X11-unix") != std::string::npos)
            shutdown(fd, SHUT_RDWR);
    }
}

TEST(SdlBackendDeathTest, AServerThatGoesAwayEndsTheProgramWithTheXLibrarysCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The display thread's next call finds the connection gone and the X library exits
    // there: the display loop does not wait for its own thread.
    EXPECT_EXIT(
        {
            if (!StartDisplayLoop())
                std::exit(2);
            CutXConnections();
            for (;;)
                pause();
        },
        // The library reads the cut as the end of the stream or as a reset, by how it comes.
        testing::ExitedWithCode(1), "X connection|fatal IO error");
}

} // namespace
