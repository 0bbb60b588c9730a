/*
 * Builds the result panel of a hand once, off screen, and fills it anew each time it is shown.
 * Init creates the images, buttons and clock and links them to the canvas so that they move with
 * it. ShowResult draws a row for each placed chair, shows the parts that apply and starts the
 * flights of the bonus seals; their end posts an event back to this control, and OnEvent then
 * swaps in the small seals and allows dragging again. Level-up images and badges are indexed by
 * row, bonus markers by chair. Hide must put away each part, since the next result reuses them.
 */
#include "game/ResultPanel.h"

#include <cmath>
#include <cstdio>

#include "engine/core/ApplyKinds.h"
#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/InputRouter.h"
#include "game/CardApp.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "game/TableScene.h"

using namespace vinq::game;

namespace {

constexpr COLORREF NO_TINT = 0xFF00FF;
constexpr int PANEL_Z = 100000;
// Showing and hiding is not among these flags, so ShowResult and Hide switch each linked part on
// and off themselves.
constexpr int PANEL_LINK = vinq::core::LINK_MOVE | vinq::core::LINK_DEPTH | vinq::core::LINK_COMMIT;
// A COLORREF is 0x00BBGGRR, so this is full red and green: yellow, against white for the other
// rows.
constexpr COLORREF OWN_ROW_COLOUR = 0xFFFF;
constexpr COLORREF ROW_COLOUR = 0xFFFFFF;
constexpr int BONUS_SIZE = 160;
constexpr int BONUS_SMALL_SIZE = 32;
constexpr int BONUS_SHRINK_STEP = 4;
constexpr unsigned BONUS_SHOW_MS = 1000;
constexpr int BONUS_DONE_DELAY = 30;

constexpr const char* kAImages[A_STATE_COUNT] = { "A必打", "过A失败", "过A成功" };

// The panel's own coordinates before it moves to the centre.
constexpr int BUILD_X = PARKED;
constexpr int BUILD_Y = PARKED;

// k counts from 0 while GetRows counts from 1, so the parts of row r stand at RowY(r - 1).
int RowY(int k) { return BUILD_Y - 30 + RESULT_ROW_SPACING * k; }

} // namespace

CanvasEntity* ResultPanel::GetCanvas() const { return static_cast<CanvasEntity*>(BoundEntity()); }

ImageEntity* ResultPanel::MarkerImage(int chair) const
{
    return m_scene->GetObjectManager().FindImageEntity(m_bonusMarkers[chair]->GetEntityId());
}

void ResultPanel::Link(Entity* child) { m_scene->LinkChild(GetCanvas(), child, PANEL_LINK); }

