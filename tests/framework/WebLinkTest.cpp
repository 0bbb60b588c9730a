#include "tests/framework/ScratchInstall.h"
#include "tests/framework/TestGameApp.h"

#include "framework/AdvertView.h"
#include "framework/GameHelpers.h"
#include "framework/GamePaths.h"
#include "framework/GameMessages.h"
#include "framework/HallRecords.h"
#include "framework/LinkHtmlCtrl.h"
#include "framework/WebAddress.h"
#include "framework/WebLinkCommand.h"
#include "net/HallEnvelope.h"
#include "peers/web/WebServer.h"
#include "platform/base/Settings.h"
#include "platform/display/Desktop.h"
#include "platform/base/Process.h"
#include "platform/user/testing/MessagePump.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/Signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string HttpOk(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// The hall's window, keeping the messages posted to it.
std::vector<MSG> g_hallMessages;
LRESULT CALLBACK HallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_APP)
        g_hallMessages.push_back(MSG { hwnd, message, wParam, lParam, 0, { 0, 0 } });
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The control as a dialog holds it, seeing every navigation its base lets through.
class CRecordingLinkCtrl : public CLinkHtmlCtrl {
public:
    void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName, CByteArray& baPostedData,
        LPCSTR lpszHeaders, BOOL* pbCancel) override
    {
        seen.push_back(lpszURL);
        CLinkHtmlCtrl::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData, lpszHeaders, pbCancel);
        if (*pbCancel)
            cancelled.push_back(lpszURL);
    }
    std::vector<CString> seen;
    std::vector<CString> cancelled;
};

// The control's parent: it takes the member-close commands and frees them.
class CLinkParent : public CWnd {
public:
    std::vector<CString> commands;

protected:
    afx_msg LRESULT OnWebLinkCommand(WPARAM wParam, LPARAM)
    {
        std::unique_ptr<CWebLinkCommand> command(reinterpret_cast<CWebLinkCommand*>(wParam));
        commands.push_back(command->GetUrl());
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLinkParent, CWnd)
    ON_MESSAGE(WM_WEB_LINK_COMMAND, OnWebLinkCommand)
END_MESSAGE_MAP()

class WebLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's application signs with a fixed sign, without asking a hall.
        theApp.signUrl = [](LPCSTR lpszUrl, BOOL bSign) {
            return bSign ? AppendQuery(lpszUrl, "uid=1001&sign=5f3a") : CString(lpszUrl);
        };
        theApp.m_nUserId = 1001;
        g_hallMessages.clear();
        vinq::base::SetShellLaunchHook([this](const std::vector<std::string>& argv) {
            {
                std::lock_guard<std::mutex> lock(launchLock);
                launched.push_back(argv);
            }
            launchedSignal.Raise();
            return true;
        });
        static const bool registered = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = HALL_WINDOW_CLASS;
            RegisterClass(&wc);
            return true;
        }();
        ASSERT_TRUE(registered);
        hall = CreateWindowEx(0, HALL_WINDOW_CLASS, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtr(hall, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HallProc));
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 240), nullptr, 0));
        CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 20, 300, 200, parent.GetSafeHwnd(),
            reinterpret_cast<HMENU>(135), nullptr, nullptr);
        ASSERT_TRUE(ctrl.CreateFromStatic(135, &parent));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        DestroyWindow(hall);
        Pump();
        vinq::base::SetShellLaunchHook(nullptr);
        theApp.signUrl = nullptr;
        theApp.m_nUserId = 0;
    }
    void Pump()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            pump.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (ctrl.GetSafeHwnd() && ctrl.GetBusy() && std::chrono::steady_clock::now() < deadline);
        pump.Pump();
    }
    // The control's page now links to the address; a click on it is a navigation.
    void ClickLinkTo(const std::string& address)
    {
        server.SetReply(HttpOk("<a href=\"" + address + "\">go</a>"));
        ctrl.Navigate(server.Url("/links.htm").c_str());
        Pump();
        ctrl.seen.clear();
        ctrl.cancelled.clear();
        ctrl.ClickLinkByText("go");
        Pump();
    }

    ScratchInstall install;
    LoopbackHttp server { HttpOk("<p>page</p>") };
    vinq::user::MessagePump pump;
    HWND hall { nullptr };
    CLinkParent parent;
    CRecordingLinkCtrl ctrl;
    // The browser is started on a short thread of its own.
    std::vector<std::vector<std::string>> Launched(bool wait)
    {
        if (wait)
            launchedSignal.Wait();
        std::lock_guard<std::mutex> lock(launchLock);
        return launched;
    }

    std::mutex launchLock;
    std::vector<std::vector<std::string>> launched;
    Signal launchedSignal;
};

