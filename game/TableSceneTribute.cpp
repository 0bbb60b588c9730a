// The table scene's tribute step: the paying and returning cards and their automatic choices,
// the server's tribute messages, the cards' flights between the seats and the step's end.
#include "game/TableScene.h"

#include <algorithm>
#include <cstring>

#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/BodyReader.h"
#include "framework/GameChatView.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "game/TableMessageCodes.h"

using namespace vinq::game;

namespace {

// Told to the server, without data, at each shown step of the tribute.
constexpr int TABLE_MSG_TRIBUTE_SHOWN = TABLE_MSG_LAST_PLAY;
// The highest level value a returned card may have: a "10".
constexpr int HIGHEST_RETURN_VALUE = 9;
// After the tribute cards arrived, and once the step is over.
constexpr int STATE_RETURNING = 0x20000001;
constexpr int STATE_IN_PLAY = 0x101;
// The announcement: the four tribute records, then the chair that leads.
constexpr int TRIBUTE_AREA_SIZE = static_cast<int>(sizeof(TributeRecord)) * 4;
constexpr int ANNOUNCEMENT_SIZE = TRIBUTE_AREA_SIZE + 4;
// A return: the returning chair, the card, the receiver, the chair that acts next or -1.
constexpr int RETURN_RECORD_SIZE = 16;
constexpr int PAY_RECORD_SIZE = 8;
constexpr unsigned FLIGHT_WAIT_MS = 2000;
constexpr unsigned FLIGHT_STEP_MS = 30;
constexpr int FLIGHT_SPEED = 20;
constexpr double FADE_NEIGHBOURS = -0.05;
constexpr double FADE_OPPOSITE = -0.03;
constexpr unsigned RESIST_SHOW_MS = 3000;
constexpr unsigned RETURNS_REPORT_MS = 3000;
constexpr int NAME_COLOUR = 255;
// The own row's slot a card flies to.
constexpr int OWN_ARRIVAL_POSITION = 10;

// The bounds let no stray code through to a sprite or a face: -1, which marks a hidden or absent
// card, fails here, as does CARD_COUNT itself.
bool IsCardCode(int code) { return code >= 0 && code < CARD_COUNT; }

} // namespace

int TableScene::CanSeeOwnCards() const
{
    return !IsLookingOn() || GetTableData()->IsLookOnShown();
}

// A chair is a place at the table, a view is where that chair is drawn on this client, and the
// markers are indexed by view. A chair without a view, or a view without a marker, is skipped. The
// frame is set before the marker becomes visible.
void TableScene::ShowTributeMarker(int chair, int frame)
{
    const int view = ChairToView(chair);
    if (view < 0 || !m_tributeMarkers[view])
        return;
    m_tributeMarkers[view]->SetFrame(frame);
    m_tributeMarkers[view]->Show();
    m_tributeMarkers[view]->Commit();
}

// Gives the single card the user has picked, or -1. The phase is a bit tested against the table
// state, so a click in the wrong phase gives -1, just as no card or two picked cards do. The order
// of the conditions matters: selected[0] may be read only after CollectSelected has filled the
// array.
int TableScene::SelectedTributeCard(int phase) const
{
    int selected[HAND_SLOTS];
    if (IsLookingOn() || !(GetTableState() & phase) || CollectSelected(selected) != 1 || !IsCardCode(selected[0]))
        return -1;
    return selected[0];
}

// Sends the picked card and takes the pay button away at once through EndOwnTurn. The card itself
// stays in the hand until the server's pay message reaches OnTributePaid.
void TableScene::PayTribute()
{
    const int card = SelectedTributeCard(TABLE_STATE_TRIBUTE);
    if (card < 0)
        return;
    const int32_t body[2] = { OwnChair(), card };
    SendTableMessage(TABLE_MSG_PAY_TRIBUTE, sizeof body, body, 1);
    EndOwnTurn();
}

