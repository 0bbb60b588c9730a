// The Guandan table: the card rules that classify, compare and find plays (the client's rules
// objects use only these), and the server's four-chair table: deal, tribute, per-seat records,
// hand settlement and the room's settings. One thread at a time per object; the two free
// functions at the end run on any thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "rules/CardCode.h"
#include "rules/TableBase.h"
#include "rules/TableRecords.h"

// Bit 0 of the option flags switches the level's hearts to wild cards.
constexpr int OPTION_WILD_CARDS = 0x1;

constexpr int GUANDAN_CHAIRS = 4;
constexpr int TABLE_MESSAGE_FIRST = 19840324;

namespace vinq::rules {

// A selection counted by point once, for every reading of one classification.
struct PointCount {
    int counts[POINT_SLOTS];
    int wild;
};

} // namespace vinq::rules

class CCardTable : public CTableBase {
public:
    // The client's rules objects are built with (-1, -1, 1, 4, 1, 0, 3).
    CCardTable(int roomId, int secondId, int scoreBase, int chairCount, int optionFlags,
        int fifthValue, int counterLimit);
    ~CCardTable() override;

    int GetCurrentLevel() const { return m_nCurrentLevel; }
    void SetCurrentLevel(int level) { m_nCurrentLevel = level; }

    BOOL IsWildCard(int code) const
    {
        return (m_nOptionFlags & OPTION_WILD_CARDS) && static_cast<unsigned>(code) < static_cast<unsigned>(CARD_COUNT)
            && CardPoint(code) == m_nCurrentLevel && CardSuit(code) == SUIT_HEARTS;
    }
    // counts[16] are zeroed by the caller; returns the number of cards.
    int CountByPoint(const int* cards, int* counts, int* wild) const;

    // Classification of a selection of 33 codes into a zeroed list; the selection is counted
    // once and the count handed to every entry.
    int FindCombinations(const int* cards, CombinationList* list, int mask) const;
    int KeepStrongest(CombinationList* list) const;
    int KeepStrongestBeating(const CardCombination* last, CombinationList* list) const;

