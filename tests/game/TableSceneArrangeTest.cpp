// The own row's order: by point and by suit at a level, groups kept on the left, the arranging
// buttons, the sort toggle and its setting, and the bomb arrangement.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/gfx/DrawContent.h"
#include "game/CardSprite.h"
#include "platform/base/Profile.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;

namespace {

constexpr int DIAMONDS = 0;
constexpr int CLUBS = 1;
constexpr int HEARTS = 2;
constexpr int SPADES = 3;
constexpr int SMALL_JOKER = 52;
constexpr int BIG_JOKER = 53;

constexpr int Card(int point, int suit, int pack = 0) { return pack * 54 + suit * 13 + point - 1; }

int ImageId(const Entity* entity)
{
    const DrawContent* content = entity->GetContent();
    return content ? static_cast<const vinq::gfx::ImagePayload*>(content->payload)->id : 0;
}

class Arrange : public TableSceneTest {
protected:
    // The codes dealt to the own chair (0) in the given row order.
    void Deal(int level, std::initializer_list<int> codes)
    {
        Start();
        theApp.Table().info.nCurrentLevel = level;
        int i = 0;
        for (int code : codes) {
            CardSprite* card = scene->GetCard(i);
            card->code = code;
            card->owner = 0;
            card->view = 0;
            card->state = CARD_IN_HAND;
            card->position = i;
            card->rowCount = static_cast<int>(codes.size()) + 1;
            card->Update();
            ++i;
        }
    }
    CardSprite* Find(int code)
    {
        for (int i = 0; i < CARD_COUNT; ++i)
            if (scene->GetCard(i)->code == code && scene->GetCard(i)->state == CARD_IN_HAND)
                return scene->GetCard(i);
        return nullptr;
    }
    // The own row from position 0, -2 for an empty position.
    std::vector<int> Row()
    {
        std::map<int, int> byPosition;
        for (int i = 0; i < CARD_COUNT; ++i) {
            const CardSprite* card = scene->GetCard(i);
            if (card->owner == 0 && card->state == CARD_IN_HAND)
                byPosition[card->position] = card->code;
        }
        std::vector<int> row;
        if (byPosition.empty())
            return row;
        for (int p = 0; p <= byPosition.rbegin()->first; ++p)
            row.push_back(byPosition.count(p) ? byPosition[p] : -2);
        return row;
    }
};

} // namespace

TEST_F(Arrange, ByPointAndBySuitAtLevelFive)
{
    const int level = 4; // the "5"s
    Deal(level, { Card(1, DIAMONDS), Card(level, CLUBS), Card(13, SPADES), BIG_JOKER, Card(level, DIAMONDS),
                    Card(12, HEARTS), Card(level, SPADES), SMALL_JOKER, Card(level, HEARTS) });
    scene->ArrangeHand(1);
    EXPECT_EQ(Row(), (std::vector<int> { -2, BIG_JOKER, SMALL_JOKER, Card(level, SPADES), Card(level, HEARTS),
                         Card(level, CLUBS), Card(level, DIAMONDS), Card(13, SPADES), Card(12, HEARTS), Card(1, DIAMONDS) }));
    scene->ArrangeHand(3);
    EXPECT_EQ(Row(), (std::vector<int> { -2, BIG_JOKER, SMALL_JOKER, Card(level, SPADES), Card(13, SPADES),
                         Card(level, HEARTS), Card(12, HEARTS), Card(level, CLUBS), Card(level, DIAMONDS), Card(1, DIAMONDS) }));
    // Any other type keeps the order.
    scene->ArrangeHand(0);
    EXPECT_EQ(Row(), (std::vector<int> { -2, BIG_JOKER, SMALL_JOKER, Card(level, SPADES), Card(13, SPADES),
                         Card(level, HEARTS), Card(12, HEARTS), Card(level, CLUBS), Card(level, DIAMONDS), Card(1, DIAMONDS) }));
}

TEST_F(Arrange, GroupedCardsLeadInTheirOrderWithOneEmptySlotBehind)
{
    Deal(4, { Card(2, SPADES), Card(9, HEARTS), Card(13, CLUBS), Card(7, DIAMONDS), Card(3, SPADES) });
    Find(Card(7, DIAMONDS))->grouped = 1;
    Find(Card(7, DIAMONDS))->position = 20;
    Find(Card(2, SPADES))->grouped = 1;
    Find(Card(2, SPADES))->position = 30;
    scene->ArrangeHand(1);
    EXPECT_EQ(Row(), (std::vector<int> { Card(7, DIAMONDS), Card(2, SPADES), -2, Card(13, CLUBS), Card(9, HEARTS), Card(3, SPADES) }));
    // The row places itself from the positions: the grouped block on the left, then the gap.
    const int x0 = Find(Card(7, DIAMONDS))->GetImage()->GetX();
    EXPECT_EQ(Find(Card(2, SPADES))->GetImage()->GetX() - x0, 15);
    EXPECT_EQ(Find(Card(13, CLUBS))->GetImage()->GetX() - x0, 45);

    scene->EndArranging();
    EXPECT_EQ(Row(), (std::vector<int> { -2, Card(13, CLUBS), Card(9, HEARTS), Card(7, DIAMONDS), Card(3, SPADES), Card(2, SPADES) }));
}

