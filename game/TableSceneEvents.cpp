// The control-event router: every control id without a target reaches the scene's hook and
// goes, by range, to one of four handlers. A handler's result is nonzero when the event is
// consumed; the engine then frees its data, so an event whose data is a live card, entity or
// control returns 0. Ids a handler does not list return 1 and do nothing.
#include "game/TableScene.h"

#include "engine/core/InputRouter.h"

using namespace vinq::game;

// Tries the four ranges in turn; an id outside them all keeps the result 1. The closing test turns
// a nonzero result into 0 when the data is a card, which matters for ID_CARD_UNMARK and
// ID_CARD_ENABLE, whose cases return 1.
int TableScene::OnGameEvent(unsigned code, void* data, int target)
{
    int result = 1;
    if (code >= ID_FIRST_CONTROL && code <= ID_LAST_BUTTON_EVENT)
        result = OnButtonEvent(code, data, target);
    else if (code > ID_LAST_BUTTON_EVENT && code <= ID_LAST_ANIMATION_EVENT)
        result = OnAnimationEvent(code, data, target);
    else if (code >= ID_FIRST_TABLE_EVENT && code <= ID_LAST_TABLE_EVENT)
        result = OnTableEvent(code, data, target);
    else if (code >= ID_FIRST_TIMED_EVENT && code <= ID_LAST_CONTROL)
        result = OnTimedEvent(code, data, target);
    // A card is never the engine's to free, whatever its handler answered.
    return result && CardOf(data) ? 0 : result;
}

// Besides the table's buttons this range holds pointer presses, badge events and the ends of the
// sign-in animations. The return value depends on what the data is, not on whether the action
// succeeded.
int TableScene::OnButtonEvent(unsigned code, void* data, int target)
{
    (void)target;
    switch (code) {
    case ID_VOICE:
        ToggleQuickPhrasePanel();
        return 1;
    case ID_START:
        OnStartClicked();
        return 1;
    case ID_CHANGE_TABLE:
        OnChangeTableClicked();
        return 1;
    case ID_MUSIC:
        ToggleMusic();
        return 1;
    case ID_AUTO_PLAY:
        ToggleAutoPlay();
        return 1;
    // One press serves two purposes: marks are dealt with first, then auto-play. Both read the
    // same pointer state, which may be freed once this returns 1.
    case ID_LEFT_PRESS:
        UnmarkOnTablePress(static_cast<const InputState*>(data));
        SwitchOffAutoPlayOnPress(static_cast<const InputState*>(data));
        return 1;
    case ID_SEE_CARDS:
        OnSeeCardsClicked();
        return 1;
    case ID_ARRANGE_END:
        EndArranging();
        return 1;
    case ID_ARRANGE_START:
        GroupSelected();
        return 1;
    case ID_SUIT_SORT:
        ToggleSortType();
        return 1;
    case ID_BOMB_SORT:
        ToggleBombSort();
        return 1;
    case ID_SCREENSHOT:
        SaveScreenshot();
        return 1;
    case ID_PLAY:
        OnPlayClicked();
        return 1;
    case ID_PASS:
        Pass();
        return 1;
    case ID_HINT:
        OnHintClicked();
        return 1;
    case ID_RETURN_TRIBUTE:
        ReturnTribute();
        return 1;
    case ID_PAY_TRIBUTE:
        PayTribute();
        return 1;
    // The data of the three card events is a sprite still in use on the table, so they return 0 to
    // keep it from being freed.
    case ID_CARD_LEFT_PRESS:
        OnCardLeftPress(CardOf(data));
        return 0;
    case ID_CARD_RIGHT_PRESS:
        OnCardRightPress(CardOf(data));
        return 0;
    case ID_CARD_RIGHT_RELEASE:
        OnCardRightRelease(CardOf(data));
        return 0;
    case ID_RIGHT_PRESS:
        // The data is the router's copy of the pointer, a looker's included: always freed.
        OnRightPress(static_cast<const InputState*>(data));
        return 1;
    case ID_PLAY_IF_ENABLED:
        PlayIfFreePointer();
        return 1;
    case ID_SCORE_LIST:
        NotifyMainWnd();
        return 1;
    // The five pickers share one handler, which tells them apart by the code it is given.
    case ID_PICK_SINGLES:
    case ID_PICK_PAIRS:
    case ID_PICK_TRIPLES:
    case ID_PICK_BOMBS:
    case ID_PICK_FLUSHES:
        OnPickerPressed(code);
        return 1;
    // The data is the tip's entity itself, shown here and hidden by the next case. It must outlive
    // both events, hence the 0.
    case ID_BADGE_TIP_SHOW:
        ShowEntity(static_cast<Entity*>(data), 1);
        return 0;
    case ID_BADGE_TIP_HIDE:
        ShowEntity(static_cast<Entity*>(data), 0);
        return 0;
    case ID_QR_TOGGLE:
        ToggleQrPanel();
        return 1;
    case ID_QR_CLOSE:
        HideQrPanel();
        return 1;
    case ID_QR_WEB:
        OpenQrSite();
        return 1;
    // OnMemberBadge itself decides whether its data counts as consumed; the other cases of this
    // switch return a fixed value.
    case ID_MEMBER_BADGE:
        return OnMemberBadge(data);
    // Does the same as ID_BECOME_MEMBER but returns 0, so the data that comes with this badge is
    // left alone.
    case ID_RESULT_MEMBER_BADGE:
        ToggleMemberShop();
        return 0;
    case ID_MEMBER_PANEL_CLOSE:
        HideMemberPanel();
        return 1;
    case ID_BECOME_MEMBER:
        ToggleMemberShop();
        return 1;
    // Opening takes two events: this one starts the animation, and ID_SIGN_IN_OPENED, posted at
    // its end, shows the panel. Closing hides the panel at once and finishes with
    // ID_SIGN_IN_CLOSED.
    case ID_SIGN_IN_TOGGLE:
        OnRewardButton();
        return 1;
    case ID_SIGN_IN_CLOSE:
        OnCheckInPanelClose();
        return 1;
    // Only queues the request. The panel changes when the answer arrives in OnCheckInReply, and
    // further clicks until then are dropped.
    case ID_SIGN_IN_CLAIM:
        QueueCheckInRequest(CHECKIN_SIGN);
        return 1;
    case ID_SIGN_IN_FAILURE_CLOSE:
        OnCheckInFailureClose();
        return 1;
    case ID_SIGN_IN_OPENED:
        OnCheckInOpened();
        return 1;
    case ID_SIGN_IN_CLOSED:
        OnCheckInClosed();
        return 1;
    default:
        return 1;
    }
}

