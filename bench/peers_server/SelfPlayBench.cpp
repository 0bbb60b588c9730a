// The stand-in server's self-play: whole hands of four robots through the tables on the
// manual clock (tribute included, with and without the journal), and the time a hand spends
// judging plays and choosing them, measured on the hand alone.
#include "peers/server/ServerHand.h"
#include "peers/server/ServerSelfPlay.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <time.h>

using namespace vinq::peers;

namespace {

constexpr int kHandsPerRun = 10;

// <chrono> does not build under the GBK execution charset.
double NowUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// A folder of its own below the temporary root, removed at the end: the deposit log and
// the journals go there.
class TempFolder {
public:
    TempFolder()
    {
        const char* root = std::getenv("VINQ_TEST_TMP");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/bench-self-play-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
        PlatformSetProgramDirectory(m_path);
    }
    ~TempFolder()
    {
        PlatformSetProgramDirectory("");
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

void SelfPlayHands(benchmark::State& state, bool journal)
{
    TempFolder folder;
    uint64_t seed = static_cast<uint64_t>(state.range(0));
    int hands = 0;
    for (auto _ : state) {
        SelfPlayOptions options;
        options.hands = kHandsPerRun;
        options.seed = seed++;
        if (journal)
            options.journal = folder.Path();
        std::string error;
        if (!RunSelfPlay(options, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        hands += kHandsPerRun;
    }
    state.counters["hands/s"] = benchmark::Counter(hands, benchmark::Counter::kIsRate);
    PlatformClock::UseReal();
}

void BM_SelfPlay(benchmark::State& state) { SelfPlayHands(state, false); }
void BM_SelfPlayJournaled(benchmark::State& state) { SelfPlayHands(state, true); }
BENCHMARK(BM_SelfPlay)->Arg(7)->Arg(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelfPlayJournaled)->Arg(7)->Unit(benchmark::kMillisecond);

// The hand alone, no tables: how long its acts take to choose (the automatic choice) and to
// judge (the checks and the table's change), per hand.
void BM_JudgeAndChoose(benchmark::State& state)
{
    TempFolder folder;
    PlatformClock::UseManual();
    const std::array<HandPlayer, GUANDAN_CHAIRS> players { {
        { 1001, false, 0 }, { 1002, false, 0 }, { 1003, false, 0 }, { 1004, false, 0 } } };
    DevRoom room;
    room.id = 7001;
    ServerHand hand(room, 3, static_cast<uint64_t>(state.range(0)));
    double judgeUs = 0, chooseUs = 0;
    int hands = 0, acts = 0;
    for (auto _ : state) {
        if (hand.Start(players, 1001, 0) != START_OK) {
            state.SkipWithError("the hand did not start");
            break;
        }
        std::vector<int> chairs;
        std::vector<TableRecordOut> out;
        std::string refusal;
        for (int code; (code = hand.Tribute().Owed(&chairs)) != 0;) {
            for (int chair : chairs) {
                double start = NowUs();
                const std::vector<BYTE> record = hand.Tribute().AutomaticRecord(code, chair);
                const double chosen = NowUs();
                if (code == kPayTributeCode)
                    hand.Tribute().Pay(chair, record.data(), &out, &refusal);
                else if (code == kReturnTributeCode)
                    hand.Tribute().Return(chair, record.data(), &out, &refusal);
                else
                    hand.Tribute().Shown(chair, &out, &refusal);
                chooseUs += chosen - start;
                judgeUs += NowUs() - chosen;
            }
        }
        while (!hand.Tricks().Over()) {
            const int chair = hand.Table().GetActiveChair();
            std::vector<BYTE> record, sent;
            const double start = NowUs();
            const int code = hand.Tricks().AutomaticRecord(chair, &record);
            const double chosen = NowUs();
            const bool ok = code == kPlayCode ? hand.Tricks().Play(chair, record.data(), kPlayRecordSize, &sent, &refusal)
                                              : hand.Tricks().Pass(chair, record.data(), &sent, &refusal);
            chooseUs += chosen - start;
            judgeUs += NowUs() - chosen;
            ++acts;
            if (!ok) {
                state.SkipWithError(refusal.c_str());
                return;
            }
        }
        hand.Finish();
        ++hands;
    }
    state.counters["hands/s"] = benchmark::Counter(hands, benchmark::Counter::kIsRate);
    state.counters["judge_us/hand"] = hands ? judgeUs / hands : 0;
    state.counters["choose_us/hand"] = hands ? chooseUs / hands : 0;
    state.counters["acts/hand"] = hands ? static_cast<double>(acts) / hands : 0;
    PlatformClock::UseReal();
}
BENCHMARK(BM_JudgeAndChoose)->Arg(7)->Arg(11)->Unit(benchmark::kMicrosecond);

} // namespace
