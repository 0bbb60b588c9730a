// The table scene's own row: its order by point or by suit, the player's groups and the bomb
// arrangement that groups the most bombs the hand can hold at once.
#include "game/TableScene.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "engine/core/ImageButton.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "platform/base/Profile.h"
#include "rules/TableHelpers.h"

using namespace vinq::game;

namespace {

// Builds the display order of the player's own hand cards and the buttons that go with it.
// ArrangeHand is the centre: it splits the hand into grouped and other cards, orders both and
// gives them positions along one row. For the bomb order it hands over to ArrangeBombs, which runs
// a memoised recursive search over the scene's hints, marks the found cards as grouped and calls
// ArrangeHand again to lay them out. The sort toggle and the end of arranging clear the grouped
// marks first, so their layout starts from ungrouped cards. Card lists are arrays of HAND_SLOTS
// codes without gaps, filled up with -1.
constexpr int SORT_BY_BOMBS = 2;
constexpr int SORT_BY_SUIT = 3;
constexpr int OWN_ROW_SPACING = 15;

struct BombKind {
    int type;
    int weight;
};

// Heavier kinds first: a path takes its kinds in this order.
constexpr BombKind kBombKinds[] = {
    { CARDTYPE_FOUR_JOKERS, 30 },
    { CARDTYPE_BIG_BOMB, 20 },
    { CARDTYPE_STRAIGHT_FLUSH, 10 },
    { CARDTYPE_BOMB, 0 },
};

// The unsigned cast rejects negative codes too: -1 becomes a huge number and fails the same
// comparison.
bool KnownFace(const CardSprite* card) { return static_cast<unsigned>(card->code) < static_cast<unsigned>(CARD_COUNT); }

// Gives the cards the positions first, first + 1, ... in their order and redraws them.
void Number(const std::vector<CardSprite*>& cards, int first)
{
    for (CardSprite* card : cards) {
        card->position = first++;
        card->Update();
    }
}

void ByPosition(std::vector<CardSprite*>& cards)
{
    std::stable_sort(cards.begin(), cards.end(), [](const CardSprite* a, const CardSprite* b) { return a->position < b->position; });
}

// Takes the first occurrence of each of the n codes out of the list and closes the gaps.
void RemoveCodes(int* list, const int* codes, int n)
{
    for (int i = 0; i < n; ++i) {
        int* at = std::find(list, list + HAND_SLOTS, codes[i]);
        if (at != list + HAND_SLOTS)
            *at = -1;
    }
    // Closing the gaps matters because AppendCodes writes at the index CountCards gives, which
    // must be the first free slot.
    TableScene::CompactAbove(list, HAND_SLOTS, -1);
}

// Appends the n codes after the last card of the list.
void AppendCodes(int* list, const int* codes, int n)
{
    int end = TableScene::CountCards(list);
    // Codes that do not fit are dropped, never written past the last slot.
    for (int i = 0; i < n && end < HAND_SLOTS; ++i)
        list[end++] = codes[i];
}

// The best arrangement below one step of the search, counted from that step: the most bombs,
// then the highest score, and among equals the first one met. It depends only on the hand as
// it stands (its order picks the cards) and the heaviest kind still allowed, so each such
// state is searched once.
struct BombArrangement {
    int depth { 0 };
    int score { 0 };
    // Has no initial value, so ExploreBombs fills it with -1 before anything is appended.
    std::array<int, HAND_SLOTS> cards;
};

using BombMemo = std::map<std::array<int, HAND_SLOTS + 1>, BombArrangement>;

BombArrangement ExploreBombs(TableScene& scene, int* hand, int allowedType, BombMemo& memo)
{
    std::array<int, HAND_SLOTS + 1> key;
    // The key is copied before the loop, because trying a bomb moves its cards to the end of the
    // hand and so changes the order.
    std::copy_n(hand, HAND_SLOTS, key.begin());
    key[HAND_SLOTS] = allowedType;
    if (auto known = memo.find(key); known != memo.end())
        return known->second;

    BombArrangement best;
    best.cards.fill(-1);
    bool any = false;
    for (const BombKind& kind : kBombKinds) {
        // Only the same kind or a lower type number may follow, so a set of bombs is not tried
        // again with its kinds in another order.
        if (kind.type > allowedType)
            continue;
        int found[HAND_SLOTS];
        int k = 0;
        for (int more = scene.FindHint(hand, found, CardCombination {}, kind.type, 1); more; ++k) {
            // Must be saved before the recursion, whose own FindHint calls move the last hint on;
            // the next search at this level continues from it.
            const CardCombination tried = scene.GetLastHint();
            const int n = TableScene::CountCards(found);
            RemoveCodes(hand, found, n);
            const BombArrangement below = ExploreBombs(scene, hand, kind.type, memo);
            AppendCodes(hand, found, n);
            const int depth = 1 + below.depth;
            // The k-th hint of a kind, counted from 0, adds k to the weight: the third straight
            // flush tried here gives 10 + 2 = 12, plus the score below.
            const int score = kind.weight + k + below.score;
            // The count of bombs outranks the score, so two plain bombs beat a single four-joker
            // bomb in spite of its weight of 30.
            if (!any || depth > best.depth || (depth == best.depth && score > best.score)) {
                any = true;
                best.depth = depth;
                best.score = score;
                best.cards.fill(-1);
                // This bomb's cards go in front of those found below it, so the cards of each bomb
                // stay side by side in the list and later in the row.
                AppendCodes(best.cards.data(), found, n);
                AppendCodes(best.cards.data(), below.cards.data(), TableScene::CountCards(below.cards.data()));
            }
            more = scene.FindHint(hand, found, tried, kind.type, 1);
        }
    }
    memo.emplace(key, best);
    return best;
}

} // namespace

