// The game's chat pane in the main frame: the command lines, the Enter rule, the link rule,
// the game's chat lines, the screenshot's line, and the white pane in its place.
#include "tests/game/app/FrameTestSupport.h"

#include "framework/GameChatView.h"
#include "game/CardConnection.h"
#include "game/ChatView.h"
#include "game/MemberRecords.h"
#include "game/TableScene.h"
#include "platform/base/Process.h"
#include "platform/user/MessageBox.h"
#include "platform/user/testing/DesktopDriver.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using vinq::user::DesktopDriver;

namespace {

// Keeps what the pane sends instead of sending it.
class CChatRecordingConnection : public CCardConnection {
public:
    // Answers TRUE like a send that worked, so the pane carries on as it would after a real one.
    // Typed text and phrases go into separate lists, so a test can tell which way a line took.
    BOOL SendChat(LPCSTR lpszText) override
    {
        chats.push_back(lpszText);
        return TRUE;
    }
    BOOL SendChatPhrase(LPCSTR lpszText) override
    {
        phrases.push_back(lpszText);
        return TRUE;
    }
    std::vector<std::string> chats;
    std::vector<std::string> phrases;
};

class ChatPane : public GameFrameTest {
protected:
    void SetUp() override
    {
        GameFrameTest::SetUp();
        // The recorder is in place before the first update, so whatever the pane sends from then
        // on lands in it and not on a network.
        theApp.m_pTestConnection = &connection;
        InitialUpdate();
        pane = dynamic_cast<CChatView*>(frame->GetChatView());
        ASSERT_NE(pane, nullptr);
        vinq::base::SetShellLaunchHook([this](const std::vector<std::string>& argv) {
            std::lock_guard<std::mutex> lock(launchedLock);
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture and the app holds one to its connection member.
        // Both are withdrawn before the base class takes the frame down and the fixture is
        // destroyed.
        vinq::base::SetShellLaunchHook(nullptr);
        theApp.m_pTestConnection = nullptr;
        GameFrameTest::TearDown();
    }
    // The text typed, then picked as the input box does on Enter or a list choice.
    void Enter(const char* text)
    {
        pane->GetInput().SetWindowText(text);
        // A combo box reports to its parent with its id in the low word, the notification code in
        // the high word and its window in lParam. SendMessage returns only after the pane has
        // handled it; the pump then delivers whatever that posted.
        pane->SendMessage(WM_COMMAND, MAKEWPARAM(CGameChatView::kInputId, CBN_SELENDOK),
            reinterpret_cast<LPARAM>(pane->GetInput().m_hWnd));
        pump.Pump();
    }
    std::string Input()
    {
        CString text;
        pane->GetInput().GetWindowText(text);
        return std::string(text);
    }
    std::string Display()
    {
        CString text;
        pane->GetDisplay().GetWindowText(text);
        return std::string(text);
    }
    void ClickLink(const std::string& text)
    {
        // The message carries a bare pointer to the text. That works because SendMessage waits for
        // the handler, so the string outlives its use; a posted message would not give that
        // guarantee.
        pane->SendMessage(WM_CHAT_LINK_CLICK, reinterpret_cast<WPARAM>(text.c_str()), 0);
        pump.Pump();
    }
    std::vector<std::vector<std::string>> Launched()
    {
        // The hook may run on the launching thread, so the list is copied under the lock and
        // callers can index their copy freely.
        std::lock_guard<std::mutex> lock(launchedLock);
        return launched;
    }
    // The browser opens on a short thread of its own.
    bool WaitForLaunch()
    {
        return pump.PumpUntil([this] { return !Launched().empty(); }, 5);
    }

    CChatRecordingConnection connection;
    CChatView* pane { nullptr };
    std::mutex launchedLock;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(ChatPane, CommandLinesStayOnTheClientAndPlainTextIsSentOnce)
{
    auto* scene = dynamic_cast<GameBaseSystem*>(theApp.GetTableScene());
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->IsFrameTimeShown(), 0);

    // The slash is cut off and an unknown command is shown as text, so "/" alone gives an empty
    // line. Case counts: "/Clear" is merely shown, while "/clear" further down empties the
    // display. In the last row the colour tag is taken as formatting and does not appear in the
    // text.
    const struct {
        const char* text;
        const char* shown; // in the own display afterwards, or null for nothing new
    } commands[] = {
        { "/", "\r\n" },
        { "/Clear", "Clear\r\n" },
        { "/showfps", nullptr },
        { "/<c=255>红字", "红字\r\n" },
    };
    for (const auto& c : commands) {
        const std::string before = Display();
        Enter(c.text);
        EXPECT_EQ(Input(), "") << c.text;
        // The whole display is compared, not searched, so a stray extra line fails as well.
        EXPECT_EQ(Display(), c.shown ? before + c.shown : before) << c.text;
    }
    EXPECT_EQ(scene->IsFrameTimeShown(), 1) << "the engine took /showfps";

    // The hidden command switches automatic play silently, and says so only here.
    auto* table = dynamic_cast<TableScene*>(scene);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->IsAutoPlayOn(), 0);
    Enter("/Marten5182");
    EXPECT_EQ(table->IsAutoPlayOn(), 1);
    // Holds both when no marker exists and when one exists but is hidden.
    EXPECT_FALSE(table->GetAutoPlayMarker() && table->GetAutoPlayMarker()->IsVisible());
    EXPECT_NE(Display().find("自动出牌模式已启动(5182)"), std::string::npos);
    Enter("/Marten5182");
    EXPECT_EQ(table->IsAutoPlayOn(), 0);
    EXPECT_EQ(Input(), "");

    Enter("/clear");
    EXPECT_EQ(Display(), "");
    EXPECT_TRUE(connection.chats.empty()) << "no / line goes to the table";

    Enter("大家好");
    ASSERT_EQ(connection.chats, std::vector<std::string> { "大家好" });
    EXPECT_EQ(Input(), "");
    EXPECT_NE(Display().find("大家好"), std::string::npos);
    // Within two seconds of the last: not sent, and it stays in the box.
    pump.Advance(1999);
    // The clock has moved 1999 ms since the last line was sent, one short of the 2000 that would
    // let this one through.
    Enter("再来一句");
    EXPECT_EQ(connection.chats.size(), 1u);
    EXPECT_EQ(Input(), "再来一句");
}

// The owner of the pane hears Enter as NM_RETURN.
std::vector<UINT> g_notifyCodes;
// A window procedure is a plain function with no fixture to reach, so the old procedure and the
// list of codes are globals.
WNDPROC g_ownerProc = nullptr;
LRESULT CALLBACK RecordNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY)
        g_notifyCodes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
    // Passing the message on keeps the owner working as before; the recorder only listens.
    return ::CallWindowProc(g_ownerProc, hwnd, message, wParam, lParam);
}