void ResultPanel::Init()
{
    TableScene& scene = *m_scene;
    CanvasEntity* canvas = scene.CreateCanvas(4, BUILD_X, BUILD_Y, RESULT_PANEL_WIDTH, RESULT_PANEL_HEIGHT, NO_TINT);
    canvas->SetLayer(PANEL_Z);
    canvas->Commit();
    Bind(canvas);
    SetStateImage(vinq::core::INPUT_DRAG, 0, nullptr);

    const ImageRef tipFrame = scene.GetImageFrame("会员提示", 0);
    for (int k = 0; k < 4; ++k) {
        const int y = RowY(k);
        m_levelUps[k] = scene.CreateImage(4, BUILD_X + 140, y - 10, scene.GetImageFrame("升1级", 0));
        m_levelUps[k]->SetLayer(PANEL_Z + 1);
        m_levelUps[k]->Commit();
        Link(m_levelUps[k]);

        CanvasEntity* tip = scene.CreateCanvas(4, BUILD_X - 75, y - 20, tipFrame.width, tipFrame.height, NO_TINT);
        tip->SetLayer(PANEL_Z + 2);
        tip->DrawImage(0, 0, tipFrame, tipFrame.width, tipFrame.height, 0.0, 1.0, NO_TINT);
        tip->SetFont(16, 400, "宋体");
        tip->SetTextColor(0xFFFFFF);
        tip->Commit();
        Link(tip);
        m_tips[k] = tip;

        // The object manager is handed the control; the panel keeps a plain pointer and reaches
        // the image through MarkerImage.
        auto* marker = new Control();
        scene.GetObjectManager().AddOwnedObject(marker);
        ImageEntity* seal = scene.CreateImage(4, BUILD_X, BUILD_Y, scene.GetImageFrame("减免160", 0));
        seal->SetLayer(PANEL_Z + 1);
        seal->Commit();
        marker->Bind(seal);
        // The pointer entering or leaving seal k raises the show or hide event with tip k
        // attached, so the handler needs no search for the tip.
        marker->GetControlRecord()->SetState(vinq::core::INPUT_ENTER, ID_BADGE_TIP_SHOW, 0, tip);
        marker->GetControlRecord()->SetState(vinq::core::INPUT_LEAVE, ID_BADGE_TIP_HIDE, 0, tip);
        Link(seal);
        m_bonusMarkers[k] = marker;

        auto* badge = new Control();
        scene.GetObjectManager().AddOwnedObject(badge);
        ImageEntity* badgeImage = scene.CreateImage(4, BUILD_X - 185, y - 10, scene.GetImageFrame("会员20", 0));
        badgeImage->SetLayer(PANEL_Z + 1);
        badgeImage->Commit();
        badge->Bind(badgeImage);
        badge->GetControlRecord()->SetState(vinq::core::INPUT_LEFT_DOWN, ID_RESULT_MEMBER_BADGE, 0, this);
        Link(badgeImage);
        m_badges[k] = badge;
    }

    m_quit = scene.CreateButton("退出游戏按钮", ID_LEAVE_FROM_RESULT, "", 4);
    m_continue = scene.CreateButton("继续游戏按钮", ID_CONTINUE_AFTER_RESULT, "", 4);
    m_quit->MoveTo(BUILD_X - 140, BUILD_Y + 115);
    m_continue->MoveTo(BUILD_X, BUILD_Y + 115);
    for (ImageButton* button : { m_quit, m_continue }) {
        button->SetLayer(PANEL_Z + 1);
        button->Hide();
        Link(button->GetImageEntity());
    }

    m_clock = new DigitClock(&scene);
    scene.GetObjectManager().AddOwnedObject(m_clock);
    m_clock->Setup(scene.GetImageFrame("Zorv数字23", 0), 10, 15, 20, 0,
        vinq::core::CLOCK_HIDE_LEADING_ZEROS | vinq::core::CLOCK_ALIGN_LEFT, nullptr);
    m_clock->SetLayer(PANEL_Z + 1);
    m_clock->MoveTo(BUILD_X + 110, BUILD_Y + 115);
    m_clock->SetValue(RESULT_COUNTDOWN_SECONDS);
    m_clock->Hide();
    Link(m_clock->GetFrame());
    m_countdown = RESULT_COUNTDOWN_SECONDS;

    for (int i = 0; i < A_STATE_COUNT; ++i) {
        m_aImages[i] = scene.CreateImage(4, BUILD_X + 130, BUILD_Y - 95, scene.GetImageFrame(kAImages[i], 0));
        m_aImages[i]->SetLayer(PANEL_Z + 1);
        m_aImages[i]->Commit();
        Link(m_aImages[i]);
    }
    // Everything above was placed around the parked centre; this one move takes the linked parts
    // to the middle of the screen together.
    MoveTo(scene.GetScreenWidth() / 2, scene.GetScreenHeight() / 2);
}

// The point lies straight below, left of, above or right of the panel's centre, by view 0 to 3.
// The distance comes from the screen's height for the side seats too: with a height of 768 it is
// 334, so a panel at (512, 384) gives (512, 718), (178, 384), (512, 50) and (846, 384). Without a
// canvas or a view the result is (0, 0).
POINT ResultPanel::GetSeatPoint(int chair) const
{
    const Entity* canvas = GetCanvas();
    const int view = ChairToView(chair);
    if (!canvas || view < 0)
        return POINT { 0, 0 };
    const int x = canvas->GetX();
    const int y = canvas->GetY();
    const int reach = m_scene->GetScreenHeight() / 2 - 50;
    switch (view) {
    case 0: return POINT { x, y + reach };
    case 1: return POINT { x - reach, y };
    case 2: return POINT { x, y - reach };
    default: return POINT { x + reach, y };
    }
}

// Places 1, 4, 2, 4 for chairs 0 to 3 give rows 1, 3, 2, 4; places 2, 1, 4, 3 stay as they are. A
// chair whose place is not valid gets 0, which the callers read as no row.
void ResultPanel::GetRows(int rows[4]) const
{
    // After a win by a pair of partners both losers have place 4: they take rows 3 and 4 by
    // chair order. A single 4 keeps its row, so no two rows meet.
    const HandResult* result = m_scene->GetTableData()->GetResultData();
    int fours = 0;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        fours += result->nPlaces[chair] == 4;
    int seen = 0;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        const int place = result->nPlaces[chair];
        rows[chair] = IsPlace(place) ? place : 0;
        if (place == 4 && fours == 2)
            rows[chair] = seen++ == 0 ? 3 : 4;
    }
}

