// The stand-in server's tables on the core, in process: the framework's conversation, seats and
// lookers, chat, and the program itself started as a process.
#include "tests/peers/ServerTablesFixture.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/ScriptedClient.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Runs on the default behaviour that SetUp installs. The version request goes out before Enter, so
// it must be served to a connection that has no user, room or table yet.
TEST_F(TablesTest, AnswersTheVersionAndTheQuestionsOfANewClient)
{
    CoreClient& client = NewClient();
    int code = 0;
    Bytes data;
    ASSERT_TRUE(client.Request(framework::kRequestVersion, {}, 5000, &code, &data));
    EXPECT_EQ(code, 10);
    Bytes expected(28, 0);
    // The version is the first int of the 28-byte reply. On a little-endian machine 29 fills only
    // the lowest byte, so setting one byte gives the whole number, and the 24 bytes after it must
    // stay zero.
    expected[0] = 29;
    EXPECT_EQ(data, expected);

    ASSERT_TRUE(client.Enter(1001, kRoom, kTable, 0));
    ASSERT_TRUE(client.Request(framework::kRequestGameRunning, Identity(32), 5000, &code, &data));
    EXPECT_EQ(code, 10) << "no hand runs";
    EXPECT_TRUE(data.empty());
    ASSERT_TRUE(client.Request(framework::kRequestLeaveGame, Identity(32), 5000, &code, &data));
    EXPECT_EQ(code, 10);
    // Sent with Send, not Request, because no answer is awaited: a Request would sit out its
    // timeout. Quiet then gives a stray delivery 200 ms to show up.
    EXPECT_TRUE(client.Send(framework::kRequestNetStats, Identity(32)));
    EXPECT_TRUE(Quiet(client));
}

// Each key of the behaviour text is traced to its effect on the wire: version to the first int of
// the version reply, leave_reply to the reply code of leaving, leave_seconds to the first int of
// that reply's data, and withhold to a request that gets no reply.
TEST_F(TablesTest, TheBehaviourChangesTheVersionAndTheLeaveAndWithholdsReplies)
{
    ServerBehaviour behaviour;
    std::string error;
    ASSERT_TRUE(ParseServerBehaviour("[server]\nversion = 31\nleave_reply = 210085\nleave_seconds = 45\nwithhold = 201130\n",
        "behaviour.txt", &behaviour, &error))
        << error;
    // Replaces the tables that SetUp made with the default behaviour. It comes before any client
    // connects, so the whole conversation is held with the new tables.
    Install(behaviour);
    CoreClient& client = NewClient();
    int code = 0;
    Bytes data;
    ASSERT_TRUE(client.Request(framework::kRequestVersion, {}, 5000, &code, &data));
    EXPECT_EQ(IntAt(data, 0), 31);
    ASSERT_TRUE(client.Enter(1001, kRoom, kTable, 0));
    ASSERT_TRUE(client.Request(framework::kRequestLeaveGame, Identity(32), 5000, &code, &data));
    EXPECT_EQ(code, 210085);
    EXPECT_EQ(IntAt(data, 0), 45);
    BOOL timedOut = FALSE;
    // Here the timeout is the wanted result, so the wait is 300 ms instead of 5000. The timedOut
    // flag tells an unanswered request from one that failed in another way.
    EXPECT_FALSE(client.Request(framework::kRequestGameRunning, Identity(32), 300, &code, &data, &timedOut));
    EXPECT_TRUE(timedOut);
}

