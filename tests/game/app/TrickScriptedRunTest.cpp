// vinq at a table of vinq-server with three scripted players, across processes: the stand-in
// hall starts vinq alone, at chair 0, where it takes its hand from the deal and plays and
// passes through its own buttons (VINQ_AUTOPLAY); chairs 1 to 3 are the scripted protocol
// client, each playing legal plays from its dealt cards, judged by the card rules before they
// go. vinq's table shows every play and pass in the order the table's broadcasts brought them,
// also after a play the server left unanswered, from the table restored from the game data.
#include "net/DeploymentConfig.h"
#include "tests/support/HallRun.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ScriptedClient.h"
#include "tests/support/ScriptedTrick.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int kRoom = 7001;
constexpr int kTable = 3;
constexpr int kSpeed = 10;
// Real milliseconds a scripted player takes before its act: the first after the deal, which
// the real client animates, then two seconds of the run's clock, as the automatic player does.
constexpr int kFirstActMs = 1500;
constexpr int kActMs = 2000 / kSpeed;

uint64_t NowMs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// One act as the table saw it: the chair and the cards it played, none for a pass.
struct Act {
    int chair { -1 };
    std::vector<int> cards;
    bool operator==(const Act&) const = default;
};

std::string Text(const std::vector<Act>& acts)
{
    std::string text;
    for (const Act& act : acts) {
        text += "chair " + std::to_string(act.chair) + (act.cards.empty() ? " passes" : " plays");
        for (int code : act.cards) {
            text += ' ';
            text += std::to_string(code);
        }
        text += '\n';
    }
    return text;
}

// A scripted player: the hand from its start record, the table from the broadcasts, which the
// player receives of its own acts too.
class ScriptedSeat {
public:
    // waits: whether its plays and passes wait for the server's reply.
    ScriptedSeat(int chair, const vinq::net::DeploymentConfig& config, bool waits)
        : m_chair(chair)
        , m_client(config.connectionKey, config.greeting)
        , m_waits(waits)
    {
    }
    bool Sit(int port)
    {
        return m_client.Connect(port) && m_client.Run(SeatedPlayer(1001 + m_chair, kRoom, kTable, m_chair)).ok;
    }
    // Takes what came, then acts when the turn is its own and its time has come.
    void Step()
    {
        for (const ScriptedPush& push : m_client.TakePushes())
            Take(push);
        if (m_acting && m_turn == m_chair && NowMs() >= m_dueMs && !m_sent)
            TakeTurn();
    }
    void SetActing(bool acting) { m_acting = acting; }
    const std::vector<Act>& Acts() const { return m_acts; }
    // What the server answered to each waiting play or pass it did not take.
    const std::vector<std::string>& Refusals() const { return m_refusals; }

private:
    void Take(const ScriptedPush& push)
    {
        const ScriptBytes& d = push.data;
        if (push.code == kHandStartCode && d.size() >= sizeof(StartInfo)) {
            StartInfo start;
            std::memcpy(&start, d.data(), sizeof start);
            for (int code : start.nOwnCards)
                if (code >= 0)
                    m_hand.push_back(code);
            m_level = start.nCurrentLevel;
            Moved(start.nStartChair, kFirstActMs);
            return;
        }
        if (push.code != kTableNotifyCode || d.size() < kTableMessageHead)
            return;
        const int code = ScriptedClient::IntAt(d, 8);
        const int length = ScriptedClient::IntAt(d, 16);
        if (length < 0 || d.size() < static_cast<size_t>(kTableMessageHead + length))
            return;
        const ScriptBytes data(d.begin() + kTableMessageHead, d.begin() + kTableMessageHead + length);
        if (code == kPlayCode && length >= 48 + static_cast<int>(offsetof(CardCombination, nCards))) {
            CardCombination played {};
            std::memcpy(&played, data.data() + 48, std::min<size_t>(sizeof played, data.size() - 48));
            const int chair = ScriptedClient::IntAt(data, 12);
            Act act { chair, {} };
            for (int i = 0; i < played.nCount && i < HAND_SLOTS; ++i)
                act.cards.push_back(played.nCards[i]);
            if (chair == m_chair)
                for (int card : act.cards)
                    if (auto held = std::find(m_hand.begin(), m_hand.end(), card); held != m_hand.end())
                        m_hand.erase(held);
            m_acts.push_back(act);
            m_lastChair = chair;
            m_last = played;
            Moved(ScriptedClient::IntAt(data, 20), kActMs);
        } else if (code == kPassCode && length >= kPassRecordSize) {
            m_acts.push_back({ ScriptedClient::IntAt(data, 8), {} });
            if (ScriptedClient::IntAt(data, 20))
                m_lastChair = -1;
            Moved(ScriptedClient::IntAt(data, 16), kActMs);
        }
    }
    void Moved(int turn, int afterMs)
    {
        m_turn = turn;
        m_sent = false;
        m_dueMs = NowMs() + afterMs;
    }
    // A lead is the first card held; a follow the first group of one point that beats the last
    // play, but never over the partner's; else a pass.
    void TakeTurn()
    {
        m_sent = true;
        CardCombination play {};
        if (m_lastChair == -1) {
            if (!m_hand.empty() && ReadCards(m_level, { m_hand.front() }, nullptr, &play))
                return Send(kPlayCode, ScriptedPlayRecord(m_chair, play));
        } else if (m_lastChair != (m_chair + 2) % 4) {
            std::map<int, std::vector<int>> byPoint;
            for (int code : m_hand)
                byPoint[CardPoint(code)].push_back(code);
            for (const auto& [point, cards] : byPoint) {
                if (static_cast<int>(cards.size()) < m_last.nCount)
                    continue;
                if (ReadCards(m_level, std::vector<int>(cards.begin(), cards.begin() + m_last.nCount), &m_last, &play))
                    return Send(kPlayCode, ScriptedPlayRecord(m_chair, play));
            }
        }
        Send(kPassCode, ScriptedPassRecord(m_chair, m_lastChair));
    }
    void Send(int code, const ScriptBytes& record)
    {
        const ScriptedReply reply = m_client.TableMessage(code, record, m_waits);
        if (m_waits && (!reply.answered || reply.code != 10))
            m_refusals.push_back("chair " + std::to_string(m_chair) + ": " + std::to_string(code) + " answered "
                + std::to_string(reply.code));
    }