// Works in place and keeps the order; the write index never passes the read index. With threshold
// -1, {5, -1, 9, -1} becomes {5, 9, -1, -1} and the result is 2.
int TableScene::CompactAbove(int* values, int count, int threshold)
{
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (values[i] > threshold)
            values[kept++] = values[i];
    std::fill(values + kept, values + count, threshold);
    return kept;
}

void TableScene::ArrangeHand(int sortType)
{
    std::vector<CardSprite*> grouped;
    std::vector<CardSprite*> others;
    int leftX = 10000;
    int rowY = 0;
    for (CardSprite* card : m_cards) {
        if (card->owner != OwnChair() || card->state != CARD_IN_HAND)
            continue;
        // The leftmost own card sets the origin of the whole row, and its y is given to every card
        // placed.
        if (card->x < leftX) {
            leftX = card->x;
            rowY = card->y;
        }
        (card->grouped ? grouped : others).push_back(card);
    }
    UpdateArrangeButtons(1);
    ByPosition(grouped);
    if (sortType == SORT_BY_BOMBS) {
        // Closes up the positions to 0 to g - 1, since ArrangeBombs numbers the new bomb cards
        // from g onwards.
        Number(grouped, 0);
        ArrangeBombs();
        return;
    }
    const int level = GetCurrentLevel();
    auto key = [sortType, level](const CardSprite* card) {
        if (!KnownFace(card))
            return 0;
        if (sortType == SORT_BY_POINT)
            return CardLevelSortKey(card->code, level);
        // Suit outweighs value: suit 3 with value 9 gives 3009 and stands before suit 2 with value
        // 12, which gives 2012.
        return CardLevelValue(card->code, level) + 1000 * CardSuit(card->code);
    };
    if (sortType == SORT_BY_POINT || sortType == SORT_BY_SUIT)
        std::stable_sort(others.begin(), others.end(), [&key](const CardSprite* a, const CardSprite* b) { return key(a) > key(b); });
    else
        ByPosition(others);
    const int g = static_cast<int>(grouped.size());
    auto place = [leftX, rowY](CardSprite* card, int position) {
        card->position = position;
        card->x = leftX + OWN_ROW_SPACING * position;
        card->y = rowY;
        card->Update();
    };
    for (int i = 0; i < g; ++i)
        place(grouped[i], i);
    // Position g stays empty as a gap between groups and the rest. With leftX 100 and four grouped
    // cards, these stand at 100 to 145 and the others begin at 175.
    for (int i = 0; i < static_cast<int>(others.size()); ++i)
        place(others[i], g + 1 + i);
}

