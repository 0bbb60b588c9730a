// The table scene's hint search and the card lists of the own hand it works on.
#include "game/TableScene.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/CardRules.h"
#include "game/CardSprite.h"
#include "rules/CardTable.h"
#include "rules/TableHelpers.h"

using namespace vinq::game;

namespace {

// One row of the hint table: type is matched with the caller's mask, beats with the type on the
// table.
struct HintFinder {
    int type;
    // The types to beat this finder may answer; an empty record always runs it.
    int beats;
    // One signature for all finders, so arguments a search does not need are ignored, as the
    // single search does. A non-zero result means the record now holds the combination found.
    int (*find)(const CCardTable&, const int* hand, const int* counts, int wild, CardCombination* record);
};

// The order is the order of preference: FindHint returns the first acceptable hit, so plain
// combinations come before bombs. A plain type answers just its own type, while the bomb rows use
// masks for what they may beat.
const HintFinder kHintFinders[] = {
    { CARDTYPE_SINGLE, CARDTYPE_SINGLE,
        [](const CCardTable& t, const int* h, const int*, int, CardCombination* r) { return t.FindSingle(h, r); } },
    { CARDTYPE_PAIR, CARDTYPE_PAIR,
        [](const CCardTable& t, const int* h, const int* c, int w, CardCombination* r) { return t.FindPair(h, c, w, r); } },
    { CARDTYPE_TRIPLE, CARDTYPE_TRIPLE,
        [](const CCardTable& t, const int* h, const int* c, int w, CardCombination* r) { return t.FindTriple(h, c, w, r); } },
    { CARDTYPE_TRIPLE_PAIR, CARDTYPE_TRIPLE_PAIR,
        [](const CCardTable& t, const int* h, const int* c, int w, CardCombination* r) {
            return t.FindTriplePair(h, c, w, r);
        } },
    { CARDTYPE_STRAIGHT, CARDTYPE_STRAIGHT,
        [](const CCardTable& t, const int* h, const int* c, int w, CardCombination* r) {
            return t.FindStraight(h, c, w, r, 5);
        } },
    { CARDTYPE_PAIR_STRAIGHT, CARDTYPE_PAIR_STRAIGHT,
        [](const CCardTable& t, const int* h, const int* c, int w, CardCombination* r) {
            return t.FindPairStraight(h, c, w, r, 3);
        } },
    { CARDTYPE_TRIPLE_STRAIGHT, CARDTYPE_TRIPLE_STRAIGHT,
        [](const CCardTable& t, const int* h, const int* c, int w, CardCombination* r) {
            return t.FindTripleStraight(h, c, w, r, 2);
        } },
    { CARDTYPE_BOMB, BEATMASK_BOMB,
        [](const CCardTable& t, const int* h, const int* c, int w, CardCombination* r) { return t.FindBomb(h, c, w, r, 0); } },
    { CARDTYPE_STRAIGHT_FLUSH, BEATMASK_STRAIGHT_FLUSH,
        [](const CCardTable& t, const int* h, const int* c, int w, CardCombination* r) {
            return t.FindStraightFlush(h, c, w, r, 5);
        } },
    { CARDTYPE_BIG_BOMB, BEATMASK_BIG_BOMB,
        [](const CCardTable& t, const int* h, const int* c, int w, CardCombination* r) {
            return t.FindBigBomb(h, c, w, r, 0);
        } },
    { CARDTYPE_FOUR_JOKERS, BEATMASK_FOUR_JOKERS,
        [](const CCardTable& t, const int* h, const int* c, int w, CardCombination* r) {
            return t.FindFourJokers(h, c, w, r);
        } },
};

// The largest big bomb the rules accept as a play.
constexpr int BIG_BOMB_MOST_CARDS = 8;

// How many leading codes a card list holds.
int LeadingCards(const int* list)
{
    // A list ends at its first -1, or at HAND_SLOTS when it is full and has no -1.
    int n = 0;
    while (n < HAND_SLOTS && list[n] != -1)
        ++n;
    return n;
}

} // namespace