    const int m_chair;
    ScriptedClient m_client;
    const bool m_waits;
    std::vector<int> m_hand;
    int m_level { 0 };
    int m_turn { -1 };
    int m_lastChair { -1 };
    CardCombination m_last {};
    bool m_acting { true };
    bool m_sent { false };
    uint64_t m_dueMs { 0 };
    std::vector<Act> m_acts;
    std::vector<std::string> m_refusals;
};

class TrickScriptedRun : public HallRun {
protected:
    // vinq alone from the hall, then the three scripted players.
    void Start(const std::vector<std::string>& serverArgs = {}, bool scriptedWait = true)
    {
        StartLoopbackSockets();
        {
            // The hall's client takes the setting from the hall's environment.
            ScopedSetting autoplay(vinq::base::Setting::AutoPlay, std::string("1"));
            ASSERT_NO_FATAL_FAILURE(StartRun(VINQ_CLIENT, 1, kSpeed, serverArgs));
        }
        std::string error;
        // The programs of the run share the test program's configuration.
        ASSERT_TRUE(vinq::net::ReadDeploymentConfig(vinq::net::DeploymentConfigPath(), &m_config, &error)) << error;
        ASSERT_TRUE(WaitUntil([&] { return Entered(1); }, 60)) << ServerLog() << HallLog();
        for (int chair = 1; chair < 4; ++chair) {
            m_seats.push_back(std::make_unique<ScriptedSeat>(chair, m_config, scriptedWait));
            ASSERT_TRUE(m_seats.back()->Sit(m_serverPort)) << chair << ServerLog();
        }
    }
    void TearDown() override
    {
        m_seats.clear();
        HallRun::TearDown();
        DropQueuedSocketEvents();
    }
    // The scripted players take and make their turns until the acts so far please done.
    // vinq starts its turn clocks once its deal is over, and the server counts a turn from its
    // start: the scripted players take their pushes only after vinq's deal, so that a slow client
    // is not still dealing when its own first turn comes (its time would run out on the server
    // first).
    bool PlayUntil(const std::function<bool(const std::vector<Act>&)>& done, int seconds)
    {
        return WaitUntil(
            [&] {
                if (!m_vinqDealt)
                    m_vinqDealt = VinqLog().find("deal over after") != std::string::npos;
                if (m_vinqDealt)
                    for (auto& seat : m_seats)
                        seat->Step();
                return done(m_seats[0]->Acts());
            },
            seconds);
    }
    void SetActing(bool acting)
    {
        for (auto& seat : m_seats)
            seat->SetActing(acting);
    }
    // Every scripted player saw the acts, and vinq's table showed them in their order.
    void ExpectSeenAndShown(const std::vector<Act>& acts)
    {
        for (auto& seat : m_seats) {
            // The last act's broadcast may still be on its way to the other players.
            EXPECT_TRUE(WaitUntil([&] { seat->Step(); return seat->Acts().size() >= acts.size(); }, 10));
            const std::vector<Act>& seen = seat->Acts();
            ASSERT_GE(seen.size(), acts.size());
            EXPECT_TRUE(std::equal(acts.begin(), acts.end(), seen.begin())) << Text(seen);
            EXPECT_TRUE(seat->Refusals().empty()) << seat->Refusals().front();
        }
        std::vector<Act> shown;
        EXPECT_TRUE(WaitUntil([&] { return (shown = Shown()).size() >= acts.size(); }, 30)) << Text(shown);
        ASSERT_GE(shown.size(), acts.size()) << Text(shown);
        EXPECT_EQ(Text(std::vector<Act>(shown.begin(), shown.begin() + acts.size())), Text(acts));
    }
    // What vinq's table showed, from its log, in order.
    std::string VinqLog() const
    {
        std::string logs;
        for (const auto& entry : std::filesystem::directory_iterator(m_clients.Path()))
            if (entry.path().extension() == ".log")
                logs += m_clients.Read(entry.path().filename().string());
        return logs;
    }
    std::vector<Act> Shown() const
    {
        const std::string logs = VinqLog();
        std::vector<Act> shown;
        const std::regex line("chair ([0-3])'s (play shown:((?: [0-9]+)*)|pass shown)");
        const std::regex number("[0-9]+");
        for (auto it = std::sregex_iterator(logs.begin(), logs.end(), line); it != std::sregex_iterator(); ++it) {
            Act act { std::stoi((*it)[1]), {} };
            const std::string cards = (*it)[3];
            for (auto c = std::sregex_iterator(cards.begin(), cards.end(), number); c != std::sregex_iterator(); ++c)
                act.cards.push_back(std::stoi(c->str()));
            shown.push_back(act);
        }
        return shown;
    }

