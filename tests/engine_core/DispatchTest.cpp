// The dispatcher and the system codes: where each event goes, who frees its data, events
// posted while dispatching, and what each system code does.
#include <gtest/gtest.h>

#include "engine/gfx/Renderer.h"
#include "tests/engine_core/TestScene.h"
#include "tests/framework/TestPanes.h"
#include "tests/platform_media/NullSystemSound.h"

using namespace vinq::core;

namespace {

class Dispatch : public HeadlessScene {
protected:
    // A copy of the input state naming the control, as the router makes them.
    InputState* StateOf(const Control* control, int x = 0, int y = 0)
    {
        InputState state;
        state.hoveredControlId = control ? control->GetControlId() : 999;
        state.x = x;
        state.y = y;
        return NewEngineCopy(state);
    }
};

enum class Goes { Control, Game, System };

struct RouteCase {
    const char* what;
    unsigned code;
    bool targeted;
    Goes goes;
};

const RouteCase kRoutes[] = {
    { "targeted: to the control's owner, whatever the code", 50, true, Goes::Control },
    { "a targeted system code too", 86, true, Goes::Control },
    { "untargeted below 31: the game's", 30, false, Goes::Game },
    { "untargeted 31: the system's", 31, false, Goes::System },
    { "untargeted 96: the system's", 96, false, Goes::System },
    { "untargeted above 96: the game's", 97, false, Goes::Game },
};

} // namespace

TEST_F(Dispatch, EachEventGoesToItsControlTheSystemOrTheGame)
{
    RecordingControl* control = ControlAt(50, 50, 10, 10, {});
    scene.SetEngineLogging(1);
    for (const RouteCase& c : kRoutes) {
        control->events.clear();
        scene.gameEvents.clear();
        int warnings = GameLogCount("警告：一个未响应的系统回调命令:" + std::to_string(c.code));
        EXPECT_EQ(scene.PostEvent(c.code, nullptr, c.targeted ? control->GetControlId() : 0, 1), 1) << c.what;
        scene.DispatchEvents();
        EXPECT_EQ(control->Codes(), c.goes == Goes::Control ? std::vector<unsigned> { c.code } : std::vector<unsigned> {})
            << c.what;
        EXPECT_EQ(scene.gameEvents, c.goes == Goes::Game ? std::vector<unsigned> { c.code } : std::vector<unsigned> {})
            << c.what;
        EXPECT_EQ(GameLogCount("警告：一个未响应的系统回调命令:" + std::to_string(c.code)) - warnings,
            c.goes == Goes::System ? 1 : 0)
            << c.what;
    }
    EXPECT_EQ(scene.PostEvent(0, nullptr, 0, 1), 0) << "code 0 is never queued";
    EXPECT_EQ(manager().GetQueuedEventCount(), 0);
}

TEST_F(Dispatch, TheWarningOfAnUnusedCodeIsWrittenOnlyWhileLoggingIsOn)
{
    const std::string warning = "警告：一个未响应的系统回调命令:33";
    int before = GameLogCount(warning);
    scene.PostEvent(33, nullptr, 0, 1);
    scene.DispatchEvents();
    EXPECT_EQ(GameLogCount(warning), before);
}

TEST_F(Dispatch, WhoFreesTheDataOfEachEvent)
{
    struct OwnCase {
        const char* what;
        unsigned code;
        int gameAnswer;
        bool freed;
    };
    const OwnCase cases[] = {
        { "a game event consumed", 500, 1, true },
        { "a game event kept", 500, 0, false },
        { "a warned code counts as consumed", 33, 1, true },
        { "code 81 keeps its data", 81, 1, false },
        { "a text message is freed", 88, 1, true },
        { "the pointer's chat lines consume it, with no chat pane too", 82, 1, true },
        { "feedback on a control keeps a block that is not the engine's", 38, 1, false },
        { "feedback on no control consumes it", 39, 1, true },
    };
    RecordingControl* control = ControlAt(50, 50, 10, 10, {});
    for (const OwnCase& c : cases) {
        scene.onGameEvent = [&](unsigned, void*) { return c.gameAnswer; };
        int before = CountEngineBlocks();
        InputState state;
        state.hoveredControlId = c.code == 38 ? control->GetControlId() : 0;
        void* data = NewEngineCopy(state);
        scene.PostEvent(c.code, data, 0, 1);
        scene.DispatchEvents();
        EXPECT_EQ(CountEngineBlocks() - before, c.freed ? 0 : 1) << c.what;
        if (!c.freed)
            FreeEngineBlock(data);
    }
}

TEST_F(Dispatch, TheRoutersOwnInputStateCopiesNeverOutliveTheirEvent)
{
    RecordingControl* control = ControlAt(50, 50, 20, 20, {});
    control->GetControlRecord()->SetState(INPUT_ENTER, SYSTEM_OPACITY_NORMAL, 0, nullptr);
    int before = CountEngineBlocks();
    scene.OnMouseMove(0, 50, 50);
    ASSERT_EQ(manager().GetQueuedEventCount(), 1);
    EXPECT_EQ(CountEngineBlocks(), before + 1);
    scene.DispatchEvents();
    EXPECT_EQ(CountEngineBlocks(), before) << "a feedback code answers 0, yet the engine's copy goes";
    EXPECT_DOUBLE_EQ(scene.FindEntity(control->GetEntityId())->GetOpacity(), 0.8);
}