// Uses the same four-value layout that OnReturnTribute reads back, but the receiver goes out as a
// fixed 0 and the next chair as -1. The button is not hidden here: that happens in
// OnReturnTribute, when the return comes back from the server.
void TableScene::ReturnTribute()
{
    const int card = SelectedTributeCard(TABLE_STATE_RETURN);
    if (card < 0)
        return;
    const int32_t body[4] = { OwnChair(), card, 0, -1 };
    SendTableMessage(TABLE_MSG_RETURN_TRIBUTE, sizeof body, body, 1);
}

// Returns 1 when one of the two buttons took the press, even if nothing was sent because the
// selection was not exactly one card. With 0 the press belongs to something else.
int TableScene::PressTributeButton()
{
    if (IsButtonPressable(BUTTON_PAY_TRIBUTE))
        PayTribute();
    else if (IsButtonPressable(BUTTON_RETURN_TRIBUTE))
        ReturnTribute();
    else
        return 0;
    return 1;
}

// Picks the hand card with the highest level value, leaving out hearts of the level. With values
// 5, 12 and 12 the first 12 in m_cards order is taken, since a later card must be strictly higher
// to replace it.
void TableScene::AutoSelectTributeCard()
{
    const int own = OwnChair();
    const int level = GetCurrentLevel();
    CardSprite* best = nullptr;
    for (CardSprite* card : m_cards) {
        // The mark is cleared before the filter, so it goes from every sprite and at most one card
        // ends up selected. SelectedTributeCard would refuse a second one.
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

// Clears the marks of the own hand and picks its lowest card that may be returned. For a row with
// values 12, 9, 3, 3 the walk meets the right 3 first and the left one is not lower, so the right
// one stays. If each value lies above HIGHEST_RETURN_VALUE nothing is selected, and a following
// ReturnTribute sends nothing.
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

// Tests whether the button is visible, not whether it is pressable, because OnTributeCardArrived
// shows it disabled and the selection is only made here. A result of 1 means the phase was
// handled, not that a card was found and sent.
int TableScene::AutoReturnTribute()
{
    if (!IsButtonVisible(BUTTON_RETURN_TRIBUTE))
        return 0;
    AutoSelectReturnCard();
    ReturnTribute();
    return 1;
}

int TableScene::AutoPayTribute()
{
    if (!IsButtonVisible(BUTTON_PAY_TRIBUTE))
        return 0;
    // The selection has to come before the payment, since PayTribute takes its card from the
    // selected sprites.
    AutoSelectTributeCard();
    PayTribute();
    return 1;
}

// Lays the card out as a played row of one. The code is written as well because the card of
// another hand may have been held as -1 until now. The owner is left alone, so the caller must
// have it right beforehand.
void TableScene::ShowTributeCard(CardSprite* card, int code, int chair, int markerFrame)
{
    card->code = code;
    card->state = CARD_PLAYED;
    card->position = 0;
    card->rowCount = 1;
    card->Update();
    ShowTributeMarker(chair, markerFrame);
}

// Only lays the paid card on the table with its marker. The flight to the receiver waits for the
// announcement, where LastPlayedSprite finds this same card by its played state.
void TableScene::OnTributePaid(int chair, int code)
{
    PlaySoundFile("Snd_Throw");
    CardSprite* card = IsChair(chair) && IsCardCode(code) ? FindSprite(chair, code) : nullptr;
    if (!card)
        return;
    ShowTributeCard(card, code, chair, TRIBUTE_MARKER_PAY);
}

// The pointer is only compared with the scene's own markers and never followed, so null or an
// unknown entity changes nothing.
void TableScene::HideTributeMarker(Entity* marker)
{
    for (ImageEntity* own : m_tributeMarkers) {
        if (own && own == marker) {
            own->Hide();
            own->Commit();
        }
    }
}

// Sends a done message for each of the chairs, not just the own one. The flag lets this happen
// once, and since OnTributeStepDone sets it too, a done message from the server that arrives first
// keeps this from sending.
void TableScene::ReportReturnedCardsDone()
{
    if (m_tributeStepDone)
        return;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        const int32_t body = chair;
        SendTableMessage(TABLE_MSG_TRIBUTE_DONE, sizeof body, &body, 0);
    }
    m_tributeStepDone = 1;
}

// Returns 1 for each code that belongs to the tribute, even if the record was too short and got
// dropped, so the caller does not try it elsewhere. The announcement is handed on raw because its
// handler checks the length itself.
int TableScene::OnTributeMessage(int code, const BYTE* data, int length)
{
    vinq::framework::BodyReader body(data, length);
    switch (code) {
    case TABLE_MSG_RETURN_TRIBUTE:
        if (body.Has(0, RETURN_RECORD_SIZE))
            OnReturnTribute(body.Int(0), body.Int(4), body.Int(8), body.Int(12));
        return 1;
    case TABLE_MSG_PAY_TRIBUTE:
        if (body.Has(0, PAY_RECORD_SIZE))
            OnTributePaid(body.Int(0), body.Int(4));
        return 1;
    case TABLE_MSG_TRIBUTE_ANNOUNCED:
        OnTributeAnnounced(data, length);
        return 1;
    case TABLE_MSG_TRIBUTE_DONE:
        OnTributeStepDone();
        return 1;
    default:
        return 0;
    }
}

// Looks only at cards lying on the table, so a card of that code still in the hand is not mistaken
// for the paid one. Without a break in the loop the last match in m_cards wins.
CardSprite* TableScene::LastPlayedSprite(int chair, int code) const
{
    CardSprite* found = nullptr;
    for (CardSprite* card : m_cards)
        if (card->owner == chair && card->code == code && card->state == CARD_PLAYED)
            found = card;
    return found;
}

// Another player's card flies to the first sprite found for that chair, wherever it lies in his
// row. For the own chair it must be the sprite at OWN_ARRIVAL_POSITION. If there is no such sprite
// the target is the corner 0, 0.
POINT TableScene::FlightTarget(int receiver) const
{
    const bool own = receiver == OwnChair();
    for (const CardSprite* card : m_cards) {
        if (card->owner != receiver || (own && card->position != OWN_ARRIVAL_POSITION))
            continue;
        const Entity* image = card->GetImage();
        return POINT { image->GetX(), image->GetY() };
    }
    return POINT { 0, 0 };
}

// The caller must set tributeTarget first, because the arrival handlers drop a card without a
// valid one. The fade goes by the parity of the seat distance: from 0 to 1 gives -1 % 2 = -1, a
// neighbour, and from 0 to 2 gives 0, the opposite seat. Comparing with 0 rather than 1 is what
// makes negative distances work.
void TableScene::StartFlight(CardSprite* card, int from, int to, unsigned arrivalEvent)
{
    const int view = ChairToView(from);
    ImageEntity* marker = view >= 0 ? m_tributeMarkers[view] : nullptr;
    const POINT target = FlightTarget(to);
    ImageEntity* image = card->GetImage();
    // Opposite seats lie farther apart: the card fades slower on the longer way.
    const double fade = (from - to) % 2 != 0 ? FADE_NEIGHBOURS : FADE_OPPOSITE;
    // The card takes no input while it flies. TakeArrivedCard enables it again and restores the
    // opacity that the fade below takes away.
    card->SetEnabled(0);
    // The flight has three stages, parted by EventThen: a wait of 2000 ms, then sound, move and
    // fade together with a short delay that carries the marker, and last a delay of 30 ms that
    // raises the arrival event with the card as its data.
    const unsigned flight = BeginEvent();
    ApplyDelay(FLIGHT_WAIT_MS, 0, nullptr, 0, 0);
    EventThen();
    ApplyDelay(FLIGHT_STEP_MS, ID_TRIBUTE_FLIGHT_START, marker, 0, 0);
    ApplyPlaySound("Snd_MoveCard", 0, 0, nullptr, 0);
    ApplyMoveTo(image, 0, target.x, target.y, FLIGHT_SPEED, 0, 0, nullptr, 0);
    ApplyFade(image, fade, 0.0, 0, 0, 0, nullptr, 0, 0);
    EventThen();
    ApplyDelay(FLIGHT_STEP_MS, arrivalEvent, card, 0, 0);
    EndEvent();
    PlayEvent(flight);
}

// All checks run on a local copy before the scene is touched, so a rejected announcement leaves
// clock, first chair and snapshot as they were. After that the records go into the snapshot and
// each owed card is named in the chat and sent flying.
void TableScene::OnTributeAnnounced(const BYTE* data, int length)
{
    vinq::framework::BodyReader body(data, length);
    TributeRecord area[4];
    if (!body.Has(0, ANNOUNCEMENT_SIZE))
        return;
    std::memcpy(area, data, TRIBUTE_AREA_SIZE);
    const int first = body.Int(TRIBUTE_AREA_SIZE);
    // One record the table cannot hold makes the whole announcement unreadable.
    if (!IsChair(first))
        return;
    for (TributeRecord& record : area) {
        // Receiver and card are demanded only of a chair that owes, since the other records do not
        // use them. The joker codes below are merely reset to -1, which does not reject the
        // announcement.
        if (record.bOwes && (!IsChair(record.nReserved1) || !IsCardCode(record.nReserved2)))
            return;
        if (!IsCardCode(record.nJoker1))
            record.nJoker1 = -1;
        if (!IsCardCode(record.nJoker2))
            record.nJoker2 = -1;
    }
    PlaySoundFile("Snd_Throw");
    ShowEntity(m_waitTribute, 0);
    if (m_turnClock)
        m_turnClock->Hide();
    // The leading chair is kept now and used when OnTributeStepDone or OnResistShown hands out the
    // first turn.
    GetTableData()->SetFirstChair(first);
    // OnReturnedCardArrived later counts the owing records in this snapshot to know how many
    // returns to wait for, so it has to be filled before the first card lands.
    std::memcpy(GetTableBlock()->info.tributes, area, TRIBUTE_AREA_SIZE);
    CCardApp& app = App();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        const TributeRecord& record = area[chair];
        if (!record.bOwes)
            continue;
        const int receiver = record.nReserved1;
        const int code = record.nReserved2;
        CString line;
        // Format takes its arguments through an ellipsis, so the strings need the explicit casts
        // to plain pointers.
        line.Format("【进贡】<c=0>%s <c=%d>进贡给<c=0> %s:%s\r\n", static_cast<LPCSTR>(app.GetSeatName(chair)), NAME_COLOUR,
            static_cast<LPCSTR>(app.GetSeatName(receiver)), static_cast<LPCSTR>(CardName(code)));
        AppendChatLine(line);
        // The card that OnTributePaid laid out is preferred. If no pay message was shown on this
        // client, the card is fetched from the payer's sprites instead.
        CardSprite* card = LastPlayedSprite(chair, code);
        if (!card)
            card = FindSprite(chair, code);
        if (!card)
            break;
        card->tributeTarget = receiver;
        ShowTributeCard(card, code, chair, TRIBUTE_MARKER_PAY);
        StartFlight(card, chair, receiver, ID_TRIBUTE_CARD_ARRIVED);
    }
}

