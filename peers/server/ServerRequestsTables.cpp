// The tables' seats as the clients see them: the briefs of an enter with the seats (the other
// players of a hidden table as placeholders), the table requests with the room's silver
// bounds, and what the behaviour file sends a client that entered.
#include "peers/server/ServerTables.h"

#include "peers/server/ServerBytes.h"
#include "platform/base/Gbk.h"

#include <cstring>
#include <set>

namespace vinq::peers {

namespace {

// The appended block opens with 60 bytes of its own, of which AppendSeatBriefs fills only the
// chair count at byte 8; the rest stay zero.
constexpr int kSeatBriefsOffset = 60;

} // namespace

void ServerTables::HandleTableRequests()
{
    On(framework::kRequestTable, 0, &ServerTables::RequestTable);
    On(framework::kRequestNewTable, 0, &ServerTables::RequestTable);
}

// A brief is put together from two sources: what is fixed about a user comes from the description,
// what play changes comes from his account. A user missing from one of them keeps zeros in its
// fields, so the id, table and chair are the least a brief holds.
PlayerBrief ServerTables::SeatBrief(int userId, int tableNo, int chair) const
{
    PlayerBrief brief {};
    brief.nUserId = userId;
    brief.nTableNo = tableNo;
    brief.nChairNo = chair;
    if (const DevUser* user = m_description.FindUser(userId)) {
        brief.bFemale = user->female ? 1 : 0;
        brief.nPortraitId = user->portrait;
        brief.nClothesId = user->clothes;
        GbkCopyField(brief.szName, sizeof brief.szName, user->name.c_str());
        GbkCopyField(brief.szNickName, sizeof brief.szNickName, user->nickname.c_str());
    }
    // What changes in play is the account's.
    if (const Account* account = m_accounts.Find(userId)) {
        brief.nFlags = account->member ? PLAYER_FLAG_MEMBER : 0;
        brief.nSilver = account->silver;
        brief.nLevel = account->level;
        brief.nScore = account->score;
    }
    return brief;
}

// The room's configuration bit decides. A connection without an identity, or one whose room is not
// described, counts as entering without seats.
bool ServerTables::EntersWithSeats(int connectionId) const
{
    const ConnectionIdentity* identity = m_core.IdentityOf(connectionId);
    const DevRoom* room = identity ? m_description.FindRoom(identity->roomId) : nullptr;
    return room && (room->config & ROOM_CONFIG_RANDOM_TABLE);
}

// The connection must have an identity, since it is dereferenced untested. The table may be null:
// the briefs then go out with table and chair numbers only, so the block has the same size either
// way.
void ServerTables::AppendSeatBriefs(std::vector<BYTE>& body, int connectionId)
{
    Table* table = TableOf(connectionId);
    const ConnectionIdentity& identity = *m_core.IdentityOf(connectionId);
    const DevRoom* room = m_description.FindRoom(identity.roomId);
    // Offsets below count from the old end of the body, so what the caller has put there already
    // stays as it is.
    const size_t at = body.size();
    body.resize(at + kSeatBriefsOffset + kTableChairs * sizeof(PlayerBrief), 0);
    PutInt(body, at + 8, kTableChairs);
    std::array<PlayerBrief, kTableChairs> briefs {};
    for (int c = 0; c < kTableChairs; ++c) {
        briefs[c].nTableNo = identity.tableNo;
        briefs[c].nChairNo = c;
        // An empty chair keeps the brief with user id 0 and just its table and chair set.
        if (table && table->seats[c].userId != 0)
            briefs[c] = SeatBrief(table->seats[c].userId, identity.tableNo, c);
    }
    // A player at a hidden table sees the others only as the table's placeholders.
    if (table && table->hand && room && (room->config & ROOM_CONFIG_TABLE_HIDDEN) && !identity.lookOn) {
        // Placeholders are used only while the table has a hand object and its room has the hidden
        // bit. A looker fails the test above and so gets the real briefs built in the first loop.
        PlaceholderList list {};
        list.nTable = identity.tableNo;
        list.nCount = kTableChairs;
        for (int c = 0; c < kTableChairs; ++c)
            list.nUserIds[c] = table->seats[c].userId;
        // The list goes in with the real user ids and the viewer's own id and chair. Briefs and
        // ids are read back from it afterwards, so whatever the call leaves in the list is what
        // the client sees of the others.
        table->hand->Table().FillPlaceholderPlayers(&list, identity.userId, identity.chairNo);
        for (int c = 0; c < kTableChairs; ++c) {
            // The viewer's own chair keeps its real brief, and a chair whose listed id is 0 or
            // less keeps what the first loop put there.
            if (c == identity.chairNo || list.nUserIds[c] <= 0)
                continue;
            // The copy below goes byte for byte between two different types, so a field added to
            // only one of them has to stop the build here.
            static_assert(sizeof(PlaceholderBrief) == sizeof(PlayerBrief));
            std::memcpy(&briefs[c], &list.briefs[c], sizeof(PlayerBrief));
            // Id, table and chair are written after the copy, which would otherwise overwrite them
            // with the placeholder's bytes.
            briefs[c].nUserId = list.nUserIds[c];
            briefs[c].nTableNo = identity.tableNo;
            briefs[c].nChairNo = c;
        }
    }
    std::memcpy(body.data() + at + kSeatBriefsOffset, briefs.data(), sizeof briefs);
}

// Both request codes pass the same silver test; after it, a plain table request is just confirmed,
// while a new-table request goes to MoveToOtherTable, which answers the request itself.
void ServerTables::RequestTable(ServerRequest& request)
{
    Account* account = AccountOf(request);
    if (!account)
        return;
    int chair = -1;
    Table* table = SeatOf(request.connectionId, &chair);
    if (!table) {
        m_core.Refuse(request, "table request from a connection without a seat");
        return;
    }
    // A bound of 0 or less is no bound, and the bounds themselves are allowed. With a minimum of
    // 1000 and a maximum of 5000, 999 gets the too-little code and 5001 the too-much code, while
    // 1000 and 5000 pass. Both refusals carry the player's silver and the bound he missed.
    const RoomSilverLimits limits = ReadRoomSilverLimits(m_core.IdentityOf(request.connectionId)->roomId);
    if (limits.minimum > 0 && account->silver < limits.minimum)
        m_core.Reply(request, kTooLittleSilverCode, SilverBoundBody(account->silver, limits.minimum));
    else if (limits.maximum > 0 && account->silver > limits.maximum)
        m_core.Reply(request, kTooMuchSilverCode, SilverBoundBody(account->silver, limits.maximum));
    else if (request.code == framework::kRequestNewTable)
        MoveToOtherTable(request, *table, chair);
    else
        m_core.Reply(request, framework::kReplySuccess);
}

// Enter calls this last, after its reply. The identity must still exist, as it is dereferenced
// untested.
void ServerTables::Welcome(int connectionId)
{
    if (!m_behaviour.advert.empty())
        m_core.Push(connectionId, kAdvertCode, AdvertBody(m_behaviour.advert));
    if (!m_behaviour.qrText.empty())
        m_core.Push(connectionId, kQrOfferCode, QrOfferBody(m_behaviour.qrText, m_behaviour.qrSite));
    const ConnectionIdentity& identity = *m_core.IdentityOf(connectionId);
    Account* account = m_accounts.Find(identity.userId);
    // The switch to member happens once per account: it sets the flag that this test requires to
    // be off, so entering again announces nothing. Looking on does not trigger it.
    if (!identity.lookOn && account && !account->member && m_behaviour.newMembers.count(identity.userId)) {
        account->member = true;
        m_core.PushToTable(identity.roomId, identity.tableNo, kMemberChangedCode,
            MemberChangedBody(identity.userId, identity.chairNo, true));
    }
}

// Stops at the first broken rule and describes it in why, which is left untouched when all holds.
// It goes table by table: seats first, then lookers, then the cards if a hand runs.
bool ServerTables::CheckTables(std::string* why) const
{
    auto fail = [&](const TableKey& key, const std::string& what) {
        *why = "table " + std::to_string(key.first) + "/" + std::to_string(key.second) + ": " + what;
        return false;
    };
    // Both sets live across all tables. Seats and lookers share the set of connections, so one
    // that sits at a table and watches another is found as well.
    std::set<int> placed;
    std::set<int> seatedUsers;
    for (const auto& [key, table] : m_tables) {
        for (int chair = 0; chair < kTableChairs; ++chair) {
            const Seat& seat = table.seats[chair];
            const std::string which = "chair " + std::to_string(chair);
            if (seat.userId == 0 && seat.connectionId != 0)
                return fail(key, which + " has a connection and no player");
            if (seat.userId != 0 && !seatedUsers.insert(seat.userId).second)
                return fail(key, which + ": user " + std::to_string(seat.userId) + " is seated twice");
            // A seat may have a player without a connection: Closed leaves it so when he is lost
            // during a hand. There is then no identity to compare.
            if (seat.connectionId == 0)
                continue;
            const ConnectionIdentity* identity = m_core.IdentityOf(seat.connectionId);
            if (!identity || identity->userId != seat.userId || identity->lookOn || identity->roomId != key.first
                || identity->tableNo != key.second || identity->chairNo != chair)
                return fail(key, which + " is held by a connection that is not its player's");
            if (!placed.insert(seat.connectionId).second)
                return fail(key, which + ": its connection is at another place too");
        }
        for (const auto& [connectionId, watched] : table.lookers) {
            if (!m_core.IdentityOf(connectionId) || !placed.insert(connectionId).second)
                return fail(key, "looker " + std::to_string(connectionId) + " is gone or at another place too");
        }
        if (!HandRuns(table))
            continue;
        const CCardTable& rules = table.hand->Table();
        std::set<int> codes, held;
        for (int i = 0; i < CARD_COUNT; ++i)
            codes.insert(rules.Card(i).nCode);
        // Distinct codes, CARD_COUNT of them, with lowest 0 and highest CARD_COUNT - 1, leave no
        // room for a gap: for 108 cards that is exactly 0 to 107. A doubled code would shrink the
        // set to 107. The size is tested first because begin and rbegin need a set that is not
        // empty.
        if (codes.size() != CARD_COUNT || *codes.begin() != 0 || *codes.rbegin() != CARD_COUNT - 1)
            return fail(key, "the 108 cards are not each there once");
        for (int chair = 0; chair < kTableChairs; ++chair) {
            // The held set spans the chairs of this table, so a card in two hands shows up at the
            // second one.
            for (int code : table.hand->HandCards(chair)) {
                if (!held.insert(code).second)
                    return fail(key, "card " + std::to_string(code) + " is held twice");
                bool owned = false;
                // The card is searched by its code, since its index in the rules' table is not
                // assumed to be the same number.
                for (int i = 0; i < CARD_COUNT; ++i)
                    owned |= rules.Card(i).nCode == code && rules.Card(i).nOwner == chair;
                if (!owned)
                    return fail(key, "card " + std::to_string(code) + " is held by a chair that does not own it");
            }
        }
    }
    return true;
}

// Builds a table message: the head with room at 0, user at 4, code at 8 and data length at 16,
// then the data straight after it. Four bytes of data give a body of kTableMessageHead + 4 with a
// 4 at offset 16. TableMessage reads code and length from the same offsets, so the two must change
// together.
std::vector<BYTE> ServerTables::TableNotifyBody(int roomId, int userId, int code, const std::vector<BYTE>& data)
{
    std::vector<BYTE> body(kTableMessageHead, 0);
    PutInt(body, 0, roomId);
    PutInt(body, 4, userId);
    PutInt(body, 8, code);
    PutInt(body, 16, static_cast<int32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

} // namespace vinq::peers