TEST_F(TablesTest, BadBehaviourFilesNameTheLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        { "[hall]\n", "behaviour.txt:1: unknown section [hall]" },
        { "[server]\nleave_reply = 210000\n", "behaviour.txt:2:" },
        { "[server]\nversion = x\n", "behaviour.txt:2:" },
        { "[server]\nverzion = 3\n", "behaviour.txt:2:" },
        { "[server]\nstall_user = 1002\n", "behaviour.txt:1: [server] stall_code" },
        { "[server]\nstall_code = 19840338\n", "behaviour.txt:2: [server] stall_code without stall_user" },
        { "[server]\n\nstall_nth = 2\n", "behaviour.txt:3: [server] stall_nth without stall_user" },
        { "[server]\ndrop_turn = 3\n", "behaviour.txt:2: [server] drop_turn without drop_user" },
        { "[server]\ndrop_user = 1003\ndrop_hand = 0\n", "behaviour.txt:3:" },
    };
    for (const auto& c : cases) {
        ServerBehaviour behaviour;
        std::string error;
        EXPECT_FALSE(ParseServerBehaviour(c.text, "behaviour.txt", &behaviour, &error)) << c.text;
        // With a start position of 0, rfind can match only at the beginning, so the result is 0
        // when the message starts with the expected text and npos otherwise.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// SeatFour fills chairs 0 to 3 with users 1001 to 1004, so a player's entry at this table can
// succeed only after someone stands up. The reason in each row is also the text looked for in the
// log.
TEST_F(TablesTest, SeatsThePlayersOfTheDescriptionAndRefusesOthers)
{
    std::vector<CoreClient*> players = SeatFour();
    const struct {
        int user, table, chair;
        bool lookOn;
        const char* why;
    } refused[] = {
        { 1005, kTable, 0, false, "the chair is taken" },
        { 1001, kTable, 1, false, "the chair is taken" },
        { 4242, kTable, 0, true, "unknown user" },
        { 1005, 9, 0, false, "no such table" },
        { 1005, kTable, 5, true, "no such chair" },
    };
    for (const auto& r : refused) {
        // Each row gets a fresh connection. A connection that already holds a place would be
        // refused for that instead of for the reason under test.
        CoreClient& client = NewClient();
        EXPECT_FALSE(client.Enter(r.user, kRoom, r.table, r.chair, r.lookOn)) << r.why;
        EXPECT_TRUE(LogHas(std::string("enter refused: ") + r.why)) << r.why;
    }
    CoreClient& looker = NewClient();
    // Looking on needs no free chair: 1003 sits in chair 2 and stays there. The looker's arrival
    // is not announced to the players, since the next event each of them takes below must be the
    // leave notice.
    EXPECT_TRUE(looker.Enter(1005, kRoom, kTable, 2, true));

    // Standing up empties the chair and tells the others, the looker too.
    ASSERT_TRUE(players[1]->Send(framework::kRequestLeaveSeat, Identity(32)));
    for (CoreClient* other : { players[0], players[2], players[3], &looker }) {
        Delivered left;
        ASSERT_TRUE(NextEvent(*other, &left));
        EXPECT_EQ(left.code, kPlayerLeftCode);
        // The leave notice carries the user at offset 0, the chair at 4 and the table at 28. User
        // 1002 held chair 1, although the Identity body of the request names 1001: the server goes
        // by the connection.
        EXPECT_EQ(IntAt(left.data, 0), 1002);
        EXPECT_EQ(IntAt(left.data, 4), 1);
        EXPECT_EQ(IntAt(left.data, 28), kTable);
    }
    // Leaving was sent without waiting for a reply. The notices taken above prove that the server
    // has handled it, so this entry cannot arrive while the chair is still held.
    CoreClient& newcomer = NewClient();
    EXPECT_TRUE(newcomer.Enter(1006, kRoom, kTable, 1)) << "the chair is free again";
}

TEST_F(TablesTest, ASecondEnterForAnotherChairEndsTheConnectionAndFreesItsSeat)
{
    std::vector<CoreClient*> players = SeatFour();
    // Chair 2 is emptied first so that the second enter below asks for a free chair. Otherwise it
    // could be refused because the chair is taken, and the rule about a second place would go
    // untested.
    ASSERT_TRUE(players[2]->Send(framework::kRequestLeaveSeat, Identity(32)));
    // These notices must be taken here, or the loop further down would read the leave of 1003 in
    // place of the leave of 1001.
    for (CoreClient* other : { players[0], players[1], players[3] }) {
        Delivered left;
        ASSERT_TRUE(NextEvent(*other, &left));
    }
    EXPECT_FALSE(players[0]->Enter(1001, kRoom, kTable, 2));
    EXPECT_TRUE(LogHas("enter refused: already seated at another chair"));
    // Only chairs 1 and 3 are left to be told: 1003 stood up earlier, and 1001 is the one being
    // cut off. The notice names chair 0, the place given up, not chair 2, which was asked for.
    for (CoreClient* other : { players[1], players[3] }) {
        Delivered left;
        ASSERT_TRUE(NextEvent(*other, &left));
        EXPECT_EQ(left.code, kPlayerLeftCode);
        EXPECT_EQ(IntAt(left.data, 0), 1001);
        EXPECT_EQ(IntAt(left.data, 4), 0) << "the seat it held";
    }
    CoreClient& next = NewClient();
    EXPECT_TRUE(next.Enter(1005, kRoom, kTable, 0)) << "chair 0 is free";
}

// All the requests go over one connection, so each row also shows that the refusal before it did
// not close the connection. The chat rows carry the 128 bytes their code needs, so their refusal
// is not about a short body.
TEST_F(TablesTest, RequestsBeforeEnterAreRefusedAndTheConnectionServedOn)
{
    ScriptedClient& stranger = NewScripted();
    const struct {
        int code;
        int size;
    } requests[] = {
        { framework::kRequestCallPlayer, 40 }, { framework::kRequestChat, 128 }, { framework::kRequestChatPhrase, 128 },
        { framework::kRequestStartGame, 32 }, { framework::kRequestChangeTable, 32 }, { framework::kRequestGameData, 32 },
        { framework::kRequestTable, 32 }, { framework::kRequestOpenSafeBox, 76 },
        { framework::kRequestWithdraw, 112 }, { kPropsPurchaseCode, 324 }, { kTableMessageCode, 20 },
    };
    for (const auto& r : requests)
        EXPECT_EQ(stranger.Request(r.code, Bytes(r.size, 0)).code, vinq::peers::kReplyRefused) << r.code;
    EXPECT_EQ(stranger.Request(framework::kRequestVersion, {}).code, 10);
    EXPECT_TRUE(stranger.Connected());
}

TEST_F(TablesTest, AConnectionHoldsOnePlaceWhateverTableItsNextEnterNames)
{
    // The extra table gives the second enters a real destination with free chairs, so what refuses
    // them is the place already held and not the table they name.
    Install({}, "[table 7001 4]\nseats = 0\n");
    ScriptedClient& seated = NewScripted();
    ASSERT_EQ(seated.Enter({ 1001, kRoom, kTable, 0, false, {} }).code, framework::kReplyEnteredEmpty);
    ScriptedClient& looker = NewScripted();
    ASSERT_EQ(looker.Enter({ 1005, kRoom, kTable, 0, true, {} }).code, framework::kReplyEnteredEmpty);
    // Repeating an enter for the place already held is accepted and changes nothing. Only a
    // different place counts as a second one.
    EXPECT_EQ(looker.Enter({ 1005, kRoom, kTable, 0, true, {} }).code, framework::kReplyEnteredEmpty)
        << "the same place again";
    // An enter that gives no place is answered with kReplySuccess, while an accepted one is
    // answered with kReplyEnteredEmpty. Despite its name, the code checked here therefore means
    // that the player was not seated.
    EXPECT_EQ(seated.Enter({ 1001, kRoom, 4, 1, false, {} }).code, framework::kReplySuccess);
    // The close reaches the client some time after the reply, so it is polled for: WaitUntil tries
    // 500 times, 10 ms apart, which is about five seconds at most.
    EXPECT_TRUE(WaitUntil([&] { return !seated.Connected(); }));
    EXPECT_TRUE(LogHas("enter refused: already seated at another chair"));
    ScriptedPush left;
    ASSERT_TRUE(looker.WaitPush(kPlayerLeftCode, &left)) << "the seat it held is free";
    EXPECT_EQ(ScriptedClient::IntAt(left.data, 0), 1001);
    // The rule also holds from looking on to sitting: 1005 still looks on at table 3, so it gets
    // no chair at table 4.
    EXPECT_EQ(looker.Enter({ 1005, kRoom, 4, 0, false, {} }).code, framework::kReplySuccess);
    EXPECT_TRUE(LogHas("enter refused: already looking on elsewhere"));
}

// No hand runs here, so the change of connection is silent for the rest of the table. During a
// hand the others are told that the player is back, as a later test checks.
TEST_F(TablesTest, APlayerWhoComesBackTakesThePlaceOfHisOldConnection)
{
    std::vector<CoreClient*> players = SeatFour();
    // Read before the new connection enters. Once that has taken over, the same lookup gives the
    // new id and there would be nothing to compare with.
    const int old = CoreIdOf(1003);
    CoreClient& again = NewClient();
    ASSERT_TRUE(again.Enter(1003, kRoom, kTable, 2));
    Delivered replaced;
    ASSERT_TRUE(NextEvent(*players[2], &replaced));
    EXPECT_EQ(replaced.code, kTableNotifyCode) << "a table message";
    EXPECT_EQ(IntAt(replaced.data, 8), kReplacedCode);
    EXPECT_EQ(IntAt(replaced.data, 16), 0) << "without data";
    EXPECT_TRUE(WaitUntil([&] { return CoreIdOf(1003) != old; })) << "the old connection is closed";
    for (CoreClient* other : { players[0], players[1], players[3] })
        EXPECT_TRUE(Quiet(*other)) << "no one left the table";
}

TEST_F(TablesTest, StartCallAndChatGoToTheTableUnderTheSendersOwnId)
{
    std::vector<CoreClient*> players = SeatFour();
    ASSERT_TRUE(players[2]->Send(framework::kRequestStartGame, Identity(32)));
    for (CoreClient* player : players) {
        Delivered start;
        ASSERT_TRUE(NextEvent(*player, &start));
        EXPECT_EQ(start.code, framework::kRequestStartGame);
        // The starter's identity, as the request's: user, room, table, chair.
        ASSERT_EQ(start.data.size(), 16u);
        // Identity always writes user 1001 and leaves the chair at 0, yet the notice must say 1003
        // and chair 2. The server fills these in from the sender's seat and does not copy the
        // request body.
        EXPECT_EQ(IntAt(start.data, 0), 1003);
        EXPECT_EQ(IntAt(start.data, 4), kRoom);
        EXPECT_EQ(IntAt(start.data, 8), kTable);
        EXPECT_EQ(IntAt(start.data, 12), 2);
    }
    // A typed line goes to the others only, under the sender's id whatever the body claims.
    ASSERT_TRUE(players[0]->Send(framework::kRequestChat, ChatBody(1004, "hello")));
    EXPECT_TRUE(Quiet(*players[0])) << "the sender's pane has its own line";
    for (CoreClient* other : { players[1], players[2], players[3] }) {
        Delivered chat;
        ASSERT_TRUE(NextEvent(*other, &chat));
        EXPECT_EQ(chat.code, framework::kRequestChat);
        EXPECT_EQ(IntAt(chat.data, 0), 1001);
        // The text is read up to its first zero byte. ChatBody starts as all zeros, so the byte
        // after "hello" ends the string.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(chat.data.data() + kChatTextOffset)), "hello");
    }
    // A phrase comes back to all four as a chat notice of kind 8, the text cut within its field
    // and ended as a line.
    ASSERT_TRUE(players[1]->Send(framework::kRequestChatPhrase, ChatBody(1001, std::string(80, 'x'))));
    for (CoreClient* player : players) {
        Delivered notice;
        ASSERT_TRUE(NextEvent(*player, &notice));
        EXPECT_EQ(notice.code, kChatNoticeCode);
        EXPECT_EQ(IntAt(notice.data, 0), 1002);
        EXPECT_EQ(IntAt(notice.data, 8), kChatNoticeLine);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(notice.data.data() + kChatNoticeTextOffset)),
            std::string(kChatTextLimit - 1, 'x') + "\r\n");
    }
    // A chat body too short for its code is refused and ends nothing.
    ASSERT_TRUE(players[3]->Send(framework::kRequestChat, Identity(32)));
    // A Send returns no reply to check, so the log line is the sign that the short body was
    // handled. The call sent next on the same connection then proves that it is still served.
    EXPECT_TRUE(WaitUntil([&] { return LogHas("body of 32 bytes, 128 needed"); }));
    ASSERT_TRUE(players[3]->Send(framework::kRequestCallPlayer, Identity(40)));
    for (CoreClient* player : players) {
        Delivered call;
        ASSERT_TRUE(NextEvent(*player, &call));
        EXPECT_EQ(call.code, framework::kRequestCallPlayer);
        EXPECT_EQ(IntAt(call.data, 0), 1004);
    }
}