TEST_F(Arrange, TheArrangingButtonsFollowSelectionAndGroups)
{
    Deal(4, { Card(2, SPADES), Card(9, HEARTS) });
    ImageButton* start = scene->GetButton(BUTTON_ARRANGE_START);
    ImageButton* end = scene->GetButton(BUTTON_ARRANGE_END);
    ImageButton* sort = scene->GetButton(BUTTON_SUIT_SORT);
    sort->Hide();
    start->Hide();
    end->Hide();
    scene->UpdateArrangeButtons(1);
    EXPECT_FALSE(start->IsVisible()) << "a looker's table: the toggle is hidden";
    EXPECT_FALSE(end->IsVisible());

    sort->Show();
    struct Case {
        int selected, grouped, start, end;
    } cases[] = { { 0, 0, 1, 0 }, { 1, 0, 1, 0 }, { 0, 1, 0, 1 }, { 1, 1, 1, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " grouped " << c.grouped);
        Find(Card(2, SPADES))->selected = c.selected;
        Find(Card(9, HEARTS))->grouped = c.grouped;
        scene->UpdateArrangeButtons(1);
        EXPECT_EQ(start->IsVisible() != 0, c.start != 0);
        EXPECT_EQ(end->IsVisible() != 0, c.end != 0);
    }
    scene->UpdateArrangeButtons(0);
    EXPECT_FALSE(start->IsVisible());
    EXPECT_FALSE(end->IsVisible());
}

TEST_F(Arrange, TheToggleFlipsTheOrderItsImageAndTheSetting)
{
    Deal(4, { Card(2, SPADES), Card(9, HEARTS), Card(13, CLUBS) });
    Find(Card(2, SPADES))->grouped = 1;
    const CString ini = theApp.GetIniPath();
    ImageButton* sort = scene->GetButton(BUTTON_SUIT_SORT);

    scene->ToggleSortType();
    EXPECT_EQ(scene->GetSortType(), 3);
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "SortType", 0, ini), 3u);
    EXPECT_EQ(ImageId(sort->GetImageEntity()), scene->GetImageFrame("排序按钮", 0).resourceId);
    EXPECT_EQ(Row(), (std::vector<int> { -2, Card(2, SPADES), Card(9, HEARTS), Card(13, CLUBS) })) << "groups end";

    scene->ToggleSortType();
    EXPECT_EQ(scene->GetSortType(), 1);
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "SortType", 0, ini), 1u);
    EXPECT_EQ(ImageId(sort->GetImageEntity()), scene->GetImageFrame("花色排序按钮", 0).resourceId);
    EXPECT_EQ(Row(), (std::vector<int> { -2, Card(13, CLUBS), Card(9, HEARTS), Card(2, SPADES) }));

    scene->ResetForNewHand();
    EXPECT_EQ(scene->GetSortType(), 1) << "a new hand sorts by point whatever was written";
}

TEST_F(Arrange, TwoBombsBeatOneStraightFlush)
{
    // Level 2: no wild card in this hand.
    const std::vector<int> fives = { Card(4, SPADES), Card(4, HEARTS), Card(4, CLUBS), Card(4, DIAMONDS) };
    const std::vector<int> nines = { Card(8, SPADES), Card(8, HEARTS), Card(8, CLUBS), Card(8, DIAMONDS) };
    Deal(1, { Card(4, SPADES), Card(4, HEARTS), Card(4, CLUBS), Card(4, DIAMONDS), Card(8, SPADES), Card(8, HEARTS),
                Card(8, CLUBS), Card(8, DIAMONDS), Card(5, HEARTS), Card(6, HEARTS), Card(7, HEARTS), Card(13, SPADES) });
    scene->ArrangeHand(2);
    const std::vector<int> row = Row();
    ASSERT_EQ(row.size(), 13u);
    // The later bomb of the first level wins the tie: the 9s, then the 5s.
    auto sorted = [](std::vector<int> codes) {
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    EXPECT_EQ(sorted(std::vector<int>(row.begin(), row.begin() + 4)), sorted(nines));
    EXPECT_EQ(sorted(std::vector<int>(row.begin() + 4, row.begin() + 8)), sorted(fives));
    EXPECT_EQ(row[8], -2);
    for (int code : fives)
        EXPECT_EQ(Find(code)->grouped, 1);
    EXPECT_EQ(Find(Card(5, HEARTS))->grouped, 0);
    EXPECT_EQ(scene->GetLastHint().nType, 0);

    scene->EndArranging();
    EXPECT_EQ(Row()[0], -2);
    for (int i = 0; i < CARD_COUNT; ++i)
        EXPECT_EQ(scene->GetCard(i)->grouped, 0);
}

TEST_F(Arrange, CompactAboveClosesTheGaps)
{
    int values[] = { 5, -1, 7, -1 };
    EXPECT_EQ(TableScene::CompactAbove(values, 4, -1), 2);
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int> { 5, 7, -1, -1 }));
    int none[] = { -1, -1 };
    EXPECT_EQ(TableScene::CompactAbove(none, 2, -1), 0);
}
