// The stand-in server's hands, in process: the start of a hand with each client's own start
// record, the game data and what it hides from whom, the drawn numbers, look-on and the game's
// own requests; and the table's hand itself for the seed and the tribute's phase word.
#include "peers/server/ServerHand.h"
#include "peers/server/ServerTables.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "tests/peers/CoreClients.h"
#include "tests/peers/HallTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace vinq::peers;
namespace framework = vinq::framework;

namespace {

// HandRoom and the setting keys in the first test write this number out as "7001", so a change
// here has to be made there too. MoreRooms does not describe the room; it has to come from
// TestDescription.
constexpr int kRoom = 7001;
constexpr int kTable = 3;
// Partners see each other's hands (room option bit 0).
constexpr int kShownRoom = 7002;
// The players enter the table the server chose for them (room configuration bit 1).
constexpr int kRequestRoom = 7003;
// Must match the table number in the "[table 7002 1]" and "[table 7003 1]" sections of MoreRooms.
constexpr int kOtherTable = 1;

// Appended to TestDescription by Install, which parses both as one text, so the room and user
// numbers here must not clash with those of the base description.
std::string MoreRooms()
{
    // options = 5 is binary 101, so bit 0, the shown partner's hand, is set for room 7002; config
    // = 2 is binary 10, the bit 1 of room 7003.
    std::string text = "[room 7002]\ngame = 1070900\nname = b\narea = a\ntitle = t\noptions = 5\n[table 7002 1]\nseats = 0\n"
                       "[room 7003]\ngame = 1070900\nname = c\narea = a\ntitle = t\nconfig = 2\n[table 7003 1]\nseats = 0\n";
    // The game data test keeps 1001 to 1006 at the first table while 1007 to 1010 fill the second,
    // and 1011 comes late as a looker, so these users have to be separate ones.
    for (int id = 1007; id <= 1011; ++id)
        text += "[user " + std::to_string(id) + "]\nname = p" + std::to_string(id) + "\nscore = " + std::to_string(id) + "\n";
    return text;
}

constexpr auto IntAt = &CoreClient::Get;

// The four ints that begin a request: user, room, table and chair, with zeros after them up to
// size, which must be at least 16. The user is 1001 and the room 7001 whoever sends it. The tests
// lean on that: chair 2's permission arrives at the looker naming user 1003, so the server goes by
// the connection and not by what the body claims.
Bytes Identity(int size, int chair = 0)
{
    Bytes body(size, 0);
    CoreClient::Put(body, 0, 1001);
    CoreClient::Put(body, 4, kRoom);
    CoreClient::Put(body, 8, kTable);
    CoreClient::Put(body, 12, chair);
    return body;
}

// Wraps data in the head of a table message: the room at 0, the code at 8, the length of data at
// 16, and data itself from kTableMessageHead on. The int at 4 stays zero here; in the notice the
// table gets, the server has put the sender's user there.
Bytes TableMessage(int roomId, int code, const Bytes& data)
{
    Bytes body(kTableMessageHead, 0);
    CoreClient::Put(body, 0, roomId);
    CoreClient::Put(body, 8, code);
    CoreClient::Put(body, 16, static_cast<int>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

// The valid codes of n ints from offset.
std::vector<int> Codes(const Bytes& data, size_t offset, int n = HAND_SLOTS)
{
    std::vector<int> codes;
    for (int i = 0; i < n; ++i) {
        const int code = IntAt(data, offset + 4 * i);
        // An empty slot holds -1 and is dropped, so the result can be shorter than n and its
        // indices are no longer slot numbers: the draws 5, -1, -1, -1 read as { 5 }.
        if (code != -1)
            codes.push_back(code);
    }
    return codes;
}

// Runs real tables on the core of CoreTest and talks to them through clients, so a test sees what
// a player's program would receive. Each test has its own scratch folder as program directory,
// which keeps the settings it writes from reaching the next test.
class HandTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        PlatformSetProgramDirectory(m_folder.Path());
        Install({});
    }
    void TearDown() override
    {
        // The tables stay alive through the base's teardown and are dropped here by hand, not left
        // to the destructor, so that they are gone before the program directory is taken back.
        CoreTest::TearDown();
        m_tables.reset();
        PlatformSetProgramDirectory("");
    }
    // Builds the tables anew with the given behaviour. A test that needs its own behaviour calls
    // this again after SetUp, and before it seats anyone, since the seats belong to the tables
    // being replaced.
    void Install(ServerBehaviour behaviour)
    {
        DevDescription description;
        std::string error;
        ASSERT_TRUE(ParseDevDescription(TestDescription() + MoreRooms(), "description.txt", &description, &error)) << error;
        // Without this line make_unique would build the new tables before the assignment destroys
        // the old ones, and for that moment two sets would stand on the same core.
        m_tables.reset();
        m_tables = std::make_unique<ServerTables>(*m_core, description, behaviour);
    }
    void Setting(const char* section, const char* key, int value)
    {
        WritePrivateProfileString(section, key, std::to_string(value).c_str(), GetServerIniPath());
    }
    // Users firstUser.. in chairs 0..3 of the table.
    std::vector<CoreClient*> SeatFour(int roomId = kRoom, int tableNo = kTable, int firstUser = 1001)
    {
        std::vector<CoreClient*> players;
        // User and chair run in step: from 1001 on, chair 2 is user 1003. The tests compare
        // against these numbers. A failed entry is only an EXPECT because ASSERT cannot be used in
        // a function that returns a value.
        for (int chair = 0; chair < kTableChairs; ++chair) {
            CoreClient& client = NewClient();
            EXPECT_TRUE(client.Enter(firstUser + chair, roomId, tableNo, chair)) << chair;
            players.push_back(&client);
        }
        // Takes the notices of the seating off the clients' queues, so that the next event a test
        // reads is one it caused itself.
        TakeSeatedNotices(players);
        return players;
    }
    CoreClient& Looker(int userId, int watchedChair, int roomId = kRoom, int tableNo = kTable)
    {
        CoreClient& client = NewClient();
        EXPECT_TRUE(client.Enter(userId, roomId, tableNo, watchedChair, true));
        return client;
    }
    // Every player presses start; each one's start record.
    std::vector<Bytes> StartHand(const std::vector<CoreClient*>& players)
    {
        // The clients that press are also the ones whose records come back, in the order of the
        // list. With a single player in it the result has a single record, though the hand starts
        // for the whole table.
        return PressStart(players, players);
    }
    // The request is the same for every client, chair 0 included; what the block shows depends on
    // who sent it. That makes it fit for players, partners and lookers alike.
    Bytes GameDataOf(CoreClient& client)
    {
        int code = 0;
        Bytes data;
        EXPECT_TRUE(client.Request(framework::kRequestGameData, Identity(32), 5000, &code, &data));
        EXPECT_EQ(code, 10);
        return data;
    }
    // A true answer costs the whole wait of 200. A false one has used up the event it found, so a
    // test cannot read that event afterwards.
    bool Quiet(const CoreClient& client)
    {
        Delivered delivered;
        return !NextEvent(client, &delivered, 200);
    }

    ScratchFolder m_folder;
    std::unique_ptr<ServerTables> m_tables;
};

TEST_F(HandTest, EachPlayerGetsExactlyHisOwnCardsOnceAllFourPressStart)
{
    // The section is the setting and the key the room's number. These are written after SetUp has
    // built the tables and still have to appear in the start records, so the server must not fix
    // them at construction.
    Setting("FirstThrowTime", "7001", 33);
    Setting("ThrowTime", "7001", 22);
    Setting("tributeTime", "7001", 12);
    std::vector<CoreClient*> players = SeatFour();
    CoreClient& looker = Looker(1005, 2);
    for (int chair = 0; chair < 3; ++chair)
        ASSERT_TRUE(players[chair]->Send(framework::kRequestStartGame, Identity(32)));
    // Each press is told to the table. Chair 3 takes the three notices here, otherwise the Quiet
    // below would find them and not prove that no hand started.
    for (int i = 0; i < 3; ++i) {
        Delivered start;
        ASSERT_TRUE(NextEvent(*players[3], &start));
        EXPECT_EQ(start.code, framework::kRequestStartGame);
    }
    EXPECT_TRUE(Quiet(*players[3])) << "three of four ready start nothing";

    std::vector<Bytes> records = StartHand({ players[3] });
    // The other three still have notices of the presses queued, which NextOf passes over. Chair
    // 3's record is the only one in the list at first, and inserting at the chair's own index
    // keeps it last: [3], [0 3], [0 1 3], [0 1 2 3].
    for (int chair = 0; chair < 3; ++chair) {
        Delivered start;
        ASSERT_TRUE(NextOf(*players[chair], kHandStartCode, &start));
        records.insert(records.begin() + chair, start.data);
    }
    // A multiset keeps duplicates. Four hands of 27 make 108 codes, and with that size checked,
    // one of each code proves that no card was dealt twice or left out.
    std::multiset<int> dealt;
    for (int chair = 0; chair < kTableChairs; ++chair) {
        const Bytes& record = records[chair];
        ASSERT_EQ(record.size(), sizeof(StartInfo)) << chair;
        const std::vector<int> own = Codes(record, offsetof(StartInfo, nOwnCards));
        EXPECT_EQ(own.size(), 27u) << chair;
        EXPECT_TRUE(Codes(record, offsetof(StartInfo, nPartnerCards)).empty()) << "partners' hands are not shown";
        dealt.insert(own.begin(), own.end());
        EXPECT_EQ(IntAt(record, offsetof(StartInfo, nBout)), 1);
        EXPECT_EQ(IntAt(record, offsetof(StartInfo, nState)), 0x101) << "the first hand has no tribute";
        EXPECT_EQ(IntAt(record, offsetof(StartInfo, bNewMatch)), 1);
        EXPECT_EQ(IntAt(record, offsetof(StartInfo, nWaitSeconds)), 90);
        EXPECT_EQ(IntAt(record, offsetof(StartInfo, nCheckSeconds)), 3);
        EXPECT_EQ(IntAt(record, offsetof(StartInfo, nFirstThrowTime)), 33);
        EXPECT_EQ(IntAt(record, offsetof(StartInfo, nThrowTime)), 22);
        EXPECT_EQ(IntAt(record, offsetof(StartInfo, nTributeTime)), 12);
        EXPECT_EQ(IntAt(record, offsetof(StartInfo, nStartChair)), IntAt(records[0], offsetof(StartInfo, nStartChair)));
    }
    ASSERT_EQ(dealt.size(), size_t(CARD_COUNT));
    for (int code = 0; code < CARD_COUNT; ++code)
        EXPECT_EQ(dealt.count(code), 1u) << code;
    // The flipped card is the start chair's.
    const int startChair = IntAt(records[0], offsetof(StartInfo, nStartChair));
    const std::vector<int> starter = Codes(records[startChair], offsetof(StartInfo, nOwnCards));
    EXPECT_NE(std::find(starter.begin(), starter.end(), IntAt(records[0], offsetof(StartInfo, nFirstCard))), starter.end());

    Delivered watched;
    ASSERT_TRUE(NextOf(looker, kHandStartCode, &watched));
    EXPECT_TRUE(Codes(watched.data, offsetof(StartInfo, nOwnCards)).empty()) << "face down for a looker";
    EXPECT_EQ(IntAt(watched.data, offsetof(StartInfo, nState)), 0x101);
    EXPECT_TRUE(LogHas("table 3: hand 1 starts at chair " + std::to_string(startChair)));

    EXPECT_EQ(GameDataOf(*players[0]).size(), size_t(kGameDataSize));
}

TEST_F(HandTest, ThePartnersHandShowsInRoomsWithOptionBitZero)
{
    std::vector<Bytes> records = StartHand(SeatFour(kShownRoom, kOtherTable, 1007));
    for (int chair = 0; chair < kTableChairs; ++chair) {
        // For chair 1 the partner is (1 + 2) % 4 = 3. The vectors are compared in order, so the
        // partner's cards must come in the same sequence as in his own record, not merely be the
        // same set.
        const std::vector<int> partner = Codes(records[chair], offsetof(StartInfo, nPartnerCards));
        EXPECT_EQ(partner, Codes(records[(chair + 2) % 4], offsetof(StartInfo, nOwnCards))) << chair;
    }
}

TEST_F(HandTest, TheGameDataHidesEveryCardTheViewerMayNotSee)
{
    std::vector<CoreClient*> players = SeatFour();
    CoreClient& looker = Looker(1005, 2);
    CoreClient& allowedLooker = Looker(1006, 1);
    StartHand(players);
    int code = 0;
    Bytes data;
    // A permission carries the looker's user at 16 and 1 to allow or 0 to forbid at 20. It is
    // granted before any block is fetched, so that one pass over the cases covers every kind of
    // viewer.
    Bytes permission = Identity(40, 1);
    CoreClient::Put(permission, 16, 1006);
    CoreClient::Put(permission, 20, 1);
    ASSERT_TRUE(players[1]->Request(kLookPermissionCode, permission, 5000, &code, &data));
    EXPECT_EQ(code, 10);
    std::vector<CoreClient*> partners = SeatFour(kShownRoom, kOtherTable, 1007);
    StartHand(partners);

    const struct {
        CoreClient* viewer;
        // The chairs whose cards the viewer may read; the cards of all other owners must come face
        // down.
        std::set<int> visible;
        const char* who;
    } cases[] = {
        { players[1], { 1 }, "a player" },
        { partners[1], { 1, 3 }, "a player whose partner's hand is shown" },
        { &looker, {}, "a looker" },
        { &allowedLooker, { 1 }, "a looker the player lets see" },
    };
    for (const auto& c : cases) {
        const Bytes block = GameDataOf(*c.viewer);
        ASSERT_EQ(block.size(), size_t(kGameDataSize)) << c.who;
        // Counts the cards met so far of each owner, which is the row position the next one must
        // state: an owner's first card says 0, his second 1, his last 26.
        int row[kTableChairs] = {};
        for (int i = 0; i < CARD_COUNT; ++i) {
            const size_t at = offsetof(TableSnapshot, cards) + i * sizeof(CardRecord);
            // Owner, state, row position and count are checked for every viewer before the visible
            // set is looked at: a hidden card still tells whose it is, only not what it is. The
            // ASSERT on the range also guards the index into row.
            const int owner = IntAt(block, at + offsetof(CardRecord, nOwner));
            ASSERT_EQ(IntAt(block, at + offsetof(CardRecord, nState)), 1) << c.who;
            ASSERT_TRUE(owner >= 0 && owner < kTableChairs) << c.who;
            EXPECT_EQ(IntAt(block, at + offsetof(CardRecord, nDeckPos)), row[owner]++) << c.who << ": its row position";
            EXPECT_EQ(IntAt(block, at + offsetof(CardRecord, nOwnerCount)), 27) << c.who;
            // The code is the first field of CardRecord, so it is read at the record's own offset.
            const int cardCode = IntAt(block, at);
            if (c.visible.count(owner)) {
                EXPECT_TRUE(cardCode >= 0 && cardCode < CARD_COUNT) << c.who;
                EXPECT_EQ(IntAt(block, at + offsetof(CardRecord, nPoint)), CardPoint(cardCode)) << c.who;
            } else {
                EXPECT_EQ(cardCode, -1) << c.who << ", card " << i;
                // Nothing of a hidden card: not its point, suit or plain point either.
                EXPECT_EQ(IntAt(block, at + offsetof(CardRecord, nPoint)), 0) << c.who;
                EXPECT_EQ(IntAt(block, at + offsetof(CardRecord, nSuit)), 0) << c.who;
                EXPECT_EQ(IntAt(block, at + offsetof(CardRecord, nRank)), 0) << c.who;
            }
        }
        EXPECT_EQ(IntAt(block, offsetof(TableSnapshot, info) + offsetof(StartInfo, nState)), 0x101) << c.who;
    }
    // A looker who enters while the hand runs gets its game data with the enter reply.
    CoreClient& late = NewClient();
    // Built by hand because the Enter helper only tells whether the entry worked, and here the
    // data of the reply is wanted. User at 0, room at 12, table at 16, watched chair at 20, and
    // the 1 at 56 for looking on.
    Bytes enter(108, 0);
    CoreClient::Put(enter, 0, 1011);
    CoreClient::Put(enter, 12, kRoom);
    CoreClient::Put(enter, 16, kTable);
    CoreClient::Put(enter, 20, 3);
    CoreClient::Put(enter, 56, 1);
    ASSERT_TRUE(late.Request(200110, enter, 5000, &code, &data));
    EXPECT_EQ(code, framework::kReplyEnteredEmpty);
    ASSERT_EQ(data.size(), size_t(kGameDataSize));
    EXPECT_EQ(IntAt(data, offsetof(TableSnapshot, cards)), -1);
}

TEST_F(HandTest, ALookerSeesTheHandOnlyWhileThePlayerAllowsHim)
{
    std::vector<CoreClient*> players = SeatFour();
    CoreClient& looker = Looker(1005, 2);
    CoreClient& other = Looker(1006, 0);
    std::vector<Bytes> records = StartHand(players);
    Delivered delivered;
    ASSERT_TRUE(NextOf(looker, kHandStartCode, &delivered));

    ASSERT_TRUE(looker.Send(kLookRequestCode, Identity(32)));
    ASSERT_TRUE(NextOf(*players[2], kLookRequestCode, &delivered));
    // Identity wrote 1001 into the request, so 1005 here shows that the server put in the real
    // sender.
    EXPECT_EQ(IntAt(delivered.data, 0), 1005);

    int code = 0;
    Bytes data;
    // Both users do look on at this table, but each is named by the player he does not watch: 1005
    // watches chair 2 and 1006 chair 0. The body says chair 0 in both cases, yet the first refusal
    // must name chair 2, the sender's own.
    const struct {
        CoreClient* player;
        int looker;
        const char* why;
    } refused[] = {
        { players[2], 1006, "user 1006, who watches not chair 2" },
        { players[0], 1005, "user 1005, who watches not chair 0" },
    };
    for (const auto& r : refused) {
        Bytes permission = Identity(40);
        CoreClient::Put(permission, 16, r.looker);
        CoreClient::Put(permission, 20, 1);
        ASSERT_TRUE(r.player->Request(kLookPermissionCode, permission, 5000, &code, &data));
        EXPECT_EQ(code, kReplyRefused) << r.why;
        EXPECT_TRUE(LogHas(r.why)) << r.why;
    }
    // The start record is still waiting in this looker's queue and has to be taken first, or Quiet
    // would find it.
    ASSERT_TRUE(NextOf(other, kHandStartCode, &delivered));
    EXPECT_TRUE(Quiet(other)) << "nothing of the refused permissions";

    Bytes permission = Identity(40, 2);
    CoreClient::Put(permission, 16, 1005);
    CoreClient::Put(permission, 20, 1);
    ASSERT_TRUE(players[2]->Send(kLookPermissionCode, permission));
    ASSERT_TRUE(NextOf(looker, kLookAnswerCode, &delivered));
    EXPECT_EQ(IntAt(delivered.data, 0), 1003);
    EXPECT_EQ(IntAt(delivered.data, 16), 1005);
    EXPECT_EQ(IntAt(delivered.data, 20), 1);
    // The grant is followed by the cards themselves, the chair at 4 and the codes from 12, so the
    // looker need not fetch the game data to see the hand.
    ASSERT_TRUE(NextOf(looker, kShowCardsCode, &delivered));
    EXPECT_EQ(IntAt(delivered.data, 4), 2);
    EXPECT_EQ(Codes(delivered.data, 12), Codes(records[2], offsetof(StartInfo, nOwnCards)));
    EXPECT_NE(IntAt(GameDataOf(looker), offsetof(TableSnapshot, cards) + 2 * sizeof(CardRecord)), -1)
        << "card 2 went to chair 2";

    // The same record again with only the flag turned. The card that was readable a moment ago
    // must be -1 in a fresh block, so the permission is looked up at each fetch.
    CoreClient::Put(permission, 20, 0);
    ASSERT_TRUE(players[2]->Send(kLookPermissionCode, permission));
    ASSERT_TRUE(NextOf(looker, kLookAnswerCode, &delivered));
    EXPECT_EQ(IntAt(delivered.data, 20), 0);
    EXPECT_EQ(IntAt(GameDataOf(looker), offsetof(TableSnapshot, cards) + 2 * sizeof(CardRecord)), -1);
}

TEST_F(HandTest, EnteringTheTableDrawsANumberOnceAndTellsTheReadyState)
{
    std::vector<CoreClient*> players = SeatFour();
    CoreClient& looker = Looker(1005, 2);
    ASSERT_TRUE(players[1]->Send(framework::kRequestStartGame, Identity(32)));
    Delivered delivered;
    // Waiting for his own notice makes sure the server has handled the press before chair 0 asks
    // for the state; messages of two clients have no fixed order between them.
    ASSERT_TRUE(NextOf(*players[1], framework::kRequestStartGame, &delivered));
    int drawn = 0;
    // The first round makes chair 0 draw, the second asks again and must bring the same number.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(players[0]->Send(kTableMessageCode, TableMessage(kRoom, kReadyStateCode, Bytes(32, 0))));
        for (CoreClient* client : { players[0], players[1], players[2], players[3], &looker }) {
            ASSERT_TRUE(NextOf(*client, kTableNotifyCode, &delivered));
            EXPECT_EQ(IntAt(delivered.data, 4), 1001);
            EXPECT_EQ(IntAt(delivered.data, 8), kReadyStateCode);
            ASSERT_EQ(IntAt(delivered.data, 16), kReadyStateSize);
            ASSERT_EQ(delivered.data.size(), size_t(kTableMessageHead + kReadyStateSize));
            const Bytes state(delivered.data.begin() + kTableMessageHead, delivered.data.end());
            EXPECT_EQ(Codes(state, 0, 4), (std::vector<int> { 0, 1, 0, 0 })) << "chair 1 is ready";
            // Taken from the first client of the first round only; the other four and the whole
            // second round are compared with it. The chairs that have not asked hold -1, which
            // Codes drops, so a single number is left.
            if (round == 0 && client == players[0])
                drawn = IntAt(state, 16);
            EXPECT_EQ(Codes(state, 16, 4), (std::vector<int> { drawn })) << "chair 0 drew, once";
        }
        EXPECT_GE(drawn, 1);
        EXPECT_LE(drawn, 10);
    }
    // A record that names another chair is not taken (the sender acts for his own chair only).
    Bytes autoPlay(8, 0);
    CoreClient::Put(autoPlay, 0, 3);
    int code = 0;
    Bytes data;
    // Request instead of Send, because the refusal comes back to the sender alone. That chair 3 is
    // quiet can be tested here since NextOf has already passed over the notice of chair 1's press
    // in his queue.
    ASSERT_TRUE(players[0]->Request(kTableMessageCode, TableMessage(kRoom, kAutoPlayCode, autoPlay), 5000, &code, &data));
    EXPECT_EQ(code, kReplyRefused);
    EXPECT_TRUE(LogHas("table message 19840334 names chair 3"));
    EXPECT_TRUE(Quiet(*players[3]));
}

