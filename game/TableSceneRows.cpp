// The rows of the four seats: their numbering and card counts, the player's own groups in
// the own row and the switch between the sort order and the bomb arrangement.
#include "game/TableScene.h"

#include <algorithm>
#include <vector>

#include "engine/core/DigitClock.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "rules/TableBase.h"

using namespace vinq::game;

namespace {

// Recounts and renumbers the hand rows and rearranges the own row when cards are grouped or the
// bomb arrangement is switched. No row is stored: it is picked out of m_cards by owner and hand
// state, and its order lives in each sprite's position. RefreshHandRow passes the other seats on
// to SortRowByLevel, while the own row is ordered through ArrangeHand or ArrangeBombs, so that the
// player's groups survive a recount.
constexpr int BOMB_SORT_ON = 2;

} // namespace

void TableScene::RefreshHandRow(int chair)
{
    // The chair indexes the counter and panel arrays below, so a number out of range must end
    // here.
    if (chair < 0 || chair >= CHAIR_COUNT)
        return;
    std::vector<CardSprite*> row;
    for (CardSprite* card : m_cards)
        if (card->owner == chair && card->state == CARD_IN_HAND)
            row.push_back(card);
    const int n = static_cast<int>(row.size());
    if (chair == OwnChair()) {
        // One slot more than cards: the empty place behind a group.
        for (CardSprite* card : row) {
            card->rowCount = n + 1;
            card->Update();
        }
    } else {
        for (int i = 0; i < n; ++i) {
            // No Update here: SortRowByLevel renumbers the same cards and updates each one, so
            // rowCount has to be set first.
            row[i]->position = i;
            row[i]->rowCount = n;
        }
        SortRowByLevel(chair);
    }
    if (m_seatCounters[chair])
        m_seatCounters[chair]->SetValue(static_cast<unsigned>(n));
    if ((GetTableState() & TABLE_STATE_RUNNING) && m_seatPanels[chair])
        m_seatPanels[chair]->SetNameNumber(n);
}

void TableScene::SortRowByLevel(int chair)
{
    std::vector<CardSprite*> row;
    for (CardSprite* card : m_cards)
        if (card->owner == chair && card->state == CARD_IN_HAND)
            row.push_back(card);
    const int level = GetCurrentLevel();
    // Lowest level value first. The stable sort keeps cards of equal value in m_cards order, so
    // repeated calls do not swap them.
    std::stable_sort(row.begin(), row.end(),
        [level](const CardSprite* a, const CardSprite* b) { return CardLevelValue(a->code, level) < CardLevelValue(b->code, level); });
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        row[i]->position = i;
        row[i]->Update();
    }
}

void TableScene::GroupSelected()
{
    std::vector<CardSprite*> kept;
    std::vector<CardSprite*> chosen;
    for (CardSprite* card : m_cards) {
        if (!IsOwnHandCard(card))
            continue;
        // Tested before grouped, so a selected card leaves its old group for the new one.
        if (card->selected)
            chosen.push_back(card);
        else if (card->grouped)
            kept.push_back(card);
    }
    auto byPosition = [](const CardSprite* a, const CardSprite* b) { return a->position < b->position; };
    std::stable_sort(kept.begin(), kept.end(), byPosition);
    std::stable_sort(chosen.begin(), chosen.end(), byPosition);
    int position = 0;
    // Renumbering closes the gaps the chosen cards left. With three kept and two chosen, the kept
    // get 0 to 2 and the chosen 3 and 4.
    for (CardSprite* card : kept)
        card->position = position++;
    for (CardSprite* card : chosen) {
        card->position = position++;
        card->grouped = 1;
        card->selected = 0;
        card->Update();
    }
    ArrangeHand(0);
    UpdatePlayButton();
    UpdateArrangeButtons(1);
    GetObjectManager().GetSoundPlayer().PlaySoundFile("snd_sort");
}

void TableScene::ToggleBombSort()
{
    ClearMarks();
    ClearSelection();
    GetObjectManager().GetSoundPlayer().PlaySoundFile("snd_sort");
    if (m_bombSortMode == BOMB_SORT_ON) {
        m_bombSortMode = 0;
        // Groups made with GroupSelected are dissolved here too.
        for (CardSprite* card : m_cards)
            if (IsOwnHandCard(card))
                card->grouped = 0;
        ArrangeHand(m_sortType);
        return;
    }
    m_bombSortMode = BOMB_SORT_ON;
    ArrangeBombs();
}
