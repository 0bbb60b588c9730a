// Four automatic vinq clients play a whole match against the stand-in server, as the run command
// starts them but headless and on a scaled clock: the hall starts them, each in a program folder
// of its own, the server deals from a fixed seed with both teams near the A and writes its hand
// journal, and the clients leave through the result's quit button after the first hand of the
// next match. Then the journal is replayed against the reference rules, and the logs are held
// against each other: each client's start and result records and its table messages against
// the server's. On a failure the run's folder is kept below the scratch root and its place
// printed. The run's figures (start-up, each hand's time, the server's answer delays, memory)
// are printed, not checked.
//
// To show that the checks catch a fault, a run by hand may give the server one of its
// deliberate faults as a line of its behaviour file:
//   VINQ_E2E_FAULT='illegal_play = 20' ctest -R '^e2e\.Match$' --output-on-failure
// (likewise 'double_play = 20' or 'withhold_notify = 60 2'); CI leaves it unset.
#include "tests/e2e/E2eRun.h"
#include "tests/support/HandJournal.h"
#include "tests/support/JournalReference.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

// The seed's first hand, without tribute, takes chairs 0 and 2 two levels up from the Q to the
// A, where chairs 1 and 3 start: the second opens with a paid tribute, and whoever wins it goes
// past the A, which ends the match. The clients leave after the next match's first hand.
constexpr std::array<int, 2> kStartLevels { 11, 13 };
constexpr int kHands = 3;
constexpr int kRunSeconds = 280;

// Every match of the pattern's first group, in order.
std::vector<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

