// The table scene and the people at the table: the partner's selection mirrored on his row and
// a hand shown to the table.
#include "game/TableScene.h"

#include <algorithm>

#include "engine/core/Apply.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/BodyReader.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"

using namespace vinq::game;
using vinq::framework::BodyReader;

namespace {

// The show-cards record: 4 the chair, from 12 one code per card the chair holds.
constexpr int SHOWN_CHAIR_OFFSET = 4;
constexpr int SHOWN_CODES_OFFSET = 12;
constexpr unsigned ANIMATION_LEVEL = 2;

bool IsCardCode(int code) { return code >= 0 && code < CARD_COUNT; }

} // namespace

void TableScene::MirrorPartnerSelection(const BYTE* pData, int nLength)
{
    SelectionRecord record;
    if (!HasTable() || !BodyReader(pData, nLength).Read(0, &record))
        return;
    const int chair = record.nChair;
    if (!IsChair(chair) || chair != PartnerChair(OwnChair()) || chair != GetTableData()->GetActiveChair())
        return;
    const int count = std::clamp(record.nCount, 0, static_cast<int>(HAND_SLOTS));
    for (CardSprite* card : m_cards) {
        if (card->owner == chair && card->state == CARD_IN_HAND && card->selected) {
            card->selected = 0;
            card->Update();
        }
    }
    int next = 0;
    for (CardSprite* card : m_cards) {
        if (next >= count)
            break;
        const int code = record.nCards[next];
        if (card->owner != chair || card->state != CARD_IN_HAND || !IsCardCode(code) || card->code != code)
            continue;
        card->selected = 1;
        card->Update();
        ++next;
    }
}

void TableScene::RevealHand(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    if (!HasTable() || !body.Has(0, SHOWN_CODES_OFFSET))
        return;
    const int chair = body.Int(SHOWN_CHAIR_OFFSET);
    if (!IsChair(chair))
        return;
    // A looker sees the hand he watches only while he is let.
    if (IsLookingOn() && chair == OwnChair() && !GetTableData()->IsLookOnShown())
        return;
    int next = 0;
    for (CardSprite* card : m_cards) {
        if (card->owner != chair || card->state != CARD_IN_HAND)
            continue;
        const int offset = SHOWN_CODES_OFFSET + 4 * next++;
        if (!body.Has(offset, 4))
            break;
        const int code = body.Int(offset);
        card->code = IsCardCode(code) ? code : -1;
        card->Update();
    }
    SortRowByLevel(chair);
    SeatPanel* own = m_seatPanels[OwnChair()];
    if (!own || !own->GetFinishBadge()->IsVisible())
        ArrangeHand(SORT_BY_POINT);
    if (IsLookingOn()) {
        if (ImageButton* seeCards = m_buttons[BUTTON_SEE_CARDS]) {
            CancelEntityApplies(seeCards->GetImageEntity()->GetId(), ANIMATION_LEVEL, vinq::core::CANCEL_DROP);
            seeCards->Hide();
        }
    } else if (chair == PartnerChair(OwnChair())) {
        m_seatPanels[chair]->SetPartnerCountFlag(0);
        m_seatPanels[chair]->HideCardsLeft();
    }
    PlaySoundFile("Snd_ShowCard");
}
