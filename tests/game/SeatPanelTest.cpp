// The seat panels of the started scene: the cards-left counter's rules and places, the name
// plate's text, the offline indicator's countdown events, the side seats' layout, the member
// badge and names from records that fill their field.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageEntity.h"
#include "engine/gfx/DrawContent.h"
#include "game/SeatPanel.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;

namespace {

// A test fills the seats in theApp first, then calls Start, and after that reaches the running
// scene's panels by chair number through Panel.
class SeatPanels : public TableSceneTest {
protected:
    SeatPanel* Panel(int chair) { return scene->GetSeatPanel(chair); }
    // Drains the engine's queue in order; a record with code 0 means that nothing is left. Since
    // the queue is empty afterwards, the next call returns just what was posted in between.
    std::vector<EventRecord> TakeEvents()
    {
        std::vector<EventRecord> events;
        for (EventRecord e = manager().PopEvent(); e.code != 0; e = manager().PopEvent())
            events.push_back(e);
        return events;
    }
    // The leftmost column of the plate that holds a pixel of the white name text.
    static int FirstTextColumn(const CanvasEntity* plate)
    {
        // Goes column by column and leaves out the top and bottom rows. The mask keeps the two
        // highest bits of each colour, so smoothed glyph edges count from 0xC0 upwards, while
        // neither plate colour, 0x004000 or 0x804000, passes. Without text the result is -1.
        const vinq::gfx::CanvasBuffer* buffer = plate->GetBuffer();
        for (int x = 0; x < buffer->width; ++x)
            for (int y = 1; y < buffer->height - 1; ++y)
                if ((buffer->pixels[y * buffer->width + x] & 0xC0C0C0) == 0xC0C0C0)
                    return x;
        return -1;
    }
};

} // namespace

TEST_F(SeatPanels, TheCardsLeftCounterShowsOneToTenInItsSeatsPlace)
{
    Start();
    const int w = kWidth, h = kHeight;
    struct Case {
        int chair, partnerFlag, n;
        bool shown;
        POINT at;
    };
    // Counts from 1 to 10 are shown, while 0, 11 and -1 hide the plate. The partner flag decides
    // for chair 2 but not for chair 3, which shows its count with the flag at 0.
    const Case cases[] = {
        { 1, 1, 0, false, {} },
        { 1, 1, 11, false, {} },
        { 1, 1, -1, false, {} },
        { 1, 1, 10, true, { 36, h / 2 + 122 + 2 } },
        { 0, 1, 3, true, { (w - 54) / 2, (h - 20) / 2 } },
        { 2, 1, 5, true, { (w - 54) / 2 - 10, 123 } },
        { 2, 0, 5, false, {} },
        { 3, 0, 1, true, { w - 101, h / 2 + 55 } },
    };
    for (const Case& c : cases) {
        SeatPanel* panel = Panel(c.chair);
        // Showing 4 first gives the hidden cases something to hide. For the second chair 2 row the
        // flag is still 1 from the row before, so the 4 appears, and the 5 sent after the flag
        // went to 0 must take it away.
        panel->ShowCardsLeft(4);
        panel->SetPartnerCountFlag(c.partnerFlag);
        panel->ShowCardsLeft(c.n);
        const CanvasEntity* plate = panel->GetCardsLeftPlate();
        EXPECT_EQ(plate->IsVisible() != 0, c.shown) << c.chair << " " << c.partnerFlag << " " << c.n;
        EXPECT_EQ(panel->GetCardsLeftDigits()->IsVisible() != 0, c.shown) << "the digits go with the plate";
        if (!c.shown)
            continue;
        EXPECT_EQ(plate->GetX(), c.at.x) << c.chair << " " << c.n;
        EXPECT_EQ(plate->GetY(), c.at.y) << c.chair << " " << c.n;
        EXPECT_EQ(panel->GetCardsLeftDigits()->GetValue(), static_cast<unsigned>(c.n));
        EXPECT_EQ(panel->GetCardsLeftDigits()->GetFrame()->GetX(), c.at.x + 16);
    }
}

