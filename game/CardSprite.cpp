/*
 * Draws one card from its public fields. Other code changes fields such as state, view, position
 * and code and then calls Update, which puts the image back to a neutral look and branches by
 * state to the deck, own row, other hand or played layout. The sprite must have been through Init
 * first, which creates the image and its wild mark. Input goes the other way: OnEvent either
 * redraws the card or posts a press to the scene.
 */
#include "game/CardSprite.h"

#include "engine/core/CanvasEntity.h"
#include "engine/core/ControlRecord.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/InputRouter.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ObjectManager.h"
#include "framework/GameApp.h"
#include "game/CardRules.h"
#include "game/SeatPanel.h"
#include "game/TableScene.h"
#include "rules/CardTable.h"

using namespace vinq::core;
using namespace vinq::game;

namespace {

// Passed wherever an image is to keep its own colours. The tints are COLORREFs, with blue in the
// high byte: 0xFF0000 is blue and 0x0000FF red.
constexpr COLORREF NO_TINT = 0xFF00FF;
constexpr COLORREF BLOCKED_TINT = 0;
constexpr COLORREF MARKED_TINT = 0xFF0000;
constexpr COLORREF DRAG_SELECTED_TINT = 0x0000FF;
constexpr double DIMMED = 0.7;
constexpr int LIFT = 18;
constexpr int ROW_SPACING = 15;
constexpr int TIGHT_SPACING = 8;

// The card's own events: the pointer left it, and a press passed on to it.
constexpr unsigned EVENT_REDRAW = vinq::core::INPUT_LEAVE;
constexpr unsigned EVENT_PRESS = vinq::core::INPUT_LEFT_DOWN;

bool InTributePhase(int tableState) { return (tableState & (TABLE_STATE_TRIBUTE | TABLE_STATE_RETURN)) != 0; }

} // namespace

ImageEntity* CardSprite::GetImage() const { return static_cast<ImageEntity*>(BoundEntity()); }

void CardSprite::Init()
{
    ImageEntity* image = m_scene->CreateImage(4, PARKED, PARKED, m_scene->GetImageFrame("牌背面", 0));
    image->Show();
    image->Commit();
    Bind(image);
    // The mark sits 28 left of and 35 below the card's centre, inside the lower left corner of a
    // 71 by 96 face. It is placed while the card is parked and then linked, so later moves carry
    // it along.
    m_wildMark = m_scene->CreateImage(4, PARKED - 28, PARKED + 35, m_scene->GetImageFrame("财神标记", 0));
    m_wildMark->SetLayer(image->GetLayer() + 1);
    m_wildMark->Commit();
    m_scene->LinkChild(image, m_wildMark, WILD_MARK_LINK);

    ControlRecord* record = GetControlRecord();
    record->SetState(INPUT_LEAVE, EVENT_REDRAW, record->id, nullptr);
    record->SetState(INPUT_LEFT_DOWN, EVENT_CARD_LEFT_PRESS, 0, this);
    record->SetState(INPUT_RIGHT_UP, EVENT_CARD_RIGHT_RELEASE, 0, this);
    record->SetState(INPUT_DRAG, EVENT_LEFT_DRAG, 0, nullptr);
    record->SetState(INPUT_RIGHT_DRAG, EVENT_RIGHT_DRAG, 0, nullptr);
    record->SetState(INPUT_RIGHT_DOWN, EVENT_CARD_RIGHT_PRESS, 0, this);
}

// A press during the card's animation is refused with 0. A drag-selected card accepts the press
// but posts nothing.
int CardSprite::OnEvent(EventRecord* event)
{
    if (event->code == EVENT_REDRAW) {
        Update();
    } else if (event->code == EVENT_PRESS) {
        if (m_manager->IsEntityAnimating(GetEntityId()))
            return 0;
        if (!dragSelected)
            m_scene->PostEvent(EVENT_CARD_PRESSED, this, 0, 0);
    }
    return 1;
}

// Touches the fields alone; the picture stays as it was until Update is called.
void CardSprite::Reset()
{
    owner = -1;
    view = -1;
    position = -1;
    code = -1;
    tributeTarget = -1;
    state = CARD_IN_DECK;
    rowCount = 0;
    dragging = 0;
    selected = 0;
    marked = 0;
    wildShown = 0;
    dragSelected = 0;
    grouped = 0;
}

