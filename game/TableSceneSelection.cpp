// The own selection: raising cards by click and by dragging the left button over the row, the
// completion of a small selection from a hint, marking cards with the right button and moving
// them along the row, and the mirror of the selection that a partner who has gone out watches.
#include "game/TableScene.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/ImageEntity.h"
#include "engine/core/InputRouter.h"
#include "framework/GameApp.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "platform/base/Clock.h"
#include "rules/TableHelpers.h"

using namespace vinq::game;

// Turns mouse input on the own row into flags on the card sprites: selected for cards to be
// played, dragSelected for the range a left drag covers, marked and dragging for cards moved with
// the right button. Left presses end in ApplyClickSelection, which settles the range, may complete
// the selection from a hint and refreshes the play button; SendSelection then reports the codes to
// the table. DragSelect and DragCards run while the pointer moves and share m_dragAnchor and
// m_rightDrag with the methods that start and end a drag. The record asserted here travels as raw
// bytes, so its layout must stay fixed.
static_assert(sizeof(TableScene::SelectionRecord) == 140);
static_assert(offsetof(TableScene::SelectionRecord, nCount) == 4);
// Behind the 8 bytes of chair and count, 132 bytes remain, room for 33 codes of four bytes.
static_assert(offsetof(TableScene::SelectionRecord, nCards) == 8);

namespace {

constexpr int TABLE_MSG_SELECTION = 19840344;
constexpr int ROOM_OPTION_SHOW_SELECTION = 0x1;
// A drag selection starts only this long after the last click on a card.
constexpr DWORD DRAG_SELECT_DELAY = 500;
// The distance in x between neighbouring cards while they are dragged. DragCards also uses it to
// work out where they land.
constexpr int DRAG_SPACING = 15;
constexpr int MOST_COMPLETED_CARDS = 2;
constexpr int MOST_HINT_CARDS = 3;

// Cast to unsigned, -1 becomes a very large number, so one comparison rejects both ends of the
// range.
bool KnownFace(const CardSprite* card) { return static_cast<unsigned>(card->code) < static_cast<unsigned>(CARD_COUNT); }

bool FinishShown(const SeatPanel* panel) { return panel && panel->GetFinishBadge()->IsVisible(); }

void SendSelectionRecord(TableScene& scene, int chair, const std::vector<int>& codes)
{
    TableScene::SelectionRecord record;
    // Filling with 0xFF makes every unused code slot -1 and keeps leftover stack bytes out of the
    // message.
    std::memset(&record, 0xFF, sizeof record);
    record.nChair = chair;
    // Limits the copy to the record's slots. An empty list gives count 0, which lowers the
    // mirrored row at the receiver.
    const int n = std::min(static_cast<int>(codes.size()), HAND_SLOTS);
    record.nCount = n;
    std::copy_n(codes.begin(), n, record.nCards);
    scene.SendTableMessage(TABLE_MSG_SELECTION, sizeof record, &record);
}

} // namespace

// Accepts null, so callers can pass a card they have not tested.
int TableScene::IsOwnHandCard(const CardSprite* card) const
{
    return card && card->owner == OwnChair() && card->state == CARD_IN_HAND;
}

CardSprite* TableScene::CardOf(void* data) const
{
    if (!data)
        return nullptr;
    // The pointer is only compared with the sprites of the table and not followed, so one that
    // belongs to something else gives null.
    const auto* found = std::find(std::begin(m_cards), std::end(m_cards), static_cast<CardSprite*>(data));
    return found != std::end(m_cards) ? *found : nullptr;
}

void TableScene::ClearSelection()
{
    const int own = OwnChair();
    // Once the own hand is finished, the raised cards on view are the partner's mirrored ones, so
    // his row is lowered instead.
    const int row = FinishShown(GetSeatPanel(own)) ? PartnerChair(own) : own;
    for (CardSprite* card : m_cards) {
        if (card->owner != row || card->state != CARD_IN_HAND || !card->selected)
            continue;
        card->selected = 0;
        card->dragging = 0;
        card->marked = 0;
        card->Update();
    }
    m_selectedCount = 0;
    // The empty record goes out without the turn test of SendSelection, so a mirror is lowered
    // even when the own turn is already over.
    if ((App().GetRoomOptions() & ROOM_OPTION_SHOW_SELECTION) || FinishShown(GetSeatPanel(PartnerChair(own))))
        SendSelectionRecord(*this, own, {});
}

