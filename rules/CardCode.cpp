#include "rules/CardCode.h"

int CardPoint(int code)
{
    int c = code % 54;
    if (c == 52)
        return POINT_SMALL_JOKER;
    if (c == 53)
        return POINT_BIG_JOKER;
    return c % 13 + 1;
}

int CardSuit(int code)
{
    int c = code % 54;
    return c < 52 ? c / 13 : SUIT_JOKER;
}

int CardRank(int code)
{
    return code % 54 % 13 + 1;
}

int PointLevelValue(int point, int level)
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

int CardLevelValue(int code, int level)
{
    return PointLevelValue(CardPoint(code), level);
}

int CardSortKey(int code)
{
    int c = code % 54;
    if (c == 52)
        return 60;
    if (c == 53)
        return 61;
    return CardSuit(code) + 4 * (CardPoint(code) - 1) + 1;
}

int LevelSortKey(int key, int level)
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

int CardLevelSortKey(int code, int level)
{
    return LevelSortKey(CardSortKey(code), level);
}

int CountValidCards(const int* codes, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned>(codes[i]) < static_cast<unsigned>(CARD_COUNT))
            ++count;
    return count;
}
