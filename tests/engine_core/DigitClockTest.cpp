// The digit clock on a started scene: digit strips and glyph images made by the pack tool's
// writer, the layout read back from the sprites' centres.
#include <gtest/gtest.h>

#include "engine/core/DigitClock.h"
#include "tests/engine_core/TestScene.h"

using namespace vinq::core;

namespace {

class DigitClocks : public HeadlessScene {
protected:
    void SetUp() override
    {
        HeadlessScene::SetUp();
        RegisterPpsImage(scratch, "green", 130, 20, { 0xFF00FF00 }, {});
        RegisterPpsImage(scratch, "red", 130, 20, { 0xFFFF0000 }, {});
        RegisterPpsImage(scratch, "fen", 26, 20, { 0xFF0000FF }, {});
        RegisterPpsImage(scratch, "minus", 10, 4, { 0xFFFFFFFF }, {});
        green = scene.GetImageFrame("green", 0);
        red = scene.GetImageFrame("red", 0);
    }
    DigitClock* NewClock()
    {
        auto* clock = AddControlObject(manager(), new DigitClock(&scene));
        clock->MoveTo(100, 50);
        clock->Show();
        return clock;
    }
    // The centres x of the shown digits, the last digit first.
    static std::vector<int> ShownXs(const DigitClock& clock)
    {
        std::vector<int> xs;
        for (int i = 0; i < clock.GetDigitCount(); ++i)
            if (clock.GetDigitSprite(i)->IsVisible())
                xs.push_back(clock.GetDigitSprite(i)->GetX());
        return xs;
    }
    static std::vector<int> ShownDigits(const DigitClock& clock)
    {
        std::vector<int> digits;
        for (int i = 0; i < clock.GetDigitCount(); ++i)
            if (clock.GetDigitSprite(i)->IsVisible())
                digits.push_back(clock.GetDigit(i));
        return digits;
    }

    ImageRef green {};
    ImageRef red {};
};

} // namespace

TEST_F(DigitClocks, InitMakesAHiddenAnchorBoundToTheClockWithAChainId)
{
    DigitClock* clock = AddControlObject(manager(), new DigitClock(&scene));
    Entity* frame = clock->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetRenderLayer(), 4);
    EXPECT_FALSE(frame->IsVisible());
    EXPECT_NE(clock->GetChainId(), 0u);
    clock->Setup(green, 3, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(clock->GetDigitSprite(0)->GetWidth(), 13) << "a tenth of the strip";
    EXPECT_EQ(clock->GetDigitSprite(0)->GetHeight(), 20);
    EXPECT_EQ(frame->GetLink(0)->flags, 0x1D06B | LINK_HIDDEN_BY_PARENT) << "shown with the anchor";
    int entities = manager().GetEntityCount();
    int controls = manager().GetControlCount();
    manager().DestroyEntity(frame->GetId());
    EXPECT_EQ(manager().GetEntityCount(), entities - 4) << "the anchor and its three digits";
    EXPECT_EQ(manager().GetControlCount(), controls - 1);
}

TEST_F(DigitClocks, LayoutTable)
{
    struct Case {
        const char* what;
        unsigned value;
        int count;
        int flags;
        std::vector<int> digits;
        std::vector<int> xs;
    } cases[] = {
        { "0 with leading zeros hidden keeps one", 0, 3, CLOCK_HIDE_LEADING_ZEROS, { 0 }, { 100 } },
        { "0 may vanish", 0, 3, CLOCK_HIDE_LEADING_ZEROS | CLOCK_MAY_HIDE_ALL, {}, {} },
        { "1205 in 5 places", 1205, 5, CLOCK_HIDE_LEADING_ZEROS, { 5, 0, 2, 1 }, { 130, 110, 90, 70 } },
        { "1205 in 3 places", 1205, 3, CLOCK_HIDE_LEADING_ZEROS, { 5, 0, 2 }, { 120, 100, 80 } },
        { "two centred", 42, 2, 0, { 2, 4 }, { 110, 90 } },
        { "three centred", 421, 3, 0, { 1, 2, 4 }, { 120, 100, 80 } },
        { "zeros kept", 7, 3, 0, { 7, 0, 0 }, { 120, 100, 80 } },
        { "left end at the anchor", 42, 2, CLOCK_ALIGN_LEFT, { 2, 4 }, { 130, 110 } },
        { "last digit at the anchor", 42, 2, CLOCK_ALIGN_LAST, { 2, 4 }, { 100, 80 } },
    };
    for (const Case& c : cases) {
        DigitClock* clock = NewClock();
        clock->SetValue(c.value);
        clock->Setup(green, c.count, 20, 20, 0, c.flags, nullptr);
        EXPECT_EQ(ShownDigits(*clock), c.digits) << c.what;
        EXPECT_EQ(ShownXs(*clock), c.xs) << c.what;
        for (int i = 0; i < clock->GetDigitCount(); ++i)
            EXPECT_EQ(clock->GetDigitSprite(i)->GetY(), 50) << c.what;
        manager().DestroyEntity(clock->GetFrame()->GetId());
    }
}

