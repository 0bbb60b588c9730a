// The operations bar drops its buttons one by one as it narrows, with equal gaps around the
// ones that stay.
#include <gtest/gtest.h>

#include "game/OperateView2.h"

TEST(OperateBar, ButtonsByWidthWithEqualGapsAndTheRestOutside)
{
    const struct {
        int width;
        int x[4]; // 1001, 1002, 1003, 1004
    } cases[] = {
        { 230, { 2, 59, 116, 173 } },
        { 220, { 0, 55, 110, 165 } },
        { 200, { 8, 71, 210, 134 } },
        { 165, { 0, 55, 175, 110 } },
        { 120, { 130, 3, 130, 61 } },
        { 109, { 119, 119, 119, 27 } },
        { 55, { 65, 65, 65, 0 } },
        { 40, { 50, 50, 50, 0 } },
    };
    for (const auto& c : cases) {
        int x[4];
        COperateView2::PlaceButtons(c.width, x);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(x[i], c.x[i]) << "width " << c.width << ", button " << 1001 + i;
    }
}