// A process's CPU time in ms and resident memory in KiB from /proc; false once it has ended.
bool ProcessUse(pid_t pid, double* cpuMs, long* rssKiB)
{
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(name + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    long rssPages = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
        else if (i == 24) {
            rssPages = std::stol(field);
            break;
        }
    }
    *cpuMs = (utime + stime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    *rssKiB = rssPages * (::sysconf(_SC_PAGESIZE) / 1024);
    return true;
}

// The figures of a run, sampled while it runs: each client's start-up to its first composed
// frame, each hand's wall-clock time and the clients' CPU time in it, and each client's
// resident memory at the last result.
class RunFigures {
public:
    using Clock = std::chrono::steady_clock;

    void Started() { m_start = Clock::now(); }
    // One sample: the clients' logs, pids and the server's log as they stand.
    void Sample(const std::vector<std::string>& clientLogs, const std::vector<pid_t>& pids, const std::string& server)
    {
        const Clock::time_point now = Clock::now();
        m_firstFrame.resize(clientLogs.size(), -1);
        for (size_t i = 0; i < clientLogs.size(); ++i)
            if (m_firstFrame[i] < 0 && clientLogs[i].find("the first frame is composed") != std::string::npos)
                m_firstFrame[i] = Ms(m_start, now);
        const size_t started = Count(server, ": start record, ") / 4, ended = Count(server, "; result record, ");
        if (started == m_started && ended == m_ended)
            return;
        double cpu = 0;
        std::vector<long> rss;
        for (pid_t pid : pids) {
            double used = 0;
            long kib = 0;
            if (ProcessUse(pid, &used, &kib)) {
                cpu += used;
                rss.push_back(kib);
            }
        }
        if (started > m_started) {
            m_handStart = now;
            m_handCpu = cpu;
        }
        if (ended > m_ended) {
            m_hands.push_back({ Ms(m_handStart, now), cpu - m_handCpu });
            if (rss.size() == pids.size())
                m_rss = rss;
        }
        m_started = started;
        m_ended = ended;
    }
    void Print(const std::string& server) const
    {
        std::printf("e2e figures at %d times the real clock:\n", kE2eSpeed);
        for (size_t i = 0; i < m_firstFrame.size(); ++i)
            std::printf("  client %zu: %.0f ms from the start of the run to its first composed frame\n", i, m_firstFrame[i]);
        for (size_t h = 0; h < m_hands.size(); ++h)
            std::printf("  hand %zu: %.0f ms of the real clock, %.0f ms of the four clients' CPU\n", h + 1, m_hands[h].wallMs,
                m_hands[h].cpuMs);
        std::vector<long> delays;
        for (const std::string& us : Matches(server, std::regex(": reply -?[0-9]+ to no [0-9]+, [0-9]+ bytes, after ([0-9]+) us")))
            delays.push_back(std::stol(us));
        std::sort(delays.begin(), delays.end());
        if (!delays.empty())
            std::printf("  the server's answers to %zu waiting requests: median %ld us, worst %ld us\n", delays.size(),
                delays[delays.size() / 2], delays.back());
        for (size_t i = 0; i < m_rss.size(); ++i)
            std::printf("  client %zu: %ld KiB resident at the last result\n", i, m_rss[i]);
    }

private:
    struct Hand {
        double wallMs, cpuMs;
    };
    static double Ms(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double, std::milli>(to - from).count();
    }

    Clock::time_point m_start, m_handStart;
    double m_handCpu { 0 };
    size_t m_started { 0 }, m_ended { 0 };
    std::vector<double> m_firstFrame;
    std::vector<Hand> m_hands;
    std::vector<long> m_rss;
};

// Each client stored the start records the server sent its chair and every result, byte
// for byte (their CRC-32s, in order).
void CheckStoredRecords(const std::string& server, const std::array<std::string, 4>& clientLogs)
{
    const std::vector<std::string> results = Matches(server, std::regex("; result record, [0-9]+ bytes, crc ([0-9A-F]{8})"));
    for (int i = 0; i < 4; ++i) {
        const std::string& logs = clientLogs[i];
        EXPECT_EQ(Matches(logs, std::regex("start record stored, [0-9]+ bytes, crc ([0-9A-F]{8})")),
            Matches(server, std::regex("chair " + std::to_string(i) + ": start record, [0-9]+ bytes, crc ([0-9A-F]{8})")))
            << "client " << i << " stored other start records than the server sent";
        EXPECT_EQ(Matches(logs, std::regex("result record stored, [0-9]+ bytes, crc ([0-9A-F]{8})")), results)
            << "client " << i << " stored other results than the server sent";
    }
}
// Each table message (229500) reached each client once, in the server's order: the
// client's routing lines are the server's lines of what went to the table, and to that
// client alone. A message to the table that the server kept from one client is missing at
// that client. The ready states of the clients' entering may come before a client's table
// runs, so the lines are held against each other from the first hand's start on.
void CheckTableMessages(const std::string& server, const std::array<std::string, 4>& clientLogs)
{
    const std::regex sent("229500 (-?[0-9]+ of chair -?[0-9]+, [0-9]+ bytes, crc [0-9A-F]{8}), to "
                          "(?:the table(?: but user [0-9]+)?|user ([0-9]+))\n");
    const std::regex routed("table message (-?[0-9]+ of chair -?[0-9]+, [0-9]+ bytes, crc [0-9A-F]{8})\r?\n");
    const size_t firstHand = server.find(": start record, ");
    ASSERT_NE(firstHand, std::string::npos);
    for (int i = 0; i < 4; ++i) {
        const std::string user = std::to_string(1001 + i);
        std::vector<std::string> expected;
        for (auto it = std::sregex_iterator(server.begin() + firstHand, server.end(), sent); it != std::sregex_iterator(); ++it)
            if ((*it)[2].length() == 0 || (*it)[2] == user)
                expected.push_back((*it)[1]);
        // The client's own lines from the first start record it stored on.
        const std::string& logs = clientLogs[i];
        const size_t stored = logs.find("start record stored");
        ASSERT_NE(stored, std::string::npos) << "client " << i;
        const std::vector<std::string> got = Matches(logs.substr(stored), routed);
        const auto [at, wanted] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
        EXPECT_TRUE(at == got.end() && wanted == expected.end())
            << "client " << i << " routed other table messages than the server sent the table and it: its message "
            << at - got.begin() + 1 << " of " << got.size() << " is \"" << (at == got.end() ? "none" : *at)
            << "\", the server's " << expected.size() << " say \"" << (wanted == expected.end() ? "none" : *wanted)
            << "\"";
    }
}
// The journal holds a whole match and the next one's first hand: its first hand without
// tribute, a hand with a paid tribute, the match's end past the A and a hand after it.
void CheckMatchIsWhole(const std::vector<journal::JournalHand>& hands)
{
    const auto ended = std::find_if(hands.begin(), hands.end(), [](const auto& hand) { return hand.ended == 1; });
    auto has = [](const journal::JournalHand& hand, journal::ActKind kind) {
        return std::any_of(hand.acts.begin(), hand.acts.end(), [&](const auto& act) { return act.kind == kind; });
    };
    ASSERT_FALSE(hands.empty()) << "the journal lacks any hand";
    EXPECT_FALSE(has(hands.front(), journal::ActKind::Pay)) << "the journal lacks a first hand without tribute";
    ASSERT_NE(ended, hands.end()) << "the journal lacks the match's end past the A";
    EXPECT_TRUE(std::any_of(hands.begin(), ended + 1, [&](const auto& hand) {
        return has(hand, journal::ActKind::Pay) && !has(hand, journal::ActKind::Resist);
    })) << "the journal lacks a hand with a paid tribute in the match";
    EXPECT_NE(ended + 1, hands.end()) << "the journal lacks the first hand of the next match";
}

TEST_F(e2e, Match)
{
    RunFigures figures;
    figures.Started();
    // The start levels, and the fault a run by hand asks for.
    const std::optional<std::string> fault = vinq::base::ReadSetting(vinq::base::Setting::E2eFault);
    StartClients(kHands, "[server]\nstart_levels = " + std::to_string(kStartLevels[0]) + " " + std::to_string(kStartLevels[1])
            + "\n" + (fault ? *fault + "\n" : ""));
    ASSERT_FALSE(HasFatalFailure());
    // A run that stalls is still checked as far as it came.
    const bool ended = WaitUntil(
        [&] {
            figures.Sample({ ClientLogs(0), ClientLogs(1), ClientLogs(2), ClientLogs(3) }, ClientPids(), ServerLog());
            return HallEnded();
        },
        kRunSeconds);
    EXPECT_TRUE(ended) << "the match did not end in time";
    if (ended) {
        EXPECT_EQ(m_hall.Wait(), 0);
    }
    figures.Print(ServerLog());

    // Legal plays and consistent results, by the reference rules.
    std::vector<journal::JournalHand> played;
    std::string error;
    ASSERT_TRUE(journal::ReadJournalFolder(Journal(), &played, &error)) << error;
    CheckMatchIsWhole(played);
    journal::ReferenceRules rules;
    rules.startLevels = kStartLevels;
    journal::ReferenceCounts counts;
    EXPECT_TRUE(journal::CheckJournal(played, rules, &counts, &error)) << error;

    // Every client got each record the server sent it, once, in order and byte for byte.
    const std::array<std::string, 4> clientLogs { ClientLogs(0), ClientLogs(1), ClientLogs(2), ClientLogs(3) };
    CheckStoredRecords(ServerLog(), clientLogs);
    CheckTableMessages(ServerLog(), clientLogs);

    // Clean ends: each client left through its close flow.
    const std::string hall = HallLog();
    for (int user = 1001; user <= 1004; ++user)
        EXPECT_EQ(Count(hall, "the client of user " + std::to_string(user) + " ended with code 0"), 1u) << hall;
    EXPECT_EQ(Count(hall, "(goodbye, 188 bytes)"), 4u) << hall;

    // No request timed out, nobody had to fetch the table again, and each client's own
    // automatic play came before the server's act on a turn's or a tribute's expiry.
    const std::string server = ServerLog();
    EXPECT_EQ(Count(server, "request 201140"), 0u);
    EXPECT_EQ(Count(server, "it fetches the game data again"), 0u) << "a stall check that was not \"not behind\"";
    EXPECT_EQ(Count(server, "229500 19840332 "), 0u) << "a re-fetch was ordered";
    EXPECT_EQ(Count(server, ": its time ran out; the server acts"), 0u) << server;
    EXPECT_EQ(Count(server, ": its tribute time ran out; the server acts"), 0u) << server;
    for (int i = 0; i < 4; ++i) {
        const std::string logs = ClientLogs(i);
        EXPECT_EQ(logs.find("请求处理超时。"), std::string::npos) << "client " << i;
        // A failed waiting send's code, not a part of a CRC or a count.
        EXPECT_FALSE(std::regex_search(logs, std::regex("\\b10100\\b"))) << "client " << i;
    }
    // A picture of the desktop at each result each client answered.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::filesystem::exists(Shots(i) + "/hand-1.png")) << "client " << i;
}

} // namespace
