// Moments of the table around the play, composed against the build's packs and saved in game/
// below the test scratch root for a person to look at whenever the layout changes: the speech
// bubbles with the open quick-phrase panel (phrase-bubble.png), the tribute's pay button and
// waiting sign (tribute-pay.png), a card in flight (tribute-flight.png), the return button at
// the receiver (tribute-return.png), a resist (tribute-resist.png) and a looker's view of a
// shown hand (looker-shown-hand.png). Checked on what matters: each piece covers the table
// where it stands.
#include <gtest/gtest.h>

#include "engine/core/CanvasEntity.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardSprite.h"
#include "game/ChatBubble.h"
#include "game/QuickPhrasePanel.h"
#include "game/TableView.h"
#include "tests/game/CardRecorders.h"
#include "tests/game/TableTestSupport.h"
#include "rules/TableBase.h"
#include "tests/game/HandCards.h"
#include "tests/support/SavePng.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// Fixture for before-and-after pictures: a test composes the quiet table, brings about the moment,
// composes again and counts the pixels that changed inside the piece it cares about. A missing or
// hidden piece leaves its area as it was and fails the count.
class TableMoments : public TableSceneTest {
protected:
    // The table is started, composed, saved and indexed with this one size. At uses kW as the row
    // length, so a picture composed at another width would be read at wrong places.
    static constexpr int kW = 1280;
    static constexpr int kH = 800;

    // Set the own chair and the look-on flag before calling this, as the tests below do. The user
    // ids are 100 plus the chair, which is what Chat needs to reach a seated speaker.
    void StartSeated(int gameId)
    {
        theApp.m_room.nGameId = gameId;
        const char* names[] = { "我自己", "下家", "对家", "上家" };
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, names[chair], chair == 2);
        theApp.scene = scene.get();
        Start(kW, kH);
        // The rectangles come from the view's own layout functions for the same window size, so
        // the pictures show the bubbles and the panel where the real window would put them.
        RECT bubbles[TABLE_BUBBLE_COUNT];
        for (int d = 0; d < TABLE_BUBBLE_COUNT; ++d)
            bubbles[d] = CTableView::BubbleRectFor(d, kW, kH);
        scene->PlaceChatBubbles(bubbles);
        const RECT panel = CTableView::QuickPhraseRectFor(kW, kH);
        scene->PlaceQuickPhrasePanel(panel.left, panel.top, panel.right, panel.bottom);
    }
    void Chat(int userId, const std::string& text)
    {
        const Bytes body = ChatNotice(userId, text);
        scene->OnChatMessage(body.data(), static_cast<int>(body.size()));
    }
    // Row by row, without a range check: (3, 2) reads index 2 * 1280 + 3 = 2563. Callers keep x
    // and y inside the table.
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y) * kW + x]; }
    // 27 cards to every chair, the own ones face up, the others hidden.
    void DealAll()
    {
        // Card i goes to chair i % 4, so the two tribute cards used below lie where they are paid
        // from: 53 % 4 = 1 and 107 % 4 = 3.
        for (int i = 0; i < CARD_COUNT; ++i) {
            CardSprite* card = scene->GetCard(i);
            card->owner = i % 4;
            card->view = ChairToView(card->owner);
            card->state = CARD_IN_HAND;
            // -1 is a hidden face. A looker gets it for the own chair too, which is what lets the
            // looker test see the faces appear later.
            card->code = card->owner == theApp.GetChairNo() && !theApp.IsLookOn() ? i : -1;
            // Position 0 of the own row stays empty, so own cards take 1 to 27 and the row counts
            // 28 places. The other chairs use 0 to 26 of 27.
            card->position = i / 4 + (card->owner == theApp.GetChairNo());
            card->rowCount = 27 + (card->owner == theApp.GetChairNo());
        }
        scene->ArrangeHand(1);
        scene->OnLayout();
    }
    // Chairs 1 and 3 owe cards 53 and 107 to chairs 0 and 2. With resist set, the fifth value
    // already carries the card; without it, that value starts at -1.
    void Tributes(int resist)
    {
        StartInfo& info = theApp.Table().info;
        info.nState = TABLE_STATE_RUNNING | TABLE_STATE_TRIBUTE;
        info.nCurrentLevel = 1;
        info.nTributeTime = 15;
        info.nThrowTime = 15;
        info.tributes[1] = TributeRecord { 1, 0, 53, resist, resist ? 53 : -1, -1 };
        info.tributes[3] = TributeRecord { 1, 2, 107, resist, resist ? 107 : -1, -1 };
    }
    void RunFor(int ms)
    {
        // Time moves in whole steps of 40 ms, so a request is rounded up: 2300 gives 58 steps, or
        // 2320 ms. The clock advances before the frame is due, otherwise the frame would see the
        // old time.
        for (int t = 0; t < ms; t += 40) {
            PlatformClock::Advance(40);
            scene->FrameDue();
            manager().RunApplies();
            scene->DispatchEvents();
        }
    }
    // How many of a grid of points inside the entity differ from the plain table.
    static int Covered(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& plain, const Entity* e)
    {
        int changed = 0;
        // The grid starts 3 pixels inside the edges and is clipped to the table, so an entity that
        // lies partly outside is still counted safely within the picture and one wholly outside
        // gives 0. A width of 30 from x = 0 samples 3, 8, 13, 18 and 23.
        for (int y = std::max(0, e->GetTop() + 3); y < std::min(kH, e->GetBottom() - 3); y += 5)
            for (int x = std::max(0, e->GetLeft() + 3); x < std::min(kW, e->GetRight() - 3); x += 5)
                changed += At(shown, x, y) != At(plain, x, y);
        return changed;
    }
    void Save(const char* name, const std::vector<uint32_t>& px) { EXPECT_TRUE(SavePng(GameShotFolder() + "/" + name, px, kW, kH)); }
};

