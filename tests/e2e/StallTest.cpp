// A stalled connection: the stand-in leaves one waiting play of one client unprocessed and
// unanswered. That client's request fails after its five seconds, its table is restored from
// the game data fetched once after the handler, and the hand goes on to a legal end.
#include "tests/e2e/E2eRun.h"
#include "tests/support/HandJournal.h"
#include "tests/support/JournalReference.h"

namespace {

constexpr int kStalledClient = 1;
constexpr int kRunSeconds = 200;

TEST_F(e2e, Stall)
{
    StartClients(1, "[server]\nstall_user = 1002\nstall_code = 19840338\nstall_nth = 1\n");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return HallEnded(); }, kRunSeconds)) << "the hand did not end in time";
    EXPECT_EQ(m_hall.Wait(), 0);

    const std::string server = ServerLog();
    ASSERT_EQ(Count(server, "user 1002: table message 19840338 left unprocessed and unanswered"), 1u)
        << "user 1002 never played in the hand";
    // Its request failed after the time-out, and the recovery fetched the table once.
    const std::string stalled = ClientLogs(kStalledClient);
    const size_t failed = stalled.find("request 229510 failed (10100, 请求处理超时。)");
    ASSERT_NE(failed, std::string::npos) << stalled;
    EXPECT_EQ(Count(stalled, " failed (10100"), 1u) << stalled;
    // The request went out after the turn's start, with the automatic play's two seconds.
    const size_t turn = stalled.rfind("table message ", failed);
    ASSERT_NE(turn, std::string::npos);
    EXPECT_GE(SecondsBetween(stalled, turn, failed), 5) << "the request's time-out";
    EXPECT_NE(stalled.find("the game data is fetched again after a failed request", failed), std::string::npos);
    EXPECT_EQ(stalled.find("message box"), std::string::npos) << stalled;
    EXPECT_EQ(Count(server, ": request 201140 "), 1u) << "exactly one fetch of the game data";
    EXPECT_EQ(Count(server, "(uid 1002): request 201140 "), 1u);
    EXPECT_EQ(Count(server, "it fetches the game data again"), 0u) << "no re-fetch ordered";

    // The stalled play changed nothing: the turn stayed at its chair, whose next act is its own,
    // whether its automatic play sent it again before the fetch or the restored table after it.
    const size_t stall = server.find("left unprocessed and unanswered");
    std::smatch next;
    ASSERT_TRUE(std::regex_search(server.cbegin() + stall, server.cend(), next, std::regex("\nchair ([0-3]) (plays|passes)")));
    EXPECT_EQ(next[1], "1") << "the first act after the stall";

    // The turn was played by the client's own clock, and the hand ended legally.
    EXPECT_EQ(Count(server, ": its time ran out; the server acts"), 0u) << server;
    std::vector<journal::JournalHand> played;
    std::string error;
    ASSERT_TRUE(journal::ReadJournalFolder(Journal(), &played, &error)) << error;
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0].settled) << "the hand ends with its result";
    journal::ReferenceCounts counts;
    EXPECT_TRUE(journal::CheckJournal(played, {}, &counts, &error)) << error;

    // Everybody left after the hand; the others saw no fault.
    const std::string hall = HallLog();
    for (int user = 1001; user <= 1004; ++user)
        EXPECT_EQ(Count(hall, "the client of user " + std::to_string(user) + " ended with code 0"), 1u) << hall;
    EXPECT_EQ(Count(hall, "(goodbye, 188 bytes)"), 4u) << hall;
    for (int i = 0; i < 4; ++i) {
        if (i == kStalledClient)
            continue;
        const std::string logs = ClientLogs(i);
        EXPECT_EQ(logs.find(" failed (10100"), std::string::npos) << "client " << i;
        EXPECT_EQ(logs.find("message box"), std::string::npos) << "client " << i;
    }
}

} // namespace
