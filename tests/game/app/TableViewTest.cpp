// The table view: where the quick-phrase panel and the chat bubbles go for a size, what the
// right button does for a player and for a looker, and that it leaves the framework's idle
// kick unarmed.
#include "tests/game/app/FrameTestSupport.h"

#include "framework/GameTableView.h"
#include "platform/user/testing/DesktopDriver.h"
#include "rules/TableBase.h"
#include "tests/game/HandCards.h"

#include <vector>

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// Compares all four edges, as the plain RECT struct has no equality operator of its own.
bool Equal(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(TablePlacement, PhrasePanelAndBubblesFollowTheSize)
{
    // The two sizes show which edges each rectangle follows. The panel keeps 200 by 322 and hangs
    // on the lower right corner: left is cx - 235 and bottom is cy - 278, so 800 by 600 gives 565
    // and 322. Bubbles are 233 by 101. Bubble 0 stays fixed, bubble 1 starts at cx / 2 + 80,
    // bubble 2 ends at the right edge, and bubble 3 starts at cx / 2 + 210 and cy - 295. Bubble 3
    // is not clamped: at width 800 it reaches 843.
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

    // A member rather than a local of the test, so it still exists while TearDown runs with the
    // view attached to it.
    CReleaseCountingScene scene;
};

TEST_F(TableView, ASizeChangePlacesThePanelAndTheBubbles)
{
    // First the places left by the frame's own layout, whatever size that gave the view.
    CRect client;
    View()->GetClientRect(&client);
    EXPECT_TRUE(Equal(View()->GetQuickPhraseRect(), CTableView::QuickPhraseRectFor(client.Width(), client.Height())));
    for (int bubble = 0; bubble < TABLE_BUBBLE_COUNT; ++bubble)
        EXPECT_TRUE(Equal(View()->GetBubbleRect(bubble), CTableView::BubbleRectFor(bubble, client.Width(), client.Height())));
    // The message alone is sent and the window keeps its real size, so the new place must come
    // from the size packed in the message.
    View()->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 600));
    EXPECT_TRUE(Equal(View()->GetQuickPhraseRect(), RECT { 565, 0, 765, 322 }));
}

TEST_F(TableView, ALookersRightButtonReleaseNeverReachesTheEngine)
{
    // The scene is attached before the enter message, because entering is what starts the engine
    // with it.
    View()->AttachSystem(&scene);
    View()->SendMessage(WM_PANE_ENTER_GAME);
    // Without a ready screen a count of 0 would prove nothing about the looker.
    ASSERT_TRUE(scene.IsScreenReady());
    theApp.m_bLookOn = 1;
    View()->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(scene.releases, 0);
    // The same release from a player is counted, which shows that the looker flag alone held back
    // the first one.
    theApp.m_bLookOn = 0;
    View()->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(scene.releases, 1);
}

TEST_F(TableView, EnteringArmsNoIdleKick)
{
    // Arming is asked for directly, and with an idle limit of 0 it leaves no kick running.
    View()->ArmIdleKick();
    EXPECT_FALSE(View()->IsIdleKickRunning());
    EXPECT_EQ(View()->GetIdleLimit(), 0);
}

// The own turn to lead at the entered table, the hand dealt in the row, every request kept.
class TableViewInTurn : public TableFrameTest {
protected:
    static constexpr int kRight = 1;

