/*
 * Builds the pieces that show one player at the table and places them by the seat's position on
 * the screen. Init binds the anchor, Setup creates the pieces and Layout moves them to the points
 * computed from the screen size; the methods that show and hide pieces use what Setup made and so
 * come after it. Position 0 is the bottom seat, 1 the left, 2 the top and 3 the right. The offline
 * indicator counts down by its own Tick and posts events to the system when a threshold is
 * reached.
 */
#include "game/SeatPanel.h"

#include <cstdio>
#include <cstring>

#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/DigitClock.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/InputRouter.h"
#include "platform/base/Gbk.h"

using namespace vinq::game;
using vinq::core::CONTROL_BOUND_TOGETHER;

namespace {

// Serves as the transparent colour of the images and, in DrawName, as the mark for no fill or no
// border.
constexpr COLORREF NO_COLOUR = 0xff00ff;
// Pieces are created at this far coordinate and stay out of view until they are moved to the seat.
constexpr int PARKED = -100000;
constexpr int PIECE_Z = 10000;
constexpr int MEMBER_BADGE_Z = 100000;
constexpr int OFFLINE_Z = 1000;

// Offsets from the anchor by position: offline indicator, member badge, finishing-place badge.
constexpr POINT kOfflineOffsets[4] = { { 200, -60 }, { 60, 160 }, { 200, 60 }, { -50, 160 } };
// Example: on a 1600 x 900 screen the bottom seat's anchor is at (800, 885) after Layout, so its
// badge goes to (710, 885).
constexpr POINT kBadgeOffsets[4] = { { -90, 0 }, { 0, -90 }, { -90, 0 }, { 0, 90 } };
constexpr POINT kFinishOffsets[4] = { { 0, -60 }, { 60, 0 }, { 0, 60 }, { -60, 0 } };

// An out-of-range position, such as the initial -1, counts as the bottom seat, as it does in the
// switches of the point methods.
int PositionIndex(int position) { return position >= 0 && position < 4 ? position : 0; }

} // namespace

// The digits are linked under the image, so moving the indicator carries them along;
// SeatPanel::Layout later gives them a screen position of their own.
void OfflineIndicator::Init()
{
    ImageEntity* image = m_system->CreateImage(4, PARKED, PARKED, m_system->GetImageFrame("断线动画", 0));
    Bind(image);
    image->SetLayer(OFFLINE_Z);
    image->Commit();
    m_countdown = new DigitClock(m_system);
    m_system->GetObjectManager().AddOwnedObject(m_countdown);
    m_countdown->Setup(m_system->GetImageFrame("Zorv数字23", 0), 10, 0, 0, 0,
        vinq::core::CLOCK_HIDE_LEADING_ZEROS | vinq::core::CLOCK_ALIGN_LEFT, nullptr);
    m_countdown->SetStep(-1);
    m_countdown->MoveTo(PARKED + 80, PARKED);
    m_system->LinkChild(image, m_countdown->GetFrame(), OFFLINE_DIGITS_LINK);
}

void OfflineIndicator::Start(int seconds)
{
    m_countdown->SetValue(static_cast<unsigned>(seconds));
    Show();
    m_countdown->Show();
    if (auto* image = static_cast<ImageEntity*>(BoundEntity())) {
        image->SetImage(m_system->GetImageFrame("断线动画", 0), NO_COLOUR);
        image->Commit();
    }
    // With the digits hidden, Tick returns early, so a start from 0 posts no expiry event.
    if (seconds == 0)
        m_countdown->Hide();
}

// The value is tested after the step: a start from 61 posts the minute event on the first tick,
// while a start from 60 goes straight to 59 and posts none. Only the minute event carries the
// indicator's pointer.
void OfflineIndicator::Tick()
{
    if (!IsVisible() || !m_countdown->IsVisible())
        return;
    m_countdown->Tick();
    unsigned value = m_countdown->GetValue();
    if (value == 0)
        m_system->PostEvent(EVENT_OFFLINE_EXPIRED, nullptr, 0, 0);
    else if (value == 60)
        m_system->PostEvent(EVENT_OFFLINE_MINUTE_LEFT, this, 0, 0);
}

void SeatPanel::Init()
{
    Entity* anchor = m_system->CreatePlainEntity(4, "");
    m_manager->BindControl(m_record, anchor, CONTROL_BOUND_TOGETHER);
}

void SeatPanel::StoreName(const char* name) { GbkCopyField(m_name, sizeof m_name, name ? name : ""); }