void ResultPanel::ShowResult()
{
    TableScene& scene = *m_scene;
    CCardApp& app = *GetCardApp();
    CanvasEntity* canvas = GetCanvas();
    HandResult* result = scene.GetTableData()->GetResultData();
    TableSnapshot* table = scene.GetTableBlock();

    canvas->Clear();
    canvas->DrawImage(0, 0, scene.GetImageFrame("结果框", 0), 0, 0, 0.0, 1.0, NO_TINT);
    canvas->SetFont(15, 400, "宋体");
    // The table block takes over the new levels of all chairs here, also of those that get no row
    // below.
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        table->info.nLevels[chair] = result->nNewLevels[chair];

    int rows[4];
    GetRows(rows);
    const int own = app.GetChairNo();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        const int row = rows[chair];
        if (row == 0)
            continue;
        canvas->SetTextColor(chair == own ? OWN_ROW_COLOUR : ROW_COLOUR);
        const int y = row * RESULT_ROW_SPACING + 52;
        const SeatPanel* seat = scene.GetSeatPanel(chair);
        canvas->DrawText(POINT { 32, y }, seat ? seat->GetName() : "");
        char score[16];
        snprintf(score, sizeof score, "%d", result->round.nScoreChanges[chair]);
        canvas->DrawText(POINT { 168, y }, score);
        // The picture follows the place and not the row: two losers who share place 4 stand in
        // rows 3 and 4, but both show frame 3.
        canvas->DrawImage(260, row * RESULT_ROW_SPACING + 42, scene.GetImageFrame("结果名次", result->nPlaces[chair] - 1),
            49, 29, 0.0, 1.0, NO_TINT);
        const int gain = result->nLevelGains[chair];
        if (gain > 0) {
            char name[16];
            snprintf(name, sizeof name, "升%d级", gain);
            ImageEntity* levelUp = m_levelUps[row - 1];
            levelUp->SetImage(scene.GetImageFrame(name, 0), NO_TINT);
            levelUp->Show();
            levelUp->Commit();
            // Nothing here waits for this animation to end; Hide cancels it before it hides the
            // image.
            scene.ApplyAnimate(levelUp, vinq::core::ANIMATE_LOOPS, -1, 0, 0, 0, nullptr, 0);
        }
        if (app.IsChairMember(chair))
            m_badges[row - 1]->Show();
    }

    // The state counts from 1, so state 2 shows the second image of kAImages; 0 or a number beyond
    // the table shows none.
    if (m_aState >= 1 && m_aState <= A_STATE_COUNT) {
        m_aImages[m_aState - 1]->Show();
        m_aImages[m_aState - 1]->Commit();
    }
    canvas->BringToTop(0);
    MoveTo(scene.GetScreenWidth() / 2, scene.GetScreenHeight() / 2);
    Show();
    m_continue->Show();
    m_quit->Show();
    m_clock->Show();
    canvas->Commit();
    // This drops the drag state, so the panel stays where it is while the flights run, whose
    // targets are computed from its present position. OnEvent sets the state again when they are
    // over.
    GetControlRecord()->ClearStates();
    StartBonusFlights(rows);
}

