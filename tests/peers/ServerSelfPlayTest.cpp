// Self-play and the hand journal: whole matches of the server's own robots on the manual
// clock, in process and through the program, their journals replayed against the reference
// rules of tests/support; the reference catches a journal that breaks a rule; and a client's
// refused and accepted records as the journal has them.
#include "framework/GameRequests.h"
#include "peers/server/ServerSelfPlay.h"
#include "peers/server/ServerTables.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "tests/support/HandJournal.h"
#include "tests/support/JournalReference.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

using namespace vinq::peers;

namespace {

// A folder that cannot be read fails the test but does not stop it, and whatever was read is still
// returned. Callers therefore assert the number of hands before they index into them.
std::vector<journal::JournalHand> ReadHands(const std::string& directory)
{
    std::vector<journal::JournalHand> hands;
    std::string error;
    EXPECT_TRUE(journal::ReadJournalFolder(directory, &hands, &error)) << error;
    return hands;
}

class SelfPlay : public testing::Test {
protected:
    // The program directory and the clock belong to the whole process, so TearDown puts both back
    // for the tests that follow. It runs before m_program is destroyed, so the directory never
    // names a folder that is gone.
    void SetUp() override { PlatformSetProgramDirectory(m_program.Path()); }
    void TearDown() override
    {
        PlatformClock::UseReal();
        PlatformSetProgramDirectory("");
    }
    // The hands of a self-played run, each file read back.
    std::vector<journal::JournalHand> Play(uint64_t seed, int hands, const std::string& directory)
    {
        // No description is given, so the run uses its default table, which the journals' file
        // names show to be table 1 of room 7001.
        SelfPlayOptions options;
        options.hands = hands;
        options.seed = seed;
        options.journal = directory;
        std::string error;
        EXPECT_TRUE(RunSelfPlay(options, &error)) << error;
        return ReadHands(directory);
    }

