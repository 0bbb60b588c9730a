// vinq buying props from vinq-server, across processes: the stand-in hall starts one client
// for a user with a protection password, a negative score and 50000 in the safe box. The test
// uses the client as a person at its screen does, through the window bridge: it clicks the
// props bar's buttons, the buy dialog's button and the keypad's keys by the digits they show.
// "负分清零" (18000) is bought and the player list shows the score 0; "积分跃龙门" (38000)
// then finds too little silver in the safe box, and the result tells the shortfall. The
// password shows in no log.
#include "game/BuyPropsDlg.h"
#include "game/BuyResultDlg.h"
#include "game/PropsKeypadDlg.h"
#include "game/PropsView.h"
#include "platform/user/testing/DesktopDriver.h"
#include "tests/support/HallRun.h"

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using vinq::user::DesktopDriver;
using vinq::user::WindowInfo;

namespace {

constexpr char kPassword[] = "836152749";
constexpr int kUser = 1001;

class PropsRun : public HallRun {
protected:
    void SetUp() override
    {
        const std::string user = "[user 1001]\n";
        m_description.insert(m_description.find(user) + user.size(),
            std::string("score = -50\nsafebox = 50000\nprotect = ") + kPassword + "\n");
        StartRun(VINQ_CLIENT, 1, 1, {}, OwnClientFolders(VINQ_CLIENT, 1));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([&] { return Entered(1); }, 60)) << ServerLog() << HallLog();
        m_frame = Frame(kUser);
        ASSERT_NE(m_frame, nullptr) << HallLog();
    }

