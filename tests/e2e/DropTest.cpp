// A dropped connection: the stand-in closes one client's connection in the first hand. That
// client says so in its closing box and ends when the box's countdown has run out; the others
// show the seat offline, act for it, report the end of its wait, and close on the leave the
// server then announces.
#include "tests/e2e/E2eRun.h"
#include "tests/support/HandJournal.h"
#include "tests/support/JournalReference.h"

#include <algorithm>

namespace {

constexpr int kDroppedChair = 1;
constexpr int kDroppedUser = 1002;
// The next client in turn order, which acts for the dropped seat.
constexpr int kActingChair = (kDroppedChair + 3) % 4;
constexpr int kRunSeconds = 200;
constexpr int kPlayCode = 19840338;
constexpr int kPassCode = 19840339;

// The platform time in ms of the hall's first log line with the text; -1 for none.
int64_t HallTimeOf(const std::string& log, const std::string& text)
{
    const size_t at = log.find(text);
    if (at == std::string::npos)
        return -1;
    const size_t end = log.rfind('\n', at);
    return std::stoll(log.substr(end == std::string::npos ? 0 : end + 1));
}

TEST_F(e2e, Drop)
{
    // The seat's wait runs on the clients' clock at the server too.
    m_peersOnTheRunClock = true;
    // Chair 3 leads and chair 1 plays the third turn: its connection closes once it has, so that
    // its next turn comes before the others act for it.
    StartClients(1, "[server]\ndrop_user = " + std::to_string(kDroppedUser) + "\ndrop_hand = 1\ndrop_turn = 4\n");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return HallEnded(); }, kRunSeconds)) << "the run did not end in time";
    EXPECT_EQ(m_hall.Wait(), 0);

    const std::string server = ServerLog();
    ASSERT_EQ(Count(server, "chair 1's connection is closed at hand 1 turn 4"), 1u) << server;
    const std::string hall = HallLog();

    // The dropped client: the disconnection text in the closing box of 30 s, then its end with
    // the state record of a connection dropped in a game.
    const std::string dropped = ClientLogs(kDroppedChair);
    EXPECT_EQ(Count(dropped, "modeless message box, 30 s: 断线了！请尽快重入房间续玩。"), 1u) << dropped;
    EXPECT_EQ(Count(dropped, "message box"), 1u) << "its close asked nothing more: " << dropped;
    EXPECT_EQ(Count(hall, "in WM_COPYDATA 5 (goodbye, 188 bytes)"), 1u) << hall;
    const std::string user = std::to_string(kDroppedUser);
    EXPECT_EQ(Count(hall, "user " + user + ", table 3, chair 1, dropped during a game"), 1u) << hall;
    EXPECT_EQ(Count(hall, "the client of user " + user + " ended with code 0"), 1u) << hall;
    // It ended once the box's 30 s had run out: 70 s before the others, who close when the
    // leave's box of 10 s has run out after the 90 s wait.
    const int64_t droppedEnd = HallTimeOf(hall, "in WM_COPYDATA 5 (goodbye");
    const int64_t othersEnd = HallTimeOf(hall, "in WM_COPYDATA 2 (goodbye");
    EXPECT_GE(othersEnd - droppedEnd, 55000) << hall;
    EXPECT_LE(othersEnd - droppedEnd, 85000) << hall;

    // The others: the seat lost, acted for by the next client in turn order once its wait
    // showed 60, its wait's end reported, and the leave's text before they close.
    for (int i = 0; i < 4; ++i) {
        if (i == kDroppedChair)
            continue;
        const std::string logs = ClientLogs(i);
        const size_t lost = logs.find("table message 19840325 of chair 1, 4 bytes");
        ASSERT_NE(lost, std::string::npos) << "client " << i;
        const size_t box = logs.find("message box, 10 s: ");
        ASSERT_NE(box, std::string::npos) << "client " << i << "\n" << logs;
        EXPECT_GE(SecondsBetween(logs, lost, box), 89) << "the seat's wait, client " << i;
        EXPECT_EQ(Count(logs, "message box"), 1u) << "client " << i << "\n" << logs;
        EXPECT_NE(logs.substr(box, logs.find('\n', box) - box).find("南风 已经强行退出，游戏结束。"), std::string::npos)
            << logs.substr(box, 200);
        EXPECT_EQ(Count(hall, "the client of user " + std::to_string(1001 + i) + " ended with code 0"), 1u) << hall;
    }
    EXPECT_GE(Count(server, "chair 1: its time ran out; the server acts for it"), 1u) << server;
    EXPECT_EQ(Count(server, "chair 1's wait ran out; the hand ends as his leave"), 1u) << server;

    // Every act of the hand is legal. The refusals allowed are those of the acting client's
    // record for the dropped seat when the server acted for the seat first, out of its turn.
    std::vector<journal::JournalHand> played;
    std::string error;
    ASSERT_TRUE(journal::ReadJournalFolder(Journal(), &played, &error)) << error;
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].leaver, kDroppedChair);
    auto& acts = played[0].acts;
    const auto allowed = std::remove_if(acts.begin(), acts.end(), [](const journal::JournalAct& act) {
        return act.kind == journal::ActKind::Refused && act.chair == kDroppedChair
            && (act.code == kPlayCode || act.code == kPassCode);
    });
    const size_t refused = static_cast<size_t>(acts.end() - allowed);
    acts.erase(allowed, acts.end());
    // A record already on its way when the server ended the hand as a leave finds no hand.
    acts.erase(std::remove_if(acts.begin(), acts.end(), [](const journal::JournalAct& act) {
        return act.kind == journal::ActKind::Refused && act.reason == "no hand is in play";
    }), acts.end());
    // The next client in turn order acted for the seat once, when its wait showed 60: the
    // server took its record, or refused it when it had acted for the seat first.
    EXPECT_EQ(Count(server, "chair " + std::to_string(kActingChair) + " acts for chair 1"), 1u) << server;
    EXPECT_LE(refused, 1u);
    journal::ReferenceCounts counts;
    EXPECT_TRUE(journal::CheckJournal(played, {}, &counts, &error)) << error;
}

} // namespace
