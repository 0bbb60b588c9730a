// The input router over the real hit test: scripted scenarios of pointer, button, wheel, key
// and timer input, each step with the events every control and the router's own record
// receive; then the re-tests after programmatic changes.
#include <gtest/gtest.h>

#include "engine/gfx/Renderer.h"
#include "tests/engine_core/TestScene.h"

using namespace vinq::core;

namespace {

using Codes = std::vector<unsigned>;

enum class Act { Move, LeftDown, LeftUp, RightDown, RightUp, MiddleDown, MiddleUp, Wheel, Ticks, KeyDown, KeyUp, Leave };

struct Step {
    Act act;
    int a { 0 };
    int b { 0 };
    // What each receiver gets from this step.
    Codes toA {};
    Codes toB {};
    Codes toTop {};
    Codes toRouter {};
};

struct Scenario {
    const char* what;
    std::vector<int> entriesA;
    std::vector<int> entriesB;
    bool captureA;
    std::vector<Step> steps;
};

// A at (50, 50) and B at (100, 50), 20 x 20 in render layer 3; the top control of layer 4 at
// (150, 120).
const Scenario kScenarios[] = {
    { "a press and a release on one control: 4, then 5 and 8, to it and to the router", { 1, 2, 4, 5, 8 }, {}, false,
        {
            { Act::Move, 50, 50, { 2, 1 }, {}, {}, { 1 } },
            { Act::LeftDown, 0, 0, { 4 }, {}, {}, { 4 } },
            { Act::LeftUp, 0, 0, { 5, 8 }, {}, {}, { 5, 8 } },
        } },
    { "a press on one and a release on another: no 5 or 8, the other entered again", { 1, 2, 3, 4, 5, 8 },
        { 1, 2, 3, 4, 5, 8 }, false,
        {
            { Act::Move, 50, 50, { 2, 1 }, {}, {}, { 1 } },
            { Act::LeftDown, 0, 0, { 4 }, {}, {}, { 4 } },
            { Act::Move, 100, 50, { 3 }, {}, {}, { 1, 10, 3 } },
            { Act::LeftUp, 0, 0, {}, { 2 }, {}, { 5, 8, 1 } },
        } },
    { "a second press 300 ms after the first is a double click to a control with 9 and no 4", { 9 }, {}, false,
        {
            { Act::Move, 50, 50, {}, {}, {}, { 1 } },
            { Act::LeftDown, 0, 0, {}, {}, {}, { 4 } },
            { Act::LeftUp, 0, 0, {}, {}, {}, { 5, 8 } },
            { Act::Ticks, 3 },
            { Act::LeftDown, 0, 0, { 9 }, {}, {}, { 9 } },
            // The double click recorded no press: the release enters the entity again.
            { Act::LeftUp, 0, 0, {}, {}, {}, { 5, 8, 1 } },
        } },
    { "a move between two presses prevents the double click", { 4, 9 }, {}, false,
        {
            { Act::Move, 50, 50, {}, {}, {}, { 1 } },
            { Act::LeftDown, 0, 0, { 4 }, {}, {}, { 4 } },
            { Act::LeftUp, 0, 0, {}, {}, {}, { 5, 8 } },
            { Act::Move, 52, 50, {}, {}, {}, { 1 } },
            { Act::Ticks, 3 },
            { Act::LeftDown, 0, 0, { 4 }, {}, {}, { 4 } },
        } },
    { "resting: the hover at the 16th tick, not restarted by a move on the entity, again after a press", { 12 }, {},
        false,
        {
            { Act::Move, 50, 50, {}, {}, {}, { 1 } },
            { Act::Ticks, 10 },
            { Act::Move, 53, 52, {}, {}, {}, { 1 } },
            { Act::Ticks, 5 },
            { Act::Ticks, 1, 0, { 12 }, {}, {}, { 12 } },
            { Act::Move, 54, 52, {}, {}, {}, { 1, 13 } },
            { Act::LeftDown, 0, 0, {}, {}, {}, { 4 } },
            { Act::Ticks, 1, 0, { 12 }, {}, {}, { 12 } },
        } },
    { "a dragged control keeps the pointer off its entity, with no leave", { 3, 10 }, { 2 }, false,
        {
            { Act::Move, 50, 50, {}, {}, {}, { 1 } },
            { Act::LeftDown, 0, 0, {}, {}, {}, { 4 } },
            { Act::Move, 100, 50, { 10 }, {}, {}, { 1, 10 } },
            { Act::Move, 140, 80, { 10 }, {}, {}, { 1, 10 } },
            { Act::LeftUp, 0, 0, {}, {}, {}, { 5, 8 } },
        } },
    { "a press on a control and leaving the window still click it", { 3, 4, 5, 8 }, {}, false,
        {
            { Act::Move, 50, 50, {}, {}, {}, { 1 } },
            { Act::LeftDown, 0, 0, { 4 }, {}, {}, { 4 } },
            { Act::Leave, 0, 0, { 5, 8, 3 }, {}, {}, { 5, 8, 1, 3 } },
        } },
    { "right and middle buttons, and a right drag", { 6, 7, 11, 19, 20 }, {}, false,
        {
            { Act::Move, 50, 50, {}, {}, {}, { 1 } },
            { Act::RightDown, 0, 0, { 6 }, {}, {}, { 6 } },
            { Act::Move, 51, 50, { 11 }, {}, {}, { 1, 11 } },
            { Act::RightUp, 0, 0, { 7 }, {}, {}, { 7 } },
            { Act::MiddleDown, 0, 0, { 19 }, {}, {}, { 19 } },
            { Act::MiddleUp, 0, 0, { 20 }, {}, {}, { 20 } },
        } },
    { "the wheel goes to the top control of render layer 4, not the one under the pointer", { 17, 18 }, {}, false,
        {
            { Act::Move, 50, 50, {}, {}, {}, { 1 } },
            { Act::Wheel, -120, 0, {}, {}, { 18 }, { 18 } },
            { Act::Wheel, 120, 0, {}, {}, { 17 }, { 17 } },
            { Act::Wheel, 0 },
        } },
    { "a held key: 22 once, 21 at 600 ms and every 100 ms, 23 at the release", { 21, 22, 23 }, {}, true,
        {
            { Act::KeyDown, 'A', 0, { 22 }, {}, {}, { 22 } },
            { Act::Ticks, 5 },
            { Act::Ticks, 1, 0, { 21 }, {}, {}, { 21 } },
            { Act::Ticks, 2, 0, { 21, 21 }, {}, {}, { 21, 21 } },
            { Act::KeyDown, 'A', 0, { 22 }, {}, {}, { 22 } },
            { Act::Ticks, 5 },
            { Act::Ticks, 1, 0, { 21 }, {}, {}, { 21 } },
            { Act::KeyUp, 'A', 0, { 23 }, {}, {}, { 23 } },
            { Act::Ticks, 10 },
        } },
};

class Router : public HeadlessScene {
protected:
    void SetUp() override
    {
        HeadlessScene::SetUp();
        listener = AddControlObject(manager(), new RecordingControl());
        for (int code = 1; code <= 23; ++code)
            scene.SetMouseState(code, code, listener->GetControlId());
    }
    void Do(const Step& step)
    {
        InputRouter* router = scene.GetInputRouter();
        switch (step.act) {
        case Act::Move: router->OnMouseMove(step.a, step.b, 0); break;
        case Act::LeftDown: router->OnLeftDown(0, 0, 0); break;
        case Act::LeftUp: router->OnLeftUp(0, 0, 0); break;
        case Act::RightDown: router->OnRightDown(0, 0, 0); break;
        case Act::RightUp: router->OnRightUp(0, 0, 0); break;
        case Act::MiddleDown: router->OnMiddleDown(0, 0, 0); break;
        case Act::MiddleUp: router->OnMiddleUp(0, 0, 0); break;
        case Act::Wheel: router->OnWheel(step.a); break;
        case Act::Ticks:
            for (int i = 0; i < step.a; ++i)
                router->OnTick();
            break;
        case Act::KeyDown: router->OnKeyDown(step.a, 1, 0); break;
        case Act::KeyUp: router->OnKeyUp(step.a, 1, 0xC0000000u); break;
        case Act::Leave: router->OnLeaveWindow(); break;
        }
    }
    static Codes Take(RecordingControl* control)
    {
        Codes codes = control->Codes();
        control->events.clear();
        return codes;
    }

