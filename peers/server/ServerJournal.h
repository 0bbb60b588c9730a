// The journal of the hands the tables play: one text file per hand in a folder, a line per
// event, with the fields split by " | " so that a person reads it and a checker parses it:
//   hand 2 | room 7001 table 3 | level 3 (4) | levels 3 1 3 1 | state 0x10000001
//   deal 0 | D2 C4 ... BJ | codes 1 55 ...
//   resist 2 | BJ BJ | codes 53 107      (each resisting payer with the big jokers he holds)
//   pay 1 | SA | codes 38 | auto
//   announce | 1 pays 0 SA, 3 pays 2 HK | leader 1
//   return 0 | D3 | codes 2 | to 1
//   shown
//   play 1 | D3 H3 | codes 2 28 | pair 0x2 value 2 | auto | out 1 | next 0
//   pass 3 | auto | next 2 | trick over
//   automatic 2 | on                      (the client switched its automatic play)
//   refused 2 | 19840338 | it is chair 1's turn
//   places 1 3 2 4
//   leave 2 | scores 5 -10 5 0              (the hand ends as chair 2's leave, in place of the two above)
//   settle | gains 2 0 2 0 | levels 3 1 3 1 | ended 0 | a-state 0 | scores 2 -2 2 -2 | may leave 1
// Each line is written out at once. A hand's file stays open until the table's next hand
// starts, so that late refusals go with the hand they came after. Nothing is written while no folder is set.
//
// Threads: the core's table thread only.
#pragma once

#include "rules/CardTable.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vinq::peers {

class ServerJournal {
public:
    // The folder the hands' files go to; an empty one writes nothing.
    void Open(const std::string& directory) { m_directory = directory; }
    bool Enabled() const { return !m_directory.empty(); }

    // A dealt hand: its file, the hand line, each chair's cards and any resisted tribute.
    void HandStarted(int roomId, int tableNo, CCardTable& table);
    // The server is about to act for the chair: its next act is journaled as automatic.
    void Expired(int roomId, int tableNo, int chair);
    // An accepted play or pass: the record sent to the table and the play the table keeps.
    void Played(int roomId, int tableNo, int chair, const std::vector<BYTE>& record, const CardCombination& play);
    void Passed(int roomId, int tableNo, int chair, const std::vector<BYTE>& record);
    // A tribute record sent to the table (a payment, the announcement, a return, the step's end).
    void Tribute(int roomId, int tableNo, int code, const std::vector<BYTE>& record);
    // The chair's client switched its automatic play on or off.
    void AutomaticSwitched(int roomId, int tableNo, int chair, bool on);
    // A refused table record of the chair, with its code and why.
    void Refused(int roomId, int tableNo, int chair, int code, const std::string& reason);
    // The hand ends as the chair's leave, with the score changes it gave.
    void EndedByLeave(int roomId, int tableNo, int chair, const std::array<int, GUANDAN_CHAIRS>& scores);
    // The places and the settlement of the hand.
    void Settled(int roomId, int tableNo, const HandResult& result);

private:
    struct HandFile {
        std::ofstream out;
        int automaticChair { -1 };
    };
    using TableKey = std::pair<int, int>;

    // The open file of the table, or null.
    HandFile* FileOf(int roomId, int tableNo);
    // " | auto" once for the chair the server acts for.
    std::string AutomaticMark(HandFile& file, int chair);
    void Line(HandFile& file, const std::string& line);

    std::string m_directory;
    std::map<TableKey, std::unique_ptr<HandFile>> m_files;
    int m_hands { 0 };
};

// "pair", "straight flush", ... for a type bit; "type" for none of them.
const char* CombinationName(int type);

} // namespace vinq::peers