TEST_F(HandTest, ATableRequestRoomStartsOnceAllFourHaveEntered)
{
    std::vector<CoreClient*> players = SeatFour(kRequestRoom, kOtherTable, 1007);
    // Nobody presses start in this room: the ready state message of the fourth player is what sets
    // the hand off. The same messages make each chair draw, hence four numbers in the start
    // record.
    for (CoreClient* player : players)
        ASSERT_TRUE(player->Send(kTableMessageCode, TableMessage(kRequestRoom, kReadyStateCode, Bytes(32, 0))));
    for (CoreClient* player : players) {
        Delivered start;
        ASSERT_TRUE(NextOf(*player, kHandStartCode, &start));
        EXPECT_EQ(Codes(start.data, offsetof(StartInfo, nOwnCards)).size(), 27u);
        EXPECT_EQ(Codes(start.data, offsetof(StartInfo, nDrawn), 4).size(), 4u) << "every chair drew";
    }
}

TEST_F(HandTest, TheGamesRequestsAnswerFromTheServersOwnRecords)
{
    Setting("memberfunction", "Doubleopen", 1);
    ServerBehaviour behaviour;
    behaviour.dailyPoints = 1;
    Install(behaviour);
    std::vector<CoreClient*> players = SeatFour();
    Delivered delivered;
    ASSERT_TRUE(players[1]->Send(kTableInfoCode, Identity(44)));
    ASSERT_TRUE(NextOf(*players[1], kTableInfoCode, &delivered));
    EXPECT_EQ(IntAt(delivered.data, 32), 1);
    EXPECT_EQ(IntAt(delivered.data, 36), 0);
    EXPECT_EQ(IntAt(delivered.data, 40), 1);

    // The reported reward changes nothing: the score is the server's.
    Bytes report = Identity(40, 1);
    // The player claims 500000, and the answer to the table must carry 0 in the same place. It
    // also names user 1002, the sender, where the body said 1001.
    CoreClient::Put(report, 16, 500000);
    ASSERT_TRUE(players[1]->Send(kScoreReportCode, report));
    for (CoreClient* player : players) {
        ASSERT_TRUE(NextOf(*player, kScoreReportCode, &delivered));
        EXPECT_EQ(IntAt(delivered.data, 0), 1002);
        EXPECT_EQ(IntAt(delivered.data, 12), 1);
        EXPECT_EQ(IntAt(delivered.data, 16), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(delivered.data.data() + 20)), "4");
        EXPECT_EQ(IntAt(delivered.data, 36), 2);
    }

    // A start countdown that ran out takes the seat, with the reason, and tells the player too.
    Bytes expired = Identity(20, 3);
    CoreClient::Put(expired, 16, 3);
    int code = 0;
    Bytes data;
    ASSERT_TRUE(players[3]->Request(kCountdownExpiredCode, expired, 5000, &code, &data));
    EXPECT_EQ(code, kReplyRefused) << "no such kind";
    // The refused record is sent again with only the kind changed from 3 to 2, so the kind alone
    // decides. The player who loses the seat is in the loop below as well and must hear of it like
    // the others.
    CoreClient::Put(expired, 16, 2);
    ASSERT_TRUE(players[3]->Send(kCountdownExpiredCode, expired));
    for (CoreClient* player : players) {
        ASSERT_TRUE(NextOf(*player, kPlayerLeftCode, &delivered));
        EXPECT_EQ(IntAt(delivered.data, 0), 1004);
        EXPECT_EQ(IntAt(delivered.data, 4), 3);
        EXPECT_EQ(IntAt(delivered.data, kLeftReasonOffset), 2);
    }
    CoreClient& next = NewClient();
    EXPECT_TRUE(next.Enter(1005, kRoom, kTable, 3)) << "the chair is free";
}

