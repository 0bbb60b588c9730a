// The table scene's trick: the own turn with its play, pass and hint buttons, the own play and
// pass sent to the server, and every seat's plays and passes as the server's broadcasts bring
// them, with their sounds, the cards-left plates and the finishing badges. The client moves no
// card itself: the cards leave the hand when the broadcast of the play comes back.
#include "game/TableScene.h"

#include <cstring>
#include <memory>

#include "engine/core/EngineEvents.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "game/TableMessageCodes.h"
#include "platform/user/WinUser.h"
#include "rules/CardTable.h"
#include "rules/TableHelpers.h"

using namespace vinq::game;

namespace {

// The cards-left plate blinks this many times, each this long.
constexpr int PLATE_BLINK_STEPS = 6;
constexpr unsigned PLATE_BLINK_MS = 500;

// Where the pass hint sits from the play button's centre.
constexpr int PASS_HINT_LEFT = 50;
constexpr int PASS_HINT_BELOW = 35;

void PutInt(BYTE* record, int offset, int value) { std::memcpy(record + offset, &value, sizeof value); }

} // namespace

int TableScene::IsButtonPressable(TableButton button) const
{
    return m_buttons[button] && m_buttons[button]->IsVisible() && m_buttons[button]->IsClickable();
}

int TableScene::SendTableMessage(int code, int length, const void* data, int wait)
{
    if (!wait)
        return SendTableMessage(code, length, data);
    int replyCode = 0;
    int replyLength = 0;
    std::unique_ptr<BYTE[]> reply
        = App().GetConnection()->SendTableMessageWait(code, replyCode, length, data, replyLength);
    // The turn moves on the table's broadcast, which the sender receives too; a reply that
    // carries a message is handled as one.
    if (reply)
        OnTableMessage(reply.get(), replyLength);
    return replyCode;
}

int TableScene::IsLevelCard(int code) const
{
    return CardRank(code) == GetCurrentLevel() && CardSuit(code) != SUIT_JOKER;
}

int TableScene::AreAllLevelCards(int count, const int* list) const
{
    const int n = count < HAND_SLOTS ? count : HAND_SLOTS;
    for (int i = 0; i < n; ++i)
        if (!IsLevelCard(list[i]))
            return 0;
    return 1;
}

void TableScene::PlayBombSound(int type, int count)
{
    const char* sound = "Snd_Throw";
    switch (type) {
    case CARDTYPE_BOMB:
        sound = count == 4 ? "Snd_Bomb" : "Snd_Bomb5";
        break;
    case CARDTYPE_STRAIGHT_FLUSH:
        sound = "Snd_Bomb6";
        break;
    case CARDTYPE_BIG_BOMB:
        sound = "Snd_Bomb7";
        break;
    case CARDTYPE_FOUR_JOKERS:
        sound = "Snd_4King";
        break;
    default:
        break;
    }
    GetObjectManager().GetSoundPlayer().PlaySoundFile(sound);
}

void TableScene::OnPlateBlink(int chair)
{
    SeatPanel* panel = GetSeatPanel(chair);
    if (!panel)
        return;
    const int step = panel->GetBlinkCounter() + 1;
    panel->SetBlinkCounter(step);
    Entity* plate = panel->GetCardsLeftPlate();
    if (step >= PLATE_BLINK_STEPS || !plate->IsVisible())
        plate->Show();
    else
        plate->Hide();
    plate->Commit();
    if (step < PLATE_BLINK_STEPS)
        ApplyDelay(PLATE_BLINK_MS, ID_PLATE_BLINK_FIRST + static_cast<unsigned>(chair), nullptr, 0, 0);
}

void TableScene::EndOwnTurn()
{
    SetCursor(IDC_ARROW);
    for (TableButton button : { BUTTON_PLAY, BUTTON_PASS, BUTTON_HINT })
        if (m_buttons[button])
            m_buttons[button]->Hide();
    for (TableButton button : { BUTTON_RETURN_TRIBUTE, BUTTON_PAY_TRIBUTE }) {
        if (!IsButtonVisible(button))
            continue;
        m_buttons[button]->Hide();
        for (CardSprite* card : m_cards) {
            if (card->owner != OwnChair() || card->state != CARD_IN_HAND || !card->marked)
                continue;
            card->marked = 0;
            card->Update();
        }
    }
}

void TableScene::OnPlayClicked()
{
    if (IsLookingOn() || !IsButtonPressable(BUTTON_PLAY))
        return;
    int list[HAND_SLOTS];
    FillMinusOne(list, HAND_SLOTS);
    int n = 0;
    for (const CardSprite* card : m_cards)
        if (n < HAND_SLOTS && card->owner == OwnChair() && card->state == CARD_IN_HAND && card->selected
            && card->code != -1)
            list[n++] = card->code;
    if (n == 0)
        return;
    PlaySelected(list);
    for (CardSprite* card : m_cards) {
        if (card->owner != OwnChair() || card->state != CARD_IN_HAND || !card->marked)
            continue;
        card->marked = 0;
        card->Update();
    }
}

void TableScene::PlayIfFreePointer()
{
    const InputState* pointer = GetPointerState();
    if (IsButtonPressable(BUTTON_PLAY) && (!pointer || pointer->hoveredControlId == 0))
        OnPlayClicked();
}

void TableScene::PlaySelected(const int* list)
{
    if (IsLookingOn() || !IsChair(OwnChair()))
        return;
    CCardTable rules(-1, -1, 1, 4, 1, 0, 3);
    rules.SetCurrentLevel(GetCurrentLevel());
    CombinationList found {};
    if (!rules.FindCombinations(list, &found, CARDTYPE_ALL) || found.nCount <= 0)
        return;
    // The play button only lets through a selection that beats the last play; the server
    // judges it in any case.
    if (*GetLastPlay() == -1)
        rules.KeepStrongest(&found);
    else
        rules.KeepStrongestBeating(&GetTableBlock()->lastPlay, &found);
    BYTE record[PLAY_RECORD_SIZE] {};
    PutInt(record, PLAY_CHAIR, OwnChair());
    PutInt(record, PLAY_NEXT_CHAIR, PrevChair(OwnChair()));
    std::memcpy(record + PLAY_COMBINATION, &found.items[0], sizeof(CardCombination));
    SendTableMessage(TABLE_MSG_PLAY, PLAY_RECORD_SIZE, record, 1);
}

void TableScene::ShowPassHint()
{
    ImageButton* play = m_buttons[BUTTON_PLAY];
    if (!m_passHint || !play || GetObjectManager().IsEntityAnimating(m_passHint->GetId()))
        return;
    const Entity* button = play->GetImageEntity();
    m_passHint->MoveTo(button->GetX() - PASS_HINT_LEFT, button->GetY() + PASS_HINT_BELOW);
    m_passHint->Show();
    m_passHint->Commit();
    const unsigned chain = NewChainId();
    ApplyAnimate(m_passHint, 0, 1, 0, chain, 0, nullptr, 0);
    ApplyShowHide(m_passHint, 0, chain, 0, 0, nullptr, 0);
}