TEST_F(TableMoments, SpeechBubblesAndTheQuickPhrasePanel)
{
    StartSeated(GAME_VARIANT_WH);
    // Taken after the pieces have been placed but before anybody speaks, so the later differences
    // come from the bubbles and the panel.
    const std::vector<uint32_t> plain = ComposeTable(*scene, kW, kH);
    const std::vector<const char*>& phrases = scene->GetQuickPhrases();
    // The chairs say phrases 0, 2, 4 and 6, so the list needs at least seven entries.
    for (int chair = 0; chair < 4; ++chair)
        Chat(100 + chair, phrases[chair * 2]);
    scene->OnGameEvent(ID_VOICE, nullptr, 0);
    Frames(2);
    const std::vector<uint32_t> shown = ComposeTable(*scene, kW, kH);
    EXPECT_TRUE(SavePng(GameShotFolder() + "/phrase-bubble.png", shown, kW, kH));
    for (int d = 0; d < 4; ++d) {
        const Entity* bubble = scene->FindEntity(scene->GetChatBubble(d)->GetEntityId());
        // Fatal on purpose: the loops below read the bubble's edges through this pointer.
        ASSERT_NE(bubble, nullptr);
        int changed = 0;
        for (int y = bubble->GetTop() + 5; y < bubble->GetBottom() - 5; y += 7)
            for (int x = bubble->GetLeft() + 5; x < bubble->GetRight() - 5 && x < kW; x += 7)
                changed += At(shown, x, y) != At(plain, x, y);
        EXPECT_GT(changed, 50) << "bubble " << d;
    }
    const Entity* panel = scene->FindEntity(scene->GetQuickPhrasePanel()->GetEntityId());
    EXPECT_NE(At(shown, panel->GetX(), panel->GetY()), At(plain, panel->GetX(), panel->GetY()));
}

