// The table scene's tribute step: the paying and returning cards and their automatic choices,
// the server's tribute messages, the cards' flights between the seats and the step's end.
#include "game/TableScene.h"

#include <cstring>

#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"

using namespace vinq::game;

namespace {

constexpr int TABLE_MSG_RETURN_TRIBUTE = 19840340;
constexpr int TABLE_MSG_PAY_TRIBUTE = 19840341;
constexpr int TABLE_MSG_TRIBUTE_DONE = 19840343;
// The highest level value a returned card may have: a "10".
constexpr int HIGHEST_RETURN_VALUE = 9;

bool IsCardCode(int code) { return code >= 0 && code < CARD_COUNT; }

} // namespace

int TableScene::CanSeeOwnCards() const
{
    return !IsLookingOn() || GetTableData()->IsLookOnShown();
}

void TableScene::ShowTributeMarker(int chair, int frame)
{
    const int view = ChairToView(chair);
    if (view < 0 || !m_tributeMarkers[view])
        return;
    m_tributeMarkers[view]->SetFrame(frame);
    m_tributeMarkers[view]->Show();
    m_tributeMarkers[view]->Commit();
}

int TableScene::SelectedTributeCard() const
{
    int selected[HAND_SLOTS];
    if (CollectSelected(selected) != 1 || !IsCardCode(selected[0]))
        return -1;
    return selected[0];
}

void TableScene::ReturnTribute()
{
    if (IsLookingOn())
        return;
    const int card = SelectedTributeCard();
    if (card < 0 || !(GetTableState() & TABLE_STATE_RETURN))
        return;
    const int32_t body[4] = { OwnChair(), card, 0, -1 };
    App().GetConnection()->SendTableMessage(TABLE_MSG_RETURN_TRIBUTE, sizeof body, body, TRUE);
}

void TableScene::AutoSelectTributeCard()
{
    const int own = OwnChair();
    const int level = GetCurrentLevel();
    CardSprite* best = nullptr;
    for (CardSprite* card : m_cards) {
        card->selected = 0;
        if (card->owner != own || card->state != CARD_IN_HAND || !IsCardCode(card->code) || IsLevelHeart(card->code))
            continue;
        if (!best || CardLevelValue(card->code, level) > CardLevelValue(best->code, level))
            best = card;
    }
    if (best) {
        best->selected = 1;
        best->Update();
    }
    UpdatePlayButton();
}

void TableScene::AutoSelectReturnCard()
{
    const int own = OwnChair();
    const int level = GetCurrentLevel();
    CardSprite* lowest = nullptr;
    // From the rightmost card of the row, so the rightmost of equal cards is taken.
    for (int position = HAND_SLOTS; position >= 0; --position) {
        for (CardSprite* card : m_cards) {
            if (card->owner != own || card->state != CARD_IN_HAND || card->position != position)
                continue;
            if (card->selected) {
                card->selected = 0;
                card->Update();
            }
            if (!IsCardCode(card->code) || CardLevelValue(card->code, level) > HIGHEST_RETURN_VALUE)
                continue;
            if (!lowest || CardLevelValue(card->code, level) < CardLevelValue(lowest->code, level))
                lowest = card;
        }
    }
    if (lowest) {
        lowest->selected = 1;
        lowest->Update();
    }
    UpdatePlayButton();
}

void TableScene::OnTributePaid(int chair, int code)
{
    PlaySoundFile("Snd_Throw");
    CardSprite* card = IsChair(chair) && IsCardCode(code) ? FindSprite(chair, code) : nullptr;
    if (!card)
        return;
    card->code = code;
    card->state = CARD_PLAYED;
    card->position = 0;
    card->rowCount = 1;
    card->Update();
    ShowTributeMarker(chair, TRIBUTE_MARKER_PAY);
}

void TableScene::HideTributeMarker(Entity* marker)
{
    for (ImageEntity* own : m_tributeMarkers) {
        if (own && own == marker) {
            own->Hide();
            own->Commit();
        }
    }
}

void TableScene::ReportReturnedCardsDone()
{
    if (m_tributeStepDone)
        return;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        const int32_t body = chair;
        SendTableMessage(TABLE_MSG_TRIBUTE_DONE, sizeof body, &body);
    }
    m_tributeStepDone = 1;
}
