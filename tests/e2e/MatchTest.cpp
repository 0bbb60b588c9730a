// Four automatic vinq clients play whole hands against the stand-in server, as the run command
// starts them but headless and on a scaled clock: the hall starts them, each in a program folder
// of its own, the server deals from a fixed seed and writes its hand journal, and the clients
// leave through the result's quit button after the last hand. Then the journal is replayed
// against the reference rules and the logs are read for faults. On a failure the run's folder
// is kept below the scratch root and its place printed.
#include "tests/support/HallRun.h"
#include "tests/support/HandJournal.h"
#include "tests/support/JournalReference.h"
#include "tests/support/ScratchBridge.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

testing::Environment* const bridge = testing::AddGlobalTestEnvironment(new ScratchBridge);

// A hand's turns are the automatic play's two seconds each: ten times faster, a hand takes
// about twenty seconds, and the clients' five-second request time-out is still half a second
// of the real clock, far above a loopback round trip.
constexpr int kSpeed = 10;
constexpr uint64_t kSeed = 5;
// The first hand has no tribute; the second opens with the tribute its places call for.
constexpr int kHands = 2;
constexpr int kRunSeconds = 240;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class e2e : public HallRun {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Journal());
        for (int i = 0; i < 4; ++i) {
            LinkBuiltAssets(std::filesystem::path(VINQ_CLIENT).parent_path(), m_clientFolders[i].Path(),
                { "skins", "sound", "resources", "platform", "deploy.ini" });
            std::filesystem::create_directories(Shots(i));
            m_sections += "[client " + std::to_string(i) + "]\nprogram_dir = " + m_clientFolders[i].Path()
                + "\nautoplay_shots = " + Shots(i) + "\n";
        }
    }
    void TearDown() override
    {
        HallRun::TearDown();
        if (HasFailure())
            KeepRunFolder();
    }
    std::string Journal() const { return m_folder / "journal"; }
    std::string Shots(int i) const { return m_clientFolders[i] / "shots"; }
    std::string ClientLogs(int i) const
    {
        std::string logs;
        for (const auto& entry : std::filesystem::directory_iterator(m_clientFolders[i].Path()))
            if (entry.path().extension() == ".log")
                logs += ReadFile(entry.path());
        return logs;
    }
    bool HallEnded() const { return ::kill(m_hall.Pid(), 0) != 0 || Count(HallLog(), "every client has ended") > 0; }

    // The journals, logs and pictures of a failed run, below the scratch root.
    void KeepRunFolder() const
    {
        const std::filesystem::path kept = std::filesystem::path(vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp"))
            / ("e2e-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
                + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::create_directories(kept, ignored);
        std::filesystem::copy(m_folder.Path(), kept / "run", std::filesystem::copy_options::recursive, ignored);
        for (int i = 0; i < 4; ++i) {
            std::filesystem::create_directories(kept / ("client" + std::to_string(i)), ignored);
            for (const auto& entry : std::filesystem::directory_iterator(m_clientFolders[i].Path(), ignored))
                if (entry.path().extension() == ".log" || entry.path().extension() == ".ini"
                    || entry.path().filename() == "shots")
                    std::filesystem::copy(entry.path(), kept / ("client" + std::to_string(i)) / entry.path().filename(),
                        std::filesystem::copy_options::recursive, ignored);
        }
        std::printf("e2e: the failed run's folder is kept in %s\n", kept.string().c_str());
    }

    ScratchFolder m_clientFolders[4];
    std::string m_sections;
};

TEST_F(e2e, Match)
{
    using vinq::base::Setting;
    {
        // The hall hands its environment on to the clients it starts.
        ScopedSetting autoplay(Setting::AutoPlay, "1");
        ScopedSetting hands(Setting::AutoPlayHands, std::to_string(kHands));
        StartRun(VINQ_CLIENT, 4, kSpeed, { "--journal", Journal(), "--seed", std::to_string(kSeed) }, m_sections);
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return HallEnded(); }, kRunSeconds)) << "the match did not end in time";
    EXPECT_EQ(m_hall.Wait(), 0);

    // Clean ends: each client left through its close flow.
    const std::string hall = HallLog();
    for (int user = 1001; user <= 1004; ++user)
        EXPECT_EQ(Count(hall, "the client of user " + std::to_string(user) + " ended with code 0"), 1u) << hall;
    EXPECT_EQ(Count(hall, "(goodbye, 188 bytes)"), 4u) << hall;

    // Legal plays and consistent results, by the reference rules.
    std::vector<journal::JournalHand> played;
    std::string error;
    ASSERT_TRUE(journal::ReadJournalFolder(Journal(), &played, &error)) << error;
    ASSERT_GE(played.size(), static_cast<size_t>(kHands)) << "the journal lacks a hand";
    journal::ReferenceCounts counts;
    EXPECT_TRUE(journal::CheckJournal(played, {}, &counts, &error)) << error;
    EXPECT_GE(counts.tributes, 1) << "the second hand opens with a tribute";

    // No request timed out, nobody had to fetch the table again, and each client's own
    // automatic play came before the server's act on a turn's or a tribute's expiry.
    const std::string server = ServerLog();
    EXPECT_EQ(Count(server, "request 201140"), 0u);
    EXPECT_EQ(Count(server, ": its time ran out; the server acts"), 0u) << server;
    EXPECT_EQ(Count(server, ": its tribute time ran out; the server acts"), 0u) << server;
    for (int i = 0; i < 4; ++i) {
        const std::string logs = ClientLogs(i);
        EXPECT_EQ(logs.find("请求处理超时。"), std::string::npos) << "client " << i;
        EXPECT_EQ(logs.find("10100"), std::string::npos) << "client " << i;
    }
    // A picture of the desktop at each result each client answered.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::filesystem::exists(Shots(i) + "/hand-1.png")) << "client " << i;
}

} // namespace
