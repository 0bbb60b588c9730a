// The notifications that open and close a hand: the table view's game clock runs from the
// start record to the result, so the framework sees a game playing only during a hand.
#include "tests/game/CardTestSupport.h"

#include <gtest/gtest.h>

namespace {

class HandRoutes : public CardTableFixture { };

} // namespace

TEST_F(HandRoutes, TheGameClockRunsFromTheStartRecordToTheResult)
{
    EXPECT_FALSE(table->IsClockRunning());
    Dispatch(211040, Bytes(sizeof(StartInfo) - 1, 0));
    EXPECT_FALSE(table->IsClockRunning()) << "a short record starts nothing";
    Dispatch(211040, Bytes(sizeof(StartInfo), 0));
    EXPECT_TRUE(table->IsClockRunning());
    EXPECT_TRUE(app.IsGamePlaying());
    Dispatch(211080, Bytes(sizeof(HandResult) - 1, 0));
    EXPECT_TRUE(table->IsClockRunning()) << "a short result stops nothing";
    Dispatch(211080, Bytes(sizeof(HandResult), 0));
    EXPECT_FALSE(table->IsClockRunning());
    EXPECT_FALSE(app.IsGamePlaying());
}