// Turns a landed card into a hand card of its receiver. The owner is taken from tributeTarget
// before that is cleared, and the face and view tests depend on the new owner. Once the target is
// -1, a second arrival event for the same card is refused by both arrival handlers.
void TableScene::TakeArrivedCard(CardSprite* card)
{
    card->SetEnabled(1);
    card->GetImage()->SetOpacity(1.0);
    card->owner = card->tributeTarget;
    card->tributeTarget = -1;
    // A card changing hands shows its face only to its new owner, and to a looker only when let.
    if (card->owner != OwnChair() || !CanSeeOwnCards())
        card->code = -1;
    card->view = ChairToView(card->owner);
    card->state = CARD_IN_HAND;
    card->Update();
}

// Runs once for each paid card that lands. All rows are laid out again because the payer's row
// lost a card and the receiver's gained one. Only the receiving player gets the return button,
// never someone looking on.
void TableScene::OnTributeCardArrived(CardSprite* card)
{
    if (!card || !IsChair(card->tributeTarget))
        return;
    TakeArrivedCard(card);
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        RefreshHandRow(chair);
    UpdateBombSortButton();
    if (card->owner == OwnChair() && !IsLookingOn()) {
        if (ImageButton* button = m_buttons[BUTTON_RETURN_TRIBUTE]) {
            button->Show();
            for (CardSprite* own : m_cards)
                if (own->owner == OwnChair() && own->state == CARD_IN_HAND)
                    own->Update();
            button->SetEnabled(0);
        }
    }
    if (m_waitReturnTribute)
        ShowEntity(m_waitReturnTribute, 1);
    GetTableData()->SetState(STATE_RETURNING);
    if (m_turnClock)
        m_turnClock->Show();
    // The turn belongs to no single chair here, since with two tributes two players may be
    // choosing their returns at the same time.
    SetTurn(-1, GetTableData()->GetReturnTributeTime(), 1);
}

