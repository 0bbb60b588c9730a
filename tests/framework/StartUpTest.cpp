#include "framework/CommWaitDlg.h"
#include "framework/SkinManager.h"
#include "tests/framework/BoxTestSupport.h"
#include "tests/framework/ConnectionTestSupport.h"
#include "tests/framework/HallTestSupport.h"

#include "peers/proxy/ProxyServer.h"
#include "platform/mfc/TempObjects.h"
#include "platform/user/MessageBox.h"
#include "platform/user/testing/RecordingWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using vinq::user::RecordingWindow;

namespace {

// The application as a game makes it: its skin manager and connection, and the framework's
// start-up as its own.
class CStartUpApp : public HallApp {
public:
    BOOL InitInstance() override { return CGameApp::InitInstance(); }
    CSkinManager* GetSkinManager() override { return &skins; }
    CGameConnection* GetConnection() override { return &connection; }

    CSkinManager skins;
    CTestConnection connection { *this };
};

void SetCommandLine(const std::string& text)
{
    char program[] = "vinq";
    std::vector<char> argument(text.begin(), text.end());
    argument.push_back('\0');
    char* argv[] = { program, argument.data(), nullptr };
    PlatformInitCommandLine(2, argv);
}

// Stops the application's communication thread and waits until it has ended. The stop gets
// its second on the real clock (on the test's scaled one it would wait 10 ms), and a thread
// slow to paint its first box (under a sanitizer) that outlasts even that ends by itself: it
// must not outlive the test.
void ExitAndJoin(HallApp& app)
{
    HANDLE thread = nullptr;
    if (app.m_hCommThread)
        ::DuplicateHandle(::GetCurrentProcess(), app.m_hCommThread, ::GetCurrentProcess(), &thread, 0, FALSE,
            DUPLICATE_SAME_ACCESS);
    const bool scaled = PlatformClock::Mode() == ClockMode::Scaled;
    PlatformClock::UseReal();
    app.ExitInstance();
    if (scaled)
        PlatformClock::UseScaled(100, PlatformClock::EpochMs());
    EXPECT_FALSE(app.IsCommThreadRunning());
    if (thread) {
        EXPECT_EQ(::WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
        ::CloseHandle(thread);
    }
}

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartLoopbackSockets();
        auto options = vinq::peers::ServerCoreOptions::FromConfig(vinq::net::TheDeploymentConfig());
        options.log = m_log.Sink();
        m_core = std::make_unique<vinq::peers::ServerCore>(options);
        ASSERT_TRUE(m_core->Start());
        m_hall.SetHandler([this](HWND, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) -> LRESULT {
            if (message != WM_COPYDATA)
                return 0;
            const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            HallStatusRecord record {};
            if (copy->cbData == sizeof record)
                std::memcpy(&record, copy->lpData, sizeof record);
            m_states.push_back({ static_cast<uint32_t>(copy->dwData), reinterpret_cast<HWND>(wParam), record });
            *handled = true;
            return 1;
        });
        // A time 100 times faster: the pause after a failure takes 30 ms.
        PlatformClock::UseScaled(100, PlatformClock::EpochMs());
    }
    void TearDown() override
    {
        PlatformClock::UseReal();
        m_core->Stop();
        DropQueuedSocketEvents();
        // Other tests of this program share the socket windows' class.
        RegisterSocketWindowClass();
        vinq::mfc::DeleteTempObjects();
    }
    std::string CommandLine(int port) const
    {
        return "1070900|127.0.0.1|7001|" + std::to_string(HandleToId(m_hall.Hwnd())) + "|77|1001|3|2|0|0|初级房|"
            + std::to_string(port) + "|4|64|9";
    }
    void WriteProxy(int port)
    {
        const std::string ini = m_install.PlatformRoot() + "VozoZuru.ini";
        WritePrivateProfileString("PROXY", "Need", port ? "1" : "0", ini.c_str());
        WritePrivateProfileString("PROXY", "Sock", std::to_string(PROXYTYPE_SOCKS5).c_str(), ini.c_str());
        WritePrivateProfileString("PROXY", "Port", std::to_string(port).c_str(), ini.c_str());
        WritePrivateProfileString("PROXY", "Host", "127.0.0.1", ini.c_str());
    }
    // A port where nothing listens.
    static int ClosedPort()
    {
        vinq::peers::ServerCore core(vinq::peers::ServerCoreOptions::FromConfig(vinq::net::TheDeploymentConfig()));
        EXPECT_TRUE(core.Start());
        int port = core.Port();
        core.Stop();
        return port;
    }

    struct State {
        uint32_t code;
        HWND sender;
        HallStatusRecord record;
    };
    ScratchInstall m_install;
    CapturedLog m_log;
    std::unique_ptr<vinq::peers::ServerCore> m_core;
    RecordingWindow m_hall;
    std::vector<State> m_states;
};

Bytes Version(int major, int minor)
{
    Bytes body = Ints({ major, minor });
    body.resize(28, 0);
    return body;
}

