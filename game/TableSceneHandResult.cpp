// The table scene's end of a hand: the summary in the chat, the places on the seats, the result
// panel with its countdown and automatic continue, every hand face up, and the quit from the
// panel.
#include "game/TableScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/GameChatView.h"
#include "framework/GameRecords.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "net/NetLog.h"
#include "platform/mfc/Wnd.h"

using namespace vinq::game;

namespace {

// A COLORREF has blue in its high byte, so this is pure blue. The chat mark carries it in decimal,
// as 16711680.
constexpr COLORREF SUMMARY_COLOUR = 0xFF0000;
// Moving a control this far away takes it off the panel without touching its visible state.
constexpr int OUT_OF_SIGHT = -10000;
constexpr unsigned COUNTDOWN_STEP_MS = 1000;
// A countdown from ten is down to zero after about 10000 ms, so the automatic continue comes
// roughly a second later.
constexpr unsigned AUTOMATIC_CONTINUE_MS = 11000;

} // namespace

// Works from the stored result record in a fixed order: chat lines, seats, result panel, scores,
// then the hands turned up. The panel is filled before ShowResult, and SortByLevelValue needs the
// level of the hand just played.
void TableScene::ShowHandResult()
{
    GetObjectManager().GetSoundPlayer().PlaySoundFile("Snd_GameWin");
    CCardTableData* data = GetTableData();
    const HandResult* result = data->GetResultData();
    const int own = OwnChair();
    const int ownPlace = IsChair(own) ? result->nPlaces[own] : 0;
    const int partnerPlace = IsChair(own) ? result->nPlaces[PartnerChair(own)] : 0;
    // Both partners at place 4 means a double loss, places 1 and 2 in either order a double win.
    // Everything else counts as single, for example 1 and 3, and so does a missing own chair,
    // whose places are read as 0.
    const bool doubleDown = ownPlace == 4 && partnerPlace == 4;
    const bool doubleUp = (ownPlace == 1 && partnerPlace == 2) || (ownPlace == 2 && partnerPlace == 1);
    const bool single = !doubleDown && !doubleUp;
    const char* summary = doubleDown ? "双下" : doubleUp ? "双上" : "单下";
    char line[160];
    snprintf(line, sizeof line, "【第%d局】<c=%d>%s <>\r\n", data->GetBoutNumber(), SUMMARY_COLOUR, summary);
    AppendChatLine(line);

    // Stays -1 until a chair with place 1 is found; should two chairs have it, the first one is
    // named.
    int head = -1;
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        const int place = result->nPlaces[chair];
        if (place == 1 && head < 0)
            head = chair;
        if (SeatPanel* panel = m_seatPanels[chair]) {
            // After a single result just the first and the last get a picture: places 1, 2, 3, 4
            // give the frames 1, 0, 0, 4. After a double result every valid place is pictured.
            const bool pictured = IsPlace(place) && !(single && place != 1 && place != 4);
            panel->GetPlaceImage()->SetFrame(pictured ? place : 0);
            ImageEntity* badge = panel->GetFinishBadge();
            if (IsPlace(place)) {
                // The badge counts its frames from 0, the place image from 1 with 0 as its empty
                // frame, hence the different numbers for one place.
                badge->SetFrame(place - 1);
                badge->Show();
            } else {
                badge->Hide();
            }
            badge->Commit();
        }
        if (m_seatCounters[chair])
            m_seatCounters[chair]->Hide();
    }
    // Without a head chair the server named no winner: no head line.
    if (head >= 0) {
        snprintf(line, sizeof line, "【头游】<c=255>%s\r\n", m_seatPanels[head] ? m_seatPanels[head]->GetName() : "");
        AppendChatLine(line);
    }
    if (result->bMatchEnded) {
        snprintf(line, sizeof line, "\r\n<c=%d>【本轮结束，重新开局打2】\r\n", SUMMARY_COLOUR);
        AppendChatLine(line);
    }

    ResultPanel* panel = m_resultPanel;
    const Entity* canvas = panel->GetCanvas();
    // The stored count and the clock's digits are set together, since CountDownResult reads the
    // first and shows the second.
    panel->SetCountdown(RESULT_COUNTDOWN_SECONDS);
    panel->GetClock()->SetValue(RESULT_COUNTDOWN_SECONDS);
    // Both controls are moved away first, because the panel is reused and one of them may still
    // stand where the last result put it. The branch below brings back the one that applies.
    panel->GetQuitButton()->MoveTo(OUT_OF_SIGHT, OUT_OF_SIGHT);
    panel->GetClock()->MoveTo(OUT_OF_SIGHT, OUT_OF_SIGHT);
    const int aState = result->nAState;
    // Values from 0 up to and including A_STATE_COUNT are accepted; anything else from the server
    // is shown as 0.
    panel->SetAState(aState >= 0 && aState <= A_STATE_COUNT ? aState : 0);
    NetLogPrint("result panel shown with %s",
        result->bMayLeave ? "the quit and continue buttons" : "the continue button and a countdown of 10");
    if (result->bMayLeave) {
        panel->GetQuitButton()->MoveTo(canvas->GetX() - 140, canvas->GetY() + 115);
    } else {
        panel->GetClock()->MoveTo(canvas->GetX() + 110, canvas->GetY() + 115);
        // Neither delay is cancelled when the player continues earlier. Both handlers look at the
        // panel's visibility first and return once it is closed.
        ApplyDelay(COUNTDOWN_STEP_MS, ID_RESULT_COUNTDOWN, nullptr, 0, 0);
        ApplyDelay(AUTOMATIC_CONTINUE_MS, ID_CONTINUE_AFTER_RESULT, nullptr, 0, 0);
    }
    panel->ShowResult();
    App().UpdatePlayerScores();
    NotifyMainWnd();
    HideHandButtons();

    const int lookingOn = IsLookingOn();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        // A player's own row already shows its faces. For a looker the own chair is filled from
        // the record like the others.
        if (!lookingOn && chair == own)
            continue;
        int list[HAND_SLOTS];
        int n = 0;
        // The server's count and codes: at most a hand, and a code off the packs is a hidden card.
        const int count = std::clamp(static_cast<int>(result->nCardsLeftCount[chair]), 0, HAND_SLOTS);
        for (int i = 0; i < count; ++i) {
            const int code = result->nCardsLeft[chair][i];
            if (code >= 0 && code < CARD_COUNT)
                list[n++] = code;
        }
        // The valid codes are packed in front and the rest is -1, because SortByLevelValue stops
        // at the first -1.
        for (int i = n; i < HAND_SLOTS; ++i)
            list[i] = -1;
        SortByLevelValue(list);
        int j = 0;
        for (CardSprite* card : m_cards) {
            if (card->owner != chair || card->state != CARD_IN_HAND)
                continue;
            // The row keeps the server's count even if some codes were dropped. With five cards
            // and one bad code, n is 4: four sprites get faces and the fifth stays face down.
            card->rowCount = count;
            card->position = j;
            card->code = j < n ? list[j] : -1;
            card->Update();
            ++j;
        }
    }
    for (CardSprite* card : m_cards)
        if (card->state == CARD_PLAYED)
            card->Update();
    // For a looker the loop above also rewrote the own row, so it is arranged again.
    if (lookingOn)
        ArrangeHand(1);
}