// Any invalid chair or card drops the whole message, but -1 is allowed for the next chair and
// leaves the table in its present state. With a real chair the table is set to play at once, while
// the card is still in the air, and OnReturnedCardArrived branches on that.
void TableScene::OnReturnTribute(int returner, int code, int receiver, int next)
{
    if (!IsChair(returner) || !IsChair(receiver) || !IsCardCode(code) || (next != -1 && !IsChair(next)))
        return;
    CCardApp& app = App();
    CString line;
    line.Format("【还贡】<c=0>%s <c=%d>还贡给<c=0> %s:%s\r\n", static_cast<LPCSTR>(app.GetSeatName(returner)), NAME_COLOUR,
        static_cast<LPCSTR>(app.GetSeatName(receiver)), static_cast<LPCSTR>(CardName(code)));
    AppendChatLine(line);
    // The clock is hidden for both sides of the return until the card lands, when
    // OnReturnedCardArrived shows it again.
    if ((returner == OwnChair() && !IsLookingOn()) || receiver == OwnChair()) {
        EndOwnTurn();
        if (m_turnClock)
            m_turnClock->Hide();
    }
    if (CardSprite* card = FindSprite(returner, code)) {
        card->owner = returner;
        card->view = ChairToView(returner);
        card->tributeTarget = receiver;
        ShowTributeCard(card, code, returner, TRIBUTE_MARKER_RETURN);
        // A single card matches no bomb type, so this plays the ordinary throw sound.
        PlayBombSound(CARDTYPE_SINGLE, 1);
        StartFlight(card, returner, receiver, ID_RETURNED_CARD_ARRIVED);
    }
    if (next != -1) {
        GetTableData()->SetActiveChair(next);
        GetTableData()->SetState(STATE_IN_PLAY);
    }
}

