// The shell client as the run starts it, across processes: vinq-server, vinq-web and
// vinq-hall with vinq-shell clients, headless, driven and read through their test probe.
#include "framework/HallRecords.h"
#include "net/DeploymentConfig.h"
#include "tests/framework/shell/ShellClient.h"
#include "tests/framework/shell/ShellProbe.h"
#include "tests/support/HallRun.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ScratchBridge.h"
#include "tests/support/ScriptedClient.h"

#include <gtest/gtest.h>

using vinq::base::Setting;

namespace {

testing::Environment* const bridge = testing::AddGlobalTestEnvironment(new ScratchBridge);

// The run of shell clients, each with its test probe on.
class ShellRun : public HallRun {
protected:
    // The hall starts the players and every one enters the game.
    void StartAndEnter(int players, int speed)
    {
        ScopedSetting probe(Setting::ShellProbe, m_probe.Path());
        ASSERT_NO_FATAL_FAILURE(StartRun(VINQ_SHELL_CLIENT, players, speed));
        ASSERT_TRUE(WaitUntil([&] { return Entered(players); })) << ServerLog() << HallLog();
    }
    // A probe command to the client's frame (ShellProbe.h); whether the client ran it. The
    // client's thread runs no sent message while it waits for a reply of the server.
    static bool Probe(HWND frame, const std::string& command)
    {
        COPYDATASTRUCT copy { shell_probe::kProbeCode, static_cast<DWORD>(command.size()),
            const_cast<char*>(command.data()) };
        DWORD_PTR result = 0;
        return frame && SendMessageTimeout(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_BLOCK, 30000, &result)
            && result;
    }
    // What a reading command ("chat", "players", ...) of the client writes; empty when it did not run.
    std::string Read(HWND frame, const std::string& what) const
    {
        const std::string name = what + "-" + std::to_string(HandleToId(frame)) + ".txt";
        return Probe(frame, what + " " + name) ? m_probe.Read(name) : std::string();
    }
    bool Shows(HWND frame, const std::string& what, const std::string& part) const
    {
        return Read(frame, what).find(part) != std::string::npos;
    }