// Takes the steps and ends of the deal and the tribute flights, and also the card drags and marks.
// Cases that pass on a card or an entity mostly return 0, since those objects live on after the
// event.
int TableScene::OnAnimationEvent(unsigned code, void* data, int target)
{
    (void)target;
    switch (code) {
    case ID_DEAL_STEP:
        DealStep();
        return 1;
    // The end of the deal leads into the tribute step, so play does not go on directly from the
    // last dealt card.
    case ID_DEAL_END:
        StartTributeStep();
        return 1;
    case ID_RETURNED_CARD_ARRIVED:
        OnReturnedCardArrived(CardOf(data));
        return 0;
    // The data is the tribute marker, which is hidden as the card sets off. It is used again in
    // later hands, so it must not be freed.
    case ID_TRIBUTE_FLIGHT_START:
        HideTributeMarker(static_cast<Entity*>(data));
        return 0;
    case ID_RESIST_SHOWN:
        OnResistShown(data);
        return 0;
    case ID_TRIBUTE_CARD_ARRIVED:
        OnTributeCardArrived(CardOf(data));
        return 0;
    // A drag event without a pointer, or one that comes when the right button is no longer held,
    // moves no cards. Its data is consumed all the same.
    case ID_CARD_RIGHT_DRAG:
        if (const auto* pointer = static_cast<const InputState*>(data); pointer && (pointer->flags & vinq::core::POINTER_RIGHT_HELD))
            DragCards(pointer);
        return 1;
    case ID_CARD_LEFT_DRAG:
        DragSelect(static_cast<const InputState*>(data));
        return 1;
    case ID_END_RIGHT_DRAG:
        EndRightDrag();
        return 1;
    case ID_CARD_CLICK_SELECTION:
        OnCardClickSelection(CardOf(data));
        return 0;
    case ID_AUTO_PASS:
        OnAutoPass();
        return 1;
    case ID_DRAG_ANCHOR:
        SetDragAnchor(CardOf(data));
        return 0;
    // Does nothing but still needs its own case: the 0 keeps the event's data, while the default
    // would return 1.
    case ID_CARD_NOTHING:
        return 0;
    case ID_CARD_TOGGLE_MARK:
        ToggleCardMark(CardOf(data));
        return 0;
    case ID_CARD_UNMARK:
        UnmarkCard(CardOf(data));
        return 1;
    case ID_CARD_ENABLE:
        EnableCard(CardOf(data));
        return 1;
    case ID_RETURNED_CARDS_DONE:
        ReportReturnedCardsDone();
        return 1;
    default:
        return 1;
    }
}

