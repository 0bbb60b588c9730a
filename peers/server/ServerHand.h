// One server table's hand on the rules library's Guandan table: the table built with the room's
// values, the start check and the deal, each client's start record, the ready state of the
// drawn numbers, and the game-data block a client copies over its table data. A looker sees
// the chair he watches, with its cards face down unless that player let him see them.
//
// Threads: the core's table thread only.
#pragma once

#include "peers/common/DevDescription.h"
#include "peers/server/ServerPlay.h"
#include "peers/server/ServerTribute.h"
#include "rules/CardTable.h"
#include "rules/TableRandom.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vinq::peers {

// The client's table data as a game-data reply fills it: the seat's snapshot, then the last
// hand's result.
constexpr int kGameDataSize = sizeof(TableSnapshot) + sizeof(HandResult);
constexpr int kReadyStateSize = 32;

// A player as the start check sees him.
struct HandPlayer {
    int userId { 0 };
    bool member { false };
    int score { 0 };
    int silver { 0 };
};

// Whose view a record is built for.
struct HandViewer {
    int chair { -1 };     // the own chair, or the watched one
    bool looker { false };
    bool shown { false }; // a looker the player of the chair lets see his hand
};

// What a hand's end changed for each chair: the score and the new level index.
struct ScoreChanges {
    std::array<int, GUANDAN_CHAIRS> scores {};
    std::array<int, GUANDAN_CHAIRS> levels {};
};

// The points a leave charges the leaver; his opponents get half each, his partner nothing.
constexpr int kLeaveCharge = 10;

// "D2 S10 HA BJ": cards for the log (suits D, C, H, S; jokers SJ and BJ).
std::string CardsText(const std::vector<int>& codes);
// "0x10000001": a state word or a type for the log.
std::string HexText(uint32_t value);

class ServerHand {
public:
    // seed: the table's draws from SeededRandom (mixed with the table's number); else the
    // system's source.
    ServerHand(const DevRoom& room, int tableNo, std::optional<uint64_t> seed);
    ServerHand(const ServerHand&) = delete;
    ServerHand& operator=(const ServerHand&) = delete;

    // The start check and the deal for the four players; START_OK or the start check's code.
    // The player who completed the start and his chair are the round start's. Never while a
    // hand runs.
    int Start(const std::array<HandPlayer, GUANDAN_CHAIRS>& players, int startingUser, int startingChair);
    bool Running() const { return (m_table.GetState() & TABLE_STATE_RUNNING) != 0; }
    // The teams' levels (chairs 0 and 2, chairs 1 and 3) at the table's first hand; 0
    // for the rules' own.
    void SetStartLevels(const std::array<int, 2>& levels) { m_startLevels = levels; }

    // The 592-byte start record of the viewer.
    std::vector<BYTE> StartRecord(const HandViewer& viewer);
    // Appends the viewer's game-data block (kGameDataSize bytes) to body.
    void AppendGameData(std::vector<BYTE>& body, const HandViewer& viewer);
    // The cards the chair holds, in deck order.
    std::vector<int> HandCards(int chair) const;
    // The chair draws its number once; the ready state carries the four ready flags and the
    // four numbers drawn (-1 before drawing).
    std::vector<BYTE> DrawNumber(int chair, const std::array<bool, GUANDAN_CHAIRS>& ready);
    // "chair 0: D2 C2 ... BJ" for every chair, each hand in rank order, for the log.
    std::string DealtText() const;
    // Settles the hand the tricks have ended; the result is kept for the game data, and no
    // hand runs until the next start.
    const HandResult& Finish();
    const HandResult& LastResult() const { return m_lastResult; }
    // What the settled hand changed, from its result.
    ScoreChanges ChangesOf(const HandResult& result) const;
    // Ends the running hand as the chair's leave: the leave's charge by the rules' penalty,
    // the leaver off the table, and the match starts again with the next hand.
    ScoreChanges EndByLeave(int chair);

    CCardTable& Table() { return m_table; }
    ServerPlay& Tricks() { return m_play; }
    ServerTribute& Tribute() { return m_tribute; }

private:
    std::unique_ptr<vinq::rules::TableRandom> m_random;
    CCardTable m_table;
    ServerPlay m_play { m_table };
    ServerTribute m_tribute { m_table };
    const bool m_showPartner;
    NameMap m_levelNames;
    HandResult m_lastResult {};
    std::array<int, 2> m_startLevels {};
};

} // namespace vinq::peers