// A change goes to the first other table with room and, there, to the lowest free chair. User 1002
// goes from table 3 to table 4 and, once the gap has passed, back to table 3.
TEST_F(TablesTest, ChangesTableToAFreeChairAndRefusesAChangeTooSoon)
{
    Install({}, "[table 7001 4]\nseats = 0\n[table 7001 5]\nseats = 0\n");
    std::vector<CoreClient*> players = SeatFour();
    CoreClient& looker = NewClient();
    ASSERT_TRUE(looker.Enter(1005, kRoom, kTable, 0, true));
    // The clients' own waits need the real clock until they are connected.
    PlatformClock::UseManual();
    int code = 0;
    Bytes data;
    EXPECT_TRUE(looker.Request(framework::kRequestChangeTable, Identity(32), 5000, &code, &data));
    EXPECT_EQ(code, vinq::peers::kReplyRefused) << "a looker has no seat to change";

    ASSERT_TRUE(players[1]->Request(framework::kRequestChangeTable, Identity(32), 5000, &code, &data));
    EXPECT_EQ(code, 10);
    Delivered moved;
    // A successful change has two parts: the reply with code 10, then this event with the new
    // table at offset 8, the chair at 12, the number of players at 16 and one PlayerBrief for each
    // of them. Both must be taken, or the next read would get the wrong one.
    ASSERT_TRUE(NextEvent(*players[1], &moved));
    EXPECT_EQ(moved.code, kMovedToTableCode);
    EXPECT_EQ(IntAt(moved.data, 8), 4);
    EXPECT_EQ(IntAt(moved.data, 12), 0);
    ASSERT_EQ(IntAt(moved.data, 16), 1);
    // The size is asserted before the brief is read, because IntAt answers 0 for an offset past
    // the end. With one player at table 4 there is exactly one brief, and it is the mover's own.
    ASSERT_EQ(moved.data.size(), size_t(kMovedBriefsOffset) + sizeof(PlayerBrief));
    EXPECT_EQ(IntAt(moved.data, kMovedBriefsOffset), 1002);
    EXPECT_EQ(IntAt(moved.data, kMovedBriefsOffset + 12), 4);
    for (CoreClient* other : { players[0], players[2], players[3], &looker }) {
        Delivered left;
        ASSERT_TRUE(NextEvent(*other, &left));
        EXPECT_EQ(left.code, kPlayerLeftCode);
        EXPECT_EQ(IntAt(left.data, 0), 1002);
    }
    // Chat now reaches the new table only.
    ASSERT_TRUE(players[0]->Send(framework::kRequestChatPhrase, ChatBody(1001, "hi")));
    Delivered notice;
    // The notice at chair 2 is awaited first. It shows that the server has sent the phrase out, so
    // the silence of the moved player is not merely a delay.
    ASSERT_TRUE(NextEvent(*players[2], &notice));
    EXPECT_TRUE(Quiet(*players[1]));

    // The manual clock has not moved since the first change, so no time has passed for the server,
    // however long the test took.
    ASSERT_TRUE(players[1]->Request(framework::kRequestChangeTable, Identity(32), 5000, &code, &data));
    EXPECT_EQ(code, kTooOftenCode);
    // The clock advances by exactly the gap, which fixes the boundary: a change is allowed as soon
    // as kChangeTableGapMs has passed, not only after it.
    PlatformClock::Advance(kChangeTableGapMs);
    ASSERT_TRUE(players[1]->Request(framework::kRequestChangeTable, Identity(32), 5000, &code, &data));
    EXPECT_EQ(code, 10);
    ASSERT_TRUE(NextEvent(*players[1], &moved));
    // The search does not go on from the current table: from table 4 it picks 3, although 5 is
    // empty too. Chair 1 is the only free one there, the chair 1002 left, and with him the table
    // counts four players again.
    EXPECT_EQ(IntAt(moved.data, 8), kTable) << "the first other table with room";
    EXPECT_EQ(IntAt(moved.data, 12), 1);
    EXPECT_EQ(IntAt(moved.data, 16), 4);
}