TEST_F(ChatPane, EnterOnTheDisplayTellsTheOwnerAndSendsNothing)
{
    HWND owner = ::GetParent(pane->m_hWnd);
    // The list is a global and outlives a test, so codes from an earlier run are dropped before
    // the recorder goes in.
    g_notifyCodes.clear();
    g_ownerProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordNotify)));
    pane->GetInput().SetWindowText("不该发出");
    // The key goes to the window with the focus. The input box holds text that Enter would send
    // from there, so an empty chat list shows that the display's Enter takes another path.
    pane->GetDisplay().SetFocus();
    DesktopDriver::PressKey(VK_RETURN);
    pump.Pump();
    ::SetWindowLongPtr(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ownerProc));
    // Other notifications may be recorded too, so only the NM_RETURN codes are counted, and there
    // must be exactly one.
    EXPECT_EQ(std::count(g_notifyCodes.begin(), g_notifyCodes.end(), NM_RETURN), 1);
    EXPECT_TRUE(connection.chats.empty());
    EXPECT_TRUE(connection.phrases.empty());
    EXPECT_EQ(Input(), "不该发出");
}

TEST_F(ChatPane, OnlyTheProgramsOwnScreenshotsOpenTheirFolder)
{
    const std::string exeDir(theApp.GetExeDir());
    std::string disk;
    // The app speaks in Windows paths with backslashes; std::filesystem needs the matching path on
    // the disk.
    ASSERT_TRUE(PlatformMapPath((exeDir + "temp\\").c_str(), &disk));
    std::filesystem::create_directories(disk);
    install.Program().Write("temp/vinq_1001_20261227_93005.JPG", "jpeg");
    install.Program().Write("other.jpg", "jpeg");

    ClickLink(exeDir + "temp\\vinq_1001_20261227_93005.JPG");
    // Checked without WaitForLaunch: the folder is already opened when ClickLink returns, unlike
    // an address, which goes through a thread.
    ASSERT_EQ(Launched().size(), 1u);
    EXPECT_EQ(Launched()[0], (std::vector<std::string> { "xdg-open", install.Program() / "temp" }));

    // The refused links are a picture that exists outside temp, one in temp that does not exist, a
    // network path, and a path that begins in temp but leaves it through "..". The last one points
    // at the existing other.jpg, so comparing the beginning of the path would not be enough.
    for (const std::string& refused : { exeDir + "other.jpg", exeDir + "temp\\missing.jpg",
             std::string("\\\\server\\share\\a.jpg"), exeDir + "temp\\..\\other.jpg" }) {
        launched.clear();
        ClickLink(refused);
        EXPECT_TRUE(Launched().empty()) << refused;
    }
}

