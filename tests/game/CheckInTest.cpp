// The daily sign-in: the request addresses and their key, the reply parsers, the worker against
// the web peer on loopback, and the scene's reward button, panel and failure box.
#include "tests/game/TableTestSupport.h"

#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/GamePaths.h"
#include "game/CheckInDayCell.h"
#include "game/CheckInUrl.h"
#include "game/CheckInWorker.h"
#include "platform/base/Profile.h"
#include "platform/user/WinUser.h"
#include "tests/game/CheckInTestSupport.h"
#include "tests/support/FakeNames.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace vinq::game;

namespace {

// Fixed inputs, so that whole addresses and their key can be compared letter by letter. The device
// id ends in the user id: for user 12345 it is 00e04c6b3a2f12345.
CheckInUrlValues FixedValues(int userId)
{
    CheckInUrlValues values;
    values.baseUrl = "http://127.0.0.1:1/Checkin/";
    values.userId = userId;
    values.userName = "张三[小张]";
    values.deviceId.Format("%s%d", "00e04c6b3a2f", userId);
    values.ip = "127.0.0.1";
    // Seconds; the key and both addresses print this number with three zeros behind it.
    values.time = 1435708800;
    return values;
}

} // namespace

TEST(CheckInUrl, KeyIsTheMd5OfActivityUserAndTimeWithThreeZeros)
{
    EXPECT_STREQ(CheckInKey(12345, 1435708800), "4ec8b0ef9976f7a47b0de1561841ed97");
    // Hashing the joined text directly must give the same key, which pins down the parts and the
    // bars between them: 89, then 12345, then 1435708800 followed by 000.
    EXPECT_STREQ(Md5Hex("89|12345|1435708800000"), "4ec8b0ef9976f7a47b0de1561841ed97");
}

TEST(CheckInUrl, BothAddressesCarryTheValuesInTheServicesOrderAndSpelling)
{
    const CheckInUrlValues values = FixedValues(12345);
    // The two requests differ in more than their path. The query writes Key, UserId and UserName
    // with capitals, puts the key before the time and adds IsTrunk; the claim uses lower-case
    // names and ends with the key. The user name is encoded from its GBK bytes, so 张 becomes
    // %D5%C5 and the brackets %5B and %5D.
    EXPECT_EQ(std::string(FormatCheckInUrl(CHECKIN_QUERY, values)),
        "http://127.0.0.1:1/Checkin/GetCheckInByPeriod?actid=89&deviceid=00e04c6b3a2f12345&ip=127.0.0.1"
        "&Key=4ec8b0ef9976f7a47b0de1561841ed97&IsTrunk=false&time=1435708800000&UserId=12345"
        "&UserName=%D5%C5%C8%FD%5B%D0%A1%D5%C5%5D");
    EXPECT_EQ(std::string(FormatCheckInUrl(CHECKIN_SIGN, values)),
        "http://127.0.0.1:1/Checkin/addcheckin?actid=89&userid=12345&username=%D5%C5%C8%FD%5B%D0%A1%D5%C5%5D"
        "&deviceid=00e04c6b3a2f12345&ip=127.0.0.1&time=1435708800000&key=4ec8b0ef9976f7a47b0de1561841ed97");
}

TEST(CheckInUrl, TimePastTheThirtyTwoBitRangeIsPrintedAsItsInt)
{
    CheckInUrlValues values = FixedValues(7);
    // 2147483648 is one more than a 32-bit int holds and turns into -2147483648; the three zeros
    // then follow the negative number.
    values.time = static_cast<int32_t>(static_cast<int64_t>(1) << 31);
    EXPECT_NE(std::string(FormatCheckInUrl(CHECKIN_SIGN, values)).find("&time=-2147483648000&"), std::string::npos);
}

TEST(CheckInUrl, EncodesEveryByteButTheUnreservedOnes)
{
    EXPECT_STREQ(PercentEncode("aZ09-._~"), "aZ09-._~");
    // A space becomes %20, not a plus sign, and the percent sign is encoded too, so that decoding
    // gives back the same text.
    EXPECT_STREQ(PercentEncode("a b&c=d%/?"), "a%20b%26c%3Dd%25%2F%3F");
}