    ScratchFolder m_probe;
};

TEST_F(ShellRun, FourClientsEnterReportAndLeaveTogetherWhenOneCloses)
{
    // All four register with the hall and enter the game.
    ASSERT_NO_FATAL_FAILURE(StartAndEnter(4, 20));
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
    ASSERT_NO_FATAL_FAILURE(StartAndEnter(4, 20));
    const pid_t hall = m_hall.Pid();
    ::kill(hall, SIGKILL);
    m_hall.Wait();
    // Each client sees the hall's window gone within a second and closes its connection.
    EXPECT_TRUE(WaitUntil([&] { return Count(ServerLog(), "closed by the client") == 4; }, 10)) << ServerLog();
}

// The client's own clock (its state's tick) has moved ms past what it read at first.
bool ClockPassed(const std::function<std::string()>& state, long ms)
{
    auto tick = [&] {
        const std::string text = state();
        const size_t at = text.find("tick ");
        return at == std::string::npos ? -1L : std::stol(text.substr(at + 5));
    };
    long start = -1;
    return WaitUntil([&] { return (start = tick()) >= 0; }) && WaitUntil([&] { return tick() >= start + ms; });
}

TEST_F(ShellRun, ALineTypedInOneClientShowsInBothAndAFaceOnceInEach)
{
    ASSERT_NO_FATAL_FAILURE(StartAndEnter(2, 20));
    HWND east = Frame(1001), south = Frame(1002);
    ASSERT_TRUE(east && south) << HallLog();
    ASSERT_TRUE(WaitUntil([&] { return Shows(east, "chat", "欢迎来到") && Shows(south, "chat", "欢迎来到"); }))
        << Read(east, "chat");
    const std::string players = Read(east, "players");
    EXPECT_NE(players.find("东风"), std::string::npos) << players;
    EXPECT_NE(players.find("南风"), std::string::npos) << players;

    // The server answers a typed line to the whole table, its sender included, each a line of
    // its own (the display keeps a paragraph mark as "\r").
    ASSERT_TRUE(Probe(east, "type 大家好"));
    EXPECT_TRUE(WaitUntil([&] { return Shows(east, "chat", " 我说：大家好\r") && Shows(south, "chat", " 东风说：大家好\r"); }))
        << Read(east, "chat") << "\n---\n" << Read(south, "chat");

    // A face shows at once in the sender's display and reaches the other through the server.
    ASSERT_TRUE(Probe(south, "face 3"));
    EXPECT_TRUE(WaitUntil([&] {
        return Shows(south, "chat", " 我说：{picture}") && Shows(east, "chat", " 南风说：{picture}");
    })) << Read(east, "chat") << "\n---\n" << Read(south, "chat");

    // Once the sender's gate opens again, a second line fences everything sent before it.
    ASSERT_TRUE(ClockPassed([&] { return Read(east, "state"); }, CGameChatView::kSendGapMs));
    ASSERT_TRUE(Probe(east, "type 再见"));
    ASSERT_TRUE(WaitUntil([&] { return Shows(east, "chat", " 我说：再见") && Shows(south, "chat", " 东风说：再见"); }))
        << Read(east, "chat") << "\n---\n" << Read(south, "chat");
    for (HWND frame : { east, south }) {
        std::string chat;
        ASSERT_TRUE(WaitUntil([&] { return !(chat = Read(frame, "chat")).empty(); }));
        EXPECT_EQ(Count(chat, "{picture}"), 1u) << chat;
        EXPECT_EQ(Count(chat, "大家好"), 1u) << chat;
    }
}

TEST_F(ShellRun, TheAdvertPagesLinksOpenSignedInTheBrowserAndReachTheHall)
{
    ASSERT_NO_FATAL_FAILURE(StartAndEnter(1, 20));
    HWND east = Frame(1001);
    ASSERT_NE(east, nullptr) << HallLog();
    // The web peer's page shows in the advert pane.
    ASSERT_TRUE(WaitUntil([&] { return Shows(east, "advert", "充值（浏览器打开）\tzvunew://"); })) << Read(east, "advert");
    EXPECT_EQ(Read(east, "advert").find(", scroll bar none"), std::string::npos) << "the page is taller than the pane";
    const std::string web = "127.0.0.1:" + std::to_string(m_webPort);
    EXPECT_EQ(Read(east, "advert").rfind("http://" + web + "/advert/window/1070900/zv.htm", 0), 0u) << Read(east, "advert");

    // "zvunew:" goes to the browser as the signed http address, through the opener.
    ASSERT_TRUE(Probe(east, "link 充值（浏览器打开）"));
    EXPECT_TRUE(WaitUntil([&] { return !m_probe.Read("opened-1001.txt").empty(); })) << HallLog();
    const std::string opened = m_probe.Read("opened-1001.txt");
    EXPECT_EQ(opened.rfind("http://" + web + "/game/?cm=19&uid=1001&sign=", 0), 0u) << opened;
    EXPECT_EQ(Count(opened, "\n"), 1u) << opened;

    // The change-clothing command reaches the hall, and nothing more opens.
    ASSERT_TRUE(Probe(east, "link 更换形象"));
    EXPECT_TRUE(WaitUntil([&] { return HallLog().find("in WM_HALL_CHANGE_CLOTHING") != std::string::npos; })) << HallLog();
    EXPECT_EQ(m_probe.Read("opened-1001.txt"), opened);
    EXPECT_EQ(Read(east, "advert").rfind("http://" + web + "/advert/window/1070900/zv.htm", 0), 0u)
        << "the pane stays on its page";
}

TEST_F(ShellRun, AConnectionTheServerDropsShowsTheDisconnectBoxWhoseCountdownClosesTheClient)
{
    // On a clock five times faster the box stays six seconds, for the test to find it.
    ASSERT_NO_FATAL_FAILURE(StartAndEnter(2, 5));
    HWND east = Frame(1001);
    ASSERT_NE(east, nullptr) << HallLog();
    ASSERT_TRUE(WaitUntil([&] { return Shows(east, "state", "playing 1"); })) << Read(east, "state");

    // Another connection enters as the same player: the server drops the client's.
    StartLoopbackSockets();
    vinq::net::DeploymentConfig config;
    std::string error;
    ASSERT_TRUE(vinq::net::ReadDeploymentConfig(vinq::net::DeploymentConfigPath(), &config, &error)) << error;
    ScriptedClient other(config.connectionKey, config.greeting);
    ASSERT_TRUE(other.Connect(m_serverPort));
    EnterAs player;
    player.userId = 1001;
    player.roomId = 7001;
    player.tableNo = 3;
    EXPECT_EQ(other.Enter(player).code, 200500);

    // The dropped client tells its player where to come back, 30 s of its clock.
    EXPECT_TRUE(WaitUntil([&] {
        return Shows(east, "windows", "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【江苏_") && Shows(east, "state", "connected 0");
    })) << Read(east, "windows") << Read(east, "state");
    // Its countdown closes the client, which says goodbye as dropped during a game. He keeps
    // his seat for the game server to end: the hall tells the other player nothing.
    EXPECT_TRUE(WaitUntil([&] { return Count(HallLog(), "the client of user 1001 ended") == 1; })) << HallLog();
    std::string hall = HallLog();
    EXPECT_NE(hall.find("user 1001, table 3, chair 0, dropped during a game"), std::string::npos) << hall;
    EXPECT_EQ(hall.find("(a player left"), std::string::npos) << hall;
    // The other player leaves by himself, and the hall ends.
    HWND south = Frame(1002);
    ASSERT_NE(south, nullptr) << HallLog();
    ASSERT_TRUE(PostMessage(south, WM_SHELL_CLOSE, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return Count(HallLog(), "(goodbye, 188 bytes)") == 2; })) << HallLog();
    EXPECT_EQ(m_hall.Wait(), 0);
    other.Close();
    DropQueuedSocketEvents();
}

} // namespace