// The partner sits two chairs on, so a selection from chair 1 goes to chair 3 and to no one else,
// not even to the looker behind chair 1.
TEST_F(TablesTest, ASelectionGoesBareToThePartnerAndBadTableMessagesAreRefused)
{
    std::vector<CoreClient*> players = SeatFour();
    CoreClient& looker = NewClient();
    ASSERT_TRUE(looker.Enter(1005, kRoom, kTable, 1, true));
    int code = 0;
    Bytes data;
    ASSERT_TRUE(players[1]->Request(kTableMessageCode, TableMessage(kSelectionCode, Selection(1)), 5000, &code, &data));
    EXPECT_EQ(code, 10);
    EXPECT_TRUE(data.empty()) << "the reply carries no record";
    Delivered mirrored;
    ASSERT_TRUE(NextEvent(*players[3], &mirrored));
    // The record arrives under its own code with no table message head around it. The data must
    // therefore equal the selection byte for byte, including the 0xFF fill.
    EXPECT_EQ(mirrored.code, kSelectionCode);
    EXPECT_EQ(mirrored.data, Selection(1));
    for (CoreClient* other : { players[0], players[1], players[2], &looker })
        EXPECT_TRUE(Quiet(*other));

    // The chair inside a selection is checked, not overwritten like the user id of a chat line:
    // the player in chair 0 who names chair 1 is refused. The two length rows state more data than
    // follows the head, such as 40 for 20 bytes. The automatic play row states its 4 bytes
    // correctly but is too short for that message.
    const struct {
        CoreClient* sender;
        Bytes body;
        const char* why;
    } refused[] = {
        { players[0], TableMessage(kSelectionCode, Selection(1)), "table message 19840344 names chair 1" },
        { players[0], TableMessage(kSelectionCode, Selection(0), 257), "with a data length of 257" },
        { players[0], TableMessage(kSelectionCode, Bytes(20, 0), 40), "with a data length of 40" },
        { players[0], TableMessage(kAutoPlayCode, Bytes(4, 0)), "table message 19840334 of 4 bytes, 8 needed" },
        { &looker, TableMessage(kSelectionCode, Selection(1)), "from a connection without a seat" },
    };
    for (const auto& r : refused) {
        // A refusal is still an answer, so Request returns true and the code carries the result.
        ASSERT_TRUE(r.sender->Request(kTableMessageCode, r.body, 5000, &code, &data)) << r.why;
        EXPECT_EQ(code, vinq::peers::kReplyRefused) << r.why;
        EXPECT_TRUE(LogHas(r.why)) << r.why;
    }
    for (CoreClient* other : { players[1], players[2], players[3] })
        EXPECT_TRUE(Quiet(*other)) << "nothing of the refused messages reached the table";
    Bytes autoPlay(8, 0);
    // The automatic play record is the chair, which must be the sender's own, followed by 1 for
    // on. Here that is chair 2, sent by the player who sits there.
    CoreClient::Put(autoPlay, 0, 2);
    CoreClient::Put(autoPlay, 4, 1);
    ASSERT_TRUE(players[2]->Send(kTableMessageCode, TableMessage(kAutoPlayCode, autoPlay)));
    EXPECT_TRUE(WaitUntil([&] { return LogHas("chair 2: automatic play on"); }));
}

