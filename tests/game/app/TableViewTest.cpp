// The table view: where the quick-phrase panel and the chat bubbles go for a size, what a
// looker's right button does, and that it leaves the framework's idle kick unarmed.
#include "tests/game/app/FrameTestSupport.h"

#include "framework/GameTableView.h"
#include "platform/user/testing/DesktopDriver.h"

namespace {

bool Equal(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(TablePlacement, PhrasePanelAndBubblesFollowTheSize)
{
    const struct {
        int cx, cy;
        RECT phrase;
        RECT bubbles[TABLE_BUBBLE_COUNT];
    } cases[] = {
        { 800, 600, { 565, 0, 765, 322 },
            { { 240, 150, 473, 251 }, { 480, 60, 713, 161 }, { 567, 150, 800, 251 }, { 610, 305, 843, 406 } } },
        { 1280, 800, { 1045, 200, 1245, 522 },
            { { 240, 150, 473, 251 }, { 720, 60, 953, 161 }, { 1047, 150, 1280, 251 }, { 850, 505, 1083, 606 } } },
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Equal(CTableView::QuickPhraseRectFor(c.cx, c.cy), c.phrase)) << c.cx;
        for (int bubble = 0; bubble < TABLE_BUBBLE_COUNT; ++bubble)
            EXPECT_TRUE(Equal(CTableView::BubbleRectFor(bubble, c.cx, c.cy), c.bubbles[bubble])) << c.cx << " " << bubble;
    }
}

// A scene that counts the right-button releases the view hands it.
class CReleaseCountingScene : public GameBaseSystem {
public:
    void OnRButtonUp(UINT, int, int) override { ++releases; }
    int releases { 0 };
};

class TableView : public GameFrameTest {
protected:
    CTableView* View() { return frame->GetCardTableView(); }

    CReleaseCountingScene scene;
};

TEST_F(TableView, ASizeChangePlacesThePanelAndTheBubbles)
{
    CRect client;
    View()->GetClientRect(&client);
    EXPECT_TRUE(Equal(View()->GetQuickPhraseRect(), CTableView::QuickPhraseRectFor(client.Width(), client.Height())));
    for (int bubble = 0; bubble < TABLE_BUBBLE_COUNT; ++bubble)
        EXPECT_TRUE(Equal(View()->GetBubbleRect(bubble), CTableView::BubbleRectFor(bubble, client.Width(), client.Height())));
    View()->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 600));
    EXPECT_TRUE(Equal(View()->GetQuickPhraseRect(), RECT { 565, 0, 765, 322 }));
}

TEST_F(TableView, ALookersRightButtonReleaseNeverReachesTheEngine)
{
    View()->AttachSystem(&scene);
    View()->SendMessage(WM_PANE_ENTER_GAME);
    ASSERT_TRUE(scene.IsScreenReady());
    theApp.m_bLookOn = 1;
    View()->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(scene.releases, 0);
    theApp.m_bLookOn = 0;
    View()->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(scene.releases, 1);
}

TEST_F(TableView, EnteringArmsNoIdleKick)
{
    View()->ArmIdleKick();
    EXPECT_FALSE(View()->IsIdleKickRunning());
    EXPECT_EQ(View()->GetIdleLimit(), 0);
}

} // namespace
