// The rank request 220602 of a member at the table: the server's 211440 while a game is played
// makes the own client ask again when the own player is a member, under the own name; a looker
// asks by his own record, never by the watched player's.
#include "tests/game/app/FrameTestSupport.h"

#include "tests/game/CardRecorders.h"

#include "framework/GameRecords.h"
#include "game/CardNotifyHandler.h"

#include <string>

namespace {

constexpr int kRankRequest = 220602;
constexpr int kMemberChanged = 211440;
// The name field of the request, after the identity.
constexpr size_t kNameOffset = 16;
// A request must hold at least 16 + 32 = 48 bytes before its name can be read.
constexpr size_t kNameField = 32;
constexpr int kLooker = 2001;

// Puts a recording connection in place of the real one, so the tests can feed a server
// notification straight into the handler and count the requests the client answers with.
class MemberRankRequest : public GameFrameTest {
protected:
    void SetUp() override
    {
        GameFrameTest::SetUp();
        theApp.m_pTestConnection = &connection;
    }
    void TearDown() override
    {
        // The connection is a member of the fixture, so the application lets go of it before the
        // frame is taken down.
        theApp.m_pTestConnection = nullptr;
        GameFrameTest::TearDown();
    }
    // Builds the server's 12 bytes: user id at 0, chair at 4, and 1 or 0 for the membership at 8.
    // They go to the notify handler directly, so any request is recorded when this returns.
    void MemberChanged(int userId, int chair, int member)
    {
        Bytes body(12, 0);
        PutInt(body, 0, userId);
        PutInt(body, 4, chair);
        PutInt(body, 8, member);
        theApp.GetNotifyHandler()->DispatchNotification(kMemberChanged, body.data(), static_cast<int>(body.size()));
    }
    // Touches only the member bit and leaves the record's other flags as they are.
    static void SetMember(PlayerRecord& record, bool member)
    {
        if (member)
            record.nFlags |= PLAYER_FLAG_MEMBER;
        else
            record.nFlags &= ~PLAYER_FLAG_MEMBER;
    }
    // The name the last rank request carries.
    std::string LastRankName() const
    {
        // Searches from the newest request back and skips bodies too short for the name. The name
        // may fill its field without a closing zero, so its length is bounded by the field.
        // Without a match the result is empty.
        for (auto it = connection.sent.rbegin(); it != connection.sent.rend(); ++it)
            if (it->code == kRankRequest && it->body.size() >= kNameOffset + kNameField) {
                const char* name = reinterpret_cast<const char*>(it->body.data() + kNameOffset);
                return std::string(name, strnlen(name, kNameField));
            }
        return {};
    }
    // The table's running clock is what makes the client count a game as being played.
    void Play() { frame->GetCardTableView()->StartClock(); }
    // Makes the own user a looker behind chair 0. The own id changes to his, so seat 0 becomes the
    // watched player, whose name and flags must not be used.
    void SitAsLooker()
    {
        theApp.m_bLookOn = 1;
        theApp.m_nUserId = kLooker;
        PlayerRecord& looker = theApp.m_lookers[0];
        looker.nUserId = kLooker;
        looker.nChairNo = 0;
        looker.nTableNo = 3;
        std::strcpy(looker.szName, "看客");
    }

    CFakeCardConnection connection { theApp };
};

TEST_F(MemberRankRequest, AMembershipChangeDuringAGameAsksAgainOnlyForAMemberPlaying)
{
    // A request is expected only when a game runs and the own player is a member after the notice.
    // The own member flag is preset, while the notice may concern him or the player in chair 2.
    struct Case {
        const char* what;
        bool playing;
        bool ownMemberBefore;
        int userId, chair, member;
        int asked;
    } cases[] = {
        { "the own player becomes a member in a game", true, false, 1001, 0, 1, 1 },
        { "the own player becomes a member between games", false, false, 1001, 0, 1, 0 },
        { "another player becomes a member while the own member plays", true, true, 1003, 2, 1, 1 },
        { "another player becomes a member; the own player is none", true, false, 1003, 2, 1, 0 },
        { "the own membership ends in a game", true, true, 1001, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        // Each case starts from fresh seats and an empty record, so a membership or request of the
        // case before does not count.
        SeatFourPlayers();
        SetMember(theApp.m_seats[0], c.ownMemberBefore);
        connection.sent.clear();
        if (c.playing)
            Play();
        else
            frame->GetCardTableView()->StopClock();
        MemberChanged(c.userId, c.chair, c.member);
        EXPECT_EQ(connection.CountSent(kRankRequest), c.asked) << c.what;
        if (c.asked) {
            EXPECT_EQ(LastRankName(), "东风") << c.what;
        }
        // Ends the game so that it does not run on into the next case.
        frame->GetCardTableView()->StopClock();
    }
}

TEST_F(MemberRankRequest, ALookerAsksByHisOwnRecordAndName)
{
    SitAsLooker();
    Play();
    // Only the watched player in seat 0 is a member here, so a check of the wrong record would
    // send a request.
    SetMember(theApp.m_seats[0], true);
    MemberChanged(1003, 2, 1);
    EXPECT_EQ(connection.CountSent(kRankRequest), 0) << "the watched player's membership is not the looker's";

    // Now the roles are swapped: the looker is the member and the watched player is not. The game
    // is still running and nothing was sent before, so the count of 1 is this notice's.
    SetMember(theApp.m_lookers[0], true);
    SetMember(theApp.m_seats[0], false);
    MemberChanged(1003, 2, 1);
    EXPECT_EQ(connection.CountSent(kRankRequest), 1);
    EXPECT_EQ(LastRankName(), "看客");
}

} // namespace