    RecordingControl* listener { nullptr };
};

} // namespace

TEST_F(Router, Scenarios)
{
    for (const Scenario& s : kScenarios) {
        RecordingControl* a = ControlAt(50, 50, 20, 20, {});
        RecordingControl* b = ControlAt(100, 50, 20, 20, {});
        RecordingControl* top = ControlAt(150, 120, 20, 20, { INPUT_WHEEL_FORWARD, INPUT_WHEEL_BACKWARD }, 4);
        top->Activate();
        for (int entry : s.entriesA)
            a->SetStateImage(entry, 0, nullptr);
        for (int entry : s.entriesB)
            b->SetStateImage(entry, 0, nullptr);
        if (s.captureA)
            a->SetCapture();
        for (RecordingControl* c : { a, b, top, listener })
            c->events.clear();
        for (size_t i = 0; i < s.steps.size(); ++i) {
            const Step& step = s.steps[i];
            Do(step);
            EXPECT_EQ(Take(a), step.toA) << s.what << ", step " << i;
            EXPECT_EQ(Take(b), step.toB) << s.what << ", step " << i;
            EXPECT_EQ(Take(top), step.toTop) << s.what << ", step " << i;
            EXPECT_EQ(Take(listener), step.toRouter) << s.what << ", step " << i;
        }
        // A clean pointer and no controls for the next scenario.
        a->ReleaseCapture();
        scene.GetInputRouter()->OnLeaveWindow();
        for (RecordingControl* c : { a, b, top })
            manager().DeleteControl(c->GetControlId());
        scene.GetInputRouter()->Init();
        while (manager().PopEvent().code != 0) { }
        listener->events.clear();
    }
}