TEST_F(TableMoments, TheTributeStepPayFlightReturnAndResist)
{
    // Must come before DealAll, which turns up the cards of the current chair. Chair 1 is a payer,
    // so its pay button is due.
    theApp.m_nChairNo = 1;
    StartSeated(0);
    DealAll();
    Tributes(0);
    const std::vector<uint32_t> plain = ComposeTable(*scene, kW, kH);
    scene->OnGameEvent(ID_DEAL_END, nullptr, 0);
    scene->OnLayout();
    const std::vector<uint32_t> pay = ComposeTable(*scene, kW, kH);
    Save("tribute-pay.png", pay);
    EXPECT_GT(Covered(pay, plain, scene->GetButton(BUTTON_PAY_TRIBUTE)->GetImageEntity()), 10);
    EXPECT_GT(Covered(pay, plain, scene->GetWaitTribute()), 10);

    // The server took both payments and announced them: the cards fly.
    scene->OnTributePaid(1, 53);
    scene->OnTributePaid(3, 107);
    // The records are copied after both payments have been handled; the last four bytes of the 100
    // stay zero.
    std::vector<uint8_t> announcement(100, 0);
    std::memcpy(announcement.data(), theApp.Table().info.tributes, 96);
    scene->OnTributeAnnounced(announcement.data(), static_cast<int>(announcement.size()));
    RunFor(2300);
    const std::vector<uint32_t> flight = ComposeTable(*scene, kW, kH);
    Save("tribute-flight.png", flight);
    EXPECT_GT(Covered(flight, plain, scene->GetCard(53)->GetImage()), 10);

    // At the receiver: chair 0 gets the own big joker; seen from chair 0's seat.
    RunFor(3000);
    // The test moves to the receiver's seat by hand. Views depend on the own chair, so each card's
    // view and face are worked out again before the row is arranged.
    theApp.m_nChairNo = 0;
    for (int i = 0; i < CARD_COUNT; ++i) {
        CardSprite* card = scene->GetCard(i);
        card->view = ChairToView(card->owner);
        card->code = card->owner == 0 ? i : -1;
    }
    // Set on its own so that the paid joker is face up whatever its owner field says by now.
    scene->GetCard(53)->code = 53;
    scene->GetButton(BUTTON_PAY_TRIBUTE)->Hide();
    scene->GetButton(BUTTON_RETURN_TRIBUTE)->Show();
    scene->ArrangeHand(1);
    scene->OnLayout();
    const std::vector<uint32_t> giveBack = ComposeTable(*scene, kW, kH);
    Save("tribute-return.png", giveBack);
    EXPECT_GT(Covered(giveBack, plain, scene->GetButton(BUTTON_RETURN_TRIBUTE)->GetImageEntity()), 10);
    EXPECT_GT(Covered(giveBack, plain, scene->GetWaitReturnTribute()), 10);
}

TEST_F(TableMoments, AResistShowsTheJokersWithTheResistMarker)
{
    StartSeated(0);
    DealAll();
    Tributes(1);
    const std::vector<uint32_t> plain = ComposeTable(*scene, kW, kH);
    scene->OnGameEvent(ID_DEAL_END, nullptr, 0);
    scene->OnLayout();
    const std::vector<uint32_t> resist = ComposeTable(*scene, kW, kH);
    Save("tribute-resist.png", resist);
    // With the own chair at 0, the resisting chairs 1 and 3 sit at these two side views.
    for (int view : { 1, 3 }) {
        EXPECT_EQ(scene->GetTributeMarker(view)->GetFrame(), 2);
        EXPECT_GT(Covered(resist, plain, scene->GetTributeMarker(view)), 5) << view;
    }
}

TEST_F(TableMoments, ALookerSeesTheShownHandFaceUp)
{
    // Set before the deal so that DealAll hides the own row as well.
    theApp.m_bLookOn = 1;
    StartSeated(0);
    DealAll();
    theApp.Table().info.nCurrentLevel = 1;
    const std::vector<uint32_t> plain = ComposeTable(*scene, kW, kH);
    theApp.GetTableData().SetLookOnShown(TRUE);
    // A head of 12 bytes, then 27 codes of four bytes, 120 in all. The loop writes 0, 4, up to
    // 104, the cards DealAll gave chair 0; the last one starts at byte 116.
    std::vector<uint8_t> shown(12 + 4 * 27, 0);
    int n = 0;
    for (int i = 0; i < CARD_COUNT; i += 4) {
        const int32_t code = i;
        std::memcpy(&shown[12 + 4 * n++], &code, 4);
    }
    scene->RevealHand(shown.data(), static_cast<int>(shown.size()));
    scene->OnLayout();
    const std::vector<uint32_t> faces = ComposeTable(*scene, kW, kH);
    Save("looker-shown-hand.png", faces);
    EXPECT_EQ(scene->GetCard(0)->code, 0);
    EXPECT_GT(Covered(faces, plain, scene->GetCard(0)->GetImage()), 5);
}

} // namespace
