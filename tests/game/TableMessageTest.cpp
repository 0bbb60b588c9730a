// The server's table messages pushed into a started scene: which code reaches which handler,
// the connection-state handlers, and records that are short, empty or name no chair of the
// table.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/DigitClock.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "platform/user/MessageBox.h"
#include "tests/game/TrickTestSupport.h"

using namespace vinq::game;
using namespace trick;

namespace {

// Server messages are built as raw bytes, delivered to a scene, and judged by the ready flags, the
// offline indicators, the turn clock and the requests sent back. StartSeated gives nearly every
// test the same ground: four players, a 90-second wait and an empty request list. Chair 0 is the
// player's own, which matters where being seated and looking on differ. Time passes only through
// Frames, at 40 ms each, or through a timer call made by hand.
class TableMessages : public TrickSceneTest {
protected:
    // Players and wait time are set before the scene starts. The requests are cleared last, so
    // that anything the start itself sent does not count in a test.
    void StartSeated()
    {
        for (int chair = 0; chair < 4; ++chair)
            theApp.Seat(chair, 100 + chair, "玩家");
        // The offline clocks begin at this value, hence the 90, 89 and 88 in the tests below.
        theApp.Table().info.nWaitSeconds = 90;
        StartWithSound();
        theApp.connection.requests.clear();
    }
    std::vector<int> ReadyChairs() const
    {
        std::vector<int> ready;
        for (int chair = 0; chair < 4; ++chair)
            if (scene->IsReady(chair))
                ready.push_back(chair);
        return ready;
    }
    DigitClock* OfflineClock(int chair) { return scene->GetSeatPanel(chair)->GetOfflineIndicator()->GetCountdown(); }
    bool OfflineShown(int chair) { return scene->GetSeatPanel(chair)->GetOfflineIndicator()->IsVisible(); }
};

} // namespace