TEST(CheckInUrl, BaseAddressMustBeHttpEndingInCheckin)
{
    struct Case {
        const char* url;
        bool valid;
    };
    // The scheme is matched in either case, but the path must end in exactly Checkin/ with its
    // capital and its slash. An empty host, a space or a line break in the address also makes it
    // invalid.
    const Case cases[] = {
        { "http://127.0.0.1:18080/Checkin/", true },
        { "HTTPS://sign.example/api/Checkin/", true },
        { "http://127.0.0.1/checkin/", false },
        { "http://127.0.0.1/Checkin", false },
        { "ftp://127.0.0.1/Checkin/", false },
        { "http:///Checkin/", false },
        { "http://a b/Checkin/", false },
        { "http://a\r\n/Checkin/", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCheckInBaseUrl(c.url), c.valid) << c.url;
}

TEST(CheckInParse, EveryValueIsReadByItsType)
{
    const char* valid = "{\"Status\":1,\"Message\":\"OK\",\"TotalJoinNum\":2,\"Reward\":["
                        "{\"ContinueJoinNum\":1,\"IsRewarded\":true,\"SilverNum\":100},"
                        "{\"ContinueJoinNum\":2,\"IsRewarded\":false,\"SilverNum\":200}]}";
    struct Case {
        const char* name;
        const char* text;
        bool parsed;
        int status;
        const char* message;
        // The rewards after the reply, from a state that held three.
        size_t rewards;
    };
    // The root must be an object or null; other text fails to parse and leaves the state as it
    // was. Within a parsed reply a missing or wrongly typed status becomes 0 and such a message
    // becomes empty. Rewards follow their own rule: a missing list empties the old one, an array
    // replaces it, and a value of another type leaves the three old entries. Array elements that
    // are not objects are skipped.
    const Case cases[] = {
        { "valid", valid, true, 1, "OK", 2 },
        { "no reward", "{\"Status\":1,\"Message\":\"OK\"}", true, 1, "OK", 0 },
        { "empty rewards", "{\"Status\":1,\"Reward\":[]}", true, 1, "", 0 },
        { "reward object", "{\"Status\":1,\"Reward\":{\"ContinueJoinNum\":1}}", true, 1, "", 3 },
        { "reward number", "{\"Status\":1,\"Reward\":5}", true, 1, "", 3 },
        { "not json", "<html><body>Service Unavailable</body></html>", false, 7, "before", 3 },
        { "empty text", "", false, 7, "before", 3 },
        { "array root", "[1,2]", false, 7, "before", 3 },
        { "status text", "{\"Status\":\"1\",\"Message\":5,\"Reward\":[]}", true, 0, "", 0 },
        { "element not object", "{\"Status\":1,\"Reward\":[1,{\"ContinueJoinNum\":2,\"SilverNum\":\"x\"}]}", true, 1,
            "", 1 },
        { "null", "null", true, 0, "", 0 },
        { "deep nesting", "{\"Status\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                          "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
            false, 7, "before", 3 },
    };
    for (const Case& c : cases) {
        // Preset to values that a default would not produce, so that a field left alone can be
        // told from one that was cleared.
        CheckInState state;
        state.nQueryStatus = 7;
        state.strQueryMessage = "before";
        state.rewards.resize(3);
        CheckInReply reply;
        EXPECT_EQ(CheckInState::ParseQueryReply(c.text, &reply), c.parsed) << c.name;
        // Applied after a failed parse as well: such a reply must change nothing in the state.
        state.ApplyReply(reply);
        EXPECT_EQ(state.nQueryStatus, c.status) << c.name;
        EXPECT_STREQ(state.strQueryMessage, c.message) << c.name;
        EXPECT_EQ(state.rewards.size(), c.rewards) << c.name;
    }
    CheckInReply reply;
    ASSERT_TRUE(CheckInState::ParseQueryReply(valid, &reply));
    EXPECT_EQ(reply.totalDays, 2);
    EXPECT_EQ(reply.rewards[1].nContinueDays, 2);
    EXPECT_FALSE(reply.rewards[1].bRewarded);
    EXPECT_EQ(reply.rewards[1].nSilver, 200);
    // The reply still holds the two rewards of the text before, and parsing must replace them. The
    // bare 1 is skipped, so the object behind it lands at index 0 with day 2, where day 1 stood.
    ASSERT_TRUE(CheckInState::ParseQueryReply("{\"Reward\":[1,{\"ContinueJoinNum\":2,\"SilverNum\":\"x\"}]}", &reply));
    EXPECT_EQ(reply.rewards[0].nContinueDays, 2);
    EXPECT_EQ(reply.rewards[0].nSilver, 0) << "a text for a number counts as missing";
}

TEST(CheckInParse, SignInSilverIsTakenOnlyWithStatusOne)
{
    CheckInState state;
    // Marks the silver of an earlier claim. Status 2 must update the status and the message but
    // leave this 9 in place.
    state.nSignSilver = 9;
    CheckInReply reply;
    ASSERT_TRUE(CheckInState::ParseSignReply("{\"Status\":2,\"Message\":\"Already\",\"SilverNum\":300}", &reply));
    state.ApplyReply(reply);
    EXPECT_EQ(state.nSignStatus, 2);
    EXPECT_EQ(state.nSignSilver, 9);
    EXPECT_STREQ(state.strSignMessage, "Already");
    ASSERT_TRUE(CheckInState::ParseSignReply("{\"Status\":1,\"Message\":\"OK\",\"SilverNum\":300}", &reply));
    state.ApplyReply(reply);
    EXPECT_EQ(state.nSignSilver, 300);
    // The status is the text \"1\", which reads as 0, so the 500 is not taken and the 300 from the
    // reply before stays.
    ASSERT_TRUE(CheckInState::ParseSignReply("{\"Status\":\"1\",\"SilverNum\":500}", &reply));
    state.ApplyReply(reply);
    EXPECT_EQ(state.nSignStatus, 0) << "a text status counts as missing";
    EXPECT_EQ(state.nSignSilver, 300);
}

// Runs the worker without a scene. Its callback appends to replies with no lock, so it has to run
// on the test's own thread; the tests wait for it through ServeUntil. Start must come before the
// first Queue, as a worker that is not running takes no requests.
class CheckInWorkerTest : public testing::Test {
protected:
    void SetUp() override { PlatformClock::UseManual(); }
    void TearDown() override
    {
        // The callback points at this fixture, and replies, declared after worker, is destroyed
        // before it. Stopping here keeps a late reply from reaching a vector that is gone.
        worker.Stop();
        PlatformClock::UseReal();
    }
    void Start()
    {
        ASSERT_EQ(worker.CreateSoapThread([this](const CheckInReply& reply) { replies.push_back(reply); }), 1);
    }
    CString Url(const WebPeer& web, int type, int userId)
    {
        CheckInUrlValues values = FixedValues(userId);
        values.baseUrl = web.BaseUrl().c_str();
        // Replaces the fixed time with the platform's current one; the key inside the address is
        // derived from the same value.
        values.time = static_cast<int32_t>(PlatformTime());
        return FormatCheckInUrl(type, values);
    }
    bool ServeReplies(size_t count)
    {
        // False means that the wait ran out with fewer replies than asked for.
        return ServeUntil([&] { return replies.size() >= count; });
    }

    CheckInWorker worker;
    std::vector<CheckInReply> replies;
};

TEST_F(CheckInWorkerTest, QueryAndTwoQuickClaimsAreServedInQueueOrder)
{
    WebPeer web;
    Start();
    worker.Queue(CHECKIN_QUERY, Url(web, CHECKIN_QUERY, 501));
    worker.Queue(CHECKIN_SIGN, Url(web, CHECKIN_SIGN, 501));
    worker.Queue(CHECKIN_SIGN, Url(web, CHECKIN_SIGN, 501));
    ASSERT_TRUE(ServeReplies(3));
    ASSERT_EQ(replies[0].code, CHECKIN_QUERY);
    EXPECT_TRUE(replies[0].parsed);
    EXPECT_EQ(replies[0].status, 1);
    EXPECT_EQ(replies[0].rewards.size(), 5u);
    EXPECT_EQ(replies[1].code, CHECKIN_SIGN);
    EXPECT_EQ(replies[1].status, 1) << "the first claim is the one the service takes";
    EXPECT_EQ(replies[1].silver, 100);
    // The same user's second claim is answered with status 2. Had the two claims been swapped, the
    // reply with status 1 and the 100 silver would stand at index 2 instead.
    EXPECT_EQ(replies[2].status, 2);
}

TEST_F(CheckInWorkerTest, BadRepliesAndFailedRequestsDropOnlyThatRequest)
{
    // The user id selects the kind of failure, so one peer can serve them all in a single run.
    // User 605 has no entry and gets the normal answer.
    WebPeer web("[checkin]\nUser601=notjson\nUser602=statustext\nUser603=http500\nUser604=cut\n");
    Start();
    worker.Queue(CHECKIN_QUERY, Url(web, CHECKIN_QUERY, 601));
    worker.Queue(CHECKIN_QUERY, Url(web, CHECKIN_QUERY, 602));
    worker.Queue(CHECKIN_SIGN, Url(web, CHECKIN_SIGN, 603));
    worker.Queue(CHECKIN_SIGN, Url(web, CHECKIN_SIGN, 604));
    // Neither this empty address nor the next one, on port 1, leads to the test's peer, yet both
    // must still produce a reply.
    worker.Queue(CHECKIN_SIGN, "");
    worker.Queue(CHECKIN_SIGN, "http://127.0.0.1:1/Checkin/addcheckin");
    worker.Queue(CHECKIN_QUERY, Url(web, CHECKIN_QUERY, 605));
    // Seven requests, seven replies: a failed request also reports back. The indexes below depend
    // on that, and so does a scene waiting for the end of its claim.
    ASSERT_TRUE(ServeReplies(7));
    EXPECT_FALSE(replies[0].parsed);
    EXPECT_TRUE(replies[1].parsed);
    EXPECT_EQ(replies[1].status, 0) << "a text status counts as missing";
    // Indexes 2 to 5 are the four failed claims: the HTTP error, the cut answer, the empty address
    // and port 1. What matters is that none of them looks like a successful claim.
    for (int i = 2; i < 6; ++i)
        EXPECT_NE(replies[i].status, 1) << i;
    EXPECT_TRUE(replies[6].parsed) << "the worker goes on after every failure";
    EXPECT_EQ(replies[6].rewards.size(), 5u);
}

TEST_F(CheckInWorkerTest, QueueNeverWaitsForARequestInProgress)
{
    WebPeer web("[checkin]\nMode=slow\nSlowMs=1500\n");
    Start();
    worker.Queue(CHECKIN_SIGN, Url(web, CHECKIN_SIGN, 701));
    // The count drops to 0 when the worker takes the request, not when the answer is there. From
    // here on the request is in progress.
    ASSERT_TRUE(ServeUntil([&] { return worker.QueuedCount() == 0; }));
    usleep(200000);
    // Measured on the real steady clock, because the fixture has switched the platform's clock to
    // manual.
    const auto before = std::chrono::steady_clock::now();
    worker.Queue(CHECKIN_SIGN, Url(web, CHECKIN_SIGN, 701));
    // The first request has left the queue, so the count covers the second alone.
    EXPECT_EQ(worker.QueuedCount(), 1);
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_TRUE(replies.empty()) << "the slow answer is still pending";
    // The peer holds its answer for 1500 ms, of which about 200 have passed. A Queue that waited
    // for the running request would need some 1300 ms, far above this limit.
    EXPECT_LT(took, std::chrono::milliseconds(500));
    ASSERT_TRUE(ServeReplies(2));
    EXPECT_EQ(replies[0].status, 1);
}

TEST_F(CheckInWorkerTest, StopJoinsTheWorkerAndDropsRepliesNotYetApplied)
{
    WebPeer web;
    Start();
    worker.Queue(CHECKIN_QUERY, Url(web, CHECKIN_QUERY, 801));
    // The peer's log shows that the request has arrived there; stopping earlier could merely drop
    // it from the queue.
    ASSERT_TRUE(ServeUntil([&] { return web.Program().Errors().find("GetCheckInByPeriod") != std::string::npos; }));
    // Time for the answer to come in while no messages are handled here, so that a reply can be
    // waiting when Stop is called.
    usleep(100000);
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    // Delivers whatever is still queued for this thread; a reply left over from before Stop would
    // show up now.
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&message);
    // One reply may have been applied while ServeUntil was still running. The checks after this
    // compare against that number instead of expecting zero.
    EXPECT_LE(replies.size(), 1u);
    const size_t seen = replies.size();
    EXPECT_FALSE(worker.Queue(CHECKIN_QUERY, Url(web, CHECKIN_QUERY, 801))) << "a stopped worker takes nothing";
    EXPECT_EQ(worker.QueuedCount(), 0);
    // This short wait is meant to run out: the refused request must bring no reply.
    EXPECT_FALSE(ServeUntil([&] { return replies.size() > seen; }, 1));
}

