// The table scene's layout: every element placed for the logical screen, the start buttons,
// the waiting sign, the seats' cards-left counters and the main window brought forward.
#include "game/TableScene.h"

#include "engine/core/CanvasEntity.h"
#include "engine/core/DigitClock.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "game/CardApp.h"
#include "game/CardSprite.h"
#include "game/Chairs.h"
#include "game/SeatPanel.h"
#include "platform/mfc/Wnd.h"

using namespace vinq::game;

// Accepts a null entity, so the layout can pass elements that were not created.
void TableScene::PlaceAt(Entity* entity, int x, int y)
{
    if (!entity)
        return;
    entity->MoveTo(x, y);
    entity->Commit();
}

void TableScene::PlaceButton(TableButton button, int x, int y)
{
    if (m_buttons[button])
        m_buttons[button]->MoveTo(x, y);
}

// A button that does not exist counts as hidden, which lets the layout treat both cases alike.
int TableScene::IsButtonVisible(TableButton button) const
{
    return m_buttons[button] && m_buttons[button]->IsVisible();
}

// The camera is set from the current screen before anything is placed, and the redraw comes last,
// when all elements have their new positions.
void TableScene::OnLayout()
{
    ViewRect view {};
    GetScreenInfo(&view);
    SetCamera(view.cameraX, view.cameraY);
    LayoutTable();
    PlaceWaitMarker();
    RefreshSeatCounters();
    RedrawAll();
}

// Places everything by distances from the edges or the centre of the logical screen. It can be
// repeated after any change of size or visibility; the start buttons and the clocks depend on what
// is visible at that moment.
void TableScene::LayoutTable()
{
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    const int c = w / 2;
    CCardApp& app = App();

    if (ImageButton* voice = m_buttons[BUTTON_VOICE]) {
        voice->Show();
        voice->MoveTo(w - 143, h - 79);
        // The button was shown just above, so this test alone decides: it stays visible with a
        // game variant set and nFangYan other than 1.
        if (!app.GetGameVariant() || app.GetSettings().nFangYan == 1)
            voice->Hide();
    }
    // With both visible they stand side by side: on a screen 1000 wide at 546 and 454. Otherwise
    // each gets the centre, so a single visible button is in the middle.
    if (IsButtonVisible(BUTTON_START) && IsButtonVisible(BUTTON_CHANGE_TABLE)) {
        PlaceButton(BUTTON_START, c + 46, h - 145);
        PlaceButton(BUTTON_CHANGE_TABLE, c - 46, h - 145);
    } else {
        PlaceButton(BUTTON_START, c, h - 145);
        PlaceButton(BUTTON_CHANGE_TABLE, c, h - 145);
    }
    PlaceButton(BUTTON_ARRANGE_START, 42, h - 95);
    PlaceButton(BUTTON_ARRANGE_END, 42, h - 95);
    PlaceButton(BUTTON_BOMB_SORT, 42, h - 60);
    // Both buttons have the same spot: a looker's see-cards button stands where a player has
    // auto-play.
    PlaceButton(app.IsLookOn() ? BUTTON_SEE_CARDS : BUTTON_AUTO_PLAY, 42, h - 25);
    const TableButton rightRow[] = { BUTTON_PICK_BOMBS, BUTTON_PICK_FLUSHES, BUTTON_PICK_TRIPLES, BUTTON_PICK_PAIRS,
        BUTTON_PICK_SINGLES, BUTTON_SUIT_SORT };
    // The row grows from the right edge to the left in steps of 30: with a width of 1000 from 985
    // down to 835.
    for (int i = 0; i < 6; ++i)
        PlaceButton(rightRow[i], w - 15 - 30 * i, h - 15);

    for (SeatPanel* panel : m_seatPanels)
        if (panel)
            panel->Layout();
    for (CardSprite* card : m_cards)
        if (card)
            card->Update();

    if (m_turnClock) {
        const int active = GetTableData()->GetActiveChair();
        // The clock stands at the seat whose turn it is, or near the middle when there is no such
        // chair or panel.
        POINT at = IsChair(active) && m_seatPanels[active] ? m_seatPanels[active]->GetClockPoint()
                                                           : POINT { w / 2 - 10, h / 2 - 20 };
        m_turnClock->MoveTo(at.x, at.y);
    }
    // The ready clock moves along with its seat's marker while it runs, and the own clock is taken
    // to the own seat in the same pass.
    if (m_readyClock && m_readyClock->IsVisible() && IsChair(m_readyCountdownChair)) {
        const int shifted = IsButtonVisible(BUTTON_CHANGE_TABLE);
        POINT ready = m_seatPanels[m_readyCountdownChair]->GetMarkerPoint(shifted);
        m_readyClock->MoveTo(ready.x, ready.y);
        if (SeatPanel* own = GetSeatPanel(OwnChair())) {
            POINT mine = own->GetMarkerPoint(shifted);
            m_ownClock->MoveTo(mine.x, mine.y);
        }
    }
    // Play and pass stand 100 apart around the centre; the two tribute buttons share the centre
    // itself.
    PlaceButton(BUTTON_PLAY, c + 50, h - 180);
    PlaceButton(BUTTON_PASS, c - 50, h - 180);
    PlaceButton(BUTTON_RETURN_TRIBUTE, c, h - 180);
    PlaceButton(BUTTON_PAY_TRIBUTE, c, h - 180);
    PlaceAt(m_waitReturnTribute, c, h / 2 + 40);
    PlaceAt(m_waitTribute, c, h / 2 + 40);
    // Indexed by view, not by chair: 0 is the bottom, 1 the left, 2 the top and 3 the right side.
    const POINT markers[4] = { { c, h - 270 }, { 145, h / 2 - 65 }, { c, 240 }, { w - 155, h / 2 - 65 } };
    for (int view = 0; view < 4; ++view)
        PlaceAt(m_tributeMarkers[view], markers[view].x, markers[view].y);
    PlaceAt(m_autoPlayMarker, w / 2, h / 2);
    PlaceAt(m_baseScoreLabel, 38, 12);
    LayoutMemberFeatures();
    if (m_levelText) {
        m_levelText->MoveTo(40, 65);
        m_levelText->Show();
        m_levelText->Commit();
    }
}

