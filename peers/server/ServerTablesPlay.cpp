// The stand-in server's tables, the game's half in play: the tricks and the tribute step of a
// running hand through the table messages, the server's own timers that act for a seat whose
// time has run out, and the end of the hand.
#include "peers/server/ServerTables.h"

#include "peers/server/ServerBytes.h"
#include "platform/base/Gbk.h"

#include <algorithm>
#include <string>

namespace vinq::peers {

bool ServerTables::PlayTrick(ConnectionIdentity identity, Table& table, int chair, int code, const BYTE* record,
    int length, std::string* refusal)
{
    ServerPlay& tricks = table.hand->Tricks();
    std::vector<BYTE> out;
    if (!(code == kPlayCode ? tricks.Play(chair, record, length, &out, refusal) : tricks.Pass(chair, record, &out, refusal)))
        return false;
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
    if (tricks.Over())
        table.hand->Finish();
    // The next expiry counts from the act, before any client hears of it.
    ArmTimer(identity.roomId, identity.tableNo, table);
    PushTableMessage(identity.roomId, identity.tableNo, identity.userId, code, out);
    if (code == kPlayCode)
        ShowHandToLookers(table, chair);
    if (tricks.Over())
        AnnounceResult(identity, table);
    return true;
}

void ServerTables::AnnounceResult(const ConnectionIdentity& identity, Table& table)
{
    const HandResult& result = table.hand->LastResult();
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&result);
    std::string places;
    for (int c = 0; c < kTableChairs; ++c)
        places += " " + std::to_string(result.nPlaces[c]);
    m_core.Log("room " + std::to_string(identity.roomId) + " table " + std::to_string(identity.tableNo) + ": hand "
        + std::to_string(result.round.nBout) + " ends, places" + places);
    m_journal.Settled(identity.roomId, identity.tableNo, result);
    m_core.PushToTable(identity.roomId, identity.tableNo, kHandResultCode, std::vector<BYTE>(bytes, bytes + sizeof(HandResult)));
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
        GbkCopyField(reinterpret_cast<char*>(notice.data() + 12), 32,
            (seat.fullName.empty() ? user->name : seat.fullName).c_str());
        m_core.PushToTable(identity.roomId, identity.tableNo, kMemberNoticeCode, notice);
    }
}

bool ServerTables::PlayTribute(ConnectionIdentity identity, Table& table, int chair, int code, const BYTE* record,
    std::string* refusal)
{
    ServerTribute& tribute = table.hand->Tribute();
    std::vector<TableRecordOut> out;
    const bool accepted = code == kPayTributeCode ? tribute.Pay(chair, record, &out, refusal)
        : code == kReturnTributeCode              ? tribute.Return(chair, record, &out, refusal)
                                                  : tribute.Shown(chair, &out, refusal);
    if (!accepted)
        return false;
    ArmTimer(identity.roomId, identity.tableNo, table);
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
    return true;
}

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
    if (cards.GetState() & TABLE_STATE_PLAY)
        delayMs = cards.GetFirstThrowTime() * 1000ull;
    else if (table.hand->Tribute().Owed(&chairs) == kTributeDoneCode)
        delayMs = kTributeShowWaitMs;
    else if (cards.GetState() & TABLE_STATE_RETURN)
        delayMs = cards.GetThrowTime() * 1000ull;
    else
        delayMs = cards.GetTributeTime() * 1000ull;
    table.timer = m_core.After(delayMs + kExpiryMarginMs, [this, roomId, tableNo] { ActOnExpiry(roomId, tableNo); });
}

void ServerTables::ActOnExpiry(int roomId, int tableNo)
{
    auto it = m_tables.find({ roomId, tableNo });
    if (it == m_tables.end())
        return;
    Table& table = it->second;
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
    } else {
        std::vector<int> chairs;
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