TEST_F(CheckInWorkerTest, StopPastItsBoundLeavesTheRequestToEndByItself)
{
    WebPeer web("[checkin]\nMode=slow\nSlowMs=800\n");
    {
        // Has a scope of its own, so that the worker object is destroyed while its request is
        // still running.
        CheckInWorker brief;
        ASSERT_EQ(brief.CreateSoapThread([this](const CheckInReply& reply) { replies.push_back(reply); }), 1);
        brief.Queue(CHECKIN_SIGN, Url(web, CHECKIN_SIGN, 901));
        // The request must already be with the thread, or Stop would find it in the queue and
        // there would be nothing left running.
        ASSERT_TRUE(ServeUntil([&] { return brief.QueuedCount() == 0; }));
        // A bound of 0 gives up on the thread at once, as the peer needs 800 ms to answer.
        brief.Stop(0);
    }
    // The detached thread ends once its answer came; its post finds no window.
    ASSERT_TRUE(ServeUntil([&] { return web.Program().Errors().find("addcheckin") != std::string::npos; }));
    // Longer than the peer's 800 ms, so the detached thread finishes within this test and not
    // during a later one.
    usleep(1500000);
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&message);
    EXPECT_TRUE(replies.empty());
}

// The scene's sign-in against the web peer, seated at chair 0 as user 1001.
class CheckInSceneTest : public TableSceneTest {
protected:
    static constexpr int kUserId = 1001;