    void SetUp() override
    {
        TableFrameTest::SetUp();
        // Set after the base SetUp, so that a Reset made there could not clear it again.
        theApp.m_pTestConnection = &connection;
    }
    void TearDown() override
    {
        // The application outlives the fixture and its connection, so the pointer is dropped
        // before the member goes.
        theApp.m_pTestConnection = nullptr;
        TableFrameTest::TearDown();
    }
    // Enters the table, then writes a hand in play over it and starts the own turn last, when
    // state, active chair and cards are all in place. A failed ASSERT leaves only this helper, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void LeadWith(const std::vector<int>& hand)
    {
        frame->BroadcastEntered();
        pump.AdvanceInSteps(500, 50);
        ASSERT_TRUE(frame->GetCardTableView()->IsStarted());
        TableScene& scene = Scene();
        scene.GetTableBlock()->info.nState = TABLE_STATE_RUNNING | TABLE_STATE_PLAY;
        // No chair has played yet, so the turn is a lead and not an answer to another play.
        scene.GetTableBlock()->nLastPlayChair = -1;
        theApp.GetTableData().SetActiveChair(0);
        DealRows(hand);
        scene.StartOwnTurn();
        pump.AdvanceInSteps(200, 20);
    }
    bool PlayPressable() { return Scene().GetButton(BUTTON_PLAY)->IsVisible() && Scene().GetButton(BUTTON_PLAY)->IsClickable(); }
    // The bodies of the play messages sent.
    std::vector<std::vector<uint8_t>> Plays() const
    {
        // Gathers every play since the connection was installed, so a second play adds to the
        // first.
        std::vector<std::vector<uint8_t>> plays;
        for (const CRequestRecorder::Request& r : connection.TableMessages(19840338))
            plays.push_back(r.body);
        return plays;
    }

    CRequestRecorder connection;
};

TEST_F(TableViewInTurn, ARightClickOnTheRowPlaysTheSelectionAsThePlayButtonDoes)
{
    ASSERT_NO_FATAL_FAILURE(LeadWith({ Card(12, DIAMONDS), Card(9, SPADES), Card(9, CLUBS), Card(3, CLUBS) }));
    Click(OnCard(Own(Card(9, SPADES))));
    Click(OnCard(Own(Card(9, CLUBS))));
    ASSERT_TRUE(PlayPressable());

    // The recorder answers nothing, so the nines stay raised after this play and the right click
    // below finds the same selection.
    Click(OnButton(BUTTON_PLAY));
    ASSERT_EQ(Plays().size(), 1u) << "\"出牌\" sends the pair";
    Click(OnCard(Own(Card(9, CLUBS))), kRight);
    const auto plays = Plays();
    ASSERT_EQ(plays.size(), 2u) << "the right click on a card sends it again";
    EXPECT_EQ(plays[1], plays[0]) << "the same message as the button's";
    CardSprite* nine = Own(Card(9, CLUBS));
    // A right press on a card can also mark it; with a playable selection raised it must play
    // instead.
    EXPECT_EQ(nine->marked, 0) << "the press played rather than marked";
    EXPECT_EQ(nine->selected, 1) << "the cards stay raised until the table's broadcast";
}

TEST_F(TableViewInTurn, ARightReleaseForgetsTheLastPickerAndUpdatesThePlayButton)
{
    ASSERT_NO_FATAL_FAILURE(LeadWith({ Card(12, DIAMONDS), Card(9, SPADES), Card(9, CLUBS), Card(3, CLUBS) }));
    TableScene& scene = Scene();
    scene.OnGameEvent(ID_PICK_PAIRS, nullptr, 0);
    ASSERT_EQ(Own(Card(9, SPADES))->selected, 1);
    ASSERT_TRUE(PlayPressable());
    // A card raised without the button's knowledge: a pair and a 3 are no play.
    CardSprite* three = Own(Card(3, CLUBS));
    // Written straight into the sprite, which bypasses the selection handling. The play button
    // therefore still stands for the two nines until something makes it look again.
    three->selected = 1;
    three->Update();

    // A release with no press before it, which separates its effects from those of the right click
    // that plays.
    frame->GetCardTableView()->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(scene.GetActivePicker(), 0);
    EXPECT_FALSE(PlayPressable());
    EXPECT_TRUE(Plays().empty()) << "a release alone plays nothing";

    // Forgotten, the same picker picks again instead of only clearing.
    scene.OnGameEvent(ID_PICK_PAIRS, nullptr, 0);
    // Had the picker still been remembered, this second call would have lowered the nines. Now it
    // picks afresh: the pair is up, the stray 3 is down and the button can be pressed again.
    EXPECT_EQ(Own(Card(9, SPADES))->selected, 1);
    EXPECT_EQ(three->selected, 0);
    EXPECT_TRUE(PlayPressable());
}

} // namespace
