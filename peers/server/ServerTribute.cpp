/*
 * Carries a hand's tribute through paying, returning and showing, with m_step naming the current
 * step. Payments are only noted in m_paid until the last one arrives; Announce then moves the
 * cards and enters in m_returnTo who gives a card back to whom. Each return clears one entry, and
 * the last opens the showing step, where m_shown gathers the chairs that have reported. When all
 * have, the table is put into play with m_leader to act. Owed reads the same fields to tell who is
 * still awaited.
 */
#include "peers/server/ServerTribute.h"

#include "peers/server/ServerBytes.h"

#include <algorithm>
#include <cstring>

namespace vinq::peers {

// Must follow the deal, since the table's state decides whether there is a step at all. Clearing
// m_leader matters even without a tribute: Shown takes a set leader with no step running as the
// sign of a late report.
void ServerTribute::NewHand()
{
    std::fill(std::begin(m_paid), std::end(m_paid), -1);
    std::fill(std::begin(m_returnTo), std::end(m_returnTo), -1);
    m_leader = -1;
    m_shown.clear();
    m_step = (m_table.GetState() & TABLE_STATE_TRIBUTE) ? Step::Paying : Step::None;
}

bool ServerTribute::IsPayer(int chair) const
{
    const TributeRecord& tribute = m_table.Tribute(chair);
    return tribute.bOwes && !tribute.bResisted;
}

// Gives -1 when the chair holds no card that may be paid.
int ServerTribute::HighestTribute(int chair) const
{
    int highest = -1;
    int cards[HAND_SLOTS];
    const int n = m_table.GetChairCards(chair, cards);
    for (int i = 0; i < n; ++i)
        if (!m_table.IsWildCard(cards[i]))
            highest = std::max(highest, CardLevelValue(cards[i], m_table.GetCurrentLevel()));
    return highest;
}

bool ServerTribute::InHand(int chair, int code) const
{
    int cards[HAND_SLOTS];
    const int n = m_table.GetChairCards(chair, cards);
    return std::find(cards, cards + n, code) != cards + n;
}

// Lists only the chairs still awaited: if 1 and 3 pay and 1 has done so, the answer is the pay
// code with chair 3 alone. With no step running the list is empty and the code 0.
int ServerTribute::Owed(std::vector<int>* chairs) const
{
    chairs->clear();
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        const bool owes = m_step == Step::Paying ? IsPayer(c) && m_paid[c] == -1
            : m_step == Step::Returning          ? m_returnTo[c] != -1
                                                 : m_step == Step::Showing && !m_shown.count(c);
        if (owes)
            chairs->push_back(c);
    }
    return m_step == Step::Paying ? kPayTributeCode
        : m_step == Step::Returning ? kReturnTributeCode
        : m_step == Step::Showing   ? kTributeDoneCode
                                    : 0;
}

int ServerTribute::ChooseTribute(int chair) const
{
    int cards[HAND_SLOTS];
    const int n = m_table.GetChairCards(chair, cards);
    const int highest = HighestTribute(chair);
    for (int i = 0; i < n; ++i)
        if (!m_table.IsWildCard(cards[i]) && CardLevelValue(cards[i], m_table.GetCurrentLevel()) == highest)
            return cards[i];
    return -1;
}

// Because this is the lowest card, a value above 10 here means the chair has nothing lower, which
// is how Return decides whether a high card is allowed.
int ServerTribute::ChooseReturn(int chair) const
{
    int cards[HAND_SLOTS];
    const int n = m_table.GetChairCards(chair, cards);
    if (n == 0)
        return -1;
    return *std::min_element(cards, cards + n, [&](int a, int b) {
        return CardLevelValue(a, m_table.GetCurrentLevel()) < CardLevelValue(b, m_table.GetCurrentLevel());
    });
}

// One 16-byte shape serves both codes, as Pay and Return each read the card at offset 4.
std::vector<BYTE> ServerTribute::AutomaticRecord(int code, int chair) const
{
    std::vector<BYTE> record(kReturnRecordSize, 0);
    PutInt(record, 0, chair);
    PutInt(record, 4, code == kPayTributeCode ? ChooseTribute(chair) : ChooseReturn(chair));
    PutInt(record, 12, -1);
    return record;
}

// Checks a payment and notes it. The highest card is compared by level value, not by code, so the
// player may choose among equal cards. The checks report through refusal alone, so it has to be
// empty on entry.
bool ServerTribute::Pay(int chair, const BYTE* record, std::vector<TableRecordOut>* out, std::string* refusal)
{
    const int card = IntAt(record, 4);
    if (m_step != Step::Paying)
        *refusal = "no tribute is being paid";
    else if (!IsPayer(chair) || m_paid[chair] != -1)
        *refusal = "chair " + std::to_string(chair) + " pays no tribute now";
    else if (!InHand(chair, card))
        *refusal = "card " + std::to_string(card) + " is not in chair " + std::to_string(chair) + "'s hand";
    else if (m_table.IsWildCard(card) || CardLevelValue(card, m_table.GetCurrentLevel()) != HighestTribute(chair))
        *refusal = "card " + std::to_string(card) + " is not the highest the chair may pay";
    if (!refusal->empty())
        return false;
    // The card stays in the payer's hand until Announce, so nothing moves while another payer is
    // still choosing.
    m_paid[chair] = card;
    std::vector<BYTE> paid(kPayRecordSize, 0);
    PutInt(paid, 0, chair);
    PutInt(paid, 4, card);
    out->push_back({ kPayTributeCode, paid });
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        if (IsPayer(c) && m_paid[c] == -1)
            return true;
    Announce(out);
    return true;
}