TEST_F(DigitClocks, EachDigitShowsItsTenthOfTheStripAndTheStripFollowsTheThresholds)
{
    DigitClock* clock = NewClock();
    clock->Setup(green, 2, 0, 0, 0, CLOCK_HIDE_LEADING_ZEROS, nullptr);
    clock->UpdateThreshold(10, red);
    clock->SetValue(9);
    EXPECT_EQ(clock->GetCurrentStrip().resourceId, green.resourceId);
    ImageRef nine = clock->GlyphOf(9);
    EXPECT_EQ(nine.x, 9 * 13);
    EXPECT_EQ(nine.width, 13);
    clock->SetValue(10);
    EXPECT_EQ(clock->GetCurrentStrip().resourceId, red.resourceId);
    clock->UpdateThreshold(10, green);
    clock->Refresh();
    EXPECT_EQ(clock->GetCurrentStrip().resourceId, green.resourceId) << "the same threshold is replaced";
}

TEST_F(DigitClocks, ACountdownStopsAtZero)
{
    DigitClock* clock = NewClock();
    clock->Setup(green, 2, 0, 0, 0, CLOCK_HIDE_LEADING_ZEROS, nullptr);
    clock->SetValue(2);
    clock->SetStep(-1);
    for (int i = 0; i < 4; ++i)
        clock->Tick();
    EXPECT_EQ(clock->GetValue(), 0u);
    clock->SetStep(1);
    clock->Tick();
    EXPECT_EQ(clock->GetValue(), 1u);
}

TEST_F(DigitClocks, GlyphsAreFoundByTheirFirstTwoBytes)
{
    DigitClock* clock = NewClock();
    clock->Setup(green, 2, 0, 0, 0, 0, nullptr);
    ImageRef fen = scene.GetImageFrame("fen", 0);
    clock->SetGlyph("积分", fen);
    EXPECT_EQ(clock->FindGlyph("积").resourceId, fen.resourceId);
    EXPECT_EQ(GlyphKey("积"), GlyphKey("积分"));
    EXPECT_EQ(GlyphKey("a"), 'a' | 0x8000);
    EXPECT_EQ(clock->FindGlyph("分").resourceId, 0);
    EXPECT_EQ(clock->FindGlyph("7").x, 7 * 13) << "a digit comes from the strip";
}

TEST_F(DigitClocks, TheUnitStandsAfterTheLastDigitAndTheSignBeforeTheFirst)
{
    DigitClock* clock = NewClock();
    clock->Setup(green, 4, 20, 20, 0, CLOCK_HIDE_LEADING_ZEROS, nullptr);
    clock->SetGlyph("分", scene.GetImageFrame("fen", 0));
    clock->SetGlyph("-", scene.GetImageFrame("minus", 0));
    clock->SetValue(12);
    clock->SetAffixGaps(3, 5);
    clock->SetUnit("分");
    clock->SetSign("-");
    ImageEntity* unit = clock->GetUnitSprite();
    ImageEntity* sign = clock->GetSignSprite();
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(unit->GetWidth(), 26);
    // Two digits centred on 100: the last at 110, the first at 90.
    EXPECT_EQ(unit->GetX(), 110 + (26 + 20) / 2 + 5);
    EXPECT_EQ(sign->GetX(), 70 + 20 - 3 - 10);
    EXPECT_TRUE(unit->IsVisible());
    EXPECT_EQ(unit->GetY(), 50);
    clock->SetUnit("无");
    EXPECT_EQ(clock->GetUnitSprite(), unit) << "no glyph: nothing changes";
}

TEST_F(DigitClocks, TheAnglePutsTheDigitsBackAroundTheAnchor)
{
    DigitClock* clock = NewClock();
    clock->Setup(green, 2, 20, 20, 0, 0, nullptr);
    clock->SetAngle(90.0);
    clock->SetValue(42);
    EXPECT_DOUBLE_EQ(clock->GetFrame()->GetAngle(), 90.0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(clock->GetDigitSprite(i)->GetX(), 100) << "turned onto the anchor's vertical";
}
