// The sign-in tests' helpers: the web peer on a free loopback port with a behaviour file, the
// loop that serves the worker's replies on the manual clock, and the application's user id.
#pragma once

#include "framework/GameApp.h"
#include "platform/base/Clock.h"
#include "platform/user/WinUser.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/ScratchFolder.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The application's user id, which the tests' application has no setter for.
struct UserIdAccess : CGameApp {
    static void Set(CGameApp& app, int userId) { app.*(&UserIdAccess::m_nUserId) = userId; }
};

// Delivers the thread's messages while the platform clock moves on, so that the worker's
// 1000 ms poll passes, until done holds; false after realSeconds of real time.
inline bool ServeUntil(const std::function<bool()>& done, int realSeconds = 20)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(realSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        if (done())
            return true;
        PlatformClock::Advance(100);
        usleep(2000);
    }
    return false;
}

// The web peer on a free loopback port with a behaviour file.
class WebPeer {
public:
    explicit WebPeer(const std::string& behaviour = "")
    {
        m_folder.Write("behaviour.ini", behaviour);
        m_program = std::make_unique<PeerProgram>(
            VINQ_WEB_PROGRAM, std::vector<std::string> { "--port", "0", "--behaviour", m_folder / "behaviour.ini" });
        m_port = m_program->Port();
    }
    int Port() const { return m_port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/Checkin/"; }
    PeerProgram& Program() { return *m_program; }

private:
    ScratchFolder m_folder;
    std::unique_ptr<PeerProgram> m_program;
    int m_port { 0 };
};
