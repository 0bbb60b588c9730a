// The table scene's turn clock: the one-second view timer, the stall checks it sends, and the
// lead choice of automatic play.
#include "game/TableScene.h"

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "framework/GameTableView.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "game/TableMessageCodes.h"

using namespace vinq::game;

namespace {

// Counts down the turn on a one-second view timer and acts for a player who runs out of time or
// has automatic play on. OnTimer drives it: it ticks the offline indicators and the clock, and at
// zero either switches automatic play on or calls PlayOwnTurnAutomatically. That method tries the
// tributes first, then lets AutoSelectHint raise cards and plays them or passes. If the clock
// rests at zero while a game runs, m_clockAtZeroSeconds measures the stall until a table check is
// sent.
constexpr UINT TURN_TICK_MS = 1000;
constexpr unsigned STALL_FOLLOW_UP_MS = 3000;
// The largest group automatic play leads from when the lowest point is held four times or more.
constexpr int LARGEST_LEAD_GROUP = 8;
// The lead record's flag word: a lead.
constexpr int PLAY_LEADS = 16;
constexpr int LAST_SOUNDED_SECOND = 5;
// The clock shows the turn time less this when the switch plays the turn.
constexpr int AUTO_PLAY_DELAY = 2;
// The count is of the own time-outs since StopTurnTimer or switching off last cleared it.
constexpr int TIMEOUTS_TO_SWITCH_ON = 2;
// Limits the messages, not the switch: after 20 reports ToggleAutoPlay still works at this table
// but sends nothing.
constexpr int REPORTED_SWITCHES = 20;
constexpr int AUTO_PLAY_RECORD_SIZE = 8;

} // namespace

void TableScene::StartTurnTimer()
{
    // Without a view no timer runs, but the running flag and the clock are set all the same.
    if (CGameTableView* view = GetTableView())
        view->SetTimer(m_turnTimerId, TURN_TICK_MS, nullptr);
    m_turnTimerRunning = 1;
    if (m_turnClock)
        m_turnClock->Show();
}

void TableScene::StopTurnTimer()
{
    if (CGameTableView* view = GetTableView())
        view->KillTimer(m_turnTimerId);
    m_turnTimerRunning = 0;
    if (m_turnClock)
        m_turnClock->Hide();
    // A later start of the timer begins with no time-outs counted, so two new ones are needed to
    // switch automatic play on.
    m_ownTimeouts = 0;
}

void TableScene::ResumeHandInPlay()
{
    if (ImageButton* autoPlay = m_buttons[BUTTON_AUTO_PLAY])
        autoPlay->SetEnabled(1);
    CCardTableData* data = GetTableData();
    // The seconds already used come from the server: the clock never starts above the turn
    // time or below 0.
    const int used = std::clamp(static_cast<int>(GetTableBlock()->info.nTurnSeconds), 0, data->GetTurnTime());
    // Starts the clock at what is left: of 30 seconds with 12 used, 18 remain; with 45 reported as
    // used, the clamp gives 30 and the clock starts at 0.
    SetTurn(data->GetActiveChair(), std::max(data->GetTurnTime() - used, 0), 0);
    StartOwnTurn();
    if (CGameTableView* view = GetTableView())
        view->StartClock();
}

void TableScene::SendTableCheck()
{
    if (IsLookingOn())
        return;
    SendTableMessage(TABLE_MSG_TABLE_CHECK, 0, nullptr);
    // Queues the follow-up that SendStallFollowUp turns into the matching message.
    ApplyDelay(STALL_FOLLOW_UP_MS, ID_TABLE_CHECK_AGAIN, nullptr, 0, 0);
}

void TableScene::SendStallFollowUp(unsigned eventId)
{
    if (IsLookingOn())
        return;
    // Both follow-ups come through here; an event other than the unanswered one sends the
    // check-again code.
    SendTableMessage(
        eventId == ID_TABLE_CHECK_UNANSWERED ? TABLE_MSG_TABLE_CHECK_UNANSWERED : TABLE_MSG_TABLE_CHECK_AGAIN, 0, nullptr);
}

