#include "tests/support/JournalReference.h"

#include "tests/support/ReferenceClassifier.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace journal {

namespace {

using cardtest::RefBeatMask;
using cardtest::RefBeats;
using cardtest::RefClassify;
using cardtest::RefPoint;
using cardtest::RefValue;
using cardtest::RefWild;

constexpr int kChairs = 4;
constexpr int kTopLevel = 13;   // the A
constexpr int kHighestReturn = 9; // a "10"

int Partner(int chair) { return (chair + 2) % kChairs; }
int After(int chair) { return (chair + 3) % kChairs; }

// The level gain of the winners by the partner's place.
int Gain(int partnerPlace, const ReferenceRules& rules)
{
    static const int kGains[3][3] = { { 4, 2, 1 }, { 5, 3, 1 }, { 3, 2, 1 } };
    const int column = partnerPlace == 2 ? 0 : partnerPlace == 3 ? 1 : 2;
    return kGains[!rules.changshu ? 0 : rules.huoshan ? 2 : 1][column];
}

class Replay {
public:
    Replay(const ReferenceRules& rules, ReferenceCounts* counts, std::string* error)
        : m_rules(rules), m_counts(counts), m_error(error) { }

    bool Hand(const JournalHand& hand)
    {
        m_hand = &hand;
        ++m_counts->hands;
        // A client's switch of its automatic play changes nothing of the hand.
        m_acts.clear();
        std::copy_if(hand.acts.begin(), hand.acts.end(), std::back_inserter(m_acts),
            [](const JournalAct& act) { return act.kind != ActKind::AutomaticSwitch; });
        if (hand.bout == 1) {
            for (int c = 0; c < kChairs; ++c)
                m_levels[c] = m_rules.startLevels[c % 2];
            m_fails.fill(0);
            m_lastScores.fill(0);
            m_lastPlaces.fill(0);
        }
        const bool newMatch = std::all_of(m_levels.begin(), m_levels.end(), [](int l) { return l == 1; });
        int lastWinner = -1;
        for (int c = 0; c < kChairs; ++c)
            if (m_lastPlaces[c] == 1)
                lastWinner = c;
        const bool tributeDue = !newMatch && lastWinner >= 0;
        m_level = tributeDue ? m_levels[lastWinner] : 1;
        // After a leave the table goes on from where the rules left it: the levels as the hand
        // says, and its tribute step, if any, unchecked.
        if (m_afterLeave) {
            m_levels = hand.levels;
            m_level = hand.level;
        }
        if (hand.levels != m_levels)
            return Fault(1, "the hand starts with other levels than the last settlement left");
        if (hand.level != m_level)
            return Fault(1, "the hand is played at level " + std::to_string(hand.level) + ", not "
                    + std::to_string(m_level));
        std::set<int> all;
        for (int c = 0; c < kChairs; ++c) {
            if (hand.dealt[c].size() != 27)
                return Fault(1, "chair " + std::to_string(c) + " is dealt " + std::to_string(hand.dealt[c].size())
                        + " cards");
            m_cards[c] = std::multiset<int>(hand.dealt[c].begin(), hand.dealt[c].end());
            all.insert(hand.dealt[c].begin(), hand.dealt[c].end());
        }
        if (all.size() != 108)
            return Fault(1, "the deal is not both packs once");

        size_t at = 0;
        m_leader = -1;
        if (m_afterLeave) {
            std::map<int, int> paid;
            for (; at < m_acts.size() && m_acts[at].kind != ActKind::Play && m_acts[at].kind != ActKind::Pass; ++at) {
                const JournalAct& act = m_acts[at];
                if (act.kind == ActKind::Pay)
                    paid[act.chair] = act.codes[0];
                for (const auto& [payer, receiver] : act.payments)
                    if (paid.count(payer) && Take(payer, paid[payer]))
                        m_cards[receiver].insert(paid[payer]);
                if (act.kind == ActKind::Return && act.to >= 0 && Take(act.chair, act.codes[0]))
                    m_cards[act.to].insert(act.codes[0]);
                if (act.kind == ActKind::Announce)
                    m_leader = act.leader;
            }
            m_afterLeave = false;
        } else if (tributeDue && !Tribute(lastWinner, &at)) {
            return false;
        }
        if (!Tricks(at))
            return false;
        return Settle();
    }

private:
    bool Fault(int lineNo, const std::string& what)
    {
        *m_error = m_hand->path + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    }
    bool Fault(const JournalAct& act, const std::string& what) { return Fault(act.lineNo, what); }