// Looks for a play in the hand that beats toBeat, or for a lead when its type is 0. The finders
// run in table order until one gives a combination the rules accept. On success out and m_lastHint
// are set and 1 is returned; on failure both keep their old content.
int TableScene::FindHint(const int* hand, int* out, CardCombination toBeat, int mask, int wildAllowed)
{
    // A rules table of its own, so changing the level and the wild-card option here does not reach
    // the shared theCardTable.
    CCardTable rules(-1, -1, 1, 4, 1, 0, 3);
    const int level = GetCurrentLevel();
    rules.SetCurrentLevel(level);
    // Switched off before the cards are counted, so the counts and the finders work under the same
    // option.
    if (!wildAllowed)
        rules.SetOptionFlags(rules.GetOptionFlags() & ~OPTION_WILD_CARDS);
    int counts[POINT_SLOTS] {};
    int wild = 0;
    rules.CountByPoint(hand, counts, &wild);

    for (const HintFinder& finder : kHintFinders) {
        // A row is skipped if the caller did not ask for its type or if it cannot answer the one
        // on the table. Against a single, for example, the pair row drops out even when the mask
        // contains pairs.
        if (!(mask & finder.type) || (toBeat.nType != 0 && !(toBeat.nType & finder.beats)))
            continue;
        // A combination the play button refuses is passed over: the finder goes on above it.
        CardCombination record = toBeat;
        while (finder.find(rules, hand, counts, wild, &record)) {
            // The count limits both the checks and the copy into out, so it is held to the size of
            // a hand.
            const int n = std::clamp(static_cast<int>(record.nCount), 0, HAND_SLOTS);
            // Two kinds are refused: a wild card together with a joker, and a big bomb of nine or
            // more cards.
            const bool refused = (ContainsWildCard(record.nCards, n, level) && HasJoker(record.nCards, n))
                || (record.nType == CARDTYPE_BIG_BOMB && n > BIG_BOMB_MOST_CARDS);
            if (refused)
                continue;
            // All slots are set to -1 first, so the list ends right after the copied cards; out
            // must have room for HAND_SLOTS codes.
            FillMinusOne(out, HAND_SLOTS);
            std::copy_n(record.nCards, n, out);
            m_lastHint = record;
            return 1;
        }
    }
    return 0;
}

namespace {

// The own chair's cards in hand that pass the test, rightmost first.
template <typename Test>
int CollectOwn(CardSprite* const* cards, int ownChair, int* list, Test test)
{
    std::vector<const CardSprite*> found;
    for (int i = 0; i < CARD_COUNT; ++i) {
        const CardSprite* card = cards[i];
        // The unsigned comparison rejects both ends at once: a hidden card's -1 becomes a huge
        // number and fails like a code above the packs.
        if (card->owner == ownChair && card->state == CARD_IN_HAND
            && static_cast<unsigned>(card->code) < static_cast<unsigned>(CARD_COUNT) && test(*card))
            found.push_back(card);
    }
    std::stable_sort(found.begin(), found.end(),
        [](const CardSprite* a, const CardSprite* b) { return a->position > b->position; });
    // More cards than a hand holds are cut off at the left end of the row. The -1 filling then
    // marks the end of the list for LeadingCards.
    const int n = std::min(static_cast<int>(found.size()), HAND_SLOTS);
    FillMinusOne(list, HAND_SLOTS);
    for (int i = 0; i < n; ++i)
        list[i] = found[i]->code;
    return n;
}

} // namespace

int TableScene::CollectHand(int* list) const
{
    return CollectOwn(m_cards, OwnChair(), list, [](const CardSprite&) { return true; });
}

int TableScene::CollectUngrouped(int* list) const
{
    return CollectOwn(m_cards, OwnChair(), list, [](const CardSprite& card) { return !card.grouped; });
}

