// The shell client as the run starts it, across processes: vinq-server, vinq-web and
// vinq-hall with four vinq-shell clients, headless on a clock twenty times faster.
#include "framework/HallRecords.h"
#include "platform/base/Clock.h"
#include "platform/base/Settings.h"
#include "platform/user/User.h"
#include "platform/user/testing/SecondProcess.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchBridge.h"
#include "tests/support/ScratchFolder.h"
#include "tests/framework/shell/ShellClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

using vinq::base::Setting;
using vinq::user::SecondProcess;

namespace {

testing::Environment* const bridge = testing::AddGlobalTestEnvironment(new ScratchBridge);

bool WaitUntil(const std::function<bool()>& pred, int seconds = 30)
{
    for (int i = 0; i < seconds * 100; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// UTF-8, as the description files are.
const char8_t kDescription[] = u8"[room 7001]\ngame = 1070900\nname = 初级场\narea = 江苏\ntitle = 掼蛋初级房\n"
                            u8"options = 4\nconfig = 0\nnotice_interval = 600\n"
                            u8"[table 7001 3]\nseats = 1001 1002 1003 1004\n"
                            u8"[user 1001]\nname = 东风\n[user 1002]\nname = 南风\n[user 1003]\nname = 西风\n"
                            u8"[user 1004]\nname = 北风\n";

class ShellRun : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder.Write("description.txt", reinterpret_cast<const char*>(kDescription));
        m_server = std::make_unique<PeerProgram>(VINQ_SERVER_PROGRAM,
            std::vector<std::string> { "--port", "0", "--description", m_folder / "description.txt", "--log",
                m_folder / "server.log" });
        const int serverPort = m_server->Port();
        ASSERT_GT(serverPort, 0) << m_server->Errors();
        m_web = std::make_unique<PeerProgram>(VINQ_WEB_PROGRAM,
            std::vector<std::string> { "--port", "0", "--log", m_folder / "web.log" });
        const int webPort = m_web->Port();
        ASSERT_GT(webPort, 0);
        m_folder.Write("hall.ini",
            "[hall]\nclient = " + std::string(VINQ_SHELL_CLIENT) + "\ndescription = " + m_folder / "description.txt"
                + "\nassets = " + VINQ_PLATFORM_ASSETS + "\nserver = 127.0.0.1:" + std::to_string(serverPort)
                + "\nweb = 127.0.0.1:" + std::to_string(webPort) + "\nroom = 7001\ntable = 3\nshown = -1\nlog = "
                + m_folder / "hall.log" + "\n");
        const std::string clock = "scaled:20:" + std::to_string(PlatformClock::EpochMs());
        ScopedSetting scaled(Setting::Clock, clock);
        ScopedSetting windows(Setting::PlatformRoot, m_windows.Path());
        ScopedSetting program(Setting::ProgramDir, m_program.Path());
        ScopedSetting display(Setting::Display, "headless");
        ASSERT_TRUE(m_hall.Start(VINQ_HALL, { m_folder / "hall.ini" }));
    }
    void TearDown() override
    {
        m_server->Stop();
        m_web->Stop();
    }
    std::string HallLog() const { return m_folder.Read("hall.log"); }
    std::string ServerLog() const { return m_folder.Read("server.log"); }
    // The frame the user's client registered.
    HWND Frame(int user) const
    {
        std::smatch match;
        const std::string log = HallLog();
        const std::regex registered("from frame ([0-9]+) \\(user " + std::to_string(user) + ",");
        if (!std::regex_search(log, match, registered))
            return nullptr;
        return IdToHandle<HWND>(static_cast<uint32_t>(std::stoul(match[1])));
    }

    ScratchFolder m_folder, m_windows, m_program;
    std::unique_ptr<PeerProgram> m_server, m_web;
    SecondProcess m_hall;
};

TEST_F(ShellRun, FourClientsEnterReportAndLeaveTogetherWhenOneCloses)
{
    // All four register with the hall and enter the game.
    ASSERT_TRUE(WaitUntil([&] { return Count(ServerLog(), "reply 200500") == 4; })) << ServerLog() << HallLog();
    EXPECT_EQ(Count(HallLog(), "in WM_HALL_REGISTER"), 4u);
    // A minute of the run's clock later, each reports its statistics.
    EXPECT_TRUE(WaitUntil([&] { return Count(ServerLog(), "request 201020") >= 4; })) << ServerLog();

    // One closes: it asks whether a game runs, stands up and says goodbye; the others hear of
    // it, show the departure and close three seconds later, each with its goodbye.
    HWND first = Frame(1001);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(PostMessage(first, WM_SHELL_CLOSE, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return Count(HallLog(), "(goodbye, 188 bytes)") == 4; })) << HallLog();
    const std::string hall = HallLog();
    EXPECT_NE(hall.find("user 1001, table 3, chair 0"), std::string::npos) << hall;
    const std::string server = ServerLog();
    EXPECT_NE(server.find("(uid 1001): request 201130"), std::string::npos) << server;
    EXPECT_NE(server.find("(uid 1001): request 201120"), std::string::npos) << server;
    // The hall ends once every client it started has ended.
    EXPECT_EQ(m_hall.Wait(), 0);
}

TEST_F(ShellRun, EveryClientQuitsWhenTheHallIsGone)
{
    ASSERT_TRUE(WaitUntil([&] { return Count(ServerLog(), "reply 200500") == 4; })) << ServerLog();
    const pid_t hall = m_hall.Pid();
    ::kill(hall, SIGKILL);
    m_hall.Wait();
    // Each client sees the hall's window gone within a second and closes its connection.
    EXPECT_TRUE(WaitUntil([&] { return Count(ServerLog(), "closed by the client") == 4; }, 10)) << ServerLog();
}

} // namespace