// Returns the number of cards raised, so 0 tells the caller that the point is not in the hand.
// Negative codes are passed over before CardPoint sees them.
int TableScene::RaisePoint(int point)
{
    const int own = OwnChair();
    int n = 0;
    for (CardSprite* card : m_cards) {
        if (card->owner != own || card->state != CARD_IN_HAND || card->code < 0 || CardPoint(card->code) != point)
            continue;
        card->selected = 1;
        card->Update();
        ++n;
    }
    return n;
}

// Considers only points held exactly n times, so no larger group is split. With three 5s, two 9s
// and two 7s and none of them the level, n = 2 raises the 7s.
int TableScene::RaiseLowestGroup(int n)
{
    int counters[POINT_SLOTS];
    CountOwnByPoint(counters);
    const int level = GetCurrentLevel();
    int lowest = 0;
    // Starts at 1 because 0 in lowest means that nothing was found yet.
    for (int point = 1; point < POINT_SLOTS; ++point) {
        if (counters[point] != n)
            continue;
        if (lowest == 0 || PointLevelValue(point, level) < PointLevelValue(lowest, level))
            lowest = point;
    }
    return lowest ? RaisePoint(lowest) : 0;
}

void TableScene::ChooseLead()
{
    int hand[HAND_SLOTS];
    const int n = CollectHand(hand);
    if (n <= 0)
        return;
    SortByLevelValue(hand);
    // The sort leaves the lowest card at the end of the list.
    const int point = CardPoint(hand[n - 1]);
    int counters[POINT_SLOTS];
    CountOwnByPoint(counters);
    if (point > 0 && point < POINT_SLOTS && counters[point] > 3) {
        // A lowest point held four times or more is not led straight away. Singles are tried
        // first, then pairs and so on, so a group of four goes only when the hand has no smaller
        // one.
        for (int group = 1; group <= LARGEST_LEAD_GROUP; ++group)
            if (RaiseLowestGroup(group))
                return;
        return;
    }
    // Held three times or fewer, the lowest point is led with all its cards.
    RaisePoint(point);
}

int TableScene::CollectByPointCount(int* list, int n) const
{
    int hand[HAND_SLOTS];
    const int total = CollectHand(hand);
    int counters[POINT_SLOTS];
    CountOwnByPoint(counters);
    int kept = 0;
    for (int i = 0; i < total; ++i) {
        const int point = CardPoint(hand[i]);
        if (point > 0 && point < POINT_SLOTS && counters[point] == n)
            list[kept++] = hand[i];
    }
    // The unused rest is set to -1, which ends the list for its readers. The buffer must therefore
    // hold HAND_SLOTS entries.
    std::fill(list + kept, list + HAND_SLOTS, -1);
    return kept;
}

void TableScene::AutoSelectHint()
{
    const int32_t* last = GetLastPlay();
    // -1 means there is no play to beat. This way out does not clear the selection;
    // PlayOwnTurnAutomatically has done so before the call.
    if (*last == -1) {
        ChooseLead();
        return;
    }
    ClearSelection();
    const CardCombination& toBeat = GetTableBlock()->lastPlay;
    int list[HAND_SLOTS];
    int found[HAND_SLOTS];
    // The first search sees only points held as often as the play has cards: against a pair, only
    // pairs, so triples are not broken up. If that fails, the whole hand is searched, first with
    // the last argument 0 and then with 1.
    CollectByPointCount(list, toBeat.nCount);
    if (!FindHint(list, found, toBeat, CARDTYPE_ALL, 0)) {
        CollectHand(list);
        if (!FindHint(list, found, toBeat, CARDTYPE_ALL, 0) && !FindHint(list, found, toBeat, CARDTYPE_ALL, 1))
            return;
    }
    const int own = OwnChair();
    for (int i = 0; i < HAND_SLOTS && found[i] != -1; ++i) {
        CardSprite* card = FindSprite(own, found[i]);
        // FindSprite may return another card of the hand or one already out of it; only the exact
        // card still in the hand is raised.
        if (!card || card->state != CARD_IN_HAND || card->code != found[i])
            continue;
        card->selected = 1;
        card->Update();
    }
    UpdatePlayButton();
}