    void SetUp() override
    {
        TableSceneTest::SetUp();
        theApp.Seat(0, kUserId, "东风");
        theApp.m_seats[0].nFlags |= PLAYER_FLAG_MEMBER;
        UserIdAccess::Set(theApp, kUserId);
        // The third switch turns the sign-in on. Without it the reward button stays hidden even
        // when the rewards have arrived.
        theApp.GetTableData().SetMemberSwitches(0, 0, 1);
        theApp.scene = scene.get();
    }
    void TearDown() override
    {
        // A null value deletes the key. Otherwise the next test would read the address of a peer
        // that has already gone.
        WritePrivateProfileString(CHECKIN_SECTION, CHECKIN_BASE_KEY, nullptr, theApp.GetIniPath());
        TableSceneTest::TearDown();
        UserIdAccess::Set(theApp, 0);
    }
    void StartWith(const std::string& baseUrl)
    {
        // Written before Start, because the scene sends its first query on starting, with no
        // further call from the test.
        WritePrivateProfileString(CHECKIN_SECTION, CHECKIN_BASE_KEY, baseUrl.c_str(), theApp.GetIniPath());
        Start();
    }
    CheckInState& State() { return scene->GetCheckInState(); }
    bool QueryServed()
    {
        // An empty queue alone would be too early, since the worker takes a request out before it
        // is answered. The five rewards show that the reply has been applied.
        return ServeUntil([&] { return scene->GetCheckInWorker().QueuedCount() == 0 && State().rewards.size() == 5; });
    }
    // Frames until the event timeline ran out.
    void Settle() { Frames(20); }
    bool Visible(Entity* entity) { return entity && entity->IsVisible(); }