// Looks for the exact code first, in whatever state the card is, and otherwise returns the first
// card in the chair's hand. The second pass serves rows whose codes are not known. A caller that
// needs the exact card must check the code and state itself, as AutoSelectHint does.
CardSprite* TableScene::FindSprite(int chair, int code) const
{
    for (CardSprite* card : m_cards)
        if (card->owner == chair && card->code == code)
            return card;
    for (CardSprite* card : m_cards)
        if (card->owner == chair && card->state == CARD_IN_HAND)
            return card;
    return nullptr;
}

int TableScene::IsLevelHeart(int code) const
{
    // The range test comes first so that -1 does not reach CardSuit or CardPoint.
    return static_cast<unsigned>(code) < static_cast<unsigned>(CARD_COUNT) && CardSuit(code) == SUIT_HEARTS
        && CardPoint(code) == GetCurrentLevel();
}

void TableScene::SendSelection()
{
    CCardTableData* data = GetTableData();
    const int own = OwnChair();
    if (!(data->GetState() & TABLE_STATE_PLAY) || data->GetActiveChair() != own || IsLookingOn())
        return;
    // Without the room option, the record goes out only while the partner is finished and the own
    // hand is not: only then is someone watching this row.
    if (!(App().GetRoomOptions() & ROOM_OPTION_SHOW_SELECTION)
        && (FinishShown(GetSeatPanel(own)) || !FinishShown(GetSeatPanel(PartnerChair(own)))))
        return;
    std::vector<int> codes;
    // The codes are gathered in m_cards order, on which MirrorPartnerSelection relies when it
    // matches them in one pass.
    for (const CardSprite* card : m_cards)
        if (IsOwnHandCard(card) && card->selected && KnownFace(card))
            codes.push_back(card->code);
    SendSelectionRecord(*this, own, codes);
}

// Settles the dragged range, then tries to complete a small selection from a hint, then refreshes
// sound and button. A single click arrives with its card already toggled and no dragSelected
// flags, so the first part leaves it alone.
void TableScene::ApplyClickSelection()
{
    if (IsLookingOn())
        return;
    int raised = 0;
    int lowered = 0;
    for (const CardSprite* card : m_cards)
        if (IsOwnHandCard(card) && card->dragSelected)
            (card->selected ? raised : lowered) += 1;
    for (CardSprite* card : m_cards) {
        if (!IsOwnHandCard(card) || !card->dragSelected)
            continue;
        // A range that was wholly raised is lowered; a mixed or wholly lowered one is raised.
        // Three raised cards all go down, while two raised and one lowered all end up raised.
        card->selected = raised > 0 && lowered == 0 ? 0 : 1;
        card->dragSelected = 0;
        card->Update();
    }

    int selected[HAND_SLOTS];
    int hand[HAND_SLOTS];
    const int a = CollectSelected(selected);
    CollectHand(hand);
    const TableSnapshot* play = GetTableData()->GetPlayArea();
    const int lastChair = play->nLastPlayChair;
    const int lastType = play->lastPlay.nType;
    // Completion is tried only when following another chair's play that is not a straight or
    // straight flush, with one or two cards raised, a count not below m_selectedCount and no wild
    // card in the hand.
    if (lastChair != -1 && lastChair != OwnChair() && lastType != CARDTYPE_STRAIGHT && lastType != CARDTYPE_STRAIGHT_FLUSH
        && a >= m_selectedCount && a >= 1 && a <= MOST_COMPLETED_CARDS && CountWildInList(hand) == 0) {
        const int first = CardPoint(selected[0]);
        // 0 stands for no second card; the tests below look at it only when two are raised.
        const int second = a == 2 ? CardPoint(selected[1]) : 0;
        int counts[POINT_SLOTS];
        CountOwnByPoint(counts);
        int hint[HAND_SLOTS];
        int candidate[HAND_SLOTS];
        int candidates = 0;
        // The first search starts from the play on the table, the later ones from m_lastHint, so
        // the loop walks through the hints one after another.
        for (int found = FindHint(hand, hint, play->lastPlay, CARDTYPE_ALL, 1); found;
             found = FindHint(hand, hint, m_lastHint, CARDTYPE_ALL, 1)) {
            const int n = CountCards(hint);
            // The walk ends at the first hint of more than three cards, and hints after it are not
            // looked at.
            if (n > MOST_HINT_CARDS)
                break;
            const int hintPoint = CardPoint(hint[0]);
            // The hint must use up all cards of its point. A pair taken from a point held three
            // times has n 2 against a count of 3 and is skipped, so completion does not split a
            // larger group.
            if (hintPoint <= 0 || hintPoint >= POINT_SLOTS || counts[hintPoint] != n)
                continue;
            // The hint has to contain the points already raised, otherwise it would not complete
            // the player's choice.
            if (!CountPointInList(hint, first) || (a == 2 && !CountPointInList(hint, second)))
                continue;
            ReplaceByPoint(hint, selected[0]);
            if (a == 2)
                ReplaceByPoint(hint, selected[1]);
            std::copy_n(hint, HAND_SLOTS, candidate);
            ++candidates;
        }
        // Only a single candidate is taken. With two or more, the choice stays with the player and
        // nothing more is raised.
        if (candidates == 1) {
            for (int i = 0; i < HAND_SLOTS && candidate[i] != -1; ++i) {
                if (CardSprite* card = FindSprite(OwnChair(), candidate[i])) {
                    card->selected = 1;
                    card->Update();
                }
            }
        }
    }

    const int now = CollectSelected(selected);
    // The sound follows the number of raised cards, so a change that leaves the count equal is
    // silent.
    if (now != m_soundSelectedCount) {
        GetObjectManager().GetSoundPlayer().PlaySoundFile("Snd_HitCard");
        m_soundSelectedCount = now;
    }
    UpdatePlayButton();
}

