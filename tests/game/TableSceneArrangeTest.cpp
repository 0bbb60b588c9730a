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
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

// Tells which picture an entity shows, or 0 when it has no content. The payload is cast unchecked,
// so pass only entities that draw an image.
int ImageId(const Entity* entity)
{
    const DrawContent* content = entity->GetContent();
    return content ? static_cast<const vinq::gfx::ImagePayload*>(content->payload)->id : 0;
}

// Fixture that deals a chosen own row and reads it back by position, so a test can state the
// expected order as a plain list of codes.
class Arrange : public TableSceneTest {
protected:
    // The codes dealt to the own chair (0) in the given row order.
    void Deal(int level, std::initializer_list<int> codes)
    {
        // The scene has to be started before its cards can be filled, and the level has to stand
        // before any arranging, because it decides which cards rank right under the jokers.
        Start();
        theApp.Table().info.nCurrentLevel = level;
        int i = 0;
        for (int code : codes) {
            // Sprite i carries whatever code comes i-th, so a sprite's index says nothing about
            // its face here. Tests look cards up with Find.
            CardSprite* card = scene->GetCard(i);
            card->code = code;
            card->owner = 0;
            card->view = 0;
            card->state = CARD_IN_HAND;
            card->position = i;
            // One place more than there are cards, for the empty slot an arranged row keeps.
            card->rowCount = static_cast<int>(codes.size()) + 1;
            card->Update();
            ++i;
        }
    }
    // Gives the first sprite in a hand with this code, or null. The tests use the result
    // unchecked, so they ask only for codes they have dealt.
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
        // Keyed by position, which sorts the row and exposes its gaps: cards at 1 and 2 read back
        // as -2, a, b. Two cards at one position would show as one, making the row too short or
        // leaving a gap.
        std::map<int, int> byPosition;
        for (int i = 0; i < CARD_COUNT; ++i) {
            const CardSprite* card = scene->GetCard(i);
            if (card->owner == 0 && card->state == CARD_IN_HAND)
                byPosition[card->position] = card->code;
        }
        std::vector<int> row;
        // Without this, rbegin on an empty map would be undefined.
        if (byPosition.empty())
            return row;
        // The count check keeps operator[] from inserting a zero code for an empty position. The
        // gap is -2 because -1 already stands for an unknown face.
        for (int p = 0; p <= byPosition.rbegin()->first; ++p)
            row.push_back(byPosition.count(p) ? byPosition[p] : -2);
        return row;
    }
};

} // namespace

TEST_F(Arrange, ByPointAndBySuitAtLevelFive)
{
    const int level = 4; // the "5"s
    // Points run one below the printed number: 1 is a 2, 4 is a 5, 12 is a king and 13 an ace. The
    // deal is shuffled so that no expected order is there by chance.
    Deal(level, { Card(1, DIAMONDS), Card(level, CLUBS), Card(13, SPADES), BIG_JOKER, Card(level, DIAMONDS),
                    Card(12, HEARTS), Card(level, SPADES), SMALL_JOKER, Card(level, HEARTS) });
    // By point: jokers, then the 5s because they are the level cards, then ace, king and 2. Equal
    // points go spades, hearts, clubs, diamonds.
    scene->ArrangeHand(1);
    EXPECT_EQ(Row(), (std::vector<int> { -2, BIG_JOKER, SMALL_JOKER, Card(level, SPADES), Card(level, HEARTS),
                         Card(level, CLUBS), Card(level, DIAMONDS), Card(13, SPADES), Card(12, HEARTS), Card(1, DIAMONDS) }));
    // By suit: the jokers still lead, then each suit in turn with its level card ahead of even the
    // ace, as in 5 and ace of spades.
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
    // The positions of grouped cards only give their order. 20 and 30 lie far beyond this row, yet
    // the block must come out at 0 and 1, with slot 2 empty and the loose cards from 3 on.
    Find(Card(7, DIAMONDS))->grouped = 1;
    Find(Card(7, DIAMONDS))->position = 20;
    Find(Card(2, SPADES))->grouped = 1;
    Find(Card(2, SPADES))->position = 30;
    scene->ArrangeHand(1);
    EXPECT_EQ(Row(), (std::vector<int> { Card(7, DIAMONDS), Card(2, SPADES), -2, Card(13, CLUBS), Card(9, HEARTS), Card(3, SPADES) }));
    // The row places itself from the positions: the grouped block on the left, then the gap.
    const int x0 = Find(Card(7, DIAMONDS))->GetImage()->GetX();
    // Neighbouring positions are 15 pixels apart, so position 1 lies 15 from the first card and
    // position 3, behind the gap, 45.
    EXPECT_EQ(Find(Card(2, SPADES))->GetImage()->GetX() - x0, 15);
    EXPECT_EQ(Find(Card(13, CLUBS))->GetImage()->GetX() - x0, 45);

    // Ending the arranging dissolves the block: its cards are sorted in with the rest and the
    // empty slot returns to the front.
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
    // Nothing is selected or grouped, which would normally offer the start button. The hidden sort
    // toggle alone holds it back.
    scene->UpdateArrangeButtons(1);
    EXPECT_FALSE(start->IsVisible()) << "a looker's table: the toggle is hidden";
    EXPECT_FALSE(end->IsVisible());

    sort->Show();
    // A selection decides first and offers start, even beside a group. Without one, a group offers
    // end, and an untouched row offers start.
    struct Case {
        int selected, grouped, start, end;
    } cases[] = { { 0, 0, 1, 0 }, { 1, 0, 1, 0 }, { 0, 1, 0, 1 }, { 1, 1, 1, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " grouped " << c.grouped);
        // Both flags are written for every case, so nothing carries over from the case before.
        Find(Card(2, SPADES))->selected = c.selected;
        Find(Card(9, HEARTS))->grouped = c.grouped;
        scene->UpdateArrangeButtons(1);
        EXPECT_EQ(start->IsVisible() != 0, c.start != 0);
        EXPECT_EQ(end->IsVisible() != 0, c.end != 0);
    }
    // The last case left a selected and a grouped card, so the argument 0 has to hide both buttons
    // regardless of them.
    scene->UpdateArrangeButtons(0);
    EXPECT_FALSE(start->IsVisible());
    EXPECT_FALSE(end->IsVisible());
}

