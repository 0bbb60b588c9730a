// The table scene's props offers after the 6th and the 12th hand of a day.
#include "tests/game/TableTestSupport.h"

#include "game/PropsRecommendDialog.h"
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"

namespace {

// The hand end's offer, on the scene of the application the scene answers to.
class PropsOfferTest : public TableSceneTest { };

// The 6th hand offers the lift to a score below 30, the 12th the clearing to a score below 0; 30
// and 0 themselves get nothing, nor do other hands, however low the score.
TEST_F(PropsOfferTest, TheSixthAndTwelfthHandOfferThePropsThatSuitTheScore)
{
    theApp.Seat(0, 1001, "东家");
    const struct {
        int hand;
        int score;
        int shown; // the props id offered, 0 for none
    } cases[] = {
        { 6, 29, PROPS_LIFT_TO_30 },
        { 6, 30, 0 },
        { 5, -10, 0 },
        { 12, -1, PROPS_CLEAR_NEGATIVE },
        { 12, 0, 0 },
        { 7, -100, 0 },
    };
    // Both dialogs are checked for each row, so an offer of the wrong props fails as well as a
    // missing one.
    for (const auto& c : cases) {
        theApp.m_seats[0].nScore = c.score;
        scene->OfferPropsAfterHand(c.hand);
        for (int id : { PROPS_CLEAR_NEGATIVE, PROPS_LIFT_TO_30 }) {
            PropsRecommendDialog* offer = scene->GetRecommendDialog(id);
            // The dialog object is there before its window, so the handle is tested before
            // visibility is asked.
            const bool visible = offer->GetSafeHwnd() && offer->IsWindowVisible();
            EXPECT_EQ(visible, id == c.shown) << c.hand << " " << c.score << " props " << id;
            if (offer->GetSafeHwnd())
                offer->ShowWindow(SW_HIDE);
        }
    }
    // Made once, shown again later.
    PropsRecommendDialog* offer = scene->GetRecommendDialog(PROPS_LIFT_TO_30);
    // The lift's window dates from the first row; an unchanged handle shows that the later offer
    // reuses it.
    const HWND made = offer->GetSafeHwnd();
    theApp.m_seats[0].nScore = 0;
    scene->OfferPropsAfterHand(6);
    EXPECT_EQ(offer->GetSafeHwnd(), made);
    EXPECT_TRUE(offer->IsWindowVisible());
    EXPECT_EQ(scene->GetRecommendDialog(3), nullptr);
    EXPECT_EQ(scene->GetRecommendDialog(PROPS_CLEAR_NEGATIVE)->GetPropsId(), PROPS_CLEAR_NEGATIVE);
}

// The stored count of 5 becomes 6 as the hand ends, and that makes the offer due.
TEST_F(PropsOfferTest, TheHandEndOffersAfterTheDaysSixthHand)
{
    theApp.Seat(0, 1001, "东家");
    Start();
    SYSTEMTIME today {};
    GetLocalTime(&today);
    const CString key = TableScene::BoutCountKey(theApp.GetUserId(), today);
    WritePrivateProfileString("BOUTCOUNT", key, "5", theApp.GetIniPath());
    scene->OnHandEnd();
    PropsRecommendDialog* offer = scene->GetRecommendDialog(PROPS_LIFT_TO_30);
    EXPECT_TRUE(offer->GetSafeHwnd() && offer->IsWindowVisible());
    // Writing a null value removes the key, so the count does not reach a later test.
    WritePrivateProfileString("BOUTCOUNT", key, nullptr, theApp.GetIniPath());
}

} // namespace