    bool Take(int chair, int code)
    {
        auto it = m_cards[chair].find(code);
        if (it == m_cards[chair].end())
            return false;
        m_cards[chair].erase(it);
        return true;
    }

    bool Automatic(const JournalAct& act)
    {
        return !m_rules.allAutomatic || act.automatic || Fault(act, "an act that is not the server's own");
    }

    int HighestTribute(int chair) const
    {
        int highest = -1;
        for (int code : m_cards[chair])
            if (!RefWild(code, m_level))
                highest = std::max(highest, RefValue(code, m_level));
        return highest;
    }

    // The step between the deal and the first lead; at is the first act after it.
    bool Tribute(int winner, size_t* at)
    {
        const std::vector<JournalAct>& acts = m_acts;
        std::vector<int> payers;
        for (int c = 0; c < kChairs; ++c)
            if (m_lastPlaces[c] == 4)
                payers.push_back(c);
        if (payers.empty())
            return Fault(1, "a tribute is due and nobody came last");
        int bigJokers = 0;
        for (int payer : payers)
            bigJokers += static_cast<int>(std::count_if(m_cards[payer].begin(), m_cards[payer].end(),
                [](int code) { return RefPoint(code) == 15; }));
        if (bigJokers == 2) {
            ++m_counts->resists;
            for (int payer : payers) {
                if (*at >= acts.size() || acts[*at].kind != ActKind::Resist || acts[*at].chair != payer)
                    return Fault(1, "chair " + std::to_string(payer) + " holds the big jokers and does not resist");
                for (int code : acts[*at].codes)
                    if (RefPoint(code) != 15 || !m_cards[payer].count(code))
                        return Fault(acts[*at], "a resisting card that is not his big joker");
                ++*at;
            }
            m_leader = winner;
            return true;
        }
        ++m_counts->tributes;
        std::map<int, int> paid;
        while (paid.size() < payers.size()) {
            if (*at >= acts.size() || acts[*at].kind != ActKind::Pay)
                return Fault(acts.empty() ? 1 : acts[std::min(*at, acts.size() - 1)].lineNo, "a tribute is not paid");
            const JournalAct& act = acts[(*at)++];
            if (std::find(payers.begin(), payers.end(), act.chair) == payers.end() || paid.count(act.chair))
                return Fault(act, "chair " + std::to_string(act.chair) + " pays no tribute");
            const int card = act.codes[0];
            if (!m_cards[act.chair].count(card) || RefWild(card, m_level) || RefValue(card, m_level) != HighestTribute(act.chair))
                return Fault(act, "the tribute is not the payer's highest card but the wild ones");
            if (!Automatic(act))
                return false;
            paid[act.chair] = card;
        }
        if (*at >= acts.size() || acts[*at].kind != ActKind::Announce)
            return Fault(1, "no announcement after the tribute");
        const JournalAct& announce = acts[(*at)++];
        // The higher tribute goes to the winner; between equal ones the payer after him in turn.
        std::vector<int> order = payers;
        if (order.size() == 2) {
            const int first = RefValue(paid[order[0]], m_level), second = RefValue(paid[order[1]], m_level);
            if (second > first || (second == first && order[1] == After(winner)))
                std::swap(order[0], order[1]);
        }
        std::vector<std::pair<int, int>> expected;
        const int receivers[] = { winner, Partner(winner) };
        for (size_t i = 0; i < order.size(); ++i)
            expected.emplace_back(order[i], receivers[i]);
        std::vector<std::pair<int, int>> announced = announce.payments;
        std::sort(expected.begin(), expected.end());
        std::sort(announced.begin(), announced.end());
        if (announced != expected || announce.leader != order[0])
            return Fault(announce, "the announcement names other payers, receivers or leader");
        std::map<int, int> returnTo;
        for (const auto& [payer, receiver] : expected) {
            Take(payer, paid[payer]);
            m_cards[receiver].insert(paid[payer]);
            returnTo[receiver] = payer;
        }
        while (!returnTo.empty()) {
            if (*at >= acts.size() || acts[*at].kind != ActKind::Return)
                return Fault(announce, "a tribute is not returned");
            const JournalAct& act = acts[(*at)++];
            auto to = returnTo.find(act.chair);
            if (to == returnTo.end() || act.to != to->second)
                return Fault(act, "chair " + std::to_string(act.chair) + " returns no card to chair " + std::to_string(act.to));
            const int card = act.codes[0];
            const bool lowOne = std::any_of(m_cards[act.chair].begin(), m_cards[act.chair].end(),
                [&](int code) { return RefValue(code, m_level) <= kHighestReturn; });
            if (!m_cards[act.chair].count(card) || (lowOne && RefValue(card, m_level) > kHighestReturn))
                return Fault(act, "the returned card is above a 10");
            if (!Automatic(act))
                return false;
            Take(act.chair, card);
            m_cards[to->second].insert(card);
            returnTo.erase(to);
        }
        if (*at >= acts.size() || acts[*at].kind != ActKind::Shown)
            return Fault(1, "the tribute step does not end");
        ++*at;
        m_leader = announce.leader;
        return true;
    }

