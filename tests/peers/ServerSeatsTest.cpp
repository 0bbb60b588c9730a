// The seats as the clients see them: the seated notice and the looker's leave, the enter with
// the seats of random-table rooms (placeholders at hidden tables), the table requests in the
// room's silver bounds, the behaviour file's pushes, and the bodies' layouts.
#include "tests/peers/ServerTablesFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Room 7011 seats at random tables; 7012 does too and hides the table.
std::string SeatRooms()
{
    // Both rooms have one open table and share the game number. Their config differs by 8, 64
    // against 72, and the tests expect real players in the first and placeholders in the second.
    std::string text = "[room 7011]\ngame = 1070900\nname = r\narea = a\ntitle = t\nconfig = 64\n"
                       "levels = 2|3|4\n[table 7011 1]\nseats = 0\n"
                       "[room 7012]\ngame = 1070900\nname = h\narea = a\ntitle = t\nconfig = 72\n[table 7012 1]\nseats = 0\n";
    // Each user's silver equals his id and his name is the id behind an s, so a brief with the
    // wrong player's values shows at once. User 3002, for example, is s3002 with 3002 silver.
    for (int id = 3001; id <= 3004; ++id)
        text += "[user " + std::to_string(id) + "]\nname = s" + std::to_string(id) + "\nsilver = " + std::to_string(id)
            + "\nlevel = 1\nportrait = 7\n";
    return text;
}

int32_t At(const Bytes& data, size_t offset) { return ScriptedClient::IntAt(data, offset); }

// The briefs lie one after another from byte 60 of an enter reply. One that would not fit whole
// gives null, so callers assert the reply's size before they use the pointer. The pointer goes
// into the reply's own bytes and is good only as long as they are.
const PlayerBrief* BriefAt(const Bytes& data, int index)
{
    const size_t at = 60 + sizeof(PlayerBrief) * index;
    return at + sizeof(PlayerBrief) <= data.size() ? reinterpret_cast<const PlayerBrief*>(data.data() + at) : nullptr;
}

class SeatsTest : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        // The base set-up has to run first. A test that needs another description or behaviour
        // calls Install again at its start, before any client enters.
        Install({}, SeatRooms());
    }
};

TEST_F(SeatsTest, RandomTableRoomsEnterWithTheSeatsAndHiddenTablesShowPlaceholders)
{
    for (int room : { 7011, 7012 }) {
        std::vector<ScriptedReply> replies;
        // Chairs 0 to 2 fill in order, so the third player's reply is the one that shows two
        // others, himself and an empty chair.
        for (int chair = 0; chair < 3; ++chair)
            replies.push_back(NewScripted().Enter({ 3001 + chair, room, 1, chair, false, {} }));
        ScriptedReply looked = NewScripted().Enter({ 3004, room, 1, 0, true, {} });
        for (const ScriptedReply& reply : replies)
            EXPECT_EQ(reply.code, framework::kReplyEnteredSeats) << room;
        const Bytes& third = replies[2].data;
        // This must be an assert: with four whole briefs present, BriefAt cannot give null for
        // chairs 0 to 3 below.
        ASSERT_EQ(third.size(), 60 + 4 * sizeof(PlayerBrief)) << "no game data before a hand";
        EXPECT_EQ(At(third, 8), 4);
        const PlayerBrief* own = BriefAt(third, 2);
        EXPECT_EQ(own->nUserId, 3003);
        EXPECT_STREQ(own->szName, "s3003") << "his own brief is his";
        EXPECT_EQ(BriefAt(third, 3)->nUserId, 0) << "an empty chair";
        EXPECT_EQ(BriefAt(third, 3)->nChairNo, 3);
        for (int chair = 0; chair < 2; ++chair) {
            const PlayerBrief* other = BriefAt(third, chair);
            EXPECT_EQ(other->nUserId, 3001 + chair);
            EXPECT_EQ(other->nChairNo, chair);
            // A hidden table still gives the true user id and chair. Only the name, silver and
            // score are replaced, the last two by the same fixed values for both players.
            if (room == 7011) {
                EXPECT_STREQ(other->szName, ("s" + std::to_string(3001 + chair)).c_str());
                EXPECT_EQ(other->nSilver, 3001 + chair);
            } else {
                EXPECT_STRNE(other->szName, ("s" + std::to_string(3001 + chair)).c_str()) << "a placeholder's name";
                EXPECT_EQ(other->nSilver, 1000);
                EXPECT_EQ(other->nScore, 100);
            }
        }
        // A looker sees the players as they are, hidden table or not.
        ASSERT_EQ(looked.code, framework::kReplyEnteredSeats);
        EXPECT_STREQ(BriefAt(looked.data, 1)->szName, "s3002");
        // The same four users enter the second room on new connections, so the first room's
        // clients have to be gone by then.
        m_scripted.clear();
    }
}

