#include "tests/framework/HallTestSupport.h"
#include "tests/framework/ScratchInstall.h"

#include "platform/base/Process.h"
#include "platform/user/MessageBox.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using vinq::framework::ProcessStart;

namespace {

void SetCommandLine(const std::string& text)
{
    char program[] = "vinq";
    std::vector<char> argument(text.begin(), text.end());
    argument.push_back('\0');
    char* argv[] = { program, argument.data(), nullptr };
    PlatformInitCommandLine(text.empty() ? 1 : 2, argv);
}

// The fields a parse stored, as one line to compare.
std::string Fields(HallApp& app)
{
    return std::to_string(app.GetGameId()) + "|" + app.m_szServerAddress + "|" + std::to_string(app.GetRoomId()) + "|"
        + std::to_string(HandleToId(app.m_hHallWnd)) + "|" + std::to_string(app.m_nPassOn) + "|"
        + std::to_string(app.GetUserId()) + "|" + std::to_string(app.GetTableNo()) + "|"
        + std::to_string(app.GetChairNo()) + "|" + std::to_string(app.IsLookOn()) + "|"
        + std::to_string(app.m_bRelaunch) + "|" + app.m_szRoomName + "|" + std::to_string(app.GetServerPort()) + "|"
        + std::to_string(app.GetRoomOptions()) + "|" + std::to_string(app.GetRoomConfig()) + "|"
        + std::to_string(app.m_room.nPassOn);
}

const std::string kFifteen = "1070900|127.0.0.1|7001|4096|77|1001|3|2|0|0|初级房|31200|4|64|9";

TEST(HallCommandLine, FieldsAreStoredQuotedOrNot)
{
    const std::string longName(130, 'n');
    const std::string gbkName = std::string(126, 'n') + "房";
    const struct {
        std::string text;
        std::string fields;
    } cases[] = {
        { kFifteen, "1070900|127.0.0.1|7001|4096|77|1001|3|2|0|0|初级房|31200|4|64|9" },
        { "\"" + kFifteen + "\"", "1070900|127.0.0.1|7001|4096|77|1001|3|2|0|0|初级房|31200|4|64|9" },
        // Nine fields: no room name, the default port, not a relaunch.
        { "1|srv|2|3|4|5|6|7|1", "1|srv|2|3|4|5|6|7|1|0||31181|0|0|0" },
        { "1|srv|2|3|4|5|6|7|1|1|房|0", "1|srv|2|3|4|5|6|7|1|1|房|31181|0|0|0" },
        { "1|srv|2|3|4|5|6|7|0|0|房|65536", "1|srv|2|3|4|5|6|7|0|0|房|31181|0|0|0" },
        { "1|srv|2|3|4|5|6|7|0|0|房|-80", "1|srv|2|3|4|5|6|7|0|0|房|31181|0|0|0" },
        { "1|srv|2|3|4|5|6|7|0|0|房|65535", "1|srv|2|3|4|5|6|7|0|0|房|65535|0|0|0" },
        // Long texts are cut to their fields, at a character boundary.
        { "1|" + std::string(40, 's') + "|2|3|4|5|6|7|0|0|" + longName, "1|" + std::string(31, 's') + "|2|3|4|5|6|7|0|0|"
                + std::string(127, 'n') + "|31181|0|0|0" },
        { "1|s|2|3|4|5|6|7|0|0|" + gbkName, "1|s|2|3|4|5|6|7|0|0|" + std::string(126, 'n') + "|31181|0|0|0" },
        // Numbers saturate instead of wrapping.
        { "99999999999|s|-99999999999|3|4|5|6|7|0", "2147483647|s|-2147483648|3|4|5|6|7|0|0||31181|0|0|0" },
        // Up to 30 fields are split; those after 14 are not read.
        { kFifteen + std::string("|a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t"),
            "1070900|127.0.0.1|7001|4096|77|1001|3|2|0|0|初级房|31200|4|64|9" },
    };
    for (const auto& c : cases) {
        HallApp app;
        SetCommandLine(c.text);
        EXPECT_TRUE(app.ParseCommandLine()) << c.text;
        EXPECT_EQ(Fields(app), c.fields) << c.text;
    }
}

TEST(HallCommandLine, AChairThatIsNoChairOfTheTableRefusesTheStart)
{
    for (const char* text : { "1|s|2|3|4|5|6|8|0", "1|s|2|3|4|5|6|-1|0", "1|s|2|3|4|5|6|99999999999|0" }) {
        HallApp app;
        SetCommandLine(text);
        EXPECT_FALSE(app.ParseCommandLine()) << text;
        EXPECT_EQ(app.GetChairNo(), -1) << text;
    }
}

TEST(HallCommandLine, FewerThanNineFieldsOfferToStartTheHall)
{
    ScratchInstall install;
    RecordingStarter starter;
    std::vector<std::string> asked;
    int answer = IDNO;
    vinq::user::SetMessageBoxHook([&](HWND, LPCSTR text, LPCSTR, UINT type) {
        asked.push_back(text);
        EXPECT_EQ(type & 0xF, static_cast<UINT>(MB_YESNO));
        return answer;
    });
    for (int yes : { 0, 1 }) {
        answer = yes ? IDYES : IDNO;
        for (const char* text : { "1|s|2|3|4|5|6|7", "", "\"\"" }) {
            HallApp app;
            SetCommandLine(text);
            EXPECT_FALSE(app.ParseCommandLine()) << text;
        }
    }
    vinq::user::SetMessageBoxHook(nullptr);
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0], "该程序必须从游戏大厅中启动,是否启动游戏大厅？");
    std::vector<ProcessStart> starts = starter.Starts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].application, install.PlatformRoot() + "Zorvu.exe");
    EXPECT_EQ(starts[0].commandLine, "");
    EXPECT_EQ(starts[0].nShowCmd, SW_SHOWNORMAL);
}

