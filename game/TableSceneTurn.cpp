// The table scene's start countdowns and the turn seat: the 20-second countdown of the own
// player after entering, the 10-second countdown over the one seat still not ready, and the
// turn clock moved to the seat whose turn it is.
#include "game/TableScene.h"

#include <cstdio>

#include "engine/core/Apply.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/CardTableData.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "game/TableMessageCodes.h"

using namespace vinq::game;

namespace {

constexpr int OWN_COUNTDOWN_SECONDS = 20;
constexpr int READY_COUNTDOWN_SECONDS = 10;
constexpr int COUNTDOWN_TICK_MS = 1000;
constexpr unsigned COUNTDOWN_SPOKEN_FROM = 5;
constexpr unsigned REPEAT_UNTIL_CANCELLED = static_cast<unsigned>(-1);

// Only where the server seats the players and lets them change tables.
bool CountdownRoom(const CCardApp& app)
{
    return app.IsRandomTableRoom() && app.IsTableChangeAllowed() && !app.IsTableRequestRoom();
}

} // namespace

int TableScene::ArmStartCountdowns()
{
    // The condition checked here is wider than CountdownRoom: a table-request room also gets its
    // values armed, though neither countdown then starts. Arming only stores the start values; no
    // clock runs until StartOwnCountdown or StartReadyCountdown. When it returns 0, earlier values
    // stay as they were.
    CCardApp& app = App();
    if (!app.IsRandomTableRoom() || !app.IsTableChangeAllowed())
        return 0;
    m_ownCountdownValue = OWN_COUNTDOWN_SECONDS;
    m_readyCountdownValue = READY_COUNTDOWN_SECONDS;
    return 1;
}

void TableScene::PlaceAtMarker(DigitClock* clock, int chair)
{
    // Without a clock, a valid chair or a panel on that chair, the clock keeps its old place. The
    // marker point also depends on whether the change-table button is visible now, so a clock
    // already placed does not follow when that button later appears or goes.
    if (!clock || !IsChair(chair) || !m_seatPanels[chair])
        return;
    const POINT at = m_seatPanels[chair]->GetMarkerPoint(IsButtonVisible(BUTTON_CHANGE_TABLE));
    clock->MoveTo(at.x, at.y);
}

void TableScene::StartOwnCountdown()
{
    // The running repeat must be cancelled before a new id is stored. Otherwise the old id would
    // be overwritten, its ticks could no longer be cancelled and the clock would lose two seconds
    // at a time.
    StopOwnCountdown();
    if (!CountdownRoom(App()) || IsReady(OwnChair()) || !m_ownClock)
        return;
    // Ticks change the clock and not this member, so every restart begins at the armed value
    // again. A negative value leaves the clock at what it shows.
    if (m_ownCountdownValue >= 0)
        m_ownClock->SetValue(static_cast<unsigned>(m_ownCountdownValue));
    m_ownRepeatId = ApplyRepeatEvent(COUNTDOWN_TICK_MS, ID_OWN_COUNTDOWN_TICK, nullptr, 0, REPEAT_UNTIL_CANCELLED, 0);
    PlaceAtMarker(m_ownClock, OwnChair());
    m_ownClock->Show();
}

void TableScene::StopOwnCountdown()
{
    // The id doubles as the running flag: 0 means no repeat is scheduled, and the clock is then
    // not touched either.
    if (!m_ownRepeatId)
        return;
    CancelApply(m_ownRepeatId, vinq::core::APPLY_LEVEL, vinq::core::CANCEL_DROP);
    m_ownRepeatId = 0;
    if (m_ownClock)
        m_ownClock->Hide();
}

// Gives the one taken seat that is not ready when all the others are, else -1. With four chairs,
// three ready and the fourth taken gives the fourth; three ready and the fourth empty gives -1,
// since unready was never set; two ready gives -1 although unready holds a chair.
int TableScene::FindOnlyUnready() const
{
    int ready = 0;
    int unready = -1;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        if (!App().IsSeatTaken(chair))
            continue;
        if (IsReady(chair))
            ++ready;
        else
            unready = chair;
    }
    return ready == CHAIR_COUNT - 1 ? unready : -1;
}

void TableScene::StartReadyCountdown()
{
    StopReadyCountdown();
    const int chair = FindOnlyUnready();
    if (!IsChair(chair) || !CountdownRoom(App()) || !m_readyClock)
        return;
    // The own clock is only hidden and its repeat goes on. TickCountdown still counts a hidden
    // clock down but reports no expiry for it, so OnOwnCountdownTick sends nothing while this
    // countdown has taken over.
    if (m_ownClock)
        m_ownClock->Hide();
    if (m_readyCountdownValue >= 0)
        m_readyClock->SetValue(static_cast<unsigned>(m_readyCountdownValue));
    // The own player gets no more time than his own clock had left: with 6 on it the ready clock
    // starts at 6 instead of 10, with 14 on it the ready clock keeps its 10.
    if (chair == OwnChair() && m_ownClock && m_ownClock->GetValue() < static_cast<unsigned>(m_readyCountdownValue))
        m_readyClock->SetValue(m_ownClock->GetValue());
    m_readyRepeatId = ApplyRepeatEvent(COUNTDOWN_TICK_MS, ID_READY_COUNTDOWN_TICK, nullptr, 0, REPEAT_UNTIL_CANCELLED, 0);
    PlaceAtMarker(m_readyClock, chair);
    m_readyClock->Show();
    // OnReadyCountdownTick compares this chair with the own one to decide whether an expiry is
    // reported to the server.
    m_readyCountdownChair = chair;
}