TEST_F(SeatsTest, OthersHearOfASeatedPlayerAndOfALookerWhoLeaves)
{
    ScriptedClient& first = NewScripted();
    ASSERT_EQ(first.Enter({ 1001, kRoom, kTable, 0, false, {} }).code, framework::kReplyEnteredEmpty);
    ScriptedClient& looker = NewScripted();
    ASSERT_EQ(looker.Enter({ 1005, kRoom, kTable, 0, true, {} }).code, framework::kReplyEnteredEmpty);
    // Checked before the second player enters, as his seating does send a push to the first.
    EXPECT_TRUE(first.Quiet()) << "a looker is not seated";
    ScriptedClient& second = NewScripted();
    ASSERT_EQ(second.Enter({ 1002, kRoom, kTable, 1, false, {} }).code, framework::kReplyEnteredEmpty);
    // The looker is told of a new player just as the seated one is. The body is a single brief,
    // with the table at byte 12 and the chair at byte 16.
    for (ScriptedClient* client : { &first, &looker }) {
        ScriptedPush seated;
        ASSERT_TRUE(client->WaitPush(kPlayerSeatedCode, &seated));
        ASSERT_EQ(seated.data.size(), sizeof(PlayerBrief));
        EXPECT_EQ(At(seated.data, 0), 1002);
        EXPECT_EQ(At(seated.data, 12), kTable);
        EXPECT_EQ(At(seated.data, 16), 1);
        EXPECT_STREQ(reinterpret_cast<const PlayerBrief*>(seated.data.data())->szName, "p1002");
        EXPECT_EQ(At(seated.data, offsetof(PlayerBrief, nSilver)), 10020);
    }
    EXPECT_TRUE(second.Quiet()) << "not told of himself";
    looker.Close();
    for (ScriptedClient* client : { &first, &second }) {
        ScriptedPush left;
        ASSERT_TRUE(client->WaitPush(kLookerLeftCode, &left));
        // The body is just the user id, low byte first: 0x03ED is 1005.
        EXPECT_EQ(left.data, Bytes({ 0xED, 0x03, 0, 0 })) << "user 1005";
    }
}

TEST_F(SeatsTest, TableRequestsKeepToTheRoomsSilverBounds)
{
    // The second table gives the request for a new table somewhere to go, since the player already
    // sits at table 1.
    Install({}, SeatRooms() + "[table 7011 2]\nseats = 0\n");
    ScriptedClient& player = NewScripted();
    ASSERT_EQ(player.Enter({ 3002, 7011, 1, 0, false, {} }).code, framework::kReplyEnteredSeats);
    // The player has 3002 silver. A minimum of 4000 and a maximum of 3000 each turn him away,
    // while 3002 as both lets him through, so the bounds themselves are allowed. That row comes
    // last because it is the one that moves him.
    const struct {
        const char* settings;
        int code, reply, silver, bound;
    } cases[] = {
        { "", framework::kRequestTable, 10, 0, 0 },
        { "[MinSilver]\n7011=4000\n", framework::kRequestTable, kTooLittleSilverCode, 3002, 4000 },
        { "[MaxSilver]\n7011=3000\n", framework::kRequestNewTable, kTooMuchSilverCode, 3002, 3000 },
        { "[MinSilver]\n7011=3002\n[MaxSilver]\n7011=3002\n", framework::kRequestNewTable, 10, 0, 0 },
    };
    for (const auto& c : cases) {
        // The settings change between requests on one connection, so the server has to look the
        // bounds up for each request and not keep them from the enter.
        WriteSettings(c.settings);
        ScriptedReply reply = player.Request(c.code, Identity(32));
        EXPECT_EQ(reply.code, c.reply) << c.settings;
        // A silver refusal carries the player's silver at byte 8 and the broken bound at byte 12.
        // Both are 0 when the request is accepted.
        EXPECT_EQ(At(reply.data, 8), c.silver) << c.settings;
        EXPECT_EQ(At(reply.data, 12), c.bound) << c.settings;
    }
    ScriptedPush moved;
    ASSERT_TRUE(player.WaitPush(kMovedToTableCode, &moved)) << "a new table";
    EXPECT_EQ(At(moved.data, 8), 2);
    ScriptedClient& looker = NewScripted();
    ASSERT_EQ(looker.Enter({ 1005, 7011, 2, 0, true, {} }).code, framework::kReplyEnteredSeats);
    // The last row's bounds are still set here, yet a looker gets the plain refusal and no silver
    // code.
    EXPECT_EQ(looker.Request(framework::kRequestTable, Identity(32)).code, vinq::peers::kReplyRefused);
}

