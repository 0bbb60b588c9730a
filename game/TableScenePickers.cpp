// The table scene's hints and card pickers: the hint button walks upward through what beats
// the last play, the five pickers select by how often the hand holds a point, the bombs and
// the straight flushes, and the bomb-sort button is offered only to a hand that holds a bomb.
// Every choice comes from the one hint search, so none is a play the play button refuses.
#include "game/TableScene.h"

#include "engine/core/ImageButton.h"
#include "game/CardSprite.h"
#include "rules/TableHelpers.h"

using namespace vinq::game;

namespace {

// The bomb picker: the points the hand holds this many times, or more, up to eight.
constexpr int BOMB_LEAST_CARDS = 4;
constexpr int BOMB_MOST_CARDS = 8;

// The bomb-sort button is offered for the first of these the hand holds.
constexpr int kBombKinds[] = { CARDTYPE_BOMB, CARDTYPE_STRAIGHT_FLUSH, CARDTYPE_BIG_BOMB, CARDTYPE_FOUR_JOKERS };

} // namespace

void TableScene::SelectCards(const int* list)
{
    for (int i = 0; i < HAND_SLOTS && list[i] != -1; ++i) {
        if (CardSprite* card = FindSprite(OwnChair(), list[i])) {
            card->selected = 1;
            card->Update();
        }
    }
}

void TableScene::HintNext()
{
    if (*GetLastPlay() == -1)
        return;
    ClearSelection();
    int hand[HAND_SLOTS];
    int found[HAND_SLOTS];
    CollectHand(hand);
    const CardCombination& last = GetTableBlock()->lastPlay;
    const int more = m_lastHint.nType != 0 && FindHint(hand, found, m_lastHint, CARDTYPE_ALL, 1);
    // Past the highest, the hints start again at the lowest.
    if (!more && !FindHint(hand, found, last, CARDTYPE_ALL, 1))
        return;
    SelectCards(found);
    UpdatePlayButton();
}

void TableScene::OnHintClicked()
{
    HintNext();
    int selected[HAND_SLOTS];
    if (CollectSelected(selected) == 0) {
        ShowPassHint();
        Pass();
    }
}

int TableScene::PickCombination(const int* hand, int mask, int select)
{
    // Only a pick for the player clears his selection; the bomb-sort button's look leaves it.
    if (select)
        ClearSelection();
    if ((m_pickerMemory.nType & mask) != m_pickerMemory.nType)
        m_pickerMemory = CardCombination {};
    int found[HAND_SLOTS];
    if (!FindHint(hand, found, m_pickerMemory, mask, 1)) {
        if (m_pickerMemory.nType == 0)
            return 0;
        m_pickerMemory = CardCombination {};
        if (!FindHint(hand, found, m_pickerMemory, mask, 1))
            return 0;
    }
    if (select) {
        SelectCards(found);
        UpdatePlayButton();
    }
    m_pickerMemory = m_lastHint;
    m_lastHint = CardCombination {};
    return 1;
}

int TableScene::PickFromHand(int mask, int select)
{
    int hand[HAND_SLOTS];
    if (CollectHand(hand) == 0)
        return 0;
    return PickCombination(hand, mask, select);
}

void TableScene::SelectByPointCount(int n)
{
    int counters[POINT_SLOTS];
    CountOwnByPoint(counters);
    for (CardSprite* card : m_cards) {
        if (!IsOwnHandCard(card) || card->code == -1)
            continue;
        const int point = CardPoint(card->code);
        if (point <= 0 || point >= POINT_SLOTS || counters[point] != n)
            continue;
        card->selected = 1;
        card->Update();
    }
}

void TableScene::UpdateBombSortButton()
{
    ImageButton* button = m_buttons[BUTTON_BOMB_SORT];
    if (!button)
        return;
    int found = 0;
    for (int kind : kBombKinds)
        if (!found)
            found = PickFromHand(kind, 0);
    button->SetEnabled(found);
}

void TableScene::OnPickerPressed(unsigned picker)
{
    ClearMarks();
    ClearSelection();
    if (static_cast<int>(picker) == m_activePicker) {
        m_activePicker = 0;
    } else {
        m_activePicker = static_cast<int>(picker);
        switch (picker) {
        case ID_PICK_SINGLES:
        case ID_PICK_PAIRS:
        case ID_PICK_TRIPLES:
            SelectByPointCount(static_cast<int>(picker - ID_PICK_SINGLES) + 1);
            break;
        case ID_PICK_BOMBS:
            PickFromHand(CARDTYPE_FOUR_JOKERS, 1);
            for (int n = BOMB_LEAST_CARDS; n <= BOMB_MOST_CARDS; ++n)
                SelectByPointCount(n);
            break;
        case ID_PICK_FLUSHES:
            PickFromHand(CARDTYPE_STRAIGHT_FLUSH, 1);
            break;
        default:
            break;
        }
    }
    if (IsButtonVisible(BUTTON_PLAY))
        UpdatePlayButton();
}