// Centres the row by its card count. On a screen 800 wide with 27 cards, position 0 lies at 400 -
// 202 = 198 and position 26 at 588.
void CardSprite::PlaceOwnCard(int* outX, int* outY) const
{
    *outX = m_scene->GetScreenWidth() / 2 + ROW_SPACING * position - (ROW_SPACING * rowCount) / 2;
    *outY = m_scene->GetScreenHeight() - 80;
}

// View 1 is the left column, filled upwards, view 2 the top row, filled from right to left, and
// the rest the right column, filled downwards. Side cards are turned by 90 degrees, so h is their
// horizontal extent. It also tells back from face: in view 1 a back of 68 lies at x 69, a face of
// 96 at 80.
void CardSprite::PlaceInHand(int* outX, int* outY, int h, int s) const
{
    const int w = m_scene->GetScreenWidth();
    const int screenH = m_scene->GetScreenHeight();
    const bool faceDown = h == CARD_BACK_HEIGHT;
    switch (view) {
    case 1:
        *outX = h / 2 + (faceDown ? 35 : 32);
        *outY = screenH / 2 + (s * rowCount) / 2 - s * position;
        break;
    case 2:
        *outX = w / 2 + (s * rowCount) / 2 - s * position;
        *outY = h / 2 + 32;
        break;
    default:
        *outX = w - h / 2 - 32;
        *outY = screenH / 2 + s * position - (s * rowCount) / 2;
        break;
    }
}

bool CardSprite::IsWild() const { return theCardTable.IsWildCard(code) != FALSE; }

// Update hides the mark before each layout, so this has just the showing to do. Other players'
// hands do not call it.
void CardSprite::ShowWildMark()
{
    if (!IsWild())
        return;
    m_wildMark->Show();
    m_wildMark->Commit();
    wildShown = 1;
}

// The visible button tells the step. For a return, values of 10 and above are blocked. For a
// payment, wild cards are blocked, as is any card below the highest other card in the owner's
// hand: of values 14, 14 and 9, both 14s stay free because the comparison is strict.
bool CardSprite::IsBlockedInTribute() const
{
    const int level = m_scene->GetCurrentLevel();
    if (m_scene->GetButton(BUTTON_RETURN_TRIBUTE)->IsVisible())
        return CardLevelValue(code, level) >= 10;
    if (!m_scene->GetButton(BUTTON_PAY_TRIBUTE)->IsVisible())
        return false;
    if (IsWild())
        return true;
    const int value = CardLevelValue(code, level);
    for (int i = 0; i < CARD_COUNT; ++i) {
        const CardSprite* other = m_scene->GetCard(i);
        if (other == this || other->owner != owner || other->state != CARD_IN_HAND || other->code < 0
            || other->IsWild())
            continue;
        if (CardLevelValue(other->code, level) > value)
            return true;
    }
    return false;
}

void CardSprite::UpdateOwnRow(ImageEntity* image)
{
    COLORREF tint = NO_TINT;
    bool blocked = false;
    if (code < 0) {
        image->SetImage(m_scene->GetImageFrame("牌背面大", 0), NO_TINT);
    } else {
        // The codes of both packs share 54 faces: code 60 shows frame 6.
        image->SetImage(m_scene->GetImageFrame("牌正面", code % 54), NO_TINT);
        if (InTributePhase(m_scene->GetTableState()) && IsBlockedInTribute()) {
            blocked = true;
            // Written to the fields, not just drawn, so the card also loses its selection and
            // remains marked after this call.
            marked = 1;
            selected = 0;
            tint = BLOCKED_TINT;
        }
    }
    if (marked) {
        image->SetOpacity(DIMMED);
        if (!blocked)
            tint = MARKED_TINT;
    } else if (dragSelected) {
        image->SetOpacity(DIMMED);
        tint = DRAG_SELECTED_TINT;
    }
    image->SetTint(tint);
    image->SetSize(CARD_WIDTH, CARD_HEIGHT);
    image->Show();
    // Steps of 10 leave room for the wild mark one layer above its card: 1030 and 1031, below the
    // next card at 1040.
    image->SetLayer(1000 + 10 * position);
    ShowWildMark();
    // During a drag, x and y belong to the code that moves the card. The lift is added to the
    // drawn place and not to y, so repeated updates do not add up.
    if (!dragging)
        PlaceOwnCard(&x, &y);
    image->MoveTo(x, selected || dragging ? y - LIFT : y);
}

