// The stand-in server's tables, the game's half in play: the tricks and the tribute step of a
// running hand through the table messages, the server's own timers that act for a seat whose
// time has run out, and the end of the hand.
#include "peers/server/ServerTables.h"

#include "peers/server/ServerBytes.h"
#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"

#include <algorithm>
#include <string>

namespace vinq::peers {

// Takes a play or pass from the rules check to the clients. A refused record returns before the
// act is counted, journalled, timed or pushed. An accepted one goes through fixed steps: the
// answer bytes are settled first, then journalled, then the timer is armed, then the table hears
// of it. ActOnExpiry sends the server's own acts through here too, so they meet the same checks.
bool ServerTables::PlayTrick(ConnectionIdentity identity, Table& table, int chair, int code, const BYTE* record,
    int length, std::string* refusal)
{
    ServerPlay& tricks = table.hand->Tricks();
    std::vector<BYTE> out;
    if (!(code == kPlayCode ? tricks.Play(chair, record, length, &out, refusal) : tricks.Pass(chair, record, &out, refusal)))
        return false;
    // Only accepted plays and passes count, not tribute records. ArmTimer reads zero as a hand
    // nobody has acted in yet, and DropAtTurn takes the count plus one as the coming turn.
    ++table.acts;
    // Has to run before the log, the journal and the push, because it may rewrite the next chair
    // both on the table and in the answer.
    if (code == kPlayCode)
        PassOverNextChair(table, chair, &out);
    std::string what = "passes";
    if (code == kPlayCode) {
        const CardCombination& play = table.hand->Table().TableData().lastPlay;
        what = "plays " + CardsText(std::vector<int>(play.nCards, play.nCards + play.nCount)) + " (type " + HexText(play.nType)
            + ")";
    }
    if (code == kPlayCode && IntAt(out.data(), 16) == 1)
        what += " automatically";
    m_core.Log("chair " + std::to_string(chair) + " " + what + ", chair " + std::to_string(table.hand->Table().GetActiveChair())
        + " next");
    if (code == kPlayCode)
        m_journal.Played(identity.roomId, identity.tableNo, chair, out, table.hand->Table().TableData().lastPlay);
    else
        m_journal.Passed(identity.roomId, identity.tableNo, chair, out);
    // ArmTimer asks whether the hand is still running and AnnounceResult reads its last result, so
    // the finish comes before both.
    if (tricks.Over())
        table.hand->Finish();
    // The next expiry counts from the act, before any client hears of it.
    ArmTimer(identity.roomId, identity.tableNo, table);
    PushTableMessage(identity.roomId, identity.tableNo, identity.userId, code, out);
    // A pass leaves the hand as it was, so lookers are shown the chair's cards again only after a
    // play.
    if (code == kPlayCode)
        ShowHandToLookers(table, chair);
    if (tricks.Over()) {
        // Must precede the vacating below: the scores and member notices are looked up by the user
        // ids still in the seats.
        AnnounceResult(identity, table);
        // A seat whose player was lost is free once his hand is over.
        for (int c = 0; c < kTableChairs; ++c)
            if (table.seats[c].userId != 0 && table.seats[c].connectionId == 0)
                Vacate({ table.seats[c].userId, identity.roomId, identity.tableNo, c, false }, c);
    }
    // The turn has moved on, so an order given for the previous chair is withdrawn and the new
    // active chair is looked at afresh.
    OrderForSilentChair(identity.roomId, identity.tableNo, table);
    DropAtTurn(identity.roomId, identity.tableNo, table);
    return true;
}

// Makes the configured turn-skipping fault, once for this object. The count only advances while
// the fault is set and still to come. With illegalPlay at 3, the first two accepted plays return
// at once and the third takes the fault; if the third cannot, the count is already high enough for
// the fourth to try.
void ServerTables::PassOverNextChair(Table& table, int chair, std::vector<BYTE>* out)
{
    if (m_behaviour.illegalPlay == 0 || m_illegalPlayMade || ++m_playsAccepted < m_behaviour.illegalPlay)
        return;
    CCardTable& cards = table.hand->Table();
    const int next = cards.GetActiveChair();
    // The chair that gets the turn instead. If only chairs 0 and 2 still hold cards and 0 has just
    // played, next is 2 and this is 0 again, which the test below rules out.
    const int after = next < 0 ? -1 : cards.NextOccupiedChair(next);
    // Not with the hand over or only two left in it: the next play takes the fault.
    if (table.hand->Tricks().Over() || after < 0 || after == chair)
        return;
    m_illegalPlayMade = true;
    // The table and the answer's next-chair field at offset 20 change together, so the server
    // expects the same chair that the clients are told of.
    cards.SetActiveChair(after);
    PutInt(*out, 20, after);
    m_core.Log("fault: the turn passes over chair " + std::to_string(next) + " to chair " + std::to_string(after));
}

// Feeds one chosen play record through PlayTrick again. The test is for equality and the count
// keeps rising, so with doublePlay at 2 the first record gives 1, the second matches and the third
// gives 3 and passes by. A refusal of the repeat is only journalled and logged here.
void ServerTables::HandleTwice(ConnectionIdentity identity, Table& table, int chair, int code, const BYTE* data, int length)
{
    if (code != kPlayCode || m_behaviour.doublePlay == 0 || ++m_playRecords != m_behaviour.doublePlay)
        return;
    m_core.Log("fault: chair " + std::to_string(chair) + "'s play record is handled a second time");
    std::string refusal;
    if (PlayTrick(identity, table, chair, code, data, length, &refusal))
        return;
    m_journal.Refused(identity.roomId, identity.tableNo, chair, code, refusal);
    m_core.Log("table message " + std::to_string(code) + " of chair " + std::to_string(chair) + ": " + refusal);
}

// Counts table broadcasts and, at the configured one, gives the connection that is to be left out.
// Zero means nobody is left out. Each call advances the count while the fault is set, so it must
// be called once per broadcast.
int ServerTables::WithheldNotifyConnection(Table& table)
{
    if (m_behaviour.withheldNotify == 0 || ++m_tableBroadcasts != m_behaviour.withheldNotify)
        return 0;
    Seat& seat = table.seats[m_behaviour.withheldNotifyChair];
    // The client has missed a message: its next stall check fetches the game data again.
    seat.behind = true;
    return seat.connectionId;
}

// Sends the end of a finished hand in order: the result record, the new scores, then a notice for
// each member bonus. ReportScores adds to the accounts, so this must run once per hand.
void ServerTables::AnnounceResult(const ConnectionIdentity& identity, Table& table)
{
    // The struct's own bytes are the message body, so a change to the layout of HandResult changes
    // what clients receive as well as the logged size and crc.
    const HandResult& result = table.hand->LastResult();
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&result);
    std::string places;
    for (int c = 0; c < kTableChairs; ++c)
        places += " " + std::to_string(result.nPlaces[c]);
    m_core.Log("room " + std::to_string(identity.roomId) + " table " + std::to_string(identity.tableNo) + ": hand "
        + std::to_string(result.round.nBout) + " ends, places" + places + "; result record, " + std::to_string(sizeof(HandResult))
        + " bytes, crc " + CrcText(bytes, sizeof(HandResult)));
    m_journal.Settled(identity.roomId, identity.tableNo, result);
    m_core.PushToTable(identity.roomId, identity.tableNo, kHandResultCode, std::vector<BYTE>(bytes, bytes + sizeof(HandResult)));
    ReportScores(identity.roomId, identity.tableNo, table, table.hand->ChangesOf(result));
    for (int c = 0; c < kTableChairs; ++c) {
        const Seat& seat = table.seats[c];
        const DevUser* user = m_description.FindUser(seat.userId);
        if (result.nMemberBonus[c] == 0 || !user)
            continue;
        // A positive amount is a doubled win, a negative one a cancelled loss.
        std::vector<BYTE> notice(kMemberNoticeSize, 0);
        PutInt(notice, 0, 1);
        PutInt(notice, 4, seat.userId);
        PutInt(notice, 8, result.nMemberBonus[c]);
        // The name field is 32 bytes from offset 12, after three 4-byte integers. A seat without a
        // full name falls back on the described user's name.
        GbkCopyField(reinterpret_cast<char*>(notice.data() + 12), 32,
            (seat.fullName.empty() ? user->name : seat.fullName).c_str());
        m_core.PushToTable(identity.roomId, identity.tableNo, kMemberNoticeCode, notice);
    }
}

