/*
 * Checks how a control drives the entity bound to it: whether the entity reacts to the mouse, when
 * the pointer has to be tested again, and what reaches the renderer. The fixture supplies the
 * pointer state, and the tests read results from the manager's event queue, from the events the
 * control recorded and from the entity's renderer entry. Many cases come in tables whose rows
 * build on the ones before, so their order matters. The last test covers the control record alone,
 * with the extra data it may own.
 */
#include <gtest/gtest.h>

#include "tests/engine_core/CoreTestUtil.h"

using namespace vinq::core;

namespace {

using Codes = std::vector<unsigned>;

// A control bound to a mouse-active entity, with the test's own pointer state in the manager.
class Controls : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The manager works on the fixture's own pointer, so a test can place the mouse by writing
        // to that member.
        manager->SetInputState(&pointer);
        control = AddControl();
        entity = Make(100, 100, 20, 20);
        control->Bind(entity);
        // Setting an entry is what makes the entity mouse-active, and it needs the entity bound
        // first. Without it the hover tests would see no retests.
        control->SetStateImage(INPUT_CLICK, 0, nullptr);
    }
    // The retest events queued since the last call.
    int Retests()
    {
        // An event with code 0 means the queue is empty. The loop takes out everything, so events
        // of other kinds are thrown away too.
        int n = 0;
        for (EventRecord e = manager->PopEvent(); e.code; e = manager->PopEvent())
            n += e.code == EVENT_RETEST_POINTER && !e.data && !e.target;
        return n;
    }
    // Sets both the id and the position: the manager has to see the entity as hovered, and moves
    // are judged by whether the pointer is still inside.
    void HoverOver(Entity* e)
    {
        pointer.hoveredEntityId = e->GetId();
        pointer.x = e->GetX();
        pointer.y = e->GetY();
    }

    InputState pointer;
    RecordingControl* control { nullptr };
    Entity* entity { nullptr };
};

} // namespace

TEST_F(Controls, StateEntriesMakeTheEntityActiveOrPassive)
{
    ControlRecord* record = control->GetControlRecord();
    EXPECT_EQ(record->flags, CONTROL_DELETES_ENTITY | CONTROL_DIES_WITH_ENTITY);
    EXPECT_TRUE(entity->IsMouseActive());
    EXPECT_TRUE(control->IsClickable());
    ASSERT_NE(record->GetState(INPUT_CLICK), nullptr);
    EXPECT_EQ(record->GetState(INPUT_CLICK)->value, INPUT_CLICK);
    EXPECT_EQ(record->GetState(INPUT_CLICK)->target, control->GetControlId());
    // The previous column is what SetState returns, the value replaced, or 0 for a refused index.
    // Clearing an entry does not make the entity passive by itself; writing 0 to entry 0 while no
    // other is set does.
    struct Case {
        const char* what;
        int index, value;
        int previous;
        bool activeAfter;
    } cases[] = {
        { "index 30 is refused", 30, 5, 0, true },
        { "index -1 is refused", -1, 5, 0, true },
        { "clearing entry 8 with other entries gone keeps it active", INPUT_CLICK, 0, INPUT_CLICK, true },
        { "entry 0 with nothing left set makes it passive", 0, 0, 0, false },
        { "entry 5 makes it active", 5, 77, 0, true },
        { "clearing entry 5 keeps it active", 5, 0, 77, true },
        { "entry 0 again with nothing set: passive", 0, 0, 0, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record->SetState(c.index, c.value, 3, nullptr), c.previous) << c.what;
        EXPECT_EQ(entity->IsMouseActive() != 0, c.activeAfter) << c.what;
    }
    EXPECT_FALSE(record->HasStates());
    EXPECT_EQ(record->GetState(-1), nullptr);
    EXPECT_EQ(record->GetState(30), nullptr);
    // The offset is added to the index: entry 4 with 100 gives the value 104.
    record->SetStateOffset(4, 100, 9, nullptr);
    EXPECT_EQ(record->GetState(4)->value, 104);
    record->ClearStates();
    EXPECT_FALSE(entity->IsMouseActive());
    EXPECT_EQ(record->GetState(4), nullptr);
}

TEST_F(Controls, DisablingMakesItUnclickableAndTellsTheOwner)
{
    control->SetEnabled(0);
    EXPECT_FALSE(control->IsClickable());
    // While disabled, the record answers null for an entry that was set, so callers find nothing
    // to send.
    EXPECT_EQ(control->GetControlRecord()->GetState(INPUT_CLICK), nullptr);
    control->SetEnabled(1);
    EXPECT_TRUE(control->IsClickable());
    EXPECT_EQ(control->Codes(), (Codes { EVENT_CONTROL_DISABLED, EVENT_CONTROL_ENABLED }));
}