TEST_F(StartUpTest, AFailedConnectionShowsWhyForThreeSecondsTellsTheHallWithoutAFrameAndEnds)
{
    struct Case {
        const char* name;
        bool serverUp;
        bool proxy;
        Bytes version;
        const char* text;
        int newerMajor, newerMinor;
    };
    const Case cases[] = {
        { "server unreachable", false, false, {}, "无法连接游戏服务器，请稍后再试。", 0, 0 },
        { "proxy unreachable", true, true, {}, "无法连接代理服务器【127.0.0.1】，请检查设置是否正确。", 0, 0 },
        { "30.0", true, false, Version(30, 0), "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 30, 0 },
        { "29.1", true, false, Version(29, 1), "您的游戏程序需要更新。", 0, 1 },
        { "28.5", true, false, Version(28, 5), "服务正在更新中，请稍候再试。", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_states.clear();
        WriteProxy(c.proxy ? ClosedPort() : 0);
        if (!c.version.empty())
            m_core->Answer(201001, 10, c.version);
        SetCommandLine(CommandLine(c.serverUp ? m_core->Port() : ClosedPort()));
        CStartUpApp app;
        const uint64_t start = PlatformClock::NowMs();
        EXPECT_FALSE(app.InitInstance());
        EXPECT_GE(PlatformClock::NowMs() - start, 3000u);
        EXPECT_TRUE(WaitUntil([&] { return WaitBoxText() == c.text; })) << WaitBoxText();
        ASSERT_EQ(m_states.size(), 1u);
        EXPECT_EQ(m_states[0].code, 2u);
        EXPECT_EQ(m_states[0].sender, nullptr);
        EXPECT_EQ(m_states[0].record.dwFrameWnd, 0u);
        EXPECT_EQ(m_states[0].record.nNewerMajor, c.newerMajor);
        EXPECT_EQ(m_states[0].record.nNewerMinor, c.newerMinor);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        ExitAndJoin(app);
        EXPECT_TRUE(WaitBoxText().empty()) << "the wait box went with its thread";
        RegisterSocketWindowClass();
    }
}

TEST_F(StartUpTest, TheRightVersionConnectsAndHidesTheWaitBox)
{
    m_core->Answer(201001, 10, Version(29, 0));
    SetCommandLine(CommandLine(m_core->Port()));
    CStartUpApp app;
    EXPECT_TRUE(app.InitInstance());
    EXPECT_TRUE(app.connection.IsConnected());
    EXPECT_TRUE(m_states.empty());
    EXPECT_TRUE(WaitUntil([] { return WaitBoxText().empty(); }));
    app.CloseConnection();
    ExitAndJoin(app);
}

TEST_F(StartUpTest, WithoutTheHallsFieldsItOffersToStartTheHallAndEnds)
{
    RecordingStarter starter;
    std::vector<std::string> questions;
    int answer = IDNO;
    vinq::user::SetMessageBoxHook([&](HWND, LPCSTR text, LPCSTR, UINT type) {
        questions.push_back(std::string(text) + "|" + std::to_string(type));
        return answer;
    });
    for (int yes = 0; yes < 2; ++yes) {
        answer = yes ? IDYES : IDNO;
        SetCommandLine("1070900|127.0.0.1|7001|4096|77|1001|3|2");
        CStartUpApp app;
        EXPECT_FALSE(app.InitInstance());
        EXPECT_FALSE(app.IsCommThreadRunning()) << "nothing started after the question";
        app.ExitInstance();
    }
    vinq::user::SetMessageBoxHook(nullptr);
    const std::string question
        = "该程序必须从游戏大厅中启动,是否启动游戏大厅？|" + std::to_string(MB_YESNO | MB_ICONINFORMATION);
    EXPECT_EQ(questions, (std::vector<std::string> { question, question }));
    ASSERT_EQ(starter.Starts().size(), 1u) << "only Yes starts the hall";
    EXPECT_EQ(starter.Starts()[0].application, m_install.PlatformRoot() + "Zorvu.exe");
    EXPECT_TRUE(m_states.empty());
}


TEST_F(StartUpTest, TheWaitBoxKeepsPaintingWhileTheUiThreadWaitsForAReply)
{
    PlatformClock::UseReal();
    m_core->Handle(700, 0, [](vinq::peers::ServerCore& core, vinq::peers::ServerRequest& request) {
        core.ReplyAfter(request, 2000, 10);
    });
    CStartUpApp app;
    ASSERT_TRUE(app.StartCommThread());
    app.connection.InitCodec();
    app.connection.timeouts[700] = 10;
    int proxyFailed = 0;
    ASSERT_TRUE(app.connection.Connect("", "127.0.0.1", m_core->Port(), &proxyFailed));
    app.ShowWaitText("正在连接游戏服务器......", TRUE);
    ASSERT_TRUE(WaitUntil([] { return WaitBoxText() == "正在连接游戏服务器......"; }));

    // While the UI thread waits, another looks at the bar twice: its bright block moved on.
    std::vector<uint32_t> early, late;
    std::thread watcher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        early = BusyBarPixels();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        late = BusyBarPixels();
    });
    CString error;
    int length = 0, replyCode = 0;
    BYTE* reply = nullptr;
    EXPECT_TRUE(app.connection.SendRequest(error, 700, length, nullptr, replyCode, reply, TRUE));
    delete[] reply;
    watcher.join();
    EXPECT_EQ(replyCode, 10);
    ASSERT_FALSE(early.empty());
    ASSERT_EQ(early.size(), late.size());
    EXPECT_NE(early, late) << "the bar turned while the UI thread waited";

    app.ShowWaitText(nullptr, FALSE);
    app.CloseConnection();
    ExitAndJoin(app);
}

TEST(StartUp, WithoutTheGamesConnectionTheStartUpFails)
{
    class CBareApp : public HallApp {
    public:
        BOOL InitInstance() override { return CGameApp::InitInstance(); }
    } app;
    ScratchInstall install;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_FALSE(app.IsCommThreadRunning());
    app.ExitInstance();
    RegisterSocketWindowClass();
}

} // namespace