// Hands a tribute record to the step it belongs to and sends on whatever records come back. There
// may be none, as for a chair's report that is not the last, or two, as when the last payment also
// brings the announcement. They are journalled and pushed in the order given.
bool ServerTables::PlayTribute(ConnectionIdentity identity, Table& table, int chair, int code, const BYTE* record,
    std::string* refusal)
{
    ServerTribute& tribute = table.hand->Tribute();
    std::vector<TableRecordOut> out;
    // A code that is neither pay nor return is taken as a report that the returned cards were
    // shown, so the caller must pass only tribute codes.
    const bool accepted = code == kPayTributeCode ? tribute.Pay(chair, record, &out, refusal)
        : code == kReturnTributeCode              ? tribute.Return(chair, record, &out, refusal)
                                                  : tribute.Shown(chair, &out, refusal);
    if (!accepted)
        return false;
    ArmTimer(identity.roomId, identity.tableNo, table);
    // A payment by itself moves no card: ServerTribute only notes it. Cards change hands at the
    // announcement and at each return, and only then do the lookers' views need renewing.
    bool moved = false;
    for (const TableRecordOut& message : out) {
        moved = moved || message.code == kTributeAnnounceCode || message.code == kReturnTributeCode;
        if (message.code == kPayTributeCode || message.code == kReturnTributeCode)
            m_core.Log("chair " + std::to_string(IntAt(message.data.data(), 0)) + (message.code == kPayTributeCode ? " pays " : " returns ")
                + CardsText({ IntAt(message.data.data(), 4) }));
        m_journal.Tribute(identity.roomId, identity.tableNo, message.code, message.data);
        PushTableMessage(identity.roomId, identity.tableNo, identity.userId, message.code, message.data);
    }
    for (int c = 0; moved && c < kTableChairs; ++c)
        ShowHandToLookers(table, c);
    // The record may have ended the tribute and opened play. Both calls do their work only in the
    // play state, so they matter for the first lead.
    OrderForSilentChair(identity.roomId, identity.tableNo, table);
    DropAtTurn(identity.roomId, identity.tableNo, table);
    return true;
}

