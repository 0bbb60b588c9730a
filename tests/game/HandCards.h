// Cards of the two packs by point, suit and pack, and card lists of them, for the tests and
// benchmarks of the own hand.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/TableScene.h"
#include "rules/CardCode.h"

namespace vinq::game::cards {

constexpr int DIAMONDS = 0;
constexpr int CLUBS = 1;
constexpr int HEARTS = 2;
constexpr int SPADES = 3;
constexpr int SMALL_JOKER = 52;
constexpr int BIG_JOKER = 53;

// A card by point (1 = "2" .. 13 = A), suit and pack.
constexpr int Card(int point, int suit, int pack = 0) { return pack * 54 + suit * 13 + point - 1; }

// A card list of 33 slots: the codes, then -1.
inline std::vector<int> List(const std::vector<int>& codes)
{
    std::vector<int> list(HAND_SLOTS, -1);
    std::copy_n(codes.begin(), std::min<size_t>(codes.size(), HAND_SLOTS), list.begin());
    return list;
}

// Every card of the points, each in spades, hearts, clubs and diamonds of the pack.
inline std::vector<int> Quads(std::initializer_list<int> points, int pack = 0)
{
    std::vector<int> cards;
    for (int point : points)
        for (int suit : { SPADES, HEARTS, CLUBS, DIAMONDS })
            cards.push_back(Card(point, suit, pack));
    return cards;
}

struct BombSearchResult {
    int depth { 0 };
    int score { 0 };
    std::vector<int> best;
};

// The scene's bomb search over a hand list from an empty work list, every kind allowed.
inline BombSearchResult SearchBombsFromEmpty(TableScene& scene, std::vector<int> hand)
{
    std::vector<int> work(HAND_SLOTS, -1);
    BombSearchResult result;
    result.best.assign(HAND_SLOTS, -1);
    scene.SearchBombs(hand.data(), work.data(), CARDTYPE_FOUR_JOKERS, 0, &result.depth, 0, &result.score,
        result.best.data());
    return result;
}

// Deals the codes to the chair in the given row order, from sprite `first` on; each card is
// drawn. Returns the sprites.
inline std::vector<CardSprite*> DealTo(TableScene& scene, int chair, const std::vector<int>& codes, int first = 0)
{
    std::vector<CardSprite*> dealt;
    const int own = ChairToView(chair) == 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        CardSprite* card = scene.GetCard(first + static_cast<int>(i));
        card->code = codes[i];
        card->owner = chair;
        card->view = ChairToView(chair);
        card->state = CARD_IN_HAND;
        card->position = static_cast<int>(i);
        card->rowCount = static_cast<int>(codes.size()) + own;
        card->Update();
        dealt.push_back(card);
    }
    return dealt;
}

// The chair's row in hand by position, -2 for an empty slot.
inline std::vector<int> RowOf(const TableScene& scene, int chair = 0)
{
    std::vector<int> row;
    for (int i = 0; i < CARD_COUNT; ++i) {
        const CardSprite* card = scene.GetCard(i);
        if (card->owner != chair || card->state != CARD_IN_HAND || card->position < 0)
            continue;
        if (row.size() <= static_cast<size_t>(card->position))
            row.resize(card->position + 1, -2);
        row[card->position] = card->code;
    }
    return row;
}

} // namespace vinq::game::cards