TEST_F(SeatPanels, TheNameIsCentredByItsBytesWithItsNumber)
{
    theApp.Seat(0, 100, "ABCDEFGHIJ");
    Start();
    SeatPanel* panel = Panel(0);
    const CanvasEntity* plate = panel->GetNamePlate();
    EXPECT_EQ(plate->GetWidth(), 220);
    EXPECT_EQ(plate->GetHeight(), 31);
    // Ten bytes at 8 pixels are 80 wide, so the text starts at (220 - 80) / 2 = 70; up to three
    // more columns are allowed for the blank edge of the first glyph.
    const int ten = FirstTextColumn(plate);
    EXPECT_GE(ten, 70);
    EXPECT_LE(ten, 73);
    panel->SetNameNumber(13);
    // With "(13)" the text has 14 bytes, 112 pixels, and starts at (220 - 112) / 2 = 54, which is
    // 16 further left.
    const int fourteen = FirstTextColumn(plate);
    EXPECT_EQ(ten - fourteen, 16) << "\"ABCDEFGHIJ(13)\" starts at 54";
    EXPECT_EQ(plate->GetBuffer()->pixels[0] & 0xFFFFFF, 0u) << "the border";
    // Index width + 1 is row 1, column 1, the first pixel inside the border. The 221 below is the
    // same pixel for a plate 220 wide.
    EXPECT_EQ(plate->GetBuffer()->pixels[plate->GetBuffer()->width + 1] & 0xFFFFFF, 0x004000u) << "the back";
    EXPECT_EQ(Panel(1)->GetNamePlate()->GetBuffer()->pixels[221] & 0xFFFFFF, 0x804000u) << "side seats: RGB(0x80, 0x40, 0)";
}

TEST_F(SeatPanels, TheOfflineCountdownPostsAtSixtyAndFromZeroOnEveryTick)
{
    Start();
    OfflineIndicator* offline = Panel(1)->GetOfflineIndicator();
    // Throws away what Start has posted, so that the counts below belong to the ticks.
    TakeEvents();

    // The first tick takes 61 to 60, which posts the minute event with the indicator as its data;
    // the second reaches 59 and is silent.
    Panel(1)->ShowOffline(61);
    EXPECT_TRUE(offline->IsVisible());
    Panel(1)->TickOffline();
    std::vector<EventRecord> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, EVENT_OFFLINE_MINUTE_LEFT);
    EXPECT_EQ(events[0].data, offline);
    Panel(1)->TickOffline();
    EXPECT_TRUE(TakeEvents().empty()) << "59 posts nothing";

    // The first tick reaches 0 and posts the expiry. The two ticks after it post it again, so
    // whoever handles the event must cope with repeats.
    Panel(1)->ShowOffline(1);
    for (int tick = 0; tick < 3; ++tick) {
        Panel(1)->TickOffline();
        events = TakeEvents();
        ASSERT_EQ(events.size(), 1u) << tick;
        EXPECT_EQ(events[0].code, EVENT_OFFLINE_EXPIRED) << tick;
        EXPECT_EQ(events[0].data, nullptr);
    }

    // Starting at 0 is different from counting down to 0: the countdown stays hidden and a tick
    // posts nothing.
    Panel(1)->ShowOffline(0);
    EXPECT_TRUE(offline->IsVisible()) << "the animation alone";
    EXPECT_FALSE(offline->GetCountdown()->IsVisible());
    Panel(1)->TickOffline();
    EXPECT_TRUE(TakeEvents().empty());
    Panel(1)->HideOffline();
    EXPECT_FALSE(offline->IsVisible());
}

TEST_F(SeatPanels, SideSeatsTurnTheirPlateOnceWhateverTheLayoutsCount)
{
    Start();
    for (int chair : { 1, 3 }) {
        SeatPanel* panel = Panel(chair);
        const double angle = chair == 1 ? 270.0 : 90.0;
        EXPECT_DOUBLE_EQ(panel->GetNamePlate()->GetAngle(), angle);
        // Start has laid the panel out already, so the place and angle taken here are the
        // reference. A Layout that turned or moved the mark from where it stands, instead of
        // setting it afresh, would differ after the repeats.
        const POINT ready { panel->GetReadyMark()->GetX(), panel->GetReadyMark()->GetY() };
        const double readyAngle = panel->GetReadyMark()->GetAngle();
        panel->Layout();
        panel->Layout();
        EXPECT_DOUBLE_EQ(panel->GetNamePlate()->GetAngle(), angle);
        EXPECT_DOUBLE_EQ(panel->GetReadyMark()->GetAngle(), readyAngle) << chair;
        EXPECT_EQ(panel->GetReadyMark()->GetX(), ready.x) << chair;
        EXPECT_EQ(panel->GetReadyMark()->GetY(), ready.y) << chair;
        EXPECT_DOUBLE_EQ(panel->GetPlaceImage()->GetAngle(), 0.0) << "the place image stands upright";
        // The ready mark sits 125 pixels from the plate's centre, along the turned plate.
        const Entity* plate = panel->GetNamePlate();
        // The plate is turned by a quarter, so the mark lies straight above or below its centre.
        // One difference is 0 and the sum of both is the distance.
        EXPECT_EQ(std::abs(ready.x - plate->GetX()) + std::abs(ready.y - plate->GetY()), 125) << chair;
    }
    EXPECT_DOUBLE_EQ(Panel(0)->GetNamePlate()->GetAngle(), 0.0);
    EXPECT_EQ(Panel(2)->GetNamePlate()->GetX(), kWidth / 2);
    EXPECT_EQ(Panel(2)->GetNamePlate()->GetY(), 15);
    EXPECT_EQ(Panel(1)->GetOfflineIndicator()->GetCountdown()->GetFrame()->GetX(), 110);
    EXPECT_EQ(Panel(1)->GetOfflineIndicator()->GetCountdown()->GetFrame()->GetY(), kHeight / 2 + 160);
}