void TableScene::UpdateArrangeButtons(int show)
{
    ImageButton* start = m_buttons[BUTTON_ARRANGE_START];
    ImageButton* end = m_buttons[BUTTON_ARRANGE_END];
    if (!start || !end)
        return;
    if (!show) {
        start->Hide();
        end->Hide();
        return;
    }
    // Without a visible sort button both arrange buttons are left as they are.
    if (!IsButtonVisible(BUTTON_SUIT_SORT))
        return;
    bool selected = false;
    bool grouped = false;
    for (const CardSprite* card : m_cards) {
        if (card->owner != OwnChair() || card->state != CARD_IN_HAND || !KnownFace(card))
            continue;
        selected |= card->selected != 0;
        grouped |= card->grouped != 0;
    }
    // A selection brings up the start button even when groups exist; the end button needs groups
    // and no selected card.
    if (selected || !grouped) {
        start->Show();
        end->Hide();
    } else {
        end->Show();
        start->Hide();
    }
}

void TableScene::ToggleSortType()
{
    m_bombSortMode = 0;
    m_prevSortType = m_sortType;
    // Any order other than by suit, not just by point, switches to suit.
    m_sortType = m_sortType == SORT_BY_SUIT ? SORT_BY_POINT : SORT_BY_SUIT;
    if (ImageButton* sort = m_buttons[BUTTON_SUIT_SORT])
        sort->SetImage(m_sortType == SORT_BY_POINT ? "花色排序按钮" : "排序按钮");
    for (CardSprite* card : m_cards)
        if (card->owner == OwnChair() && card->state == CARD_IN_HAND)
            card->grouped = 0;
    CString value;
    value.Format("%d", m_sortType);
    WritePrivateProfileString("GAMESET", "SortType", value, App().GetIniPath());
    ArrangeHand(m_sortType);
    GetObjectManager().GetSoundPlayer().PlaySoundFile("snd_sort");
}

void TableScene::EndArranging()
{
    for (CardSprite* card : m_cards)
        if (card->owner == OwnChair() && card->state == CARD_IN_HAND)
            card->grouped = 0;
    m_bombSortMode = 0;
    ArrangeHand(m_sortType);
    GetObjectManager().GetSoundPlayer().PlaySoundFile("snd_sort");
}

void TableScene::ArrangeBombs()
{
    int hand[HAND_SLOTS];
    CollectUngrouped(hand);
    int work[HAND_SLOTS];
    int best[HAND_SLOTS];
    FillMinusOne(work, HAND_SLOTS);
    FillMinusOne(best, HAND_SLOTS);
    int bestDepth = 0;
    int bestScore = 0;
    SearchBombs(hand, work, CARDTYPE_FOUR_JOKERS, 0, &bestDepth, 0, &bestScore, best);

    int g = 0;
    for (const CardSprite* card : m_cards)
        g += card->owner == OwnChair() && card->state == CARD_IN_HAND && card->grouped;
    for (int i = 0; i < HAND_SLOTS && best[i] != -1; ++i) {
        for (CardSprite* card : m_cards) {
            // A code can occur twice in the list. Marking the sprite as grouped makes the second
            // occurrence take another sprite.
            if (card->owner == OwnChair() && card->state == CARD_IN_HAND && !card->grouped && card->code == best[i]) {
                card->position = g++;
                card->grouped = 1;
                break;
            }
        }
    }
    // Passing 0 instead of SORT_BY_BOMBS stops the two methods from calling each other without
    // end; the new groups are then sorted by the positions just given.
    ArrangeHand(0);
    m_lastHint = CardCombination {};
}

// work, depth and score describe bombs already chosen, and the result is added to them. The best
// values change only on a strict improvement, so a hand without bombs leaves bestList untouched.
// The hand keeps its cards but may come back in another order.
void TableScene::SearchBombs(int* hand, int* work, int allowedType, int depth, int* bestDepth, int score,
    int* bestScore, int* bestList)
{
    BombMemo memo;
    const BombArrangement found = ExploreBombs(*this, hand, allowedType, memo);
    if (depth + found.depth > *bestDepth || (depth + found.depth == *bestDepth && score + found.score > *bestScore)) {
        std::copy_n(work, HAND_SLOTS, bestList);
        AppendCodes(bestList, found.cards.data(), CountCards(found.cards.data()));
        *bestDepth = depth + found.depth;
        *bestScore = score + found.score;
    }
}
