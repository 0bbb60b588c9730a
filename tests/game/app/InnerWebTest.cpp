// The member shop's inner web dialog: the frame's toggle, its place and size, the page's
// member-close command, a frame picture that is missing, and dragging by its surface.
#include "tests/game/app/FrameTestSupport.h"

#include "framework/GamePaths.h"
#include "game/InnerWebDlg.h"
#include "tests/support/BmpFile.h"
#include "tests/support/LoopbackHttp.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

// Content-Length comes from body.size(), which counts bytes, so a body with Chinese text still
// gets the right length.
std::string HttpOk(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

const char* const kMemberPage = "<p>会员</p><a href=\"zvuapp://memberclose/\">关闭</a>";

// Pumps until the page has loaded (or 10 s of real time went by).
void PumpUntilLoaded(vinq::user::MessagePump& pump, CInnerWebDlg& dialog)
{
    // Real time, since the tests put the message pump on a manual clock while the page comes over
    // a real loopback connection.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        // Pumping comes before the first check: the address is only posted, and until it is
        // handled there may be no page window, which would end the loop at once. Running out of
        // time is not reported here, so callers check the result themselves.
        pump.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (dialog.GetSafeHwnd() && dialog.GetPage().GetSafeHwnd() && dialog.GetPage().GetBusy()
        && std::chrono::steady_clock::now() < deadline);
    pump.Pump();
}

void Navigate(CInnerWebDlg& dialog, const std::string& url)
{
    // The message is handled after this function returns, when url may be gone, so the text
    // travels in a heap copy with its terminator, which is not freed here.
    char* copy = new char[url.size() + 1];
    std::memcpy(copy, url.c_str(), url.size() + 1);
    ASSERT_TRUE(dialog.PostMessage(WM_PANE_ENTER_GAME, reinterpret_cast<WPARAM>(copy)));
}

class InnerWeb : public GameFrameTest { };

TEST_F(InnerWeb, TheToggleOpensTheDialogAtTheLowerRightAndASecondCloses)
{
    frame->ToggleMemberShop();
    // The same object is asked throughout; each toggle only makes or destroys its window.
    CInnerWebDlg& dialog = frame->GetMemberShop();
    ASSERT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
    EXPECT_TRUE(dialog.IsWindowVisible());
    CRect main, r;
    frame->GetWindowRect(&main);
    dialog.GetWindowRect(&r);
    // Reckoned from the frame's width and height: 350 - 326 leaves 24 at the right, 300 - 263
    // leaves 37 below.
    EXPECT_EQ(r, CRect(main.Width() - 350, main.Height() - 300, main.Width() - 350 + 326, main.Height() - 300 + 263));
    pump.Pump();
    ASSERT_TRUE(dialog.GetPage().GetSafeHwnd()) << "the posted address made the page";
    CRect page;
    dialog.GetPage().GetWindowRect(&page);
    dialog.ScreenToClient(&page);
    // In client coordinates the page is 320 by 230, below a strip of 30 and with 3 left at the
    // other sides (326 - 323, 263 - 260).
    EXPECT_EQ(page, CRect(3, 30, 323, 260));

    // Dragged by any point of its surface.
    CPoint inside(r.left + 100, r.top + 10), outside(r.right + 5, r.top + 10);
    // WM_NCHITTEST takes screen coordinates, as GetWindowRect gave them; the answer HTCAPTION lets
    // the system move the window as if by its title bar.
    EXPECT_EQ(dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCAPTION);
    EXPECT_NE(dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(outside.x, outside.y)), HTCAPTION);

    frame->ToggleMemberShop();
    EXPECT_FALSE(::IsWindow(dialog.GetSafeHwnd()));
    // And the close button closes a new one.
    frame->ToggleMemberShop();
    ASSERT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
    // Sent, not posted, so the command is handled before the next check without a pump.
    dialog.SendMessage(WM_COMMAND, IDC_INNER_WEB_CLOSE);
    EXPECT_FALSE(::IsWindow(dialog.GetSafeHwnd()));
}

TEST_F(InnerWeb, ThePagesMemberCloseLinkClosesTheDialog)
{
    LoopbackHttp server(HttpOk(kMemberPage));
    // The entry needs the server's port, so it is written once the server exists and before the
    // navigation.
    install.WriteWhitelist({ "127.0.0.1:" + std::to_string(server.Port()) });
    CInnerWebDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_INNER_WEB, frame));
    dialog.ShowAndRedraw();
    Navigate(dialog, server.Url("/buyvip.aspx"));
    PumpUntilLoaded(pump, dialog);
    ASSERT_EQ(server.Requests().size(), 1u);
    ASSERT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
    // The click's command reaches the dialog posted; the dialog frees it after closing.
    dialog.GetPage().ClickLinkByText("关闭");
    pump.Pump();
    EXPECT_FALSE(::IsWindow(dialog.GetSafeHwnd()));
}

TEST(InnerWebPictures, AMissingFramePictureLeavesThatPartUndrawnAndThePageInPlace)
{
    // Without the fixture the build's skins are not linked in, so the clock and the install are
    // set up here.
    vinq::user::MessagePump::UseManualClock();
    ScratchInstall install;
    // Only the top picture is there.
    install.Program().Write("skins/skin1/InnerWeb_Top1.bmp", Bmp24(326, 30, [](int, int) { return RGB(200, 0, 0); }));
    vinq::user::MessagePump pump;
    LoopbackHttp server(HttpOk(kMemberPage));
    install.WriteWhitelist({ "127.0.0.1:" + std::to_string(server.Port()) });
    {
        CInnerWebDlg dialog;
        ASSERT_TRUE(dialog.Create(IDD_INNER_WEB, nullptr));
        dialog.ShowAndRedraw();
        Navigate(dialog, server.Url("/buyvip.aspx"));
        PumpUntilLoaded(pump, dialog);
        ASSERT_TRUE(dialog.GetPage().GetSafeHwnd());
        EXPECT_TRUE(dialog.GetPage().IsWindowVisible());
        // RDW_UPDATENOW paints before the call returns, so the pixels can be read straight away.
        dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = ::GetDC(dialog.m_hWnd);
        EXPECT_EQ(::GetPixel(dc, 100, 10) & 0xFFFFFF, RGB(200, 0, 0)) << "the top picture";
        // x 1 lies in the 3 wide margin left of the page and y 100 below the 30 high top picture.
        EXPECT_NE(::GetPixel(dc, 1, 100) & 0xFFFFFF, RGB(200, 0, 0));
        ::ReleaseDC(dialog.m_hWnd, dc);
        dialog.DestroyWindow();
        pump.Pump();
    }
    PlatformClock::UseReal();
}

} // namespace