// Returns without building anything when no anchor is bound, so Init must have run. The position
// and name are stored first because DrawName takes the plate's colour and text from them.
void SeatPanel::Setup(int chair, int position, int memberFlag, const char* name)
{
    Entity* anchor = Anchor();
    if (!anchor)
        return;
    m_position = position;
    m_chair = chair;
    m_memberFlag = memberFlag;
    StoreName(name);
    anchor->SetAngle(m_angle);

    m_namePlate = m_system->CreateNamedCanvas(
        4, anchor->GetX(), anchor->GetY(), NAME_PLATE_WIDTH, NAME_PLATE_HEIGHT, NO_COLOUR, "");
    DrawName();

    m_readyMark = m_system->CreateNamedImage(4, m_namePlate->GetX() - 125, m_namePlate->GetY(),
        m_system->GetImageFrame("准备", 0), nullptr, NO_COLOUR);
    m_readyMark->SetLayer(PIECE_Z);
    m_system->LinkChild(m_namePlate, m_readyMark, SEAT_PIECE_LINK);

    m_offline = new OfflineIndicator(m_system);
    m_system->GetObjectManager().AddOwnedObject(m_offline);

    m_memberBadge = new Control();
    m_system->GetObjectManager().AddOwnedObject(m_memberBadge);
    ImageEntity* badgeImage = m_system->CreateImage(4, PARKED, PARKED, m_system->GetImageFrame("会员20", 0));
    badgeImage->SetLayer(MEMBER_BADGE_Z);
    badgeImage->Commit();
    m_memberBadge->Bind(badgeImage);
    // The click event is registered with this panel's pointer, which tells the seats apart.
    m_memberBadge->GetControlRecord()->SetState(vinq::core::INPUT_LEFT_DOWN, EVENT_MEMBER_BADGE_CLICKED, 0, this);

    m_finishBadge = m_system->CreateNamedImage(
        4, anchor->GetX(), anchor->GetY(), m_system->GetImageFrame("头游_末游", 0), nullptr, NO_COLOUR);

    const int k = PositionIndex(position);
    m_offline->MoveTo(anchor->GetX() + kOfflineOffsets[k].x, anchor->GetY() + kOfflineOffsets[k].y);
    m_memberBadge->MoveTo(anchor->GetX() + kBadgeOffsets[k].x, anchor->GetY() + kBadgeOffsets[k].y);
    m_finishBadge->MoveTo(anchor->GetX() + kFinishOffsets[k].x, anchor->GetY() + kFinishOffsets[k].y);

    m_finishBadge->SetFrame(1);
    m_finishBadge->SetLayer(PIECE_Z);
    m_finishBadge->Commit();
    m_system->LinkChild(anchor, m_finishBadge, SEAT_PIECE_LINK);
    m_system->LinkChild(anchor, m_system->FindEntity(m_offline->GetEntityId()), SEAT_PIECE_LINK);
    m_system->LinkChild(anchor, badgeImage, SEAT_PIECE_LINK);

    ShowMemberBadge();

    m_placeImage = m_system->CreateNamedImage(4, m_namePlate->GetX() + 125, m_namePlate->GetY(),
        m_system->GetImageFrame("游", 0), nullptr, NO_COLOUR);
    m_placeImage->Show();
    m_placeImage->Commit();
    m_system->LinkChild(m_namePlate, m_placeImage, SEAT_PIECE_LINK);

    // Unlike the finishing-place and member badges, this plate is not linked to the anchor;
    // ShowCardsLeft places it in screen coordinates each time.
    m_cardsLeftPlate = m_system->CreateNamedCanvas(4, anchor->GetX(), anchor->GetY(), 18, 20, NO_COLOUR, "");
    m_cardsLeftPlate->DrawImage(0, 0, m_system->GetImageFrame("剩", 0), 0, 0, 0.0, 1.0, NO_COLOUR);

    m_cardsLeftDigits = new DigitClock(m_system);
    m_system->GetObjectManager().AddOwnedObject(m_cardsLeftDigits);
    m_cardsLeftDigits->Setup(m_system->GetImageFrame("数字32", 0), 10, 0, 0, 0,
        vinq::core::CLOCK_HIDE_LEADING_ZEROS | vinq::core::CLOCK_ALIGN_LEFT | vinq::core::CLOCK_SHOW_UNIT, nullptr);
    // Entry 16 lies beyond the ten digits and holds the unit character, which the next line
    // selects as the unit.
    m_cardsLeftDigits->SetGlyphEntry(16, "张", m_system->GetImageFrame("张2", 0));
    m_cardsLeftDigits->SetUnitIndex(16);
    m_cardsLeftDigits->SetAffixGaps(0, 5);
    m_cardsLeftPlate->SetLayer(PIECE_Z);
    // Reads the plate's layer, so the plate's own layer has to be set before this.
    m_cardsLeftDigits->SetLayer(m_cardsLeftPlate->GetLayer() + 1);
    m_cardsLeftDigits->MoveTo(m_cardsLeftPlate->GetX() + 16, m_cardsLeftPlate->GetY());
    m_cardsLeftPlate->Commit();
    m_system->LinkChild(m_cardsLeftPlate, m_cardsLeftDigits->GetFrame(), SEAT_DIGITS_LINK);
}

