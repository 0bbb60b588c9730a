// The table layout for window sizes, read back from the entities: one table of elements and
// their places, at three sizes, with and without the change-table button.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardSprite.h"
#include "game/SeatPanel.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;

namespace {

// One row of the layout table. Both members are functions rather than values, so a row can be
// applied to whichever scene a test has built and to whatever window size it has just set.
struct Element {
    const char* what;
    // Looked up anew at each check, so a row keeps no pointer into a scene that a test has since
    // destroyed.
    std::function<const Entity*(TableScene&)> entity;
    // The expected place, worked out from the window size. A lambda that leaves a parameter
    // unnamed says that the place doesn't depend on that side.
    std::function<POINT(int w, int h)> at;
};

// A button's place is read from its image entity. The button is dereferenced without a check, so
// it must exist in the scene.
const Entity* Button(TableScene& s, TableButton b) { return s.GetButton(b)->GetImageEntity(); }

// The table is built on the first call and shared by later ones. That works because the lambdas
// capture nothing and get the scene as an argument.
const std::vector<Element>& Elements()
{
    // Halves are integer divisions. At 1280 x 800 the play button belongs at (690, 620) and the
    // pass button at (590, 620). Rows may share a place, as the two arrange buttons and the two
    // tribute buttons do. The row of pickers steps 30 pixels leftwards from w - 15 to the suit
    // sort at w - 165.
    static const std::vector<Element> elements = {
        { "arrange start", [](TableScene& s) { return Button(s, BUTTON_ARRANGE_START); }, [](int, int h) { return POINT { 42, h - 95 }; } },
        { "arrange end", [](TableScene& s) { return Button(s, BUTTON_ARRANGE_END); }, [](int, int h) { return POINT { 42, h - 95 }; } },
        { "bomb sort", [](TableScene& s) { return Button(s, BUTTON_BOMB_SORT); }, [](int, int h) { return POINT { 42, h - 60 }; } },
        { "automatic play", [](TableScene& s) { return Button(s, BUTTON_AUTO_PLAY); }, [](int, int h) { return POINT { 42, h - 25 }; } },
        { "bombs picker", [](TableScene& s) { return Button(s, BUTTON_PICK_BOMBS); }, [](int w, int h) { return POINT { w - 15, h - 15 }; } },
        { "flush picker", [](TableScene& s) { return Button(s, BUTTON_PICK_FLUSHES); }, [](int w, int h) { return POINT { w - 45, h - 15 }; } },
        { "triples picker", [](TableScene& s) { return Button(s, BUTTON_PICK_TRIPLES); }, [](int w, int h) { return POINT { w - 75, h - 15 }; } },
        { "pairs picker", [](TableScene& s) { return Button(s, BUTTON_PICK_PAIRS); }, [](int w, int h) { return POINT { w - 105, h - 15 }; } },
        { "singles picker", [](TableScene& s) { return Button(s, BUTTON_PICK_SINGLES); }, [](int w, int h) { return POINT { w - 135, h - 15 }; } },
        { "suit sort", [](TableScene& s) { return Button(s, BUTTON_SUIT_SORT); }, [](int w, int h) { return POINT { w - 165, h - 15 }; } },
        { "play", [](TableScene& s) { return Button(s, BUTTON_PLAY); }, [](int w, int h) { return POINT { w / 2 + 50, h - 180 }; } },
        { "pass", [](TableScene& s) { return Button(s, BUTTON_PASS); }, [](int w, int h) { return POINT { w / 2 - 50, h - 180 }; } },
        { "return tribute", [](TableScene& s) { return Button(s, BUTTON_RETURN_TRIBUTE); }, [](int w, int h) { return POINT { w / 2, h - 180 }; } },
        { "pay tribute", [](TableScene& s) { return Button(s, BUTTON_PAY_TRIBUTE); }, [](int w, int h) { return POINT { w / 2, h - 180 }; } },
        { "hint: never moved", [](TableScene& s) { return Button(s, BUTTON_HINT); }, [](int, int) { return POINT { PARKED, PARKED }; } },
        { "waiting for the return", [](TableScene& s) { return s.GetWaitReturnTribute(); }, [](int w, int h) { return POINT { w / 2, h / 2 + 40 }; } },
        { "waiting for the tribute", [](TableScene& s) { return s.GetWaitTribute(); }, [](int w, int h) { return POINT { w / 2, h / 2 + 40 }; } },
        { "tribute marker, own", [](TableScene& s) { return s.GetTributeMarker(0); }, [](int w, int h) { return POINT { w / 2, h - 270 }; } },
        { "tribute marker, left", [](TableScene& s) { return s.GetTributeMarker(1); }, [](int, int h) { return POINT { 145, h / 2 - 65 }; } },
        { "tribute marker, top", [](TableScene& s) { return s.GetTributeMarker(2); }, [](int w, int) { return POINT { w / 2, 240 }; } },
        { "tribute marker, right", [](TableScene& s) { return s.GetTributeMarker(3); }, [](int w, int h) { return POINT { w - 155, h / 2 - 65 }; } },
        { "automatic-play sign", [](TableScene& s) { return s.GetAutoPlayMarker(); }, [](int w, int h) { return POINT { w / 2, h / 2 }; } },
        { "base score", [](TableScene& s) { return s.GetBaseScoreLabel(); }, [](int, int) { return POINT { 38, 12 }; } },
        { "level text", [](TableScene& s) { return s.GetLevelText(); }, [](int, int) { return POINT { 40, 65 }; } },
        { "waiting sign", [](TableScene& s) { return s.GetWaitMarker(); }, [](int w, int h) { return POINT { w / 2, h - 210 }; } },
        { "turn clock, no active chair", [](TableScene& s) { return s.GetTurnClock()->GetFrame(); }, [](int w, int h) { return POINT { w / 2 - 10, h / 2 - 20 }; } },
        { "own seat panel", [](TableScene& s) { return s.GetSeatPanel(0)->GetNamePlate(); }, [](int w, int h) { return POINT { w / 2, h - 15 }; } },
        { "left seat panel", [](TableScene& s) { return s.GetSeatPanel(1)->GetNamePlate(); }, [](int, int h) { return POINT { 15, h / 2 }; } },
        { "top seat panel", [](TableScene& s) { return s.GetSeatPanel(2)->GetNamePlate(); }, [](int w, int) { return POINT { w / 2, 15 }; } },
        { "right seat panel", [](TableScene& s) { return s.GetSeatPanel(3)->GetNamePlate(); }, [](int w, int h) { return POINT { w - 15, h / 2 }; } },
        { "deck, first card", [](TableScene& s) { return s.GetCard(0)->GetImage(); }, [](int w, int h) { return POINT { w / 2 + 27, h / 2 - 8 }; } },
    };
    return elements;
}

class Layout : public TableSceneTest {
protected:
    // Compares each row with the scene as it stands and moves nothing itself, so the caller must
    // first lay the scene out for the same w and h.
    void Check(int w, int h)
    {
        for (const Element& e : Elements()) {
            const Entity* entity = e.entity(*scene);
            // A missing entity ends this Check before the dereference below, and the rows after it
            // go unchecked for that size. Wrong coordinates are reported and the loop goes on.
            ASSERT_NE(entity, nullptr) << e.what;
            const POINT at = e.at(w, h);
            EXPECT_EQ(entity->GetX(), at.x) << e.what << " at " << w << "x" << h;
            EXPECT_EQ(entity->GetY(), at.y) << e.what << " at " << w << "x" << h;
        }
    }
};

} // namespace

