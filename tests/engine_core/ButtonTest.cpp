// The engine's image and canvas buttons and button frames on a started scene.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/core/ButtonFrame.h"
#include "engine/core/CanvasButton.h"
#include "engine/core/CanvasEntity.h"
#include "engine/core/ImageButton.h"
#include "engine/core/InputRouter.h"
#include "platform/media/BuiltinModules.h"
#include "platform/media/SystemSound.h"
#include "platform/base/Gbk.h"
#include "tests/engine_core/TestScene.h"

using namespace vinq::core;
using vinq::media::TakeSystemSoundRecord;

namespace {

using Record = std::vector<std::string>;

// The system sound calls made since the last look, without their outcome: whether a sound is
// there to be played depends on what else the test program has registered.
Record SoundCallsMade()
{
    Record calls = TakeSystemSoundRecord();
    // A call recorded without an arrow stays whole: find then gives npos, and substr takes
    // everything up to the end.
    for (std::string& call : calls)
        call = call.substr(0, call.find(" -> "));
    return calls;
}

// The event as the router delivers it: its code with a fresh input state, or the data given.
void DeliverTo(Control* button, unsigned code, int key, void* data = nullptr)
{
    // The default state lives on this stack frame, so it is valid only while OnEvent runs. The key
    // is written to it even when data is given, but then the button gets data instead and the key
    // goes unused.
    InputState state;
    state.keyDown = key;
    EventRecord event { code, data ? data : &state, 0, false };
    button->OnEvent(&event);
}

int ClicksOf(const RecordingControl* target, unsigned code)
{
    // The comparison adds 1 for a match and 0 otherwise, so events with other codes, such as those
    // from setup, do not disturb the count.
    int n = 0;
    for (const EventRecord& e : target->events)
        n += e.code == code;
    return n;
}

// Puts an ImageButton with a four-frame image on the scene and has it report its clicks to a
// separate RecordingControl. Tests feed events to the button, then read the frame shown from its
// image and the clicks from the target's event list.
class Buttons : public HeadlessScene {
protected:
    static constexpr int kFrameHeight = 12;
    static constexpr unsigned kClickCode = 210500;

    void SetUp() override
    {
        HeadlessScene::SetUp();
        RegisterPpsImage(scratch, "button", 30, kFrameHeight, { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF808080 }, {});
        // The target has to exist before the button, because NewButton hands the target's control
        // id to Create.
        target = ControlAt(10, 10, 4, 4, {});
        button = NewButton("button");
        // Drops whatever was recorded during setup, so that a test's first look at the sound
        // record holds its own calls and nothing else.
        TakeSystemSoundRecord();
    }
    ImageButton* NewButton(const char* image)
    {
        auto* b = AddControlObject(manager(), new ImageButton(&scene));
        b->Init();
        // Clicks leave the button as kClickCode addressed to the target's id, which is how Clicks
        // can tell them from the input events the button itself receives.
        b->Create(image, kClickCode, nullptr, target->GetControlId());
        return b;
    }
    // Goes straight to OnEvent and past the router, so no hit test filters the event first. A
    // button that is hidden or parked still gets it, and any refusal seen in a test is the
    // button's own.
    void Deliver(unsigned code, int key = 0) { DeliverTo(button, code, key); }
    int Clicks() const { return ClicksOf(target, kClickCode); }

    RecordingControl* target { nullptr };
    ImageButton* button { nullptr };
};

} // namespace

TEST_F(Buttons, CreateParksTheImageOffScreenWithATextCanvasLinkedOverIt)
{
    ImageEntity* image = button->GetImageEntity();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetRenderLayer(), 4);
    EXPECT_EQ(image->GetX(), BUTTON_PARKED);
    EXPECT_EQ(image->GetY(), BUTTON_PARKED);
    EXPECT_EQ(image->GetWidth(), 30);
    EXPECT_EQ(image->GetHeight(), kFrameHeight);
    EXPECT_EQ(button->GetEntityId(), image->GetId());
    CanvasEntity* text = button->GetTextCanvas();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetParent(), image);
    // This has to be an ASSERT, since the next line reads through the link pointer.
    ASSERT_NE(image->GetLink(0), nullptr);
    EXPECT_EQ(image->GetLink(0)->flags, BUTTON_TEXT_LINK);
    EXPECT_EQ(text->GetWidth(), 30);
    EXPECT_EQ(text->GetHeight(), kFrameHeight);
    ControlRecord* record = button->GetControlRecord();
    // These entries carry their own index as value and name the button as target, so the input
    // comes back to the button itself. It then decides what to show and what to pass on to the
    // click target.
    for (int code : { 2, 3, 4, 5, 8 }) {
        ASSERT_NE(record->GetState(code), nullptr) << code;
        EXPECT_EQ(record->GetState(code)->value, code);
        EXPECT_EQ(record->GetState(code)->target, button->GetControlId());
    }
    EXPECT_EQ(record->GetState(10), nullptr);
}

