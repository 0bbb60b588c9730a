// A hand's start and end on the table: the day's hand count in the program's INI, the flip
// card on the deck, the level panel and the display names of points and cards.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageEntity.h"
#include "engine/gfx/DrawContent.h"
#include "engine/resources/TextStyle.h"
#include "game/CardSprite.h"
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

constexpr int64_t kFirstOfJuly2015Noon = 1435752000000LL;
constexpr int64_t kDay = 24 * 3600 * 1000LL;

class HandStart : public TableSceneTest {
protected:
    std::string TodayKey()
    {
        SYSTEMTIME today {};
        GetLocalTime(&today);
        return static_cast<LPCSTR>(TableScene::BoutCountKey(theApp.GetUserId(), today));
    }
    int Stored(const std::string& key)
    {
        return static_cast<int>(GetPrivateProfileInt("BOUTCOUNT", key.c_str(), -1, theApp.GetIniPath()));
    }
};

// Whether the canvas pixel is drawn (not the transparent key).
bool Drawn(const CanvasEntity* canvas, int x, int y)
{
    const vinq::gfx::CanvasBuffer* buffer = canvas->GetBuffer();
    return (buffer->pixels[y * buffer->width + x] >> 24) != 0;
}

} // namespace

TEST(BoutCount, TheKeyIsTheUserAndTheDate)
{
    SYSTEMTIME date {};
    date.wYear = 2015;
    date.wMonth = 7;
    date.wDay = 1;
    EXPECT_STREQ(TableScene::BoutCountKey(12345, date), "12345At20150701");
}

TEST_F(HandStart, TheDayCounterCountsUpAndANewDayStartsAtOne)
{
    Start();
    PlatformClock::SetEpochMs(kFirstOfJuly2015Noon);
    const std::string first = TodayKey();
    WritePrivateProfileString("BOUTCOUNT", first.c_str(), nullptr, theApp.GetIniPath());
    EXPECT_EQ(scene->CountHandOfDay(), 1);
    EXPECT_EQ(scene->CountHandOfDay(), 2);
    EXPECT_EQ(Stored(first), 2);
    PlatformClock::SetEpochMs(kFirstOfJuly2015Noon + kDay);
    const std::string next = TodayKey();
    ASSERT_NE(next, first);
    WritePrivateProfileString("BOUTCOUNT", next.c_str(), nullptr, theApp.GetIniPath());
    EXPECT_EQ(scene->CountHandOfDay(), 1);
    EXPECT_EQ(Stored(first), 2) << "the earlier day's key stays";
}

TEST_F(HandStart, TheFlipCardLiesSmallOnTheDeckOnlyWhenTheRecordCarriesOne)
{
    theApp.m_nChairNo = 1;
    Start();
    CardSprite* flip = scene->GetFlipCard();
    theApp.Table().info.nFirstCard = -1;
    scene->ShowFlipCard();
    EXPECT_NE(flip->state, CARD_PLAYED);
    theApp.Table().info.nFirstCard = 300;
    scene->ShowFlipCard();
    EXPECT_NE(flip->state, CARD_PLAYED) << "a code off the packs is no flip card";

    theApp.Table().info.nFirstCard = Card(7, HEARTS);
    scene->ShowFlipCard();
    const ImageEntity* image = flip->GetImage();
    EXPECT_TRUE(image->IsVisible());
    EXPECT_EQ(flip->code, Card(7, HEARTS));
    EXPECT_EQ(flip->owner, 3) << "the partner's chair";
    EXPECT_EQ(flip->smallFace, 1);
    EXPECT_EQ(image->GetX(), kWidth / 2 - 27);
    EXPECT_EQ(image->GetY(), kHeight / 2 - 8);
    EXPECT_EQ(image->GetWidth(), 49);
    EXPECT_EQ(image->GetHeight(), 67);
    scene->HideFlipCard();
    EXPECT_EQ(flip->state, CARD_HIDDEN);
    EXPECT_FALSE(image->IsVisible());
}

TEST_F(HandStart, TheLevelPanelDrawsTheHeartOfTheLevelWithItsBorders)
{
    Start();
    theApp.Table().info.nLevels[0] = 12;
    theApp.Table().info.nLevels[3] = 5;
    theApp.Table().info.nMultiplier = 20;
    struct Case {
        int level;
        bool column97;
    };
    for (const Case c : { Case { 11, false }, Case { 4, true } }) {
        theApp.Table().info.nCurrentLevel = c.level;
        scene->ShowLevelPanel();
        const CanvasEntity* panel = scene->GetLevelPanel();
        EXPECT_TRUE(Drawn(panel, 10, 10)) << "本局打";
        EXPECT_TRUE(Drawn(panel, 88, 10)) << "the heart card";
        EXPECT_TRUE(Drawn(panel, 88, 28)) << "the bottom border";
        EXPECT_TRUE(Drawn(panel, 95, 10)) << "the right border";
        EXPECT_EQ(Drawn(panel, 97, 10), c.column97) << "the right border's place, level " << c.level;
    }
    EXPECT_EQ(scene->GetBaseScoreDigits()->GetValue(), 20u);
    EXPECT_TRUE(scene->GetBaseScoreDigits()->IsVisible());
    const CanvasEntity* text = scene->GetLevelText();
    EXPECT_EQ(text->GetBuffer()->textStyle.weight, 700);
    EXPECT_TRUE(Drawn(text, 0, 0)) << "the border";
}

TEST(CardNames, PointsAndCardsByTheirChatNames)
{
    const std::pair<int, const char*> points[] = { { 1, "2" }, { 9, "10" }, { 10, "J" }, { 11, "Q" }, { 12, "K" },
        { 13, "A" }, { 14, "<c=255>小王" }, { 15, "<c=255>大王" }, { 0, "" }, { 16, "" } };
    for (const auto& [point, name] : points)
        EXPECT_STREQ(TableScene::PointName(point), name) << point;
    const std::pair<int, const char*> codes[] = { { Card(9, HEARTS), "<c=255>红桃10" },
        { Card(1, SPADES, 1), "<c=0>黑桃2" }, { Card(12, CLUBS), "<c=0>梅花K" }, { Card(13, DIAMONDS), "<c=255>方块A" },
        { SMALL_JOKER, "<c=255>小王" }, { BIG_JOKER + 54, "<c=255>大王" } };
    for (const auto& [code, name] : codes)
        EXPECT_STREQ(TableScene::CardName(code), name) << code;
}
