#include "tests/platform_web/WebTestSupport.h"

#include "platform/user/testing/DesktopDriver.h"
#include "tests/support/LoopbackHttp.h"

using vinq::user::DesktopDriver;
using vinq::web::Navigation;

namespace {

// A page with a style sheet and an image of its own server, an image of another server, a
// heading, Chinese text, a list, a table and links.
std::string TestPage(int otherPort)
{
    return Utf8(u8R"(<html><head><title>广告</title><link rel="stylesheet" href="/s/page.css"></head><body>
<h1>掼蛋大赛</h1>
<p class="note">本周六晚八点开赛，欢迎参加。</p>
<img src="/img/red.png" width="40" height="20"><img src="/img/huge.png"><img src="http://127.0.0.1:)") + std::to_string(otherPort)
        + Utf8(u8R"(/img/blue.png" width="40" height="20">
<ul><li><a href="zvuold://127.0.0.1/member.htm">会员中心</a></li><li><a href="/rank.htm" target="_blank">刷新排名</a></li></ul>
<table border="1"><tr><td>一</td><td>二</td></tr></table>
</body></html>)");
}

TEST_F(WebViewTest, DrawsAPageWithItsStyleSheetImagesListsAndLinks)
{
    LoopbackHttp other(HttpOk("image/png", SolidPng(40, 20, 0x0000FF)));
    LoopbackHttp server(HttpOk("text/plain", "missing"));
    server.SetPathReply("/advert.htm", HttpOk("text/html; charset=utf-8", TestPage(other.Port())));
    server.SetPathReply("/s/page.css", HttpOk("text/css", "body { background-color: #ffffe0; } h1 { color: #c00000; }"));
    server.SetPathReply("/img/red.png", HttpOk("image/png", SolidPng(40, 20, 0xFF0000)));
    // Wider than any image a page may have: it is never decoded, so none of its red shows.
    server.SetPathReply("/img/huge.png", HttpOk("image/png", SolidPng(5000, 2, 0xFF0000)));
    Navigation navigation;
    navigation.url = server.Url("/advert.htm");
    view.Navigate(navigation);
    EXPECT_TRUE(view.IsBusy());
    WaitForPage();
    SaveScreenshot("advert-page.png");

    ASSERT_TRUE(view.HasDocument());
    EXPECT_EQ(view.GetTitle(), "广告");
    EXPECT_EQ(view.GetLocationUrl(), navigation.url);
    ASSERT_EQ(events.completed.size(), 1u);
    // The style sheet coloured the page; the title is not drawn.
    EXPECT_EQ(PixelAt(2, 2), RGB(255, 255, 224));
    // The heading is drawn in the sheet's colour somewhere in its line.
    vinq::display::Surface shot = vinq::display::Desktop::Get().Snapshot();
    int heading = 0;
    for (int y = 8; y < 60; ++y)
        for (int x = 8; x < 200; ++x)
            heading += PixelIn(shot, x, y) == RGB(0xC0, 0, 0);
    EXPECT_GT(heading, 40);
    // Only the image of the page's own server is fetched and drawn; the huge one is not.
    int red = 0, blue = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            red += PixelIn(shot, x, y) == RGB(255, 0, 0);
            blue += PixelIn(shot, x, y) == RGB(0, 0, 255);
        }
    EXPECT_EQ(red, 40 * 20);
    EXPECT_EQ(blue, 0);
    EXPECT_TRUE(other.Requests().empty());

    std::vector<vinq::web::PageLink> links = view.GetLinks();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].href, "zvuold://127.0.0.1/member.htm");
    EXPECT_EQ(links[0].text, "会员中心");
    EXPECT_EQ(links[1].href, server.Url("/rank.htm"));
    EXPECT_EQ(links[1].target, "_blank");
    EXPECT_EQ(links[1].text, "刷新排名");
}