int TableScene::CollectSelected(int* list) const
{
    return CollectOwn(m_cards, OwnChair(), list, [](const CardSprite& card) { return card.selected != 0; });
}

// Fills one counter for each point and returns their sum. Slot 0 stays 0, and a card whose point
// is out of range is missing from both, so the result can be lower than the number of sprites in
// the row.
int TableScene::CountOwnByPoint(int* counters) const
{
    std::fill_n(counters, POINT_SLOTS, 0);
    int total = 0;
    for (const CardSprite* card : m_cards) {
        if (card->owner != OwnChair() || card->state != CARD_IN_HAND)
            continue;
        const int point = CardPoint(card->code);
        if (point > 0 && point < POINT_SLOTS) {
            ++counters[point];
            ++total;
        }
    }
    return total;
}

int TableScene::CountPointInList(const int* list, int point)
{
    const int n = LeadingCards(list);
    return static_cast<int>(std::count_if(list, list + n, [point](int code) { return CardPoint(code) == point; }));
}

// Takes the level from the shared rules table, unlike ContainsWildCard, which is told the level by
// its caller.
int TableScene::CountWildInList(const int* list)
{
    const int n = LeadingCards(list);
    return static_cast<int>(std::count_if(list, list + n, [](int code) { return theCardTable.IsWildCard(code); }));
}

// Exchanges one card of the list for another of the same point. It returns 1 if the card is in the
// list at the end and 0 if no card of its point was there.
int TableScene::ReplaceByPoint(int* list, int card)
{
    const int n = LeadingCards(list);
    // Checked before the exchange: in a list with cards A and B of one point, asking for B would
    // otherwise overwrite A and leave B in it twice.
    if (std::find(list, list + n, card) != list + n)
        return 1;
    int* same = std::find_if(list, list + n, [card](int code) { return CardPoint(code) == CardPoint(card); });
    if (same == list + n)
        return 0;
    *same = card;
    return 1;
}

int TableScene::HasJoker(const int* list, int count)
{
    return std::any_of(list, list + std::clamp(count, 0, HAND_SLOTS), [](int code) { return CardSuit(code) == SUIT_JOKER; });
}

// The wild card is the heart of the level. The list is read by count rather than up to the first
// -1, so empty slots are sorted out before their suit is looked at.
int TableScene::ContainsWildCard(const int* list, int count, int level)
{
    return std::any_of(list, list + std::clamp(count, 0, HAND_SLOTS), [level](int code) {
        return code >= 0 && CardSuit(code) == SUIT_HEARTS && CardRank(code) == level;
    });
}

void TableScene::ClearMarks()
{
    for (CardSprite* card : m_cards) {
        // Cards without a mark are passed over, which saves redrawing the whole hand.
        if (card->owner != OwnChair() || card->state != CARD_IN_HAND || !card->marked)
            continue;
        card->marked = 0;
        card->dragging = 0;
        card->Update();
    }
}

// Sorts the codes up to the first -1 from high to low and returns their number; the rest of the
// list is not touched.
int TableScene::SortByLevelValue(int* list) const
{
    const int n = LeadingCards(list);
    const int level = GetCurrentLevel();
    std::stable_sort(list, list + n, [level](int a, int b) {
        // The code breaks ties and cannot outweigh the level value, as it stays below 1000: value
        // 12 with code 5 gives 12005, ahead of value 11 with code 100 at 11100.
        return CardLevelValue(a, level) * 1000 + a > CardLevelValue(b, level) * 1000 + b;
    });
    return n;
}

// Looks at all HAND_SLOTS places, gaps included: a list starting 5, -1, 7 and otherwise empty
// counts 2, where LeadingCards would stop at 1. The list must have its full length.
int TableScene::CountCards(const int* list)
{
    return static_cast<int>(std::count_if(list, list + HAND_SLOTS, [](int code) { return code != -1; }));
}
