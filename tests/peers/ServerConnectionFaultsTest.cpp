// The behaviour file's faulty connections through the tables: a stalled client whose chosen
// waiting table message is neither processed nor answered, and a client whose connection is
// closed at a chosen hand and turn.
#include "tests/peers/ServerPlayFixture.h"

namespace {

ServerBehaviour Behaviour(const std::string& text)
{
    ServerBehaviour behaviour;
    std::string error;
    EXPECT_TRUE(ParseServerBehaviour("[server]\n" + text, "behaviour.txt", &behaviour, &error)) << error;
    behaviour.seed = 7;
    return behaviour;
}

TEST(ServerBehaviourFile, ReadsTheStalledAndTheDroppedClient)
{
    const ServerBehaviour read = Behaviour(
        "stall_user = 1002\nstall_code = 19840334\nstall_nth = 2\ndrop_user = 1003\ndrop_hand = 2\ndrop_turn = 5\n");
    EXPECT_EQ(read.stallUser, 1002);
    EXPECT_EQ(read.stallCode, kAutoPlayCode);
    EXPECT_EQ(read.stallNth, 2);
    EXPECT_EQ(read.dropUser, 1003);
    EXPECT_EQ(read.dropHand, 2);
    EXPECT_EQ(read.dropTurn, 5);
    const ServerBehaviour none = Behaviour("");
    EXPECT_EQ(none.stallUser, 0);
    EXPECT_EQ(none.dropUser, 0);
}

// Its second automatic-play switch goes unanswered and changes nothing, so that the client
// is left behind; the others' messages of the code, and its own before and after, go through.
TEST_F(TableTricks, TheStalledClientsChosenWaitingTableMessageIsNeitherProcessedNorAnswered)
{
    Install(Behaviour("stall_user = 1002\nstall_code = 19840334\nstall_nth = 2\n"));
    SeatAndStart();
    auto automatic = [](int chair, bool on) {
        std::vector<BYTE> data(8, 0);
        CoreClient::Put(data, 0, chair);
        CoreClient::Put(data, 4, on ? 1 : 0);
        return data;
    };
    ASSERT_EQ(Act(1, kAutoPlayCode, automatic(1, true)), 10);
    int reply = 0;
    Bytes body;
    BOOL timedOut = FALSE;
    EXPECT_FALSE(m_players[1]->Request(kTableMessageCode, Message(kAutoPlayCode, automatic(1, false)), 300, &reply, &body,
        &timedOut));
    EXPECT_TRUE(timedOut) << "unanswered";
    EXPECT_TRUE(LogHas("user 1002: table message 19840334 left unprocessed and unanswered"));
    EXPECT_FALSE(LogHas("chair 1: automatic play off")) << "unprocessed";
    ASSERT_EQ(Act(0, kAutoPlayCode, automatic(0, false)), 10) << "another client's message of the code";
    ASSERT_EQ(Act(1, kAutoPlayCode, automatic(1, false)), 10) << "only the chosen one stalls";
    EXPECT_TRUE(LogHas("chair 1: automatic play off"));

    // Left behind, its stall check gets the order to fetch the game data again.
    ASSERT_EQ(Act(1, kStallCheckCode, {}), 10);
    Delivered order;
    EXPECT_TRUE(NextTableMessage(*m_players[1], kRefetchCode, &order));
}

// User 1003 at chair 2 keeps its connection through the start and the hand's first turn; it is
// closed as the second turn begins, and the others see the seat lost.
TEST_F(TableTricks, TheDroppedClientsConnectionIsClosedAtTheChosenHandAndTurn)
{
    Install(Behaviour("drop_user = 1003\ndrop_hand = 1\ndrop_turn = 2\n"));
    std::vector<Bytes> records = SeatAndStart();
    const int leader = IntAt(records[0], offsetof(StartInfo, nStartChair));
    int code = 0;
    ASSERT_TRUE(m_players[2]->Request(framework::kRequestGameRunning, Bytes(32, 0), 5000, &code));
    EXPECT_EQ(code, framework::kReplyGameRunning) << "still connected in the first turn";
    EXPECT_FALSE(LogHas("'s connection is closed"));

    std::vector<BYTE> lead = PlayRecord(leader, {});
    CoreClient::Put(lead, 16, 1);
    ASSERT_EQ(Act(leader, kPlayCode, lead), 10);
    EXPECT_TRUE(LogHas("room 7001 table 3: chair 2's connection is closed at hand 1 turn 2"));
    Delivered closed;
    ASSERT_TRUE(NextOf(*m_players[2], NET_EVENT_CLOSED, &closed));
    for (int chair : { 0, 1, 3 }) {
        Delivered lost;
        ASSERT_TRUE(NextTableMessage(*m_players[chair], kPlayerLostCode, &lost)) << chair;
        EXPECT_EQ(IntAt(lost.data, kTableMessageHead), 2);
    }
}

} // namespace