// Sends a turn for the given chair, which need not be the own one: a lead without cards when there
// is nothing to follow, otherwise a pass. Returns 0 when nothing was sent.
int TableScene::AutoAct(int chair)
{
    if (IsLookingOn() || !IsChair(chair))
        return 0;
    ClearSelection();
    const int32_t lastChair = *GetLastPlay();
    if (lastChair == -1) {
        // A lead with no cards: the combination stays empty, its card slots -1.
        BYTE record[PLAY_RECORD_SIZE] {};
        PutInt(record, PLAY_CHAIR, chair);
        PutInt(record, PLAY_LEADS, 1);
        PutInt(record, PLAY_NEXT_CHAIR, lastChair);
        const int cards = PLAY_COMBINATION + static_cast<int>(offsetof(CardCombination, nCards));
        std::memset(record + cards, 0xFF, PLAY_RECORD_SIZE - cards);
        return SendTableMessage(TABLE_MSG_PLAY, PLAY_RECORD_SIZE, record);
    }
    BYTE record[PASS_RECORD_SIZE] {};
    PutInt(record, PASS_CHAIR, chair);
    PutInt(record, PASS_LAST_OR_NEXT_CHAIR, lastChair);
    return SendTableMessage(TABLE_MSG_PASS, PASS_RECORD_SIZE, record);
}

void TableScene::AutoActForOffline(const void* indicator)
{
    int offline = -1;
    // The seat is found by comparing indicator pointers; a null indicator matches none.
    for (int chair = 0; chair < CHAIR_COUNT; ++chair)
        if (indicator && m_seatPanels[chair] && m_seatPanels[chair]->GetOfflineIndicator() == indicator)
            offline = chair;
    if (offline < 0)
        return;
    // The first chair after it in turn order that is still online acts for it.
    int chair = PrevChair(offline);
    // Ends at the first chair not shown as offline, or back at the start when there is none.
    while (chair != offline && m_seatPanels[chair] && m_seatPanels[chair]->GetOfflineIndicator()->IsVisible())
        chair = PrevChair(chair);
    // Only the client sitting on the chair found here sends the turn, so the others at the table
    // do not repeat it.
    if (chair == OwnChair() && !IsLookingOn())
        AutoAct(offline);
}

void TableScene::OnTimer(UINT_PTR id)
{
    // One source for the seconds of every seat's clock: the framework's game clock and any other
    // timer of the view tick nothing here.
    if (id != m_turnTimerId)
        return;
    // Ticked before the clock tests, so the offline indicators go on while the turn clock is
    // hidden, animating or missing.
    for (SeatPanel* panel : m_seatPanels)
        if (panel)
            panel->TickOffline();
    if (!m_turnClock || GetObjectManager().IsEntityAnimating(m_turnClock->GetEntityId()))
        return;
    const int lookingOn = IsLookingOn();
    CCardTableData* data = GetTableData();
    if (m_turnClock->IsVisible() && m_turnClock->GetValue() > 0) {
        // A clock that is counting means no stall, so the stall count starts afresh.
        m_clockAtZeroSeconds = 0;
        m_turnClock->Tick();
        const int value = static_cast<int>(m_turnClock->GetValue());
        // Tested after the tick, so the sounds run from Snd_5 down to Snd_0. Automatic play is
        // looked at only above five seconds.
        if (value <= LAST_SOUNDED_SECOND) {
            char sound[16];
            snprintf(sound, sizeof sound, "Snd_%d", value);
            GetObjectManager().GetSoundPlayer().PlaySoundFile(sound);
        } else if (!lookingOn && m_autoPlay) {
            CheckAutoPlay();
        }
        // The own return goes before the server's time runs out.
        if (value == 1 && !lookingOn && data->GetActiveChair() == OwnChair())
            AutoReturnTribute();
        if (value != 0 || lookingOn)
            return;
        // Time-outs of other chairs are not counted. The clock reaches zero here for them as well,
        // and PlayOwnTurnAutomatically then does nothing unless a tribute is due or the play
        // button is visible.
        if (data->GetActiveChair() == OwnChair())
            ++m_ownTimeouts;
        // The second time-out switches automatic play on; when the silent switch is on already
        // the turn is played all the same, and so is a tribute, which the switch cannot take.
        if (m_ownTimeouts == TIMEOUTS_TO_SWITCH_ON && !m_autoPlayMarker->IsVisible() && !m_autoPlay
            && (GetTableState() & TABLE_STATE_PLAY))
            ToggleAutoPlay();
        else
            PlayOwnTurnAutomatically();
        return;
    }
    if (m_turnClock->GetValue() != 0 || !IsGameRunning() || lookingOn)
        return;
    ++m_clockAtZeroSeconds;
    // The equality sends the check once per stall. With a delay of 5 and an offline wait of 20 it
    // goes out on the fifth second at zero; a delay of 1, or one not below the wait, sends none.
    if (m_clockAtZeroSeconds > 1 && m_clockAtZeroSeconds < data->GetOfflineWaitTime()
        && m_clockAtZeroSeconds == data->GetStallCheckDelay()) {
        SendTableMessage(TABLE_MSG_TABLE_CHECK, 0, nullptr);
        ApplyDelay(STALL_FOLLOW_UP_MS, ID_TABLE_CHECK_UNANSWERED, nullptr, 0, 0);
    }
}

