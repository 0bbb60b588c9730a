// The engine message box and its buttons, text messages with their fades, system codes 67
// and 88, the debug chat commands and the debug overlay, on a started scene driven through
// the input router and the manual clock.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/CanvasButton.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextRenderer.h"
#include "engine/script/ScriptEngine.h"
#include "platform/base/Gbk.h"
#include "tests/engine_core/ApplyTestUtil.h"

using namespace vinq::core;

namespace {

constexpr unsigned kOk = 4001;
constexpr unsigned kCancel = 4002;
constexpr const char* kText = "你好世界测试一下";

class MessageBoxes : public AppliesTest {
protected:
    void SetUp() override
    {
        AppliesTest::SetUp();
        baseEntities = manager().GetEntityCount();
        baseControls = manager().GetControlCount();
        baseObjects = manager().GetObjectCount();
    }
    int LineHeight() const
    {
        TextStyle style;
        GameBaseSystem::GetTextRenderer()->GetStyle(&style);
        return style.size;
    }
    CanvasEntity* Message(int flags, int duration = 1000)
    {
        return scene.ShowTextMessage(kText, flags, duration, 100, 75, 100, 80, kOk, kCancel, receiver->GetControlId());
    }
    static MessageBoxButton* ButtonOf(ObjectManager& m, Entity* canvas)
    {
        ControlRecord* record = canvas ? m.FindControl(canvas->GetBoundControlId()) : nullptr;
        return record ? dynamic_cast<MessageBoxButton*>(record->owner) : nullptr;
    }
    void ClickAt(int x, int y)
    {
        InputRouter* router = scene.GetInputRouter();
        router->OnMouseMove(x, y, 0);
        router->OnLeftDown(x, y, 0);
        router->OnLeftUp(x, y, 0);
    }
    std::vector<unsigned> Clicks() const
    {
        std::vector<unsigned> codes;
        for (const EventRecord& e : receiver->events)
            if (e.code == kOk || e.code == kCancel)
                codes.push_back(e.code);
        return codes;
    }
    void ExpectBaseline()
    {
        EXPECT_EQ(manager().GetEntityCount(), baseEntities);
        EXPECT_EQ(manager().GetControlCount(), baseControls);
        EXPECT_EQ(manager().GetObjectCount(), baseObjects);
    }

    int baseEntities { 0 };
    int baseControls { 0 };
    int baseObjects { 0 };
};

} // namespace

TEST_F(MessageBoxes, TwoButtonsSitAtAThirdAndTwoThirdsAboveTheBoxWhichIsALineTallerThanItsBuffer)
{
    CanvasEntity* box = Message(MESSAGE_BOX_OK | MESSAGE_BOX_CANCEL);
    ASSERT_NE(box, nullptr);
    int lh = LineHeight();
    ASSERT_EQ(lh, 20);
    const auto* buffer = box->GetBuffer();
    EXPECT_EQ(buffer->width, 8 * lh) << "the text's width";
    EXPECT_EQ(buffer->height, lh + 2 * lh) << "a line of text and two for the buttons";
    EXPECT_EQ(box->GetWidth(), buffer->width);
    EXPECT_EQ(box->GetHeight(), buffer->height + lh);
    EXPECT_GE(box->GetLayer(), 10000);
    EXPECT_LE(box->GetLayer(), 19999);
    ControlRecord* record = manager().FindControl(box->GetBoundControlId());
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->GetState(INPUT_DRAG), nullptr);
    EXPECT_EQ(record->GetState(INPUT_DRAG)->value, SYSTEM_MOVE_BY_POINTER);
    EXPECT_EQ(record->GetState(INPUT_DRAG)->target, 0);

    ASSERT_EQ(box->GetChildCount(), 2);
    struct Expected {
        int x;
        const char* caption;
    } expected[] = { { buffer->width / 3 + box->GetLeft(), "确定" }, { 2 * buffer->width / 3 + box->GetLeft(), "取消" } };
    for (int i = 0; i < 2; ++i) {
        Entity* canvas = box->GetChild(i);
        MessageBoxButton* button = ButtonOf(manager(), canvas);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(box->GetLink(i)->flags, 0x1802F);
        EXPECT_EQ(canvas->GetX(), expected[i].x) << i;
        EXPECT_EQ(canvas->GetY(), box->GetBottom() - lh) << i;
        EXPECT_EQ(canvas->GetWidth(), 3 * lh);
        EXPECT_EQ(canvas->GetHeight(), 2 * lh);
        EXPECT_EQ(canvas->GetLayer(), box->GetLayer() + 1);
        EXPECT_STREQ(button->GetCaption(), expected[i].caption);
        EXPECT_EQ(button->GetCloseOnClick(), 1);
        EXPECT_TRUE(canvas->IsVisible());
    }
}

