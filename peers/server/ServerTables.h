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
#include "peers/server/ServerAccounts.h"
#include "peers/server/ServerBehaviour.h"
#include "peers/server/ServerHand.h"
#include "peers/server/ServerJournal.h"
#include "peers/server/core/NotifyBodies.h"
#include "peers/server/core/ServerCore.h"
#include "rules/TableRandom.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vinq::peers {

constexpr int kTableChairs = 4;

// The request codes are the framework's (GameRequests.h); these are the notifications the
// tables send and the game's own requests.
// To a client: the server cut it off; from a client: the wait for a lost seat ran out.
constexpr int kReplacedCode = 19840326;
constexpr int kPlayerBackCode = 19840324;
constexpr int kPlayerLostCode = 19840325;
constexpr int kTooOftenCode = 210092;
// The shortest platform time between two table changes of one user.
constexpr uint64_t kChangeTableGapMs = 5000;
constexpr int kTableMessageCode = 229510;
constexpr int kTableMessageHead = 20;
constexpr int kTableMessageLimit = 256;
constexpr int kAutoPlayCode = 19840334;
constexpr int kSelectionCode = 19840344;
constexpr int kSelectionSize = 140;
constexpr int kVersionReplySize = 28;
constexpr int kChatBodySize = 128;
constexpr int kChatNoticeLine = 8;
// The game's side.
constexpr int kTableNotifyCode = 229500;
constexpr int kReadyStateCode = 19840333;
// A client's stall check and table check (the first step, then the second 3 s later), and its
// answer to the server's check; the order to fetch the game data again.
constexpr int kTableCheckCode = 19840327;
constexpr int kStallCheckCode = 19840328;
constexpr int kTableCheckAgainCode = 19840329;
constexpr int kCheckAnswerCode = 19840330;
constexpr int kRefetchCode = 19840332;
// The order to a client to act for a chair whose own client does not answer.
constexpr int kActForCode = 19840331;
constexpr int kHandStartCode = 211040;
constexpr int kHandResultCode = 211080;
constexpr int kMemberNoticeCode = 220603;
constexpr int kMemberNoticeSize = 44;
constexpr int kTableInfoCode = 220604;
constexpr int kRankNameCode = 220602;
constexpr int kScoreReportCode = 220611;
constexpr int kLookRequestCode = 229550;
constexpr int kLookPermissionCode = 229560;
constexpr int kLookAnswerCode = 229570;
constexpr int kShowCardsCode = 229580;
constexpr int kCountdownExpiredCode = 229590;
constexpr int kShowCardsSize = 12 + 4 * HAND_SLOTS;
// The server acts for a chair this long after the time it gave the chair has run out, so that
// the client's own automatic play comes first.
constexpr uint64_t kExpiryMarginMs = 5000;
// The clients deal the cards on their tables first and start the clocks of the hand's first
// step (its tribute or its first lead) once the deal is over: the server waits this much
// longer in that step.
constexpr uint64_t kDealAllowanceMs = 30000;
// How long the end of the tribute step waits for the clients that have not shown it.
constexpr uint64_t kTributeShowWaitMs = 10000;
// The clients' wait for a lost seat (the start record's), and the countdown at which another
// client acts for it; a client's one-second ticks may run up to this much ahead of the server.
constexpr int kOfflineWaitSeconds = 90;
constexpr int kOfflineActAtSeconds = 60;
constexpr uint64_t kOfflineTickSlackMs = 2000;
// A client answers the server's table check at once; one that has not within this time does
// not answer.
constexpr uint64_t kCheckAnswerMs = 3000;

class ServerTables {
public:
    ServerTables(ServerCore& core, DevDescription description, ServerBehaviour behaviour);
    ServerTables(const ServerTables&) = delete;
    ServerTables& operator=(const ServerTables&) = delete;

