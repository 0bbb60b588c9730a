#include "peers/server/ServerHand.h"

#include "peers/server/ServerBytes.h"
#include "platform/base/Gbk.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace vinq::peers {

namespace {

// Room option bit 0: partners see each other's hands.
constexpr int kRoomOptionShowPartner = 0x1;

// Chance mixed with the room and the table, so that two tables of one seed deal differently.
uint64_t TableSeed(uint64_t seed, int roomId, int tableNo)
{
    return seed * 1000003u + static_cast<uint64_t>(roomId) * 1009u + static_cast<uint64_t>(tableNo);
}

std::string CardText(int code)
{
    if (CardPoint(code) == POINT_SMALL_JOKER)
        return "SJ";
    if (CardPoint(code) == POINT_BIG_JOKER)
        return "BJ";
    static const char* const kPoints[] = { "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A" };
    static const char kSuits[] = "DCHS";
    return std::string(1, kSuits[CardSuit(code)]) + kPoints[CardPoint(code) - 1];
}

} // namespace

std::string CardsText(const std::vector<int>& codes)
{
    std::string text;
    for (int code : codes)
        text += (text.empty() ? "" : " ") + CardText(code);
    return text;
}

std::string HexText(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

ServerHand::ServerHand(const DevRoom& room, int tableNo, std::optional<uint64_t> seed)
    : m_random(seed ? std::make_unique<vinq::rules::SeededRandom>(TableSeed(*seed, room.id, tableNo)) : nullptr)
    , m_table(room.id, 0, 1, GUANDAN_CHAIRS, OPTION_WILD_CARDS, 0, 3)
    , m_showPartner((room.options & kRoomOptionShowPartner) != 0)
{
    m_table.SetRandom(m_random.get());
    for (size_t i = 0; i < room.levelNames.size(); ++i) {
        NameRecord name {};
        name.nValue = static_cast<int32_t>(i);
        GbkCopyField(name.szName, sizeof name.szName, room.levelNames[i].c_str());
        m_levelNames[static_cast<uint32_t>(i)] = name;
    }
}

int ServerHand::Start(const std::array<HandPlayer, GUANDAN_CHAIRS>& players, int startingUser, int startingChair)
{
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        CTableUser* seated = m_table.GetPlayer(c);
        if (seated && seated->nUserId != players[c].userId) {
            m_table.RemovePlayer(seated->nUserId, TRUE);
            seated = nullptr;
        }
        if (!seated && players[c].userId > 0) {
            auto user = std::make_unique<CTableUser>();
            user->nUserId = players[c].userId;
            seated = m_table.SeatPlayer(c, std::move(user));
        }
        // The account's score, which the hands here and the props change, and its silver, which
        // the result's settlement part carries for the player lists.
        if (seated) {
            seated->nScore = players[c].score;
            seated->nDeposit = players[c].silver;
            seated->nFlags = players[c].member ? USER_FLAG_MEMBER : 0;
        }
        m_table.SetFlagsA(c, m_showPartner ? CHAIR_FLAG_SHOW_PARTNER : 0);
    }
    // The stand-in plays for scores only: no score range and no round limits.
    StartParams params;
    params.nMinScore = INT_MIN;
    params.nMaxScore = INT_MAX;
    params.nPlayerRoundLimit = INT_MAX;
    params.nTableRoundLimit = INT_MAX;
    int chair = -1;
    m_table.StartRound(startingUser, startingChair);
    const int result = m_table.CheckStartGame(&chair, params);
    if (result != START_OK)
        return result;
    // The deal of the table's first hand has put every level at the "2".
    if (m_table.GetBout() == 1 && m_startLevels[0] > 0)
        for (int c = 0; c < GUANDAN_CHAIRS; ++c)
            m_table.SetLevel(c, m_startLevels[c % 2]);
    // The last hand's places stay valid while its tribute is due.
    m_table.SetTributePending((m_table.GetState() & TABLE_STATE_TRIBUTE) ? 1 : 0);
    m_play.NewHand();
    m_tribute.NewHand();
    return START_OK;
}