TEST_F(TableMessages, EachCodeReachesItsHandlerAndEveryOtherChangesNothing)
{
    StartSeated();
    // A row with all three flags false expects the code to leave the ready flag, the indicator and
    // the request list untouched.
    struct Case {
        int code;
        Bytes data;
        bool marksReady;   // chair 1 ready
        bool answers;      // a 19840330 goes out
        bool showsOffline; // chair 2's offline indicator
    };
    // Codes 19840336, 19840323 and 19840346 carry the same eight values as the ready state in the
    // first row, so only the code can keep chair 1 from being marked.
    const std::vector<Case> cases = {
        { 19840333, Ints({ 0, 1, 0, 0, 0, 0, 0, 0 }), true, false, false },
        { 19840327, {}, false, true, false },
        { 19840325, Ints({ 2 }), false, false, true },
        { 19840334, Ints({ 1, 1 }), false, false, false },
        { 19840335, Ints({ 1 }), false, false, false },
        { 19840336, Ints({ 0, 1, 0, 0, 0, 0, 0, 0 }), false, false, false },
        { 19840337, Ints({ 2 }), false, false, false },
        { 19840344, Ints({ 1, 0, 5 }), false, false, false },
        { 19840345, {}, false, false, false },
        { 19840323, Ints({ 0, 1, 0, 0, 0, 0, 0, 0 }), false, false, false },
        { 19840346, Ints({ 0, 1, 0, 0, 0, 0, 0, 0 }), false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The scene is shared by all rows; without this a mark or indicator from an earlier row
        // would pass for an effect of the current one.
        for (int chair = 0; chair < 4; ++chair)
            scene->ClearReady(chair);
        scene->GetSeatPanel(2)->HideOffline();
        theApp.connection.requests.clear();
        Push(c.code, c.data);
        EXPECT_EQ(scene->IsReady(1), c.marksReady);
        EXPECT_EQ(theApp.connection.TableMessages(19840330).size(), c.answers ? 1u : 0u);
        EXPECT_EQ(OfflineShown(2), c.showsOffline);
        // Catches requests of any kind, where the count above sees only 19840330.
        if (!c.answers) {
            EXPECT_TRUE(theApp.connection.requests.empty());
        }
    }
}

TEST_F(TableMessages, NothingBeforeTheSceneStarts)
{
    for (int chair = 0; chair < 4; ++chair)
        theApp.Seat(chair, 100 + chair, "玩家");
    // The scene is brought up by hand instead of through StartSeated, to stop short of the started
    // state.
    scene->InitScreenConfig();
    scene->SystemStart();
    started = true;
    // In a started scene the first message is answered and the second marks all four chairs, so
    // silence here means that both were dropped.
    Push(19840327, {});
    Push(19840333, Ints({ 1, 1, 1, 1, 0, 0, 0, 0 }));
    EXPECT_TRUE(theApp.connection.requests.empty());
    EXPECT_TRUE(ReadyChairs().empty());
}

TEST_F(TableMessages, ReadyStateMarksTheReadyChairsAndKeepsTheFourValues)
{
    StartSeated();
    // The first four values belong to chairs 0 to 3 and any value but 0 means ready: 0, 5, 0, 1
    // gives chairs 1 and 3. The last four land in nDrawn in the same order.
    Push(19840333, Ints({ 0, 5, 0, 1, 7, 8, 9, 10 }));
    EXPECT_EQ(ReadyChairs(), (std::vector<int> { 1, 3 }));
    const int32_t* drawn = theApp.Table().info.nDrawn;
    EXPECT_EQ(std::vector<int>(drawn, drawn + 4), (std::vector<int> { 7, 8, 9, 10 }));
}

TEST_F(TableMessages, TableCheckIsAnsweredWithAnEmptyMessageWithoutWaiting)
{
    StartSeated();
    Push(19840327, {});
    const auto answers = theApp.connection.TableMessages(19840330);
    ASSERT_EQ(answers.size(), 1u);
    // Twenty bytes are the head alone. The int at offset 12 asks for a reply and the one at 16 is
    // the length of the data that follows.
    EXPECT_EQ(answers[0].body.size(), 20u);
    EXPECT_EQ(IntAt(answers[0].body, 12), 0) << "no reply wanted";
    EXPECT_EQ(IntAt(answers[0].body, 16), 0);
    EXPECT_EQ(theApp.connection.requests.size(), 1u);
}

TEST_F(TableMessages, OfflineOwnChairCountsOnlyForALooker)
{
    StartSeated();
    Push(19840325, Ints({ 0 }));
    EXPECT_FALSE(OfflineShown(0)) << "a seated player's own drop is not shown to him";
    // The flag is read when the message arrives, so switching it in the middle of the test is
    // enough.
    theApp.m_bLookOn = 1;
    Push(19840325, Ints({ 0 }));
    EXPECT_TRUE(OfflineShown(0)) << "a looker sees the player he watches drop";
    EXPECT_EQ(OfflineClock(0)->GetValue(), 90u);
}

TEST_F(TableMessages, OfflineCountdownTicksOnItsOwnOnlyWhileTheTurnTimerStands)
{
    StartSeated();
    Push(19840325, Ints({ 2 }));
    Frames(26); // a little over a second
    EXPECT_EQ(OfflineClock(2)->GetValue(), 89u);
    // 51 frames in all, or 2.04 seconds, so a second tick is due: 90, 89, 88.
    Frames(25);
    EXPECT_EQ(OfflineClock(2)->GetValue(), 88u) << "the tick posts itself again";

    // Once the turn timer runs it is the only source: the chain stops.
    scene->StartTurnTimer();
    // Three seconds of frames change nothing, because the turn timer's tick comes through OnTimer,
    // which the test calls itself.
    Frames(75);
    EXPECT_EQ(OfflineClock(2)->GetValue(), 88u);
    scene->OnTimer(scene->GetTurnTimerId());
    EXPECT_EQ(OfflineClock(2)->GetValue(), 87u) << "the timer's tick";

    // Chair 2 had its chain running before the timer; chair 3 drops while the timer is already
    // running, so no first tick may be posted either.
    scene->GetSeatPanel(3)->HideOffline();
    Push(19840325, Ints({ 3 }));
    Frames(75);
    EXPECT_EQ(OfflineClock(3)->GetValue(), 90u) << "no tick is posted while the turn timer runs";
    scene->StopTurnTimer();
}

TEST_F(TableMessages, OfflineWaitRunOutTellsTheServerUnlessLookingOn)
{
    StartSeated();
    // The event is raised directly, which spares the test 90 seconds of frames.
    scene->OnGameEvent(ID_OFFLINE_EXPIRED, nullptr, 0);
    // Sent to the server this code reports the expired wait; the same number coming in means that
    // the connection was cut.
    const auto sent = theApp.connection.TableMessages(19840326);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body.size(), 20u);
    EXPECT_EQ(IntAt(sent[0].body, 12), 0);
    theApp.connection.requests.clear();
    theApp.m_bLookOn = 1;
    scene->OnGameEvent(ID_OFFLINE_EXPIRED, nullptr, 0);
    EXPECT_TRUE(theApp.connection.requests.empty());
}

TEST_F(TableMessages, BackFromADropHidesTheIndicatorAndGivesTheClockFiveSeconds)
{
    StartSeated();
    theApp.m_bLookOn = 0;
    Push(19840325, Ints({ 2 }));
    ASSERT_TRUE(OfflineShown(2));
    // Hidden and at 3, so that both effects can be seen: the clock appears and rises to 5.
    scene->GetTurnClock()->Hide();
    scene->GetTurnClock()->SetValue(3);
    // Called only to take out the sounds heard so far; the check below expects the return sound
    // and nothing else.
    PlayedSounds();
    Push(19840324, Ints({ 2 }));
    EXPECT_FALSE(OfflineShown(2));
    EXPECT_TRUE(scene->GetTurnClock()->IsVisible());
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 5u);
    EXPECT_EQ(PlayedSounds(), std::vector<std::string> { "Snd_ReturnGame" });

    // Five is a minimum and not a new value: 3 becomes 5, 12 stays 12.
    scene->GetTurnClock()->SetValue(12);
    Push(19840324, Ints({ 2 }));
    EXPECT_EQ(scene->GetTurnClock()->GetValue(), 12u) << "more than five seconds stay";
}