    // The tables' own consistency, for tests and the request fuzzer: one live session per
    // seat, each connection at one place, and the 108 cards of a running hand each held once
    // at most. False with what is wrong.
    bool CheckTables(std::string* why) const;
    // Each hand's journal into the folder from now on.
    void WriteJournal(const std::string& directory) { m_journal.Open(directory); }
    // A hand runs at the table (false for a table that does not exist).
    bool HandRunning(int roomId, int tableNo) const;

private:
    struct Seat {
        int userId { 0 };
        int connectionId { 0 };
        bool ready { false };
        // Automatic play as the player last switched it; the play loop acts on it.
        bool autoPlay { false };
        // The client has entered the table (19840333).
        bool entered { false };
        // The member's full name for the member notices, as the client last sent it.
        std::string fullName;
        // The platform time the seat's connection was lost in a running hand; 0 while it has one.
        uint64_t lostAtMs { 0 };
        // The platform time of the server's table check that the client has not answered; 0
        // for none.
        uint64_t checkSentMs { 0 };
        // Since its last fetch of the game data the server left a waiting request of it
        // unanswered: only then does its stall check get the order to fetch again.
        bool behind { false };
    };
    struct Table {
        std::array<Seat, kTableChairs> seats;
        std::map<int, int> lookers; // connection -> the watched chair
        // Lookers a player lets see his hand: connection -> the user id of that player.
        std::map<int, int> allowed;
        std::unique_ptr<ServerHand> hand;
        // The running turn's or tribute step's expiry; 0 for none.
        ServerCore::TimerId timer { 0 };
        // The chair whose turn the connection was ordered to play (19840331); -1 for none.
        int orderedChair { -1 };
        int orderedConnection { 0 };
        // The plays and passes of the running hand so far.
        int acts { 0 };
        // The table's state as the hand was dealt: its step is the one whose clocks the clients
        // start only once their deal is over.
        DWORD dealtState { 0 };
    };
    using TableKey = std::pair<int, int>;

    // Registers a handler that the behaviour may withhold.
    void On(int code, int minBody, void (ServerTables::*handler)(ServerRequest&));
    // The request is never answered, and its seat is behind from now on.
    void WithholdReply(ServerRequest& request);
    // The behaviour's stalled connection: true, the request withheld, when it is the waiting
    // table message the behaviour names.
    bool StallsTableMessage(ServerRequest& request);
    // The behaviour's dropped connection: closed once its hand and turn have come.
    void DropAtTurn(int roomId, int tableNo, Table& table);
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

    // The game's side (ServerTablesGame.cpp).
    void HandleGameRequests();
    void TableInfo(ServerRequest& request);
    void RankName(ServerRequest& request);
    void ScoreReport(ServerRequest& request);
    void LookRequest(ServerRequest& request);
    void LookPermission(ServerRequest& request);
    void CountdownExpired(ServerRequest& request);
    void GameData(ServerRequest& request);
    // The view of a seated player or a looker; null when the connection is neither.
    Table* ViewerOf(int connectionId, HandViewer* viewer);
    // Appends the connection's game data while a hand runs at its table; nothing otherwise.
    void AppendGameData(std::vector<BYTE>& body, int connectionId);
    // The enter reply: 200500, or 200510 with the seats in random-table rooms, and the game
    // data while a hand runs.
    void ReplyEntered(ServerRequest& request);
    // 19840333 from a seated player: his number drawn, the ready state to the table.
    void EnteredTable(ConnectionIdentity identity, Table& table, int chair);
    // Starts the hand once the table's start check passes, and sends the start records.
    void TryStartHand(int roomId, int tableNo, Table& table, int userId, int chair);
    // The settled hand's result to the table, and the members' notices of a doubled win or a
    // cancelled loss.
    void AnnounceResult(const ConnectionIdentity& identity, Table& table);
    // A tribute record of the chair (pay, return, or its client showed the returned cards).
    bool PlayTribute(ConnectionIdentity identity, Table& table, int chair, int code, const BYTE* record,
        std::string* refusal);
    // The expiry of what the table waits for now (a turn, a tribute step), replacing the last;
    // armed before the clients hear of what starts it.
    void ArmTimer(int roomId, int tableNo, Table& table);
    // Acts for every chair whose time has run out, as its automatic play would.
    void ActOnExpiry(int roomId, int tableNo);
    // The chair's hand to every looker its player lets see it (229580), while a hand runs.
    void ShowHandToLookers(Table& table, int chair);
    // A table message (229500) to the table but exceptConnectionId, or to one connection; a
    // line of the log for each ("229500 <code> of chair <chair>, <length> bytes, crc <CRC-32>,
    // to ..."), which the clients' routing lines are held against.
    void PushTableMessage(int roomId, int tableNo, int userId, int code, const std::vector<BYTE>& data,
        int toConnection = 0, int exceptConnectionId = 0);
    // The deliberate faults of the behaviour. The accepted play (its record for the table in
    // out) passes the turn over the next chair when it is the fault's; the client's handled
    // play record is handled again when it is the fault's; a table message to the table is not
    // sent to the fault's chair when it is the fault's, the connection returned (else 0).
    void PassOverNextChair(Table& table, int chair, std::vector<BYTE>* out);
    void HandleTwice(ConnectionIdentity identity, Table& table, int chair, int code, const BYTE* data, int length);
    int WithheldNotifyConnection(Table& table);
    // Whether the connection may act for another chair than its own: it was ordered to, or
    // that chair's connection has been lost long enough for the clients to act for it.
    bool MayActFor(const Table& table, int connectionId, int code, int chair) const;
    // The seat's player was lost in the running hand at least ms ago, as the clients count.
    static bool LostFor(const Seat& seat, uint64_t ms);
    // The active chair's client has not answered the server's table check: the first client
    // after it in turn order that answers is ordered to act for it.
    void OrderForSilentChair(int roomId, int tableNo, Table& table);
    // 19840326 from a seated client: the lost seat whose wait has run out leaves, which ends
    // the hand; false with the reason when a hand runs and no seat's wait has run out.
    bool OfflineWaitOver(int roomId, int tableNo, Table& table, std::string* refusal);
    // The hand ends as the chair's leave: the charge, the scores, 211000 to the others and the
    // seat freed.
    void EndByLeave(int roomId, int tableNo, Table& table, int chair);
    // The scores to the accounts, and 211030 with the seated players' scores to the table.
    void ReportScores(int roomId, int tableNo, const Table& table, const ScoreChanges& changes);
    // The level's name in the room, or empty.
    std::string LevelName(int roomId, int level) const;
    // A play or a pass of the chair; the record goes to the table, or false with the reason.
    bool PlayTrick(ConnectionIdentity identity, Table& table, int chair, int code, const BYTE* record, int length,
        std::string* refusal);

