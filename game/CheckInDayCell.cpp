/*
 * Builds one day's cell out of a background canvas and pieces linked to it, then switches those
 * pieces to match a reward. Init creates and places them and must run before Fill, Hide or
 * PlayReward, which use the pointers untested. Fill reduces the reward to a state from 0 to 2, and
 * that number selects the digit clock, the background picture and the frames of title and label.
 * PlayReward floats the silver the last Fill stored, on a clock of its own.
 */
#include "game/CheckInDayCell.h"

#include <cstdio>

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/Entity.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CheckInState.h"
#include "game/TableScene.h"

using namespace vinq::game;

namespace {

constexpr COLORREF NO_TINT = 0xFF00FF;
constexpr int CELL_Z = 20000;
constexpr int DIGIT_COUNT = 3;
constexpr int DIGIT_WIDTH = 18;
constexpr int DIGIT_HEIGHT = 32;
constexpr int CELL_DIGIT_FLAGS = 0x121;
// Pieces that move with the background but show only when the cell says so.
constexpr int CELL_PIECE_LINK = 0x18023;
// Pieces that also show and hide with it.
constexpr int CELL_FOLLOW_LINK = 0x1C06F;
constexpr int DAYS_WITH_TITLE = 5;
constexpr int FLOAT_RISE = 40;
constexpr int FLOAT_STEP_MS = 50;
// From full opacity to 0.0 this takes 50 steps, at 50 ms a step about 2.5 s.
constexpr double FLOAT_FADE_STEP = -0.02;

void Place(Entity* entity, int x, int y, int z)
{
    entity->MoveTo(x, y);
    entity->SetLayer(z);
    entity->Commit();
}

} // namespace

// A claimed reward stays claimed whatever the day or status. On day 3 with an OK status, the
// unclaimed reward for 3 days is claimable and those for 2 and 4 wait; with another status no
// unclaimed reward is claimable.
int vinq::game::CheckInCellStateOf(const CheckInReward& reward, int currentDay, int queryStatus)
{
    if (reward.bRewarded)
        return CELL_CLAIMED;
    if (reward.nContinueDays == currentDay && queryStatus == CHECKIN_STATUS_OK)
        return CELL_CLAIMABLE;
    return CELL_WAITING;
}

void CheckInDayCell::Init()
{
    const ImageRef frame = m_system->GetImageFrame("Sign_底框", 0);
    m_background = m_system->CreateCanvas(4, 0, 0, frame.width, frame.height, NO_TINT);
    m_background->DrawImage(0, 0, frame, frame.width, frame.height, 0.0, 1.0, NO_TINT);
    m_background->SetLayer(CELL_Z);
    Bind(m_background);
    // The pieces are placed from the background's own position before being linked to it, so the
    // offsets below are relative to the cell.
    const int x = m_background->GetX();
    const int y = m_background->GetY();
    const int z = CELL_Z + 1;
    // One clock for each state, as the digit picture is fixed in Setup. All three share one place,
    // and Fill shows one at a time.
    for (int i = 0; i < 3; ++i) {
        auto* digits = new DigitClock(m_system);
        m_system->GetObjectManager().AddOwnedObject(digits);
        digits->Setup(m_system->GetImageFrame("Sign_数字", i), DIGIT_COUNT, DIGIT_WIDTH, DIGIT_HEIGHT, 0,
            CELL_DIGIT_FLAGS, nullptr);
        digits->SetValue(10);
        digits->SetLayer(z);
        digits->MoveTo(x - 15, y);
        // With the follow link, showing the background at the end of Init would bring up all three
        // clocks on top of one another.
        m_system->LinkChild(m_background, digits->GetFrame(), CELL_PIECE_LINK);
        m_digits[i] = digits;
    }
    m_pointsLabel = m_system->CreateImage(4, x + 20, y, m_system->GetImageFrame("Sign_积分", 0));
    Place(m_pointsLabel, x + 20, y, z);
    m_system->LinkChild(m_background, m_pointsLabel, CELL_FOLLOW_LINK);
    m_dayTitle = m_system->CreateImage(4, x, y - 40, m_system->GetImageFrame("Sign_第1天", 0));
    Place(m_dayTitle, x, y - 40, z);
    m_system->LinkChild(m_background, m_dayTitle, CELL_FOLLOW_LINK);
    m_seal = m_system->CreateImage(4, x, y + 20, m_system->GetImageFrame("Sign_seal", 0));
    m_seal->SetFrame(2);
    Place(m_seal, x, y + 20, z);
    m_system->LinkChild(m_background, m_seal, CELL_PIECE_LINK);
    m_claim = new ImageButton(m_system);
    m_system->GetObjectManager().AddOwnedObject(m_claim);
    m_claim->Create("Sign_领取", ID_SIGN_IN_CLAIM, nullptr, 0);
    m_claim->SetSounds("29010", "29011", "0");
    m_claim->SetDrawFlags(4);
    m_claim->SetLayer(z);
    m_claim->MoveTo(x, y + 40);
    m_system->LinkChild(m_background, m_claim->GetImageEntity(), CELL_PIECE_LINK);
    m_background->Show();
    m_background->Commit();
}