// Unlike the other three handlers, this one uses target, because the result panel's event is
// passed on whole.
int TableScene::OnTableEvent(unsigned code, void* data, int target)
{
    switch (code) {
    case ID_CARD_TOGGLE_SELECTED:
        ToggleCardSelected(CardOf(data));
        return 0;
    case ID_HAND_SUMMARY:
        ShowHandResult();
        return 1;
    // The panel's answer is returned unchanged, so it decides whether the data may be freed.
    case ID_RESULT_PANEL_EVENT:
        return ForwardToResultPanel(code, data, target);
    case ID_TABLE_CHECK:
        SendTableCheck();
        return 1;
    case ID_OFFLINE_TICK:
        TickOfflineCountdowns();
        return 1;
    default:
        return 1;
    }
}

// Handles events that mostly come from delays and countdowns. Three runs of consecutive ids carry
// an index in the code itself, found by subtracting the first id of the run.
int TableScene::OnTimedEvent(unsigned code, void* data, int target)
{
    (void)data;
    (void)target;
    switch (code) {
    case ID_OFFLINE_EXPIRED:
        OnOfflineExpired();
        return 1;
    // The data is handed on and 0 is returned, so the engine does not free it afterwards.
    case ID_OFFLINE_AUTO_ACT:
        AutoActForOffline(data);
        return 0;
    // Both stages of an unanswered table check go to one function, which learns from the code
    // which of them is due.
    case ID_TABLE_CHECK_UNANSWERED:
        SendStallFollowUp(code);
        return 1;
    case ID_TABLE_CHECK_AGAIN:
        SendStallFollowUp(code);
        return 1;
    case ID_BRING_TO_FRONT:
        BringMainWindowToFront();
        return 1;
    case ID_CONTINUE_AFTER_RESULT:
        ContinueAfterResult();
        return 1;
    case ID_LEAVE_FROM_RESULT:
        LeaveFromResult();
        return 1;
    // Four consecutive ids, one per bubble: the first gives index 0 and the first plus 2 gives
    // index 2. The run must stay unbroken, with the last id three above the first.
    case ID_BUBBLE_TIMER_FIRST:
    case ID_BUBBLE_TIMER_FIRST + 1:
    case ID_BUBBLE_TIMER_FIRST + 2:
    case ID_BUBBLE_TIMER_LAST:
        OnBubbleHideDue(static_cast<int>(code - ID_BUBBLE_TIMER_FIRST));
        return 1;
    case ID_ENABLE_CHANGE_TABLE:
        EnableChangeTable();
        return 1;
    case ID_KEY_RELEASED:
        return 1;
    // The data is a live control that goes on existing after the spin, so it must not be freed.
    case ID_SPIN_CONTROL:
        SpinControl(static_cast<Control*>(data));
        return 0;
    case ID_RESTORE_TABLE:
        RestoreTable();
        return 1;
    case ID_RESULT_COUNTDOWN:
        CountDownResult();
        return 1;
    case ID_OWN_COUNTDOWN_TICK:
        OnOwnCountdownTick();
        return 1;
    case ID_READY_COUNTDOWN_TICK:
        OnReadyCountdownTick();
        return 1;
    // Uses the same scheme as the bubble timers, with indexes 0 to 3 for the plates.
    case ID_PLATE_BLINK_FIRST:
    case ID_PLATE_BLINK_FIRST + 1:
    case ID_PLATE_BLINK_FIRST + 2:
    case ID_PLATE_BLINK_LAST:
        OnPlateBlink(static_cast<int>(code - ID_PLATE_BLINK_FIRST));
        return 1;
    // Eleven phrase ids lead to one call; the first plus 4 sends phrase 4. A new phrase needs its
    // own case here, or its id falls to the default and nothing is sent.
    case ID_QUICK_PHRASE_FIRST:
    case ID_QUICK_PHRASE_FIRST + 1:
    case ID_QUICK_PHRASE_FIRST + 2:
    case ID_QUICK_PHRASE_FIRST + 3:
    case ID_QUICK_PHRASE_FIRST + 4:
    case ID_QUICK_PHRASE_FIRST + 5:
    case ID_QUICK_PHRASE_FIRST + 6:
    case ID_QUICK_PHRASE_FIRST + 7:
    case ID_QUICK_PHRASE_FIRST + 8:
    case ID_QUICK_PHRASE_FIRST + 9:
    case ID_QUICK_PHRASE_LAST:
        SendQuickPhrase(static_cast<int>(code - ID_QUICK_PHRASE_FIRST));
        return 1;
    case ID_MARQUEE:
        RunMarquee();
        return 1;
    default:
        return 1;
    }
}