TEST_F(Buttons, EachEventShowsItsStateFrameAndAClickSendsTheRecordOnce)
{
    // The cases run in order on one button, and clicks is a running total. Releasing the left
    // button leaves it at 0, the separate INPUT_CLICK raises it to 1, and the later cases show
    // that nothing adds a second click.
    struct Case {
        unsigned code;
        int frame;
        int clicks;
    } cases[] = {
        { INPUT_ENTER, BUTTON_HOVER, 0 },
        { INPUT_LEFT_DOWN, BUTTON_PRESSED, 0 },
        { INPUT_LEFT_UP, BUTTON_HOVER, 0 },
        { INPUT_CLICK, BUTTON_HOVER, 1 },
        { INPUT_LEAVE, BUTTON_NORMAL, 1 },
        { EVENT_CONTROL_DISABLED, BUTTON_DISABLED, 1 },
        { EVENT_CONTROL_ENABLED, BUTTON_NORMAL, 1 },
    };
    for (const Case& c : cases) {
        Deliver(c.code);
        EXPECT_EQ(button->GetImageEntity()->GetFrame(), c.frame) << c.code;
        EXPECT_EQ(Clicks(), c.clicks) << c.code;
    }
    // The fresh input state has its pointer at 0, so the image leaves BUTTON_PARKED for x 0.
    Deliver(INPUT_DRAG);
    EXPECT_EQ(button->GetImageEntity()->GetX(), 0) << "a drag moves it to the pointer";
}

TEST_F(Buttons, TheShortcutKeyClicksOnlyAnEnabledShownButton)
{
    button->SetShortcutKey('Q');
    // Setup creates the button without calling Show, so the right key arrives here while it is
    // still hidden.
    Deliver(INPUT_KEY_DOWN, 'Q');
    EXPECT_EQ(Clicks(), 0) << "hidden";
    button->Show();
    Deliver(INPUT_KEY_DOWN, 'W');
    EXPECT_EQ(Clicks(), 0) << "another key";
    Deliver(INPUT_KEY_DOWN, 'Q');
    EXPECT_EQ(Clicks(), 1);
    // Disabling changes the frame at once, without an event from the test. The key that worked a
    // moment ago must then leave the total at 1.
    button->SetEnabled(0);
    EXPECT_EQ(button->GetImageEntity()->GetFrame(), BUTTON_DISABLED);
    Deliver(INPUT_KEY_DOWN, 'Q');
    EXPECT_EQ(Clicks(), 1) << "disabled";
}

TEST_F(Buttons, SoundValuesAreSystemSoundsFileNamesOrNothing)
{
    // With this module off, the button's sounds show up in the system sound record that the test
    // reads. The switch is not undone by the fixture, so the last line turns it back on; the
    // checks between are EXPECTs, which let a failing test still get there.
    PlatformEnableModule("bass.dll", FALSE);
    // Null and "0" both mean silence, a number such as "12" becomes the resource name #12, and
    // other text such as "click.wav" is played as a file.
    struct Case {
        const char* sound;
        Record record;
    } cases[] = {
        { nullptr, {} },
        { "0", {} },
        { "12", { "PlaySound resource [#12] 0x40015" } },
        { "click.wav", { "sndPlaySound file [click.wav] 0x20011" } },
    };
    for (const Case& c : cases) {
        // The middle value is the one heard on INPUT_ENTER. Enter arrives four times with no leave
        // between, and the sound is still played for both values that name one.
        button->SetSounds(nullptr, c.sound, nullptr);
        Deliver(INPUT_ENTER);
        EXPECT_EQ(SoundCallsMade(), c.record) << (c.sound ? c.sound : "none");
    }
    // The first value belongs to the press. The third is null, so the leave adds nothing and the
    // record holds one call.
    button->SetSounds("7", nullptr, nullptr);
    Deliver(INPUT_LEFT_DOWN);
    Deliver(INPUT_LEAVE);
    EXPECT_EQ(TakeSystemSoundRecord().size(), 1u) << "press plays the first sound; leave has none";
    PlatformEnableModule("bass.dll", TRUE);
}