    FakeNames names;
};

TEST_F(CheckInSceneTest, WithoutABaseAddressTheRewardButtonStaysHidden)
{
    // Not an http address, so it is refused and the scene behaves as if no address were set.
    StartWith("ftp://127.0.0.1/Checkin/");
    EXPECT_FALSE(ServeUntil([&] { return !State().rewards.empty(); }, 2));
    EXPECT_FALSE(scene->GetRewardButton()->IsVisible());
    EXPECT_STREQ(scene->BuildCheckInUrl(CHECKIN_QUERY), "");
}

TEST_F(CheckInSceneTest, FailedQueryLeavesTheRewardButtonHidden)
{
    WebPeer web("[checkin]\nMode=notjson\n");
    StartWith(web.BaseUrl());
    ASSERT_TRUE(ServeUntil([&] { return web.Program().Errors().find("GetCheckInByPeriod") != std::string::npos; }));
    // The condition is never met on purpose: the call just lets the scene run on, so that the bad
    // reply has time to reach it before the checks.
    ServeUntil([] { return false; }, 1);
    EXPECT_TRUE(State().rewards.empty());
    EXPECT_FALSE(scene->GetRewardButton()->IsVisible());
}

TEST_F(CheckInSceneTest, MemberOpensThePanelAndClaimsTheFirstDay)
{
    WebPeer web;
    StartWith(web.BaseUrl());
    ASSERT_TRUE(QueryServed());
    EXPECT_TRUE(scene->GetRewardButton()->IsVisible());
    EXPECT_TRUE(Visible(scene->GetRewardShine())) << "a member with a claimable day";

    // Opening takes two steps. The event hides the shine and starts the opening animation; the
    // panel itself is checked once Settle has run the timeline out.
    scene->OnGameEvent(ID_SIGN_IN_TOGGLE, nullptr, 0);
    EXPECT_FALSE(Visible(scene->GetRewardShine()));
    EXPECT_TRUE(Visible(scene->GetCheckInOpening()));
    Settle();
    EXPECT_FALSE(Visible(scene->GetCheckInOpening()));
    ASSERT_TRUE(Visible(scene->GetCheckInPanel()));
    EXPECT_EQ(State().bFilled, 1);
    EXPECT_EQ(State().nCurrentDay, 1);
    // No day has been claimed, so the current day is 1: cell 0 can be claimed and the four later
    // ones wait.
    const int expected[5] = { CELL_CLAIMABLE, CELL_WAITING, CELL_WAITING, CELL_WAITING, CELL_WAITING };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(scene->GetDayCell(i)->GetState(), expected[i]) << i;
    EXPECT_TRUE(scene->GetDayCell(0)->GetClaimButton()->IsVisible());

    // Emptied so that the count and the last request below show what the claim sent.
    theApp.connection.requests.clear();
    scene->OnGameEvent(ID_SIGN_IN_CLAIM, nullptr, 0);
    scene->OnGameEvent(ID_SIGN_IN_CLAIM, nullptr, 0);
    EXPECT_EQ(scene->GetCheckInWorker().QueuedCount(), 1) << "a claim while one is pending is not queued";
    ASSERT_TRUE(ServeUntil([&] { return !scene->IsSignInPending(); }));
    // The claim also changes the query status, with no new query. This is why cell 1 stays waiting
    // although the current day has already moved to 2.
    EXPECT_EQ(State().nQueryStatus, CHECKIN_STATUS_SIGNED);
    EXPECT_EQ(State().nCurrentDay, 2);
    EXPECT_EQ(scene->GetDayCell(0)->GetState(), CELL_CLAIMED);
    EXPECT_TRUE(Visible(scene->GetDayCell(0)->GetSeal()));
    EXPECT_EQ(scene->GetDayCell(1)->GetState(), CELL_WAITING) << "nothing more to claim until the next query";
    ASSERT_NE(scene->GetDayCell(0)->GetRewardFloat(), nullptr);
    EXPECT_EQ(scene->GetDayCell(0)->GetRewardFloat()->GetValue(), 100u);
    EXPECT_FALSE(Visible(scene->GetCheckInFailureBox())) << "the second quick claim shows no failure";
    ASSERT_EQ(theApp.connection.Count(220611), 1);
    // The silver is the 32-bit word at byte 16 of the request, 100 for the first day.
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(&theApp.connection.requests.back().body[16]), 100);

    scene->OnGameEvent(ID_SIGN_IN_TOGGLE, nullptr, 0);
    EXPECT_FALSE(Visible(scene->GetCheckInPanel())) << "the reward button closes an open panel";
    EXPECT_TRUE(Visible(scene->GetCheckInClosing()));
    Settle();
    EXPECT_FALSE(Visible(scene->GetCheckInClosing()));
}