void ServerTribute::Announce(std::vector<TableRecordOut>* out)
{
    int winner = 0;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        if (m_table.GetPlace(c) == 1)
            winner = c;
    std::vector<int> payers;
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        if (IsPayer(c))
            payers.push_back(c);
    const int level = m_table.GetCurrentLevel();
    if (payers.size() == 2) {
        // With winner 0, payers 1 and 3 and values 11 and 13, the swap puts 3 first: chair 3 pays
        // the winner and leads, and chair 1 pays the winner's partner.
        const int first = CardLevelValue(m_paid[payers[0]], level), second = CardLevelValue(m_paid[payers[1]], level);
        // The higher tribute goes to the winner; between equal ones, the payer after the winner
        // in turn order pays him.
        if (second > first || (second == first && payers[1] == m_table.GetNextTurnChair(winner)))
            std::swap(payers[0], payers[1]);
    }
    // A single payer uses only the first entry. There are two receivers, so the loop relies on the
    // deal leaving one or two payers.
    const int receivers[] = { winner, m_table.GetPartnerChair(winner) };
    for (size_t i = 0; i < payers.size(); ++i) {
        const int payer = payers[i];
        m_table.GiveCard(m_paid[payer], receivers[i]);
        m_table.SetTributeTarget(payer, receivers[i], m_paid[payer]);
        m_returnTo[receivers[i]] = payer;
    }
    m_leader = payers.front();
    // The game data of a client that fetches it during the step names the leader already.
    m_table.SetLeadChair(m_leader);
    // ServerTables picks the return time limit by this state, and it also marks the table as no
    // longer in its dealt state.
    m_table.SetState(TABLE_STATE_RETURN | TABLE_STATE_RUNNING);
    m_step = Step::Returning;

    std::vector<BYTE> announcement(kAnnounceSize, 0);
    // Copied after the targets are set, so the records name the receivers. The leader follows the
    // four records; the 100 bytes leave room for records of up to 24 bytes each.
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        std::memcpy(announcement.data() + c * sizeof(TributeRecord), &m_table.Tribute(c), sizeof(TributeRecord));
    PutInt(announcement, 4 * sizeof(TributeRecord), m_leader);
    out->push_back({ kTributeAnnounceCode, announcement });
}

// Checks a return and moves the card at once. A card above 10 passes only if the chair's lowest is
// above 10 too: with a lowest value of 4, a card of value 11 is refused. InHand is tested earlier,
// so ChooseReturn has a card to find.
bool ServerTribute::Return(int chair, const BYTE* record, std::vector<TableRecordOut>* out, std::string* refusal)
{
    const int card = IntAt(record, 4);
    if (m_step != Step::Returning)
        *refusal = "no tribute is being returned";
    else if (m_returnTo[chair] == -1)
        *refusal = "chair " + std::to_string(chair) + " returns no tribute now";
    else if (!InHand(chair, card))
        *refusal = "card " + std::to_string(card) + " is not in chair " + std::to_string(chair) + "'s hand";
    else if (CardLevelValue(card, m_table.GetCurrentLevel()) > kHighestReturnValue
        && CardLevelValue(ChooseReturn(chair), m_table.GetCurrentLevel()) <= kHighestReturnValue)
        *refusal = "card " + std::to_string(card) + " is above a 10";
    if (!refusal->empty())
        return false;
    const int payer = m_returnTo[chair];
    m_table.GiveCard(card, payer);
    m_returnTo[chair] = -1;
    // The leader is named only in the last return; earlier ones carry -1 there. The table keeps
    // its return state while the cards are shown.
    const bool last = std::all_of(std::begin(m_returnTo), std::end(m_returnTo), [](int to) { return to == -1; });
    if (last)
        m_step = Step::Showing;
    std::vector<BYTE> returned(kReturnRecordSize, 0);
    PutInt(returned, 0, chair);
    PutInt(returned, 4, card);
    PutInt(returned, 8, payer);
    PutInt(returned, 12, last ? m_leader : -1);
    out->push_back({ kReturnTributeCode, returned });
    return true;
}

// Collects the chairs' reports in a set, so repeats count once, and sends nothing until the last
// chair is in. m_leader is kept when the step ends, which lets later reports be accepted without
// effect.
bool ServerTribute::Shown(int chair, std::vector<TableRecordOut>* out, std::string* refusal)
{
    // A late report of a step that has ended.
    if (m_step == Step::None && m_leader != -1)
        return true;
    if (m_step != Step::Showing) {
        *refusal = "no returned tribute is being shown";
        return false;
    }
    // Each client reports more than once; the step ends at the first report of the last chair.
    m_shown.insert(chair);
    if (m_shown.size() < GUANDAN_CHAIRS)
        return true;
    m_step = Step::None;
    m_table.SetLeadChair(m_leader);
    m_table.SetState(TABLE_STATE_PLAY | TABLE_STATE_RUNNING);
    m_table.SetActiveChair(m_leader);
    out->push_back({ kTributeDoneCode, {} });
    return true;
}

} // namespace vinq::peers