// Closes the configured user's connection when a given turn of a given hand comes up. Turns count
// from 1: with dropTurn at 5 it happens once four acts have been accepted. It is marked as done
// only if the user is found seated with a live connection.
void ServerTables::DropAtTurn(int roomId, int tableNo, Table& table)
{
    if (m_behaviour.dropUser == 0 || m_dropped || !HandRuns(table) || !(table.hand->Table().GetState() & TABLE_STATE_PLAY)
        || table.hand->Table().GetBout() != m_behaviour.dropHand || table.acts + 1 != m_behaviour.dropTurn)
        return;
    for (int c = 0; c < kTableChairs; ++c) {
        if (table.seats[c].userId != m_behaviour.dropUser || table.seats[c].connectionId == 0)
            continue;
        m_dropped = true;
        m_core.Log("room " + std::to_string(roomId) + " table " + std::to_string(tableNo) + ": chair " + std::to_string(c)
            + "'s connection is closed at hand " + std::to_string(m_behaviour.dropHand) + " turn "
            + std::to_string(m_behaviour.dropTurn));
        m_core.Drop(table.seats[c].connectionId);
        return;
    }
}

// Books a hand's changes and pushes the new standings. Scores are added to the account while the
// level is replaced outright, so a second call for the same hand would count the scores twice.
// Seats without an account are left out, and the list may be shorter than the table.
void ServerTables::ReportScores(int roomId, int tableNo, const Table& table, const ScoreChanges& changes)
{
    std::vector<ScoreEntry> entries;
    for (int c = 0; c < kTableChairs; ++c) {
        Account* account = m_accounts.Find(table.seats[c].userId);
        if (!account)
            continue;
        account->score += changes.scores[c];
        account->level = changes.levels[c];
        entries.push_back({ account->userId, account->score, account->silver, account->level, LevelName(roomId, account->level) });
    }
    m_core.PushToTable(roomId, tableNo, kScoresCode, ScoresBody(entries));
}

// Gives an empty name for an unknown room or a level outside the room's list, so callers need no
// check of their own.
std::string ServerTables::LevelName(int roomId, int level) const
{
    const DevRoom* room = m_description.FindRoom(roomId);
    return room && level >= 0 && level < static_cast<int>(room->levelNames.size()) ? room->levelNames[level] : std::string();
}

// Decides whether a connection may play or pass for another chair. The range test comes first
// because the chair indexes the seats below.
bool ServerTables::MayActFor(const Table& table, int connectionId, int code, int chair) const
{
    if ((code != kPlayCode && code != kPassCode) || chair < 0 || chair >= kTableChairs)
        return false;
    // An order covers one chair and one connection together; the same client may not use it for a
    // different chair.
    if (table.orderedChair == chair && table.orderedConnection == connectionId)
        return true;
    // The clients act for a lost seat once its countdown shows the acting mark.
    return LostFor(table.seats[chair], (kOfflineWaitSeconds - kOfflineActAtSeconds) * 1000ull);
}

