// The table scene's trick: the own turn with its play, pass and hint buttons, the own play and
// pass sent to the server, and every seat's plays and passes as the server's broadcasts bring
// them, with their sounds, the cards-left plates and the finishing badges. The client moves no
// card itself: the cards leave the hand when the broadcast of the play comes back.
#include "game/TableScene.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/EngineEvents.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/SoundPlayer.h"
#include "framework/BodyReader.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "game/TableMessageCodes.h"
#include "net/NetLog.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/WinUser.h"
#include "rules/CardTable.h"
#include "rules/TableHelpers.h"

using namespace vinq::game;
using vinq::framework::BodyReader;

namespace {

// The cards-left plate blinks this many times, each this long.
constexpr int PLATE_BLINK_STEPS = 6;
constexpr unsigned PLATE_BLINK_MS = 500;

// Where the pass hint sits from the play button's centre.
constexpr int PASS_HINT_LEFT = 50;
constexpr int PASS_HINT_BELOW = 35;

// The cards-left plate shows from this many cards down.
constexpr int CARDS_LEFT_SHOWN = 10;
// A hand this small that cannot beat the last play passes by itself, this long after.
constexpr int SMALL_HAND = 3;
constexpr unsigned AUTO_PASS_MS = 200;

// A combination from the server as the table may use it: card codes outside the two packs
// are hidden cards, and the count stays within the cards a record holds.
void SanitiseCombination(CardCombination* combination)
{
    for (int32_t& code : combination->nCards)
        if (code < 0 || code >= CARD_COUNT)
            code = -1;
    // The count later becomes the width of the played row and the length of the level card test,
    // so a negative one turns into 0 here.
    combination->nCount = std::clamp(combination->nCount, 0, HAND_SLOTS);
}

} // namespace

int TableScene::IsButtonPressable(TableButton button) const
{
    return m_buttons[button] && m_buttons[button]->IsVisible() && m_buttons[button]->IsClickable();
}

// The meaning of the result depends on wait: without it, it is what the plain overload returns,
// with it the code of the server's reply, which starts at 0.
int TableScene::SendTableMessage(int code, int length, const void* data, int wait)
{
    if (!wait)
        return SendTableMessage(code, length, data);
    int replyCode = 0;
    int replyLength = 0;
    // The turn moves on the table's broadcast, which the sender receives too: a record in the
    // reply would handle the own play or pass twice, so it is freed unread.
    const std::unique_ptr<BYTE[]> reply
        = App().GetConnection()->SendTableMessageWait(code, replyCode, length, data, replyLength);
    return replyCode;
}

// Jokers are ruled out by suit, so a joker whose rank happens to equal the level still does not
// count.
int TableScene::IsLevelCard(int code) const
{
    return CardRank(code) == GetCurrentLevel() && CardSuit(code) != SUIT_JOKER;
}

// The count is cut to HAND_SLOTS so the list is not read past its end. An empty list gives 1, as
// no card in it fails.
int TableScene::AreAllLevelCards(int count, const int* list) const
{
    const int n = count < HAND_SLOTS ? count : HAND_SLOTS;
    for (int i = 0; i < n; ++i)
        if (!IsLevelCard(list[i]))
            return 0;
    return 1;
}

// The count matters only for CARDTYPE_BOMB, where four cards have their own sound and larger ones
// share another. A type without a case keeps the throw sound.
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

// Each call is one step and orders the next until the sixth. Starting from a visible plate, steps
// 1 to 5 hide and show it in turn and step 6 always shows it, so it never stays hidden. The chair
// travels in the event number, as an offset from ID_PLATE_BLINK_FIRST.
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

// Also runs when other players play or pass. The card marks are therefore cleared only if a
// tribute button was showing: cards a player has picked ahead of his turn stay picked through the
// others' plays.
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
        UnmarkOwnCards();
    }
}

