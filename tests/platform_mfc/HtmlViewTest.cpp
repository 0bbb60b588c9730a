/*
 * Runs CHtmlView from end to end: a child view in a popup loads pages from a loopback HTTP server,
 * while a subclass records each navigation it is asked about and each completed page. Loading is
 * asynchronous, so the test navigates, pumps messages until the view is no longer busy, and only
 * then compares the view's record with what the server received. A second test checks that the
 * browser window follows the view's size.
 */
#include "MfcTestSupport.h"

#include "platform/mfc/HtmlView.h"
#include "tests/support/LoopbackHttp.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The length is counted in bytes, and the header declares GBK, so the Chinese link texts in the
// body are decoded as such.
std::string HttpOk(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

struct Seen {
    CString url;
    DWORD flags { 0 };
    CString target;
    std::string posted;
    CString headers;
};

class CRecordingHtmlView : public CHtmlView {
public:
    void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName, CByteArray& baPostedData,
        LPCSTR lpszHeaders, BOOL* pbCancel) override
    {
        Seen one { lpszURL, nFlags, lpszTargetFrameName, std::string(), lpszHeaders };
        // Post data comes as a counted array, not as terminated text, so it is copied byte by
        // byte.
        for (INT_PTR i = 0; i < baPostedData.GetSize(); ++i)
            one.posted += static_cast<char>(baPostedData[i]);
        seen.push_back(one);
        *pbCancel = cancel;
    }
    void OnDocumentComplete(LPCSTR lpszURL) override { completed.push_back(lpszURL); }

    // Read at each navigation, so a test can let one page load and veto the next.
    BOOL cancel { FALSE };
    std::vector<Seen> seen;
    std::vector<CString> completed;
};

class HtmlViewTest : public MfcTest {
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        // On the heap and not deleted here, since an MFC view deletes itself once its window is
        // destroyed; TearDown brings that about through the parent.
        view = new CRecordingHtmlView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 200));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        MfcTest::TearDown();
    }
    // Pumps until the view is idle or ten seconds have passed. A timeout is not reported here; the
    // caller's checks on the results fail instead. The last Pump delivers what was still queued
    // when the view became idle.
    void WaitForPage()
    {
        // Real time, because the fixture puts the message side on a manual clock.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (view->GetBusy() && std::chrono::steady_clock::now() < deadline) {
            pump.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pump.Pump();
    }

    CWnd parent;
    CRecordingHtmlView* view { nullptr };
};

TEST_F(HtmlViewTest, NavigatesWithPostDataAndHeadersAndReadsTheLinks)
{
    LoopbackHttp server(HttpOk("<a href=\"/a.htm\">会员</a><a href=\"zvuapp://memberclose/\">关闭</a>"));
    EXPECT_EQ(view->GetHtmlDocument(), nullptr);
    const char post[] = "uid=12345";
    // The length 9 leaves out the terminating zero of "uid=12345". The cast is needed because the
    // parameter is not const.
    view->Navigate(server.Url("/member.aspx").c_str(), 2, "_top", "X-Sign: 77\r\n", const_cast<char*>(post), 9);
    WaitForPage();

    ASSERT_EQ(view->seen.size(), 1u);
    EXPECT_EQ(view->seen[0].url, CString(server.Url("/member.aspx").c_str()));
    EXPECT_EQ(view->seen[0].flags, 2u);
    EXPECT_EQ(view->seen[0].target, "_top");
    EXPECT_EQ(view->seen[0].posted, "uid=12345");
    EXPECT_EQ(view->seen[0].headers, "X-Sign: 77\r\n");
    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("POST /member.aspx HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(requests[0].find("\r\nX-Sign: 77\r\n"), std::string::npos);
    EXPECT_EQ(requests[0].substr(requests[0].size() - 9), "uid=12345");
    ASSERT_EQ(view->completed.size(), 1u);
    EXPECT_EQ(view->GetLocationURL(), CString(server.Url("/member.aspx").c_str()));

    CHtmlDocument* document = view->GetHtmlDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetLinkCount(), 2);
    EXPECT_EQ(document->GetLinkText(0), "会员");
    // The relative href "/a.htm" comes back resolved against the server's address.
    EXPECT_EQ(document->GetLinkHref(0), CString(server.Url("/a.htm").c_str()));
    EXPECT_EQ(document->GetLinkText(1), "关闭");
    // An index past the last link gives an empty text.
    EXPECT_EQ(document->GetLinkText(2), "");

    // From here navigations are vetoed: the click is recorded as a second entry, without the
    // earlier post data, but the view does not become busy and the server still counts one
    // request.
    view->cancel = TRUE;
    document->ClickLink(1);
    ASSERT_EQ(view->seen.size(), 2u);
    EXPECT_EQ(view->seen[1].url, "zvuapp://memberclose/");
    EXPECT_TRUE(view->seen[1].posted.empty());
    EXPECT_FALSE(view->GetBusy());
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HtmlViewTest, ThePageFillsTheView)
{
    HWND browser = view->GetBrowserWindow();
    ASSERT_TRUE(IsWindow(browser));
    EXPECT_EQ(GetParent(browser), view->GetSafeHwnd());
    view->MoveWindow(0, 0, 240, 120);
    CRect r;
    ::GetClientRect(browser, &r);
    EXPECT_EQ(r.Width(), 240);
    EXPECT_EQ(r.Height(), 120);
}

} // namespace