TEST_F(Controls, HidingTheHoveredControlAsksForOneRetest)
{
    HoverOver(entity);
    RecordingControl* other = AddControl();
    Entity* otherEntity = Make(30, 30, 10, 10);
    other->Bind(otherEntity);
    other->SetStateImage(2, 0, nullptr);
    // Throws away what the setup queued, so the first case starts counting from 0.
    Retests();
    // A retest is due when the hovered entity goes from under the pointer, not when it comes back.
    // The pointer is at (100, 100): moved by 3, the 20 wide entity reaches from 93 to 113 and
    // still holds it, but at (10, 140) it does not.
    struct Case {
        const char* what;
        void (*act)(Control* hovered, Control* other);
        int retests;
    } cases[] = {
        { "opacity never", [](Control* c, Control*) { c->SetOpacity(0.3); }, 0 },
        { "a clip rectangle never", [](Control* c, Control*) { c->SetClipRect(RECT { 0, 0, 5, 5 }); }, 0 },
        { "a move that keeps the pointer inside", [](Control* c, Control*) { c->MoveBy(3, 0); }, 0 },
        { "hiding a control that is not hovered", [](Control*, Control* o) { o->Hide(); }, 0 },
        { "hiding the hovered control", [](Control* c, Control*) { c->Hide(); }, 1 },
        { "showing it again", [](Control* c, Control*) { c->Show(); }, 0 },
        { "a move that takes it from under the pointer", [](Control* c, Control*) { c->MoveTo(10, 140); }, 1 },
        { "bringing it back under the pointer", [](Control* c, Control*) { c->MoveTo(100, 100); }, 0 },
        { "disabling keeps the pointer over it", [](Control* c, Control*) { c->SetEnabled(0); }, 0 },
    };
    for (const Case& c : cases) {
        c.act(control, other);
        EXPECT_EQ(Retests(), c.retests) << c.what;
    }
    // An entity that is not mouse-active never asks.
    other->GetControlRecord()->ClearStates();
    pointer.hoveredEntityId = otherEntity->GetId();
    other->Show();
    other->MoveTo(300, 300);
    EXPECT_EQ(Retests(), 0);
}

TEST_F(Controls, ForwardedCallsCommitAtOnce)
{
    control->MoveTo(120, 90);
    // Read straight after the call, with no commit in between: the forwarding call has already
    // updated the renderer's entry.
    EXPECT_EQ(EntryOf(entity)->snapshot.x, 120);
    control->SetSize(30, 10);
    control->SetLayer(7);
    control->SetAngle(45.0);
    EXPECT_EQ(EntryOf(entity)->snapshot.width, 30);
    EXPECT_EQ(EntryOf(entity)->snapshot.z, 7);
    EXPECT_EQ(control->GetLayer(), 7);
    // The point is the entity's own position, which stays inside at 45 degrees.
    EXPECT_TRUE(control->HitTest(120, 90));
    control->Hide();
    EXPECT_FALSE(control->IsVisible());
    EXPECT_EQ(EntryOf(entity)->visible, 0);
    control->SetDrawFlags(4);
    EXPECT_EQ(EntryOf(entity)->snapshot.flags & 4u, 4u);
    // A control without an entity accepts the same calls without effect, and its getters answer 0.
    RecordingControl* unbound = AddControl();
    unbound->MoveTo(5, 5);
    unbound->Show();
    unbound->RefreshHover();
    EXPECT_EQ(unbound->GetEntityId(), 0);
    EXPECT_EQ(unbound->GetLayer(), 0);
    EXPECT_EQ(unbound->HitTest(5, 5), 0);
}

TEST_F(Controls, ActivationPostsARetestAndParentsAreKept)
{
    Retests();
    control->Activate();
    // Retests empties the queue, so the two counts of 1 are separate: one for becoming the top
    // control, one for leaving it.
    EXPECT_EQ(Retests(), 1);
    EXPECT_EQ(manager->GetTopControlId(), control->GetControlId());
    control->Deactivate();
    EXPECT_EQ(Retests(), 1);
    EXPECT_EQ(control->Codes(), (Codes { EVENT_BECAME_TOP_CONTROL, EVENT_LEFT_TOP_CONTROL }));
    RecordingControl* child = AddControl();
    child->SetParentId(control->GetControlId());
    EXPECT_EQ(child->GetControlRecord()->parentId, control->GetControlId());
    RecordingControl* second = AddControl();
    second->SetParent(child->GetControlRecord());
    EXPECT_EQ(second->GetControlRecord()->parentId, child->GetControlId());
    // A null parent is ignored and does not detach: the control keeps the parent it had.
    second->SetParent(nullptr);
    EXPECT_EQ(second->GetControlRecord()->parentId, child->GetControlId());
}

TEST_F(Controls, ARecordFreesTheExtraDataItOwns)
{
    int blocks = CountEngineBlocks();
    {
        // Both records are destroyed at the end of this block. The owned one must free its data;
        // the other points to a local variable without the owning flag, and freeing that would be
        // an error.
        ControlRecord owned;
        owned.flags = CONTROL_OWNS_EXTRA;
        owned.extra = NewEngineBlock(8);
        ControlRecord borrowed;
        borrowed.extra = &blocks;
        borrowed.AllocStates();
    }
    EXPECT_EQ(CountEngineBlocks(), blocks);
    ControlRecord* record = control->GetControlRecord();
    record->flags |= CONTROL_OWNS_EXTRA;
    record->extra = NewEngineBlock(8);
    // Reset frees the owned data, unbinds the entity and makes it passive, but keeps the state
    // table and the owner, which is why SendToOwner still returns 1 until the owner is set to
    // null.
    record->Reset();
    EXPECT_EQ(CountEngineBlocks(), blocks);
    EXPECT_EQ(record->extra, nullptr);
    EXPECT_EQ(record->id, 0);
    EXPECT_EQ(record->flags, 0);
    EXPECT_EQ(record->entity, nullptr);
    EXPECT_EQ(entity->GetBoundControlId(), 0);
    EXPECT_FALSE(entity->IsMouseActive());
    EXPECT_TRUE(record->HasStates()) << "the table stays";
    EXPECT_EQ(record->enabled, 1);
    EXPECT_EQ(record->SendToOwner(12, nullptr), 1);
    record->owner = nullptr;
    EXPECT_EQ(record->SendToOwner(12, nullptr), 0);
}