TEST_F(SeatsTest, TheBehaviourSendsTheAdvertTheQrOfferAndANewMembersBit)
{
    ServerBehaviour behaviour;
    std::string error;
    ASSERT_TRUE(ParseServerBehaviour("[server]\nadvert = http://127.0.0.1:18080/ad.html\nqr_text = http://m.example/qr\n"
                                     "qr_site = http://127.0.0.1:18080/\nnew_members = 1002\n",
        "behaviour.txt", &behaviour, &error))
        << error;
    // This replaces the behaviour that SetUp installed, and must come before the first client so
    // that its enter already brings the pushes.
    Install(behaviour);
    ScriptedClient& first = NewScripted();
    ASSERT_EQ(first.Enter({ 1001, kRoom, kTable, 0, false, {} }).code, framework::kReplyEnteredEmpty);
    ScriptedPush advert, qr;
    ASSERT_TRUE(first.WaitPush(kAdvertCode, &advert));
    ASSERT_EQ(advert.data.size(), 288u);
    EXPECT_STREQ(reinterpret_cast<const char*>(advert.data.data() + 32), "http://127.0.0.1:18080/ad.html");
    ASSERT_TRUE(first.WaitPush(kQrOfferCode, &qr));
    // Two numbers and two texts: a 1 at byte 0 with the offer's text at 4, and a 1 at byte 260
    // with the site at 292. The 256 bytes after 292 end the body at 548.
    ASSERT_EQ(qr.data.size(), 548u);
    EXPECT_EQ(At(qr.data, 0), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(qr.data.data() + 4), "http://m.example/qr");
    EXPECT_EQ(At(qr.data, 260), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(qr.data.data() + 292), "http://127.0.0.1:18080/");

    ScriptedClient& second = NewScripted();
    ASSERT_EQ(second.Enter({ 1002, kRoom, kTable, 1, false, {} }).code, framework::kReplyEnteredEmpty);
    // Unlike the seated notice, this push also goes to the player it is about.
    for (ScriptedClient* client : { &first, &second }) {
        ScriptedPush member;
        ASSERT_TRUE(client->WaitPush(kMemberChangedCode, &member));
        EXPECT_EQ(member.data, Bytes({ 0xEA, 0x03, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 })) << "user 1002, chair 1, member";
    }
    ScriptedReply record = second.Request(framework::kRequestOpenSafeBox, Bytes(76, 0));
    EXPECT_EQ(record.code, 10);
    ScriptedClient& third = NewScripted();
    ASSERT_EQ(third.Enter({ 1003, kRoom, kTable, 2, false, {} }).code, framework::kReplyEnteredEmpty);
    ScriptedPush seated;
    ASSERT_TRUE(first.WaitPush(kPlayerSeatedCode, &seated));
    // The first wait takes the notice of 1002, still queued from his enter, and the second
    // overwrites it with that of 1003, whose flags are checked next.
    ASSERT_TRUE(first.WaitPush(kPlayerSeatedCode, &seated));
    EXPECT_EQ(At(seated.data, 4) & PLAYER_FLAG_MEMBER, 0) << "1003 is no member";
    ScriptedPush none;
    // A push that never comes can only be shown by a limited wait, so this one is kept short.
    EXPECT_FALSE(third.WaitPush(kMemberChangedCode, &none, 200));
}

TEST(NotifyBodies, ScoresAndLeavesAreLaidOutAsTheFrameworkReadsThem)
{
    // A head of 20 bytes with the count, then 52 bytes for each player: the second starts at 72,
    // and his text, 20 bytes into his entry, at 92.
    const Bytes scores = ScoresBody({ { 1001, -20, 500, 3, "5" }, { 1002, 40, 900, 12, std::string(20, 'L') } });
    ASSERT_EQ(scores.size(), 20u + 2 * 52);
    EXPECT_EQ(At(scores, 0), 2);
    EXPECT_EQ(At(scores, 20), 1001);
    EXPECT_EQ(At(scores, 28), -20);
    EXPECT_EQ(At(scores, 32), 500);
    EXPECT_EQ(At(scores, 36), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(scores.data() + 40), "5");
    EXPECT_EQ(At(scores, 72), 1002);
    // Twenty letters go in and fifteen come back when read as a C string, so the cut text still
    // has its closing zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(scores.data() + 92)), std::string(15, 'L')) << "cut to its field";
    EXPECT_EQ(ScoresBody({}), Bytes(20, 0));

    EXPECT_EQ(PlayerLeftBody(1001, 2, 3).size(), 32u);
    // The fourth argument is optional and adds one number at byte 32, which makes the body 36
    // bytes long instead of 32.
    const Bytes kicked = PlayerLeftBody(1001, 2, 3, 1);
    ASSERT_EQ(kicked.size(), 36u);
    EXPECT_EQ(At(kicked, 0), 1001);
    EXPECT_EQ(At(kicked, 4), 2);
    EXPECT_EQ(At(kicked, 28), 3);
    EXPECT_EQ(At(kicked, 32), 1);
    // The same places, 8 and 12, that the table requests' test reads from a silver refusal.
    const Bytes bound = SilverBoundBody(700, 1000);
    EXPECT_EQ(At(bound, 8), 700);
    EXPECT_EQ(At(bound, 12), 1000);
    EXPECT_EQ(At(QrOfferBody("", ""), 0), 0) << "no offer";
}

} // namespace
