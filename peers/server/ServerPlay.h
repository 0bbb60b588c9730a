// The tricks of a hand on the table's own rules: whose turn it is, whether a play classifies
// and beats the last one, passes and the end of a trick, players who have gone out and the
// end of the hand. Each accepted play or pass gives the record the table is sent (inside
// 229500); a refused one changes nothing and says why.
//
// Threads: the core's table thread only.
#pragma once

#include "rules/CardTable.h"

#include <string>
#include <vector>

namespace vinq::peers {

constexpr int kPlayCode = 19840338;
constexpr int kPassCode = 19840339;
constexpr int kPlayChairOffset = 12;
constexpr int kPassChairOffset = 8;
constexpr int kPlayCombinationOffset = 48;
// The play record is 320 bytes, but a table message carries 256 at most: both ways it travels
// cut there, and what is read of it ends with the combination's cards.
constexpr int kPlayRecordSize = 256;
constexpr int kPlayRecordNeeded = kPlayCombinationOffset + offsetof(CardCombination, nCards) + 4 * HAND_SLOTS;
constexpr int kPassRecordSize = 56;

class ServerPlay {
public:
    explicit ServerPlay(CCardTable& table) : m_table(table) { }
    ServerPlay(const ServerPlay&) = delete;
    ServerPlay& operator=(const ServerPlay&) = delete;

    // A dealt hand starts: no trick yet, nobody out.
    void NewHand();
    // The chair's play record (kPlayRecordNeeded to kPlayRecordSize bytes); true with the
    // record for the table, or false with the reason. An automatic lead without cards (flag 1
    // at +16) leads what ChooseLead chooses.
    bool Play(int chair, const BYTE* record, int length, std::vector<BYTE>* out, std::string* refusal);
    // The chair's pass record (kPassRecordSize bytes), as Play.
    bool Pass(int chair, const BYTE* record, std::vector<BYTE>* out, std::string* refusal);
    // Both players of one side have gone out.
    bool Over() const { return m_over; }
    // The lead automatic play makes: the lowest card's point, or when the hand holds more
    // than three of it, the lowest point held once, else twice, and so on.
    std::vector<int> ChooseLead(int chair) const;
    // The follow automatic play makes: the lowest combination that beats the last play, in
    // the game's hint order (the last play's type upward, then the bombs), without wild cards
    // when it can; nothing (a pass) when none does, or after the partner's play unless it
    // empties the hand. Never a selection the play button refuses.
    std::vector<int> ChooseFollow(int chair) const;
    // The record automatic play sends for the chair: an automatic lead without cards, a follow
    // or a pass; the code says which.
    int AutomaticRecord(int chair, std::vector<BYTE>* record) const;

private:
    // Why the chair may not act now, or empty.
    std::string TurnRefusal(int chair) const;
    // The cards on the table of the chair (or of every chair, -1) are cleared away.
    void ClearPlayed(int chair);
    void GoOut(int chair);
    int TurnSeconds() const { return m_table.GetThrowTime(); }
    // The lowest combination of the cards (33 codes, -1 after the last) that beats last.
    std::vector<int> LowestBeating(const int* cards, const CardCombination& last) const;
    // The finder of the type, with the threshold in the record.
    int Find(int type, const int* cards, const int* counts, int wild, CardCombination* record) const;
    bool Playable(const CardCombination& found) const;
    bool Beats(const CardCombination& found, const CardCombination& last) const;

    CCardTable& m_table;
    int m_passes { 0 };
    int m_finished { 0 };
    bool m_over { false };
};

} // namespace vinq::peers