    // Accounts, the safe box and props (ServerRequestsAccounts.cpp).
    void HandleAccountRequests();
    void OpenSafeBox(ServerRequest& request);
    void QuerySafeBox(ServerRequest& request);
    // 200041 from the safe box into the game, 200042 the other way.
    void Transfer(ServerRequest& request);
    void SilverReward(ServerRequest& request);
    void Allowance(ServerRequest& request);
    void AllowanceConfig(ServerRequest& request);
    void BuyProps(ServerRequest& request);
    // The account of the entered connection; null, the request refused, when there is none.
    Account* AccountOf(ServerRequest& request);
    // The table of an entered connection, seated or looking on; null when it has none.
    Table* TableOf(int connectionId);

    // Seats, briefs and table requests (ServerRequestsTables.cpp).
    void HandleTableRequests();
    void RequestTable(ServerRequest& request);
    // The seats of the connection's table as 200510 carries them, before the game data: the
    // other players of a hidden table as the placeholders of the rules' table.
    void AppendSeatBriefs(std::vector<BYTE>& body, int connectionId);
    // Whether the connection's room answers an enter with the seats.
    bool EntersWithSeats(int connectionId) const;
    // What the behaviour file sends a client that entered: the advert address, the QR offer,
    // and the member bit of a user it names.
    void Welcome(int connectionId);
    PlayerBrief SeatBrief(int userId, int tableNo, int chair) const;
    // The table message record of notification 229500.
    static std::vector<BYTE> TableNotifyBody(int roomId, int userId, int code, const std::vector<BYTE>& data);

    // Refuses a table record of the seated chair, into the log ("table message <code> of chair
    // <chair>: <reason>", or without the chair) and the journal.
    void RefuseRecord(ServerRequest& request, int chair, int code, const std::string& reason, bool ofChair = true);
    // The table and chair of a seated connection; null when it sits nowhere.
    Table* SeatOf(int connectionId, int* chair);
    static bool HandRuns(const Table& table) { return table.hand && table.hand->Running(); }
    // Moves a seated player to the first other table of the room with a free chair, and
    // answers the request; false, the request refused, when there is none.
    bool MoveToOtherTable(ServerRequest& request, Table& from, int chair);
    // Empties the chair and tells the others at the table; a removal with a reason tells the
    // removed player too.
    void Vacate(const ConnectionIdentity& identity, int chair, int reason = 0);

    ServerCore& m_core;
    const DevDescription m_description;
    const ServerBehaviour m_behaviour;
    std::map<TableKey, Table> m_tables;
    ServerAccounts m_accounts;
    ServerJournal m_journal;
    // The tables' own draws (the safe box's challenges): seeded when the behaviour has a seed.
    std::unique_ptr<vinq::rules::TableRandom> m_random;
    // The platform time of each user's last table change.
    std::map<int, uint64_t> m_lastChange;
    // The stalled client's waiting table messages of the stalled code so far.
    int m_stallSeen { 0 };
    bool m_dropped { false };
    // What the deliberate faults count: accepted plays, the clients' play records, table
    // messages to a table; and whether the illegal play was made.
    int m_playsAccepted { 0 };
    int m_playRecords { 0 };
    int m_tableBroadcasts { 0 };
    bool m_illegalPlayMade { false };
};

} // namespace vinq::peers
