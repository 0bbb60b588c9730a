/*
 * Seats players and lookers at the described tables and turns their requests into replies, pushes
 * to the table and acts in its hand. The constructor creates the tables and registers a handler
 * for each code through On, which can hold back a reply before the handler runs. A connection's
 * identity says which place it claims, and the seat's own connection id says whether it holds it;
 * SeatOf compares the two. Enter fills seats, while standing up, moving and closing empty them,
 * and a running hand keeps its seats occupied even when a connection is lost.
 */
#include "peers/server/ServerTables.h"

#include "framework/GameRecords.h"
#include "peers/server/ServerBytes.h"
#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vinq::peers {

namespace {

} // namespace

// The description and behaviour parameters are moved from, so the accounts and the random source
// are built from the members instead. Members are initialised in the order of their declaration,
// which must therefore keep these two after the ones they read. Without a seed the random source
// stays null.
ServerTables::ServerTables(ServerCore& core, DevDescription description, ServerBehaviour behaviour)
    : m_core(core)
    , m_description(std::move(description))
    , m_behaviour(std::move(behaviour))
    , m_accounts(m_description)
    , m_random(m_behaviour.seed ? std::make_unique<vinq::rules::SeededRandom>(*m_behaviour.seed) : nullptr)
{
    // A table whose room is not described still gets a hand, with a default room that carries only
    // the id.
    for (const DevTable& table : m_description.tables) {
        DevRoom room;
        room.id = table.roomId;
        if (const DevRoom* described = m_description.FindRoom(table.roomId))
            room = *described;
        // The lookup creates the table's entry, seats empty, if it is not there yet.
        auto& hand = m_tables[{ table.roomId, table.tableNo }].hand;
        hand = std::make_unique<ServerHand>(room, table.tableNo, m_behaviour.seed);
        hand->SetStartLevels(m_behaviour.startLevels);
    }
    // The second argument is the smallest body the handler can work with. Handlers that read fixed
    // offsets without a test of their own, such as the table message and chat ones, depend on it.
    On(framework::kRequestVersion, 0, &ServerTables::Version);
    On(kEnterGameCode, kEnterInfoSize, &ServerTables::Enter);
    On(framework::kRequestGameRunning, 0, &ServerTables::GameRunning);
    On(framework::kRequestLeaveGame, 0, &ServerTables::LeaveRoom);
    for (int code : { framework::kRequestNetStats, framework::kRequestIntValue, framework::kRequestLotteryReportA,
             framework::kRequestLotteryReportB })
        On(code, 0, &ServerTables::Logged);
    On(framework::kRequestLeaveSeat, 0, &ServerTables::StandUp);
    On(framework::kRequestStartGame, 0, &ServerTables::Start);
    On(framework::kRequestCallPlayer, 24, &ServerTables::CallPlayer);
    On(framework::kRequestChangeTable, 0, &ServerTables::ChangeTable);
    On(kTableMessageCode, kTableMessageHead, &ServerTables::TableMessage);
    On(framework::kRequestChat, kChatBodySize, &ServerTables::ChatText);
    On(framework::kRequestChatPhrase, kChatBodySize, &ServerTables::ChatLine);
    HandleGameRequests();
    HandleAccountRequests();
    HandleTableRequests();
    // The handler keeps a bare pointer to this object, so the core must not report a close after
    // the object is gone.
    m_core.SetCloseHandler([this](ServerCore&, int connectionId, const ConnectionIdentity* identity) {
        Closed(connectionId, identity);
    });
}

// Wraps the handler so that a code on the withhold list is not processed at all when it wants a
// reply: the request then has no effect on the table. The same code sent without need of a reply
// runs as usual.
void ServerTables::On(int code, int minBody, void (ServerTables::*handler)(ServerRequest&))
{
    m_core.Handle(code, minBody, [this, handler](ServerCore&, ServerRequest& request) {
        if (request.needReply && m_behaviour.withhold.count(request.code)) {
            WithholdReply(request);
            return;
        }
        (this->*handler)(request);
    });
}