void CheckInDayCell::Fill(const CheckInReward& reward, int currentDay, int queryStatus)
{
    m_silver = reward.nSilver;
    m_state = CheckInCellStateOf(reward, currentDay, queryStatus);
    for (DigitClock* digits : m_digits)
        digits->Hide();
    // The state is the array index, so a further state would need a further clock here and in
    // Init.
    DigitClock* shown = m_digits[m_state];
    // SetValue takes an unsigned number, in which a negative one would turn huge. A silver of -5
    // is shown as 0, while m_silver keeps -5.
    shown->SetValue(static_cast<unsigned>(m_silver < 0 ? 0 : m_silver));
    shown->Show();
    const ImageRef frame = m_system->GetImageFrame("Sign_底框", m_state);
    // The canvas is drawn on, not swapped, so the picture of the previous state has to be wiped
    // first.
    m_background->Clear();
    m_background->DrawImage(0, 0, frame, frame.width, frame.height, 0.0, 1.0, NO_TINT);
    // Titles are fetched for days 1 to 5 only: day 3 gives "Sign_第3天". For another day the title
    // image already set stays.
    if (reward.nContinueDays >= 1 && reward.nContinueDays <= DAYS_WITH_TITLE) {
        char title[32];
        std::snprintf(title, sizeof title, "Sign_第%d天", reward.nContinueDays);
        m_dayTitle->SetImage(m_system->GetImageFrame(title, 0), NO_TINT);
    }
    m_dayTitle->SetFrame(m_state);
    m_pointsLabel->SetFrame(m_state);
    if (m_state == CELL_CLAIMED) {
        m_seal->Show();
        m_seal->Commit();
        m_claim->Hide();
        return;
    }
    m_seal->Hide();
    m_seal->Commit();
    m_claim->Show();
    // A waiting day keeps its button in view but disabled; only a claimed day has none.
    m_claim->SetEnabled(m_state == CELL_CLAIMABLE);
}

void CheckInDayCell::Hide()
{
    for (DigitClock* digits : m_digits)
        digits->Hide();
    m_claim->Hide();
    // The casts give the braced list a single element type; with the four different pointer types
    // the loop would not compile.
    for (Entity* piece : { static_cast<Entity*>(m_background), static_cast<Entity*>(m_pointsLabel),
             static_cast<Entity*>(m_dayTitle), static_cast<Entity*>(m_seal) }) {
        piece->Hide();
        piece->Commit();
    }
}

void CheckInDayCell::PlayReward()
{
    auto* reward = new DigitClock(m_system);
    m_system->GetObjectManager().AddOwnedObject(reward);
    // Strip 1 is the one the claimable state uses, whatever state the cell is in now.
    reward->Setup(m_system->GetImageFrame("Sign_数字", 1), DIGIT_COUNT, DIGIT_WIDTH, DIGIT_HEIGHT, 0, CELL_DIGIT_FLAGS,
        nullptr);
    reward->SetValue(static_cast<unsigned>(m_silver < 0 ? 0 : m_silver));
    reward->SetGlyph("积分", m_system->GetImageFrame("积分", 0));
    reward->SetGlyph("加号", m_system->GetImageFrame("加号", 0));
    // The unit and the sign are named by the glyph names registered just above.
    reward->SetUnit("积分");
    reward->SetSign("加号");
    const int x = m_background->GetX() - 15;
    const int y = m_background->GetY();
    reward->SetLayer(CELL_Z + 1);
    reward->MoveTo(x, y);
    reward->Show();
    Entity* frame = reward->GetFrame();
    m_system->LinkChild(m_background, frame, CELL_FOLLOW_LINK);
    // Move and fade are started together on the same frame: with the background at y = 100, the
    // number climbs to 60 while it fades out.
    m_system->ApplyMoveTo(frame, 0, x, y - FLOAT_RISE, 1, FLOAT_STEP_MS, 0, nullptr, 0);
    m_system->ApplyFade(frame, FLOAT_FADE_STEP, 0.0, 0, FLOAT_STEP_MS, 0, nullptr, 0, 0);
    // Each call makes a new clock, which the object manager owns; this pointer only remembers the
    // latest.
    m_rewardFloat = reward;
}
