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

// The selection record: 0 the chair, 4 the count, 8 the 33 codes.
constexpr int SELECTION_RECORD_SIZE = 140;
constexpr int SELECTION_CODES_OFFSET = 8;

bool IsCardCode(int code) { return code >= 0 && code < CARD_COUNT; }

} // namespace

void TableScene::MirrorPartnerSelection(const BYTE* pData, int nLength)
{
    BodyReader body(pData, nLength);
    if (!HasTable() || !body.Has(0, SELECTION_RECORD_SIZE))
        return;
    const int chair = body.Int(0);
    if (!IsChair(chair) || chair != PartnerChair(OwnChair()) || chair != GetTableData()->GetActiveChair())
        return;
    const int count = std::clamp(body.Int(4), 0, static_cast<int>(HAND_SLOTS));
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
        const int code = body.Int(SELECTION_CODES_OFFSET + 4 * next);
        if (card->owner != chair || card->state != CARD_IN_HAND || !IsCardCode(code) || card->code != code)
            continue;
        card->selected = 1;
        card->Update();
        ++next;
    }
}