// True for an occupied seat without a connection once its loss is at least ms old. The slack lets
// in a client whose one-second countdown runs slightly ahead: with ms at 40000 and a slack of 500,
// the seat would qualify from 39500 on.
bool ServerTables::LostFor(const Seat& seat, uint64_t ms)
{
    return seat.userId != 0 && seat.connectionId == 0 && seat.lostAtMs != 0
        && PlatformClock::NowMs() - seat.lostAtMs + kOfflineTickSlackMs >= ms;
}

// Picks a connected client to act for the active chair when that chair has left a check unanswered
// too long. If no other chair answers either, no order stands and the turn is left to the expiry
// timer.
void ServerTables::OrderForSilentChair(int roomId, int tableNo, Table& table)
{
    // Cleared before any early return, so an old order cannot outlive the turn it was given for.
    table.orderedChair = -1;
    table.orderedConnection = 0;
    if (!HandRuns(table) || !(table.hand->Table().GetState() & TABLE_STATE_PLAY))
        return;
    const int chair = table.hand->Table().GetActiveChair();
    const uint64_t now = PlatformClock::NowMs();
    auto answers = [&](const Seat& seat) { return seat.connectionId != 0 && seat.checkSentMs == 0; };
    const Seat& silent = table.seats[chair];
    // A seat with no connection needs no order, since MayActFor admits the others by the time
    // since its loss. A zero checkSentMs means no check is outstanding, and a recent one still has
    // time to be answered.
    if (silent.connectionId == 0 || silent.checkSentMs == 0 || now - silent.checkSentMs < kCheckAnswerMs)
        return;
    // Adding 3 modulo four chairs steps back by one: for chair 1 the search tries 0, 3 and 2, then
    // stops on returning to 1.
    for (int c = (chair + 3) % kTableChairs; c != chair; c = (c + 3) % kTableChairs) {
        if (!answers(table.seats[c]))
            continue;
        table.orderedChair = chair;
        table.orderedConnection = table.seats[c].connectionId;
        std::vector<BYTE> data(4, 0);
        PutInt(data, 0, chair);
        m_core.Log("chair " + std::to_string(chair) + " does not answer; chair " + std::to_string(c) + " acts for it");
        PushTableMessage(roomId, tableNo, table.seats[c].userId, kActForCode, data, table.seats[c].connectionId);
        return;
    }
}

bool ServerTables::OfflineWaitOver(int roomId, int tableNo, Table& table, std::string* refusal)
{
    // Each client reports the wait once a second until it hears of the leave: the reports
    // that cross the first one's end find nothing left to do.
    if (!HandRuns(table)) {
        m_core.Log("room " + std::to_string(roomId) + " table " + std::to_string(tableNo)
            + ": a lost seat's wait reported after the hand's end");
        return true;
    }
    // The seat lost first, once the clients' wait for it has run out.
    int leaver = -1;
    // Only seats whose full wait is over compete, and the earliest loss wins. With chair 1 lost at
    // 5000 and chair 3 at 3000, chair 3 is the leaver; equal times go to the lower chair.
    for (int c = 0; c < kTableChairs; ++c) {
        const Seat& seat = table.seats[c];
        if (LostFor(seat, kOfflineWaitSeconds * 1000ull) && (leaver < 0 || seat.lostAtMs < table.seats[leaver].lostAtMs))
            leaver = c;
    }
    if (leaver < 0) {
        *refusal = "no lost seat's wait has run out";
        return false;
    }
    EndByLeave(roomId, tableNo, table, leaver);
    return true;
}

// Ends the hand on account of a lost seat. The hand is ended first so that ArmTimer, finding it no
// longer running, only cancels the old timer. The order is withdrawn by hand because this path
// does not go through OrderForSilentChair.
void ServerTables::EndByLeave(int roomId, int tableNo, Table& table, int chair)
{
    const ScoreChanges changes = table.hand->EndByLeave(chair);
    ArmTimer(roomId, tableNo, table);
    table.orderedChair = -1;
    table.orderedConnection = 0;
    std::string scores;
    for (int c = 0; c < kTableChairs; ++c)
        scores += " " + std::to_string(changes.scores[c]);
    m_core.Log("room " + std::to_string(roomId) + " table " + std::to_string(tableNo) + ": chair " + std::to_string(chair)
        + "'s wait ran out; the hand ends as his leave, scores" + scores);
    m_journal.EndedByLeave(roomId, tableNo, chair, changes.scores);
    // The others' clients close once they hear of the leave: the scores go first.
    ReportScores(roomId, tableNo, table, changes);
    m_core.PushToTable(roomId, tableNo, kGameEndByLeaverCode, GameEndByLeaverBody(chair, true, changes.scores[chair]));
    // Comes last because ReportScores finds the leaver's account through the user id in this seat.
    Vacate({ table.seats[chair].userId, roomId, tableNo, chair, false }, chair);
}