void TableScene::CheckAutoPlay()
{
    // True for one tick of a turn: with a turn time of 30 it holds when the clock shows 28.
    if (GetTableData()->GetTurnTime() == static_cast<int>(m_turnClock->GetValue()) + AUTO_PLAY_DELAY)
        PlayOwnTurnAutomatically();
}

void TableScene::PlayOwnTurnAutomatically()
{
    // The order matters: either tribute call that acts ends the method, and the visible play
    // button then tells that a normal turn is waiting.
    if (IsLookingOn() || AutoReturnTribute() || AutoPayTribute() || !IsButtonVisible(BUTTON_PLAY))
        return;
    const int lastChair = *GetLastPlay();
    ClearSelection();
    if (lastChair == -1) {
        AutoSelectHint();
        UpdatePlayButton();
        OnPlayClicked();
        return;
    }
    // Emptied so that the hint search does not go on from where an earlier hint stopped.
    m_lastHint = CardCombination {};
    AutoSelectHint();
    int list[HAND_SLOTS];
    // Counted before the test below, where CollectHand overwrites the same list. After the
    // partner's play, two chosen of five cards mean a pass; two of two are played.
    const int selected = CollectSelected(list);
    // Following the partner, a choice that does not empty the hand lets his trick stand.
    if (selected == 0 || (CollectHand(list) > selected && IsPartner(lastChair)))
        Pass();
    else
        OnPlayClicked();
}

void TableScene::ToggleAutoPlay()
{
    if (!(GetTableState() & TABLE_STATE_PLAY))
        return;
    ++m_autoPlaySwitches;
    // Flipped before the turn is played and before the record is filled, so the message carries
    // the new state.
    m_autoPlay = !m_autoPlay;
    if (m_autoPlay) {
        PlayOwnTurnAutomatically();
        ShowEntity(m_autoPlayMarker, 1);
    } else {
        // After switching off, two more time-outs are needed before the clock switches it on
        // again.
        m_ownTimeouts = 0;
        ShowEntity(m_autoPlayMarker, 0);
    }
    if (m_autoPlaySwitches > REPORTED_SWITCHES)
        return;
    BYTE record[AUTO_PLAY_RECORD_SIZE] {};
    // The chair lies at byte 0 and the new state at byte 4.
    PutInt(record, 0, OwnChair());
    PutInt(record, 4, m_autoPlay);
    SendTableMessage(TABLE_MSG_AUTO_PLAY, AUTO_PLAY_RECORD_SIZE, record);
}

void TableScene::SwitchOffAutoPlayOnPress(const InputState* pointer)
{
    const ImageButton* button = m_buttons[BUTTON_AUTO_PLAY];
    // A press on the automatic play button itself is left out, since toggling here too would undo
    // the button's own switch. The silent switch shows no marker and so is not ended by a press.
    if (!m_autoPlayMarker->IsVisible() || (pointer && button && pointer->hoveredControlId == button->GetControlId()))
        return;
    ToggleAutoPlay();
}

// Shows no marker, sends no record and plays nothing at once; OnTimer picks the flag up on a later
// tick.
void TableScene::ToggleSilentAutoPlay() { m_autoPlay = !m_autoPlay; }