// Counts the landed returns against the owing records. With two tributes the first arrival gives 1
// of 2 and the second 2 of 2. The step is closed only when the count is reached and the state has
// left the return phase.
void TableScene::OnReturnedCardArrived(CardSprite* card)
{
    if (!card || !IsChair(card->tributeTarget))
        return;
    ++m_returnedTributeCards;
    int active = 0;
    for (const TributeRecord& record : GetTableBlock()->info.tributes)
        active += record.bOwes != 0;
    // The view must be read before TakeArrivedCard, which makes the receiver the owner. The marker
    // to hide stands at the returner's seat.
    const int view = ChairToView(card->owner);
    if (view >= 0 && m_tributeMarkers[view])
        ShowEntity(m_tributeMarkers[view], 0);
    TakeArrivedCard(card);
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        RefreshHandRow(chair);
    UpdateBombSortButton();
    ArrangeHand(0);
    if (m_turnClock)
        m_turnClock->Show();
    if (GetTableState() & TABLE_STATE_RETURN) {
        // The turn moves to a receiver who has still to return his card.
        const TributeRecord* records = GetTableBlock()->info.tributes;
        for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
            // After the landing the card's owner is the player who was given a return, so his
            // record is settled and skipped. If chairs 0 and 2 paid to 1 and 3, and 1 has returned
            // to 0, record 2 remains and the turn goes to chair 3.
            if (!records[chair].bOwes || chair == card->owner || !IsChair(records[chair].nReserved1))
                continue;
            SetTurn(records[chair].nReserved1, -1, 0);
        }
    } else if (m_returnedTributeCards >= active) {
        for (SeatPanel* panel : m_seatPanels)
            if (panel && panel->GetPlaceImage())
                panel->GetPlaceImage()->SetFrame(0);
        if (!IsLookingOn()) {
            const int32_t own = OwnChair();
            SendTableMessage(TABLE_MSG_TRIBUTE_DONE, sizeof own, &own, 0);
            ApplyDelay(RETURNS_REPORT_MS, ID_RETURNED_CARDS_DONE, nullptr, 0, 0);
        }
    }
    if (!IsLookingOn())
        SendTableMessage(TABLE_MSG_TRIBUTE_SHOWN, 0, nullptr, 0);
}