TEST_F(Router, TheFirstPressOfARouterIsNotADoubleClick)
{
    scene.GetInputRouter()->OnLeftDown(0, 0, 0);
    EXPECT_EQ(Take(listener), Codes { INPUT_LEFT_DOWN });
}

TEST_F(Router, InputEventsCarryACopyOfTheInputState)
{
    RecordingControl* a = ControlAt(50, 50, 20, 20, { INPUT_ENTER }, 3, 0);
    int blocks = CountEngineBlocks();
    scene.GetInputRouter()->OnMouseMove(52, 47, 0);
    ASSERT_EQ(a->events.size(), 1u);
    const auto* state = static_cast<const InputState*>(a->events[0].data);
    EXPECT_EQ(state->hoveredEntityId, a->GetEntityId());
    EXPECT_EQ(state->hoveredControlId, a->GetControlId());
    EXPECT_EQ(state->x, 52);
    EXPECT_EQ(state->dy, 47);
    EXPECT_EQ(state->drawState.x, 50);
    EXPECT_EQ(CountEngineBlocks(), blocks + 1) << "a receiver that answers 0 keeps it";
    FreeEngineBlock(a->events[0].data);
}

TEST_F(Router, AHiddenHoveredControlIsLeftWithoutAMove)
{
    RecordingControl* a = ControlAt(50, 50, 20, 20, { INPUT_ENTER, INPUT_LEAVE });
    scene.GetInputRouter()->OnMouseMove(50, 50, 0);
    EXPECT_EQ(Take(a), Codes { INPUT_ENTER });
    a->Hide();
    EXPECT_EQ(Take(a), Codes {}) << "the re-test waits for system event 84";
    scene.DispatchEvents();
    EXPECT_EQ(Take(a), Codes { INPUT_LEAVE });
    EXPECT_EQ(scene.GetPointerState()->hoveredEntityId, 0);
}