TEST_F(Arrange, TheToggleFlipsTheOrderItsImageAndTheSetting)
{
    Deal(4, { Card(2, SPADES), Card(9, HEARTS), Card(13, CLUBS) });
    // One card is grouped to show that toggling drops groups: it must come back sorted, behind the
    // empty slot.
    Find(Card(2, SPADES))->grouped = 1;
    const CString ini = theApp.GetIniPath();
    ImageButton* sort = scene->GetButton(BUTTON_SUIT_SORT);

    scene->ToggleSortType();
    EXPECT_EQ(scene->GetSortType(), 3);
    // The default of 0 is neither sort type, so a setting that was never written fails here.
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "SortType", 0, ini), 3u);
    // The button shows the order a press would lead to: while the row is sorted by suit it wears
    // the other order's picture, and the suit picture returns with type 1.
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
    // The straight flush would run through the hearts from 5 to 9, taking a card from each bomb
    // and leaving two triples. One combination then stands against two, and the number of
    // combinations counts first.
    Deal(1, { Card(4, SPADES), Card(4, HEARTS), Card(4, CLUBS), Card(4, DIAMONDS), Card(8, SPADES), Card(8, HEARTS),
                Card(8, CLUBS), Card(8, DIAMONDS), Card(5, HEARTS), Card(6, HEARTS), Card(7, HEARTS), Card(13, SPADES) });
    scene->ArrangeHand(2);
    const std::vector<int> row = Row();
    // Twelve cards and the gap. Fatal, because the ranges below index into the row.
    ASSERT_EQ(row.size(), 13u);
    // The later bomb of the first level wins the tie: the 9s, then the 5s.
    auto sorted = [](std::vector<int> codes) {
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    // Taking the 9s first scores 1, as they are the second find, and the 5s add 0; the other way
    // round gives 0 + 0. Only the set is compared, since the order inside a bomb is not what is
    // tested.
    EXPECT_EQ(sorted(std::vector<int>(row.begin(), row.begin() + 4)), sorted(nines));
    EXPECT_EQ(sorted(std::vector<int>(row.begin() + 4, row.begin() + 8)), sorted(fives));
    EXPECT_EQ(row[8], -2);
    for (int code : fives)
        EXPECT_EQ(Find(code)->grouped, 1);
    EXPECT_EQ(Find(Card(5, HEARTS))->grouped, 0);
    // The search runs through many hints, and none of them may stay behind as the last hint.
    EXPECT_EQ(scene->GetLastHint().nType, 0);

    scene->EndArranging();
    EXPECT_EQ(Row()[0], -2);
    for (int i = 0; i < CARD_COUNT; ++i)
        EXPECT_EQ(scene->GetCard(i)->grouped, 0);
}

namespace {

// The search written plainly, step by step, to hold the scene's shortcut to its results.
struct PlainBombSearch {
    explicit PlainBombSearch(TableScene& s)
        : scene(s)
    {
    }
    TableScene& scene;
    // Combinations taken in the best arrangement so far. Score matters only between equal depths.
    int bestDepth { 0 };
    int bestScore { 0 };
    // The codes of that arrangement in the order they were taken, without a closing -1.
    std::vector<int> best;