    // Each entry counts the selection itself unless it is handed the count.
    typedef vinq::rules::PointCount PointCount;
    int AddSingle(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddPair(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddTriple(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddTriplePair(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddStraight(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddPairStraight(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddTripleStraight(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddBomb(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddStraightFlush(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddBigBomb(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddFourJokers(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;
    int AddAsIs(const int* cards, int n, CombinationList* list, const PointCount* counted = nullptr) const;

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

    // The server's half: the table base's operations as a Guandan table.
    void ResetMembers(int full) override;
    void ResetTable() override;
    void SetupRound() override { DealCards(); }
    int GetTableInfo(void* record, int size) override;
    int GetTableDataSize() const override { return sizeof(TableSnapshot); }
    int GetSeatTableData(void* record, int size, int chair, BOOL hideOwn) override;
    int GetStartDataSize() const override { return sizeof(StartInfo); }
    int GetSeatStartData(void* record, int size, int chair, int status) override;
    int GetResultSize() const override { return sizeof(HandResult); }
    int SettleRound(RoundResult* result, int resultSize, int baseFactor) override;
    BOOL CanStandUp() const override;
    int PickStartChair() override { return GetStartChair(); }
    int PickRoundChair(int userId, int chair) override { return GetWinnerChair(userId, chair); }
    void EnterPlay() override;
    int ComputeRoundPoints(RoundResult* result, int resultSize, int baseFactor, int* points) override;
    int ResolveDepositBase(int baseFactor) override;
    int LevelOfScore(int score, int base) const override { return LevelFromScoreHigh(score, base); }
    int ScoresFromPoints(RoundResult* result, int* scores, int* deposits) override;
    BOOL IsMemberFunctionOpen() override;
    int ReduceLosses(int resultSize, int baseFactor, int* scores) override
    {
        return RollMemberBonus(resultSize, baseFactor, scores);
    }
    BOOL IsRunning() const override { return MustStay(); }
    int GetAutoActChair(int askingChair, int seconds) const override;
    int GetPenaltyPoints(int chair, int chargedChair, int charge) const override;
    int GetKickOffTime() override { return GetKickOffTimeEnter(); }

    int GetGameInfo(void* record, int size);
    // U-15: the number is the table's own draw, 1..10, whatever the record carries.
    int DrawNumber(int chair, int* record);
    // The first value is the message handling's own; only the pair is read.
    BOOL BothSet(int, const int* pair) const;
    int NextOccupiedChair(int chair) const;
    BOOL IsTableMessage(int code) const;
    int CountFinished() const;
    BOOL IsDoubleOpen();
    int GetDoubleChance();
    BOOL IsReduceOpen();
    int GetReduceChance();

    int GetPartnerChair(int chair) const { return GetNextTurnChair(GetNextTurnChair(chair)); }
    int GetChairCards(int chair, int* out) const;
    BOOL IsPartnerHandShown() const;

    // Deal and tribute.
    void DealCards();
    int DealOneCard(int chair);
    // The message handling takes a card out of its owner's hand: it gets the state given (2
    // on the table, 3 cleared away) and no longer counts for its owner; FALSE when no card in
    // a hand has the code.
    BOOL TakeFromHand(int code, int state);
    // The tribute exchange: a card in a hand changes owner (FALSE when no card in a hand has
    // the code); a payer's receiver and card are recorded; the chair that leads after it
    // becomes the hand's leader and the round's start chair the records carry.
    BOOL GiveCard(int code, int toChair);
    void SetTributeTarget(int chair, int receiver, int card);
    void SetLeadChair(int chair);
    int GetStartChair();
    int GetWinnerChair(int userId, int chair) const;

    // Hand settlement.
    int SettleHand(HandResult* result, int resultSize, int baseFactor);
    int ComputeHandPoints(const HandResult* result, int resultSize, int baseFactor, int* points) const;
    int RollMemberBonus(int resultSize, int baseFactor, int* scores);
    int CollectSeatResults(int* ids, int* bonuses);
    BOOL MayLeave();
    BOOL MustStay() const;

    // The room's settings, read from the settings file at every use.
    int GetKickOffTimeEnter() const;
    int GetKickOffTimeStart() const;
    int GetFirstThrowTime() const;
    int GetThrowTime() const;
    int GetTributeTime() const;
    BOOL IsChangshu() const;
    BOOL IsHuoshan() const;

    // What the server's message handling reads and writes around the operations above.
    TableSnapshot& TableData() { return m_tableData; }
    CardRecord& Card(int index) { return m_cards[index]; }
    const CardRecord& Card(int index) const { return m_cards[index]; }
    const TributeRecord& Tribute(int chair) const { return m_tributes[chair]; }
    int GetLevel(int chair) const { return m_nLevels[chair]; }
    void SetLevel(int chair, int level) { m_nLevels[chair] = level; }
    int GetPlace(int chair) const { return m_nPlaces[chair]; }
    void SetPlace(int chair, int place) { m_nPlaces[chair] = place; }
    int GetFailCount(int chair) const { return m_nFailCount[chair]; }
    void SetFailCount(int chair, int count) { m_nFailCount[chair] = count; }
    int GetPassACount(int chair) const { return m_nPassACount[chair]; }
    int GetLastScore(int chair) const { return m_nLastScores[chair]; }
    void SetLastScore(int chair, int score) { m_nLastScores[chair] = score; }
    int GetTotalScore(int chair) const { return m_nTotalScores[chair]; }
    int GetMemberBonus(int chair) const { return m_nMemberBonus[chair]; }
    int GetCount(int chair, int point) const { return m_nCounts[chair][point]; }
    int GetDealPosition() const { return m_nDealPos; }
    int GetLeadChair() const { return m_nLeadChair; }
    int GetTributePending() const { return m_nTributePending; }
    void SetTributePending(int value) { m_nTributePending = value; }
    BOOL IsPastA() const { return m_bPastA; }
    BOOL IsNewMatch() const { return m_bNewMatch; }
    void SetPlayed(BOOL played) { m_bPlayed = played; }
    void SetShowHand(int chair, BOOL show) { m_bShowHand[chair] = show; }
    BOOL IsInPlay(int chair) const { return m_bInPlay[chair]; }
    void SetInPlay(int chair, BOOL inPlay) { m_bInPlay[chair] = inPlay; }
    int GetDrawn(int chair) const { return m_nDrawn[chair]; }

private:
    int ReadRoomSetting(const char* section, int defaultValue) const;
    int ReadMemberSetting(const char* key) const;
    void ResetGuandan(int full);

    template <typename Finder>
    int AddReading(const int* cards, CombinationList* list, const PointCount* counted, bool highest,
        Finder finder) const;
    int FindSized(const int* cards, const int* counts, int wild, CardCombination* record,
        int type, int size) const;
    int FindWindow(const int* cards, const int* counts, int wild, CardCombination* record,
        int type, int length, int width) const;

    int m_nFront[4] {};
    TableSnapshot m_tableData {};
    CardRecord m_cards[CARD_COUNT] {};
    int m_nCounts[GUANDAN_CHAIRS][POINT_SLOTS] {};
    int m_nLevels[GUANDAN_CHAIRS] {};
    int m_nFailCount[GUANDAN_CHAIRS] {};
    int m_nPassACount[GUANDAN_CHAIRS] {};
    int m_nPlaces[GUANDAN_CHAIRS] {};
    TributeRecord m_tributes[GUANDAN_CHAIRS] {};
    int m_nGroupZero[GUANDAN_CHAIRS] {};
    int m_nGroupMinus[GUANDAN_CHAIRS] {};
    int m_nLastScores[GUANDAN_CHAIRS] {};
    int m_nTotalScores[GUANDAN_CHAIRS] {};
    int m_nTributePending { 0 };
    int m_nCurrentLevel { 1 };
    int m_nDealPos { 0 };
    int m_nLeastRank { 0 };
    BOOL m_bPastA { FALSE };
    BOOL m_bShowHand[GUANDAN_CHAIRS] {};
    BOOL m_bPlayed { FALSE };
    int m_nLeadChair { -1 };
    int m_nPlayRecord[GUANDAN_CHAIRS][8] {};
    BOOL m_bInPlay[GUANDAN_CHAIRS] {};
    int m_nFive[5] {};
    int m_nReserved[4] {};
    int m_nDrawn[GUANDAN_CHAIRS] {};
    int m_nMemberBonus[GUANDAN_CHAIRS] {};
    BOOL m_bNewMatch { FALSE };
};

// The settings file beside the executable, built at each call.
CString GetServerIniPath();
// Appends one line to today's deposit log beside the executable.
void WriteDepositLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