TEST_F(WebViewTest, ACancelledNavigationLoadsNothing)
{
    LoopbackHttp server(HttpOk("text/html", "<p>x</p>"));
    events.cancelAll = true;
    Navigation navigation;
    navigation.url = server.Url("/page.htm");
    navigation.flags = 4;
    navigation.target = "_self";
    view.Navigate(navigation);
    EXPECT_FALSE(view.IsBusy());
    WaitForPage();
    ASSERT_EQ(events.navigations.size(), 1u);
    EXPECT_EQ(events.navigations[0].url, navigation.url);
    EXPECT_EQ(events.navigations[0].flags, 4u);
    EXPECT_EQ(events.navigations[0].target, "_self");
    EXPECT_FALSE(view.HasDocument());
    EXPECT_TRUE(events.completed.empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebViewTest, PostDataAndHeadersReachTheServerAsGiven)
{
    LoopbackHttp server(HttpOk("text/html", "<p>ok</p>"));
    Navigation navigation;
    navigation.url = server.Url("/member.aspx?id=7");
    navigation.headers = "Content-Type: application/x-www-form-urlencoded\r\nX-Game: 1070900\r\n";
    navigation.post = true;
    navigation.postData = { 'u', 'i', 'd', '=', '1', 0, 0xB5 };
    view.Navigate(navigation);
    WaitForPage();
    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    EXPECT_EQ(request.rfind("POST /member.aspx?id=7 HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.find("\r\nX-Game: 1070900\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nContent-Length: 7\r\n"), std::string::npos);
    EXPECT_EQ(request.substr(request.size() - 7), std::string("uid=1\0\xB5", 7));

    server.SetReply(HttpOk("text/html", "<p>ok</p>"));
    navigation = Navigation();
    navigation.url = server.Url("/plain.htm");
    view.Navigate(navigation);
    WaitForPage();
    requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET /plain.htm HTTP/1.1\r\n", 0), 0u);
}

TEST_F(WebViewTest, AClickOnALinkIsANavigationThatCanBeCancelled)
{
    LoopbackHttp server(HttpOk("text/html", "<p>next</p>"));
    server.SetPathReply("/first.htm",
        HttpOk("text/html", "<body style=\"margin:0\"><a href=\"zvunew://127.0.0.1/shop.htm\" style=\"display:block;"
                            "width:100px;height:30px\">shop</a><a href=\"second.htm\">next</a></body>"));
    Navigation navigation;
    navigation.url = server.Url("/dir/../first.htm");
    view.Navigate(navigation);
    WaitForPage();
    ASSERT_TRUE(view.HasDocument());

    // Over the link the cursor is the hand; below the links it is not.
    auto cursorAt = [&](POINT client) {
        POINT screen = client;
        ClientToScreen(view.GetHwnd(), &screen);
        DesktopDriver::MoveTo(screen);
        Pump();
        SetCursor(nullptr);
        SendMessage(view.GetHwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(view.GetHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    EXPECT_EQ(cursorAt(POINT { 20, 10 }), LoadCursor(nullptr, IDC_HAND));
    EXPECT_NE(cursorAt(POINT { 20, 200 }), LoadCursor(nullptr, IDC_HAND));

    events.cancelAll = true;
    DesktopDriver::ClickClient(view.GetHwnd(), POINT { 20, 10 });
    Pump();
    ASSERT_EQ(events.navigations.size(), 2u);
    EXPECT_EQ(events.navigations[1].url, "zvunew://127.0.0.1/shop.htm");
    EXPECT_EQ(view.GetLocationUrl(), navigation.url);

    events.cancelAll = false;
    view.ClickLink(view.GetLinks().at(1));
    WaitForPage();
    ASSERT_EQ(events.navigations.size(), 3u);
    EXPECT_EQ(events.navigations[2].url, server.Url("/second.htm"));
    EXPECT_EQ(view.GetLocationUrl(), server.Url("/second.htm"));
    EXPECT_TRUE(view.GetLinks().empty());
}

TEST_F(WebViewTest, APageThatCannotBeHadShowsItsAddressAndWhatFailed)
{
    LoopbackHttp server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    std::string deep;
    for (int i = 0; i < 400; ++i)
        deep += "<div>";
    server.SetPathReply("/deep.htm", HttpOk("text/html", deep));
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/gone.htm",
        server.Url("/missing.htm"),
        server.Url("/deep.htm"),
        "ftp://127.0.0.1/file",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        Navigation navigation;
        navigation.url = url;
        view.Navigate(navigation);
        WaitForPage();
        EXPECT_TRUE(view.HasDocument());
        EXPECT_EQ(view.GetTitle(), "无法显示网页");
        EXPECT_EQ(view.GetLocationUrl(), url);
        EXPECT_GT(InkIn(RECT { 0, 0, 400, 80 }), 100);
    }
    SaveScreenshot("failed-page.png");
    ASSERT_EQ(events.completed.size(), 4u);
}

TEST_F(WebViewTest, AboutBlankIsAnEmptyPageAndScriptAddressesDoNothing)
{
    LoopbackHttp server(HttpOk("text/html", "<p>text</p><script>document.write('x')</script>"));
    Navigation navigation;
    navigation.url = server.Url("/a.htm");
    view.Navigate(navigation);
    WaitForPage();
    navigation.url = "javascript:alert(1)";
    view.Navigate(navigation);
    EXPECT_EQ(view.GetLocationUrl(), server.Url("/a.htm"));
    navigation.url = "about:blank";
    view.Navigate(navigation);
    EXPECT_FALSE(view.IsBusy());
    WaitForPage();
    EXPECT_EQ(view.GetLocationUrl(), "about:blank");
    EXPECT_TRUE(view.HasDocument());
    EXPECT_EQ(InkIn(RECT { 0, 0, 400, 300 }), 0);
    EXPECT_EQ(events.navigations.size(), 3u);
}

TEST_F(WebViewTest, ATallPageScrollsByWheelAndBar)
{
    std::string body = "<body style=\"margin:0\">";
    for (int i = 0; i < 60; ++i)
        body += "<div style=\"height:20px\">line " + std::to_string(i) + "</div>";
    LoopbackHttp server(HttpOk("text/html", body + "</body>"));
    Navigation navigation;
    navigation.url = server.Url("/tall.htm");
    view.Navigate(navigation);
    WaitForPage();
    EXPECT_EQ(view.GetPageHeight(), 1200);
    EXPECT_NE(GetWindowLongPtr(view.GetHwnd(), GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(view.GetScrollPos(), 0);

    DesktopDriver::MoveTo(POINT { 100, 100 });
    SetFocus(view.GetHwnd());
    DesktopDriver::Wheel(-WHEEL_DELTA);
    Pump();
    EXPECT_EQ(view.GetScrollPos(), 48);
    SendMessage(view.GetHwnd(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(view.GetScrollPos(), 1200 - 300);
    SCROLLINFO info { sizeof info, SIF_POS, 0, 0, 0, 0, 0 };
    GetScrollInfo(view.GetHwnd(), SB_VERT, &info);
    EXPECT_EQ(info.nPos, 900);
    SendMessage(view.GetHwnd(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(view.GetScrollPos(), 884);
    UpdateWindow(view.GetHwnd());
    SaveScreenshot("tall-page-scrolled.png");

    navigation.url = "about:blank";
    view.Navigate(navigation);
    EXPECT_EQ(view.GetScrollPos(), 0);
    EXPECT_EQ(GetWindowLongPtr(view.GetHwnd(), GWL_STYLE) & WS_VSCROLL, 0);
}

} // namespace

namespace {

// Two views fetch and lay out their pages at once, each on its own worker, and each gets its own.
TEST_F(WebViewTest, TwoViewsLoadTheirPagesAtOnce)
{
    LoopbackHttp server(HttpOk("text/html", "<p>x</p>"));
    server.SetPathReply("/a.htm", HttpOk("text/html", "<h1>A</h1><a href=\"/one\">one</a>"));
    server.SetPathReply("/b.htm", HttpOk("text/html", "<h2>B</h2><a href=\"/two\">two</a><a href=\"/three\">three</a>"));
    RecordingEvents otherEvents;
    vinq::web::WebView other(&otherEvents);
    ASSERT_TRUE(other.Create(frame, RECT { 10, 10, 200, 100 }, 136));
    Navigation a, b;
    a.url = server.Url("/a.htm");
    b.url = server.Url("/b.htm");
    view.Navigate(a);
    other.Navigate(b);
    WaitUntil([&] { return !view.IsBusy() && !other.IsBusy(); });
    EXPECT_EQ(view.GetLinks().size(), 1u);
    EXPECT_EQ(other.GetLinks().size(), 2u);
    EXPECT_EQ(otherEvents.completed, std::vector<std::string> { b.url });
}

} // namespace

namespace {

TEST_F(WebViewTest, ALaterNavigationTakesThePlaceOfOneStillLoading)
{
    LoopbackHttp server(HttpOk("text/html", "<p>x</p>"));
    Navigation first, second;
    first.url = server.Url("/first.htm");
    second.url = server.Url("/second.htm");
    view.Navigate(first);
    view.Navigate(second);
    WaitForPage();
    // Both pages may have come; only the second shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pump();
    EXPECT_EQ(view.GetLocationUrl(), second.url);
    EXPECT_EQ(events.completed, std::vector<std::string> { second.url });
}

// Closing a view whose page the server holds back does not wait for the server: the fetch is
// cancelled, the server sees the connection closed, and nothing of the page reaches anyone.
TEST_F(WebViewTest, ClosingAViewCancelsItsFetchWithoutWaitingForTheServer)
{
    LoopbackHttp server(HttpOk("text/html", "<p>x</p>"));
    server.StallPath("/held.htm");
    RecordingEvents heldEvents;
    auto held = std::make_unique<vinq::web::WebView>(&heldEvents);
    ASSERT_TRUE(held->Create(frame, RECT { 10, 10, 200, 100 }, 136));
    Navigation navigation;
    navigation.url = server.Url("/held.htm");
    held->Navigate(navigation);
    ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 1; }));

    const auto closing = std::chrono::steady_clock::now();
    held.reset();
    // Waiting for the fetch would last until the transfer's own time-out of 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(10));
    EXPECT_TRUE(WaitUntil([&] { return server.HangUps() == 1; })) << "the fetch is cancelled";
    Pump();
    EXPECT_TRUE(heldEvents.completed.empty());

    // The server, free again, serves the next view's page.
    navigation.url = server.Url("/next.htm");
    view.Navigate(navigation);
    WaitForPage();
    EXPECT_EQ(events.completed, std::vector<std::string> { navigation.url });
}

// A program that ends while a closed view's fetch is still being cancelled waits for it before
// its statics go: the fetch's last steps (its failure text, its page) use them. The text
// conversions and page layout used after the view closed are the statics made last.
TEST_F(WebViewTest, AProgramEndingWhileAClosedViewsFetchIsCancelledEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LoopbackHttp server(HttpOk("text/html", "<p>x</p>"));
            server.StallPath("/held.htm");
            RecordingEvents heldEvents;
            auto held = std::make_unique<vinq::web::WebView>(&heldEvents);
            held->Create(frame, RECT { 10, 10, 200, 100 }, 138);
            Navigation navigation;
            navigation.url = server.Url("/held.htm");
            held->Navigate(navigation);
            WaitUntil([&] { return server.Requests().size() == 1; });
            held.reset();
            navigation.url = "about:blank";
            view.Navigate(navigation);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A view that goes while its page waits in the queue frees the page with its window (the
// sanitizer build's leak checker sees it otherwise).
TEST_F(WebViewTest, APageStillQueuedWhenItsViewGoesIsFreedWithTheWindow)
{
    LoopbackHttp server(HttpOk("text/html", "<p>x</p>"));
    RecordingEvents goneEvents;
    auto gone = std::make_unique<vinq::web::WebView>(&goneEvents);
    ASSERT_TRUE(gone->Create(frame, RECT { 10, 10, 200, 100 }, 137));
    const HWND hwnd = gone->GetHwnd();
    Navigation navigation;
    navigation.url = server.Url("/gone.htm");
    gone->Navigate(navigation);
    const UINT loaded = RegisterWindowMessage("VinqWebViewPageLoaded");
    MSG queued {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!PeekMessage(&queued, hwnd, loaded, loaded, PM_NOREMOVE) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(queued.message, loaded) << "the page was queued";

    gone.reset();
    Pump();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(goneEvents.completed.empty());
}

} // namespace
