// The table scene's restore: the 108 cards, the rows and the seats' places from the table
// snapshot the server sends when a running game is entered or fetched again. The snapshot is
// outside input, so every record is checked before a sprite takes it.
#include "game/TableScene.h"

#include <algorithm>

#include "engine/core/ImageEntity.h"
#include "game/CardRules.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "rules/CardTable.h"

using namespace vinq::game;

namespace {

constexpr int LAST_PLACE = 4;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

} // namespace

void TableScene::RestoreTable()
{
    TableSnapshot* snapshot = GetTableBlock();
    StartInfo& info = snapshot->info;
    // Every reader of the level sees the same value: a level the rules do not know is the first.
    if (!InRange(info.nCurrentLevel, LOWEST_LEVEL, HIGHEST_LEVEL))
        info.nCurrentLevel = LOWEST_LEVEL;
    theCardTable.SetCurrentLevel(info.nCurrentLevel);

    // A deal still stepping would deal over the restored hands.
    EndDeal();
    m_cardsClickable = 1;
    m_handRestored = 1;
    ShowHandHeader();

    int inHand[CHAIR_COUNT] {};
    for (int i = 0; i < CARD_COUNT; ++i) {
        const CardRecord& record = snapshot->cards[i];
        CardSprite* card = m_cards[i];
        card->Reset();
        // A hand holds at most a card list's worth: every list of the hand has that many slots.
        const bool fits = IsChair(record.nOwner) && InRange(record.nState, CARD_IN_DECK, CARD_HIDDEN)
            && (record.nState != CARD_IN_HAND || inHand[record.nOwner]++ < HAND_SLOTS);
        if (!fits) {
            // A record no seat can hold leaves its card in the deck, where a reset puts it.
            card->state = CARD_IN_DECK;
            card->position = i;
            card->Update();
            continue;
        }
        card->owner = record.nOwner;
        card->code = InRange(record.nCode, 0, CARD_COUNT - 1) ? record.nCode : -1;
        card->state = record.nState;
        card->position = std::clamp<int>(record.nDeckPos, 0, HAND_SLOTS);
        card->rowCount = std::clamp<int>(record.nOwnerCount, 0, HAND_SLOTS);
        card->view = ChairToView(card->owner);
        card->Update();
    }

    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        RefreshHandRow(chair);
    ArrangeHand(SORT_BY_POINT);
    ShowLevelPanel();
    ShowHandButtons();

    const bool placesValid = info.nTributePending != 0;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        SeatPanel* panel = m_seatPanels[chair];
        if (!panel)
            continue;
        panel->SetPartnerCountFlag(1);
        const int place = placesValid ? info.nPlaces[chair] : 0;
        if (ImageEntity* image = panel->GetPlaceImage())
            image->SetFrame(InRange(place, 1, LAST_PLACE) ? place : 0);
    }

    StartTurnTimer();
    if (info.nState & TABLE_STATE_PLAY)
        ResumeHandInPlay();
    else
        RestoreTributePhase();

    OnLayout();
}