void TableScene::RaiseSamePoint(int code)
{
    if (code == -1)
        return;
    const int point = CardPoint(code);
    for (CardSprite* card : m_cards) {
        // KnownFace is tested before CardPoint, since a card without a known code has no point to
        // compare.
        if (!IsOwnHandCard(card) || !KnownFace(card) || CardPoint(card->code) != point)
            continue;
        card->selected = 1;
        card->Update();
    }
}

void TableScene::DragSelect(const InputState* pointer)
{
    // The tick difference is unsigned, so it stays right when the counter wraps. The delay keeps a
    // slight movement during a click from starting a range.
    if (!pointer || m_dragAnchor == -1 || GetTickCount() - m_lastClickTick <= DRAG_SELECT_DELAY)
        return;
    CardSprite* top = nullptr;
    // Cards overlap, so several can be under the pointer; the one on the highest layer is the one
    // the player sees there.
    for (CardSprite* card : m_cards)
        if (IsOwnHandCard(card) && card->HitTest(pointer->x, pointer->y) && (!top || card->GetLayer() > top->GetLayer()))
            top = card;
    if (!top)
        return;
    top->dragSelected = 1;
    top->Update();
    // Minimum and maximum let the drag run either way: anchor 5 and a card at 2 give the range 2
    // to 5.
    const int low = std::min(m_dragAnchor, top->position);
    const int high = std::max(m_dragAnchor, top->position);
    for (CardSprite* card : m_cards) {
        if (!IsOwnHandCard(card))
            continue;
        // Assigned to every own card, not only set, so cards drop out again when the pointer moves
        // back. The selected flags change later, in ApplyClickSelection.
        card->dragSelected = card->position >= low && card->position <= high;
        card->Update();
    }
}

