// Four automatic vinq clients play whole hands and leave through the result's quit button
// after the last hand. Then the journal is replayed against the reference rules and the logs
// are read for faults.
#include "tests/e2e/E2eRun.h"
#include "tests/support/HandJournal.h"
#include "tests/support/JournalReference.h"

namespace {

// The first hand has no tribute; the second opens with the tribute its places call for.
constexpr int kHands = 2;
constexpr int kRunSeconds = 240;

TEST_F(e2e, Match)
{
    StartClients(kHands);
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
    // automatic play came before the server's act on a turn's expiry.
    const std::string server = ServerLog();
    EXPECT_EQ(Count(server, "request 201140"), 0u);
    EXPECT_EQ(Count(server, ": its time ran out; the server acts"), 0u) << server;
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
