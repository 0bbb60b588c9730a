// A whole first hand of vinq at vinq-server, across processes: the stand-in hall starts four
// automatic clients (VINQ_AUTOPLAY), each in a program folder of its own, on a clock ten times
// the real one. They deal, play every turn themselves and show the result; then the next hand
// starts the room's way. Where the room's settings ask for a least rank the players may not
// leave: the result panel counts down and continues by itself. By default it waits with its
// quit and continue buttons and no countdown, and the automatic player presses continue, then
// start. The server's log and journal and each client's log tell the steps.
#include "tests/support/HallRun.h"
#include "tests/support/HandJournal.h"
#include "tests/support/JournalReference.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSpeed = 10;
constexpr int kRunSeconds = 240;

class HandRun : public HallRun {
protected:
    // The run up to the second hand's start, and what the first hand showed.
    void RunToTheSecondHand(bool leastRank)
    {
        if (leastRank)
            WriteRoomSettings("[leastrank]\n7001=1\n");
        std::filesystem::create_directories(Journal());
        const std::string sections = OwnClientFolders(VINQ_CLIENT);
        {
            // The hall hands its environment on to the clients it starts.
            ScopedSetting autoplay(vinq::base::Setting::AutoPlay, std::string("1"));
            StartRun(VINQ_CLIENT, 4, kSpeed, { "--journal", Journal(), "--seed", "5" }, sections);
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitUntil([&] { return SecondHandStarted(); }, kRunSeconds)) << ServerLog() << HallLog();
        ExpectFirstHandPlayedBy(leastRank ? 0 : 1);
    }
    std::string Journal() const { return m_folder / "journal"; }
    bool SecondHandStarted() const { return ServerLog().find(": hand 2 starts at chair ") != std::string::npos; }

    // The first hand: dealt to every client, played by the clients alone, settled with the
    // restart flag the room gives, and every client pressed start twice, once for each hand.
    void ExpectFirstHandPlayedBy(int mayLeave)
    {
        const std::string server = ServerLog();
        EXPECT_NE(server.find(": hand 1 starts at chair "), std::string::npos) << server;
        EXPECT_NE(server.find(": hand 1 ends, places"), std::string::npos) << server;
        for (int chair = 0; chair < 4; ++chair)
            EXPECT_NE(server.find("chair " + std::to_string(chair) + " plays"), std::string::npos) << chair;
        EXPECT_EQ(server.find("the server acts for it"), std::string::npos) << server;
        EXPECT_EQ(server.find("refused: table message 19840338"), std::string::npos) << "no play refused";
        for (int user = 1001; user <= 1004; ++user)
            EXPECT_EQ(Count(server, "(uid " + std::to_string(user) + "): request 201160"), 2u) << user;

        std::vector<journal::JournalHand> hands;
        std::string error;
        ASSERT_TRUE(journal::ReadJournalFolder(Journal(), &hands, &error)) << error;
        ASSERT_GE(hands.size(), 2u);
        ASSERT_TRUE(hands[0].settled);
        EXPECT_EQ(hands[0].mayLeave, mayLeave);
        journal::ReferenceCounts counts;
        EXPECT_TRUE(journal::CheckJournal({ hands[0] }, {}, &counts, &error)) << error;

        for (int i = 0; i < 4; ++i)
            EXPECT_NE(OwnClientLog(i).find("deal over after 27 steps, 27 faces in the own row"), std::string::npos)
                << "client " << i;
    }
};

TEST_F(HandRun, WhereTheRoomAsksForALeastRankTheResultCountsDownAndContinuesByItself)
{
    RunToTheSecondHand(true);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 4; ++i) {
        const std::string log = OwnClientLog(i);
        EXPECT_NE(log.find("result panel shown with the continue button and a countdown of 10"), std::string::npos)
            << "client " << i << ":\n" << log;
        EXPECT_EQ(log.find("the quit and continue buttons"), std::string::npos) << "client " << i;
        // The countdown runs down second by second up to the continue, which nobody pressed:
        // the automatic player leaves a result without the restart flag alone.
        const size_t continued = log.find("result panel continued: start pressed");
        ASSERT_NE(continued, std::string::npos) << "client " << i << ":\n" << log;
        size_t at = 0;
        int next = 9;
        for (size_t found; (found = log.find("result panel countdown ", at)) != std::string::npos && found < continued;
             at = found + 1)
            EXPECT_EQ(std::stoi(log.substr(found + 23)), next--) << "client " << i;
        EXPECT_LE(next, 7) << "client " << i << ": the countdown ran before the continue";
        EXPECT_EQ(log.find("result panel continued", continued + 1), std::string::npos) << "client " << i;
    }
}

TEST_F(HandRun, ByDefaultTheResultWaitsWithQuitAndContinueAndTheAutomaticPlayerContinues)
{
    RunToTheSecondHand(false);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 4; ++i) {
        const std::string log = OwnClientLog(i);
        EXPECT_NE(log.find("result panel shown with the quit and continue buttons"), std::string::npos)
            << "client " << i << ":\n" << log;
        EXPECT_EQ(log.find("result panel countdown"), std::string::npos) << "client " << i;
        EXPECT_NE(log.find("result panel continued: the start buttons are placed"), std::string::npos)
            << "client " << i;
    }
}

} // namespace