TEST_F(CheckInSceneTest, FailedClaimShowsTheFailureBoxMadeOnce)
{
    WebPeer web("[checkin]\nMode=failstatus\n");
    StartWith(web.BaseUrl());
    ASSERT_TRUE(ServeUntil([&] { return scene->GetCheckInWorker().QueuedCount() == 0; }));
    // Queued directly, without opening the panel, because the answer to the claim is what matters
    // here.
    scene->QueueCheckInRequest(CHECKIN_SIGN);
    ASSERT_TRUE(ServeUntil([&] { return Visible(scene->GetCheckInFailureBox()); }));
    CanvasEntity* box = scene->GetCheckInFailureBox();
    EXPECT_EQ(box->GetX(), kWidth / 2);
    EXPECT_EQ(box->GetY(), kHeight / 2);
    scene->OnGameEvent(ID_SIGN_IN_FAILURE_CLOSE, nullptr, 0);
    EXPECT_FALSE(box->IsVisible());
    // Were the claim still pending, the scene would drop the next one and the box would not appear
    // a second time.
    EXPECT_FALSE(scene->IsSignInPending());
    scene->QueueCheckInRequest(CHECKIN_SIGN);
    ASSERT_TRUE(ServeUntil([&] { return box->IsVisible(); }));
    // The same pointer as before: the box is shown again, not built anew.
    EXPECT_EQ(scene->GetCheckInFailureBox(), box);
    // A failed claim must not be reported to the game server.
    EXPECT_EQ(theApp.connection.Count(220611), 0);
}

