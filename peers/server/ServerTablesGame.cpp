// The stand-in server's tables, the game's half: the start of a hand and each client's start
// record, the game data, the drawn numbers and the ready state, and the game's own requests
// (table information, the member's name, scores, look-on and the start countdowns).
#include "peers/server/ServerTables.h"

#include "framework/GameRecords.h"
#include "peers/server/ServerBytes.h"
#include "platform/base/Gbk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace vinq::peers {

namespace {

// RankName skips this many bytes at the head of the body without reading them, because who is
// asking comes from the connection.
constexpr int kIdentityBlock = 16;
constexpr int kTableInfoSize = 44;
// The 16 skipped bytes plus the 32-byte name field. On gets it as the minimum body, and RankName
// reads nothing beyond it.
constexpr int kRankNameSize = 48;
constexpr int kRankNameField = 32;
constexpr int kScoreReportSize = 40;
constexpr int kScoreNoticeSize = 40;
// The name field fills bytes 20 to 35 of the 40-byte notice, so it ends exactly where ScoreReport
// writes the level number at 36.
constexpr int kLevelNameOffset = 20;
constexpr int kLevelNameField = 16;
constexpr int kLookRequestSize = 32;
constexpr int kLookPermissionSize = 40;
constexpr int kLookAnswerSize = 24;
// The last thing CountdownExpired reads is the kind, four bytes at offset 16, which makes 20 the
// smallest usable body.
constexpr int kCountdownSize = 20;

} // namespace

// A minimum of 0 marks the handlers that read nothing from the body and work from the connection
// alone. A handler that starts reading fields needs its minimum raised here as well.
void ServerTables::HandleGameRequests()
{
    On(kTableInfoCode, 0, &ServerTables::TableInfo);
    On(kRankNameCode, kRankNameSize, &ServerTables::RankName);
    On(kScoreReportCode, kScoreReportSize, &ServerTables::ScoreReport);
    On(kLookRequestCode, 0, &ServerTables::LookRequest);
    On(kLookPermissionCode, kLookPermissionSize, &ServerTables::LookPermission);
    On(kCountdownExpiredCode, kCountdownSize, &ServerTables::CountdownExpired);
    On(framework::kRequestGameData, 0, &ServerTables::GameData);
}

// Tries the seat first and the looker's place second, so a seated connection is always viewed as
// its own chair. A returned table has a hand object, and callers dereference it without a check,
// but that hand need not be running: those that need a running one test it themselves.
ServerTables::Table* ServerTables::ViewerOf(int connectionId, HandViewer* viewer)
{
    int chair = -1;
    if (Table* table = SeatOf(connectionId, &chair)) {
        *viewer = { chair, false, false };
        // The viewer is filled in even when null is returned here, so callers must go by the table
        // and not by the viewer.
        return table->hand ? table : nullptr;
    }
    const ConnectionIdentity* identity = m_core.IdentityOf(connectionId);
    if (!identity)
        return nullptr;
    auto it = m_tables.find({ identity->roomId, identity->tableNo });
    if (it == m_tables.end() || !it->second.hand)
        return nullptr;
    Table& table = it->second;
    auto looker = table.lookers.find(connectionId);
    // The watched chair indexes the seats below, so a value outside 0 to 3 ends the search here.
    if (looker == table.lookers.end() || looker->second < 0 || looker->second >= kTableChairs)
        return nullptr;
    const int watched = looker->second;
    auto allowed = table.allowed.find(connectionId);
    // The leave is the player's who gave it; another player at that chair gives his own.
    const bool shown = allowed != table.allowed.end() && table.seats[watched].userId != 0
        && allowed->second == table.seats[watched].userId;
    *viewer = { watched, true, shown };
    return &table;
}