TEST_F(Dispatch, QueuedCopiesAreFreedWithTheManager)
{
    int before = CountEngineBlocks();
    {
        TestScene other;
        other.InitScreenConfig();
        other.SystemStart();
        other.SetMouseState(INPUT_MOVE, 500, 0);
        other.OnMouseMove(0, 5, 5);
        other.OnMouseMove(0, 6, 5);
        EXPECT_EQ(CountEngineBlocks(), before + 2);
        other.SystemShutdown();
    }
    EXPECT_EQ(CountEngineBlocks(), before);
}

TEST_F(Dispatch, RemovalCodesRemoveButNeverFreeTheirData)
{
    int deleted = 0;
    auto* object = AddControlObject(manager(), new RecordingControl(&deleted));
    RecordingControl* bound = ControlAt(20, 20, 5, 5, {});
    int entityId = bound->GetEntityId();
    Entity* lone = scene.CreatePlainEntity(2, "lone");
    int loneId = lone->GetId();
    ControlRecord* record = manager().NewControlRecord();
    int recordId = record->id;
    int blocks = CountEngineBlocks();
    scene.PostEvent(SYSTEM_REMOVE_OBJECT, object, 0, 1);
    scene.PostEvent(SYSTEM_DESTROY_ENTITY, lone, 0, 1);
    scene.PostEvent(SYSTEM_DELETE_CONTROL, record, 0, 1);
    scene.DispatchEvents();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(scene.FindEntity(loneId), nullptr);
    EXPECT_EQ(manager().FindControl(recordId), nullptr);
    EXPECT_NE(scene.FindEntity(entityId), nullptr);
    EXPECT_EQ(CountEngineBlocks(), blocks);
}

TEST_F(Dispatch, AnEventPostedWhileDispatchingIsHandledInTheSamePass)
{
    scene.onGameEvent = [&](unsigned code, void*) {
        if (code == 500)
            scene.PostEvent(501, nullptr, 0, 1);
        return 1;
    };
    scene.PostEvent(500, nullptr, 0, 1);
    scene.PostEvent(502, nullptr, 0, 1);
    scene.DispatchEvents();
    EXPECT_EQ(scene.gameEvents, (std::vector<unsigned> { 500, 502, 501 }));
    EXPECT_EQ(manager().GetQueuedEventCount(), 0);
}

TEST_F(Dispatch, FeedbackCodesActOnTheControlOfTheInputState)
{
    RecordingControl* control = ControlAt(80, 60, 20, 20, {});
    RecordingControl* receiver = ControlAt(10, 10, 4, 4, {});
    Entity* entity = scene.FindEntity(control->GetEntityId());
    control->GetControlRecord()->SetState(FEEDBACK_STATE_ENTRY, 600, receiver->GetControlId(), nullptr);
    // Feedback on a control keeps data that is not the engine's own: the test's state stays
    // the test's.
    InputState state;
    state.hoveredControlId = control->GetControlId();
    struct FeedbackCase {
        unsigned code;
        double opacity;
    };
    for (FeedbackCase c : { FeedbackCase { 38, 0.8 }, { 37, 1.0 }, { 39, 0.3 }, { 40, 1.0 }, { 50, 1.0 } }) {
        scene.PostEvent(c.code, &state, 0, 1);
        scene.DispatchEvents();
        EXPECT_DOUBLE_EQ(entity->GetOpacity(), c.opacity) << c.code;
    }
    scene.PostEvent(SYSTEM_SEND_STATE_25, &state, 0, 1);
    scene.DispatchEvents();
    EXPECT_EQ(receiver->Codes(), std::vector<unsigned> { 600 });

    state.dx = 7;
    state.dy = -3;
    scene.PostEvent(SYSTEM_MOVE_BY_POINTER, &state, 0, 1);
    scene.DispatchEvents();
    EXPECT_EQ(entity->GetX(), 87);
    EXPECT_EQ(entity->GetY(), 57);

    scene.PostEvent(SYSTEM_DRAG, StateOf(control, 30, 40), 0, 1);
    scene.DispatchEvents();
    POINT expected = entity->ScreenToLayer(30, 40);
    EXPECT_EQ(entity->GetX(), expected.x);
    EXPECT_EQ(entity->GetY(), expected.y);

    int blocks = CountEngineBlocks();
    scene.PostEvent(38, StateOf(nullptr), 0, 1);
    scene.PostEvent(SYSTEM_DRAG, StateOf(nullptr), 0, 1);
    scene.DispatchEvents();
    EXPECT_EQ(CountEngineBlocks(), blocks) << "no such control: consumed";
}