// Moves an existing panel to another chair and view position without rebuilding its pieces. The
// member flag, name number and sound folder stay as they were.
void SeatPanel::Reassign(int chair, int position, const char* name)
{
    m_chair = chair;
    m_position = position;
    StoreName(name);
    if (Entity* anchor = Anchor())
        anchor->SetAngle(m_angle);
    // Layout turns the plate only for the side seats, so without this reset a plate moved from the
    // left to the bottom seat would stay at 270 degrees.
    if (m_namePlate)
        m_namePlate->SetAngle(0.0);
    DrawName();
    Layout();
}

void SeatPanel::SetSoundFolder(const char* folder, int voiceFlag)
{
    GbkCopyField(m_soundFolder, sizeof m_soundFolder, folder ? folder : "");
    m_voiceFlag = voiceFlag;
}

// Does nothing until Setup has made the name plate. The plate is not linked to the anchor, so it
// is moved separately to the same point.
void SeatPanel::Layout()
{
    Entity* anchor = Anchor();
    if (!anchor || !m_namePlate)
        return;
    const int w = m_system->GetScreenWidth();
    const int h = m_system->GetScreenHeight();
    POINT p = GetAvatarPoint();
    MoveTo(p.x, p.y);
    m_namePlate->MoveTo(p.x, p.y);
    // The plate is turned to run along the screen's side, and the place image linked to it is set
    // back to angle 0 afterwards.
    if (m_position == 1 || m_position == 3) {
        m_namePlate->SetAngle(m_position == 1 ? 270.0 : 90.0);
        m_placeImage->SetAngle(0.0);
    }
    m_namePlate->Commit();

    const POINT digits[4] = {
        { w / 2 + 250, h - 80 }, { 110, h / 2 + 160 }, { w / 2 + 250, 80 }, { w - 40, h / 2 + 160 }
    };
    const POINT d = digits[PositionIndex(m_position)];
    // Comes after the panel's own move, which carries the linked digits along. On a 1024 x 768
    // screen the bottom seat's digits go to (762, 688).
    m_offline->GetCountdown()->MoveTo(d.x, d.y);

    // The offset depends on the position, so the badge is placed anew in case Reassign changed the
    // seat.
    const POINT badge = kBadgeOffsets[PositionIndex(m_position)];
    m_memberBadge->MoveTo(anchor->GetX() + badge.x, anchor->GetY() + badge.y);
}

void SeatPanel::DrawName()
{
    if (!m_namePlate)
        return;
    m_namePlate->Clear();
    // Chosen again on each draw because the position can change. Red is the low byte of a
    // COLORREF, so the side seats get brown (red 128, green 64) and the others dark green.
    m_backColour = m_position == 1 || m_position == 3 ? 0x004080 : 0x004000;
    m_borderColour = 0;
    m_namePlate->SetTextColor(m_textColour);
    m_namePlate->SetFont(16, 400, "宋体");
    if (m_background.resourceId)
        m_namePlate->DrawImage(0, 0, m_background, 0, 0, 0.0, 1.0, NO_COLOUR);
    else if (m_backColour != NO_COLOUR)
        m_namePlate->SetBackColor(m_backColour);
    if (m_borderColour != NO_COLOUR)
        m_namePlate->DrawBorder(m_borderColour);
    // A name has at most 31 bytes and the longest number in brackets 13, so with the terminator 45
    // of the 48 bytes are used.
    char text[SEAT_NAME_FIELD + 16];
    if (m_nameNumber)
        snprintf(text, sizeof text, "%s(%d)", m_name, m_nameNumber);
    else
        snprintf(text, sizeof text, "%s", m_name);
    // Centres the text by counting 8 pixels a byte, 4 for each half: "abcd(7)" has 7 bytes and
    // starts at 110 - 28 = 82.
    const int x = NAME_PLATE_WIDTH / 2 - 4 * static_cast<int>(strlen(text));
    m_namePlate->DrawText(POINT { x, 7 }, text);
    m_namePlate->Show();
    m_namePlate->Commit();
}