// Shows the jokers with which a chair refuses to pay. The sprites are made new and the hand is
// left untouched; m_resistCards keeps track of them until OnResistShown removes them. An invalid
// second code means a single joker, laid out as a row of one.
void TableScene::ShowResistTribute(int chair, int first, int second)
{
    PlaySoundFile("Snd_抗贡");
    if (!IsChair(chair) || !IsCardCode(first))
        return;
    if (!IsCardCode(second))
        second = -1;
    const int codes[2] = { first, second };
    for (int i = 0; i < 2 && codes[i] != -1; ++i) {
        CardSprite* card = NewCard();
        card->owner = chair;
        card->view = ChairToView(chair);
        card->code = codes[i];
        card->state = CARD_PLAYED;
        card->position = i;
        card->rowCount = second != -1 ? 2 : 1;
        card->Update();
        m_resistCards.push_back(card);
        ApplyDelay(RESIST_SHOW_MS, ID_RESIST_SHOWN, card, 0, 0);
    }
    CCardApp& app = App();
    CString line;
    if (second == -1)
        line.Format("<c=0>%s <c=%d>抗贡<c=0>:%s!\r\n", static_cast<LPCSTR>(app.GetSeatName(chair)), NAME_COLOUR,
            static_cast<LPCSTR>(CardName(first)));
    else
        line.Format("<c=0>%s <c=%d>抗贡<c=0>:%s,%s!\r\n", static_cast<LPCSTR>(app.GetSeatName(chair)), NAME_COLOUR,
            static_cast<LPCSTR>(CardName(first)), static_cast<LPCSTR>(CardName(second)));
    AppendChatLine(line);
    ShowTributeMarker(chair, TRIBUTE_MARKER_RESIST);
}

// Raised once for each shown joker, so with two of them it runs twice. The data is only compared
// until it is found in m_resistCards, and an unknown pointer is ignored.
void TableScene::OnResistShown(void* data)
{
    const auto found = std::find(m_resistCards.begin(), m_resistCards.end(), data);
    if (found == m_resistCards.end())
        return;
    // The pointer is copied first, because erasing the element invalidates the iterator.
    CardSprite* card = *found;
    m_resistCards.erase(found);
    const int view = card->view;
    if (view >= 0 && view < 4 && m_tributeMarkers[view])
        ShowEntity(m_tributeMarkers[view], 0);
    card->RemoveFromManager();
    for (SeatPanel* panel : m_seatPanels)
        if (panel && panel->GetPlaceImage())
            panel->GetPlaceImage()->SetFrame(0);
    StartTurnTimer();
    CCardTableData* table = GetTableData();
    // No tribute changes hands after a refusal, so the chair that leads gets its normal turn.
    // SetTurn goes first since StartOwnTurn checks the active chair.
    SetTurn(table->GetFirstChair(), table->GetTurnTime(), 0);
    if (!IsLookingOn() && table->GetFirstChair() == OwnChair())
        StartOwnTurn();
}