// The table's hand alone.
DevRoom HandRoom()
{
    // Only the number is set; everything else keeps the defaults of DevRoom, so these tests do not
    // depend on a description file.
    DevRoom room;
    room.id = 7001;
    return room;
}

std::array<HandPlayer, GUANDAN_CHAIRS> FourPlayers()
{
    return { { { 1001, false, 0 }, { 1002, false, 0 }, { 1003, false, 0 }, { 1004, false, 0 } } };
}

TEST(ServerHand, TheSameSeedDealsTheSameHands)
{
    // Three separate hands, started one after another: the second can match the first only if each
    // draws from its own seed and not from a generator they share.
    ServerHand first(HandRoom(), kTable, 42), second(HandRoom(), kTable, 42), other(HandRoom(), kTable, 43);
    for (ServerHand* hand : { &first, &second, &other })
        ASSERT_EQ(hand->Start(FourPlayers(), 1001, 0), START_OK);
    for (int chair = 0; chair < GUANDAN_CHAIRS; ++chair)
        EXPECT_EQ(first.HandCards(chair), second.HandCards(chair)) << chair;
    EXPECT_EQ(first.DealtText(), second.DealtText());
    EXPECT_NE(first.HandCards(0), other.HandCards(0));
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with chair 0.
    EXPECT_EQ(first.DealtText().rfind("chair 0: ", 0), 0u) << first.DealtText();
}