TEST_F(ChatPane, OtherLinksOpenAsAddressesAndTheMemberLinkTogglesTheShop)
{
    // The spaces around the address are trimmed before it is opened. Its ending .jpgx only starts
    // like .jpg, so the link must not fall under the screenshot rule.
    ClickLink(" http://127.0.0.1:1/page.jpgx ");
    ASSERT_TRUE(WaitForLaunch());
    EXPECT_EQ(Launched()[0], (std::vector<std::string> { "xdg-open", "http://127.0.0.1:1/page.jpgx" }));

    ClickLink("成为会员");
    EXPECT_TRUE(::IsWindow(frame->GetMemberShop().GetSafeHwnd()));
    ClickLink("成为会员");
    // The second click destroys the shop window rather than hiding it, since its handle is no
    // longer a window.
    EXPECT_FALSE(::IsWindow(frame->GetMemberShop().GetSafeHwnd()));
}

TEST_F(ChatPane, TheGamesLinesNameThePlayersAndTheMembersFeature)
{
    const int32_t started[4] = { 1002, 0, 0, 1 };
    pane->ShowPlayerStarted(reinterpret_cast<const BYTE*>(started), sizeof started);
    EXPECT_NE(Display().find("南风 已经开始"), std::string::npos) << Display();

    // The first number is the player who decides, 1001 or 东风, and the fifth is the one who looks
    // on, 1003 or 西风. The sixth chooses the wording: 1 gives 允许, 0 gives 禁止.
    int32_t permission[10] = { 1001, 0, 3, 0, 1003, 1 };
    pane->ShowLookPermission(reinterpret_cast<const BYTE*>(permission), sizeof permission);
    permission[5] = 0;
    pane->ShowLookPermission(reinterpret_cast<const BYTE*>(permission), sizeof permission);
    EXPECT_NE(Display().find("东风允许西风看牌"), std::string::npos) << Display();
    EXPECT_NE(Display().find("东风禁止西风看牌"), std::string::npos) << Display();
    // Too short a record gives no line.
    const std::string before = Display();
    // 20 bytes hold five numbers and so end just before the sixth, the one that says allowed or
    // forbidden.
    pane->ShowLookPermission(reinterpret_cast<const BYTE*>(permission), 20);
    EXPECT_EQ(Display(), before);

    MemberNotice notice {};
    notice.nFlags = 1;
    // The sign picks the sentence and is not printed: -30 reads as 30 points spared, while the 12
    // further down reads as 12 points added.
    notice.nAmount = -30;
    std::strcpy(notice.szName, "会员甲");
    pane->ShowMemberFeature(reinterpret_cast<const BYTE*>(&notice), sizeof notice);
    std::string shown = Display();
    EXPECT_NE(shown.find("会员甲发动会员“护身符”功能,免扣30积分，真是坚不可摧!成为会员"), std::string::npos) << shown;
    notice.nAmount = 12;
    pane->ShowMemberFeature(reinterpret_cast<const BYTE*>(&notice), sizeof notice);
    EXPECT_NE(Display().find("会员甲发动会员“双倍积分”功能,额外增加12积分，嗨翻全场!"), std::string::npos);
    // No line for a zero value or without the chat flag; a name filling its field is cut to it.
    shown = Display();
    // One condition is broken at a time: first the amount is 0 with the flag set, then the amount
    // is 5 with flag 2 in place of 1.
    notice.nAmount = 0;
    pane->ShowMemberFeature(reinterpret_cast<const BYTE*>(&notice), sizeof notice);
    notice.nAmount = 5;
    notice.nFlags = 2;
    pane->ShowMemberFeature(reinterpret_cast<const BYTE*>(&notice), sizeof notice);
    EXPECT_EQ(Display(), shown);
    notice.nFlags = 1;
    // Filling the field leaves no ending zero in it, so the pane has to limit the name by the
    // field's size and not by a terminator.
    std::memset(notice.szName, 'x', sizeof notice.szName);
    pane->ShowMemberFeature(reinterpret_cast<const BYTE*>(&notice), sizeof notice);
    EXPECT_NE(Display().find(std::string(31, 'x') + "发动会员"), std::string::npos);
}

