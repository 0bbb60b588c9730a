// Card codes of the two packs and the attributes derived from them. Pure functions of the
// code and the level; any thread.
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

int CardPoint(int code);
int CardSuit(int code);
int CardRank(int code);
int PointLevelValue(int point, int level);
int CardLevelValue(int code, int level);
int CardSortKey(int code);
int LevelSortKey(int key, int level);
int CardLevelSortKey(int code, int level);
int CountValidCards(const int* codes, int n);
