// The table scene started headless against the build's packs: what the set-up creates, the
// first state of a table without a hand, the start rules for players and lookers, a missing
// pack, the tip box, the brightmote effect and resizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/gfx/DrawContent.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;

namespace {

// Tests put seats, room, looker flag and table data into the shared theApp, run the fixture's
// Start, which takes a real TableScene through creation without a window, and then read positions,
// layers, image ids and events back from the scene. Time is the manual clock, so fades, timelines
// and delayed events move on only when a test advances it and runs the queued applies and events.
// Tests that build several scenes in a loop shut each one down themselves and then clear the
// started flag, because TearDown would otherwise shut the last one down a second time.
int ImageId(const Entity* entity)
{
    const DrawContent* content = entity->GetContent();
    // The payload is cast unchecked, so the entity must be one that draws an image. No content
    // gives 0, which the tests read as "no image".
    return content ? static_cast<const vinq::gfx::ImagePayload*>(content->payload)->id : 0;
}

class TableStart : public TableSceneTest {
protected:
    void DrainEvents()
    {
        // A record with code 0 marks the empty queue, so popping stops there.
        while (manager().PopEvent().code != 0) { }
    }
    // The codes queued by a click on the button.
    unsigned ClickCode(ImageButton* button)
    {
        // Events still queued from the start would otherwise be popped first and taken for the
        // click's.
        DrainEvents();
        EventRecord click { vinq::core::INPUT_CLICK, nullptr, 0, false };
        // The click goes straight to the button, past any hit test, so buttons that are hidden at
        // this moment can be checked too.
        button->OnEvent(&click);
        return manager().PopEvent().code;
    }
};

} // namespace

TEST_F(TableStart, EveryControlExistsWithItsIdImageAndDepth)
{
    theApp.Seat(0, 100, "东家");
    Start();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(resourceBoxes.empty()) << resourceBoxes.front();
    std::set<unsigned> ids;
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        ImageButton* button = scene->GetButton(static_cast<TableButton>(i));
        // The table holds GBK names. The lookup takes them as they are, and the UTF-8 copy serves
        // only the failure texts.
        const std::string name = GbkToUtf8(kTableButtons[i].image);
        ASSERT_NE(button, nullptr) << name;
        const int expected = scene->GetImageFrame(kTableButtons[i].image, 0).resourceId;
        // Checked before the comparison below, since an image missing on both sides would compare
        // equal as 0 and 0.
        EXPECT_NE(expected, 0) << name << " is in the packs";
        EXPECT_EQ(ImageId(button->GetImageEntity()), expected) << name;
        EXPECT_EQ(button->GetLayer(), 100000) << name;
        EXPECT_EQ(ClickCode(button), kTableButtons[i].id) << name;
        ids.insert(kTableButtons[i].id);
    }
    // A set drops duplicates, so a full count proves that no two buttons share an id.
    EXPECT_EQ(ids.size(), static_cast<size_t>(BUTTON_COUNT));

    const int back = scene->GetImageFrame("牌背面", 0).resourceId;
    for (int i = 0; i < CARD_COUNT; ++i) {
        CardSprite* card = scene->GetCard(i);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(ImageId(card->GetImage()), back) << i;
        EXPECT_EQ(card->state, CARD_IN_DECK);
        EXPECT_EQ(card->position, i);
    }
    ASSERT_NE(scene->GetFlipCard(), nullptr);
    EXPECT_EQ(scene->GetDeckShadow()->GetLayer(), -1);
    EXPECT_EQ(ImageId(scene->GetDeckShadow()), scene->GetImageFrame("影子", 0).resourceId);
    // The shadow lies exactly under card 107, the lowest of the deck: that card has layer 1 and
    // the shadow -1.
    EXPECT_EQ(scene->GetDeckShadow()->GetX(), scene->GetCard(107)->GetImage()->GetX());
    EXPECT_EQ(scene->GetDeckShadow()->GetY(), scene->GetCard(107)->GetImage()->GetY());
    for (int chair = 0; chair < 4; ++chair) {
        EXPECT_EQ(scene->GetSeatCounter(chair)->GetLayer(), 1000);
        EXPECT_FALSE(scene->GetSeatCounter(chair)->IsVisible());
        EXPECT_EQ(scene->GetTributeMarker(chair)->GetLayer(), 10000);
        EXPECT_EQ(ImageId(scene->GetTributeMarker(chair)), scene->GetImageFrame("进贡还贡抗贡", 0).resourceId);
        ASSERT_NE(scene->GetSeatPanel(chair), nullptr);
        EXPECT_EQ(scene->GetSeatPanel(chair)->GetChair(), chair);
        // Position counts from the own chair. Clear leaves that at 0, so here chair and position
        // are the same number.
        EXPECT_EQ(scene->GetSeatPanel(chair)->GetPosition(), chair);
    }
    EXPECT_STREQ(scene->GetSeatPanel(0)->GetName(), "东家");
    EXPECT_EQ(scene->GetWaitMarker()->GetLayer(), 10000);
    EXPECT_EQ(scene->GetAutoPlayMarker()->GetLayer(), 10000);
    Frames(1);
    EXPECT_TRUE(manager().IsEntityAnimating(scene->GetWaitMarker()->GetId())) << "the endless animation runs";
    EXPECT_EQ(scene->GetTurnClock()->GetLayer(), 99998);
    EXPECT_FALSE(scene->GetTurnClock()->IsVisible()) << "no turn clock without a hand";
    EXPECT_EQ(scene->GetTipBox()->GetLayer(), 1000000000);
    EXPECT_EQ(scene->GetLevelPanel()->GetParent(), scene->GetBaseScoreLabel());
    EXPECT_EQ(scene->GetBaseScoreLabel()->GetX(), 38);
    EXPECT_EQ(scene->GetBaseScoreLabel()->GetY(), 12);
    // A child reports its place on the screen, not within its parent: the label's 38 plus the
    // panel's own 33 gives 71, and 12 plus 30 gives 42 below.
    EXPECT_EQ(scene->GetLevelPanel()->GetX(), 38 + 33);
    EXPECT_EQ(scene->GetLevelPanel()->GetY(), 12 + 30);
    EXPECT_EQ(scene->GetBaseScoreDigits()->GetFrame()->GetX(), 38 + 50);
    EXPECT_NE(scene->GetTurnTimerId(), 0u);
    EXPECT_EQ(scene->GetDragAnchor(), -1);
    EXPECT_EQ(scene->GetSortType(), SORT_BY_POINT);
    EXPECT_EQ(*scene->GetLastPlay(), -1);
}

