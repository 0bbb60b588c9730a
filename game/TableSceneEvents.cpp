// The control-event router: every control id without a target reaches the scene's hook and
// goes, by range, to one of four handlers. A handler's result is nonzero when the event is
// consumed; the engine then frees its data, so an event whose data is a live card, entity or
// control returns 0. Ids a handler does not list return 1 and do nothing.
#include "game/TableScene.h"

using namespace vinq::game;

int TableScene::OnGameEvent(unsigned code, void* data, int target)
{
    if (code >= ID_FIRST_CONTROL && code <= ID_LAST_BUTTON_EVENT)
        return OnButtonEvent(code, data, target);
    if (code > ID_LAST_BUTTON_EVENT && code <= ID_LAST_ANIMATION_EVENT)
        return OnAnimationEvent(code, data, target);
    if (code >= ID_FIRST_TABLE_EVENT && code <= ID_LAST_TABLE_EVENT)
        return OnTableEvent(code, data, target);
    if (code >= ID_FIRST_TIMED_EVENT && code <= ID_LAST_CONTROL)
        return OnTimedEvent(code, data, target);
    return 1;
}

int TableScene::OnButtonEvent(unsigned code, void* data, int target)
{
    (void)data;
    (void)target;
    switch (code) {
    case ID_ARRANGE_END:
        EndArranging();
        return 1;
    case ID_SUIT_SORT:
        ToggleSortType();
        return 1;
    case ID_SCREENSHOT:
        SaveScreenshot();
        return 1;
    case ID_SCORE_LIST:
        NotifyMainWnd();
        return 1;
    default:
        return 1;
    }
}

int TableScene::OnAnimationEvent(unsigned code, void* data, int target)
{
    (void)data;
    (void)target;
    switch (code) {
    case ID_CARD_NOTHING:
        return 0;
    default:
        return 1;
    }
}

int TableScene::OnTableEvent(unsigned code, void* data, int target)
{
    (void)data;
    (void)target;
    switch (code) {
    default:
        return 1;
    }
}

int TableScene::OnTimedEvent(unsigned code, void* data, int target)
{
    (void)data;
    (void)target;
    switch (code) {
    case ID_BRING_TO_FRONT:
        BringMainWindowToFront();
        return 1;
    case ID_KEY_RELEASED:
        return 1;
    default:
        return 1;
    }
}