TEST(HallLaunchers, RestartSelfRunsTheGameAgainAsARelaunchThatReadsBack)
{
    RecordingStarter starter;
    HallApp app;
    SetCommandLine("1070900|127.0.0.1|7001|4096|77|1001|3|2|1|0|初级房|31200|4|64|9");
    ASSERT_TRUE(app.ParseCommandLine());
    app.RestartSelf();
    EXPECT_EQ(app.IsLookOn(), 0);
    EXPECT_EQ(app.m_bRelaunch, 1);
    std::vector<ProcessStart> starts = starter.Starts();
    ASSERT_EQ(starts.size(), 1u);
    char own[MAX_PATH] = {};
    GetModuleFileName(nullptr, own, sizeof own);
    EXPECT_EQ(starts[0].application, own);
    EXPECT_EQ(starts[0].nShowCmd, SW_SHOWMAXIMIZED);
    EXPECT_EQ(starts[0].commandLine, "\"1070900|127.0.0.1|7001|4096|77|1001|3|2|0|1|初级房|31200|4|64|9\"");

    HallApp restarted;
    SetCommandLine(starts[0].commandLine);
    ASSERT_TRUE(restarted.ParseCommandLine());
    EXPECT_EQ(Fields(restarted), "1070900|127.0.0.1|7001|4096|77|1001|3|2|0|1|初级房|31200|4|64|9");
}

TEST(HallLaunchers, ANewInstanceGetsItsPathABlankAndTheTextCutAtACharacter)
{
    RecordingStarter starter;
    HallApp app;
    app.m_bLookOn = 1;
    char own[MAX_PATH] = {};
    GetModuleFileName(nullptr, own, sizeof own);
    EXPECT_TRUE(app.StartNewInstance("1|2|3"));
    std::string text = std::string(1023, 'x') + "房间";
    EXPECT_TRUE(app.StartNewInstance(text.c_str()));
    EXPECT_EQ(app.IsLookOn(), 0);
    EXPECT_EQ(app.m_bRelaunch, 1);
    std::vector<ProcessStart> starts = starter.Starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].application, own);
    EXPECT_EQ(starts[0].commandLine, std::string(own) + " 1|2|3");
    EXPECT_EQ(starts[0].nShowCmd, SW_SHOWMAXIMIZED);
    EXPECT_EQ(starts[1].commandLine, std::string(own) + " " + std::string(1023, 'x'));
}

TEST(HallLaunchers, TheStarterRunsTheApplicationNameWithoutAShell)
{
    // With no recording starter the launchers reach CreateProcess; a program that is not
    // there is reported, never looked for through a shell.
    EXPECT_FALSE(vinq::framework::StartProcess(ProcessStart { "\\no\\such\\vinq", "\\no\\such\\vinq 1|2", SW_SHOWNORMAL }));
    EXPECT_TRUE(vinq::framework::StartProcess(ProcessStart { "\\bin\\true", "", SW_SHOWNORMAL }));
}

} // namespace