// Unlike GameData, which answers a seated player or looker between hands too, this leaves the body
// as it was unless a hand is running, so an enter reply then carries no game data.
void ServerTables::AppendGameData(std::vector<BYTE>& body, int connectionId)
{
    HandViewer viewer;
    Table* table = ViewerOf(connectionId, &viewer);
    if (table && table->hand->Running())
        table->hand->AppendGameData(body, viewer);
}

void ServerTables::ReplyEntered(ServerRequest& request)
{
    std::vector<BYTE> body;
    const bool seats = EntersWithSeats(request.connectionId);
    if (seats)
        AppendSeatBriefs(body, request.connectionId);
    AppendGameData(body, request.connectionId);
    m_core.Reply(request, seats ? framework::kReplyEnteredSeats : framework::kReplyEnteredEmpty, body);
}

// Answers from the hand object whether or not the hand is running. The refusal also covers a table
// that has no hand object yet.
void ServerTables::GameData(ServerRequest& request)
{
    HandViewer viewer;
    Table* table = ViewerOf(request.connectionId, &viewer);
    if (!table) {
        m_core.Refuse(request, "game data for a connection without a seat or a watched chair");
        return;
    }
    std::vector<BYTE> body;
    table->hand->AppendGameData(body, viewer);
    m_core.Reply(request, framework::kReplySuccess, body);
    // The fetch has brought this client up to date, so its stall check no longer earns the order
    // to fetch again. A looker has no seat and so no flag to clear.
    int chair = -1;
    if (Table* seated = SeatOf(request.connectionId, &chair))
        seated->seats[chair].behind = false;
}

// With toConnection set, only that connection gets the message and exceptConnectionId merely shows
// in the log line. Otherwise the whole table gets it, less the excepted connection.
void ServerTables::PushTableMessage(int roomId, int tableNo, int userId, int code, const std::vector<BYTE>& data,
    int toConnection, int exceptConnectionId)
{
    const std::vector<BYTE> body = TableNotifyBody(roomId, userId, code, data);
    std::string to = "to the table";
    if (toConnection) {
        const ConnectionIdentity* identity = m_core.IdentityOf(toConnection);
        // The behaviour's fault is asked for only when the message goes to the table and the
        // caller excepts nobody; a caller's own exception is never overwritten. A result of 0
        // leaves nobody out.
        to = "to user " + std::to_string(identity ? identity->userId : 0);
    } else if (auto it = m_tables.find({ roomId, tableNo }); exceptConnectionId == 0 && it != m_tables.end()) {
        exceptConnectionId = WithheldNotifyConnection(it->second);
    }
    if (exceptConnectionId) {
        const ConnectionIdentity* identity = m_core.IdentityOf(exceptConnectionId);
        to += " but user " + std::to_string(identity ? identity->userId : 0);
    }
    // The chair the record names: a play's and a pass's stand after their head.
    const int chairAt = code == kPlayCode ? kPlayChairOffset : code == kPassCode ? kPassChairOffset : 0;
    // For codes other than play and pass this is simply the first integer of the data. Data too
    // short to hold the field logs -1 instead of being read past its end.
    const int chair = static_cast<int>(data.size()) >= chairAt + 4 ? IntAt(data.data(), chairAt) : -1;
    m_core.Log("229500 " + std::to_string(code) + " of chair " + std::to_string(chair) + ", "
        + std::to_string(data.size()) + " bytes, crc " + CrcText(data.data(), data.size()) + ", " + to);
    if (toConnection)
        m_core.Push(toConnection, kTableNotifyCode, body);
    else
        m_core.PushToTable(roomId, tableNo, kTableNotifyCode, body, exceptConnectionId);
}