TEST_F(TablesTest, ScriptedPlayersAndALookerSeatThemselvesAndReactToPushes)
{
    std::vector<std::unique_ptr<ScriptedClient>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(std::make_unique<ScriptedClient>(CoreKey().data(), kCoreGreeting));
        ASSERT_TRUE(clients.back()->Connect(m_core->Port()));
    }
    // The looker enters before any player does, so chair 2 is still empty: looking on does not
    // need someone in the chair.
    ScriptResult watched = clients[4]->Run(Looker(1005, kRoom, kTable, 2));
    ASSERT_TRUE(watched.ok) << watched.failure;
    // Each player, once seated, greets the table when the next one presses start.
    std::atomic<int> greeted { 0 };
    for (int chair = 0; chair < kTableChairs; ++chair) {
        ClientScript script = SeatedPlayer(1001 + chair, kRoom, kTable, chair);
        // The reaction only counts chat notices and sends nothing. It stays in force after Run
        // returns, which is needed because the notice it waits for is sent after all four scripts
        // have ended.
        script.Expect(framework::kRequestStartGame).React(kChatNoticeCode, [&](ScriptedClient&, const ScriptedPush&) {
            ++greeted;
        });
        ScriptResult result = clients[chair]->Run(script);
        ASSERT_TRUE(result.ok) << chair << ": " << result.failure;
        ASSERT_EQ(result.replies.size(), 1u);
        EXPECT_EQ(result.replies[0].code, framework::kReplyEnteredEmpty);
        // A start is sent back to the player who pressed it, so the Expect step takes the script's
        // own start. The only entry in replies is the answer to the enter.
        ASSERT_EQ(result.expected.size(), 1u);
        EXPECT_EQ(ScriptedClient::IntAt(result.expected[0].data, 0), 1001 + chair) << "its own start";
        EXPECT_EQ(ScriptedClient::IntAt(result.expected[0].data, 12), chair);
    }
    // The first player saw the three who came after him press start, in order.
    for (int chair = 1; chair < kTableChairs; ++chair) {
        ScriptedPush start;
        ASSERT_TRUE(clients[0]->WaitPush(framework::kRequestStartGame, &start)) << chair;
        EXPECT_EQ(ScriptedClient::IntAt(start.data, 12), chair);
    }
    ScriptResult line = clients[0]->Run(ClientScript().Send(framework::kRequestChatPhrase, ChatBody(1001, "go")));
    ASSERT_TRUE(line.ok) << line.failure;
    // One phrase reaches each of the four players once, so the count must come to exactly 4. The
    // looker has no reaction and does not add to it.
    EXPECT_TRUE(WaitUntil([&] { return greeted == kTableChairs; }));
    ScriptedPush notice;
    ASSERT_TRUE(clients[4]->WaitPush(kChatNoticeCode, &notice)) << "the looker sees the line too";
    EXPECT_EQ(ScriptedClient::IntAt(notice.data, 0), 1001);

    ScriptResult refused = clients[0]->Run(ClientScript().Request(framework::kRequestChangeTable, Identity(32)));
    EXPECT_FALSE(refused.ok);
    // A Request step takes 10 as the expected reply unless told otherwise. The failure text gives
    // the step, counted from 1, the request code and both reply codes.
    EXPECT_EQ(refused.failure, "step 1 (201300): reply 1010, 10 expected");
    // All four pressed start: the hand runs, and a player who goes keeps his seat.
    clients[3]->Close();
    EXPECT_FALSE(clients[3]->Connected());
    ScriptedPush lost;
    ASSERT_TRUE(clients[1]->WaitPush(kTableNotifyCode, &lost));
    EXPECT_EQ(ScriptedClient::IntAt(lost.data, 8), kPlayerLostCode);
    // The head of a table message takes 20 bytes, so offset 20 is the first int of its data: the
    // chair of the player who was lost.
    EXPECT_EQ(ScriptedClient::IntAt(lost.data, 20), 3);
}

