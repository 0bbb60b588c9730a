// Card codes of the two packs and the attributes derived from them. Pure functions of the
// code and the level, inline: every classification runs them for every card; any thread.
#pragma once

// 0..107 one card (the second pack repeats the first from 54), -1 an empty slot.
typedef int CardCode;

constexpr int CARD_COUNT = 108;   // both packs; also "no card" as a deal position
constexpr int HAND_SLOTS = 33;    // every hand, selection and record card list
constexpr int POINT_SLOTS = 16;   // counts by point, entry 0 unused, 14/15 the jokers
constexpr int POINT_SMALL_JOKER = 14;
constexpr int POINT_BIG_JOKER = 15;
constexpr int SUIT_HEARTS = 2;
constexpr int SUIT_JOKER = 4;
constexpr int LEVEL_CARD_VALUE = 40;

namespace vinq::rules {

// The rule for any int; the cards of the packs are looked up in the table below.
constexpr int PointOfCode(int code)
{
    int c = code % 54;
    if (c == 52)
        return POINT_SMALL_JOKER;
    if (c == 53)
        return POINT_BIG_JOKER;
    return c % 13 + 1;
}

constexpr int SuitOfCode(int code)
{
    int c = code % 54;
    return c < 52 ? c / 13 : SUIT_JOKER;
}

// Point and suit of every card of the two packs.
struct CardFaces {
    signed char point[CARD_COUNT];
    signed char suit[CARD_COUNT];
};

inline constexpr CardFaces kCardFaces = [] {
    CardFaces faces {};
    for (int code = 0; code < CARD_COUNT; ++code) {
        faces.point[code] = static_cast<signed char>(PointOfCode(code));
        faces.suit[code] = static_cast<signed char>(SuitOfCode(code));
    }
    return faces;
}();

} // namespace vinq::rules

constexpr int CardPoint(int code)
{
    return static_cast<unsigned>(code) < static_cast<unsigned>(CARD_COUNT) ? vinq::rules::kCardFaces.point[code]
                                                                           : vinq::rules::PointOfCode(code);
}

constexpr int CardSuit(int code)
{
    return static_cast<unsigned>(code) < static_cast<unsigned>(CARD_COUNT) ? vinq::rules::kCardFaces.suit[code]
                                                                           : vinq::rules::SuitOfCode(code);
}

constexpr int CardRank(int code)
{
    return code % 54 % 13 + 1;
}

constexpr int PointLevelValue(int point, int level)
{
    // The jokers are tested first: level 14 never lifts a small joker to 40.
    if (point == POINT_SMALL_JOKER)
        return 41;
    if (point == POINT_BIG_JOKER)
        return 42;
    if (point == level)
        return LEVEL_CARD_VALUE;
    return point;
}

constexpr int CardLevelValue(int code, int level)
{
    return PointLevelValue(CardPoint(code), level);
}

constexpr int CardSortKey(int code)
{
    int c = code % 54;
    if (c == 52)
        return 60;
    if (c == 53)
        return 61;
    return CardSuit(code) + 4 * (CardPoint(code) - 1) + 1;
}

constexpr int LevelSortKey(int key, int level)
{
    int b = 4 * level;
    if (key == b)
        return 59;
    if (key == b - 1)
        return 58;
    if (key == b - 2)
        return 57;
    if (key == b - 3)
        return 56;
    return key;
}

constexpr int CardLevelSortKey(int code, int level)
{
    return LevelSortKey(CardSortKey(code), level);
}

constexpr int CountValidCards(const int* codes, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned>(codes[i]) < static_cast<unsigned>(CARD_COUNT))
            ++count;
    return count;
}