void TableScene::StopReadyCountdown()
{
    if (!m_readyRepeatId)
        return;
    CancelApply(m_readyRepeatId, vinq::core::APPLY_LEVEL, vinq::core::CANCEL_DROP);
    m_readyRepeatId = 0;
    m_readyCountdownChair = -1;
    if (m_readyClock)
        m_readyClock->Hide();
}

// One second off a countdown clock, spoken in its last five; 1 when it is visible and has just
// reached 0.
int TableScene::TickCountdown(DigitClock* clock)
{
    // The value is unsigned, so a clock already at 0 must not be ticked again. This also makes a
    // later call return 0, so reaching 0 is reported once.
    if (!clock || clock->GetValue() == 0)
        return 0;
    clock->Tick();
    const unsigned value = clock->GetValue();
    // The second has already been taken off here; a hidden clock loses only its sound and its
    // expiry.
    if (!clock->IsVisible())
        return 0;
    // From 6 the tick leads to 5 and plays "Snd_5"; the last one plays "Snd_0". The value is at
    // most 5 here, so the name fits the buffer.
    if (value <= COUNTDOWN_SPOKEN_FROM) {
        char sound[16];
        std::snprintf(sound, sizeof sound, "Snd_%u", value);
        GetObjectManager().GetSoundPlayer().PlaySoundFile(sound);
    }
    return value == 0;
}

void TableScene::OnOwnCountdownTick()
{
    if (!TickCountdown(m_ownClock))
        return;
    // The repeat runs until it is cancelled, so it is ended here before the server is told.
    StopOwnCountdown();
    App().GetConnection()->SendCountdownExpired(kCountdownEntered);
}

void TableScene::OnReadyCountdownTick()
{
    // For the own player the repeat keeps firing after the clock has reached 0. This check
    // swallows those ticks, so the expiry is not sent a second time.
    if (!m_readyClock || m_readyClock->GetValue() == 0)
        return;
    const int expired = TickCountdown(m_readyClock);
    if (m_readyClock->GetValue() != 0)
        return;
    // The own player's clock stays at 0 until the server removes him.
    if (expired && m_readyCountdownChair == OwnChair()) {
        // Returns without StopReadyCountdown, so the clock stays visible. Another player's expiry
        // only stops the clock here and sends nothing, and so does the own one if the clock was
        // hidden.
        App().GetConnection()->SendCountdownExpired(kCountdownReady);
        return;
    }
    StopReadyCountdown();
}

void TableScene::SetTurn(int chair, int seconds, int centred)
{
    if (!m_turnClock)
        return;
    // Negative seconds move the clock without changing its value.
    if (seconds >= 0)
        m_turnClock->SetValue(static_cast<unsigned>(seconds));
    // A record that names no next chair leaves the clock in the middle and the turn where it was.
    if (centred || !IsChair(chair) || !m_seatPanels[chair]) {
        m_turnClock->MoveTo(GetScreenWidth() / 2 - 10, GetScreenHeight() / 2 - 20);
    } else {
        const POINT at = m_seatPanels[chair]->GetClockPoint();
        m_turnClock->MoveTo(at.x, at.y);
    }
    if (!IsChair(chair))
        return;
    CCardTableData* table = GetTableData();
    // During play, the cards of each chair stepped over are hidden, the new chair's included and
    // the old one's not. If PrevChair leads from 2 to 1 and from 1 to 0, a turn going from 2 to 0
    // hides the cards of 1 and 0. An unchanged chair hides nothing, and the step limit ends the
    // walk if the chair is not met.
    if (table->GetState() & TABLE_STATE_PLAY) {
        int walked = table->GetActiveChair();
        for (int step = 0; step < CHAIR_COUNT && walked != chair; ++step) {
            walked = PrevChair(walked);
            HidePlayedCards(walked);
        }
    }
    // Set after the walk, which starts from the previous active chair.
    table->SetActiveChair(chair);
}

void TableScene::HidePlayedCards(int chair)
{
    // Chair -1 stands for all owners. Cards in any state other than CARD_PLAYED are left alone.
    for (CardSprite* card : m_cards) {
        if (card->state != CARD_PLAYED || (chair != -1 && card->owner != chair))
            continue;
        card->state = CARD_HIDDEN;
        card->Update();
    }
}

void TableScene::TickOfflineCountdowns()
{
    // While the turn timer runs, it is the one source of these ticks.
    if (IsTurnTimerRunning())
        return;
    int running = 0;
    // No early exit once a running countdown is found, because each panel needs its own tick.
    for (SeatPanel* panel : m_seatPanels) {
        if (!panel)
            continue;
        panel->TickOffline();
        const OfflineIndicator* offline = panel->GetOfflineIndicator();
        running |= offline && offline->IsVisible() && offline->GetCountdown()->IsVisible()
            && offline->GetCountdown()->GetValue() > 0;
    }
    // One event is posted for the next second, not a repeating one, so the ticks end by themselves
    // once no visible countdown is above 0.
    if (running)
        ApplyPostEvent(COUNTDOWN_TICK_MS, ID_OFFLINE_TICK, nullptr, 0, 0);
}

void TableScene::OnOfflineExpired()
{
    // A looker has no seat in the game, so his client sends no such message.
    if (!IsLookingOn())
        SendTableMessage(TABLE_MSG_OFFLINE_EXPIRED, 0, nullptr);
}