// Puts the start button on the table, and the change-table button beside it in random-table rooms
// that allow a change and are not table-request rooms.
void TableScene::LayoutStartButtons()
{
    CCardApp& app = App();
    if (app.IsRandomTableRoom() && !app.IsTableRequestRoom() && app.IsTableChangeAllowed())
        m_buttons[BUTTON_CHANGE_TABLE]->Show();
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    // The start button shows beside the change-table button too: without it a player in such a
    // room could never get ready.
    m_buttons[BUTTON_START]->Show();
    // Asked after the buttons were shown, since the visible state decides between the pair and the
    // single centred button. The positions are the ones LayoutTable uses, so a later layout does
    // not move them.
    if (IsButtonVisible(BUTTON_CHANGE_TABLE)) {
        PlaceButton(BUTTON_START, w / 2 + 46, h - 145);
        PlaceButton(BUTTON_CHANGE_TABLE, w / 2 - 46, h - 145);
    } else {
        PlaceButton(BUTTON_START, w / 2, h - 145);
    }
}

void TableScene::PlaceWaitMarker() { PlaceAt(m_waitMarker, GetScreenWidth() / 2, GetScreenHeight() - 210); }

void TableScene::ShowWaitMarker(int show)
{
    if (!m_waitMarker)
        return;
    if (show) {
        // The same spot as in PlaceWaitMarker; a change of one has to be made in the other, or the
        // sign would jump at the next layout.
        m_waitMarker->MoveTo(GetScreenWidth() / 2, GetScreenHeight() - 210);
        m_waitMarker->Show();
        m_waitMarker->Commit();
    } else {
        ShowEntity(m_waitMarker, 0);
    }
}

// Shows how many cards the other seats have left once a hand is down to ten or fewer. Nothing
// happens while the cards are not clickable, which covers the deal and the time after the hand.
void TableScene::RefreshSeatCounters()
{
    if (!m_cardsClickable)
        return;
    const int own = OwnChair();
    SeatPanel* ownPanel = GetSeatPanel(own);
    // A visible finish badge on the own seat is taken as the sign that the own hand is played out.
    const bool ownFinished = ownPanel && ownPanel->GetFinishBadge()->IsVisible();
    for (int chair = 0; chair < CHAIR_COUNT; ++chair) {
        if (chair == own || !m_seatPanels[chair])
            continue;
        const int n = CountOpponentCards(chair);
        // Above ten the panel is left as it is, so the count is neither shown nor hidden here.
        if (n > 10)
            continue;
        // Once the own hand is finished, the partner's count is taken away while the opponents'
        // counts go on.
        if (ownFinished && chair == PartnerChair(own))
            m_seatPanels[chair]->HideCardsLeft();
        else
            m_seatPanels[chair]->ShowCardsLeft(n);
    }
}

void TableScene::BringMainWindowToFront()
{
    CWnd* main = AfxGetMainWnd();
    // The window object can exist without a window behind it, before creation or after
    // destruction, so the handle is tested as well.
    if (!main || !main->GetSafeHwnd())
        return;
    main->SetForegroundWindow();
    main->ShowWindow(SW_SHOWMAXIMIZED);
    // Paints the pending area right away instead of waiting for the paint message to come up in
    // the queue.
    main->UpdateWindow();
}