TEST_F(CheckInSceneTest, TableInfoAfterTheQueryReplyUpdatesTheRewardButton)
{
    theApp.GetTableData().SetMemberSwitches(0, 0, 0);
    WebPeer web;
    StartWith(web.BaseUrl());
    // The query runs with the switch off too, so the rewards are already there when the switch
    // changes.
    ASSERT_TRUE(QueryServed());
    EXPECT_FALSE(scene->GetRewardButton()->IsVisible()) << "the sign-in switch is off";
    uint8_t body[44] = {};
    // The sign-in switch is the last word of the 44-byte body, at offset 40; with the low byte
    // first, this makes it 1.
    body[40] = 1;
    // The notification alone has to bring up the button and the shine, as no second query follows.
    theApp.GetNotifyHandler()->DispatchNotification(220604, body, sizeof body);
    EXPECT_TRUE(scene->GetRewardButton()->IsVisible());
    EXPECT_TRUE(Visible(scene->GetRewardShine()));
}

TEST_F(CheckInSceneTest, LookerSignsInUnderHisOwnNameAndMemberBit)
{
    theApp.Seat(2, 2002, "西风");
    theApp.m_seats[2].nFlags |= PLAYER_FLAG_MEMBER;
    theApp.m_seats[0] = PlayerRecord {};
    // The user watches chair 2, whose player is a member, while his own record sits in a looker
    // slot without the member flag. Name and membership must come from this record: taking them
    // from the watched chair would put the wrong name in the address and light the shine.
    PlayerRecord* own = theApp.GetLooker(0);
    *own = PlayerRecord {};
    own->nUserId = kUserId;
    GbkCopyField(own->szName, sizeof own->szName, "看客");
    GbkCopyField(own->szNickName, sizeof own->szNickName, "k");
    theApp.m_bLookOn = 1;
    theApp.m_nChairNo = 2;
    WebPeer web;
    StartWith(web.BaseUrl());
    ASSERT_TRUE(QueryServed());
    const std::string url(scene->BuildCheckInUrl(CHECKIN_SIGN));
    // 看客[k] in GBK bytes: BF B4 BF CD, then the nickname between encoded brackets.
    EXPECT_NE(url.find("&userid=1001&username=%BF%B4%BF%CD%5Bk%5D&"), std::string::npos) << url;
    char machine[33] = {};
    // The id differs from machine to machine, so it is read here and not written out. The address
    // carries it encoded, with the user id 1001 directly behind it.
    GetMachineUniqueId(machine);
    EXPECT_NE(url.find("&deviceid=" + std::string(PercentEncode(machine)) + "1001&"), std::string::npos) << url;
    EXPECT_TRUE(scene->GetRewardButton()->IsVisible());
    EXPECT_FALSE(Visible(scene->GetRewardShine())) << "the looker himself is no member";
    *own = PlayerRecord {};
}

