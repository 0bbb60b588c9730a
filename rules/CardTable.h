// The Guandan table: the card rules that classify, compare and find plays, used by the
// client on its rules objects and by the server's table. One thread at a time per object.
#pragma once

#include "platform/base/WinTypes.h"
#include "rules/CardCode.h"
#include "rules/TableRecords.h"

// Bit 0 of the option flags switches the level's hearts to wild cards.
constexpr int OPTION_WILD_CARDS = 0x1;

class CCardTable {
public:
    // The client's rules objects are built with (-1, -1, 1, 4, 1, 0, 3).
    CCardTable(int roomId, int secondId, int scoreBase, int chairCount, int optionFlags,
        int fifthValue, int counterLimit);
    virtual ~CCardTable() = default;

    int GetOptionFlags() const { return m_nOptionFlags; }
    void SetOptionFlags(int flags) { m_nOptionFlags = flags; }
    int GetCurrentLevel() const { return m_nCurrentLevel; }
    void SetCurrentLevel(int level) { m_nCurrentLevel = level; }

    BOOL IsWildCard(int code) const;
    // counts[16] are zeroed by the caller; returns the number of cards.
    int CountByPoint(const int* cards, int* counts, int* wild) const;

    // Classification of a selection of 33 codes into a zeroed list.
    int FindCombinations(const int* cards, CombinationList* list, int mask) const;
    int KeepStrongest(CombinationList* list) const;
    int KeepStrongestBeating(const CardCombination* last, CombinationList* list) const;

    int AddSingle(const int* cards, int n, CombinationList* list) const;
    int AddPair(const int* cards, int n, CombinationList* list) const;
    int AddTriple(const int* cards, int n, CombinationList* list) const;
    int AddTriplePair(const int* cards, int n, CombinationList* list) const;
    int AddStraight(const int* cards, int n, CombinationList* list) const;
    int AddPairStraight(const int* cards, int n, CombinationList* list) const;
    int AddTripleStraight(const int* cards, int n, CombinationList* list) const;
    int AddBomb(const int* cards, int n, CombinationList* list) const;
    int AddStraightFlush(const int* cards, int n, CombinationList* list) const;
    int AddBigBomb(const int* cards, int n, CombinationList* list) const;
    int AddFourJokers(const int* cards, int n, CombinationList* list) const;
    int AddAsIs(const int* cards, int n, CombinationList* list) const;

    // Finders: the lowest combination of a type above the record's threshold, written into
    // the record; on failure the record is left as it was. The cards are never changed.
    int FindSingle(const int* cards, CardCombination* record) const;
    int FindPair(const int* cards, const int* counts, int wild, CardCombination* record) const;
    int FindTriple(const int* cards, const int* counts, int wild, CardCombination* record) const;
    int FindTriplePair(const int* cards, const int* counts, int wild, CardCombination* record) const;
    int FindBomb(const int* cards, const int* counts, int wild, CardCombination* record, int size) const;
    int FindBigBomb(const int* cards, const int* counts, int wild, CardCombination* record, int size) const;
    int FindStraight(const int* cards, const int* counts, int wild, CardCombination* record, int size) const;
    int FindPairStraight(const int* cards, const int* counts, int wild, CardCombination* record, int size) const;
    int FindTripleStraight(const int* cards, const int* counts, int wild, CardCombination* record, int size) const;
    int FindStraightFlush(const int* cards, const int* counts, int wild, CardCombination* record, int size) const;
    int FindFourJokers(const int* cards, const int* counts, int wild, CardCombination* record) const;

    int FindLowestSet(const int* counts, int n, int wild, int threshold) const;
    int FindLowestTriplePair(const int* counts, int tripleSize, int pairSize, int wild,
        int threshold, int* triple, int* pair) const;
    // Appends n cards of a point (natural ones first, then wild ones) taken out of hand.
    void TakeCards(int* out, int* hand, int point, int n, int suit) const;

private:
    template <typename Finder>
    int AddReading(const int* cards, CombinationList* list, bool highest, Finder finder) const;
    int FindSized(const int* cards, const int* counts, int wild, CardCombination* record,
        int type, int size) const;
    int FindWindow(const int* cards, const int* counts, int wild, CardCombination* record,
        int type, int length, int width) const;

    int m_nRoomId { 0 };
    int m_nSecondId { 0 };
    int m_nScoreBase { 0 };
    int m_nChairCount { 0 };
    int m_nOptionFlags { 0 };
    int m_nFifthValue { 0 };
    int m_nCounterLimit { 0 };
    int m_nCurrentLevel { 1 };
};