// The table must already have its hand object. The ready state goes out before the start is tried,
// because a successful start clears the ready flags and sends the start records.
void ServerTables::EnteredTable(ConnectionIdentity identity, Table& table, int chair)
{
    const DevRoom* room = m_description.FindRoom(identity.roomId);
    const bool tableRequestRoom = room && (room->config & ROOM_CONFIG_TABLE_REQUEST);
    Seat& seat = table.seats[chair];
    seat.entered = true;
    // A table-request room starts without the start button.
    if (tableRequestRoom)
        seat.ready = true;
    std::array<bool, GUANDAN_CHAIRS> ready {};
    for (int c = 0; c < kTableChairs; ++c)
        ready[c] = table.seats[c].ready;
    const std::vector<BYTE> state = table.hand->DrawNumber(chair, ready);
    m_core.Log("chair " + std::to_string(chair) + ": entered the table, drew " + std::to_string(table.hand->Table().GetDrawn(chair)));
    PushTableMessage(identity.roomId, identity.tableNo, identity.userId, kReadyStateCode, state);
    TryStartHand(identity.roomId, identity.tableNo, table, identity.userId, chair);
}

// Can be called after any change that might complete the table: it returns silently while a hand
// runs or until all four chairs qualify.
void ServerTables::TryStartHand(int roomId, int tableNo, Table& table, int userId, int chair)
{
    if (!table.hand || table.hand->Running())
        return;
    const DevRoom* room = m_description.FindRoom(roomId);
    const bool tableRequestRoom = room && (room->config & ROOM_CONFIG_TABLE_REQUEST);
    std::array<HandPlayer, GUANDAN_CHAIRS> players;
    for (int c = 0; c < kTableChairs; ++c) {
        const Seat& seat = table.seats[c];
        const DevUser* user = m_description.FindUser(seat.userId);
        // A seat whose connection is lost has connection 0 and holds up the start even if it is
        // marked ready. In a table-request room the client must also have entered the table.
        if (!user || seat.connectionId == 0 || !seat.ready || (tableRequestRoom && !seat.entered))
            return;
        // The account holds the current score and silver; the description's figures serve only a
        // user without an account.
        const Account* account = m_accounts.Find(user->id);
        players[c] = { user->id, user->member, account ? account->score : user->score, account ? account->silver : user->silver };
    }
    const int result = table.hand->Start(players, userId, chair);
    const std::string where = "room " + std::to_string(roomId) + " table " + std::to_string(tableNo);
    // A refused start returns before the ready flags are cleared, so the players stay ready and
    // the next call can try again.
    if (result != START_OK) {
        m_core.Log(where + ": start check refused with " + std::to_string(result));
        return;
    }
    // All four just pressed start or entered: their clients answer.
    for (Seat& seat : table.seats) {
        // Cleared so that the next hand needs each player to become ready anew.
        seat.ready = false;
        seat.checkSentMs = 0;
    }
    table.acts = 0;
    CCardTable& cards = table.hand->Table();
    // Must be taken after Start has dealt and before anything moves the table on, since it marks
    // the step that gets the extra time for the deal.
    table.dealtState = cards.GetState();
    m_journal.HandStarted(roomId, tableNo, cards);
    m_core.Log(where + ": hand " + std::to_string(cards.GetBout()) + " starts at chair "
        + std::to_string(cards.GetRoundStartChair()) + ", state " + HexText(cards.GetState()) + "; "
        + table.hand->DealtText());
    ArmTimer(roomId, tableNo, table);
    for (int c = 0; c < kTableChairs; ++c) {
        // Each record is built for its own chair, as a player and not a looker, so one chair's
        // record must not be reused for another.
        const std::vector<BYTE> record = table.hand->StartRecord({ c, false, false });
        m_core.Log("chair " + std::to_string(c) + ": start record, " + std::to_string(record.size()) + " bytes, crc "
            + CrcText(record.data(), record.size()));
        m_core.Push(table.seats[c].connectionId, kHandStartCode, record);
    }
    // Lookers get the record as ViewerOf sees them now, so a permission given before the hand
    // counts from its first message.
    for (const auto& [connectionId, watched] : table.lookers) {
        HandViewer viewer;
        if (ViewerOf(connectionId, &viewer))
            m_core.Push(connectionId, kHandStartCode, table.hand->StartRecord(viewer));
    }
    // Sent after the start records, so that a looker hears of the hand before he gets its cards.
    for (int c = 0; c < kTableChairs; ++c)
        ShowHandToLookers(table, c);
    // Comes last, so that the start record has been pushed to a connection before the behaviour
    // may close it.
    DropAtTurn(roomId, tableNo, table);
}