void CardSprite::UpdateOtherHand(ImageEntity* image)
{
    image->SetAngle(view == 2 ? 0.0 : 90.0);
    // Known cards are covered too during the tribute steps, unless bit 0 of the room options is
    // set.
    const bool faceDown = code < 0
        || (InTributePhase(m_scene->GetTableState()) && !(GetGameApp()->GetRoomOptions() & 1));
    int spacing = ROW_SPACING;
    if (faceDown) {
        image->SetImage(m_scene->GetImageFrame("牌背面", 0), NO_TINT);
        image->SetSize(CARD_BACK_WIDTH, CARD_BACK_HEIGHT);
        const SeatPanel* panel = m_scene->GetSeatPanel(owner);
        const bool fewLeft = panel && panel->GetCardsLeftPlate() && panel->GetCardsLeftPlate()->IsVisible();
        spacing = fewLeft && m_scene->AreCardsClickable() ? ROW_SPACING : TIGHT_SPACING;
    } else {
        image->SetImage(m_scene->GetImageFrame("牌正面", code % 54), NO_TINT);
        image->SetSize(CARD_WIDTH, CARD_HEIGHT);
    }
    image->Show();
    // Must follow SetSize, because the image's height decides both the offset and whether the card
    // counts as face down.
    PlaceInHand(&x, &y, image->GetHeight(), spacing);
    int shownY = y;
    if (view == 2 && !faceDown && selected)
        shownY += LIFT;
    image->SetLayer(1000 - 10 * position);
    image->MoveTo(x, shownY);
}

// Requires a known code. The left pile grows rightwards from its edge and the right pile ends near
// its own: five cards in view 3 run from w - 224 to w - 164. Once the hand is over, both move
// inwards.
void CardSprite::UpdatePlayed(ImageEntity* image, int w, int h)
{
    image->SetImage(m_scene->GetImageFrame(smallFace ? "小牌正面" : "牌正面", code % 54), NO_TINT);
    image->SetOpacity(1.0);
    image->SetLayer(200 + position);
    image->SetSize(CARD_WIDTH, CARD_HEIGHT);
    image->Show();
    ShowWildMark();
    const int handOver = m_scene->IsHandOver();
    switch (view) {
    case 1:
        x = ROW_SPACING * position + (handOver ? 179 : 149);
        y = h / 2;
        break;
    case 2:
        x = w / 2 + ROW_SPACING * (position - rowCount / 2);
        y = 190;
        break;
    case 3:
        x = w - (handOver ? 169 : 149) + ROW_SPACING * (position - rowCount);
        y = h / 2;
        break;
    default:
        x = w / 2 + ROW_SPACING * (position - rowCount / 2);
        y = h - 195;
        break;
    }
    image->MoveTo(x, y);
}

void CardSprite::Update()
{
    ImageEntity* image = GetImage();
    if (!image)
        return;
    const int w = m_scene->GetScreenWidth();
    const int h = m_scene->GetScreenHeight();
    image->SetOpacity(1.0);
    image->SetAngle(0.0);
    image->SetTint(NO_TINT);
    m_wildMark->Hide();
    m_wildMark->Commit();
    wildShown = 0;

    switch (state) {
    case CARD_IN_DECK: {
        ImageRef back = m_scene->GetImageFrame("牌背面", 0);
        image->SetImage(back, NO_TINT);
        image->SetSize(back.width, back.height);
        image->Show();
        // Two stacks of 54 stand side by side, and each pair of cards lies 2 pixels lower than the
        // pair before. The falling layer keeps position 0 on top.
        image->MoveTo(position < 54 ? w / 2 + 27 : w / 2 - 27, h / 2 + 2 * ((position % 54) / 2) - 8);
        image->SetLayer(108 - position);
        break;
    }
    case CARD_IN_HAND:
        if (view == 0)
            UpdateOwnRow(image);
        else
            UpdateOtherHand(image);
        break;
    case CARD_PLAYED:
        UpdatePlayed(image, w, h);
        break;
    default:
        image->Hide();
        break;
    }
    image->Commit();
}
