// vinq-hall as a program, with the test client as its clients, across processes.
#include "framework/HallRecords.h"
#include "platform/user/User.h"
#include "platform/user/testing/SecondProcess.h"
#include "tests/peers/HallTestSupport.h"
#include "tests/support/FaultReports.h"
#include "tests/support/HallClients.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchBridge.h"
#include "tests/support/ScratchDeployment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

using vinq::base::Setting;
using vinq::user::SecondProcess;

namespace {

testing::Environment* const deployment = testing::AddGlobalTestEnvironment(new ScratchDeployment);

testing::Environment* const bridge = testing::AddGlobalTestEnvironment(new ScratchBridge);

constexpr UINT WM_TEST_LEAVE = WM_APP + 50;

// One hall run: its settings, the description, the folders standing for the Windows
// installation and for the hall's program directory (the platform root), and the program.
class HallRun {
public:
    explicit HallRun(const std::string& extraSettings, const std::string& client = VINQ_HALL_CLIENT)
    {
        m_folder.Write("description.txt", TestDescription());
        m_folder.Write("hall.ini", TestHallSettings(m_folder, extraSettings, client));
        ScopedSetting windows(Setting::PlatformRoot, m_windows.Path());
        ScopedSetting program(Setting::ProgramDir, m_program.Path());
        m_started = m_hall.Start(VINQ_HALL, { m_folder / "hall.ini" }, m_folder / "errors.txt");
    }
    // The hall and its clients end first, so that their reports at exit are in.
    ~HallRun()
    {
        EndHallRun(m_hall, m_folder);
        ExpectNoFaultReport(m_folder.Read("errors.txt"), "the hall or a client");
    }
    HallRun(const HallRun&) = delete;
    HallRun& operator=(const HallRun&) = delete;