std::vector<BYTE> ServerHand::StartRecord(const HandViewer& viewer)
{
    std::vector<BYTE> record(sizeof(StartInfo));
    m_table.GetSeatStartData(record.data(), static_cast<int>(record.size()), viewer.chair, 0);
    if (viewer.looker && !viewer.shown) {
        StartInfo* info = reinterpret_cast<StartInfo*>(record.data());
        std::fill(std::begin(info->nOwnCards), std::end(info->nOwnCards), -1);
        std::fill(std::begin(info->nPartnerCards), std::end(info->nPartnerCards), -1);
    }
    return record;
}

void ServerHand::AppendGameData(std::vector<BYTE>& body, const HandViewer& viewer)
{
    auto snapshot = std::make_unique<TableSnapshot>();
    m_table.GetSeatTableData(snapshot.get(), sizeof(TableSnapshot), viewer.chair, viewer.looker && !viewer.shown);
    // The client places a card in hand by its position in the owner's row.
    int row[GUANDAN_CHAIRS] = {};
    for (CardRecord& card : snapshot->cards)
        if (card.nState == 1 && card.nOwner >= 0 && card.nOwner < GUANDAN_CHAIRS)
            card.nDeckPos = row[card.nOwner]++;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(snapshot.get());
    body.insert(body.end(), bytes, bytes + sizeof(TableSnapshot));
    const BYTE* result = reinterpret_cast<const BYTE*>(&m_lastResult);
    body.insert(body.end(), result, result + sizeof(HandResult));
}

std::vector<int> ServerHand::HandCards(int chair) const
{
    std::vector<int> cards(HAND_SLOTS, -1);
    cards.resize(m_table.GetChairCards(chair, cards.data()));
    return cards;
}

std::vector<BYTE> ServerHand::DrawNumber(int chair, const std::array<bool, GUANDAN_CHAIRS>& ready)
{
    int record[8] = {};
    m_table.DrawNumber(chair, record);
    std::vector<BYTE> state(kReadyStateSize, 0);
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        PutInt(state, 4 * c, ready[c] ? 1 : 0);
        PutInt(state, 16 + 4 * c, m_table.GetDrawn(c));
    }
    return state;
}

const HandResult& ServerHand::Finish()
{
    m_lastResult = {};
    m_table.FinishRound(&m_lastResult.round, sizeof(HandResult), m_table.GetParams().nBaseFactor, FALSE, m_levelNames);
    m_table.SetState(0);
    return m_lastResult;
}

ScoreChanges ServerHand::ChangesOf(const HandResult& result) const
{
    ScoreChanges changes;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        changes.scores[c] = result.round.nScoreChanges[c];
        changes.levels[c] = result.round.nLevelIndexes[c];
    }
    return changes;
}

ScoreChanges ServerHand::EndByLeave(int chair)
{
    ScoreChanges changes;
    const int multiplier = std::max(1, m_table.GetMultiplier());
    int before[GUANDAN_CHAIRS] = {};
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        changes.scores[c] = m_table.GetPenaltyPoints(c, chair, kLeaveCharge) * multiplier;
        if (CTableUser* user = m_table.GetPlayer(c)) {
            before[c] = user->nScore;
            user->nScore += changes.scores[c];
        }
    }
    m_table.LevelsAfter(before, changes.scores.data(), changes.levels.data());
    if (CTableUser* leaver = m_table.GetPlayer(chair))
        m_table.RemovePlayer(leaver->nUserId, TRUE);
    m_table.ResetTable();
    return changes;
}

std::string ServerHand::DealtText() const
{
    std::string text;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        std::vector<int> cards = HandCards(c);
        std::sort(cards.begin(), cards.end(), [](int a, int b) { return CardSortKey(a) < CardSortKey(b); });
        text += (c ? "; chair " : "chair ") + std::to_string(c) + ": " + CardsText(cards);
    }
    return text;
}

} // namespace vinq::peers