// Marks the seat as behind, which later lets a stall check from this client answer with a refetch.
// A connection without a seat has no such mark.
void ServerTables::WithholdReply(ServerRequest& request)
{
    m_core.Withhold(request);
    int chair = -1;
    if (Table* table = SeatOf(request.connectionId, &chair))
        table->seats[chair].behind = true;
}

// Picks out the nth matching message of one user. The counter stands last in the condition, so
// only messages of the right user and code that want a reply advance it. With stallNth 3, the
// first two are processed, the third is left unanswered, and the fourth makes the count 4 and is
// processed again.
bool ServerTables::StallsTableMessage(ServerRequest& request)
{
    const ConnectionIdentity* identity = m_core.IdentityOf(request.connectionId);
    const int code = IntAt(request.body.data(), 8);
    if (m_behaviour.stallUser == 0 || !request.needReply || !identity || identity->userId != m_behaviour.stallUser
        || code != m_behaviour.stallCode || ++m_stallSeen != m_behaviour.stallNth)
        return false;
    m_core.Log("user " + std::to_string(identity->userId) + ": table message " + std::to_string(code)
        + " left unprocessed and unanswered");
    WithholdReply(request);
    return true;
}

// Only the first four bytes are filled; the rest of the fixed-size reply stays zero.
void ServerTables::Version(ServerRequest& request)
{
    std::vector<BYTE> body(kVersionReplySize, 0);
    PutInt(body, 0, m_behaviour.version);
    m_core.Reply(request, framework::kReplySuccess, body);
}

// All refusals come before the first change to a table, so a refused enter leaves seats and
// lookers as they were. Entering the same place again on the same connection is allowed and simply
// gets a new reply.
void ServerTables::Enter(ServerRequest& request)
{
    // A copy, since it is read again after other connections have been dropped and messages
    // pushed.
    const ConnectionIdentity identity = *m_core.IdentityOf(request.connectionId);
    // The refused client gets a reply with no body and then loses its connection; the reason goes
    // to the log only.
    auto refuse = [&](const std::string& why) {
        m_core.Log("conn " + std::to_string(request.connectionId) + " (uid " + std::to_string(identity.userId)
            + "): enter refused: " + why);
        m_core.Reply(request, framework::kReplySuccess);
        m_core.Drop(request.connectionId);
    };
    auto it = m_tables.find({ identity.roomId, identity.tableNo });
    if (!m_description.FindUser(identity.userId))
        return refuse("unknown user");
    if (it == m_tables.end())
        return refuse("no such table");
    if (identity.chairNo < 0 || identity.chairNo >= kTableChairs)
        return refuse("no such chair");
    Table& table = it->second;
    // One place per connection: an enter for another place ends it, which frees the one it held.
    for (const auto& [key, other] : m_tables) {
        // A connection that looks on may repeat exactly the same look, at the same table and
        // chair, but may not take a seat or watch another place.
        auto looking = other.lookers.find(request.connectionId);
        if (looking != other.lookers.end() && !(identity.lookOn && &other == &table && looking->second == identity.chairNo))
            return refuse("already looking on elsewhere");
        for (int chair = 0; chair < kTableChairs; ++chair) {
            // Here is the one chair the enter asks for. At any other chair neither this connection
            // nor, for a player, this user may be found; the second test catches a user seated
            // through a different connection. A looker is spared it, so a seated user may watch
            // through another connection.
            const bool here = &other == &table && chair == identity.chairNo && !identity.lookOn;
            if (!here && other.seats[chair].connectionId == request.connectionId)
                return refuse("already seated at another chair");
            if (!here && !identity.lookOn && other.seats[chair].userId == identity.userId)
                return refuse("already seated at another chair");
        }
    }
    if (identity.lookOn) {
        // A looker is kept apart from the seats, with the chair he watches.
        table.lookers[request.connectionId] = identity.chairNo;
        ReplyEntered(request);
        Welcome(request.connectionId);
        return;
    }
    Seat& seat = table.seats[identity.chairNo];
    if (seat.userId != 0 && seat.userId != identity.userId)
        return refuse("the chair is taken");
    // Must be read before the seat is overwritten below: it tells a returning player from a new
    // one.
    const bool back = seat.userId == identity.userId;
    if (seat.connectionId != 0 && seat.connectionId != request.connectionId) {
        // The player came back: the new connection takes the old one's place.
        const int old = seat.connectionId;
        // Cleared before the old connection is dropped. Closed looks for seats by connection id
        // and would otherwise vacate this one, or mark its player as lost, though he has just come
        // back.
        seat.connectionId = 0;
        PushTableMessage(identity.roomId, identity.tableNo, identity.userId, kReplacedCode, {}, old);
        m_core.Drop(old);
    }
    seat.userId = identity.userId;
    seat.connectionId = request.connectionId;
    // The enter reply carries the game data.
    seat.behind = false;
    seat.lostAtMs = 0;
    seat.checkSentMs = 0;
    // Between hands the player has to press start again after entering; during a hand the mark is
    // left alone.
    const bool running = HandRuns(table);
    if (!running)
        seat.ready = false;
    ReplyEntered(request);
    // The others are told after the reply. A new player is announced with his brief; one who
    // returns to a running hand is announced by his chair alone, as they know him already; one who
    // returns between hands is not announced.
    if (!back) {
        m_core.PushToTable(identity.roomId, identity.tableNo, kPlayerSeatedCode,
            PlayerSeatedBody(SeatBrief(identity.userId, identity.tableNo, identity.chairNo)), request.connectionId);
    } else if (running) {
        std::vector<BYTE> data(4, 0);
        PutInt(data, 0, identity.chairNo);
        PushTableMessage(identity.roomId, identity.tableNo, identity.userId, kPlayerBackCode, data, 0, request.connectionId);
    }
    Welcome(request.connectionId);
}