TEST_F(Buttons, SetImageKeepsTheFrameShownAndTheTagIsText)
{
    // The second image has another size but also four frames, so the pressed frame exists in both
    // and can be carried over.
    RegisterPpsImage(scratch, "button2", 20, 8, { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF808080 }, {});
    Deliver(INPUT_LEFT_DOWN);
    button->SetImage("button2");
    EXPECT_EQ(button->GetImageEntity()->GetFrame(), BUTTON_PRESSED);
    button->SetTag("出牌");
    EXPECT_STREQ(button->GetTag(), "出牌");
}

TEST_F(Buttons, DestroyingTheImageTakesTheButtonAndFreesItsOwnedData)
{
    // Counted before the user data is allocated, so getting the same number back at the end proves
    // that the block was freed with the button.
    int blocks = CountEngineBlocks();
    button->SetUserData(NewEngineBlock(16), 1);
    int controls = manager().GetControlCount();
    // The entity is destroyed, not the control, and the control goes with it. From here on the
    // test asks the manager and leaves the button pointer alone.
    manager().DestroyEntity(button->GetEntityId());
    EXPECT_EQ(manager().GetControlCount(), controls - 1);
    EXPECT_EQ(CountEngineBlocks(), blocks);
}

TEST_F(Buttons, FramesFindTheirButtonsAndReportAnIndexOutOfRange)
{
    // Notes the indices for which the frame asks for a button to be made, and makes none, so that
    // a lookup that finds nothing can be told from one that was never passed on.
    struct MakingFrame : BUTTONFRAME {
        using BUTTONFRAME::BUTTONFRAME;
        ControlRecord* MakeButton(int index) override
        {
            asked.push_back(index);
            return nullptr;
        }
        std::vector<int> asked;
    } frame(&scene);
    frame.count = 2;
    // Item 0 knows its control id but has no record yet: GetButton finds the record by id and
    // stores it in the item. Item 1 has id 0, so the frame calls MakeButton(1) and returns its
    // null.
    frame.items = { { button->GetControlId(), nullptr }, { 0, nullptr } };
    EXPECT_EQ(frame.GetButton(0), button->GetControlRecord());
    EXPECT_EQ(frame.items[0].record, button->GetControlRecord());
    EXPECT_EQ(frame.GetButton(1), nullptr);
    EXPECT_EQ(frame.asked, std::vector<int> { 1 });
    scene.SetEngineLogging(1);
    int before = GameLogCount("BUTTONFRAME::GetButton错误,一个越界的请求");
    // With a count of 2 the valid indices are 0 and 1, so 2 and -1 lie just outside at either end.
    // Each adds one log line, and neither reaches MakeButton: asked still holds its single entry.
    EXPECT_EQ(frame.GetButton(2), nullptr);
    EXPECT_EQ(frame.GetButton(-1), nullptr);
    EXPECT_EQ(GameLogCount("BUTTONFRAME::GetButton错误,一个越界的请求") - before, 2);
    EXPECT_EQ(frame.asked.size(), 1u);
}

TEST_F(Buttons, CodeSixtySevenBringsTheFramesImageButtonsBack)
{
    ImageButton* second = NewButton("button");
    // Both buttons start out tinted and disabled, so whatever differs between them afterwards
    // comes from the event alone.
    for (ImageButton* b : { button, second }) {
        b->GetImageEntity()->SetTint(0x808080);
        b->SetEnabled(0);
        EXPECT_EQ(b->GetImageEntity()->GetFrame(), BUTTON_DISABLED);
    }
    BUTTONFRAME frame(&scene);
    // The count is deliberately smaller than the item list. The reset goes by count, so it handles
    // item 0 and leaves item 1 tinted and disabled.
    frame.count = 1;
    frame.items = { { button->GetControlId(), nullptr }, { second->GetControlId(), nullptr } };
    scene.HandleSystemEvent(SYSTEM_MESSAGE_BOX_RESET, &frame, 0);
    EXPECT_EQ(button->GetImageEntity()->GetTint(), 0u);
    EXPECT_TRUE(button->IsClickable());
    EXPECT_EQ(button->GetImageEntity()->GetFrame(), BUTTON_NORMAL) << "enabled, then its leave entry";
    EXPECT_FALSE(second->IsClickable()) << "beyond the frame's count";
    EXPECT_EQ(second->GetImageEntity()->GetTint(), 0x808080u);
}