TEST_F(MessageBoxes, ClickingEitherButtonSendsItsCodeAndRemovesTheBoxAndBothButtons)
{
    for (int which : { 0, 1 }) {
        receiver->events.clear();
        CanvasEntity* box = Message(MESSAGE_BOX_OK | MESSAGE_BOX_CANCEL);
        ASSERT_NE(box, nullptr);
        int boxId = box->GetId();
        Entity* canvas = box->GetChild(which);
        ClickAt(canvas->GetX(), canvas->GetY());
        EXPECT_EQ(Clicks(), std::vector<unsigned> { which ? kCancel : kOk });
        EXPECT_NE(manager().FindEntity(boxId), nullptr) << "the close waits for the queue";
        scene.DispatchEvents();
        EXPECT_EQ(manager().FindEntity(boxId), nullptr);
        RunFor(100);
        ExpectBaseline();
    }
}

TEST_F(MessageBoxes, ABoxDestroyedBeforeItsCloseIsReachedIsNotTouchedAgain)
{
    CanvasEntity* box = Message(MESSAGE_BOX_OK);
    Entity* ok = box->GetChild(0);
    ClickAt(ok->GetX(), ok->GetY());
    ClickAt(ok->GetX(), ok->GetY());
    manager().DestroyEntity(box->GetId());
    scene.DispatchEvents();
    RunFor(100);
    ExpectBaseline();
}

TEST_F(MessageBoxes, OkAloneIsCentredAndFlagsZeroGiveNoButton)
{
    CanvasEntity* box = Message(MESSAGE_BOX_OK);
    ASSERT_EQ(box->GetChildCount(), 1);
    EXPECT_EQ(box->GetChild(0)->GetX(), box->GetX());
    CanvasEntity* plain = Message(0);
    EXPECT_EQ(plain->GetChildCount(), 0);
    EXPECT_EQ(plain->GetBuffer()->height, LineHeight());
    EXPECT_EQ(plain->GetHeight(), 2 * LineHeight());
}

TEST_F(MessageBoxes, DraggingTheBoxMovesItWithItsButtons)
{
    CanvasEntity* box = Message(MESSAGE_BOX_OK);
    Entity* ok = box->GetChild(0);
    int x = box->GetX(), y = box->GetY(), okX = ok->GetX();
    InputRouter* router = scene.GetInputRouter();
    router->OnMouseMove(box->GetLeft() + 3, box->GetTop() + 3, 0);
    router->OnLeftDown(box->GetLeft() + 3, box->GetTop() + 3, 0);
    router->OnMouseMove(box->GetLeft() + 13, box->GetTop() + 8, 0);
    scene.DispatchEvents();
    EXPECT_EQ(box->GetX(), x + 10);
    EXPECT_EQ(box->GetY(), y + 5);
    EXPECT_EQ(ok->GetX(), okX + 10);
}

TEST_F(MessageBoxes, TwoBoxesDrawBetweenTenAndTwentyThousandWithTheirButtonsOneAbove)
{
    for (int i = 0; i < 2; ++i) {
        CanvasEntity* box = Message(MESSAGE_BOX_OK);
        EXPECT_GE(box->GetLayer(), 10000);
        EXPECT_LE(box->GetLayer(), 19999);
        EXPECT_EQ(box->GetChild(0)->GetLayer(), box->GetLayer() + 1);
    }
}