TEST_F(WebLinkTest, TheControlTakesThePlaceAndIdOfItsStatic)
{
    EXPECT_EQ(ctrl.GetDlgCtrlID(), 135);
    EXPECT_EQ(::GetDlgItem(parent.GetSafeHwnd(), 135), ctrl.GetSafeHwnd());
    CRect r;
    ctrl.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 20, 310, 220));
    CRecordingLinkCtrl other;
    EXPECT_FALSE(other.CreateFromStatic(136, &parent));
    EXPECT_EQ(other.GetSafeHwnd(), nullptr);
    // A click on the control activates no view of a frame and keeps the control.
    EXPECT_EQ(ctrl.SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(parent.GetSafeHwnd()),
                  MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
        MA_ACTIVATE);
}

TEST_F(WebLinkTest, EachKindOfLinkReachesItsReceiver)
{
    struct Case {
        std::string link;
        bool memberCloseToParent;
        bool cancelled;
        std::string navigatedTo; // the control's next navigation, after its own
        std::string opened;
        UINT hallMessage;
        bool parentGotIt;
    };
    std::string page = server.Url("/member.htm");
    std::string oldLink = "zvuold" + page.substr(4);
    const Case cases[] = {
        { oldLink, false, true, page + "?uid=1001&sign=5f3a", "", 0, false },
        { "ZVUNEW" + page.substr(4), false, true, "", page + "?uid=1001&sign=5f3a", 0, false },
        { "zvuapp://changeclothing/", false, true, "", "", WM_HALL_CHANGE_CLOTHING, false },
        { "ZvuApp://ChangeClothing/", false, true, "", "", WM_HALL_CHANGE_CLOTHING, false },
        { "zvuapp://becomemember/", false, true, "", "", WM_HALL_BECOME_MEMBER, false },
        { "zvuapp://changeclothing", false, false, "", "", 0, false },
        { "zvuapp://memberclose/", false, true, "", "", 0, false },
        { "zvuapp://memberclose/", true, true, "", "", 0, true },
        { server.Url("/plain.htm"), false, false, "", "", 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        ctrl.SetPostMemberClose(c.memberCloseToParent);
        {
            std::lock_guard<std::mutex> lock(launchLock);
            launched.clear();
        }
        launchedSignal.Reset();
        g_hallMessages.clear();
        parent.commands.clear();
        ClickLinkTo(c.link);
        ASSERT_GE(ctrl.seen.size(), 1u);
        EXPECT_EQ(ctrl.seen[0], c.link.c_str());
        EXPECT_EQ(!ctrl.cancelled.empty() && ctrl.cancelled[0] == c.link.c_str(), c.cancelled);
        if (c.navigatedTo.empty()) {
            EXPECT_EQ(ctrl.seen.size(), 1u);
        } else {
            ASSERT_EQ(ctrl.seen.size(), 2u);
            EXPECT_EQ(ctrl.seen[1], c.navigatedTo.c_str());
            EXPECT_EQ(ctrl.GetLocationURL(), c.navigatedTo.c_str());
        }
        if (c.opened.empty())
            EXPECT_TRUE(Launched(false).empty());
        else
            EXPECT_EQ(Launched(true), (std::vector<std::vector<std::string>> { { "xdg-open", c.opened } }));
        if (c.hallMessage) {
            ASSERT_EQ(g_hallMessages.size(), 1u);
            EXPECT_EQ(g_hallMessages[0].message, c.hallMessage);
            EXPECT_EQ(g_hallMessages[0].wParam, 1001u);
        } else {
            EXPECT_TRUE(g_hallMessages.empty());
        }
        EXPECT_EQ(parent.commands.size(), c.parentGotIt ? 1u : 0u);
    }
}

TEST_F(WebLinkTest, TheWhitelistRefusesOtherHostsAndNonCommands)
{
    install.WriteWhitelist({ "127.0.0.1:" + std::to_string(server.Port()) });
    ctrl.SetWhitelistEnabled(TRUE);
    ctrl.SetWhitelistFile(GetAdvertDomainPath());
    ctrl.Navigate(server.Url("/ok.htm").c_str());
    Pump();
    EXPECT_EQ(ctrl.GetLocationURL(), server.Url("/ok.htm").c_str());
    const std::string refused[] = { "http://127.0.0.2:" + std::to_string(server.Port()) + "/x.htm",
        "zvuapp://changeclothing", "https://127.0.0.1:" + std::to_string(server.Port()) + "/",
        "http://evil?.127.0.0.1:" + std::to_string(server.Port()) };
    for (const std::string& url : refused) {
        ctrl.Navigate(url.c_str());
        EXPECT_EQ(ctrl.cancelled.back(), url.c_str());
    }
    Pump();
    EXPECT_EQ(ctrl.GetLocationURL(), server.Url("/ok.htm").c_str());
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(WebLinkTest, ClickLinkByTextClicksEveryLinkOfThatTextAndNoOther)
{
    server.SetReply(HttpOk("<a href=\"zvuapp://memberclose/\">刷新排名</a><a href=\"zvuapp://becomemember/\">刷新排名 </a>"
                           "<a href=\"zvuapp://changeclothing/\">刷新排名</a><a href=\"/x\">刷新</a>"));
    ctrl.ClickLinkByText("刷新排名");
    EXPECT_TRUE(ctrl.seen.empty());
    ctrl.Navigate(server.Url("/rank.htm").c_str());
    Pump();
    ctrl.seen.clear();
    ctrl.ClickLinkByText("刷新排名");
    EXPECT_EQ(ctrl.seen, (std::vector<CString> { "zvuapp://memberclose/", "zvuapp://changeclothing/" }));
}

TEST(WebLinkCommand, SchemesAndTheHttpAddress)
{
    struct Case {
        const char* url;
        BOOL oldScheme, newScheme, blank, http, app;
        const char* httpUrl;
    };
    const Case cases[] = {
        { "ZvuOld://b.c/x", TRUE, FALSE, FALSE, FALSE, FALSE, "http://b.c/x" },
        { "zvunew://b.c/x?y=1", FALSE, TRUE, FALSE, FALSE, FALSE, "http://b.c/x?y=1" },
        { "About:Blank", FALSE, FALSE, TRUE, FALSE, FALSE, "http:Blank" },
        { "about:blank#x", FALSE, FALSE, FALSE, FALSE, FALSE, "http:blank#x" },
        { "HTTP://b.c/", FALSE, FALSE, FALSE, TRUE, FALSE, "http://b.c/" },
        { "zvuapp://x/", FALSE, FALSE, FALSE, FALSE, TRUE, "http://x/" },
        { "no-colon", FALSE, FALSE, FALSE, FALSE, FALSE, "http" },
    };
    for (const Case& c : cases) {
        CWebLinkCommand command(nullptr, c.url);
        EXPECT_EQ(command.IsOldScheme(), c.oldScheme) << c.url;
        EXPECT_EQ(command.IsNewScheme(), c.newScheme) << c.url;
        EXPECT_EQ(command.IsBlank(), c.blank) << c.url;
        EXPECT_EQ(command.IsHttp(), c.http) << c.url;
        EXPECT_EQ(command.IsAppScheme(), c.app) << c.url;
        EXPECT_EQ(command.GetHttpUrl(), c.httpUrl) << c.url;
    }
    CWebLinkCommand other(nullptr, "zvuapp://opensafe/");
    EXPECT_FALSE(other.Handle());
}

// A command whose post fails stays with the navigation, which frees it (the leak check of the
// sanitizer build sees it).
TEST(WebLinkCommand, ACommandThatCannotBePostedIsFreedByTheNavigation)
{
    CLinkHtmlCtrl unmade;
    CByteArray none;
    BOOL cancel = FALSE;
    unmade.OnBeforeNavigate2("zvuold://b.c/x", 0, "", none, "", &cancel);
    EXPECT_TRUE(cancel);
    cancel = FALSE;
    unmade.SetPostMemberClose(TRUE);
    unmade.OnBeforeNavigate2("zvuapp://memberclose/", 0, "", none, "", &cancel);
    EXPECT_TRUE(cancel);
}

} // namespace

namespace {

// A view frees itself with its window.
class CTestAdvertView : public CAdvertView { };

// The advert pane over the web service's advert page, with the service's host on the whitelist.
class AdvertViewTest : public WebLinkTest {
protected:
    void SetUp() override
    {
        WebLinkTest::SetUp();
        vinq::peers::WebOptions options;
        options.log = [](const std::string&) { };
        web = std::make_unique<vinq::peers::WebServer>(options);
        ASSERT_TRUE(web->Start(0));
        origin = "http://127.0.0.1:" + std::to_string(web->Port());
        install.WriteWhitelist({ "127.0.0.1:" + std::to_string(web->Port()) });
        ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(600, 40, 1000, 440), nullptr, 0));
        pane = new CTestAdvertView;
        ASSERT_TRUE(pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 400), &frame, 200));
        pane->OnInitialUpdate();
    }
    void TearDown() override
    {
        frame.DestroyWindow();
        web->Stop();
        WebLinkTest::TearDown();
    }
    void WaitForPane()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            pump.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (pane->GetHtmlCtrl().GetBusy() && std::chrono::steady_clock::now() < deadline);
        pump.Pump();
        UpdateWindow(pane->GetHtmlCtrl().GetBrowserWindow());
        pump.Pump();
    }

    std::unique_ptr<vinq::peers::WebServer> web;
    std::string origin;
    CWnd frame;
    CTestAdvertView* pane { nullptr };
};