    // The settlement's deposit log goes beside the program.
    ScratchFolder m_program;
};

// A few fixed seeds, each a run long enough for the tribute between hands and a match that
// ends past the A.
TEST_F(SelfPlay, WholeMatchesOfRobotsKeepEveryRuleOfTheReference)
{
    // The counts are summed over the seeds, so no single run has to contain a match end or many
    // tributes by itself.
    journal::ReferenceCounts total;
    for (uint64_t seed : { 3u, 7u, 11u }) {
        // Each seed gets a folder of its own, as ReadHands takes in the whole folder and would
        // otherwise mix the runs.
        ScratchFolder folder;
        const std::vector<journal::JournalHand> hands = Play(seed, 24, folder.Path());
        ASSERT_EQ(hands.size(), 24u) << seed;
        journal::ReferenceCounts counts;
        std::string error;
        EXPECT_TRUE(journal::CheckJournal(hands, { false, false, true }, &counts, &error)) << "seed " << seed << ": " << error;
        total.tributes += counts.tributes;
        total.resists += counts.resists;
        total.matchEnds += counts.matchEnds;
        total.plays += counts.plays;
    }
    EXPECT_GT(total.tributes, 10);
    EXPECT_GE(total.matchEnds, 1) << "a match ended past the A and the next one began";
    // Three seeds of 24 hands make 72 hands, and more than 1440 plays means over 20 a hand on
    // average. This guards against journals that pass the reference because they hold next to
    // nothing.
    EXPECT_GT(total.plays, 24 * 3 * 20);
}

// The files are compared as whole texts, so nothing that varies from run to run, such as the real
// time or the folder's name, may get into a journal. The third hand is compared too because it
// follows from the two before it, where a difference would have had time to grow.
TEST_F(SelfPlay, OneSeedPlaysTheSameHandsTwice)
{
    ScratchFolder first, second;
    Play(5, 3, first.Path());
    Play(5, 3, second.Path());
    for (const char* name : { "hand-0001-room7001-table1.txt", "hand-0003-room7001-table1.txt" })
        EXPECT_EQ(first.Read(name), second.Read(name)) << name;
}

// The description's first table and users, here in a room whose hands start once the four
// have entered the table.
TEST_F(SelfPlay, PlaysAtTheDescriptionsFirstTable)
{
    // The room and table numbers differ from those of the default run, so a run that ignored the
    // description would show in the journal.
    DevDescription description;
    std::string error;
    ASSERT_TRUE(ParseDevDescription("[room 7002]\ngame = 1\nname = r\narea = a\ntitle = t\noptions = 1\nconfig = 2\n"
                                    "levels = 2|3|4|5|6|7|8|9|10|J|Q|K|A\n[table 7002 5]\nseats = 0\n"
                                    "[user 1001]\nname = a\n[user 1002]\nname = b\n[user 1003]\nname = c\n"
                                    "[user 1004]\nname = d\n",
        "description", &description, &error))
        << error;
    ScratchFolder folder;
    SelfPlayOptions options;
    options.hands = 2;
    options.seed = 4;
    options.journal = folder.Path();
    options.description = description;
    ASSERT_TRUE(RunSelfPlay(options, &error)) << error;
    const std::vector<journal::JournalHand> hands = ReadHands(folder.Path());
    ASSERT_EQ(hands.size(), 2u);
    // The second hand is the one looked at, which shows that the run stays at the table after its
    // first hand.
    EXPECT_EQ(hands[1].roomId, 7002);
    EXPECT_EQ(hands[1].tableNo, 5);
    journal::ReferenceCounts counts;
    EXPECT_TRUE(journal::CheckJournal(hands, { false, false, true }, &counts, &error)) << error;
}

// The reference is no echo of the server: each broken rule in a played journal is caught.
TEST_F(SelfPlay, TheReferenceFindsAJournalThatBreaksARule)
{
    ScratchFolder folder;
    const std::vector<journal::JournalHand> played = Play(7, 2, folder.Path());
    ASSERT_EQ(played.size(), 2u);
    std::string error;
    journal::ReferenceCounts counts;
    // The unedited journal has to pass first. Otherwise a failure below could come from the
    // journal itself and not from the edit.
    ASSERT_TRUE(journal::CheckJournal(played, { false, false, true }, &counts, &error)) << error;

    // Gives the first act of a kind, and with lead set the first that opens a trick: act 0, or one
    // whose predecessor ended its trick. It returns a reference into the hand, so edits through it
    // change that copy of the journal. When nothing matches it falls back to the first act.
    auto firstOf = [&](journal::JournalHand& hand, journal::ActKind kind, bool lead) -> journal::JournalAct& {
        for (size_t i = 0; i < hand.acts.size(); ++i)
            if (hand.acts[i].kind == kind && (!lead || i == 0 || hand.acts[i - 1].trickOver))
                return hand.acts[i];
        return hand.acts.front();
    };
    // Each row breaks one rule and names a part of the message the reference must give for it.
    const struct {
        const char* why;
        std::function<void(std::vector<journal::JournalHand>&)> edit;
        const char* found;
    } cases[] = {
        { "a lead that passes", [&](auto& hands) { firstOf(hands[0], journal::ActKind::Play, true).kind = journal::ActKind::Pass; },
            "a lead passes" },
        { "a card the player never held",
            [&](auto& hands) {
                journal::JournalAct& lead = firstOf(hands[0], journal::ActKind::Play, true);
                // The card comes from the next chair's dealt hand, so the code is a real one that
                // was dealt to somebody else.
                lead.codes[0] = hands[0].dealt[(lead.chair + 1) % 4][0];
            },
            "does not hold" },
        { "a type the cards do not read as", [&](auto& hands) { firstOf(hands[0], journal::ActKind::Play, true).type = 0x4000; },
            "do not read as" },
        { "a follow that does not beat",
            [&](auto& hands) {
                // Looks for two plays of type 1 in direct succession and gives the second the
                // value of the first. An equal value does not beat, so this is the narrowest way
                // to break the rule. It stops after the first pair, which leaves the rest of the
                // hand as played.
                for (size_t i = 1; i < hands[0].acts.size(); ++i) {
                    journal::JournalAct& act = hands[0].acts[i];
                    const journal::JournalAct& before = hands[0].acts[i - 1];
                    if (act.kind == journal::ActKind::Play && before.kind == journal::ActKind::Play && act.type == 1
                        && before.type == 1) {
                        act.value = before.value;
                        return;
                    }
                }
            },
            "does not beat" },
        { "a wrong next chair", [&](auto& hands) { hands[0].acts.front().next = (hands[0].acts.front().next + 1) % 4; },
            "the next chair" },
        { "an act of the client's own", [&](auto& hands) { hands[0].acts.back().automatic = false; }, "not the server's own" },
        { "a refusal", [&](auto& hands) { hands[1].acts.back().kind = journal::ActKind::Refused; }, "refused" },
        { "other places", [&](auto& hands) { hands[0].places[0] += 10; }, "places" },
        { "other levels", [&](auto& hands) { ++hands[0].newLevels[0]; }, "levels" },
        { "a tribute that is not the highest card",
            [&](auto& hands) {
                // The second hand is edited because tribute is paid between hands, so the first
                // has none. Each payment is swapped for the payer's first dealt card, which keeps
                // it a card he was dealt and leaves its rank as the thing to object to.
                for (journal::JournalAct& act : hands[1].acts)
                    if (act.kind == journal::ActKind::Pay)
                        act.codes[0] = hands[1].dealt[act.chair][0];
            },
            "highest" },
    };
    for (const auto& c : cases) {
        // A new copy for each case keeps one edit from being reported in place of the next.
        std::vector<journal::JournalHand> hands = played;
        c.edit(hands);
        EXPECT_FALSE(journal::CheckJournal(hands, { false, false, true }, &counts, &error)) << c.why;
        // Failing is not enough: the message must be about the rule that was broken, or the edit
        // may have tripped another check.
        EXPECT_NE(error.find(c.found), std::string::npos) << c.why << ": " << error;
    }
}

// A hand that ends as a player's leave is checked up to the leave, and the next hand from the
// levels it starts with.
TEST_F(SelfPlay, AHandEndedByALeaveIsCheckedUpToIt)
{
    ScratchFolder folder;
    std::vector<journal::JournalHand> hands = Play(7, 2, folder.Path());
    ASSERT_EQ(hands.size(), 2u);
    const std::string first = folder / "hand-0001-room7001-table1.txt";
    std::string text = folder.Read("hand-0001-room7001-table1.txt");
    // The hand's first ten acts, then chair 1's leave.
    size_t cut = 0;
    // Each round moves cut to just past the next line's end. Five lines come before the acts, so
    // after 15 rounds the text up to cut holds those and ten acts.
    for (int line = 0; line < 1 + 4 + 10; ++line)
        cut = text.find('\n', cut) + 1;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the folder is read again. The leaver's loss of 10 is shared as 5 and 5, and the
    // scores add up to 0.
    std::ofstream(first, std::ios::trunc) << text.substr(0, cut) << "leave 1 | scores 5 -10 5 0\n";
    hands = ReadHands(folder.Path());
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_EQ(hands[0].leaver, 1);
    EXPECT_EQ(hands[0].scores, (std::array<int, 4> { 5, -10, 5, 0 }));
    EXPECT_EQ(hands[0].acts.size(), 10u);
    journal::ReferenceCounts counts;
    std::string error;
    EXPECT_TRUE(journal::CheckJournal(hands, { false, false, true }, &counts, &error)) << error;
    // Changed only in memory: a hand that ended by a leave must not count as settled as well, and
    // the reference has to notice the contradiction.
    hands[0].settled = true;
    EXPECT_FALSE(journal::CheckJournal(hands, { false, false, true }, &counts, &error));
    EXPECT_NE(error.find("leave is settled"), std::string::npos) << error;
}

// The program's self-play mode leaves its journals, which the same reference accepts.
TEST_F(SelfPlay, TheProgramPlaysTwentyHandsAndLeavesTheirJournals)
{
    ScratchFolder journals;
    // The program is a process of its own and does not see the directory that SetUp set in this
    // one, so it is handed over as a setting.
    ScopedSetting programDir(vinq::base::Setting::ProgramDir, m_program.Path());
    PeerProgram server(VINQ_SERVER_PROGRAM, { "--self-play", "20", "--seed", "7", "--journal", journals.Path() });
    // The journals are read only after the program has ended, when every hand is written. On
    // failure, the start of its error output is shown.
    ASSERT_EQ(server.Wait(), 0) << server.Errors().substr(0, 2000);
    const std::vector<journal::JournalHand> hands = ReadHands(journals.Path());
    ASSERT_EQ(hands.size(), 20u);
    journal::ReferenceCounts counts;
    std::string error;
    EXPECT_TRUE(journal::CheckJournal(hands, { false, false, true }, &counts, &error)) << error;
    EXPECT_GT(counts.tributes, 0);
}

// A client's records through the tables on local connections: a refused one is journaled with
// why, an accepted one of its own without the automatic mark.
TEST_F(SelfPlay, AClientsRefusedAndOwnRecordsAreJournaled)
{
    ScratchFolder folder;
    // The clock has to be manual before the core and the tables exist, so that the timers they set
    // run on it and none fires until the test advances it.
    PlatformClock::UseManual();
    ServerCoreOptions options;
    options.log = [](const std::string&) {};
    ServerCore core(options);
    DevDescription description;
    std::string error;
    ASSERT_TRUE(ParseDevDescription("[room 7001]\ngame = 1\nname = r\narea = a\ntitle = t\noptions = 0\nconfig = 0\n"
                                    "levels = 2|3|4|5|6|7|8|9|10|J|Q|K|A\n[table 7001 3]\nseats = 0\n"
                                    "[user 1001]\nname = a\n[user 1002]\nname = b\n[user 1003]\nname = c\n"
                                    "[user 1004]\nname = d\n",
        "description", &description, &error))
        << error;
    ServerBehaviour behaviour;
    behaviour.seed = 9;
    ServerTables tables(core, description, behaviour);
    // Turned on before anybody enters, so the first hand is journaled from its start.
    tables.WriteJournal(folder.Path());
    int connections[4];
    for (int chair = 0; chair < 4; ++chair) {
        connections[chair] = core.AddLocalConnection();
        std::vector<BYTE> enter(kEnterInfoSize, 0);
        // Offset and value pairs: user, room, table and chair. The rest of the enter stays zero.
        const int32_t fields[][2] = { { 0, 1001 + chair }, { 12, 7001 }, { 16, 3 }, { 20, chair } };
        for (const auto& [offset, value] : fields)
            std::memcpy(enter.data() + offset, &value, 4);
        core.DeliverLocal(connections[chair], kEnterGameCode, false, enter);
    }
    // The start requests go out only after all four have entered. In this room entering alone is
    // not relied on to start a hand, unlike in the room of the test above.
    for (int connection : connections)
        core.DeliverLocal(connection, vinq::framework::kRequestStartGame, false, std::vector<BYTE>(32, 0));
    ASSERT_TRUE(tables.HandRunning(7001, 3));
    // Builds a table message for a play or a pass. The body is first made large enough for a play,
    // so the card slots can be written in either case, and then resized to the record size that
    // the head states at byte 16. Slots without a card hold -1.
    auto message = [](int code, int chair, const std::vector<int>& cards) {
        std::vector<BYTE> body(kTableMessageHead + kPlayRecordSize, 0);
        const int size = code == kPlayCode ? kPlayRecordSize : kPassRecordSize;
        const int32_t head[][2] = { { 0, 7001 }, { 8, code }, { 16, size },
            { kTableMessageHead + (code == kPlayCode ? kPlayChairOffset : kPassChairOffset), chair } };
        for (const auto& [offset, value] : head)
            std::memcpy(body.data() + offset, &value, 4);
        for (int i = 0; i < HAND_SLOTS; ++i) {
            const int32_t card = i < static_cast<int>(cards.size()) ? cards[i] : -1;
            std::memcpy(body.data() + kTableMessageHead + kPlayCombinationOffset + 16 + 4 * i, &card, 4);
        }
        body.resize(kTableMessageHead + size);
        return body;
    };
    // Every chair passes on the first lead: all are refused, the leader's because a lead may not.
    for (int chair = 0; chair < 4; ++chair)
        core.DeliverLocal(connections[chair], kTableMessageCode, true, message(kPassCode, chair, {}));
    // The hand is still running, so this also shows that acts reach the file as they happen and
    // not only when the hand ends.
    std::vector<journal::JournalHand> hands = ReadHands(folder.Path());
    ASSERT_EQ(hands.size(), 1u);
    ASSERT_EQ(hands[0].acts.size(), 4u);
    // The test does not assume who leads. It learns it from the reasons: the leader is refused for
    // passing on a lead, the other three because it is another chair's turn.
    int leader = -1;
    for (const journal::JournalAct& act : hands[0].acts) {
        EXPECT_EQ(act.kind, journal::ActKind::Refused);
        EXPECT_EQ(act.code, kPassCode);
        if (act.reason == "a lead may not pass")
            leader = act.chair;
        else
            EXPECT_EQ(act.reason.rfind("it is chair ", 0), 0u) << act.reason;
    }
    ASSERT_GE(leader, 0);
    // The leader's client switches its automatic play on: journaled, and the hand goes on.
    std::vector<BYTE> autoPlay(kTableMessageHead + 8, 0);
    // The record is eight bytes, the chair and then 1 for on.
    const int32_t switched[][2] = { { 0, 7001 }, { 8, kAutoPlayCode }, { 16, 8 }, { kTableMessageHead, leader },
        { kTableMessageHead + 4, 1 } };
    for (const auto& [offset, value] : switched)
        std::memcpy(autoPlay.data() + offset, &value, 4);
    core.DeliverLocal(connections[leader], kTableMessageCode, true, autoPlay);
    hands = ReadHands(folder.Path());
    ASSERT_EQ(hands[0].acts.size(), 5u);
    EXPECT_EQ(hands[0].acts.back().kind, journal::ActKind::AutomaticSwitch);
    EXPECT_EQ(hands[0].acts.back().chair, leader);
    // For a switch, this mark tells whether automatic play was turned on, not who made the act.
    EXPECT_TRUE(hands[0].acts.back().automatic) << "on";
    // Any single card may lead, so the first one dealt to the leader will do. It is accepted
    // although his automatic play is on, and is journaled as his own act.
    const int card = hands[0].dealt[leader][0];
    core.DeliverLocal(connections[leader], kTableMessageCode, true, message(kPlayCode, leader, { card }));
    hands = ReadHands(folder.Path());
    ASSERT_EQ(hands[0].acts.size(), 6u);
    const journal::JournalAct& play = hands[0].acts.back();
    EXPECT_EQ(play.kind, journal::ActKind::Play);
    EXPECT_EQ(play.chair, leader);
    EXPECT_EQ(play.codes, std::vector<int> { card });
    EXPECT_EQ(play.type, CARDTYPE_SINGLE);
    EXPECT_FALSE(play.automatic);
    // The turn passes to the next lower chair, written as plus 3 to avoid a negative: from 2 it
    // goes to 1, and from 0 to 3.
    EXPECT_EQ(play.next, (leader + 3) % 4);
    // Its time runs out: the next chair's act is the server's.
    uint64_t at = 0;
    ASSERT_TRUE(core.NextTimer(&at));
    // NextTimer gives a point in time while Advance takes a span, hence the subtraction. The clock
    // lands exactly on the next timer, and RunDueLocal then adds the one act that makes seven.
    PlatformClock::Advance(at - PlatformClock::NowMs());
    core.RunDueLocal();
    hands = ReadHands(folder.Path());
    ASSERT_EQ(hands[0].acts.size(), 7u);
    EXPECT_EQ(hands[0].acts.back().chair, (leader + 3) % 4);
    EXPECT_TRUE(hands[0].acts.back().automatic);
}

} // namespace