TEST_F(MessageBoxes, FadeStepsFollowTheDuration)
{
    struct Case {
        int duration;
        int stepPercent;
    } cases[] = { { 500, -10 }, { 999, -10 }, { 1000, -10 }, { 2000, -5 }, { 10000, -1 }, { 20000, -1 } };
    for (const Case& c : cases) {
        CanvasEntity* box = Message(0, c.duration);
        RunFor(400);
        double before = box->GetOpacity();
        RunFor(scene.GetFrameInterval());
        EXPECT_NEAR(box->GetOpacity() - before, c.stepPercent / 100.0, 1e-9) << c.duration;
        manager().DestroyEntity(box->GetId());
    }
}

TEST_F(MessageBoxes, WithoutButtonsTheMessageFadesInThenOutAndIsDestroyed)
{
    CanvasEntity* box = Message(0, 2000);
    int id = box->GetId();
    EXPECT_TRUE(box->IsVisible());
    EXPECT_DOUBLE_EQ(box->GetOpacity(), 0.1);
    RunFor(9 * scene.GetFrameInterval() + 10);
    EXPECT_NEAR(box->GetOpacity(), 1.0, 1e-9);
    RunFor(25 * scene.GetFrameInterval());
    EXPECT_EQ(manager().FindEntity(id), nullptr);
    ExpectBaseline();
}

TEST_F(MessageBoxes, WithButtonsTheMessageStaysUntilOkIsClicked)
{
    CanvasEntity* box = Message(MESSAGE_BOX_OK, 2000);
    int id = box->GetId();
    RunFor(3000);
    ASSERT_NE(manager().FindEntity(id), nullptr);
    EXPECT_NEAR(box->GetOpacity(), 1.0, 1e-9);
    Entity* ok = box->GetChild(0);
    ClickAt(ok->GetX(), ok->GetY());
    scene.DispatchEvents();
    EXPECT_EQ(manager().FindEntity(id), nullptr);
    RunFor(100);
    ExpectBaseline();
}

TEST_F(MessageBoxes, MinusAThousandCentresTheMessageOnTheLogicalScreen)
{
    scene.SetLogicalSize(nullptr, 0, 0, 0);
    CanvasEntity* box = scene.ShowTextMessage(kText, 0, 1000, TEXT_MESSAGE_CENTRE, TEXT_MESSAGE_CENTRE, 100, 80, 0,
        0, 0);
    EXPECT_EQ(box->GetX(), scene.GetLogicalWidth() / 2);
    EXPECT_EQ(box->GetY(), scene.GetLogicalHeight() / 2);
}

TEST_F(MessageBoxes, ALongTextIsCutWithinItsFieldOnACharacterBoundary)
{
    std::string text(1, 'a');
    while (text.size() < 1100)
        text += "牌";
    // A field of 1024 holds 1023 bytes: 'a' and 511 characters, never half of the 512th.
    CanvasEntity* box = scene.ShowTextMessage(text.c_str(), 0, 1000, 100, 75, 100, 80, 0, 0, 0);
    ASSERT_NE(box, nullptr);
    TextStyle style;
    GameBaseSystem::GetTextRenderer()->GetStyle(&style);
    int width = 0, height = 0;
    std::string cut = text.substr(0, 1023);
    GameBaseSystem::GetTextRenderer()->MeasureText(0, 0, cut.c_str(), &width, &height);
    EXPECT_EQ(box->GetBuffer()->width, width);
}

TEST_F(MessageBoxes, CodeEightyEightShowsThePostedTextAndFreesIt)
{
    int blocks = CountEngineBlocks();
    int entities = manager().GetEntityCount();
    scene.PostTextMessage("脚本出错了");
    EXPECT_EQ(CountEngineBlocks(), blocks + 1);
    scene.DispatchEvents();
    EXPECT_EQ(CountEngineBlocks(), blocks) << "the text is freed";
    EXPECT_EQ(manager().GetEntityCount(), entities + 2) << "the box and its OK button";
}

TEST_F(MessageBoxes, TextsStillQueuedAtShutdownAreFreed)
{
    int blocks = CountEngineBlocks();
    scene.PostTextMessage("没人看的消息");
    scene.SystemShutdown();
    EXPECT_EQ(CountEngineBlocks(), blocks);
}

TEST_F(MessageBoxes, CodeSixtySevenWithoutAFrameDoesNothing)
{
    EXPECT_EQ(scene.HandleSystemEvent(SYSTEM_MESSAGE_BOX_RESET, nullptr, 0), 0);
}