TEST_F(TableStart, ASeatedPlayerWithoutAHandSeesTheDeckAndTheStartButton)
{
    theApp.Seat(0, 100, "东家");
    Start();
    const int w = kWidth, h = kHeight;
    const Entity* first = scene->GetCard(0)->GetImage();
    const Entity* last = scene->GetCard(107)->GetImage();
    // The deck runs diagonally from upper right to lower left: at 1024x768 card 0 is at (539, 376)
    // and card 107 at (485, 428). The layers fall from 108 to 1 along the way, so the first card
    // lies on top.
    EXPECT_EQ(first->GetX(), w / 2 + 27);
    EXPECT_EQ(first->GetY(), h / 2 - 8);
    EXPECT_EQ(first->GetLayer(), 108);
    EXPECT_EQ(last->GetX(), w / 2 - 27);
    EXPECT_EQ(last->GetY(), h / 2 + 44);
    EXPECT_EQ(last->GetLayer(), 1);
    ImageButton* start = scene->GetButton(BUTTON_START);
    EXPECT_TRUE(start->IsVisible());
    EXPECT_FALSE(scene->GetButton(BUTTON_CHANGE_TABLE)->IsVisible()) << "not a room that changes tables";
    EXPECT_EQ(start->GetImageEntity()->GetX(), w / 2);
    EXPECT_EQ(start->GetImageEntity()->GetY(), h - 145);
}

TEST_F(TableStart, ALookerGetsNoStartButton)
{
    theApp.Seat(0, 100, "东家");
    theApp.m_bLookOn = 1;
    Start();
    EXPECT_FALSE(scene->GetButton(BUTTON_START)->IsVisible());
    EXPECT_FALSE(scene->GetButton(BUTTON_CHANGE_TABLE)->IsVisible());
}