    // The first visible window that matches, looked up until it shows (a look every 100 ms).
    template <class Match> const WindowInfo* WaitForWindow(Match match, int seconds = 30)
    {
        for (int i = 0; i < seconds * 10; ++i) {
            m_tree = DesktopDriver::TreeOf(m_frame);
            for (const WindowInfo& info : m_tree)
                if (info.visible && match(info))
                    return &info;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return nullptr;
    }
    const WindowInfo* WaitForId(int id, HWND other = nullptr)
    {
        return WaitForWindow([id, other](const WindowInfo& info) { return info.controlId == id && info.hwnd != other; });
    }
    // The visible windows of the last look, for a failure's message.
    std::string Shown() const
    {
        std::ostringstream out;
        for (const WindowInfo& info : m_tree)
            if (info.visible)
                out << std::string(static_cast<size_t>(info.depth) * 2, ' ') << info.className << " " << info.controlId
                    << " (" << info.rect.left << "," << info.rect.top << ")-(" << info.rect.right << ","
                    << info.rect.bottom << ") " << info.text << "\n";
        return out.str();
    }
    bool ShownInTree(int id) const
    {
        for (const WindowInfo& info : m_tree)
            if (info.visible && info.controlId == id)
                return true;
        return false;
    }
    // A click at the window's centre. The test waits for what each click shows before the next:
    // the client routes a press by the capture of the moment it arrives, so a press that came
    // before the last release was handled would go to the button still holding the mouse.
    bool Click(const WindowInfo* info)
    {
        if (!info)
            return false;
        const POINT centre { (info->rect.left + info->rect.right) / 2, (info->rect.top + info->rect.bottom) / 2 };
        return DesktopDriver::ClickIn(m_frame, centre);
    }
    // The keypad answered as a person does: each digit's key found by the digit it shows, the
    // next one pressed once the echo shows the star of this one.
    void TypePassword()
    {
        ASSERT_NE(WaitForId(IDC_PROPS_KEYPAD_CONFIRM), nullptr) << "the keypad shows\n" << Shown();
        const std::vector<WindowInfo> keypad = m_tree;
        for (size_t typed = 0; kPassword[typed]; ++typed) {
            const WindowInfo* key = nullptr;
            for (const WindowInfo& info : keypad)
                if (info.visible && info.controlId >= IDC_PROPS_KEYPAD_FIRST_DIGIT
                    && info.controlId < IDC_PROPS_KEYPAD_BACKSPACE && info.text == std::string(1, kPassword[typed]))
                    key = &info;
            ASSERT_TRUE(Click(key)) << "the key of " << kPassword[typed] << "\n" << Shown();
            const std::string stars(typed + 1, '*');
            ASSERT_NE(WaitForWindow([&](const WindowInfo& info) {
                return info.controlId == IDC_PROPS_KEYPAD_DISPLAY && info.text == stars;
            }),
                nullptr)
                << "a star per digit\n" << Shown();
        }
        ASSERT_TRUE(Click(WaitForId(IDC_PROPS_KEYPAD_CONFIRM)));
    }
    // The player list's cell of the user's row under the column's caption.
    std::string PlayerCell(const std::string& name, const std::string& caption)
    {
        m_tree = DesktopDriver::TreeOf(m_frame);
        for (const WindowInfo& info : m_tree) {
            if (info.rows.empty())
                continue;
            const std::vector<std::string> captions = Cells(info.rows[0]);
            for (size_t row = 1; row < info.rows.size(); ++row) {
                const std::vector<std::string> cells = Cells(info.rows[row]);
                bool named = false;
                for (const std::string& cell : cells)
                    named = named || cell == name;
                for (size_t column = 0; named && column < captions.size() && column < cells.size(); ++column)
                    if (captions[column] == caption)
                        return cells[column];
            }
        }
        return "(no such cell)";
    }
    static std::vector<std::string> Cells(const std::string& row)
    {
        std::vector<std::string> cells;
        std::istringstream in(row);
        for (std::string cell; std::getline(in, cell, '\t');)
            cells.push_back(cell);
        return cells;
    }

    HWND m_frame { nullptr };
    std::vector<WindowInfo> m_tree;
};

TEST_F(PropsRun, OneBoughtWithThePasswordAndOneShortOfSilverEachShowingItsResult)
{
    // The player list fills once the client has entered; a slow start may still be on its way.
    std::string score;
    EXPECT_TRUE(WaitUntil([&] { return (score = PlayerCell("东风", "积分")) != "(no such cell)"; }));
    ASSERT_EQ(score, "-50");

    // "负分清零": the bar's button, the dialog's buy button, the keypad.
    ASSERT_TRUE(Click(WaitForId(IDC_PROPS_BUY_1))) << "the props bar\n" << Shown();
    const WindowInfo* buy = WaitForId(IDC_BUY_PROPS_BUY);
    ASSERT_NE(buy, nullptr) << "the buy dialog\n" << Shown();
    const HWND firstBuy = buy->hwnd;
    ASSERT_TRUE(Click(buy));
    TypePassword();
    ASSERT_TRUE(WaitUntil([&] { return Count(ServerLog(), "uid 1001: props 1 bought") == 1; })) << ServerLog();
    ASSERT_TRUE(WaitUntil([&] { return Count(OwnClientLog(0), "props 1: the result shows state 0") == 1; }))
        << OwnClientLog(0);
    EXPECT_TRUE(WaitUntil([&] { return PlayerCell("东风", "积分") == "0"; })) << PlayerCell("东风", "积分");
    ASSERT_TRUE(Click(WaitForId(IDC_RESULT_CLOSE)));
    EXPECT_TRUE(ShownInTree(IDC_RESULT_CONFIRM) && !ShownInTree(IDC_RESULT_RECHARGE)) << "a success is confirmed";
    ASSERT_TRUE(WaitUntil([&] {
        m_tree = DesktopDriver::TreeOf(m_frame);
        return !ShownInTree(IDC_RESULT_CLOSE);
    })) << "the result closes\n" << Shown();

    // "积分跃龙门" costs 38000; 32000 are left. Its own dialog's button, once the first's is gone.
    ASSERT_TRUE(Click(WaitForId(IDC_PROPS_BUY_2))) << "the props bar\n" << Shown();
    ASSERT_TRUE(Click(WaitForId(IDC_BUY_PROPS_BUY, firstBuy))) << "the buy dialog\n" << Shown();
    TypePassword();
    ASSERT_TRUE(WaitUntil([&] {
        return Count(OwnClientLog(0), "props 2: the result shows state 2: 保险箱银两不足（差6000两），请充值后重试！") == 1;
    })) << OwnClientLog(0);
    ASSERT_NE(WaitForId(IDC_RESULT_RECHARGE), nullptr) << "a known shortfall offers the recharge";
    EXPECT_FALSE(ShownInTree(IDC_RESULT_CONFIRM));

    const std::string server = ServerLog();
    EXPECT_EQ(Count(server, "request 200043"), 2u) << server;
    EXPECT_EQ(Count(server, "request 200040"), 2u) << server;
    EXPECT_EQ(Count(server, "request 220612"), 1u) << "the shortfall sends no purchase: " << server;
    EXPECT_EQ(Count(server, "props 2"), 0u) << server;
    for (const std::string& log : { server, HallLog(), OwnClientLog(0), m_folder.Read("web.log") })
        EXPECT_EQ(log.find(kPassword), std::string::npos) << log;
}

} // namespace