TEST_F(Layout, EveryElementTakesItsPlaceForTheWindow)
{
    // Without an active chair the clock belongs near the middle, which is what its row in the
    // table expects. The first Check comes straight after Start, so this has to be set by then.
    theApp.Table().info.nTurnChair = -1;
    Start(1280, 800);
    Check(1280, 800);
    // Going back to 1280 x 800 at the end shows that places follow from the current size alone,
    // with nothing left over from the smaller windows.
    for (POINT size : { POINT { 1024, 768 }, POINT { 800, 600 }, POINT { 1280, 800 } }) {
        Resize(size.x, size.y);
        Check(size.x, size.y);
    }
}

TEST_F(Layout, TheStartButtonsStand92PixelsApartOrTheStartAlone)
{
    // Both flags are set before Start. From there on the Show and Hide calls below decide whether
    // the change-table button counts.
    theApp.m_room.nConfig = ROOM_CONFIG_RANDOM_TABLE | ROOM_CONFIG_TABLE_CHANGE;
    Start(1024, 768);
    struct Case {
        int w, h;
        bool change;
    };
    // At 1024 x 768 with both buttons, start belongs at 558 and change at 466, which is 92 apart.
    // The size 1280 x 800 comes with and without the change button: start moves from 686 to the
    // plain middle, 640.
    for (const Case& c : { Case { 1024, 768, true }, Case { 1280, 800, true }, Case { 800, 600, false },
             Case { 1280, 800, false } }) {
        // Visibility has to be settled before Resize, because the layout run by Resize chooses
        // between the pair and the single button.
        if (c.change)
            scene->GetButton(BUTTON_CHANGE_TABLE)->Show();
        else
            scene->GetButton(BUTTON_CHANGE_TABLE)->Hide();
        Resize(c.w, c.h);
        const Entity* start = Button(*scene, BUTTON_START);
        const Entity* change = Button(*scene, BUTTON_CHANGE_TABLE);
        EXPECT_EQ(start->GetX(), c.change ? c.w / 2 + 46 : c.w / 2) << c.w << " " << c.change;
        EXPECT_EQ(start->GetY(), c.h - 145);
        // A hidden change button has no expected place, so its x is checked just in the cases that
        // show it.
        if (c.change) {
            EXPECT_EQ(change->GetX(), c.w / 2 - 46);
        }
    }
}

TEST_F(Layout, ALookerHasTheSeeCardsButtonWhereTheAutomaticPlayWouldBe)
{
    theApp.m_bLookOn = 1;
    Start(1024, 768);
    EXPECT_EQ(Button(*scene, BUTTON_SEE_CARDS)->GetX(), 42);
    EXPECT_EQ(Button(*scene, BUTTON_SEE_CARDS)->GetY(), 768 - 25);
    // The automatic-play button keeps its parked x, so the two buttons don't lie on top of each
    // other at (42, h - 25).
    EXPECT_EQ(Button(*scene, BUTTON_AUTO_PLAY)->GetX(), PARKED);
}

TEST_F(Layout, TheTurnClockGoesToTheActiveSeatsClockPoint)
{
    theApp.Table().info.nTurnChair = 2;
    Start(1024, 768);
    EXPECT_EQ(scene->GetTurnClock()->GetFrame()->GetX(), 512);
    EXPECT_EQ(scene->GetTurnClock()->GetFrame()->GetY(), 150);
    // Writing the chair into the table info doesn't move the clock by itself in this test.
    // OnLayout is called to read the new chair, and the clock goes from (512, 150) to (402, 588).
    theApp.Table().info.nTurnChair = 0;
    scene->OnLayout();
    EXPECT_EQ(scene->GetTurnClock()->GetFrame()->GetX(), 512 - 110);
    EXPECT_EQ(scene->GetTurnClock()->GetFrame()->GetY(), 768 - 180);
}