TEST_F(SeatPanels, TheMemberBadgeShowsOnlyForAMemberAndPostsItsPanelWhenPressed)
{
    Start();
    SeatPanel* panel = Panel(2);
    Control* badge = panel->GetMemberBadge();
    ASSERT_EQ(panel->GetMemberFlag(), 0);
    panel->ShowMemberBadge();
    EXPECT_FALSE(badge->IsVisible()) << "the flag 0 changes nothing";
    panel->SetMemberFlag(1);
    panel->ShowMemberBadge();
    EXPECT_TRUE(badge->IsVisible());
    panel->HideMemberBadge();
    EXPECT_FALSE(badge->IsVisible());
    // No press is simulated. The test reads the entry the badge's control keeps for it: the event
    // code, the panel as data, so that the receiver knows the seat, and the target.
    const StateEntry* press = badge->GetControlRecord()->GetState(4);
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->value, static_cast<int>(EVENT_MEMBER_BADGE_CLICKED));
    EXPECT_EQ(press->data, panel);
    EXPECT_EQ(press->target, 0) << "to the scene";
}

TEST_F(SeatPanels, ReadyHidesTheFinishingBadge)
{
    Start();
    SeatPanel* panel = Panel(0);
    // The badge is shown first, otherwise finding it hidden later would prove nothing.
    panel->GetFinishBadge()->Show();
    panel->ShowReady();
    EXPECT_TRUE(panel->GetReadyMark()->IsVisible());
    EXPECT_FALSE(panel->GetFinishBadge()->IsVisible());
    panel->HideReady();
    EXPECT_FALSE(panel->GetReadyMark()->IsVisible());
}

TEST_F(SeatPanels, ANameThatFillsItsRecordFieldIsCutToThePanelsFieldOnACharacter)
{
    theApp.Seat(1, 101, "");
    // Filling the whole field leaves no terminating zero, so the name has to be copied by the
    // field's size. The panel keeps 31 characters and a terminator.
    memset(theApp.m_seats[1].szName, 'A', sizeof theApp.m_seats[1].szName);
    theApp.Seat(2, 102, "");
    const char* wide = "东"; // two bytes in GBK
    // Two bytes go in at a time, so the field's size must be even or the last copy would run past
    // its end.
    for (size_t i = 0; i < sizeof theApp.m_seats[2].szName; i += 2)
        memcpy(theApp.m_seats[2].szName + i, wide, 2);
    Start();
    EXPECT_EQ(strlen(Panel(1)->GetName()), 31u);
    // 31 bytes would hold 15 characters and half of another. The cut goes back to 30, and the last
    // whole character starts at byte 28.
    EXPECT_EQ(strlen(Panel(2)->GetName()), 30u) << "no half character";
    EXPECT_EQ(std::string(Panel(2)->GetName()).substr(28), std::string(wide));
}

TEST_F(SeatPanels, VoiceFoldersFollowTheRecordsFemaleFlag)
{
    theApp.Seat(0, 100, "东家", 1);
    // The last argument is the female flag. It turns up as the first digit of the folder, "10"
    // against "00", and as the panel's voice flag.
    theApp.Seat(1, 101, "南家", 0);
    Start();
    const std::string exe = theApp.GetExeDir().Str();
    EXPECT_EQ(std::string(Panel(0)->GetSoundFolder()), exe + "sound\\10\\");
    EXPECT_EQ(Panel(0)->GetVoiceFlag(), 1);
    EXPECT_EQ(std::string(Panel(1)->GetSoundFolder()), exe + "sound\\00\\");
    EXPECT_EQ(Panel(1)->GetVoiceFlag(), 0);
}