// Does nothing between hands, so callers may call it without checking. The body is built once, and
// each looker of the chair is then tested for permission.
void ServerTables::ShowHandToLookers(Table& table, int chair)
{
    if (!table.hand || !table.hand->Running())
        return;
    std::vector<BYTE> body(kShowCardsSize, 0);
    PutInt(body, 4, chair);
    std::vector<int> cards = table.hand->HandCards(chair);
    // Pads a shorter hand with -1 up to HAND_SLOTS, which is the count the body size is made for.
    // Card i stands at 12 + 4 * i, so card 3 is at byte 24.
    cards.resize(HAND_SLOTS, -1);
    for (size_t i = 0; i < cards.size(); ++i)
        PutInt(body, 12 + 4 * i, cards[i]);
    for (const auto& [connectionId, watched] : table.lookers) {
        HandViewer viewer;
        if (watched == chair && ViewerOf(connectionId, &viewer) && viewer.shown)
            m_core.Push(connectionId, kShowCardsCode, body);
    }
}

void ServerTables::TableInfo(ServerRequest& request)
{
    HandViewer viewer;
    Table* table = ViewerOf(request.connectionId, &viewer);
    if (!table) {
        m_core.Refuse(request, "table information for a connection without a seat or a watched chair");
        return;
    }
    // ViewerOf has just found this connection at a table, and the dereference relies on that.
    const ConnectionIdentity& identity = *m_core.IdentityOf(request.connectionId);
    CCardTable& settings = table->hand->Table();
    std::vector<BYTE> body(kTableInfoSize, 0);
    PutInt(body, 0, identity.userId);
    PutInt(body, 4, identity.roomId);
    PutInt(body, 8, identity.tableNo);
    // For a looker this is the chair he watches, while the user id at offset 0 stays his own.
    PutInt(body, 12, viewer.chair);
    PutInt(body, 32, settings.IsDoubleOpen() ? 1 : 0);
    PutInt(body, 36, settings.IsReduceOpen() ? 1 : 0);
    PutInt(body, 40, m_behaviour.dailyPoints);
    // The information travels as a notification; the reply is empty and sent only when the request
    // asks for one.
    m_core.Push(request.connectionId, kTableInfoCode, body);
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

void ServerTables::RankName(ServerRequest& request)
{
    int chair = -1;
    Table* table = SeatOf(request.connectionId, &chair);
    if (!table) {
        m_core.Refuse(request, "member name from a connection without a seat");
        return;
    }
    const char* field = reinterpret_cast<const char*>(request.body.data() + kIdentityBlock);
    // The field may be filled to its last byte with no terminator, so the search for the end is
    // bounded by the field.
    const std::string_view name(field, strnlen(field, kRankNameField));
    // A GBK character can take two bytes, so the length comes from GbkCutLength and not from a
    // plain byte count.
    table->seats[chair].fullName = std::string(name.substr(0, GbkCutLength(name, kRankNameField)));
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

void ServerTables::ScoreReport(ServerRequest& request)
{
    int chair = -1;
    Table* table = SeatOf(request.connectionId, &chair);
    const ConnectionIdentity* identity = m_core.IdentityOf(request.connectionId);
    // An account is found only through an identity, so the test of the account below also covers
    // the identity used afterwards.
    const Account* account = identity ? m_accounts.Find(identity->userId) : nullptr;
    if (!table || !account) {
        m_core.Refuse(request, "score request from a connection without a seat");
        return;
    }
    // The score is the server's own; the amount the client reports is not looked at.
    std::vector<BYTE> body(kScoreNoticeSize, 0);
    PutInt(body, 0, account->userId);
    PutInt(body, 12, chair);
    PutInt(body, 16, account->score);
    GbkCopyField(reinterpret_cast<char*>(body.data() + kLevelNameOffset), kLevelNameField,
        LevelName(identity->roomId, account->level).c_str());
    PutInt(body, 36, account->level);
    // Goes to the whole table, the asking player included, since no connection is excepted.
    m_core.PushToTable(identity->roomId, identity->tableNo, kScoreReportCode, body);
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

void ServerTables::LookRequest(ServerRequest& request)
{
    HandViewer viewer;
    Table* table = ViewerOf(request.connectionId, &viewer);
    // Being seated is not enough: the asker must be a looker, and the watched chair must have a
    // live connection to pass the request to.
    if (!table || !viewer.looker || table->seats[viewer.chair].connectionId == 0) {
        m_core.Refuse(request, "look request from a connection that watches no player");
        return;
    }
    std::vector<BYTE> body(kLookRequestSize, 0);
    // Names the looker by user id, the same kind of id that LookPermission takes from the player's
    // answer.
    PutInt(body, 0, m_core.IdentityOf(request.connectionId)->userId);
    m_core.Push(table->seats[viewer.chair].connectionId, kLookRequestCode, body);
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

void ServerTables::LookPermission(ServerRequest& request)
{
    int chair = -1;
    Table* table = SeatOf(request.connectionId, &chair);
    if (!table) {
        m_core.Refuse(request, "look permission from a connection without a seat");
        return;
    }
    const int lookerId = IntAt(request.body.data(), 16);
    const bool allow = IntAt(request.body.data(), 20) != 0;
    int lookerConnection = 0;
    // The answer names a user, but permissions are kept by connection, so the looker's connection
    // is looked up among those watching this chair.
    for (const auto& [connectionId, watched] : table->lookers) {
        const ConnectionIdentity* identity = m_core.IdentityOf(connectionId);
        if (watched == chair && identity && identity->userId == lookerId)
            lookerConnection = connectionId;
    }
    // A player grants his own hand only, to a looker of his own chair.
    if (lookerConnection == 0) {
        m_core.Refuse(request, "look permission for user " + std::to_string(lookerId) + ", who watches not chair "
                + std::to_string(chair));
        return;
    }
    const int playerId = table->seats[chair].userId;
    // Stores who gave the permission and not a plain yes, because ViewerOf compares it with the
    // player now in the chair.
    if (allow)
        table->allowed[lookerConnection] = playerId;
    else
        table->allowed.erase(lookerConnection);
    std::vector<BYTE> body(kLookAnswerSize, 0);
    PutInt(body, 0, playerId);
    PutInt(body, 16, lookerId);
    PutInt(body, 20, allow ? 1 : 0);
    m_core.Push(lookerConnection, kLookAnswerCode, body);
    // In a running hand the looker sees the cards at once, after the answer that permits it.
    // Between hands nothing is sent, and the stored permission takes effect at the next start.
    if (allow)
        ShowHandToLookers(*table, chair);
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

void ServerTables::CountdownExpired(ServerRequest& request)
{
    int chair = -1;
    Table* table = SeatOf(request.connectionId, &chair);
    // Read before the seat is checked because the refusal text quotes it.
    const int kind = IntAt(request.body.data(), 16);
    if (!table || (kind != 1 && kind != 2) || (table->hand && table->hand->Running())) {
        m_core.Refuse(request, "countdown of kind " + std::to_string(kind) + " from a connection without a seat, or "
                + "while a hand runs");
        return;
    }
    // The kind, 1 or 2, becomes the reason. Being non-zero, it makes Vacate tell the removed
    // player as well as the others.
    Vacate(*m_core.IdentityOf(request.connectionId), chair, kind);
    if (request.needReply)
        m_core.Reply(request, framework::kReplySuccess);
}

} // namespace vinq::peers