TEST_F(AdvertViewTest, AddressesPostedToAPaneThatGoesBeforeReadingThemAreFreedWithIt)
{
    // A client that ends right after it entered the game: the leak checker of the sanitizer
    // build sees a copy that nobody freed.
    EXPECT_TRUE(pane->PostMessage(WM_PANE_ENTER_GAME, reinterpret_cast<WPARAM>(NewTextCopy("http://127.0.0.1/a")), 0));
    EXPECT_TRUE(pane->PostMessage(WM_ADVERT_NAVIGATE, reinterpret_cast<WPARAM>(NewTextCopy("http://127.0.0.1/b")), 0));
    const HWND html = pane->GetHtmlCtrl().GetSafeHwnd();
    pane->DestroyWindow();
    pump.Pump();
    EXPECT_FALSE(IsWindow(html));
}

TEST_F(AdvertViewTest, ThePaneShowsTheServicesPageAndItsLinksReachTheirReceivers)
{
    CLinkHtmlCtrl& html = pane->GetHtmlCtrl();
    ASSERT_TRUE(html.GetSafeHwnd());
    EXPECT_EQ(html.GetDlgCtrlID(), IDC_ADVERT_HTML);
    CRect client, r;
    pane->GetClientRect(&client);
    html.GetWindowRect(&r);
    pane->ScreenToClient(&r);
    EXPECT_EQ(r, client);

    // The scene's enter-game message carries no address: nothing loads.
    pane->SendMessage(WM_PANE_ENTER_GAME, 0, 0);
    EXPECT_FALSE(html.GetBusy());
    std::string page = origin + "/advert/window/1070900/zv.htm";
    pane->SendMessage(WM_PANE_ENTER_GAME, reinterpret_cast<WPARAM>(NewTextCopy(page.c_str())), 0);
    WaitForPane();
    EXPECT_EQ(html.GetLocationURL(), page.c_str());
    CHtmlDocument* document = html.GetHtmlDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetLinkCount(), 8);
    std::filesystem::path shots
        = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp")) / "framework";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(vinq::display::Desktop::Get().SaveScreenshotPng((shots / "advert-pane.png").string().c_str()));

    // A pane lower than the page scrolls it.
    HWND browser = html.GetBrowserWindow();
    EXPECT_EQ(GetWindowLongPtr(browser, GWL_STYLE) & WS_VSCROLL, 0);
    pane->MoveWindow(0, 0, 400, 150);
    pump.Pump();
    html.GetWindowRect(&r);
    EXPECT_EQ(r.Height(), 150);
    EXPECT_NE(GetWindowLongPtr(browser, GWL_STYLE) & WS_VSCROLL, 0);

    html.ClickLinkByText("充值（浏览器打开）");
    html.ClickLinkByText("更换形象");
    html.ClickLinkByText("名单外的网站");
    WaitForPane();
    EXPECT_EQ(Launched(true),
        (std::vector<std::vector<std::string>> { { "xdg-open", origin + "/game/?cm=19&uid=1001&sign=5f3a" } }));
    ASSERT_EQ(g_hallMessages.size(), 1u);
    EXPECT_EQ(g_hallMessages[0].message, static_cast<UINT>(WM_HALL_CHANGE_CLOTHING));
    EXPECT_EQ(html.GetLocationURL(), page.c_str());

    // A later page: the old-scheme link loads in the pane, signed; then a change of address.
    html.ClickLinkByText("道具商城（本窗打开）");
    WaitForPane();
    EXPECT_EQ(html.GetLocationURL(), (origin + "/props/?uid=1001&sign=5f3a").c_str());
    pane->PostMessage(WM_ADVERT_NAVIGATE, reinterpret_cast<WPARAM>(NewTextCopy((origin + "/rules/vinq.html").c_str())), 0);
    WaitForPane();
    EXPECT_EQ(html.GetLocationURL(), (origin + "/rules/vinq.html").c_str());
    EXPECT_EQ(html.GetHtmlDocument()->GetLinkCount(), 0);
}

} // namespace