// Lists the codes in the order of m_cards, not by their place in the row. The slots behind the
// last card stay -1, and hidden cards are left out.
int TableScene::CollectSelectedInCardOrder(int* list) const
{
    FillMinusOne(list, HAND_SLOTS);
    int n = 0;
    for (const CardSprite* card : m_cards)
        if (n < HAND_SLOTS && IsOwnHandCard(card) && card->selected && card->code >= 0 && card->code < CARD_COUNT)
            list[n++] = card->code;
    return n;
}

// The codes are collected before the marks go, and the marks go even if PlaySelected found nothing
// to send.
void TableScene::OnPlayClicked()
{
    if (IsLookingOn() || !IsButtonPressable(BUTTON_PLAY))
        return;
    int list[HAND_SLOTS];
    if (CollectSelectedInCardOrder(list) == 0)
        return;
    PlaySelected(list);
    UnmarkOwnCards();
}

// The play goes ahead only while the pointer is over no control, so that a click meant for a
// button is not also taken as a play. A missing pointer state counts as free.
void TableScene::PlayIfFreePointer()
{
    const InputState* pointer = GetPointerState();
    if (IsButtonPressable(BUTTON_PLAY) && (!pointer || pointer->hoveredControlId == 0))
        OnPlayClicked();
}

// One selection can be read as several combinations, for instance when a wild card is among them.
// All readings are gathered, then narrowed to the strongest when leading or to the strongest that
// beats the last play, and the first one left is sent.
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
    // The record starts zeroed, so the fields not filled in below go out as 0.
    BYTE record[PLAY_RECORD_SIZE] {};
    PutInt(record, PLAY_CHAIR, OwnChair());
    // Play runs towards PrevChair. This is only the sender's proposal, for the turn follows the
    // next chair given in the broadcast.
    PutInt(record, PLAY_NEXT_CHAIR, PrevChair(OwnChair()));
    std::memcpy(record + PLAY_COMBINATION, &found.items[0], sizeof(CardCombination));
    SendTableMessage(TABLE_MSG_PLAY, PLAY_RECORD_SIZE, record, 1);
}

// Places the hint by the play button's present position, plays its animation once and hides it
// through the same chain. While it is still running a further call does nothing, so it is not
// restarted halfway.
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

int TableScene::IsPartner(int chair) const { return IsChair(chair) && chair == PartnerChair(OwnChair()); }

void TableScene::OnPlayMessage(int code, const BYTE* data, int length)
{
    switch (code) {
    case TABLE_MSG_PLAY:
        OnCardsPlayed(data, length);
        return;
    case TABLE_MSG_PASS:
        OnPassed(data, length);
        return;
    case TABLE_MSG_RETURN_TRIBUTE:
    case TABLE_MSG_PAY_TRIBUTE:
    case TABLE_MSG_TRIBUTE_ANNOUNCED:
    case TABLE_MSG_TRIBUTE_DONE:
        OnTributeMessage(code, data, length);
        return;
    default:
        return;
    }
}