    int NextIn(int chair) const
    {
        int c = chair;
        for (int i = 0; i < kChairs; ++i)
            if (m_inPlay[c = After(c)])
                return c;
        return -1;
    }

    bool Tricks(size_t at)
    {
        m_inPlay.fill(true);
        m_places.fill(0);
        int finished = 0, lastChair = -1, lastType = 0, lastValue = 0, passes = 0;
        int active = m_leader;
        bool over = false;
        for (; at < m_acts.size(); ++at) {
            const JournalAct& act = m_acts[at];
            if (act.kind == ActKind::Refused)
                return Fault(act, "a refused record: " + act.reason);
            if (act.kind != ActKind::Play && act.kind != ActKind::Pass)
                return Fault(act, "a tribute record while the tricks are played");
            if (over)
                return Fault(act, "an act after the hand was over");
            if (active < 0)
                active = act.chair;
            if (act.chair != active)
                return Fault(act, "chair " + std::to_string(act.chair) + " acts in chair " + std::to_string(active)
                        + "'s turn");
            if (!Automatic(act))
                return false;
            int next = -1;
            if (act.kind == ActKind::Pass) {
                if (lastChair < 0)
                    return Fault(act, "a lead passes");
                int stillIn = 0;
                for (int c = 0; c < kChairs; ++c)
                    stillIn += c != lastChair && m_inPlay[c];
                const bool trickOver = ++passes >= stillIn;
                next = NextIn(act.chair);
                if (trickOver) {
                    next = m_inPlay[lastChair] ? lastChair : Partner(lastChair);
                    lastChair = -1;
                    passes = 0;
                }
                if (act.trickOver != trickOver)
                    return Fault(act, trickOver ? "the trick is over and the pass does not say so" : "the trick is not over");
            } else {
                ++m_counts->plays;
                for (int code : act.codes)
                    if (!Take(act.chair, code))
                        return Fault(act, "a card the player does not hold");
                if (lastChair >= 0 && !RefBeats(act.type, act.value, lastType, lastValue))
                    return Fault(act, "the play does not beat the last one");
                const std::map<int, int> readings = RefClassify(act.codes, m_level, true);
                auto reading = readings.find(act.type);
                if (reading == readings.end() || reading->second != act.value)
                    return Fault(act, "the cards do not read as the type and value the server kept");
                if (lastChair < 0)
                    for (const auto& [type, value] : readings)
                        if (type != act.type && RefBeats(type, value, act.type, act.value))
                            return Fault(act, "the lead keeps a weaker reading of its cards");
                m_counts->bombs += RefBeatMask(act.type) > 0x1000;
                lastChair = act.chair;
                lastType = act.type;
                lastValue = act.value;
                passes = 0;
                int place = 0;
                if (m_cards[act.chair].empty()) {
                    m_inPlay[act.chair] = false;
                    m_places[act.chair] = place = ++finished;
                    if (!m_inPlay[Partner(act.chair)]) {
                        over = true;
                        for (int c = 0; c < kChairs; ++c)
                            if (m_inPlay[c])
                                m_places[c] = finished == 2 ? 4 : ++finished;
                    }
                }
                if (act.place != place)
                    return Fault(act, "the play gives place " + std::to_string(act.place) + ", not " + std::to_string(place));
                next = NextIn(act.chair);
            }
            if (act.next != next)
                return Fault(act, "the next chair is " + std::to_string(act.next) + ", not " + std::to_string(next));
            active = next;
        }
        // A hand that ends as a leave stops wherever it was.
        return over || m_hand->leaver >= 0 || Fault(static_cast<int>(m_acts.empty() ? 1 : m_acts.back().lineNo), "the hand never ends");
    }

