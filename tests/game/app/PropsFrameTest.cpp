// The props bar in the game's main frame: the fourth row of the right column, and the buy
// dialog's "成为会员" link, which shows and hides the frame's member shop.
#include "tests/game/app/FrameTestSupport.h"

#include "game/BuyPropsDlg.h"
#include "game/PropsView.h"

namespace {

class PropsFrame : public GameFrameTest { };

TEST_F(PropsFrame, TheBarIsTheFourthRowAndTheMemberLinkTogglesTheShop)
{
    CPropsView* props = frame->GetPropsView();
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(frame->GetPaneSplitter().GetPane(PANE_ROW_PROPS, 0), props);

    props->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROPS_BUY_1, BN_CLICKED));
    CBuyPropsDlg& buy = props->GetBuyDialog(PROPS_CLEAR_NEGATIVE);
    ASSERT_TRUE(buy.GetSafeHwnd() && buy.IsWindowVisible());
    CWnd* link = buy.GetDlgItem(IDC_BUY_PROPS_MEMBER);
    ASSERT_NE(link, nullptr);
    auto clickLink = [&] {
        buy.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUY_PROPS_MEMBER, STN_CLICKED),
            reinterpret_cast<LPARAM>(link->GetSafeHwnd()));
        pump.Pump();
    };
    clickLink();
    EXPECT_NE(frame->GetMemberShop().GetSafeHwnd(), nullptr);
    clickLink();
    EXPECT_EQ(frame->GetMemberShop().GetSafeHwnd(), nullptr);
}

} // namespace