    // Takes one combination, searches the remaining cards, puts the cards back and tries the next.
    // On return, hand holds the same cards, perhaps in another order, and work is as it was.
    void Search(std::vector<int>& hand, std::vector<int>& work, int allowed, int depth, int score)
    {
        // Type masks from the highest down, with the score each adds.
        const std::pair<int, int> kinds[] = { { 0x80000, 30 }, { 0x8000, 20 }, { 0x4000, 10 }, { 0x1000, 0 } };
        for (const auto& [type, weight] : kinds) {
            // Below a taken combination only the same or lower types are tried, so one set of
            // combinations is not searched again in every order of types.
            if (type > allowed)
                continue;
            int found[HAND_SLOTS];
            int k = 0;
            // The first call has nothing to beat; each later one asks for something beating the
            // previous find, which walks upward through the type. k counts these steps and is
            // added to the score, so later finds are preferred in a tie of depth and weight.
            for (int more = scene.FindHint(hand.data(), found, CardCombination {}, type, 1); more; ++k) {
                // A copy, because the recursive call replaces the scene's last hint and the walk
                // must go on from this one.
                const CardCombination tried = scene.GetLastHint();
                const int n = TableScene::CountCards(found);
                for (int i = 0; i < n; ++i)
                    *std::find(hand.begin(), hand.end(), found[i]) = -1;
                // The finders read a list that ends at the first -1, so the holes left by the
                // taken cards must be closed before searching on.
                TableScene::CompactAbove(hand.data(), HAND_SLOTS, -1);
                const size_t mark = work.size();
                work.insert(work.end(), found, found + n);
                Search(hand, work, type, depth + 1, score + weight + k);
                work.resize(mark);
                // The taken cards return behind the remaining ones, where removing them left
                // exactly enough free slots.
                std::copy(found, found + n, hand.begin() + TableScene::CountCards(hand.data()));
                more = scene.FindHint(hand.data(), found, tried, type, 1);
            }
        }
        // Strictly better only, so the first of equal arrangements stays. Checking every node and
        // not just the leaves is harmless: a deeper result has already been recorded by then.
        if (depth > bestDepth || (depth == bestDepth && score > bestScore)) {
            best = work;
            bestDepth = depth;
            bestScore = score;
        }
    }
};

} // namespace

TEST_F(Arrange, TheBombSearchFindsWhatThePlainSearchFinds)
{
    struct Case {
        const char* name;
        int level;
        std::vector<int> cards;
    };
    std::vector<Case> cases = {
        { "six bombs, two wild", 1, Quads({ 2, 3, 4, 5, 6, 7 }) },
        { "four bombs, two wild, four jokers", 1, Quads({ 3, 5, 9, 11 }) },
        { "the two bombs beside the straight flush", 1, Quads({ 4, 8 }) },
    };
    // At level 1 the wild card is the heart 2, here from both decks. The third argument picks the
    // second deck, whose jokers are 54 higher.
    cases[0].cards.insert(cases[0].cards.end(), { Card(1, HEARTS), Card(1, HEARTS, 1), BIG_JOKER });
    cases[1].cards.insert(cases[1].cards.end(),
        { Card(1, HEARTS), Card(1, HEARTS, 1), SMALL_JOKER, BIG_JOKER, SMALL_JOKER + 54, BIG_JOKER + 54, Card(5, HEARTS, 1) });
    cases[2].cards.insert(cases[2].cards.end(), { Card(5, HEARTS), Card(6, HEARTS), Card(7, HEARTS), Card(13, SPADES) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.Table().info.nCurrentLevel = c.level;
        std::vector<int> hand(HAND_SLOTS, -1);
        std::copy(c.cards.begin(), c.cards.end(), hand.begin());

        PlainBombSearch plain(*scene);
        // The search reorders its list, so the scene's own search gets the untouched hand.
        std::vector<int> plainHand = hand;
        std::vector<int> plainWork;
        plain.Search(plainHand, plainWork, 0x80000, 0, 0);

        const BombSearchResult found = SearchBombsFromEmpty(*scene, hand);
        EXPECT_EQ(found.depth, plain.bestDepth);
        EXPECT_EQ(found.score, plain.bestScore);
        // Padded to the scene's full list length. The comparison is by order, so both searches
        // must agree on the sequence of picks and not merely on the cards.
        plain.best.resize(HAND_SLOTS, -1);
        EXPECT_EQ(found.best, plain.best);
        // Keeps the case from passing because both searches found next to nothing.
        EXPECT_GE(found.depth, 2);
    }
}

TEST_F(Arrange, CompactAboveClosesTheGaps)
{
    // Values above the limit move to the front in their order, the freed places take the limit,
    // and the result is how many were kept.
    int values[] = { 5, -1, 7, -1 };
    EXPECT_EQ(TableScene::CompactAbove(values, 4, -1), 2);
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int> { 5, 7, -1, -1 }));
    int none[] = { -1, -1 };
    EXPECT_EQ(TableScene::CompactAbove(none, 2, -1), 0);
}