// Puts a broadcast play on the table, the own one included. The record is checked and cleaned
// first, then the snapshot, sprites, sounds and plates follow, and the next turn comes last
// because it depends on the new last play.
void TableScene::OnCardsPlayed(const BYTE* data, int length)
{
    BodyReader body(data, length);
    const int p = body.Int(PLAY_CHAIR);
    if (!body.Has(0, PLAY_RECORD_LEAST) || !IsChair(p))
        return;
    CardCombination played {};
    std::memcpy(&played, body.At(PLAY_COMBINATION),
        std::min<size_t>(sizeof played, static_cast<size_t>(length - PLAY_COMBINATION)));
    SanitiseCombination(&played);
    int next = body.Int(PLAY_NEXT_CHAIR);
    if (!IsChair(next))
        next = -1;
    // A place from 1 to CHAIR_COUNT means the player has finished; other values become 0, still
    // playing. Place 1 shows frame 0 of the badge.
    int place = body.Int(PLAY_PLACE);
    if (place < 1 || place > CHAIR_COUNT)
        place = 0;
    const int seconds = body.Int(PLAY_SECONDS);

    m_cardsClickable = 1;
    // Must be counted before the loop below takes the cards out of the hand, as it is compared
    // with the count afterwards.
    const int before = CountOpponentCards(p);
    TableSnapshot* table = GetTableBlock();
    // Read before the next line overwrites the chair, or no play would ever appear to open a
    // trick.
    const int opensTrick = table->nLastPlayChair == -1;
    table->nLastPlayChair = p;
    table->lastPlay = played;
    EndOwnTurn();
    CString shown;
    for (int i = 0; i < HAND_SLOTS; ++i) {
        const int code = played.nCards[i];
        // The slot index is kept as the position, so a code of -1 or one without a sprite leaves
        // its place in the row empty.
        CardSprite* card = code == -1 ? nullptr : FindSprite(p, code);
        if (!card)
            continue;
        card->code = code;
        card->owner = p;
        card->view = ChairToView(p);
        card->rowCount = played.nCount;
        card->position = i;
        card->state = CARD_PLAYED;
        card->Update();
        shown.AppendFormat(" %d", code);
    }
    // What the table shows of each play and pass, for whoever reads a run's logs.
    NetLogPrint("chair %d's play shown:%s", p, static_cast<LPCSTR>(shown));
    const int after = CountOpponentCards(p);
    // True only for the play that crosses the limit: going from 12 to 7 cards counts, going from
    // 10 to 8 does not. Sound and blinking thus start once per hand.
    const int unfolds = before > CARDS_LEFT_SHOWN && after <= CARDS_LEFT_SHOWN;

    SoundPlayer& sound = GetObjectManager().GetSoundPlayer();
    const int levelCards = AreAllLevelCards(played.nCount, played.nCards);
    SeatPanel* partner = GetSeatPanel(PartnerChair(OwnChair()));
    // While the partner's count flag is 0, his play gets its normal sound and the unfolding sound
    // is left out. For the others unfolding comes before the level cards, and those before the
    // sound by type.
    if (IsPartner(p) && partner && partner->GetPartnerCountFlag() == 0) {
        if (levelCards)
            sound.PlaySoundFile("jipai");
        else
            PlayBombSound(played.nType, played.nCount);
    } else if (unfolds) {
        sound.PlaySoundFile("zhankai");
    } else if (levelCards) {
        sound.PlaySoundFile("jipai");
    } else {
        PlayBombSound(played.nType, played.nCount);
    }
    PlayCombinationVoice(opensTrick, data);

    if (SeatPanel* panel = m_seatPanels[p]) {
        SeatPanel* own = m_seatPanels[OwnChair()];
        // The order of the cases matters. A finished player swaps his plate for the badge, a
        // partner's plate is hidden once the own badge shows, and only then does the number of
        // cards left decide.
        if (place != 0) {
            panel->HideCardsLeft();
            panel->GetFinishBadge()->SetFrame(place - 1);
            panel->GetFinishBadge()->Show();
            panel->GetFinishBadge()->Commit();
        } else if (own && own->GetFinishBadge()->IsVisible() && IsPartner(p)) {
            panel->HideCardsLeft();
        } else if (p != OwnChair() && after <= CARDS_LEFT_SHOWN) {
            panel->ShowCardsLeft(after);
            if (unfolds) {
                panel->SetBlinkCounter(0);
                ApplyDelay(PLATE_BLINK_MS, ID_PLATE_BLINK_FIRST + static_cast<unsigned>(p), nullptr, 0, 0);
            }
        }
    }
    RefreshHandRow(p);
    if (p == OwnChair()) {
        UpdateBombSortButton();
        ArrangeHand(0);
    }
    // The turn is set before StartOwnTurn, which does nothing unless the active chair is the own
    // one.
    SetTurn(next, seconds, 0);
    table->info.nFirstThrowTime = seconds;
    StartOwnTurn();
    // From ten cards on the hand is drawn wider apart.
    if (unfolds)
        for (CardSprite* card : m_cards)
            if (card->owner == p && card->state == CARD_IN_HAND)
                card->Update();
}