TEST_F(CheckInSceneTest, CellStatesFollowTheRewardsTheDayAndTheStatus)
{
    Start();
    struct Case {
        const char* name;
        int rewarded;
        int member;
        int status;
        int currentDay;
        int states[5];
    };
    // States are 0 for claimed, 1 for claimable and 2 for waiting. With two days claimed the
    // member's current day is 3, so cell 2 is claimable and cells 3 and 4 wait. The visitor has
    // the same rewards but gets day 0 and nothing to claim. With status 4 the member has nothing
    // to claim either.
    const Case cases[] = {
        { "two claimed", 2, 1, 1, 3, { 0, 0, 1, 2, 2 } },
        { "all claimed", 5, 1, 1, 9, { 0, 0, 0, 0, 0 } },
        { "visitor", 2, 0, 1, 0, { 0, 0, 2, 2, 2 } },
        { "after a claim", 2, 1, 4, 9, { 0, 0, 2, 2, 2 } },
    };
    for (const Case& c : cases) {
        CheckInState& state = State();
        state.rewards.clear();
        for (int day = 1; day <= 5; ++day)
            state.rewards.push_back(CheckInReward { day, day <= c.rewarded, day * 100 });
        state.nQueryStatus = c.status;
        // A mark to show whether the fill writes the day. Rows expecting 9 need it left alone; the
        // others need 3 or 0 in its place.
        state.nCurrentDay = 9;
        // The seat keeps its flags from row to row, so the flag is set or cleared explicitly each
        // time.
        if (c.member)
            theApp.m_seats[0].nFlags |= PLAYER_FLAG_MEMBER;
        else
            theApp.m_seats[0].nFlags &= ~PLAYER_FLAG_MEMBER;
        scene->FillCheckInPanel();
        EXPECT_EQ(state.nCurrentDay, c.currentDay) << c.name;
        EXPECT_EQ(state.bFilled, 1) << c.name;
        for (int i = 0; i < 5; ++i) {
            CheckInDayCell* cell = scene->GetDayCell(i);
            EXPECT_EQ(cell->GetState(), c.states[i]) << c.name << " " << i;
            // Day 3 sits in cell 2 and is worth 300, the same sum as (2 + 1) * 100.
            EXPECT_EQ(cell->GetSilver(), (i + 1) * 100) << c.name;
            EXPECT_TRUE(cell->GetDigits(c.states[i])->IsVisible()) << c.name;
            // Waiting cells show their button as well; a claimed cell is the one that hides it.
            EXPECT_EQ(cell->GetClaimButton()->IsVisible(), c.states[i] != CELL_CLAIMED) << c.name;
        }
    }
}

TEST_F(CheckInSceneTest, FewerThanFiveRewardsKeepTheRewardButtonHidden)
{
    WebPeer web("[checkin]\nMode=fewrewards\n");
    StartWith(web.BaseUrl());
    ASSERT_TRUE(ServeUntil([&] { return State().rewards.size() == 3; }));
    EXPECT_FALSE(scene->GetRewardButton()->IsVisible());
    // Called once more directly, so that a hidden button cannot just mean that no update has
    // happened since the reply.
    scene->UpdateRewardButton();
    EXPECT_FALSE(scene->GetRewardButton()->IsVisible());
}

TEST_F(CheckInSceneTest, LayoutPlacesTheButtonAndThePanelWithItsCells)
{
    Start();
    Resize(1280, 800);
    // The position is read from the entity that the manager holds under the button's id.
    Entity* reward = manager().FindEntity(scene->GetRewardButton()->GetEntityId());
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->GetX(), 1280 - 50);
    EXPECT_EQ(reward->GetY(), 70);
    CanvasEntity* panel = scene->GetCheckInPanel();
    // At 1280 by 800 the panel stands at 640 + 40 = 680 and 400. The cells are placed relative to
    // it: cell 0 at x 680 - 253 = 427, cell 4 at y 400 + 20 = 420.
    EXPECT_EQ(panel->GetX(), 1280 / 2 + 40);
    EXPECT_EQ(panel->GetY(), 800 / 2);
    EXPECT_EQ(scene->GetDayCell(0)->GetBackground()->GetX(), panel->GetX() - 253);
    EXPECT_EQ(scene->GetDayCell(4)->GetBackground()->GetY(), panel->GetY() + 20);
}