// Moves the marked cards with the pointer, renumbers the row around them and decides whether they
// now form a group. Returns 1 when the row was handled and 0 when there was nothing to drag.
int TableScene::DragCards(const InputState* pointer)
{
    if (!pointer)
        return 0;
    CardSprite* held = nullptr;
    for (CardSprite* card : m_cards)
        if (card->GetEntityId() == pointer->hoveredEntityId)
            held = card;
    if (!held || !held->marked || held->state != CARD_IN_HAND || held->owner != OwnChair())
        return 0;
    const int dx = pointer->dx;
    // A drag needs at least one unit of movement to begin; once begun, it goes on even when dx is
    // 0.
    if (!held->dragging && std::abs(dx) < 1)
        return 0;

    m_rightDrag = 1;
    std::vector<CardSprite*> own;
    for (CardSprite* card : m_cards)
        if (IsOwnHandCard(card))
            own.push_back(card);
    // The marked cards land just before (moving left) or after (moving right) the card they
    // are dropped on.
    int x = held->x;
    long long k;
    if (dx < 1) {
        for (const CardSprite* card : own)
            x -= card->marked && card->x <= held->x ? DRAG_SPACING : 0;
        // Keys are x times 1000, so 100 less puts the cards before one at the same x. Held alone
        // at x 200 with dx -40: 200 - 15 = 185, less 40 is 145, and the key is 144900. A card at
        // 145 has 145000 and comes after it; one at 130 has 130000 and comes before.
        k = (static_cast<long long>(x) + dx) * 1000 - 100;
    } else {
        for (const CardSprite* card : own)
            x += card->marked && card->x >= held->x ? DRAG_SPACING : 0;
        k = (static_cast<long long>(x) + dx) * 1000 + 100;
    }
    std::vector<std::pair<long long, CardSprite*>> keyed;
    // Marked cards share the key k and differ only by their distance in position from the held
    // one, so they stay together and in order.
    for (CardSprite* card : own)
        keyed.emplace_back(card->marked ? card->position + k - held->position : static_cast<long long>(card->x) * 1000, card);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) {
        CardSprite* card = keyed[i].second;
        card->position = static_cast<int>(i);
        // Marked cards wait for their Update until x is set in the next loop.
        if (!card->marked)
            card->Update();
    }

    const int heldX = held->GetImage()->GetX();
    for (CardSprite* card : own) {
        if (!card->marked)
            continue;
        card->dragging = 1;
        // The marked cards fan out around the held one by their new positions: the card one place
        // to the right sits 15 further right.
        card->x = (card->position - held->position) * DRAG_SPACING + dx + heldX;
        card->Update();
    }

    // The start value lies beyond any usual table coordinate. It stays when no free unmarked card
    // exists, and the marked cards then count as lying at the left end.
    int leftFree = 10000;
    for (const CardSprite* card : own)
        if (!card->marked && !card->grouped)
            leftFree = std::min(leftFree, card->x);
    const bool toTheLeftEnd
        = std::none_of(own.begin(), own.end(), [leftFree](const CardSprite* card) { return card->marked && card->x > leftFree; });
    // Cards dropped at or left of the first free card join the groups; dropped further right they
    // become free again.
    for (CardSprite* card : own)
        if (card->marked)
            card->grouped = toTheLeftEnd ? 1 : 0;
    for (CardSprite* card : own) {
        if (card->grouped)
            continue;
        // Moves the free cards up by one, leaving the empty slot that RefreshHandRow allows for
        // with n + 1. With groups on 0 to 2, the first free card goes from 3 to 4.
        ++card->position;
        card->Update();
    }
    UpdateArrangeButtons(1);
    return 1;
}

void TableScene::EndRightDrag()
{
    for (CardSprite* card : m_cards) {
        if (!IsOwnHandCard(card) || !card->dragging)
            continue;
        card->dragging = 0;
        card->marked = 0;
        card->Update();
    }
    m_rightDrag = 0;
    // With the anchor at -1, DragSelect and ToggleCardMark do nothing until SetDragAnchor sets a
    // new one.
    m_dragAnchor = -1;
}

void TableScene::UnmarkOwnCards()
{
    for (CardSprite* card : m_cards) {
        if (!IsOwnHandCard(card) || !card->marked)
            continue;
        card->marked = 0;
        card->Update();
    }
}

