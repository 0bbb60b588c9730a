// The operations bar in the frame: its buttons placed as the bar's width allows, the skin's
// background taken, and 1003 doing nothing.
#include "tests/game/app/FrameTestSupport.h"

#include "game/OperateView2.h"

namespace {

class OperateBar : public GameFrameTest { };

TEST_F(OperateBar, TheButtonsMoveWithTheBarsWidth)
{
    COperateView2* bar = frame->GetOperateView();
    ASSERT_NE(bar, nullptr);
    InitialUpdate();
    bar->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 50));
    const struct {
        int id;
        int x;
    } placed[] = { { ID_GAME_RULES, 8 }, { ID_GAME_SETTINGS, 71 }, { ID_GAME_NOTHING, 210 }, { ID_GAME_CLOSE, 134 } };
    for (const auto& p : placed) {
        CWnd* button = bar->GetDlgItem(p.id);
        ASSERT_NE(button, nullptr) << p.id;
        CRect r;
        button->GetWindowRect(&r);
        bar->ScreenToClient(&r);
        EXPECT_EQ(r, CRect(p.x, 7, p.x + 55, 43)) << p.id;
    }
    // Nothing happens for 1003; the frame stays.
    bar->SendMessage(WM_COMMAND, ID_GAME_NOTHING);
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
}

} // namespace