// Follows one seat through a running hand: lost, refused to a stranger, taken back by its player,
// then taken over by his second connection. At no point may the table hear that someone left.
TEST_F(TablesTest, DuringAHandALostPlayerKeepsHisSeatAndComesBackToIt)
{
    std::vector<ScriptedClient*> players;
    for (int chair = 0; chair < kTableChairs; ++chair) {
        players.push_back(&NewScripted());
        ScriptResult result = players.back()->Run(SeatedPlayer(1001 + chair, kRoom, kTable, chair));
        ASSERT_TRUE(result.ok) << result.failure;
    }
    // The hand starts only after the fourth player has pressed start, so this wait comes after all
    // are seated. TakePushes then empties the queues, and the checks below see only what the later
    // steps cause.
    for (ScriptedClient* player : players) {
        ScriptedPush start;
        ASSERT_TRUE(player->WaitPush(kHandStartCode, &start));
        player->TakePushes();
    }
    EXPECT_EQ(players[0]->Request(framework::kRequestGameRunning, Identity(32)).code, framework::kReplyGameRunning);
    // Takes the next table notice and accepts it only if the code at 8, the data length of 4 at 16
    // and the chair at 20 all fit. A different notice in between makes it false, so the order of
    // the notices is tested as well.
    auto seen = [&](ScriptedClient& client, int code, int chair) {
        ScriptedPush push;
        return client.WaitPush(kTableNotifyCode, &push) && ScriptedClient::IntAt(push.data, 8) == code
            && ScriptedClient::IntAt(push.data, 16) == 4 && ScriptedClient::IntAt(push.data, 20) == chair;
    };

    players[2]->Close();
    for (int chair : { 0, 1, 3 })
        EXPECT_TRUE(seen(*players[chair], kPlayerLostCode, 2)) << chair;
    EXPECT_TRUE(players[0]->Quiet()) << "no one left the table";
    ScriptedClient& other = NewScripted();
    EXPECT_EQ(other.Enter({ 1005, kRoom, kTable, 2, false, {} }).code, framework::kReplySuccess) << "the seat is still his";

    ScriptedClient& back = NewScripted();
    ScriptedReply entered = back.Enter({ 1003, kRoom, kTable, 2, false, {} });
    EXPECT_EQ(entered.code, framework::kReplyEnteredEmpty);
    // The reply code is the same as for entering with no hand running. Only the data tells a
    // returning player that there is a game to restore.
    EXPECT_FALSE(entered.data.empty()) << "with the game data of the running hand";
    for (int chair : { 0, 1, 3 })
        EXPECT_TRUE(seen(*players[chair], kPlayerBackCode, 2)) << chair;

    // A second connection for him takes over: the first is cut off, the others hear he is back.
    ScriptedClient& again = NewScripted();
    // The others get the back notice again with no lost notice before it, since seen would fail on
    // that one. A takeover thus never shows the seat as lost.
    EXPECT_EQ(again.Enter({ 1003, kRoom, kTable, 2, false, {} }).code, framework::kReplyEnteredEmpty);
    ScriptedPush cut;
    ASSERT_TRUE(back.WaitPush(kTableNotifyCode, &cut));
    EXPECT_EQ(ScriptedClient::IntAt(cut.data, 8), kReplacedCode);
    for (int chair : { 0, 1, 3 })
        EXPECT_TRUE(seen(*players[chair], kPlayerBackCode, 2)) << chair;
    EXPECT_TRUE(WaitUntil([&] { return !back.Connected(); }));
    EXPECT_TRUE(players[0]->Quiet());
}