void TableScene::OnPassed(const BYTE* data, int length)
{
    BodyReader body(data, length);
    const int p = body.Int(PASS_CHAIR);
    if (!body.Has(0, PASS_RECORD_SIZE) || !IsChair(p))
        return;
    int next = body.Int(PASS_LAST_OR_NEXT_CHAIR);
    if (!IsChair(next))
        next = -1;
    const int seconds = body.Int(PASS_SECONDS);
    NetLogPrint("chair %d's pass shown", p);
    PlayPassVoice(p);
    EndOwnTurn();
    // A finished trick clears the last play before the next turn starts. StartOwnTurn and
    // PlaySelected both read -1 as a free lead.
    if (body.Int(PASS_TRICK_OVER)) {
        *GetLastPlay() = -1;
        HidePlayedCards(-1);
    }
    SetTurn(next, seconds, 0);
    GetTableBlock()->info.nFirstThrowTime = seconds;
    StartOwnTurn();
}

// Shows the turn's buttons and helps a player who cannot answer. It may be called after any play
// or pass, since it leaves at once when the turn is someone else's or the user is looking on.
void TableScene::StartOwnTurn()
{
    if (GetTableData()->GetActiveChair() != OwnChair() || IsLookingOn() || !IsChair(OwnChair()))
        return;
    SetCursor(IDC_HAND);
    if (ImageButton* play = m_buttons[BUTTON_PLAY]) {
        play->Show();
        // Disabled first and then judged by UpdatePlayButton, so that cards picked before the turn
        // can make it usable straight away.
        play->SetEnabled(0);
    }
    UpdatePlayButton();
    // Whoever leads has nothing to pass on or to beat, so pass and hint are shown but disabled.
    int helps = 1;
    if (*GetLastPlay() == -1) {
        HidePlayedCards(-1);
        helps = 0;
    } else {
        int hand[HAND_SLOTS];
        int found[HAND_SLOTS];
        const int n = CollectHand(hand);
        const CardCombination& last = GetTableBlock()->lastPlay;
        if (n > 0 && !FindHint(hand, found, last, CARDTYPE_ALL, 1)) {
            const int bigJoker = last.nCount == 1 && CardPoint(last.nCards[0]) == POINT_BIG_JOKER;
            // Without an answer, 3 cards against a play of 5 pass by themselves, as do 2 cards
            // against a single big joker. Three cards against a pair only bring up the hint. Four
            // jokers cause the automatic pass for any hand size.
            if ((n <= SMALL_HAND && (n < last.nCount || bigJoker)) || last.nType == CARDTYPE_FOUR_JOKERS)
                ApplyDelay(AUTO_PASS_MS, ID_AUTO_PASS, nullptr, 0, 0);
            else
                ShowPassHint();
        }
    }
    // Forgets the hint of the previous turn, so the hint button does not continue from it.
    m_lastHint = CardCombination {};
    for (TableButton button : { BUTTON_PASS, BUTTON_HINT }) {
        if (!m_buttons[button])
            continue;
        m_buttons[button]->SetEnabled(helps);
        m_buttons[button]->Show();
    }
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd() && ::GetForegroundWindow() != main->GetSafeHwnd())
        ::FlashWindow(main->GetSafeHwnd(), TRUE);
}

// The second field carries the chair of the last play here, while in the broadcast the same field
// holds the next chair. The buttons stay until OnPassed hides them.
void TableScene::Pass()
{
    if (IsLookingOn() || !IsChair(OwnChair()))
        return;
    ClearSelection();
    BYTE record[PASS_RECORD_SIZE] {};
    PutInt(record, PASS_CHAIR, OwnChair());
    PutInt(record, PASS_LAST_OR_NEXT_CHAIR, *GetLastPlay());
    SendTableMessage(TABLE_MSG_PASS, PASS_RECORD_SIZE, record, 1);
}

// By the time the delay ends the player may have passed himself or the turn may have gone, and the
// button test then prevents a second pass.
void TableScene::OnAutoPass()
{
    if (IsButtonPressable(BUTTON_PASS))
        Pass();
}
