// The stand-in server's hand journal read back (the format is ServerJournal.h's): one hand per
// file, its deal, its acts in order and its settlement, for the checks that replay it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace journal {

enum class ActKind { Resist, Pay, Announce, Return, Shown, Play, Pass, Refused, AutomaticSwitch };

struct JournalAct {
    ActKind kind { ActKind::Play };
    int chair { -1 };
    std::vector<int> codes;
    int type { 0 };
    int value { 0 };
    bool automatic { false }; // the server's act; for a switch, on
    int place { 0 };      // a play that emptied the hand: the player's place
    int next { -1 };      // a play or pass: the chair named next
    bool trickOver { false };
    int to { -1 };        // a return: the payer it goes back to
    int leader { -1 };    // the announcement: the chair that leads
    std::vector<std::pair<int, int>> payments; // the announcement: payer, receiver
    int code { 0 };       // a refusal: the record's code, and why
    std::string reason;
    int lineNo { 0 };
};

struct JournalHand {
    std::string path;
    int bout { 0 };
    int roomId { 0 };
    int tableNo { 0 };
    int level { 0 };
    std::array<int, 4> levels {};
    uint32_t state { 0 };
    std::array<std::vector<int>, 4> dealt;
    std::vector<JournalAct> acts;
    bool settled { false };
    // A hand that ended as a player's leave: his chair (else -1), and the scores it gave.
    int leaver { -1 };
    std::array<int, 4> places {};
    std::array<int, 4> gains {};
    std::array<int, 4> newLevels {};
    std::array<int, 4> scores {};
    int ended { 0 };
    int aState { 0 };
    int mayLeave { 0 };
};

// False with "<file>:<line>: <what>" when the file is missing or a line does not read.
bool ReadHandJournal(const std::string& path, JournalHand* hand, std::string* error);
// Every hand file of the folder, in the order the server wrote them.
bool ReadJournalFolder(const std::string& directory, std::vector<JournalHand>* hands, std::string* error);

} // namespace journal
