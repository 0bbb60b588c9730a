// The control-event router as a table: each id reaches its handler and answers the result that
// tells the engine whether to free the event's data. A live card or control given as data must
// come back alive (under the sanitizer build a free would show).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineMemory.h"
#include "engine/core/ImageButton.h"
#include "engine/core/ImageEntity.h"
#include "framework/GameRequests.h"
#include "game/CardSprite.h"
#include "tests/game/HandCards.h"
#include "tests/game/TableTestSupport.h"

using namespace vinq::game;
using namespace vinq::game::cards;

namespace {

class Router : public TableSceneTest { };

// One event to try: arrange runs just before it and its pointer becomes the event's data, and
// check runs right after. The data must outlive the call.
struct RouterRow {
    const char* name;
    unsigned id;
    int result;
    // Prepares the scene and answers the event's data.
    std::function<void*()> arrange;
    std::function<void()> check;
};

} // namespace

// The rows share one scene and run from top to bottom, so marks, settings and counted requests
// carry over to later rows. Check this before moving a row or adding a second one for the same id.
TEST_F(Router, EachRowReachesItsHandlerWithItsResult)
{
    Start();
    scene->LayoutStartButtons();
    CardSprite* marked = DealTo(*scene, 0, { Card(3, SPADES), Card(9, CLUBS) })[0];
    // This lives on the stack although the left press answers 1, which tells the engine to free
    // the data. It works only because OnGameEvent is called directly here; through the queue it
    // would have to be an engine block.
    InputState pointer {};
    ImageButton* change = scene->GetButton(BUTTON_CHANGE_TABLE);
    // Written by the spin row's arrange and read by its check, so it has to live outside both
    // lambdas.
    double angle = 0;

    const std::vector<RouterRow> rows = {
        { "start", ID_START, 1, [] { return nullptr; },
            [] { EXPECT_EQ(theApp.connection.Count(vinq::framework::kRequestStartGame), 1); } },
        { "change table outside a random room asks nothing", ID_CHANGE_TABLE, 1, [] { return nullptr; },
            [] { EXPECT_EQ(theApp.connection.Count(vinq::framework::kRequestChangeTable), 0); } },
        { "music", ID_MUSIC, 1, [] { return nullptr; }, [] { EXPECT_EQ(theApp.GetSettings().nMusic, 1); } },
        { "a left press on an entity keeps the marks", ID_LEFT_PRESS, 1,
            [&] {
                // The mark is set first, and a hovered id other than 0 means that the press hit an
                // entity.
                marked->marked = 1;
                pointer.hoveredEntityId = marked->GetEntityId();
                return &pointer;
            },
            [&] { EXPECT_EQ(marked->marked, 1); } },
        { "a left press on the bare table unmarks the own cards", ID_LEFT_PRESS, 1,
            [&] {
                // Marked again so the row does not depend on the one before. Id 0 stands for the
                // bare table.
                marked->marked = 1;
                pointer.hoveredEntityId = 0;
                return &pointer;
            },
            [&] { EXPECT_EQ(marked->marked, 0); } },
        { "see cards is nothing for a seated player", ID_SEE_CARDS, 1, [] { return nullptr; },
            [] { EXPECT_EQ(theApp.connection.Count(kRequestLook), 0); } },
        { "the end of arranging", ID_ARRANGE_END, 1, [] { return nullptr; }, [] { } },
        { "the sort toggle", ID_SUIT_SORT, 1, [] { return nullptr; }, [&] { EXPECT_EQ(scene->GetSortType(), 3); } },
        { "a card's empty event keeps the card", ID_CARD_NOTHING, 0, [&] { return marked; }, [] { } },
        { "bring the window to the front", ID_BRING_TO_FRONT, 1, [] { return nullptr; }, [] { } },
        { "the change-table button enabled again", ID_ENABLE_CHANGE_TABLE, 1,
            [&] {
                // Disabled first, otherwise the check would pass even if the event did nothing.
                change->SetEnabled(0);
                return nullptr;
            },
            [&] { EXPECT_TRUE(change->IsClickable()); } },
        { "a key released", ID_KEY_RELEASED, 1, [] { return nullptr; }, [] { } },
        { "a control spun keeps the control", ID_SPIN_CONTROL, 0,
            [&] {
                angle = marked->GetImage()->GetAngle();
                // The data travels as void*, which forgets its type. The card is therefore turned
                // into its Control base first, as a base can lie at another address than the whole
                // object.
                return static_cast<Control*>(marked);
            },
            [&] { EXPECT_GE(marked->GetImage()->GetAngle(), angle); } },
        { "the restore", ID_RESTORE_TABLE, 1, [] { return nullptr; }, [&] { EXPECT_EQ(scene->AreCardsClickable(), 1); } },
        { "an id no handler lists", 210024, 1, [] { return nullptr; }, [] { } },
        { "an id of no range", 210000, 1, [] { return nullptr; }, [] { } },
        { "the last id", ID_LAST_CONTROL, 1, [] { return nullptr; }, [] { } },
    };
    for (const RouterRow& row : rows) {
        SCOPED_TRACE(row.name);
        void* data = row.arrange();
        EXPECT_EQ(scene->OnGameEvent(row.id, data, 0), row.result);
        row.check();
    }
}

// Here the queue acts on the handlers' results: 0 for the two events that carry the card, 1 for
// the press, whose block is given away and must not be touched after the dispatch.
TEST_F(Router, LiveDataThroughTheQueueIsNeverFreed)
{
    Start();
    CardSprite* card = DealTo(*scene, 0, { Card(5, HEARTS) })[0];
    scene->PostEvent(ID_CARD_NOTHING, card, 0, 0);
    scene->PostEvent(ID_SPIN_CONTROL, static_cast<Control*>(card), 0, 0);
    // An input copy is the engine's block: consumed, so the engine frees it.
    auto* pointer = static_cast<InputState*>(vinq::core::NewEngineBlock(sizeof(InputState)));
    *pointer = InputState {};
    scene->PostEvent(ID_LEFT_PRESS, pointer, 0, 0);
    scene->DispatchEvents();
    // Writing to the card and updating it touches its memory, so a card freed by the dispatch
    // would show up here. The mark is set only now because the press with hovered id 0 unmarks the
    // own cards.
    card->marked = 1;
    card->Update();
    EXPECT_EQ(card->code, Card(5, HEARTS));
    EXPECT_EQ(scene->GetCard(0), card);
}