// Walks the records of the snapshot and takes one of two ways. A refusal shows the jokers and
// leaves the start of play to OnResistShown; otherwise the paying player gets his button and the
// shared tribute clock starts.
void TableScene::StartTributeStep()
{
    const TributeRecord* records = GetTableBlock()->info.tributes;
    const int own = OwnChair();
    int resisted = 0;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        const TributeRecord& record = records[chair];
        if (!record.bOwes)
            continue;
        if (record.bResisted) {
            resisted = 1;
            ShowResistTribute(chair, record.nJoker1, record.nJoker2);
            if (!IsLookingOn())
                SendTableMessage(TABLE_MSG_TRIBUTE_SHOWN, 0, nullptr, 0);
            continue;
        }
        if (chair == own && !IsLookingOn()) {
            if (ImageButton* pay = m_buttons[BUTTON_PAY_TRIBUTE])
                pay->Show();
            RefreshHandRow(own);
        }
        if (m_waitTribute)
            ShowEntity(m_waitTribute, 1);
    }
    // One refusal is enough to skip the tribute clock, which would otherwise run against the first
    // turn.
    if (resisted) {
        UpdateArrangeButtons(1);
        return;
    }
    PlaySoundFile("Snd_Tribute");
    StartTurnTimer();
    SetTurn(-1, GetTableData()->GetTributeTime(), 1);
}

// Closes the step on the server's word. Setting the flag first silences ReportReturnedCardsDone,
// and the leading chair then gets the first turn with the normal time.
void TableScene::OnTributeStepDone()
{
    m_tributeStepDone = 1;
    ArrangeHand(m_sortType);
    ShowEntity(m_waitReturnTribute, 0);
    CCardTableData* table = GetTableData();
    SetTurn(table->GetFirstChair(), table->GetTurnTime(), 0);
    if (!IsLookingOn()) {
        if (table->GetFirstChair() == OwnChair())
            StartOwnTurn();
        SendTableMessage(TABLE_MSG_TRIBUTE_SHOWN, 0, nullptr, 0);
    }
    table->SetState(STATE_IN_PLAY);
}

// Rebuilds buttons, notices and clock for a table found in the middle of the step. The clock gets
// what is left: with 20 seconds allowed and nTurnSeconds at 8 it shows 12, and at 25 the -5 is
// raised to 0.
void TableScene::RestoreTributePhase()
{
    CCardTableData* table = GetTableData();
    const StartInfo& info = GetTableBlock()->info;
    const int state = table->GetState();
    const int own = OwnChair();
    if (state & TABLE_STATE_RETURN) {
        SetTurn(-1, std::max(0, table->GetReturnTributeTime() - info.nTurnSeconds), 1);
        ShowEntity(m_waitReturnTribute, 1);
        for (const TributeRecord& record : info.tributes)
            if (record.bOwes && record.nReserved1 == own && !IsLookingOn() && m_buttons[BUTTON_RETURN_TRIBUTE])
                m_buttons[BUTTON_RETURN_TRIBUTE]->Show();
    } else if (state & TABLE_STATE_TRIBUTE) {
        SetTurn(-1, std::max(0, table->GetTributeTime() - info.nTurnSeconds), 1);
        ShowEntity(m_waitTribute, 1);
        // The own chair is checked before it serves as an index into the records. In this phase
        // the payer's record decides, whereas the return phase above looks for the own chair as
        // the receiver.
        if (IsChair(own) && info.tributes[own].bOwes && !IsLookingOn() && m_buttons[BUTTON_PAY_TRIBUTE])
            m_buttons[BUTTON_PAY_TRIBUTE]->Show();
    }
}