TEST_F(ChatPane, TheScreenshotIsNamedInTheChatOnlyOnceWritten)
{
    auto* scene = dynamic_cast<TableScene*>(theApp.GetTableScene());
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> boxes;
    // Stands in for the modal box, which would otherwise block the test, and keeps its text. The
    // hook refers to the local list, so it is removed again before the test ends.
    vinq::user::SetMessageBoxHook([&](HWND, LPCSTR text, LPCSTR, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    // No "temp\" yet: the writer's box, and no line.
    const std::string before = Display();
    scene->OnGameEvent(vinq::game::ID_SCREENSHOT, nullptr, 0);
    pump.Pump();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 asks whether the text starts this way. The path that follows differs
    // with each scratch folder and is left out.
    EXPECT_EQ(boxes[0].rfind("JpegFile :\nCan't open ", 0), 0u) << boxes[0];
    EXPECT_EQ(Display(), before);

    // The folder is the one thing changed between the two events, so the missing box and the new
    // line the second time are due to it.
    std::filesystem::create_directories(install.Program() / "temp");
    scene->OnGameEvent(vinq::game::ID_SCREENSHOT, nullptr, 0);
    pump.Pump();
    vinq::user::SetMessageBoxHook(nullptr);
    EXPECT_EQ(boxes.size(), 1u);
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(install.Program() / "temp"))
        shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].filename().string().rfind("vinq_1001_", 0), 0u) << shots[0];
    EXPECT_NE(Display().find("[系统]：游戏截图已保存到"), std::string::npos) << Display();
    // The file was found by its disk path, but the chat shows the Windows form, so the path is
    // converted before the search.
    EXPECT_NE(Display().find(PlatformWindowsPath(shots[0].string())), std::string::npos) << Display();
}

// A chat pane whose form does not exist.
class CBrokenChatView : public CGameFormView {
    DECLARE_DYNCREATE(CBrokenChatView)
public:
    // No dialog template has the id 9999, so creating the view's window fails. The frame builds
    // its panes from a runtime class, which is why the class needs DYNCREATE and a constructor
    // without arguments.
    CBrokenChatView() : CGameFormView(9999) { }
};
IMPLEMENT_DYNCREATE(CBrokenChatView, CGameFormView)

class CNoChatFrame : public CMainFrame {
protected:
    CRuntimeClass* GetChatPaneClass() override { return RUNTIME_CLASS(CBrokenChatView); }
};

TEST(ReplacementChat, TheWhitePaneTakesTheChatsPlaceAndTheLinesGoNowhere)
{
    // The frame class differs from the one the fixture makes, so this test does the fixture's work
    // by hand, including the manual clock and the resets.
    vinq::user::MessagePump::UseManualClock();
    ScratchInstall install;
    LinkBuiltAssets(VINQ_PROGRAM_DIR_PATH, install.Program().Path(), { "skins" });
    theApp.Reset();
    vinq::user::MessagePump pump;
    // An MFC frame window deletes itself once its window is destroyed, so DestroyWindow below ends
    // the object and no delete may follow.
    auto* frame = new CNoChatFrame;
    CCreateContext context;
    ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, &context));
    theApp.m_pMainWnd = frame;
    EXPECT_EQ(frame->GetChatView(), nullptr);
    EXPECT_TRUE(frame->UsesReplacementChat());
    CWnd* row = frame->GetPaneSplitter().GetPane(PANE_ROW_CHAT, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->IsKindOf(RUNTIME_CLASS(CChatView2)));
    // With no chat pane the call answers 0 and drops the line, so callers need not check for the
    // pane first.
    EXPECT_EQ(AppendChatLine("无处可去\r\n"), 0);
    theApp.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    pump.Pump();
    theApp.Reset();
    PlatformClock::UseReal();
}

} // namespace
