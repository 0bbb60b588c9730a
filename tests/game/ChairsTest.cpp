// The chair arithmetic against the own chair, as one table.
#include <gtest/gtest.h>

#include "game/Chairs.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;

TEST(Chairs, TurnOrderRunsToTheLowerChairAndMinusOneHasItsFixedAnswers)
{
    // The next chair is one higher and wraps from 3 to 0; the previous is one lower and wraps from
    // 0 to 3.
    const int next[4] = { 1, 2, 3, 0 };
    const int prev[4] = { 3, 0, 1, 2 };
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(NextChair(c), next[c]) << c;
        EXPECT_EQ(PrevChair(c), prev[c]) << c;
        EXPECT_EQ(PartnerChair(c), (c + 2) % 4) << c;
    }
    // These agree with (-1 + 1) % 4 = 0 and (-1 + 3) % 4 = 2.
    EXPECT_EQ(NextChair(-1), 0);
    EXPECT_EQ(PrevChair(-1), 2);
}

TEST(Chairs, ViewSeatsCountNextChairStepsFromTheOwnChair)
{
    // own chair -> the chairs at view seats 0 (own), 1 (left), 2 (partner), 3 (right)
    const int views[4][4] = { { 0, 1, 2, 3 }, { 1, 2, 3, 0 }, { 2, 3, 0, 1 }, { 3, 0, 1, 2 } };
    // For own chair 2 the row is 2, 3, 0, 1, so view 1 is chair 3. Both conversions must undo each
    // other.
    for (int own = 0; own < 4; ++own) {
        theApp.m_nChairNo = own;
        EXPECT_EQ(views[own][1], NextChair(own));
        EXPECT_EQ(views[own][2], PartnerChair(own));
        EXPECT_EQ(views[own][3], PrevChair(own));
        for (int view = 0; view < 4; ++view) {
            EXPECT_EQ(ViewToChair(view), views[own][view]) << own << "/" << view;
            EXPECT_EQ(ChairToView(views[own][view]), view) << own << "/" << view;
        }
        // Numbers outside 0 to 3 give -1 and are not wrapped: 7 does not become 3.
        for (int outside : { -1, 4, 7 }) {
            EXPECT_EQ(ChairToView(outside), -1) << outside;
            EXPECT_EQ(ViewToChair(outside), -1) << outside;
        }
    }
    // theApp outlives this test, so the own chair is put back.
    theApp.m_nChairNo = 0;
}