TEST_F(Router, ShowingAndHidingAnEntityUnderAStillPointerReTestsIt)
{
    RecordingControl* a = ControlAt(50, 50, 20, 20, { INPUT_ENTER, INPUT_LEAVE });
    Entity* entity = scene.FindEntity(a->GetEntityId());
    scene.ShowEntity(entity, 0);
    scene.GetInputRouter()->OnMouseMove(50, 50, 0);
    EXPECT_EQ(Take(a), Codes {});
    scene.ShowEntity(entity, 1);
    EXPECT_EQ(Take(a), Codes { INPUT_ENTER });
    scene.ShowEntity(entity, 0);
    EXPECT_EQ(Take(a), Codes { INPUT_LEAVE });

    Entity* passive = scene.CreateImage(3, 50, 50, ImageRef { 0, 0, 0, 30, 30 });
    Take(listener);
    scene.ShowEntity(passive, 1);
    EXPECT_EQ(Take(listener), Codes {}) << "an entity that is not mouse-active never re-tests";
}

TEST_F(Router, MovingARotatedEntityTestsThePointerInItsOwnFrame)
{
    RecordingControl* a = ControlAt(100, 100, 20, 10, { INPUT_ENTER });
    Entity* entity = scene.FindEntity(a->GetEntityId());
    entity->SetAngle(90);
    entity->Commit();
    struct InsideCase {
        int pointerY;
        bool retest;
    };
    // Turned by 90 degrees the pointer 8 below the centre stands 8 left of it, inside the
    // 20-wide rectangle; 10 below it meets the left edge, which is outside.
    for (InsideCase c : { InsideCase { 108, false }, { 110, true } }) {
        scene.GetInputRouter()->OnMouseMove(100, c.pointerY, 0);
        Take(listener);
        scene.MoveEntity(entity, 100, 100);
        EXPECT_EQ(Take(listener), c.retest ? Codes { INPUT_MOVE } : Codes {}) << c.pointerY;
    }
}

TEST_F(Router, MovingAnEntityAnswersWhetherItIsTheOneUnderThePointer)
{
    RecordingControl* a = ControlAt(50, 50, 20, 20, { INPUT_ENTER });
    Entity* entity = scene.FindEntity(a->GetEntityId());
    scene.GetInputRouter()->OnMouseMove(50, 50, 0);
    EXPECT_EQ(scene.MoveEntity(entity, 52, 50), 1);
    EXPECT_EQ(scene.MoveEntity(entity, 150, 50), 0) << "moved away, the pointer was tested again";
    EXPECT_EQ(scene.MoveEntity(nullptr, 1, 1), 0);
}

TEST_F(Router, MouseStatesOutsideTheTableAreRefusedWithTheirLogLine)
{
    scene.SetEngineLogging(1);
    const std::string refused = "鼠标控件设置错误，不合理的状态值";
    int before = GameLogCount(refused);
    scene.SetMouseState(30, 5, 0);
    scene.SetMouseState(-1, 5, 0);
    scene.SetMouseState(29, 5, 0);
    EXPECT_EQ(GameLogCount(refused), before + 2);
    EXPECT_NE(scene.GetInputRouter()->GetControlRecord()->GetState(29), nullptr);
}

TEST_F(Router, TheCursorIsAppliedOnlyOnceOneWasSet)
{
    InputRouter* router = scene.GetInputRouter();
    HCURSOR before = ::SetCursor(nullptr);
    router->ApplyCursor();
    EXPECT_EQ(::SetCursor(nullptr), nullptr) << "nothing set yet";
    scene.SetCursor(IDC_ARROW);
    EXPECT_EQ(::SetCursor(nullptr), ::LoadCursor(nullptr, IDC_ARROW));
    router->ApplyCursor();
    EXPECT_EQ(::SetCursor(before), ::LoadCursor(nullptr, IDC_ARROW));
}
