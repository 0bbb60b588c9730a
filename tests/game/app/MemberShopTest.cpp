// The member features in the main frame: every "成为会员" button of the table toggles the
// member shop, and a notice that the marquee runs is printed in the chat pane.
#include "tests/game/app/FrameTestSupport.h"

#include "game/ChatView.h"
#include "game/InnerWebDlg.h"
#include "game/TableView.h"
#include "game/TableScene.h"

#include <string>

namespace {

class MemberShop : public GameFrameTest {
protected:
    void SetUp() override
    {
        GameFrameTest::SetUp();
        InitialUpdate();
    }
    TableScene* Scene() { return dynamic_cast<TableScene*>(theApp.GetTableScene()); }
    std::string Chat()
    {
        auto* chat = dynamic_cast<CChatView*>(frame->GetChatView());
        CString text;
        if (chat)
            chat->GetDisplay().GetWindowText(text);
        return std::string(text);
    }
};

TEST_F(MemberShop, BecomeMemberTogglesTheShop)
{
    TableScene* scene = Scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->OnGameEvent(vinq::game::ID_BECOME_MEMBER, nullptr, 0), 1);
    CInnerWebDlg& shop = frame->GetMemberShop();
    EXPECT_TRUE(::IsWindow(shop.GetSafeHwnd()));
    pump.Pump();
    scene->OnGameEvent(vinq::game::ID_BECOME_MEMBER, nullptr, 0);
    EXPECT_FALSE(::IsWindow(shop.GetSafeHwnd()));
    pump.Pump();
}

TEST_F(MemberShop, TheMarqueesNoticeIsPrintedInTheChat)
{
    TableScene* scene = Scene();
    ASSERT_NE(scene, nullptr);
    // The view starts the engine, and with it the scene and its marquee, on entering the game.
    frame->GetCardTableView()->SendMessage(WM_PANE_ENTER_GAME);
    ASSERT_NE(scene->GetMarqueeBar(), nullptr);
    MemberNotice notice {};
    notice.nFlags = 1;
    notice.nUserId = 1003;
    notice.nAmount = -32;
    std::strcpy(notice.szName, "西风");
    scene->OnMemberNotice(notice);
    scene->OnGameEvent(vinq::game::ID_MARQUEE, nullptr, 0);
    pump.Pump();
    const std::string chat = Chat();
    EXPECT_NE(chat.find("西风发动会员“护身符”功能,免扣32积分"), std::string::npos) << chat;
    EXPECT_FALSE(scene->IsNoticePending());
}

} // namespace
