// A quick phrase across processes, in a room of a dialect game (the description's 1070900):
// the stand-in hall starts four vinq clients, each in a program folder of its own; the test
// clicks, as a person's mouse does, on chair 0's voice button and then on the first phrase of
// the panel it opens, with the mouse of that client's screen across the window bridge.
// The server brings the line back to the table, and every client shows it in the speech
// bubble of chair 0's seat as that client sees it.
#include "tests/support/HallRun.h"

#include "platform/user/testing/DesktopDriver.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

// The scene's layout: the voice button and the panel's centre from the view's size; the first
// phrase 115 pixels above the panel's centre.
POINT VoiceButtonAt(int cx, int cy) { return { cx - 143, cy - 79 }; }
POINT FirstPhraseAt(int cx, int cy) { return { cx - 235, cy - 278 - 115 }; }

class QuickPhraseRun : public HallRun {
protected:
    void SetUp() override { StartRun(VINQ_CLIENT, 4, 20, {}, OwnClientFolders(VINQ_CLIENT)); }

    // Client 0's table view: the first pane of the frame's splitter, on its screen.
    bool FindTableView()
    {
        m_frame = Frame(1001);
        if (!m_frame)
            return false;
        for (const vinq::user::WindowInfo& window : vinq::user::DesktopDriver::TreeOf(m_frame))
            if (window.depth == 2 && window.controlId == kTablePane && window.visible) {
                m_view = window.rect;
                return m_view.right > m_view.left && m_view.bottom > m_view.top;
            }
        return false;
    }
    // A left click at a point of the table view, as the view's size places it.
    bool Click(POINT (*place)(int cx, int cy)) const
    {
        const POINT at = place(m_view.right - m_view.left, m_view.bottom - m_view.top);
        return vinq::user::DesktopDriver::ClickIn(m_frame, POINT { m_view.left + at.x, m_view.top + at.y });
    }
    size_t PanelsShown() const { return Count(OwnClientLog(0), "quick-phrase panel shown"); }

    static constexpr int kTablePane = 0xE900;
    HWND m_frame { nullptr };
    RECT m_view {};
};

TEST_F(QuickPhraseRun, APhraseClickedAtChairZeroShowsInItsBubbleOnEveryClient)
{
    ASSERT_TRUE(WaitUntil([&] { return Entered(4); }, 60)) << ServerLog() << HallLog();
    ASSERT_TRUE(WaitUntil([&] { return FindTableView(); }, 30)) << HallLog();

    // The scene may not be up when the client has entered: the voice button is clicked again
    // until its panel shows. A click that did not open it changed nothing. The view's place is
    // read each time, as the frame's first layout resizes it a few times.
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
        ASSERT_TRUE(FindTableView());
        ASSERT_TRUE(Click(VoiceButtonAt));
        opened = WaitUntil([&] { return PanelsShown() > 0; }, 5);
    }
    ASSERT_TRUE(opened) << OwnClientLog(0);
    EXPECT_EQ(PanelsShown(), 1u);
    // Its buttons are drawn with the frame after the one that showed it.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(FindTableView());
    ASSERT_TRUE(Click(FirstPhraseAt));

    ASSERT_TRUE(WaitUntil([&] { return Count(ServerLog(), "(uid 1001): request 201211") == 1; }, 30)) << ServerLog();
    // Chair 0 is the own seat (bubble 3) of client 0, the right seat (bubble 2) of client 1, the
    // partner (bubble 1) of client 2 and the left seat (bubble 0) of client 3.
    const char* phrase = "人艰不拆啊，这一手烂牌！";
    for (int i = 0; i < 4; ++i) {
        const std::string shown = "bubble " + std::to_string(3 - i) + " shows the line of chair 0: " + phrase;
        EXPECT_TRUE(WaitUntil([&] { return OwnClientLog(i).find(shown) != std::string::npos; }, 30))
            << "client " << i << ":\n" << OwnClientLog(i);
    }
    EXPECT_EQ(Count(ServerLog(), "request 201211"), 1u) << "only chair 0 spoke";
}

} // namespace