TEST_F(TableMessages, ShortRecordsAndForeignChairsAreDropped)
{
    StartSeated();
    // Hidden and below five, so a "back" message that got through would show the clock and raise
    // it to 5.
    scene->GetTurnClock()->SetValue(2);
    scene->GetTurnClock()->Hide();
    struct Case {
        const char* name;
        int code;
        Bytes data;
        // -1 lets TableMessage declare the real length; any other value is a length that may
        // disagree with the data.
        int declared;
    };
    // The 9 is meant for nDrawn[3], so a record wrongly accepted shows up there as well as in the
    // ready flags.
    const Bytes ready = Ints({ 1, 1, 1, 1, 0, 0, 0, 9 });
    // The full ready state is 32 bytes: one row delivers 31, another declares 36. The row with 300
    // bytes declares them truthfully, so only the upper limit can turn it away.
    const std::vector<Case> cases = {
        { "ready state one byte short", 19840333, Bytes(ready.begin(), ready.end() - 1), -1 },
        { "ready state empty", 19840333, {}, -1 },
        { "declared longer than the record", 19840333, ready, 36 },
        { "declared beyond the most a message holds", 19840333, Bytes(300, 1), 300 },
        { "negative length", 19840333, ready, -5 },
        { "offline without a chair", 19840325, Bytes { 2, 0 }, -1 },
        { "offline for a framework chair", 19840325, Ints({ 5 }), -1 },
        { "offline for chair -1", 19840325, Ints({ -1 }), -1 },
        { "back for chair 4", 19840324, Ints({ 4 }), -1 },
        { "back without data", 19840324, {}, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes body = TableMessage(c.code, c.data, c.declared);
        // The negative length is written straight into the length field at offset 16 of the
        // finished message.
        if (c.declared == -5)
            PutInt(body, 16, -5);
        theApp.GetNotifyHandler()->DispatchNotification(229500, body.data(), static_cast<int>(body.size()));
        EXPECT_TRUE(ReadyChairs().empty());
        EXPECT_EQ(theApp.Table().info.nDrawn[3], 0);
        for (int chair = 0; chair < 4; ++chair)
            EXPECT_FALSE(OfflineShown(chair)) << chair;
        EXPECT_FALSE(scene->GetTurnClock()->IsVisible());
        EXPECT_EQ(scene->GetTurnClock()->GetValue(), 2u);
    }
    // A head alone, or less.
    const Bytes head = TableMessage(19840327, {});
    // One byte less than the 20-byte head. A complete head with this code would be answered, so an
    // empty request list shows that it was dropped.
    theApp.GetNotifyHandler()->DispatchNotification(229500, head.data(), 19);
    theApp.GetNotifyHandler()->DispatchNotification(229500, nullptr, 0);
    EXPECT_TRUE(theApp.connection.requests.empty());
}

TEST_F(TableMessages, CutOffTellsTheHallAndShowsTheBox)
{
    StartSeated();
    std::vector<std::string> boxes;
    vinq::user::SetMessageBoxHook([&](HWND, LPCSTR text, LPCSTR, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    Push(19840326, {});
    // Removed before boxes goes out of scope, since the lambda holds a reference to it.
    vinq::user::SetMessageBoxHook(nullptr);
    EXPECT_EQ(boxes, std::vector<std::string> { "网络连接中断，请重新登录大厅" });
}

TEST_F(TableMessages, PlayerStartedNotificationMarksTheChairReady)
{
    StartSeated();
    // The first value is the player seated at chair 2 (100 + 2) and the fourth is the chair
    // itself.
    Bytes started = Ints({ 102, 0, 0, 2 });
    theApp.GetNotifyHandler()->DispatchNotification(201160, started.data(), static_cast<int>(started.size()));
    EXPECT_EQ(ReadyChairs(), std::vector<int> { 2 });
    // Chair 5 lies outside the table's 0 to 3, so this notification must not add a chair to the
    // list.
    Bytes foreign = Ints({ 105, 0, 0, 5 });
    theApp.GetNotifyHandler()->DispatchNotification(201160, foreign.data(), static_cast<int>(foreign.size()));
    // 15 bytes cut the fourth value, the chair, one byte short.
    theApp.GetNotifyHandler()->DispatchNotification(201160, started.data(), 15);
    EXPECT_EQ(ReadyChairs(), std::vector<int> { 2 });
}