// The stand-in plays for scores only: a settled hand carries each player's silver unchanged,
// which the clients' player lists show after the result.
TEST(ServerHand, TheResultCarriesEachPlayersSilverUnchanged)
{
    std::array<HandPlayer, GUANDAN_CHAIRS> players = FourPlayers();
    // A different amount for each chair, 5000 to 5003, so that a result that mixes up the chairs
    // would show.
    for (int c = 0; c < GUANDAN_CHAIRS; ++c)
        players[c].silver = 5000 + c;
    ServerHand hand(HandRoom(), kTable, 7);
    ASSERT_EQ(hand.Start(players, 1001, 0), START_OK);
    std::string refusal;
    // Plays the hand to its end with the automatic record of whichever chair is active: a play if
    // that is what AutomaticRecord returns, else a pass. The limit of 1000 acts turns a hand that
    // never ends into a failure instead of a hang.
    for (int acts = 0; !hand.Tricks().Over(); ++acts) {
        ASSERT_LT(acts, 1000) << "the hand never ends";
        const int chair = hand.Table().GetActiveChair();
        std::vector<BYTE> record, sent;
        const bool ok = hand.Tricks().AutomaticRecord(chair, &record) == kPlayCode
            ? hand.Tricks().Play(chair, record.data(), kPlayRecordSize, &sent, &refusal)
            : hand.Tricks().Pass(chair, record.data(), &sent, &refusal);
        ASSERT_TRUE(ok) << "chair " << chair << ": " << refusal;
    }
    const HandResult& result = hand.Finish();
    for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
        EXPECT_EQ(result.round.nDepositsBefore[c], 5000 + c) << c;
        EXPECT_EQ(result.round.nDepositChanges[c], 0) << c;
    }
}