// 0 takes the bracketed number off the plate.
void SeatPanel::SetNameNumber(int n)
{
    m_nameNumber = n;
    DrawName();
}

// The ready mark replaces the finishing-place badge, which is hidden here.
void SeatPanel::ShowReady()
{
    m_readyMark->SetAngle(0.0);
    m_readyMark->Show();
    m_readyMark->Commit();
    m_finishBadge->Hide();
    m_finishBadge->Commit();
}

void SeatPanel::HideReady()
{
    m_readyMark->Hide();
    m_readyMark->Commit();
}

// A cleared flag only prevents showing; a badge already visible stays until HideMemberBadge.
void SeatPanel::ShowMemberBadge()
{
    if (!m_memberFlag)
        return;
    m_memberBadge->Show();
}

void SeatPanel::HideMemberBadge() { m_memberBadge->Hide(); }

void SeatPanel::ShowCardsLeft(int n)
{
    if ((m_partnerCountFlag == 0 && m_position == 2) || n <= 0 || n > 10) {
        HideCardsLeft();
        return;
    }
    m_cardsLeftDigits->SetValue(static_cast<unsigned>(n));
    const int w = m_system->GetScreenWidth();
    const int h = m_system->GetScreenHeight();
    // The side seats' counter moves with the number of cards: 10 cards give 165 / 2 + 40 = 122
    // pixels below the middle, 1 card gives 55. The left seat adds 2 more.
    const int k = (15 * n + 15) / 2 + 40;
    const POINT places[4] = { { (w - 54) / 2, (h - 20) / 2 }, { 36, h / 2 + k + 2 }, { (w - 54) / 2 - 10, 123 },
        { w - 101, h / 2 + k } };
    const POINT p = places[PositionIndex(m_position)];
    m_cardsLeftPlate->MoveTo(p.x, p.y);
    m_cardsLeftPlate->Show();
    m_cardsLeftPlate->Commit();
}

void SeatPanel::HideCardsLeft()
{
    m_cardsLeftPlate->Hide();
    m_cardsLeftPlate->Commit();
}

void SeatPanel::ShowOffline(int seconds) { m_offline->Start(seconds); }
// While the indicator is hidden its Tick returns early, so the countdown stands still and posts
// nothing.
void SeatPanel::HideOffline() { m_offline->Hide(); }
void SeatPanel::TickOffline() { m_offline->Tick(); }

POINT SeatPanel::GetAvatarPoint() const
{
    const int w = m_system->GetScreenWidth();
    const int h = m_system->GetScreenHeight();
    switch (m_position) {
    case 1:
        return POINT { 15, h / 2 };
    case 2:
        return POINT { w / 2, 15 };
    case 3:
        return POINT { w - 15, h / 2 };
    default:
        return POINT { w / 2, h - 15 };
    }
}

// The side and top points lie 150 pixels in from their edge; the bottom one is also moved 110 to
// the left of the middle.
POINT SeatPanel::GetClockPoint() const
{
    const int w = m_system->GetScreenWidth();
    const int h = m_system->GetScreenHeight();
    switch (m_position) {
    case 1:
        return POINT { 150, h / 2 };
    case 2:
        return POINT { w / 2, 150 };
    case 3:
        return POINT { w - 150, h / 2 };
    default:
        return POINT { w / 2 - 110, h - 180 };
    }
}

// Only the bottom seat uses the shift: on a screen 1024 wide, x is 392 when shifted and 432
// otherwise.
POINT SeatPanel::GetMarkerPoint(int shifted) const
{
    const int w = m_system->GetScreenWidth();
    const int h = m_system->GetScreenHeight();
    switch (m_position) {
    case 1:
        return POINT { 95, h / 2 };
    case 2:
        return POINT { w / 2, 95 };
    case 3:
        return POINT { w - 95, h / 2 };
    default:
        return POINT { shifted ? w / 2 - 120 : w / 2 - 80, h - 145 };
    }
}