    vinq::net::DeploymentConfig m_config;
    std::vector<std::unique_ptr<ScriptedSeat>> m_seats;
    bool m_vinqDealt { false };
};

// The user's client asked for the game data (201140) and the server answered it with some.
bool FetchedGameData(const std::string& log, int userId)
{
    const std::string who = "(uid " + std::to_string(userId) + "): ";
    const std::string asked = who + "request 201140 no ";
    for (size_t at = log.find(asked); at != std::string::npos; at = log.find(asked, at + 1)) {
        const std::string number = log.substr(at + asked.size(), log.find(',', at) - at - asked.size());
        const std::string answered = who + "reply 10 to no " + number + ", ";
        const size_t reply = log.find(answered, at);
        if (reply != std::string::npos && std::atoi(log.c_str() + reply + answered.size()) > 0)
            return true;
    }
    return false;
}

bool Acted(const std::vector<Act>& acts, int chair, bool played)
{
    return std::any_of(acts.begin(), acts.end(), [&](const Act& a) { return a.chair == chair && a.cards.empty() != played; });
}

TEST_F(TrickScriptedRun, VinqPlaysAndPassesWithThreeScriptedPlayersAndShowsEveryActInOrder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Tricks until vinq has played and passed and a trick is over (three passes in a row).
    const bool finished = PlayUntil(
        [](const std::vector<Act>& acts) {
            return Acted(acts, 0, true) && Acted(acts, 0, false) && acts.size() >= 3
                && std::all_of(acts.end() - 3, acts.end(), [](const Act& a) { return a.cards.empty(); });
        },
        120);
    SetActing(false);
    const std::vector<Act> acts = m_seats[0]->Acts();
    ASSERT_TRUE(finished) << Text(acts) << ServerLog();
    ExpectSeenAndShown(acts);

    const std::string log = ServerLog();
    EXPECT_EQ(log.find("the server acts for it"), std::string::npos) << log;
    EXPECT_EQ(log.find("refused: table message"), std::string::npos) << log;
}

TEST_F(TrickScriptedRun, AClientWhosePlayGoesUnansweredRestoresFromTheGameDataAndShowsTheTrickOn)
{
    // The server never answers a waiting table message, and the room's turn is four seconds:
    // vinq's own play or pass goes unanswered, vinq fetches the game data once its request has
    // timed out, and the server plays for it when its time has run out. The scripted players
    // do not wait.
    m_program.Write("ViNqSvr.ini", "[FirstThrowTime]\n7001=4\n[ThrowTime]\n7001=4\n");
    m_folder.Write("behaviour.txt", "[server]\nwithhold = 229510\n");
    ASSERT_NO_FATAL_FAILURE(Start({ "--behaviour", m_folder / "behaviour.txt" }, false));
    const bool played = PlayUntil(
        [](const std::vector<Act>& acts) {
            const auto vinq = std::find_if(acts.begin(), acts.end(), [](const Act& a) { return a.chair == 0; });
            return vinq != acts.end() && vinq + 1 != acts.end();
        },
        90);
    SetActing(false);
    const std::vector<Act> acts = m_seats[0]->Acts();
    ASSERT_TRUE(played) << Text(acts) << ServerLog();
    const std::string log = ServerLog();
    EXPECT_NE(log.find("(uid 1001): the reply to no"), std::string::npos) << log;
    EXPECT_TRUE(FetchedGameData(log, 1001)) << log;
    EXPECT_NE(log.find("chair 0: its time ran out; the server acts for it"), std::string::npos) << log;
    // The restored table shows the server's act for vinq and the next one too, in order.
    ExpectSeenAndShown(acts);
}

} // namespace