TEST_F(TableStart, InARoomThatChangesTablesBothButtonsStand92PixelsApart)
{
    theApp.Seat(0, 100, "东家");
    theApp.m_room.nConfig = ROOM_CONFIG_RANDOM_TABLE | ROOM_CONFIG_TABLE_CHANGE;
    Start();
    const Entity* start = scene->GetButton(BUTTON_START)->GetImageEntity();
    const Entity* change = scene->GetButton(BUTTON_CHANGE_TABLE)->GetImageEntity();
    EXPECT_TRUE(start->IsVisible());
    EXPECT_TRUE(change->IsVisible());
    // The difference is signed: the change button must stand to the left of the start button. Only
    // the gap is fixed here, not where the pair is centred.
    EXPECT_EQ(start->GetX() - change->GetX(), 92);
    EXPECT_EQ(start->GetY(), kHeight - 145);
}

TEST_F(TableStart, AReadyFlagShowsItsMarkOnThatChairsPanelWhateverTheOwnChair)
{
    for (int chair = 0; chair < 4; ++chair)
        theApp.Seat(chair, 100 + chair, "玩家");
    theApp.m_nChairNo = 2;
    // Set ahead of Start, so the flag has to survive the set-up and reach the panel from there.
    scene->SetReadyMark(1, 1);
    Start();
    // With the own chair at 2, chair and position differ: chair 1 is at (1 - 2 + 4) % 4 = 3. A
    // mark placed by position instead of chair would light up chair 3's panel.
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(scene->GetSeatPanel(chair)->GetReadyMark()->IsVisible(), chair == 1) << chair;
    EXPECT_EQ(scene->GetSeatPanel(1)->GetPosition(), 3) << "chair 1 sits at the right of chair 2";
    EXPECT_EQ(scene->GetSeatPanel(2)->GetPosition(), 0);
}

TEST_F(TableStart, ARoomThatAsksForNewTablesMarksTheSeatedReadyAndShowsTheWaitingSign)
{
    theApp.Seat(0, 100, "东家");
    theApp.Seat(3, 103, "北家");
    theApp.m_room.nConfig = ROOM_CONFIG_TABLE_REQUEST;
    Start();
    // No test code sets a ready mark here; the room's flag alone does it, and only for occupied
    // chairs, so chair 1 stays at 0.
    EXPECT_EQ(scene->IsReady(0), 1);
    EXPECT_EQ(scene->IsReady(1), 0);
    EXPECT_EQ(scene->IsReady(3), 1);
    EXPECT_TRUE(scene->GetWaitMarker()->IsVisible());
    EXPECT_EQ(scene->GetWaitMarker()->GetX(), kWidth / 2);
    EXPECT_EQ(scene->GetWaitMarker()->GetY(), kHeight - 210);
    EXPECT_FALSE(scene->GetButton(BUTTON_START)->IsVisible());
}

TEST_F(TableStart, AMissingPackGoesToTheResourceBoxAndTheSceneIsBuiltAllTheSame)
{
    const std::string hidden = GameProgramFolder::Skins() + ".hidden";
    std::filesystem::rename(GameProgramFolder::Skins(), hidden);
    Start();
    // Put back before the first check: the folder is shared by the whole run, and a failing ASSERT
    // leaves the test at once, which would keep the packs hidden from later tests.
    std::filesystem::rename(hidden, GameProgramFolder::Skins());
    EXPECT_FALSE(resourceBoxes.empty());
    ASSERT_NE(scene->GetCard(0), nullptr);
    EXPECT_EQ(ImageId(scene->GetCard(0)->GetImage()), 0) << "a missing image draws nothing";
}

TEST_F(TableStart, TheTipBoxTakesTheWidthOfItsText)
{
    Start();
    char text[] = "这是二十个字节的提示"; // 10 characters, 20 bytes in GBK
    // Guards the literal's encoding: the width below depends on the byte count, and in UTF-8 these
    // characters would take 30 bytes.
    ASSERT_EQ(strlen(text), 20u);
    EXPECT_EQ(scene->OnShowTip(text), 0);
    CanvasEntity* box = scene->GetTipBox();
    // The width is bytes * 15 / 2 + 16, here 150 + 16.
    EXPECT_EQ(box->GetWidth(), 166);
    EXPECT_EQ(box->GetHeight(), 35);
    EXPECT_TRUE(box->IsVisible());
    // Ten frames are 400 ms on the manual clock, enough for the fade to reach its final 0.8.
    // Hiding below needs no frame at all.
    Frames(10);
    EXPECT_NEAR(box->GetOpacity(), 0.8, 1e-9) << "faded in";
    EXPECT_EQ(scene->OnHideTip(), 1);
    EXPECT_FALSE(box->IsVisible());
}

