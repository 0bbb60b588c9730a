// A trick on the composed table against the build's packs, the plays injected as the server's
// broadcasts: the own turn with its buttons and clock, a hint raising a pair, the pair played
// into the middle with the next seats' answers, and a cards-left plate showing 10. Saved as
// trick-own-turn.png, trick-hint.png, trick-played.png and trick-plate.png in game/ below the
// test scratch root for a person to look at whenever the layout changes; checked on what
// matters.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardSprite.h"
#include "game/SeatPanel.h"
#include "platform/base/Settings.h"
#include "platform/gdi/Gdi.h"
#include "tests/game/HandCards.h"
#include "tests/game/RulesReading.h"
#include "tests/game/TrickTestSupport.h"
#include "tests/support/SavePng.h"

using namespace vinq::game;
using namespace vinq::game::cards;
using namespace trick;

namespace {

constexpr int kW = 1280;
constexpr int kH = 800;
constexpr int kLevel = 1; // the 2s

class TrickScreenshot : public TrickSceneTest {
protected:
    std::vector<uint32_t> Shot(const char* name)
    {
        Frames(3);
        scene->RedrawAll();
        CDC* buffer = scene->GetLogicalBuffer();
        manager().Compose(buffer);
        std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
        HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(buffer->GetSafeHdc(), OBJ_BITMAP));
        GetBitmapBits(bitmap, static_cast<LONG>(px.size() * 4), px.data());
        for (uint32_t& p : px)
            p &= 0xFFFFFF;
        const std::string folder = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp") + "/game";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(SavePng(folder + "/" + name, px, kW, kH));
        return px;
    }
    CardCombination Combination(std::initializer_list<int> codes) { return StrongestReading(List(codes).data(), kLevel); }
};

} // namespace

TEST_F(TrickScreenshot, AHintedPairPlayedIntoTheMiddleAndTheAnswersAround)
{
    const char* names[] = { "我自己", "下家", "对家", "上家" };
    for (int chair = 0; chair < 4; ++chair)
        theApp.Seat(chair, 100 + chair, names[chair]);
    theApp.Table().info.nCurrentLevel = kLevel;
    StartWithSound();
    Resize(kW, kH);
    theApp.GetTableData().SetState(TABLE_STATE_RUNNING | TABLE_STATE_PLAY);
    theApp.Table().nLastPlayChair = -1;
    scene->GetButton(BUTTON_START)->Hide();
    scene->GetButton(BUTTON_CHANGE_TABLE)->Hide();

    // Eleven cards for the own player, 12 for the left, 12 for the partner, 15 for the right.
    Deal(0, { Card(3, SPADES), Card(3, HEARTS), Card(6, CLUBS), Card(8, SPADES), Card(8, DIAMONDS), Card(10, HEARTS),
                Card(11, CLUBS), Card(12, SPADES), Card(13, HEARTS), SMALL_JOKER, BIG_JOKER });
    Deal(1, std::vector<int>(10, -1));
    Deal(1, std::vector<int>(2, -1));
    Deal(2, std::vector<int>(12, -1));
    Deal(3, std::vector<int>(15, -1));
    // The rest of the deck is out of the picture.
    for (int i = nextSprite; i < CARD_COUNT; ++i) {
        scene->GetCard(i)->state = CARD_HIDDEN;
        scene->GetCard(i)->Update();
    }
    for (int chair = 0; chair < 4; ++chair)
        scene->RefreshHandRow(chair);
    scene->ArrangeHand(1);
    scene->OnLayout();
    scene->GetTurnClock()->Show();

    // The right-hand seat leads a pair of 5s, the turn comes to the own seat.
    theApp.GetTableData().SetActiveChair(3);
    Push(19840338, PlayRecord(3, 0, Combination({ Card(4, SPADES), Card(4, CLUBS) }), 0, 20));
    ASSERT_TRUE(scene->GetButton(BUTTON_PLAY)->IsVisible());
    ASSERT_TRUE(scene->GetButton(BUTTON_PASS)->IsClickable());
    const POINT clock = scene->GetSeatPanel(0)->GetClockPoint();
    EXPECT_EQ(scene->GetTurnClock()->GetFrame()->GetX(), clock.x);
    Shot("trick-own-turn.png");

    scene->OnGameEvent(ID_HINT, nullptr, 0);
    CardSprite* low = scene->FindSprite(0, Card(8, SPADES));
    CardSprite* other = scene->FindSprite(0, Card(6, CLUBS));
    ASSERT_TRUE(low->selected);
    EXPECT_EQ(low->GetImage()->GetY(), other->GetImage()->GetY() - 18) << "the hinted pair stands raised";
    EXPECT_TRUE(scene->GetButton(BUTTON_PLAY)->IsClickable());
    Shot("trick-hint.png");

    scene->OnGameEvent(ID_PLAY, nullptr, 0);
    ASSERT_EQ(theApp.connection.TableMessages(19840338).size(), 1u);
    // The server's broadcasts: the own pair, the right-hand seat's pair of 10s, a pass.
    Push(19840338, PlayRecord(0, 3, Combination({ Card(8, SPADES), Card(8, DIAMONDS) }), 0, 20));
    EXPECT_EQ(low->state, CARD_PLAYED);
    EXPECT_FALSE(scene->GetButton(BUTTON_PLAY)->IsVisible());
    Push(19840338, PlayRecord(3, 2, Combination({ Card(10, SPADES), Card(10, CLUBS) }), 0, 20));
    Push(19840339, PassRecord(2, 1, 0, 20));
    Shot("trick-played.png");

    // The left-hand seat goes from 12 to 10 cards: its plate shows 10.
    Push(19840338, PlayRecord(1, 0, Combination({ Card(12, HEARTS), Card(12, CLUBS) }), 0, 20));
    SeatPanel* left = scene->GetSeatPanel(1);
    EXPECT_TRUE(left->GetCardsLeftPlate()->IsVisible());
    EXPECT_EQ(left->GetCardsLeftDigits()->GetValue(), 10u);
    Shot("trick-plate.png");
}