TEST_F(MessageBoxes, DebugCommandsAreWholeCaseSensitiveTexts)
{
    struct Case {
        const char* text;
        int answer;
        int logging;
        int fps;
        int area;
    } cases[] = {
        { "/logon", 1, 1, 0, 0 },
        { "/showfps", 1, 1, 1, 0 },
        { "/show invalidatearea", 1, 1, 1, 1 },
        { "/hidefps", 1, 1, 0, 1 },
        { "/hide invalidatearea", 1, 1, 0, 0 },
        { "/logoff", 1, 0, 0, 0 },
        { "/SHOWFPS", 0, 0, 0, 0 },
        { "/showfps now", 0, 0, 0, 0 },
        { "/showfps ", 0, 0, 0, 0 },
        { "showfps", 0, 0, 0, 0 },
        { "", 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scene.RunDebugCommand(c.text), c.answer) << c.text;
        EXPECT_EQ(scene.IsEngineLogging(), c.logging) << c.text;
        EXPECT_EQ(scene.IsFrameTimeShown(), c.fps) << c.text;
        EXPECT_EQ(scene.IsInvalidatedAreaShown(), c.area) << c.text;
    }
    EXPECT_EQ(scene.RunDebugCommand(nullptr), 0);
}

TEST_F(MessageBoxes, ThePanelsShowTheEnginesCountsAndTheScreensSizes)
{
    scene.RunDebugCommand("/showsystem");
    ASSERT_EQ(scene.messageBoxTexts.size(), 1u);
    std::string expected = "<rightmargin=20;leftmargin=20>";
    const std::pair<const char*, int> figures[] = {
        { "实体", manager().GetEntityCount() - 2 },
        { "控件", manager().GetControlCount() - 2 },
        { "动画申请", 0 },
        { "资源", ResourceManager::Instance()->GetResourceCount() },
        { "调色板", ResourceManager::Instance()->GetPaletteCount() },
        { "核心类", manager().GetObjectCount() - 1 },
        { "系统内存", ResourceManager::Instance()->GetBlockBytes() },
        { "消息", 0 },
        { "音效", ResourceManager::Instance()->GetSampleCount() },
        { "加载脚本", scene.GetScriptEngine()->GetLoadedCount() },
        { "运行脚本", 0 },
    };
    for (const auto& [label, figure] : figures)
        expected += std::string(" ") + label + "：<color=255>" + std::to_string(figure) + "<color=16777215;break>";
    EXPECT_EQ(scene.messageBoxTexts[0], expected) << "counted before the panel's own box and button";

    scene.RunDebugCommand("/showgameset");
    ASSERT_EQ(scene.messageBoxTexts.size(), 2u);
    auto figure = [](int v) { return "/c(255)" + std::to_string(v) + "/c(16777215)/n"; };
    EXPECT_EQ(scene.messageBoxTexts[1], "屏幕逻辑宽度:" + figure(scene.GetLogicalWidth()) + " 屏幕逻辑高度:"
            + figure(scene.GetLogicalHeight()) + "\t屏幕设备宽度:" + figure(scene.GetDeviceWidth())
            + " 屏幕设备高度:" + figure(scene.GetDeviceHeight()) + " 鼠标移动速度:" + figure(scene.GetEdgeScrollStep()));
}

TEST_F(MessageBoxes, ThePanelsAndTheOtherCommandsAct)
{
    int entities = manager().GetEntityCount();
    EXPECT_EQ(scene.RunDebugCommand("/showsystem"), 1);
    EXPECT_EQ(manager().GetEntityCount(), entities + 2);
    EXPECT_EQ(scene.RunDebugCommand("/showgameset"), 1);
    EXPECT_EQ(manager().GetEntityCount(), entities + 4);
    EXPECT_EQ(scene.RunDebugCommand("/invalidate fullscreen"), 1);
    EXPECT_EQ(scene.RunDebugCommand("/invalidate need"), 1);
    EXPECT_EQ(scene.RunDebugCommand("/brightmote"), 1);
    EXPECT_EQ(scene.Count("OnBrightmote"), 1);
}