// The program itself: its port, one conversation with the deployment's key and greeting, the
// command-line errors and SIGTERM.
TEST(ServerProgram, ServesWithTheDeploymentsKeyAndEndsOnSigterm)
{
    StartLoopbackSockets();
    ScratchFolder folder;
    std::string error;
    ASSERT_TRUE(vinq::net::WriteDevelopmentConfig(folder / "deploy.ini", "http://127.0.0.1:8080/zv/", &error)) << error;
    vinq::net::DeploymentConfig config;
    ASSERT_TRUE(vinq::net::ReadDeploymentConfig(folder / "deploy.ini", &config, &error)) << error;
    folder.Write("description.txt", TestDescription());
    folder.Write("behaviour.txt", "[server]\nversion = 30\n");
    // Port 0 lets the system choose a free port, so the test does not depend on a fixed one.
    // Port() then gives the port the program really listens on.
    PeerProgram server(VINQ_SERVER_PROGRAM, { "--port", "0", "--config", folder / "deploy.ini", "--description",
        folder / "description.txt", "--behaviour", folder / "behaviour.txt" });
    const int port = server.Port();
    ASSERT_GT(port, 0);
    {
        // The key and the greeting come from the same configuration file that the program was
        // started with; both sides need the same ones to talk. The inner block ends the client
        // before the server is stopped.
        CoreClient client(config.connectionKey);
        ASSERT_TRUE(client.Connect(port, config.greeting));
        int code = 0;
        Bytes data;
        ASSERT_TRUE(client.Request(framework::kRequestVersion, {}, 5000, &code, &data));
        EXPECT_EQ(code, 10);
        EXPECT_EQ(IntAt(data, 0), 30);
        EXPECT_TRUE(client.Enter(1001, kRoom, kTable, 0));
    }
    // Must run while the first program still holds the port, as the clash is what is tested. A
    // Port() of 0 means that it never began to listen, and the exit status of 1 comes from Stop.
    PeerProgram second(VINQ_SERVER_PROGRAM, { "--port", std::to_string(port), "--config", folder / "deploy.ini",
        "--description", folder / "description.txt" });
    EXPECT_EQ(second.Port(), 0);
    EXPECT_EQ(second.Stop(), 1) << "the port is in use";
    EXPECT_NE(second.Errors().find(std::to_string(port)), std::string::npos) << second.Errors();
    EXPECT_EQ(server.Stop(), 0);
    // Read after the stop, so that the log covers the whole run. The logged request shows that the
    // log does hold the conversation, which gives weight to the check that the greeting is not in
    // it.
    const std::string log = server.Errors();
    EXPECT_NE(log.find("request 201001"), std::string::npos) << log;
    EXPECT_EQ(log.find(config.greeting), std::string::npos) << "the greeting is never logged";
    DropQueuedSocketEvents();
}