    bool Started() const { return m_started; }
    HWND Hall() const { return m_hall.Window(); }
    int Wait() { return m_hall.Wait(); }
    bool Signal(int signal) const { return kill(m_hall.Pid(), signal) == 0; }
    std::string Log() const { return m_folder.Read("hall.log"); }
    // What the client of the user reported, a line each.
    std::vector<std::string> Report(int user) const
    {
        std::istringstream in(m_program.Read("clients/" + std::to_string(user) + ".txt"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The first line of the report that begins with prefix, once there is one.
    std::string Line(int user, const std::string& prefix) const
    {
        std::string found;
        WaitUntil([&] {
            for (const std::string& line : Report(user))
                if (line.rfind(prefix, 0) == 0) {
                    found = line;
                    return true;
                }
            return false;
        });
        return found;
    }
    HWND Frame(int user) const
    {
        std::string line = Line(user, "frame ");
        return IdToHandle<HWND>(static_cast<uint32_t>(std::strtoul(line.c_str() + 6, nullptr, 10)));
    }

private:
    ScratchFolder m_folder, m_windows, m_program;
    SecondProcess m_hall;
    bool m_started { false };
};

struct HallMode {
    const char* name;
    const char* settings;
};

class HallProcess : public testing::TestWithParam<HallMode> { };

TEST_P(HallProcess, ServesATableOfFourFromRegistrationToGoodbye)
{
    PlatformClock::UseReal();
    HallRun run(GetParam().settings);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(FindWindow(HALL_WINDOW_CLASS, nullptr), run.Hall());

    std::vector<std::string> signs;
    for (int user = 1001; user <= 1004; ++user) {
        ASSERT_EQ(run.Line(user, "ready"), "ready") << user;
        std::vector<std::string> report = run.Report(user);
        int chair = user - 1001;
        EXPECT_EQ(report[0], "fields user " + std::to_string(user) + " table 3 chair " + std::to_string(chair)
                + " look-on 0 hall " + std::to_string(HandleToId(run.Hall())) + " room 7001 game 1070900 port 31200 title "
                + "掼蛋初级房")
            << user;
        // One client takes the real window; the others get the headless desktop.
        EXPECT_EQ(report[1], user == 1001 ? "display unset" : "display headless") << user;
        EXPECT_EQ(run.Line(user, "comm frame "), "comm frame " + std::to_string(HandleToId(run.Frame(user))));
        EXPECT_EQ(run.Line(user, "entered "), "entered seated 4 lookers 0") << user;
        std::string sign = run.Line(user, "sign ");
        ASSERT_EQ(sign.size(), 46u) << sign;
        EXPECT_EQ(sign.substr(0, 14), "sign 32 bytes ") << user;
        signs.push_back(sign.substr(14));
        EXPECT_EQ(run.Line(user, "open "), "open 1") << user;
        EXPECT_EQ(run.Line(user, "clothes "), "clothes 1") << user;
        EXPECT_EQ(run.Line(user, "not allowed "), "not allowed 0") << user;
        std::string other = std::to_string(user == 1001 ? 1002 : 1001);
        EXPECT_EQ(run.Line(user, "record "), "record 320 bytes user " + other + " chair " + (user == 1001 ? "1" : "0"));
    }
    EXPECT_EQ(run.Line(1001, "autoplay "), "autoplay unset");
    EXPECT_EQ(run.Line(1003, "autoplay "), "autoplay 1") << "the client's own variable";
    std::string log = run.Log();
    EXPECT_NE(log.find("in WM_HALL_REGISTER from frame " + std::to_string(HandleToId(run.Frame(1003))) + " (user 1003, table 3)"),
        std::string::npos);
    EXPECT_NE(log.find("in WM_COPYDATA 11 (open an address, 544 bytes) from frame "
                  + std::to_string(HandleToId(run.Frame(1002)))
                  + ": user 1002, flag 1, http://127.0.0.1:18080/buyvip.aspx?uid=1&sign=***&x=1"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("secret"), std::string::npos);
    for (const std::string& sign : signs)
        EXPECT_EQ(log.find(sign), std::string::npos) << sign;
    EXPECT_NE(log.find("in WM_HALL_CHANGE_CLOTHING (wParam 1004"), std::string::npos);
    EXPECT_NE(log.find("in WM_HALL_SIGN_REQUEST from user 1001"), std::string::npos);

    // The first player leaves: the others hear of it, his frame is gone.
    HWND first = run.Frame(1001);
    ASSERT_TRUE(PostMessage(first, WM_TEST_LEAVE, 0, 0));
    EXPECT_EQ(run.Line(1001, "ended"), "ended");
    for (int user = 1002; user <= 1004; ++user)
        EXPECT_EQ(run.Line(user, "left "), "left 1001 chair 0") << user;
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(first); }));
    EXPECT_NE(run.Log().find("in WM_COPYDATA 2 (goodbye, 188 bytes) from window " + std::to_string(HandleToId(first))
                  + ": user 1001, table 3, chair 0"),
        std::string::npos);

    for (int user = 1002; user <= 1004; ++user)
        PostMessage(run.Frame(user), WM_TEST_LEAVE, 0, 0);
    // The hall ends once every client it started has ended.
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_FALSE(IsWindow(run.Hall()));
    EXPECT_EQ(FindWindow(HALL_WINDOW_CLASS, nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Registration, HallProcess,
    testing::Values(HallMode { "AnsweredInside", "registration = inside\n[client 2]\nautoplay = 1\n" },
        HallMode { "AnsweredAfterWithASignDelay", "registration = after\nsign_delay = 200\n[client 2]\nautoplay = 1\n" }),
    [](const testing::TestParamInfo<HallMode>& info) { return std::string(info.param.name); });

TEST(HallLookers, ALookerWhoJoinsLaterIsAnnouncedToTheTable)
{
    PlatformClock::UseReal();
    HallRun run("players = 2\nlookers = 2\nshown = 3\n");
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Line(1005, "ready"), "ready");
    EXPECT_EQ(run.Line(1006, "ready"), "ready");
    EXPECT_EQ(run.Line(1005, "fields "), "fields user 1005 table 3 chair 0 look-on 1 hall "
            + std::to_string(HandleToId(run.Hall())) + " room 7001 game 1070900 port 31200 title 掼蛋初级房");
    EXPECT_NE(run.Line(1006, "fields ").find(" chair 1 look-on 1 "), std::string::npos);
    EXPECT_EQ(run.Line(1006, "display "), "display unset");
    EXPECT_EQ(run.Line(1001, "display "), "display headless");
    for (int user : { 1001, 1002 }) {
        EXPECT_EQ(run.Line(user, "entered "), "entered seated 2 lookers 0");
        EXPECT_EQ(run.Line(user, "looker 1005"), "looker 1005");
        EXPECT_EQ(run.Line(user, "looker 1006"), "looker 1006");
    }
    std::string lookers1005 = run.Line(1005, "entered "), lookers1006 = run.Line(1006, "entered ");
    // Whoever registers second finds the first looker in his enter data, and the first hears
    // of him.
    EXPECT_TRUE((lookers1005 == "entered seated 2 lookers 1" && lookers1006 == "entered seated 2 lookers 2")
        || (lookers1005 == "entered seated 2 lookers 2" && lookers1006 == "entered seated 2 lookers 1"))
        << lookers1005 << " / " << lookers1006;
    // A looker's goodbye is no player leaving the table.
    PostMessage(run.Frame(1005), WM_TEST_LEAVE, 0, 0);
    EXPECT_EQ(run.Line(1005, "ended"), "ended");
    for (int user : { 1001, 1002, 1006 })
        PostMessage(run.Frame(user), WM_TEST_LEAVE, 0, 0);
    EXPECT_EQ(run.Wait(), 0);
    for (int user : { 1001, 1002, 1006 })
        for (const std::string& line : run.Report(user))
            EXPECT_NE(line, "left 1005 chair 0") << user;
}

TEST(HallProgram, ClientsEndWhenTheHallIsGone)
{
    PlatformClock::UseReal();
    HWND frame = nullptr;
    {
        HallRun run("players = 1\n");
        ASSERT_TRUE(run.Started());
        ASSERT_EQ(run.Line(1001, "ready"), "ready");
        frame = run.Frame(1001);
        ASSERT_TRUE(IsWindow(frame));
    }
    // The run's end killed the hall; its client notices within a second and ends.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(frame); }));
}

TEST(HallProgram, AStopSignalEndsTheClientsAndThenTheHall)
{
    PlatformClock::UseReal();
    for (int signal : { SIGTERM, SIGINT }) {
        HallRun run("players = 2\n");
        ASSERT_TRUE(run.Started());
        ASSERT_EQ(run.Line(1002, "ready"), "ready");
        HWND first = run.Frame(1001), second = run.Frame(1002);
        ASSERT_TRUE(run.Signal(signal));
        EXPECT_EQ(run.Wait(), 0) << signal;
        // The hall waited for them: they are gone when it has ended.
        EXPECT_FALSE(IsWindow(first));
        EXPECT_FALSE(IsWindow(second));
        const std::string log = run.Log();
        EXPECT_NE(log.find("asked to stop"), std::string::npos) << log;
        EXPECT_NE(log.find("the client of user 1001 ended with code 0"), std::string::npos) << log;
        EXPECT_NE(log.find("the client of user 1002 ended with code 0"), std::string::npos) << log;
        EXPECT_EQ(log.find("ended by pid"), std::string::npos) << log;
    }
}

TEST(HallProgram, BadStartsEndWithoutAWindow)
{
    ScratchFolder errors;
    {
        SecondProcess hall;
        EXPECT_FALSE(hall.Start(VINQ_HALL, {}, errors / "errors.txt"));
        EXPECT_EQ(hall.Wait(), 2);
    }
    {
        SecondProcess hall;
        EXPECT_FALSE(hall.Start(VINQ_HALL, { "/no/such/hall.ini" }, errors / "errors.txt"));
        EXPECT_EQ(hall.Wait(), 1);
    }
    {
        // A hall that could start none of its clients ends at once.
        HallRun run("players = 1\n", "/no/such/client");
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(run.Wait(), 1);
    }
    ScratchFolder folder;
    folder.Write("description.txt", "[user 1]\nname = a\nsilver = lots\n");
    folder.Write("hall.ini", TestHallSettings(folder, ""));
    SecondProcess hall;
    EXPECT_FALSE(hall.Start(VINQ_HALL, { folder / "hall.ini" }, errors / "errors.txt"));
    EXPECT_EQ(hall.Wait(), 1);
    ExpectNoFaultReport(errors.Read("errors.txt"), "the hall");
}

} // namespace