    bool Settle()
    {
        const JournalHand& hand = *m_hand;
        if (hand.leaver >= 0) {
            m_afterLeave = true;
            m_lastPlaces.fill(0);
            return !hand.settled || Fault(1, "a hand that ended as a leave is settled too");
        }
        if (!hand.settled)
            return Fault(1, "the hand is not settled");
        if (hand.places != m_places)
            return Fault(1, "the places are not the ones the plays gave");
        int winner = -1;
        for (int c = 0; c < kChairs; ++c)
            if (m_places[c] == 1)
                winner = c;
        const int gain = Gain(m_places[Partner(winner)], m_rules);
        std::array<int, 4> gains {}, levels = m_levels;
        bool ended = false;
        int aState = 0;
        gains[winner] = gains[Partner(winner)] = gain;
        for (int c = 0; c < kChairs; ++c) {
            const int old = m_levels[c];
            int level = old + gains[c];
            if (m_rules.changshu && old < kTopLevel && level >= kTopLevel) {
                level = kTopLevel;
                m_fails[c] = 1;
                aState = 1;
            } else if (m_rules.changshu && old == kTopLevel) {
                const int last = m_lastScores[c];
                if (gains[c] <= 1 && last > 0) {
                    level = kTopLevel;
                    aState = 2;
                    if (++m_fails[c] >= 4)
                        level = 1;
                } else if (last < 0) {
                    level = kTopLevel;
                    aState = 1;
                }
            }
            if (level > kTopLevel) {
                if (old == kTopLevel && m_rules.changshu)
                    aState = 3;
                ended = true;
                level -= kTopLevel;
            }
            levels[c] = level;
        }
        if (ended)
            levels.fill(1);
        if (hand.gains != gains || hand.newLevels != levels || hand.ended != (ended ? 1 : 0) || hand.aState != aState)
            return Fault(1, "the settlement's gains, levels, match end or A state are not the reference's");
        // The points the scores are a multiple of.
        std::array<int, 4> points {};
        for (int c = 0; c < kChairs; ++c) {
            const bool won = c == winner || c == Partner(winner);
            points[c] = ended && !m_rules.changshu ? (won ? gain + 3 : 3 - gain) : (won ? gain : -gain);
        }
        const int multiple = points[winner] ? hand.scores[winner] / points[winner] : 0;
        for (int c = 0; c < kChairs; ++c)
            if (multiple < 0 || hand.scores[c] != points[c] * multiple)
                return Fault(1, "the scores are not one multiple of the points " + std::to_string(points[c]));
        m_counts->matchEnds += ended;
        m_levels = levels;
        m_lastScores = hand.scores;
        m_lastPlaces = m_places;
        return true;
    }

    const ReferenceRules m_rules;
    ReferenceCounts* m_counts;
    std::string* m_error;
    const JournalHand* m_hand { nullptr };
    std::vector<JournalAct> m_acts;
    std::array<int, 4> m_levels { 1, 1, 1, 1 };
    std::array<int, 4> m_fails {};
    std::array<int, 4> m_lastScores {};
    std::array<int, 4> m_lastPlaces {};
    std::array<int, 4> m_places {};
    std::array<bool, 4> m_inPlay {};
    std::array<std::multiset<int>, 4> m_cards;
    int m_level { 1 };
    bool m_afterLeave { false };
    int m_leader { -1 };
};

} // namespace

bool CheckJournal(const std::vector<JournalHand>& hands, const ReferenceRules& rules, ReferenceCounts* counts,
    std::string* error)
{
    *counts = {};
    if (hands.empty()) {
        *error = "no hands";
        return false;
    }
    Replay replay(rules, counts, error);
    for (const JournalHand& hand : hands)
        if (!replay.Hand(hand))
            return false;
    return true;
}

} // namespace journal
