// The table scene's hand state: the reset for a new hand, the seats' card counts and the
// ready marks.
#include "game/TableScene.h"

#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"

using namespace vinq::game;

// Returns the table to its state before a deal. Seat panels, counters, the shadow and the result
// panel may still be missing and are tested, but the cards must already exist.
void TableScene::ResetForNewHand()
{
    if (IsLookingOn())
        GetTableData()->SetLookOnShown(FALSE);
    for (int i = 0; i < CARD_COUNT; ++i) {
        CardSprite* card = m_cards[i];
        // Reset comes first so that the deck state and position set after it stand. Each card's
        // position equals its index in m_cards.
        card->Reset();
        card->state = CARD_IN_DECK;
        card->position = i;
        card->Update();
    }
    if (m_deckShadow) {
        // Read after the loop, when the last card has its new place, so the shadow lies under the
        // deck as it now stands.
        const Entity* last = m_cards[CARD_COUNT - 1]->GetImage();
        m_deckShadow->MoveTo(last->GetX(), last->GetY());
        m_deckShadow->Commit();
    }
    m_dealStep = 0;
    m_autoPlaySwitches = 0;
    m_selectedCount = 0;
    m_activePicker = 0;
    m_sortType = SORT_BY_POINT;
    // The button's picture has to match the sort order just set back to SORT_BY_POINT.
    if (ImageButton* sort = m_buttons[BUTTON_SUIT_SORT])
        sort->SetImage("花色排序按钮");
    *GetLastPlay() = -1;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        if (SeatPanel* panel = m_seatPanels[chair]) {
            panel->GetFinishBadge()->Hide();
            panel->GetFinishBadge()->Commit();
        }
        if (m_seatCounters[chair])
            m_seatCounters[chair]->Hide();
    }
    if (m_resultPanel)
        m_resultPanel->Hide();
}

// Counts the cards in hand that belong to the chair, each match adding 1. The player's own chair
// gives 0, so this is no way to ask for his own hand.
int TableScene::CountOpponentCards(int chair) const
{
    if (chair == OwnChair())
        return 0;
    int n = 0;
    for (const CardSprite* card : m_cards)
        n += card->owner == chair && card->state == CARD_IN_HAND;
    return n;
}

int TableScene::IsReady(int chair) const { return IsChair(chair) ? m_ready[chair] : 0; }

// Changes the flag alone, without the sound, name or countdown that SetReady adds. A chair out of
// range is ignored.
void TableScene::SetReadyMark(int chair, int ready)
{
    if (IsChair(chair))
        m_ready[chair] = ready;
}

void TableScene::SetReady(int chair)
{
    if (!IsChair(chair))
        return;
    m_ready[chair] = 1;
    if (SeatPanel* panel = m_seatPanels[chair]) {
        GetObjectManager().GetSoundPlayer().PlaySoundFile("Snd举手");
        panel->SetTextColour(0xFFFF);
        panel->DrawName();
        panel->ShowReady();
    }
    // Before the first hand, or when the last result asks everyone to press start again.
    if (GetTableData()->GetResultData()->bMayLeave || GetTableData()->GetBoutNumber() == 0)
        StartReadyCountdown();
}

// Takes back the flag and the panel's sign but does not touch a countdown that SetReady may have
// started.
void TableScene::ClearReady(int chair)
{
    if (!IsChair(chair))
        return;
    m_ready[chair] = 0;
    if (SeatPanel* panel = m_seatPanels[chair]) {
        panel->DrawName();
        panel->HideReady();
    }
}