// The exit status tells the two kinds of error apart: 2 for a command line that cannot be
// accepted, 1 for a file that cannot be used. In the second case the message has to name the file.
TEST(ServerProgram, BadCommandLinesAndFiles)
{
    ScratchFolder folder;
    std::string error;
    ASSERT_TRUE(vinq::net::WriteDevelopmentConfig(folder / "deploy.ini", "http://127.0.0.1:8080/zv/", &error)) << error;
    folder.Write("description.txt", TestDescription());
    folder.Write("bad.txt", "[server]\nleave_reply = 3\n");
    folder.Write("broken.ini", "[deploy]\n");
    const std::string config = folder / "deploy.ini", description = folder / "description.txt";
    const std::string missing = folder / "missing.txt", bad = folder / "bad.txt", broken = folder / "broken.ini";
    const struct {
        std::vector<std::string> arguments;
        int exit;
        std::string error;
    } cases[] = {
        { { "--bogus" }, 2, "usage:" },
        { { "--port", "70000", "--description", description }, 2, "usage:" },
        { { "--config", config }, 2, "usage:" },
        { { "--config", config, "--description", description, "--seed", "x" }, 2, "usage:" },
        { { "--config", config, "--description", description, "--seed", "-1" }, 2, "--seed" },
        { { "--config", missing, "--description", description }, 1, missing },
        { { "--config", broken, "--description", description }, 1, broken },
        { { "--config", config, "--description", missing }, 1, missing },
        { { "--config", config, "--description", description, "--behaviour", bad }, 1, bad + ":2:" },
        { { "--self-play", "0" }, 2, "--self-play" },
        { { "--self-play", "3", "--journal", missing }, 1, missing },
        { { "--self-play", "3", "--description", missing }, 1, missing },
    };
    for (const auto& c : cases) {
        PeerProgram server(VINQ_SERVER_PROGRAM, c.arguments);
        // No port may be reported in any row: the program has to give up before it listens, not
        // start to serve and then fail.
        EXPECT_EQ(server.Port(), 0) << c.arguments[0];
        EXPECT_EQ(server.Stop(), c.exit) << c.arguments[0];
        EXPECT_NE(server.Errors().find(c.error), std::string::npos) << server.Errors();
    }
}

} // namespace