// Replaces the table's expiry timer, so at most one is pending. The wait depends on the step the
// hand is in, and a hand that is absent or not running gets none.
void ServerTables::ArmTimer(int roomId, int tableNo, Table& table)
{
    if (table.timer)
        m_core.Cancel(table.timer);
    table.timer = 0;
    if (!table.hand || !table.hand->Running())
        return;
    CCardTable& cards = table.hand->Table();
    std::vector<int> chairs;
    uint64_t delayMs = 0;
    // The order of these tests matters. While returned cards are being shown the table still
    // carries the return state, so the showing step must be recognised through Owed before that
    // state is tested, or it would get the longer throw time meant for choosing a card.
    if (cards.GetState() & TABLE_STATE_PLAY)
        delayMs = cards.GetFirstThrowTime() * 1000ull;
    else if (table.hand->Tribute().Owed(&chairs) == kTributeDoneCode)
        delayMs = kTributeShowWaitMs;
    else if (cards.GetState() & TABLE_STATE_RETURN)
        delayMs = cards.GetThrowTime() * 1000ull;
    else
        delayMs = cards.GetTributeTime() * 1000ull;
    // Extra time while the hand is still as dealt. A first payment of two leaves both conditions
    // true and keeps the allowance; the announcement changes the state and ends it.
    if (table.acts == 0 && cards.GetState() == table.dealtState)
        delayMs += kDealAllowanceMs;
    // The margin puts the server's act after the player's nominal time. The callback carries the
    // room and table numbers instead of a reference, and looks the table up again when it fires.
    table.timer = m_core.After(delayMs + kExpiryMarginMs, [this, roomId, tableNo] { ActOnExpiry(roomId, tableNo); });
}

void ServerTables::ActOnExpiry(int roomId, int tableNo)
{
    auto it = m_tables.find({ roomId, tableNo });
    if (it == m_tables.end())
        return;
    Table& table = it->second;
    // This timer has fired, so its id is dropped before the acts below reach ArmTimer, which would
    // otherwise cancel it.
    table.timer = 0;
    if (!table.hand || !table.hand->Running())
        return;
    CCardTable& cards = table.hand->Table();
    auto who = [&](int chair) { return ConnectionIdentity { table.seats[chair].userId, roomId, tableNo, chair, false }; };
    std::string refusal;
    if (cards.GetState() & TABLE_STATE_PLAY) {
        const int chair = cards.GetActiveChair();
        m_core.Log("chair " + std::to_string(chair) + ": its time ran out; the server acts for it");
        m_journal.Expired(roomId, tableNo, chair);
        std::vector<BYTE> record;
        const int code = table.hand->Tricks().AutomaticRecord(chair, &record);
        PlayTrick(who(chair), table, chair, code, record.data(), static_cast<int>(record.size()), &refusal);
        // Its client should have played by itself: the server checks that it still answers.
        Seat& seat = table.seats[chair];
        // The automatic act may have ended the hand, hence the fresh test. A check already
        // outstanding is not repeated, so checkSentMs keeps the time of the first one, from which
        // OrderForSilentChair measures the silence.
        if (HandRuns(table) && seat.connectionId != 0 && seat.checkSentMs == 0) {
            seat.checkSentMs = PlatformClock::NowMs();
            PushTableMessage(roomId, tableNo, seat.userId, kTableCheckCode, {}, seat.connectionId);
        }
    } else {
        std::vector<int> chairs;
        // The code and chairs are taken once, before the loop. Acting for the last of them moves
        // the tribute on, and the following step then waits for its own timer.
        const int code = table.hand->Tribute().Owed(&chairs);
        for (int chair : chairs) {
            m_core.Log("chair " + std::to_string(chair) + ": its tribute time ran out; the server acts for it");
            m_journal.Expired(roomId, tableNo, chair);
            const std::vector<BYTE> record = table.hand->Tribute().AutomaticRecord(code, chair);
            PlayTribute(who(chair), table, chair, code, record.data(), &refusal);
        }
    }
    if (!refusal.empty())
        m_core.Log("the server's own act was refused: " + refusal);
}

} // namespace vinq::peers