// Places the large seals at their seats at once, then plays a timeline of three stages: a pause of
// BONUS_SHOW_MS, all flights with their shrinking side by side, and the closing event to this
// control. The stages are recorded between BeginEvent and EndEvent and start with PlayEvent. The
// closing event is recorded even when no seal flies, so dragging comes back in that case too.
void ResultPanel::StartBonusFlights(const int rows[4])
{
    TableScene& scene = *m_scene;
    CCardApp& app = *GetCardApp();
    const HandResult* result = scene.GetTableData()->GetResultData();
    const Entity* canvas = GetCanvas();
    bool flying[4] {};
    const unsigned timeline = scene.BeginEvent();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        const int bonus = result->nMemberBonus[chair];
        // A seal needs a member, a bonus other than 0 and a row to fly to; flying remembers the
        // choice for the second loop.
        if (!app.IsChairMember(chair) || bonus == 0 || rows[chair] == 0)
            continue;
        flying[chair] = true;
        CanvasEntity* tip = m_tips[chair];
        const ImageRef tipFrame = scene.GetImageFrame("会员提示", 0);
        tip->Clear();
        tip->DrawImage(0, 0, tipFrame, tipFrame.width, tipFrame.height, 0.0, 1.0, NO_TINT);
        // The clips are named for how they sound: a doubled win plays "Snd_reduce".
        tip->DrawText(POINT { 30, 30 }, bonus > 0 ? "Zeltor会员,双倍积分" : "Zeltor会员,输分减免");
        scene.GetObjectManager().GetSoundPlayer().PlaySoundFile(bonus > 0 ? "Snd_reduce" : "Snd_double");
        ImageEntity* seal = MarkerImage(chair);
        seal->SetImage(scene.GetImageFrame(bonus > 0 ? "加倍160" : "减免160", 0), NO_TINT);
        seal->SetSize(BONUS_SIZE, BONUS_SIZE);
        const POINT at = GetSeatPoint(chair);
        seal->MoveTo(at.x, at.y);
        seal->BringToTop(0);
        seal->Show();
        seal->Commit();
    }
    scene.ApplyDelay(BONUS_SHOW_MS, 0, nullptr, 0, 0);
    scene.EventThen();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        if (!flying[chair])
            continue;
        ImageEntity* seal = MarkerImage(chair);
        const int x = canvas->GetX();
        const int y = canvas->GetY() + rows[chair] * RESULT_ROW_SPACING - 73;
        const double dx = x - seal->GetX();
        const double dy = y - seal->GetY();
        // Shrinking from 160 to 32 by 4 takes 32 steps, and the distance is divided by the same
        // 32, so flight and shrinking end at about the same time: a distance of 320 gives a speed
        // of 10. The seal must already stand at its seat, since the distance is measured from
        // there.
        const int speed = static_cast<int>(std::sqrt(dx * dx + dy * dy)) / 32;
        scene.ApplyMoveTo(seal, 0, x, y, speed, 0, 0, nullptr, 0);
        scene.ApplyResize(seal, BONUS_SIZE, BONUS_SIZE, BONUS_SMALL_SIZE, BONUS_SMALL_SIZE, -BONUS_SHRINK_STEP,
            -BONUS_SHRINK_STEP, 0, 0, 0, nullptr, 0);
    }
    scene.EventThen();
    scene.ApplyPostEvent(BONUS_DONE_DELAY, ID_RESULT_PANEL_EVENT, nullptr, GetControlId(), 0);
    scene.EndEvent();
    scene.PlayEvent(timeline);
}

int ResultPanel::OnEvent(EventRecord* event)
{
    if (event->code == vinq::core::INPUT_DRAG) {
        const auto* pointer = static_cast<const InputState*>(event->data);
        // A drag is swallowed without moving anything while the panel is hidden or its entity is
        // being animated.
        if (pointer && IsVisible() && !m_scene->GetObjectManager().IsEntityAnimating(GetEntityId()))
            MoveBy(pointer->dx, pointer->dy);
        return 1;
    }
    if (event->code != ID_RESULT_PANEL_EVENT)
        return 0;
    SetStateImage(vinq::core::INPUT_DRAG, 0, nullptr);
    const HandResult* result = m_scene->GetTableData()->GetResultData();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        const int bonus = result->nMemberBonus[chair];
        if (!GetCardApp()->IsChairMember(chair) || bonus == 0)
            continue;
        ImageEntity* seal = MarkerImage(chair);
        // The seals have shrunk to 32 pixels by now; the image drawn for that size replaces the
        // scaled large one. A positive bonus takes the doubling image, a negative one the
        // reduction image, as at the start of the flight.
        seal->SetImage(m_scene->GetImageFrame(bonus > 0 ? "加倍32" : "减免32", 0), NO_TINT);
        seal->SetSize(BONUS_SMALL_SIZE, BONUS_SMALL_SIZE);
        seal->Commit();
    }
    return 1;
}

void ResultPanel::Hide()
{
    for (ImageEntity* levelUp : m_levelUps) {
        // The animation is cancelled first, because it would otherwise go on running on the hidden
        // image.
        m_scene->CancelEntityApplies(levelUp->GetId(), vinq::core::DESTROY_CANCEL_LEVEL, vinq::core::CANCEL_DROP);
        levelUp->Hide();
        levelUp->Commit();
    }
    for (int i = 0; i < 4; ++i) {
        m_badges[i]->Hide();
        m_bonusMarkers[i]->Hide();
        m_tips[i]->Hide();
        m_tips[i]->Commit();
    }
    m_countdown = 0;
    for (ImageEntity* image : m_aImages) {
        image->Hide();
        image->Commit();
    }
    m_quit->Hide();
    m_continue->Hide();
    m_clock->Hide();
    Control::Hide();
}