void TableScene::OnCardLeftPress(CardSprite* card)
{
    if (!card || !m_cardsClickable || IsLookingOn())
        return;
    UnmarkOwnCards();
    // An animating card does not take the press, though the marks are dropped by then.
    if (GetObjectManager().IsEntityAnimating(card->GetEntityId()))
        return;
    // A press on a card in the dragged range toggles nothing by itself: ApplyClickSelection
    // settles the whole range at once.
    if (!card->dragSelected) {
        if (!(GetTableState() & (TABLE_STATE_TRIBUTE | TABLE_STATE_RETURN))) {
            card->selected = !card->selected;
            card->Update();
            // Restarts the 500 ms that DragSelect waits.
            m_lastClickTick = GetTickCount();
            ApplyClickSelection();
            SendSelection();
            return;
        }
        // Only one card may be chosen for a tribute.
        if (!card->selected) {
            // The others are lowered before the pressed card is toggled up, so one stays raised.
            // Pressing the chosen card again skips this and just lowers it.
            for (CardSprite* other : m_cards) {
                if (!IsOwnHandCard(other))
                    continue;
                other->selected = 0;
                other->Update();
            }
        }
        card->selected = !card->selected;
        card->Update();
        m_lastClickTick = GetTickCount();
    }
    ApplyClickSelection();
}

void TableScene::OnCardRightPress(CardSprite* card)
{
    if (!card || IsLookingOn())
        return;
    // The right button first stands in for the play button, then for the tribute button; only when
    // neither applies does it mark the card.
    if (IsButtonPressable(BUTTON_PLAY)) {
        OnPlayClicked();
        return;
    }
    if (PressTributeButton())
        return;
    if (!KnownFace(card) || GetObjectManager().IsEntityAnimating(card->GetEntityId()))
        return;
    // Remembers whether this press made the mark. On a lowered card, the first press and release
    // leave the mark standing, because the release returns on markTaken; a second press sets it to
    // 0 and the release then removes the mark.
    card->markTaken = !card->marked;
    card->marked = 1;
    card->Update();
    ClearSelection();
}

void TableScene::OnCardRightRelease(CardSprite* card)
{
    if (!card || IsLookingOn() || GetObjectManager().IsEntityAnimating(card->GetEntityId()))
        return;
    if (PressTributeButton())
        return;
    // A finished drag drops the marks whatever markTaken says.
    if (m_rightDrag)
        EndRightDrag();
    else if (card->markTaken)
        return;
    if (card->marked) {
        card->marked = 0;
        card->Update();
    }
}

void TableScene::OnRightPress(const InputState* pointer)
{
    // Only a press beside the controls clears the row; one on a control is left to that control.
    if (!pointer || IsLookingOn() || pointer->hoveredControlId != 0)
        return;
    ClearSelection();
    ClearMarks();
    // Set by hand so that lowering is silent and the next raised card sounds again.
    m_soundSelectedCount = 0;
    UpdatePlayButton();
}

void TableScene::OnCardClickSelection(CardSprite* card)
{
    if (!card || IsLookingOn())
        return;
    if (card->selected) {
        ApplyClickSelection();
    } else if (KnownFace(card)) {
        // Raises the other cards of the same point together with this one and lowers none.
        RaiseSamePoint(card->code);
        UpdatePlayButton();
    }
}

void TableScene::SetDragAnchor(CardSprite* card)
{
    ClearMarks();
    // The anchor is a position in the row, not a card. Null or a card outside the own hand leaves
    // the old anchor in place.
    if (IsOwnHandCard(card))
        m_dragAnchor = card->position;
    m_rightDrag = 0;
}

void TableScene::ToggleCardMark(CardSprite* card)
{
    // Marks are toggled only between SetDragAnchor and the start of a right drag; during the drag
    // they must not change.
    if (!card || m_rightDrag || m_dragAnchor == -1)
        return;
    card->marked = !card->marked;
    card->Update();
}

void TableScene::UnmarkCard(CardSprite* card)
{
    if (!card)
        return;
    card->marked = 0;
    card->Update();
}

void TableScene::EnableCard(CardSprite* card)
{
    if (card)
        card->SetEnabled(1);
}

void TableScene::ToggleCardSelected(CardSprite* card)
{
    if (!card)
        return;
    card->selected = !card->selected;
    card->Update();
    // Only flips the flag and restarts the drag delay. Hint completion, play button and the
    // message to the table are left to the other methods.
    m_lastClickTick = GetTickCount();
}