namespace {

// Same arrangement for a CanvasButton: a 40 by 20 button at (60, 60) whose clicks go to a
// RecordingControl. Its look is read from the canvas opacity, since there are no image frames to
// compare.
class CanvasButtons : public HeadlessScene {
protected:
    static constexpr unsigned kClickCode = 210600;
    static constexpr POINT kCentre { 60, 60 };

    void SetUp() override
    {
        HeadlessScene::SetUp();
        target = ControlAt(10, 10, 4, 4, {});
        button = AddControlObject(manager(), new CanvasButton(&scene));
        button->Create(target->GetControlId(), kClickCode, nullptr, kCentre.x, kCentre.y, 40, 20, 1);
        TakeSystemSoundRecord();
    }
    void Deliver(unsigned code, int key = 0, void* data = nullptr) { DeliverTo(button, code, key, data); }
    int Clicks() const { return ClicksOf(target, kClickCode); }
    double Opacity() const { return button->GetCanvas()->GetOpacity(); }

    RecordingControl* target { nullptr };
    CanvasButton* button { nullptr };
};

} // namespace

TEST_F(CanvasButtons, ANewButtonIsAShownCanvasAtNormalOpacityThatDiesWithItsButton)
{
    CanvasEntity* canvas = button->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetRenderLayer(), 4);
    EXPECT_EQ(canvas->GetX(), kCentre.x);
    EXPECT_EQ(canvas->GetWidth(), 40);
    EXPECT_TRUE(canvas->IsVisible());
    // Create sets both look bits yet leaves the opacity at 0.8. A later redraw with the same look
    // gives 1.0, because hover then wins.
    EXPECT_DOUBLE_EQ(Opacity(), 0.8);
    EXPECT_EQ(button->GetLook(), LOOK_HOVER | LOOK_NORMAL);
    EXPECT_EQ(button->GetControlRecord()->flags, 144);
    int controls = manager().GetControlCount();
    // The id is kept because the canvas pointer may not be followed once the control is gone;
    // looking the id up is the way to see that the canvas went too.
    int id = canvas->GetId();
    manager().DeleteControl(button->GetControlId());
    EXPECT_EQ(manager().FindEntity(id), nullptr) << "the control takes its canvas";
    EXPECT_EQ(manager().GetControlCount(), controls - 1);
}

TEST_F(CanvasButtons, RouterInputGivesHoverPressReleaseOpacitiesAndOneClick)
{
    InputRouter* router = scene.GetInputRouter();
    // The steps build on one another, and clicks is a running total. The release returns to 1.0
    // and not 0.8 because the pointer is still over the button.
    struct Step {
        const char* what;
        std::function<void()> act;
        double opacity;
        int clicks;
    } steps[] = {
        { "enter", [&] { router->OnMouseMove(kCentre.x, kCentre.y, 0); }, 1.0, 0 },
        { "press", [&] { router->OnLeftDown(kCentre.x, kCentre.y, 0); }, 0.3, 0 },
        { "release", [&] { router->OnLeftUp(kCentre.x, kCentre.y, 0); }, 1.0, 1 },
        { "leave", [&] { router->OnMouseMove(150, 140, 0); }, 0.8, 1 },
        { "press elsewhere, release over it", [&] {
             // The point (150, 140) is clear of the button, so this press does not belong to it.
             // Releasing over it gives the hover opacity but no click, and the total stays at 1.
             router->OnLeftDown(150, 140, 0);
             router->OnMouseMove(kCentre.x, kCentre.y, 0);
             router->OnLeftUp(kCentre.x, kCentre.y, 0);
         },
            1.0, 1 },
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_DOUBLE_EQ(Opacity(), s.opacity) << s.what;
        EXPECT_EQ(Clicks(), s.clicks) << s.what;
    }
}

TEST_F(CanvasButtons, DisabledOrHiddenButtonsIgnoreTheirShortcutKey)
{
    PlatformEnableModule("bass.dll", FALSE);
    button->SetShortcutKey('Z');
    // Sounds are numbers here, and the middle one is heard on the press, whereas ImageButton plays
    // its middle value on enter.
    button->SetSounds(0, 12, 0);
    // No Show is needed first, unlike with ImageButton: a new canvas button is already visible.
    Deliver(INPUT_KEY_DOWN, 'Z');
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(TakeSystemSoundRecord().size(), 1u) << "the press sound first";
    button->SetEnabled(0);
    EXPECT_DOUBLE_EQ(Opacity(), 0.3);
    EXPECT_TRUE(button->GetLook() & LOOK_PRESSED);
    Deliver(INPUT_KEY_DOWN, 'Z');
    EXPECT_EQ(Clicks(), 1) << "disabled";
    button->SetEnabled(1);
    EXPECT_DOUBLE_EQ(Opacity(), 0.8);
    button->Hide();
    Deliver(INPUT_KEY_DOWN, 'Z');
    EXPECT_EQ(Clicks(), 1) << "hidden";
    // The record was emptied by the look above, so this covers both refused key presses and the
    // calls between them: none of them made a sound.
    EXPECT_TRUE(TakeSystemSoundRecord().empty());
    PlatformEnableModule("bass.dll", TRUE);
}

