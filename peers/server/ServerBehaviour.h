// The stand-in server's own behaviour for tests, from a file in the peers' key-value text
// (KeyValueFile.h), one section:
//   [server]  version (the version 201001 answers), leave_reply (10, 210085, 210086 or
//             210087: the answer to a leave request), leave_seconds (sent with 210085),
//             withhold (request codes whose reply is never sent), daily_points (0 or 1: the
//             room's daily game points, the third member switch of 220604), advert (the
//             advert address), qr_text and qr_site (the QR offer), new_members (user ids),
//             start_levels (the levels of the teams of chairs 0 and 2 and of chairs 1 and 3 at
//             the table's first hand, each 1 to 13), seed (the tables' draws from this seed,
//             0 to 2147483647, when the command line gives none: the run command hands the
//             server a behaviour file only);
//             a stalled client: stall_user, stall_code (a table message code), stall_nth;
//             a dropped client: drop_user, drop_hand, drop_turn
//   and the deliberate faults, for tests that show their checks catch them (each off unless
//   given): illegal_play n (the n-th accepted play passes the turn over the chair whose turn
//   comes next, so that the one after him plays out of turn), double_play n (the n-th play
//   record a client sends is handled twice, as if it had been sent twice), withhold_notify n
//   chair (the n-th table message to the table, 229500, is not sent to that chair's client)
// Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vinq::peers {

struct ServerBehaviour {
    int version { 29 };
    int leaveReply { 10 };
    int leaveSeconds { 0 };
    std::set<int> withhold;
    int dailyPoints { 0 };
    // Sent to each client that entered: the advert address (211400) and the QR offer (211920)
    // when they are set.
    std::string advert;
    std::string qrText;
    std::string qrSite;
    // Users who are members from their next enter on (211440 to the table).
    std::set<int> newMembers;
    // A stalled connection: the stallNth-th waiting table message of code stallCode from the
    // client of stallUser is left unprocessed and unanswered (0: no client stalls).
    int stallUser { 0 };
    int stallCode { 0 };
    int stallNth { 1 };
    // A dropped connection: the client of dropUser is closed as turn dropTurn of its table's
    // hand dropHand begins, both counted from 1 (0: no client is dropped).
    int dropUser { 0 };
    int dropHand { 1 };
    int dropTurn { 1 };
    // The teams' levels at the table's first hand (chairs 0 and 2, chairs 1 and 3); 0 leaves the
    // rules' own.
    std::array<int, 2> startLevels {};
    // The deliberate faults; 0 for none.
    int illegalPlay { 0 };
    int doublePlay { 0 };
    int withheldNotify { 0 };
    int withheldNotifyChair { -1 };
    // The tables' draws from this seed (the command line's, else the file's); else the system's.
    std::optional<uint64_t> seed;
};

// False with "<file>:<line>: <what>" when the file is missing or malformed.
bool ReadServerBehaviour(const std::string& diskPath, ServerBehaviour* behaviour, std::string* error);
bool ParseServerBehaviour(std::string_view text, const std::string& name, ServerBehaviour* behaviour, std::string* error);

} // namespace vinq::peers