// After a hand with a single loser, the next hand owes tribute unless the loser holds both big
// jokers; either way the phase word is one the client knows, and 240 says whether the places of
// the last hand still count.
TEST(ServerHand, AResistedTributeStartsThePlayAtOnce)
{
    bool sawResisted = false, sawTribute = false;
    // Whether the tribute is resisted depends on the deal, so seeds are tried until both outcomes
    // have been seen, 399 at most.
    for (uint64_t seed = 1; seed < 400 && !(sawResisted && sawTribute); ++seed) {
        ServerHand hand(HandRoom(), kTable, seed);
        ASSERT_EQ(hand.Start(FourPlayers(), 1001, 0), START_OK);
        CCardTable& table = hand.Table();
        table.SetState(0);
        // Places and levels are set by hand between the two starts, as if the first hand had been
        // played out. Chair 0 gets place 1 and chair 3 place 4, so chair 3 is the one whose
        // tribute is checked. The winner's team stands at 3 and the other at 1, which lets the
        // current level show whose was taken.
        const int places[] = { 1, 3, 2, 4 };
        for (int c = 0; c < GUANDAN_CHAIRS; ++c) {
            table.SetPlace(c, places[c]);
            table.SetLevel(c, c % 2 == 0 ? 3 : 1);
        }
        ASSERT_EQ(hand.Start(FourPlayers(), 1001, 0), START_OK);
        std::vector<BYTE> record = hand.StartRecord({ 0, false, false });
        const StartInfo* info = reinterpret_cast<const StartInfo*>(record.data());
        std::vector<BYTE> block;
        // The data is appended, so block must be empty for the snapshot to begin at its first
        // byte. Both pointers look into their vectors and hold only while these are not changed.
        hand.AppendGameData(block, { 0, false, false });
        const TableSnapshot* snapshot = reinterpret_cast<const TableSnapshot*>(block.data());
        if (info->tributes[3].bResisted) {
            sawResisted = true;
            EXPECT_EQ(info->nState, 0x101);
            EXPECT_EQ(snapshot->info.nTributePending, 0);
        } else {
            sawTribute = true;
            EXPECT_EQ(info->nState, 0x10000001);
            EXPECT_EQ(info->tributes[3].bOwes, 1);
            EXPECT_EQ(snapshot->info.nTributePending, 1);
            EXPECT_EQ(snapshot->info.nPlaces[3], 4);
        }
        EXPECT_EQ(info->nCurrentLevel, 3) << "the winner's level";
        EXPECT_EQ(info->nBout, 2);
    }
    // Without these two checks a run in which one of the outcomes never came up would pass with
    // its branch untested.
    EXPECT_TRUE(sawResisted);
    EXPECT_TRUE(sawTribute);
}

} // namespace
