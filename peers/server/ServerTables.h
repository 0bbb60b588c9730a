// The stand-in server's tables on its core: the rooms, tables and users of the development
// description, the seats and lookers of the connections that entered, and the answers to the
// framework's requests. Identity always comes from the connection's enter request, never from
// the ids a later body carries.
//
// Threads: construct on any thread before the core starts; every handler runs on the core's
// table thread.
#pragma once

#include "framework/GameRequests.h"
#include "peers/common/DevDescription.h"
#include "peers/server/ServerBehaviour.h"
#include "peers/server/core/FrameworkPushes.h"
#include "peers/server/core/ServerCore.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace vinq::peers {

constexpr int kTableChairs = 4;

// The request codes are the framework's (GameRequests.h); these are the notifications the
// tables send and the game's own requests.
constexpr int kPlayerLeftCode = kPushPlayerLeft;
constexpr int kChatNoticeCode = kPushChatNotice;
constexpr int kReplacedCode = 19840326;
constexpr int kMovedToTableCode = kPushMovedToTable;
constexpr int kTooOftenCode = 210092;
// The shortest platform time between two table changes of one user.
constexpr uint64_t kChangeTableGapMs = 5000;
constexpr int kMovedBriefsOffset = kMovedToTableBriefsAt;
constexpr int kTableMessageCode = 229510;
constexpr int kTableMessageHead = 20;
constexpr int kTableMessageLimit = 256;
constexpr int kAutoPlayCode = 19840334;
constexpr int kSelectionCode = 19840344;
constexpr int kSelectionSize = 140;
constexpr int kVersionReplySize = 28;
constexpr int kChatBodySize = 128;
constexpr int kChatTextOffset = kChatTextAt;
constexpr int kChatTextLimit = kChatTextField;
constexpr int kChatNoticeTextOffset = kChatNoticeAt;
constexpr int kChatNoticeLine = 8;

class ServerTables {
public:
    ServerTables(ServerCore& core, DevDescription description, ServerBehaviour behaviour);
    ServerTables(const ServerTables&) = delete;
    ServerTables& operator=(const ServerTables&) = delete;

private:
    struct Seat {
        int userId { 0 };
        int connectionId { 0 };
        bool ready { false };
        // Automatic play as the player last switched it; the play loop acts on it.
        bool autoPlay { false };
    };
    struct Table {
        std::array<Seat, kTableChairs> seats;
        std::map<int, int> lookers; // connection -> the watched chair
    };
    using TableKey = std::pair<int, int>;

    // Registers a handler that the behaviour may withhold.
    void On(int code, int minBody, void (ServerTables::*handler)(ServerRequest&));
    void Version(ServerRequest& request);
    void Enter(ServerRequest& request);
    void GameRunning(ServerRequest& request);
    void LeaveRoom(ServerRequest& request);
    void Logged(ServerRequest& request);
    void StandUp(ServerRequest& request);
    void Start(ServerRequest& request);
    void CallPlayer(ServerRequest& request);
    void ChangeTable(ServerRequest& request);
    void TableMessage(ServerRequest& request);
    void ChatText(ServerRequest& request);
    void ChatLine(ServerRequest& request);
    void Closed(int connectionId, const ConnectionIdentity* identity);

    // The table and chair of a seated connection; null when it sits nowhere.
    Table* SeatOf(int connectionId, int* chair);
    // Empties the chair and tells the others at the table.
    void Vacate(const ConnectionIdentity& identity, int chair);

    ServerCore& m_core;
    const DevDescription m_description;
    const ServerBehaviour m_behaviour;
    std::map<TableKey, Table> m_tables;
    // The platform time of each user's last table change.
    std::map<int, uint64_t> m_lastChange;
};

} // namespace vinq::peers
