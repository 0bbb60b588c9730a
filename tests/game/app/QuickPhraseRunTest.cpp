// A quick phrase across processes, in a room of a dialect game (the description's 1070900):
// the stand-in hall starts four vinq clients, each in a program folder of its own; the test
// clicks, as a person's mouse does, on chair 0's voice button and then on the first phrase of
// the panel it opens, by messages posted to that client's table view across the window bridge.
// The server brings the line back to the table, and every client shows it in the speech
// bubble of chair 0's seat as that client sees it.
#include "tests/support/HallRun.h"

#include <chrono>
#include <regex>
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

    // Client 0's table view and its size, from its log.
    bool FindTableView()
    {
        const std::string log = OwnClientLog(0);
        const std::regex line("table view ([0-9]+) is ([0-9]+) x ([0-9]+)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
            m_view = IdToHandle<HWND>(static_cast<uint32_t>(std::stoul((*it)[1])));
            m_cx = std::stoi((*it)[2]);
            m_cy = std::stoi((*it)[3]);
        }
        return m_view != nullptr && m_cx > 0 && m_cy > 0;
    }
    // A left click: the pointer comes over the point, the button goes down and up.
    bool Click(POINT at) const
    {
        const LPARAM where = MAKELPARAM(at.x, at.y);
        return PostMessage(m_view, WM_MOUSEMOVE, 0, where) && PostMessage(m_view, WM_LBUTTONDOWN, MK_LBUTTON, where)
            && PostMessage(m_view, WM_LBUTTONUP, 0, where);
    }
    size_t PanelsShown() const { return Count(OwnClientLog(0), "quick-phrase panel shown"); }

    HWND m_view { nullptr };
    int m_cx { 0 }, m_cy { 0 };
};

TEST_F(QuickPhraseRun, APhraseClickedAtChairZeroShowsInItsBubbleOnEveryClient)
{
    ASSERT_TRUE(WaitUntil([&] { return Entered(4); }, 60)) << ServerLog() << HallLog();
    ASSERT_TRUE(WaitUntil([&] { return FindTableView(); }, 30)) << OwnClientLog(0);

    // The scene may not be up when the client has entered: the voice button is clicked again
    // until its panel shows. A click that did not open it changed nothing. The view's last size
    // is read each time, as the frame's first layout resizes it a few times.
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
        ASSERT_TRUE(FindTableView());
        ASSERT_TRUE(Click(VoiceButtonAt(m_cx, m_cy)));
        opened = WaitUntil([&] { return PanelsShown() > 0; }, 5);
    }
    ASSERT_TRUE(opened) << OwnClientLog(0);
    EXPECT_EQ(PanelsShown(), 1u);
    // Its buttons are drawn with the frame after the one that showed it.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(FindTableView());
    ASSERT_TRUE(Click(FirstPhraseAt(m_cx, m_cy)));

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