TEST_F(CanvasButtons, RedrawPaintsFaceBorderAndCaptionAndSetsTheOpacityOfTheLook)
{
    button->SetFaceColor(RGB(0, 0, 255), 0);
    button->SetBorderColor(RGB(255, 255, 255), 0);
    // No Redraw call stands between this and the pixel checks, so the setters themselves have
    // painted by then.
    button->SetCaption("出牌", 0, 0, 1, 0);
    const auto* buffer = button->GetCanvas()->GetBuffer();
    EXPECT_EQ(buffer->pixels[0] & 0xFFFFFFu, 0xFFFFFFu) << "the border";
    // Index width + 1 is the pixel (1, 1), the first one inside the one-pixel border. RGB(0, 0,
    // 255) is 0xFF0000 as a COLORREF but 0x0000FF in the buffer, where red and blue change places;
    // the mask leaves out the alpha.
    EXPECT_EQ(buffer->pixels[buffer->width + 1] & 0xFFFFFFu, 0x0000FFu) << "the face";
    EXPECT_DOUBLE_EQ(Opacity(), 1.0) << "look 3: hover wins over normal";
    // Redrawing while hidden drops the hover bit, so the opacity falls back from 1.0 to 0.8.
    button->Hide();
    button->Redraw();
    EXPECT_EQ(button->GetLook(), LOOK_NORMAL);
    EXPECT_DOUBLE_EQ(Opacity(), 0.8) << "hidden and clickable";
}

TEST_F(CanvasButtons, ACaptionIsKeptWithinItsFieldOnACharacterBoundary)
{
    // The single byte in front shifts the two-byte characters to odd offsets, so a cut at an even
    // length would split one. The longest whole text within 255 bytes is 1 + 127 * 2 = 255.
    std::string caption(1, 'x');
    while (caption.size() < 400)
        caption += "王";
    button->SetCaption(caption.c_str(), 0, 0, 0, 0);
    size_t length = std::strlen(button->GetCaption());
    EXPECT_LE(length, 255u);
    // GbkCutLength gives back the full length only when the text ends on a whole character.
    EXPECT_EQ(GbkCutLength(button->GetCaption(), length), length) << "no half character at the end";
    Deliver(CANVAS_BUTTON_CAPTION, 0, const_cast<char*>("过"));
    EXPECT_STREQ(button->GetCaption(), "过");
}

TEST_F(CanvasButtons, StateSnapshotsAndUserDataTravelThroughTheirEvents)
{
    button->SetCaption("要", 0, 0, 0, 0);
    button->SetFaceColor(0x123456, 0);
    CanvasButtonState saved;
    Deliver(CANVAS_BUTTON_SAVE_STATE, 0, &saved);
    button->SetCaption("不要", 0, 0, 0, 0);
    // Changed after the save, like the caption, so that loading has two different kinds of value
    // to put back.
    button->SetCloseOnClick(1);
    Deliver(CANVAS_BUTTON_LOAD_STATE, 0, &saved);
    EXPECT_STREQ(button->GetCaption(), "要");
    EXPECT_EQ(button->GetCloseOnClick(), 0);
    EXPECT_EQ(saved.backColour, 0x123456u);

    int blocks = CountEngineBlocks();
    button->SetUserData(NewEngineBlock(8), 8);
    // Seven letters and the terminator fill the 8-byte block exactly, so the text read back is
    // complete and terminated.
    char in[8] = "abcdefg";
    char out[8] {};
    Deliver(CANVAS_BUTTON_SET_USER_DATA, 0, in);
    Deliver(CANVAS_BUTTON_GET_USER_DATA, 0, out);
    EXPECT_STREQ(out, "abcdefg");
    manager().DestroyEntity(button->GetEntityId());
    EXPECT_EQ(CountEngineBlocks(), blocks) << "the user data goes with the button";
}