TEST_F(TableStart, TheBrightmoteFadesInAndOutAndDestroysItsImage)
{
    Start();
    const int before = manager().GetEntityCount();
    scene->OnBrightmote();
    EXPECT_EQ(manager().GetEntityCount(), before + 1);
    // 400 frames of 40 ms make 16 seconds of clock time, past the end of the effect.
    Frames(400);
    EXPECT_EQ(manager().GetEntityCount(), before) << "the image is gone at the timeline's end";
}

TEST_F(TableStart, ResizingKeepsTheLogicalScreenEqualToTheWindow)
{
    theApp.Seat(0, 100, "东家");
    Start(1280, 800);
    Resize(800, 600);
    EXPECT_EQ(scene->GetScreenWidth(), 800);
    EXPECT_EQ(scene->GetScreenHeight(), 600);
    EXPECT_EQ(scene->GetCard(0)->GetImage()->GetX(), 400 + 27);
    EXPECT_EQ(scene->GetButton(BUTTON_START)->GetImageEntity()->GetX(), 400);
    EXPECT_EQ(scene->GetButton(BUTTON_START)->GetImageEntity()->GetY(), 600 - 145);
    // The plate is placed by its centre and 15 is half its height, so it rests on the window's
    // lower edge.
    EXPECT_EQ(scene->GetSeatPanel(0)->GetNamePlate()->GetY(), 600 - 15);
}

TEST_F(TableStart, ASeatedPlayerWithoutGameDataSendsOneEnteredMessageOfThirtyTwoZeroBytes)
{
    theApp.Seat(0, 100, "东家");
    Start();
    EXPECT_EQ(theApp.connection.Count(220604), 1) << "the table information is asked for at creation";
    const auto entered = theApp.connection.TableMessages(19840333);
    ASSERT_EQ(entered.size(), 1u);
    const std::vector<uint8_t>& body = entered[0].body;
    // A table message is a 20-byte head followed by its data. In the head the message code is at
    // 8, the wait flag at 12 and the data length at 16.
    ASSERT_EQ(body.size(), 20u + 32u);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(&body[12]), 0) << "no reply wanted";
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(&body[16]), 32);
    for (size_t i = 20; i < body.size(); ++i)
        EXPECT_EQ(body[i], 0) << i;
}

TEST_F(TableStart, ALookerOrAPlayerWithGameDataSendsNoEnteredMessage)
{
    // Kind 0 is a looker without game data, kind 1 a player with it, so each condition has to hold
    // the message back on its own.
    for (int kind = 0; kind < 2; ++kind) {
        // Also empties the recorded requests, so the second pass sees only its own.
        theApp.Clear();
        theApp.Seat(0, 100, "东家");
        theApp.m_bLookOn = kind == 0;
        theApp.SetGameDataReceived(kind == 1);
        scene = std::make_unique<TableScene>();
        Start();
        EXPECT_TRUE(theApp.connection.TableMessages(19840333).empty()) << kind;
        scene->SystemShutdown();
    }
    started = false;
}

// The scene with the scene events it is given recorded.
class EventRecordingScene : public TableScene {
public:
    int OnGameEvent(unsigned code, void* data, int target) override
    {
        // Noted first and then passed on, so the scene still reacts as usual.
        events.push_back(code);
        return TableScene::OnGameEvent(code, data, target);
    }
    std::vector<unsigned> events;
};