// A connection without a table gets the same answer as one at a table where no hand runs.
void ServerTables::GameRunning(ServerRequest& request)
{
    const Table* table = TableOf(request.connectionId);
    m_core.Reply(request, table && HandRuns(*table) ? framework::kReplyGameRunning : framework::kReplySuccess);
}

// Only answers; the seat is freed by a stand-up or when the connection closes. The reply code
// comes from the behaviour, and 210085 is the one that carries a number of seconds.
void ServerTables::LeaveRoom(ServerRequest& request)
{
    std::vector<BYTE> body;
    if (m_behaviour.leaveReply == 210085) {
        body.assign(4, 0);
        PutInt(body, 0, m_behaviour.leaveSeconds);
    }
    m_core.Reply(request, m_behaviour.leaveReply, body);
}

void ServerTables::Logged(ServerRequest& request)
{
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

// The identity alone is not proof of a seat: the chair may have been vacated or taken over by a
// newer connection since. So the seat must name this connection as well. The chair is written only
// on success, and a looker gets null.
ServerTables::Table* ServerTables::SeatOf(int connectionId, int* chair)
{
    const ConnectionIdentity* identity = m_core.IdentityOf(connectionId);
    if (!identity || identity->lookOn)
        return nullptr;
    auto it = m_tables.find({ identity->roomId, identity->tableNo });
    if (it == m_tables.end() || identity->chairNo < 0 || identity->chairNo >= kTableChairs
        || it->second.seats[identity->chairNo].connectionId != connectionId)
        return nullptr;
    *chair = identity->chairNo;
    return &it->second;
}

// The chair to empty is the argument, not the identity's. The table must exist, since the lookup
// would create a missing one.
void ServerTables::Vacate(const ConnectionIdentity& identity, int chair, int reason)
{
    Seat& seat = m_tables[{ identity.roomId, identity.tableNo }].seats[chair];
    // The message and the connection id are taken from the seat before it is cleared. With reason
    // 0 the leaver's connection is left out of the push; with another reason it is not.
    const std::vector<BYTE> body = PlayerLeftBody(seat.userId, chair, identity.tableNo, reason);
    const int connectionId = seat.connectionId;
    seat = {};
    m_core.PushToTable(identity.roomId, identity.tableNo, kPlayerLeftCode, body, reason ? 0 : connectionId);
}

void ServerTables::StandUp(ServerRequest& request)
{
    int chair = -1;
    Table* table = SeatOf(request.connectionId, &chair);
    // A player in a running hand keeps his seat: his cards are his chair's.
    if (table && table->hand && table->hand->Running()) {
        m_core.Refuse(request, "stand up while a hand runs");
        return;
    }
    // Standing up without a seat changes nothing and still gets the success reply.
    if (table)
        Vacate(*m_core.IdentityOf(request.connectionId), chair);
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

// Marks the chair ready and shows that to the table before trying to start the hand, so the
// clients hear of the last start, and the starter has his reply, ahead of anything the hand sends.
void ServerTables::Start(ServerRequest& request)
{
    int chair = -1;
    Table* table = SeatOf(request.connectionId, &chair);
    if (!table) {
        m_core.Refuse(request, "start from a connection without a seat");
        return;
    }
    table->seats[chair].ready = true;
    const ConnectionIdentity identity = *m_core.IdentityOf(request.connectionId);
    // The starter's identity as the request's own: user, room, table and chair.
    std::vector<BYTE> body(sizeof(RequestIdentity), 0);
    PutInt(body, 0, identity.userId);
    PutInt(body, 4, identity.roomId);
    PutInt(body, 8, identity.tableNo);
    PutInt(body, 12, chair);
    m_core.PushToTable(identity.roomId, identity.tableNo, framework::kRequestStartGame, body);
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
    TryStartHand(identity.roomId, identity.tableNo, *table, identity.userId, chair);
}

// Needs an identity only, not a seat. The call is passed on to the table at a fixed 40 bytes: a
// shorter body is padded with zeros, a longer one cut.
void ServerTables::CallPlayer(ServerRequest& request)
{
    if (!m_core.IdentityOf(request.connectionId)) {
        m_core.Refuse(request, "call before enter");
        return;
    }
    const ConnectionIdentity& identity = *m_core.IdentityOf(request.connectionId);
    std::vector<BYTE> body = request.body;
    body.resize(40, 0);
    // The caller's id is taken from his identity, whatever the client wrote there.
    PutInt(body, 0, identity.userId);
    m_core.PushToTable(identity.roomId, identity.tableNo, framework::kRequestCallPlayer, body);
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

// Lets a player move once per kChangeTableGapMs. The time is kept by user id, so a new connection
// does not reset it, and only a move that succeeded counts against him.
void ServerTables::ChangeTable(ServerRequest& request)
{
    int chair = -1;
    Table* from = SeatOf(request.connectionId, &chair);
    if (!from || (from->hand && from->hand->Running())) {
        m_core.Refuse(request, from ? "table change while a hand runs" : "table change from a connection without a seat");
        return;
    }
    const int userId = m_core.IdentityOf(request.connectionId)->userId;
    const uint64_t now = PlatformClock::NowMs();
    auto last = m_lastChange.find(userId);
    // A request exactly one gap after the last move passes; one millisecond sooner gets the
    // too-often code.
    if (last != m_lastChange.end() && now - last->second < kChangeTableGapMs) {
        m_core.Reply(request, kTooOftenCode);
        return;
    }
    if (MoveToOtherTable(request, *from, chair))
        m_lastChange[userId] = now;
}

// Replies or refuses in every case, so the callers must not answer again. Seats stay unchanged
// when it returns false.
bool ServerTables::MoveToOtherTable(ServerRequest& request, Table& from, int chair)
{
    // ChangeTable has tested this already, but RequestTable comes here without a test of its own.
    if (HandRuns(from)) {
        m_core.Refuse(request, "table change while a hand runs");
        return false;
    }
    // A copy of the old place: Vacate needs it to tell the old table, and the connection's own
    // identity is replaced further down.
    const ConnectionIdentity identity = *m_core.IdentityOf(request.connectionId);
    // The first other table of the room with a free chair.
    for (auto& [key, table] : m_tables) {
        if (key.first != identity.roomId || &table == &from)
            continue;
        auto free = std::find_if(table.seats.begin(), table.seats.end(), [](const Seat& seat) { return seat.userId == 0; });
        if (free == table.seats.end())
            continue;
        const int newChair = static_cast<int>(free - table.seats.begin());
        // The old seat is emptied before the new one is filled, so the player does not hold two at
        // once.
        Vacate(identity, chair);
        *free = {};
        free->userId = identity.userId;
        free->connectionId = request.connectionId;
        // Follows the seat at once, since SeatOf accepts the connection only when identity and
        // seat agree.
        m_core.SetIdentity(request.connectionId, { identity.userId, identity.roomId, key.second, newChair, false });
        m_core.Reply(request, framework::kReplySuccess);

        // Collected after the mover took his seat, so his own brief is among them.
        std::vector<PlayerBrief> briefs;
        for (int c = 0; c < kTableChairs; ++c)
            if (table.seats[c].userId != 0)
                briefs.push_back(SeatBrief(table.seats[c].userId, key.second, c));
        m_core.Push(request.connectionId, kMovedToTableCode, MovedToTableBody(key.second, newChair, briefs));
        m_core.PushToTable(key.first, key.second, kPlayerSeatedCode,
            PlayerSeatedBody(SeatBrief(identity.userId, key.second, newChair)), request.connectionId);
        return true;
    }
    m_core.Refuse(request, "no other table of the room has a free chair");
    return false;
}

// Checks a message in stages before it acts: declared length, sender's seat, size of the record
// for its code, then the chair it names. Branches that refuse return at once; those that run
// through share the success reply at the end.
void ServerTables::TableMessage(ServerRequest& request)
{
    if (StallsTableMessage(request))
        return;
    const int code = IntAt(request.body.data(), 8);
    const int length = IntAt(request.body.data(), 16);
    // The declared length must fit both the limit and the bytes that came. With 8 bytes after the
    // head, a length of 8 passes and 12 is refused; bytes beyond the declared length are ignored.
    // The negative test has to be there, as the other two would let such a length through.
    if (length < 0 || length > kTableMessageLimit || length > static_cast<int>(request.body.size()) - kTableMessageHead) {
        m_core.Refuse(request, "table message " + std::to_string(code) + " with a data length of " + std::to_string(length));
        return;
    }
    int chair = -1;
    Table* table = SeatOf(request.connectionId, &chair);
    if (!table) {
        m_core.Refuse(request, "table message " + std::to_string(code) + " from a connection without a seat");
        return;
    }
    const BYTE* data = request.body.data() + kTableMessageHead;
    // The records that name a chair, with their sizes and where the chair stands.
    static constexpr struct {
        int code, size, chairAt;
    } kRecords[] = {
        { kAutoPlayCode, 8, 0 },
        { kSelectionCode, kSelectionSize, 0 },
        { kPlayCode, kPlayRecordNeeded, kPlayChairOffset },
        { kPassCode, kPassRecordSize, kPassChairOffset },
        { kPayTributeCode, kPayRecordSize, 0 },
        { kReturnTributeCode, kReturnRecordSize, 0 },
    };
    // A code missing from the list needs no data and is taken to concern the sender's own chair.
    const auto* rule = std::find_if(std::begin(kRecords), std::end(kRecords), [&](const auto& r) { return r.code == code; });
    const int needed = rule != std::end(kRecords) ? rule->size : 0;
    if (length < needed) {
        RefuseRecord(request, chair, code, "of " + std::to_string(length) + " bytes, " + std::to_string(needed) + " needed", false);
        return;
    }
    // Any message shows that the client answers.
    Seat& sender = table->seats[chair];
    if (sender.checkSentMs != 0)
        m_core.Log("chair " + std::to_string(chair) + ": answers the table check");
    // Zero means that no check is open. It is cleared before the chair is tested, so a message
    // refused below for its chair still counts as an answer.
    sender.checkSentMs = 0;
    // A client acts for its own chair, or for another when the server lets it.
    const int named = needed > 0 ? IntAt(data, rule->chairAt) : chair;
    if (named != chair && !MayActFor(*table, request.connectionId, code, named)) {
        RefuseRecord(request, chair, code, "names chair " + std::to_string(named), false);
        return;
    }
    if (code == kAutoPlayCode) {
        table->seats[chair].autoPlay = IntAt(data, 4) != 0;
        m_core.Log("chair " + std::to_string(chair) + ": automatic play " + (table->seats[chair].autoPlay ? "on" : "off"));
        const ConnectionIdentity& identity = *m_core.IdentityOf(request.connectionId);
        m_journal.AutomaticSwitched(identity.roomId, identity.tableNo, chair, table->seats[chair].autoPlay);
    } else if (code == kPlayCode || code == kPassCode) {
        std::string refusal;
        ConnectionIdentity identity = *m_core.IdentityOf(request.connectionId);
        if (named != chair) {
            m_core.Log("chair " + std::to_string(chair) + " acts for chair " + std::to_string(named));
            // The act is carried out under the identity of the player whose chair it is, so it is
            // not put down to the sender.
            identity = { table->seats[named].userId, identity.roomId, identity.tableNo, named, false };
        }
        if (!PlayTrick(identity, *table, named, code, data, length, &refusal)) {
            // The refusal names the chair acted for, which may differ from the sender's.
            RefuseRecord(request, named, code, refusal);
            return;
        }
        HandleTwice(identity, *table, named, code, data, length);
    } else if (code == kReplacedCode) {
        const ConnectionIdentity identity = *m_core.IdentityOf(request.connectionId);
        std::string refusal;
        if (!OfflineWaitOver(identity.roomId, identity.tableNo, *table, &refusal)) {
            RefuseRecord(request, chair, code, refusal);
            return;
        }
    } else if (code == kPayTributeCode || code == kReturnTributeCode || code == kTributeDoneCode) {
        std::string refusal;
        // Tribute acts run under the sender's own chair and identity. For paying and returning, a
        // differing chair in the record has already passed MayActFor.
        if (!PlayTribute(*m_core.IdentityOf(request.connectionId), *table, chair, code, data, &refusal)) {
            RefuseRecord(request, chair, code, refusal);
            return;
        }
    } else if (code == kStallCheckCode || code == kTableCheckAgainCode) {
        // The client's clock stood still. Only a client the server left behind restores the
        // table from the game data; a clock that stood at 0 through a tribute flight is no fault.
        Seat& seat = table->seats[chair];
        // WithholdReply sets this mark and a new enter clears it, because its reply brings the
        // game data.
        if (!seat.behind) {
            m_core.Log("chair " + std::to_string(chair) + ": table check " + std::to_string(code) + "; not behind");
            return;
        }
        const ConnectionIdentity identity = *m_core.IdentityOf(request.connectionId);
        m_core.Log("chair " + std::to_string(chair) + ": table check; it fetches the game data again");
        // Goes to this connection alone; the rest of the table is not behind.
        PushTableMessage(identity.roomId, identity.tableNo, identity.userId, kRefetchCode, {}, request.connectionId);
    } else if (code == kTableCheckCode || code == kCheckAnswerCode) {
        m_core.Log("chair " + std::to_string(chair) + ": table check " + std::to_string(code));
    } else if (code == kTributeShownCode) {
        m_core.Log("chair " + std::to_string(chair) + ": the tribute step is shown");
    } else if (code == kReadyStateCode) {
        EnteredTable(*m_core.IdentityOf(request.connectionId), *table, chair);
    } else if (code == kSelectionCode) {
        // The partner alone mirrors the selection; the record goes bare.
        const int partner = table->seats[(chair + 2) % kTableChairs].connectionId;
        // Partners sit two chairs apart, so chair 3 sends to (3 + 2) % 4 = 1. A partner who is not
        // connected is skipped, and the sender still gets his reply.
        if (partner != 0)
            m_core.Push(partner, kSelectionCode, std::vector<BYTE>(data, data + kSelectionSize));
    } else {
        // An unknown code is not an error: it is logged and confirmed like the others.
        m_core.Log("chair " + std::to_string(chair) + ": table message " + std::to_string(code) + " not handled");
    }
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

// Writes the refusal to the journal and then answers it. With ofChair the text reads "table
// message N of chair 1: reason"; without it the reason follows the code directly, as in "table
// message N names chair 2". The journal gets the chair in both cases.
void ServerTables::RefuseRecord(ServerRequest& request, int chair, int code, const std::string& reason, bool ofChair)
{
    const ConnectionIdentity& identity = *m_core.IdentityOf(request.connectionId);
    m_journal.Refused(identity.roomId, identity.tableNo, chair, code, reason);
    m_core.Refuse(request, "table message " + std::to_string(code)
            + (ofChair ? " of chair " + std::to_string(chair) + ": " : " ") + reason);
}

// An unknown table counts as one where no hand runs.
bool ServerTables::HandRunning(int roomId, int tableNo) const
{
    auto it = m_tables.find({ roomId, tableNo });
    return it != m_tables.end() && HandRuns(it->second);
}

void ServerTables::ChatText(ServerRequest& request)
{
    const ConnectionIdentity* identity = m_core.IdentityOf(request.connectionId);
    if (!identity) {
        m_core.Refuse(request, "chat before enter");
        return;
    }
    // The sender's own pane has written the line already.
    std::vector<BYTE> body(request.body.begin(), request.body.begin() + kChatBodySize);
    // The sender's id comes from his identity, so a client cannot speak as another user.
    PutInt(body, 0, identity->userId);
    // Ends the text inside its field even when the client filled it to the last byte.
    body[kChatTextOffset + kChatTextLimit - 1] = 0;
    m_core.PushToTable(identity->roomId, identity->tableNo, framework::kRequestChat, body, request.connectionId);
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

// Unlike ChatText, this sends the line to the sender as well, since no connection is left out of
// the push.
void ServerTables::ChatLine(ServerRequest& request)
{
    const ConnectionIdentity* identity = m_core.IdentityOf(request.connectionId);
    if (!identity) {
        m_core.Refuse(request, "chat before enter");
        return;
    }
    const char* text = reinterpret_cast<const char*>(request.body.data() + kChatTextOffset);
    // The client writes the text as it comes, so the line carries its own end.
    const std::string line = std::string(text, std::find(text, text + kChatTextLimit - 1, 0)) + "\r\n";
    m_core.PushToTable(identity->roomId, identity->tableNo, kChatNoticeCode,
        ChatNoticeBody(identity->userId, kChatNoticeLine, line));
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

// Frees what the connection held. A looker is removed and announced, a seat without a running hand
// is vacated, and a seat in a running hand keeps its player. A connection that never got an
// identity holds no place, so there is nothing to do.
void ServerTables::Closed(int connectionId, const ConnectionIdentity* identity)
{
    if (!identity)
        return;
    // A second enter on the connection may have named another table or chair than its seat's.
    for (auto& [key, table] : m_tables) {
        if (table.lookers.erase(connectionId))
            m_core.PushToTable(key.first, key.second, kLookerLeftCode, LookerLeftBody(identity->userId));
        table.allowed.erase(connectionId);
        for (int chair = 0; chair < kTableChairs; ++chair) {
            Seat& seat = table.seats[chair];
            if (seat.connectionId != connectionId)
                continue;
            if (!HandRuns(table)) {
                // Room, table and chair come from the place actually found, since the identity may
                // name a different one.
                Vacate({ identity->userId, key.first, key.second, chair, false }, chair);
                continue;
            }
            // The seat stays the player's for the rest of the hand; he may come back to it.
            seat.connectionId = 0;
            // Enter sets this back to 0 when he returns.
            seat.lostAtMs = PlatformClock::NowMs();
            seat.checkSentMs = 0;
            std::vector<BYTE> data(4, 0);
            PutInt(data, 0, chair);
            PushTableMessage(key.first, key.second, seat.userId, kPlayerLostCode, data);
        }
    }
}

} // namespace vinq::peers
