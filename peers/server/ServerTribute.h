// The tribute step between the deal and the first lead of a hand that owes it: the payers pay
// their highest card that is not the level's heart, the announcement says who paid whom and
// who leads, each receiver returns a card of 10 or lower (any card when he holds none), and the
// step ends once every chair's client has shown the returned cards. Each accepted record gives
// the records the table is sent (inside 229500), in order; a refused one changes nothing and
// says why.
//
// Threads: the core's table thread only.
#pragma once

#include "rules/CardTable.h"

#include <set>
#include <string>
#include <vector>

namespace vinq::peers {

constexpr int kReturnTributeCode = 19840340;
constexpr int kPayTributeCode = 19840341;
constexpr int kTributeAnnounceCode = 19840342;
constexpr int kTributeDoneCode = 19840343;
constexpr int kTributeShownCode = 19840345;
constexpr int kPayRecordSize = 8;
constexpr int kReturnRecordSize = 16;
constexpr int kAnnounceSize = 100;
// The highest card a receiver may return: a "10".
constexpr int kHighestReturnValue = 9;

struct TableRecordOut {
    int code { 0 };
    std::vector<BYTE> data;
};

class ServerTribute {
public:
    explicit ServerTribute(CCardTable& table) : m_table(table) { }
    ServerTribute(const ServerTribute&) = delete;
    ServerTribute& operator=(const ServerTribute&) = delete;

    // A dealt hand starts: the step runs when the deal left a tribute due.
    void NewHand();
    // 19840341 {chair, card}.
    bool Pay(int chair, const BYTE* record, std::vector<TableRecordOut>* out, std::string* refusal);
    // 19840340 {chair, card, 0, -1}.
    bool Return(int chair, const BYTE* record, std::vector<TableRecordOut>* out, std::string* refusal);
    // 19840343 from the chair's client: the returned cards have arrived there.
    bool Shown(int chair, std::vector<TableRecordOut>* out, std::string* refusal);

    // While the step runs: the code the chairs that have not yet acted still owe (pay, return,
    // or show), and those chairs; 0 once the step is over.
    int Owed(std::vector<int>* chairs) const;
    // What automatic play pays and returns: the highest card that is not the level's heart,
    // and the lowest card of 10 or lower (the lowest card when there is none).
    int ChooseTribute(int chair) const;
    int ChooseReturn(int chair) const;
    // The record automatic play sends for an owed pay or return (the code Owed gave).
    std::vector<BYTE> AutomaticRecord(int code, int chair) const;

private:
    enum class Step { None, Paying, Returning, Showing };

    bool IsPayer(int chair) const;
    // The highest level value of the chair's cards that are not the level's heart.
    int HighestTribute(int chair) const;
    bool InHand(int chair, int code) const;
    // Who pays whom once every payer has paid; the leader is the one who paid the winner.
    void Announce(std::vector<TableRecordOut>* out);

    CCardTable& m_table;
    Step m_step { Step::None };
    int m_paid[GUANDAN_CHAIRS] { -1, -1, -1, -1 };
    // Per receiver, the payer he returns a card to; -1 for others and once returned.
    int m_returnTo[GUANDAN_CHAIRS] { -1, -1, -1, -1 };
    int m_leader { -1 };
    std::set<int> m_shown;
};

} // namespace vinq::peers