TEST_F(TableStart, EnteringARunningGameAsksForTheRestore30msAfterTheStart)
{
    for (int lookOn = 0; lookOn < 2; ++lookOn) {
        theApp.Clear();
        theApp.Seat(0, 100, "东家");
        theApp.m_bLookOn = lookOn;
        theApp.SetGameDataReceived(!lookOn);
        theApp.Table().info.nState = 0x1;
        auto* recording = new EventRecordingScene();
        // The fixture's pointer owns the scene; the raw one is only for reading the events and is
        // valid until the next pass replaces the scene.
        scene.reset(recording);
        Start();
        EXPECT_FALSE(scene->GetButton(BUTTON_START)->IsVisible()) << "no start button in a running game";
        // Stepped by hand because one call of Frames moves the clock by 40 ms and would jump over
        // the 30 ms limit. The calls below are the rest of such a frame.
        PlatformClock::Advance(29);
        scene->FrameDue();
        manager().RunApplies();
        scene->DispatchEvents();
        EXPECT_EQ(std::count(recording->events.begin(), recording->events.end(), 210094u), 0) << lookOn;
        Frames(4);
        EXPECT_EQ(std::count(recording->events.begin(), recording->events.end(), 210094u), 1) << lookOn;
        EXPECT_EQ(std::count(recording->events.begin(), recording->events.end(), 210025u), 1) << "the score list";
        scene->SystemShutdown();
    }
    started = false;
}

TEST_F(TableStart, TheVoiceButtonShowsOnlyInTheDialectGamesWithTheirVoicesOn)
{
    struct Case {
        int gameId, fangYan;
        bool shown;
    };
    for (const Case& c : { Case { 1070900, 0, true }, Case { 1071604, 0, true }, Case { 1071604, 1, false },
             Case { 1000000, 0, false } }) {
        theApp.m_room.nGameId = c.gameId;
        GameSettings settings;
        settings.nFangYan = c.fangYan;
        theApp.SetSettings(settings);
        // One scene serves all cases; a later change of room or settings takes effect through
        // OnLayout alone.
        if (!started)
            Start();
        scene->OnLayout();
        EXPECT_EQ(scene->GetButton(BUTTON_VOICE)->IsVisible() != 0, c.shown) << c.gameId << " " << c.fangYan;
    }
}

TEST_F(TableStart, ATableChangeCopiesBitOneOfEachChairsStatusWordIntoTheReadyMarks)
{
    Start();
    // OnTableChanged is to reach this test's scene; without the pointer GetTableScene returns the
    // application's own.
    theApp.scene = scene.get();
    std::vector<uint8_t> record(68, 0);
    // Bit one is the mask 0x2: 0x2, 0x3 and 0x6 have it and 0x1 does not, giving 1, 0, 1, 1.
    const int32_t status[4] = { 0x2, 0x1, 0x3, 0x6 };
    memcpy(&record[20], status, sizeof status);
    theApp.OnTableChanged(record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(scene->IsReady(0), 1);
    EXPECT_EQ(scene->IsReady(1), 0);
    EXPECT_EQ(scene->IsReady(2), 1);
    EXPECT_EQ(scene->IsReady(3), 1);
    // The four words fill bytes 20 to 35, so 30 bytes end in the middle of the third.
    theApp.OnTableChanged(record.data(), 30);
    EXPECT_EQ(scene->IsReady(0), 1) << "a record too short for the words changes nothing";
    // The pointer does not own the scene, which TearDown destroys while theApp lives on.
    theApp.scene = nullptr;
}

TEST_F(TableStart, ANewHandForgetsALookersLeaveToSeeTheHand)
{
    for (int lookOn = 0; lookOn < 2; ++lookOn) {
        theApp.Clear();
        theApp.m_bLookOn = lookOn;
        scene = std::make_unique<TableScene>();
        Start();
        theApp.GetTableData().SetLookOnShown(TRUE);
        // Card 5 is moved out of its first state so that the reset has something to undo.
        scene->GetCard(5)->state = CARD_IN_HAND;
        scene->GetCard(5)->selected = 1;
        scene->ResetForNewHand();
        // Only the looker loses the permission; a player's flag stays as it was set.
        EXPECT_EQ(theApp.GetTableData().IsLookOnShown(), lookOn ? FALSE : TRUE) << lookOn;
        EXPECT_EQ(scene->GetCard(5)->state, CARD_IN_DECK);
        EXPECT_EQ(scene->GetCard(5)->selected, 0);
        EXPECT_EQ(scene->GetCard(5)->position, 5);
        scene->SystemShutdown();
    }
    started = false;
}
