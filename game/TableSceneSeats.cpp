// The table scene and the people at the table: the partner's selection mirrored on his row.
#include "game/TableScene.h"

#include <algorithm>

#include "framework/BodyReader.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"

using namespace vinq::game;
using vinq::framework::BodyReader;

namespace {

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