TEST_F(Dispatch, ThePointerCodeWritesThePointerAndItsControlToTheChatPane)
{
    auto* frame = new CTestPaneFrame();
    ASSERT_TRUE(frame->Create(nullptr, "", WS_POPUP, CRect(0, 0, 100, 100)));
    auto* chat = new CLineChatView(TABLE_VIEW_FORM);
    ASSERT_TRUE(chat->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 50), frame, 1));
    frame->m_pChat = chat;
    theApp.m_pMainWnd = frame;
    RecordingControl* control = ControlAt(50, 50, 10, 10, {});
    scene.PostEvent(SYSTEM_SHOW_POINTER, StateOf(control, 12, 34), 0, 1);
    scene.DispatchEvents();
    EXPECT_EQ(chat->m_lines,
        (std::vector<std::string> { "MousePoint:(12,34)\r\n", "GetObject:" + std::to_string(control->GetControlId()) + "\r\n" }));
    theApp.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}

TEST_F(Dispatch, TheTipCodesAnswerWithTheScenesHooks)
{
    struct TipScene : TestScene {
        int OnShowTip(void* data) override { return data ? 1 : 0; }
        int OnHideTip() override
        {
            ++hidden;
            return 0;
        }
        int hidden { 0 };
    } tips;
    EXPECT_EQ(tips.HandleSystemEvent(SYSTEM_SHOW_TIP, this, 0), 1);
    EXPECT_EQ(tips.HandleSystemEvent(SYSTEM_SHOW_TIP, nullptr, 0), 0);
    EXPECT_EQ(tips.HandleSystemEvent(SYSTEM_HIDE_TIP, nullptr, 0), 0);
    EXPECT_EQ(tips.hidden, 1);
    EXPECT_EQ(scene.HandleSystemEvent(SYSTEM_SHOW_TIP, this, 0), 0) << "the engine's own hooks answer 0";
}

TEST_F(Dispatch, ACursorWithoutAHandleLeavesTheCursorAsItIs)
{
    HCURSOR before = scene.GetInputRouter()->GetCursor();
    char name[] = "手形";
    EXPECT_EQ(scene.HandleSystemEvent(SYSTEM_CURSOR_FROM_RESOURCE, name, 0), 0);
    EXPECT_EQ(scene.GetInputRouter()->GetCursor(), before);
    EXPECT_EQ(scene.HandleSystemEvent(SYSTEM_CURSOR_FROM_RESOURCE, nullptr, 0), 0);
}

TEST_F(Dispatch, EdgeScrollWarpsThePointerAndMovesTheCamera)
{
    RecordingControl* control = ControlAt(100, 75, 10, 10, {});
    scene.GetRenderer()->SetWorldSize(kWidth * 3, kHeight * 3);
    scene.SetCamera(kWidth, kHeight);
    scene.SetViewOrigin(300, 200);
    struct EdgeCase {
        const char* what;
        int x, y;
        POINT cursor;
        int dx, dy;
    };
    const EdgeCase cases[] = {
        { "right: just inside the band", kWidth - 5, 70, { 300 + kWidth - 10, 270 }, 5, 0 },
        { "left", 3, 70, { 310, 270 }, -5, 0 },
        { "top", 100, 9, { 400, 210 }, 0, -5 },
        { "bottom: onto the edge itself", 100, kHeight - 9, { 400, 200 + kHeight }, 0, 5 },
        { "the middle: nothing", 100, 70, { 0, 0 }, 0, 0 },
    };
    for (const EdgeCase& c : cases) {
        ::SetCursorPos(0, 0);
        ViewRect before;
        scene.GetScreenInfo(&before);
        scene.PostEvent(SYSTEM_EDGE_SCROLL, StateOf(control, c.x, c.y), 0, 1);
        scene.DispatchEvents();
        POINT cursor;
        ::GetCursorPos(&cursor);
        EXPECT_EQ(cursor.x, c.cursor.x) << c.what;
        EXPECT_EQ(cursor.y, c.cursor.y) << c.what;
        ViewRect after;
        scene.GetScreenInfo(&after);
        EXPECT_EQ(after.cameraX - before.cameraX, c.dx) << c.what;
        EXPECT_EQ(after.cameraY - before.cameraY, c.dy) << c.what;
    }
    ::SetCursorPos(0, 0);
    scene.PostEvent(SYSTEM_EDGE_SCROLL, StateOf(nullptr, 3, 3), 0, 1);
    scene.DispatchEvents();
    POINT cursor;
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 0) << "no such control: nothing";
}

TEST_F(Dispatch, EveryPassChecksTheMusicsLoop)
{
    NullSystemSound sound;
    SoundPlayer& player = manager().GetSoundPlayer();
    std::string music = WriteWav(scratch, "tune.wav", 100);
    player.SetSoundDir((scratch.Path() + "/").c_str());
    player.OpenMusic("tune.wav");
    player.PlayMusic();
    PlatformClock::Advance(1000);
    vinq::media::TakeSystemSoundRecord();
    int passes = 0;
    std::vector<std::string> record;
    while (record.empty() && passes < 200) {
        scene.DispatchEvents();
        ++passes;
        record = vinq::media::TakeSystemSoundRecord();
    }
    EXPECT_LE(passes, 101);
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back(), "mci play [" + music + "] -> 0");
    player.CloseMusic();
}