// One tick of the countdown, which books the next one itself. From 1 it goes to 0 and stops there;
// the closing of the panel is left to the separate delay for the automatic continue.
void TableScene::CountDownResult()
{
    ResultPanel* panel = m_resultPanel;
    const int count = panel->GetCountdown();
    // A closed panel or a count outside its range ends the chain, as nothing further is booked.
    if (!panel->IsVisible() || count < 1 || count > RESULT_COUNTDOWN_SECONDS)
        return;
    panel->SetCountdown(count - 1);
    panel->GetClock()->SetValue(static_cast<unsigned>(count - 1));
    NetLogPrint("result panel countdown %d", count - 1);
    if (count - 1 > 0)
        ApplyDelay(COUNTDOWN_STEP_MS, ID_RESULT_COUNTDOWN, nullptr, 0, 0);
}

// Closes the result and prepares the next hand. It does its work once for each showing of the
// panel, whether a player or the delay gets here first, since the panel is hidden before anything
// else happens.
void TableScene::ContinueAfterResult()
{
    if (!m_resultPanel->IsVisible())
        return;
    m_resultPanel->Hide();
    ShowLevelPanel();
    // A looker has the panel closed and the levels refreshed, but takes no part in the reset, the
    // scores or the start.
    if (IsLookingOn())
        return;
    ResetForNewHand();
    CCardApp& app = App();
    TableSnapshot* table = GetTableBlock();
    const HandResult* result = GetTableData()->GetResultData();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        const CString name = vinq::framework::FieldText(app.GetSeat(chair)->szName);
        if (SeatPanel* panel = m_seatPanels[chair])
            panel->Reassign(chair, panel->GetPosition(), name);
        // An empty name means nobody sits there any more, so the ready state of that chair is
        // dropped.
        if (name.IsEmpty())
            ClearReady(chair);
        table->info.nLastScores[chair] = result->round.nScoreChanges[chair];
        // A total the server's changes would carry past the range of its field stops at its end.
        const int64_t total = int64_t { table->info.nTotalScores[chair] } + result->round.nScoreChanges[chair];
        // The sum is made in 64 bits and cut back afterwards: 2147483000 plus 1000 is stored as
        // 2147483647 instead of wrapping to a negative score.
        table->info.nTotalScores[chair] = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    }
    NotifyMainWnd();
    NetLogPrint("result panel continued: %s", result->bMayLeave ? "the start buttons are placed" : "start pressed");
    // Where leaving is allowed the player gets the start buttons and decides; otherwise the start
    // is carried out as if it had been pressed.
    if (result->bMayLeave)
        LayoutStartButtons();
    else
        OnStartClicked();
    if (!app.IsTableRequestRoom())
        return;
    // A new table follows: the match starts again from the first level.
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        table->info.nLevels[chair] = 1;
        if (m_seatPanels[chair])
            m_seatPanels[chair]->GetPlaceImage()->SetFrame(0);
        table->info.nTotalScores[chair] = 0;
    }
    table->info.nCurrentLevel = 1;
    table->info.nReserved560[0] = 0;
    NotifyMainWnd();
    // The casts give the list one element type, without which the braces could not hold pointers
    // to different entity classes.
    for (Entity* entity : { static_cast<Entity*>(m_baseScoreLabel), static_cast<Entity*>(m_levelPanel),
             static_cast<Entity*>(m_levelText) })
        if (entity)
            ShowEntity(entity, 0);
    OnLayout();
}

// The close message is posted, not sent, so the panel's handler returns before the window starts
// to close.
void TableScene::LeaveFromResult()
{
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_CLOSE, 0, 0);
}

// Wraps the arguments in an event record that lives for this call only, so the panel must not keep
// its address. The result is 1 whatever the panel does with the event.
int TableScene::ForwardToResultPanel(unsigned code, void* data, int target)
{
    EventRecord record { code, data, target, false };
    m_resultPanel->OnEvent(&record);
    return 1;
}
