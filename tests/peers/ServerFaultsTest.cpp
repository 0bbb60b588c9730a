// The behaviour file's start levels and its deliberate faults through the tables: what each
// key reads as, and what each fault does to the journal and to the table messages.
#include "tests/peers/ServerPlayFixture.h"
#include "tests/support/HandJournal.h"

#include <filesystem>

namespace {

TEST(ServerBehaviourFaults, TheStartLevelsAndTheFaultsReadFromTheFile)
{
    ServerBehaviour behaviour;
    std::string error;
    ASSERT_TRUE(ParseServerBehaviour("[server]\nstart_levels = 12 11\nillegal_play = 5\ndouble_play = 7\n"
                                     "withhold_notify = 9 2\n",
        "behaviour.txt", &behaviour, &error))
        << error;
    EXPECT_EQ(behaviour.startLevels, (std::array<int, 2> { 12, 11 }));
    EXPECT_EQ(behaviour.illegalPlay, 5);
    EXPECT_EQ(behaviour.doublePlay, 7);
    EXPECT_EQ(behaviour.withheldNotify, 9);
    EXPECT_EQ(behaviour.withheldNotifyChair, 2);

    ServerBehaviour plain;
    ASSERT_TRUE(ParseServerBehaviour("[server]\n", "behaviour.txt", &plain, &error)) << error;
    EXPECT_EQ(plain.startLevels, (std::array<int, 2> {}));
    EXPECT_EQ(plain.illegalPlay + plain.doublePlay + plain.withheldNotify, 0) << "no fault unless asked";
    EXPECT_FALSE(plain.seed) << "the system's draws unless a seed is given";

    for (const char* bad : { "start_levels = 12\n", "start_levels = 14 1\n", "start_levels = 1 2 3\n", "illegal_play = 0\n",
             "double_play = -1\n", "withhold_notify = 3\n", "withhold_notify = 0 1\n", "withhold_notify = 2 4\n", "seed = -1\n",
             "seed = 2147483648\n" }) {
        ServerBehaviour read;
        EXPECT_FALSE(ParseServerBehaviour(std::string("[server]\n") + bad, "behaviour.txt", &read, &error)) << bad;
        EXPECT_EQ(error.rfind("behaviour.txt:2:", 0), 0u) << error;
    }
}

class Faults : public TableTricks {
protected:
    // The tables again with the behaviour file's text and the seed of the fixture, the
    // journal written.
    void InstallFile(const std::string& text)
    {
        ServerBehaviour behaviour;
        std::string error;
        ASSERT_TRUE(ParseServerBehaviour("[server]\n" + text, "behaviour.txt", &behaviour, &error)) << error;
        behaviour.seed = 7;
        Install(behaviour);
        std::filesystem::create_directories(m_journal.Path());
        m_tables->WriteJournal(m_journal.Path());
    }
    std::vector<journal::JournalHand> Journal()
    {
        std::vector<journal::JournalHand> hands;
        std::string error;
        EXPECT_TRUE(journal::ReadJournalFolder(m_journal.Path(), &hands, &error)) << error;
        return hands;
    }
    // A hand starts, and its leader leads his first card; his chair.
    int StartAndLead()
    {
        std::vector<Bytes> records = SeatAndStart();
        const int leader = IntAt(records[0], offsetof(StartInfo, nStartChair));
        EXPECT_EQ(Act(leader, kPlayCode, PlayRecord(leader, { Codes(records[leader])[0] })), 10);
        return leader;
    }
    // The play each client got next: its chair and the chair it names next; -1 for none.
    std::vector<std::pair<int, int>> PlaysSeen()
    {
        std::vector<std::pair<int, int>> seen;
        for (CoreClient* client : m_players) {
            Delivered played;
            if (NextOf(*client, kTableNotifyCode, &played) && IntAt(played.data, 8) == kPlayCode)
                seen.emplace_back(IntAt(played.data, kTableMessageHead + kPlayChairOffset),
                    IntAt(played.data, kTableMessageHead + 20));
            else
                seen.emplace_back(-1, -1);
        }
        return seen;
    }
    ScratchFolder m_journal;
};

// Both teams start at the levels given; a double from there goes past the A, which ends the
// match, and the next hand starts the new one at the "2".
TEST_F(Faults, TheStartLevelsHoldForTheTablesFirstHandAndAMatchEndPastTheAStartsAgainAtTheTwo)
{
    InstallFile("start_levels = 12 11\n");
    std::vector<Bytes> records = SeatAndStart();
    const StartInfo* info = reinterpret_cast<const StartInfo*>(records[0].data());
    EXPECT_EQ(std::vector<int>(info->nLevels, info->nLevels + 4), (std::vector<int> { 12, 11, 12, 11 }));
    EXPECT_EQ(info->nCurrentLevel, 1) << "the first hand is played at the 2";
    EXPECT_EQ(info->nState & TABLE_STATE_TRIBUTE, 0u) << "and without tribute";
    const int leader = IntAt(records[0], offsetof(StartInfo, nStartChair));
    PlayOutAsADouble(records);
    std::vector<journal::JournalHand> hands = Journal();
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_EQ(hands[0].levels, (std::array<int, 4> { 12, 11, 12, 11 }));
    EXPECT_EQ(hands[0].ended, 1) << "four levels from the " << (leader % 2 ? "Q" : "K") << " go past the A";
    EXPECT_EQ(hands[0].newLevels, (std::array<int, 4> { 1, 1, 1, 1 }));

    records = StartAll();
    info = reinterpret_cast<const StartInfo*>(records[0].data());
    EXPECT_EQ(info->nBout, 2);
    EXPECT_EQ(std::vector<int>(info->nLevels, info->nLevels + 4), (std::vector<int> { 1, 1, 1, 1 }));
    EXPECT_EQ(info->nState & TABLE_STATE_TRIBUTE, 0u) << "a new match owes no tribute";
}

// The faulty play passes the turn over the next chair, as every client hears; the chair after
// him may then play, out of turn by the rules.
TEST_F(Faults, AnIllegalPlayPassesTheTurnOverTheNextChair)
{
    InstallFile("illegal_play = 1\n");
    const int leader = StartAndLead();
    const int next = (leader + 3) % 4, after = (leader + 2) % 4;
    for (const auto& [chair, named] : PlaysSeen()) {
        EXPECT_EQ(chair, leader);
        EXPECT_EQ(named, after) << "passed over chair " << next;
    }
    EXPECT_TRUE(LogHas("fault: the turn passes over chair " + std::to_string(next)));
    EXPECT_EQ(Act(next, kPassCode, PassRecord(next)), kReplyRefused);
    EXPECT_EQ(Act(after, kPassCode, PassRecord(after)), 10) << "the chair after plays in the other's turn";
    std::vector<journal::JournalHand> hands = Journal();
    ASSERT_EQ(hands.size(), 1u);
    ASSERT_FALSE(hands[0].acts.empty());
    EXPECT_EQ(hands[0].acts[0].next, after);
}

// The play record handled a second time is refused, as a record its client sent twice would
// be: the journal holds the refusal, and the table hears of the play once.
TEST_F(Faults, APlayRecordHandledTwiceIsRefusedTheSecondTime)
{
    InstallFile("double_play = 1\n");
    const int leader = StartAndLead();
    for (const auto& [chair, named] : PlaysSeen())
        EXPECT_EQ(chair, leader);
    for (CoreClient* client : m_players) {
        Delivered more;
        EXPECT_FALSE(NextEvent(*client, &more, 200)) << "once";
    }
    std::vector<journal::JournalHand> hands = Journal();
    ASSERT_EQ(hands.size(), 1u);
    ASSERT_EQ(hands[0].acts.size(), 2u);
    EXPECT_EQ(hands[0].acts[0].kind, journal::ActKind::Play);
    EXPECT_EQ(hands[0].acts[1].kind, journal::ActKind::Refused);
    EXPECT_EQ(hands[0].acts[1].chair, leader);
    EXPECT_EQ(hands[0].acts[1].code, kPlayCode);
}

// The withheld table message reaches every client but the chair's, and the server's log says
// so; that client is then behind, so its stall check orders it to fetch the game data.
TEST_F(Faults, ATableMessageWithheldFromOneChairLeavesItBehind)
{
    InstallFile("withhold_notify = 1 2\n");
    const int leader = StartAndLead();
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        Delivered played;
        if (c == 2)
            EXPECT_FALSE(NextEvent(*m_players[c], &played, 200)) << "withheld";
        else
            EXPECT_TRUE(NextOf(*m_players[c], kTableNotifyCode, &played)) << c;
    }
    EXPECT_TRUE(LogHas("229500 19840338 of chair " + std::to_string(leader) + ", 256 bytes, crc "));
    EXPECT_TRUE(LogHas(", to the table but user 1003"));
    ASSERT_TRUE(m_players[2]->Send(kTableMessageCode, Message(kStallCheckCode, {})));
    Delivered order;
    ASSERT_TRUE(NextOf(*m_players[2], kTableNotifyCode, &order));
    EXPECT_EQ(IntAt(order.data, 8), kRefetchCode);
}

} // namespace
