/*
 * Checks the entity base: its geometry, its appearance, its tree of links and its place in the
 * renderer. Setters change the entity at once and run down to children whose link flags ask for
 * that kind of change; Commit then carries the state to the renderer's entry, which EntryOf reads
 * back. An entity must therefore be registered and committed before the renderer shows a change.
 * Most tests build small trees with Make and compare both sides.
 */
#include <gtest/gtest.h>

#include "engine/gfx/BlitGeometry.h"
#include "tests/engine_core/CoreTestUtil.h"

using namespace vinq::core;
using namespace vinq::gfx;

namespace {

class EntityTest : public CoreTest { };

} // namespace

TEST_F(EntityTest, CommitSendsTheStateOnlyWhenSomethingChanged)
{
    Entity* e = Make(50, 60, 10, 10);
    ASSERT_NE(EntryOf(e), nullptr);
    // These calls set values the entity already has, so none of them may mark it dirty.
    e->MoveBy(0, 0);
    e->Scale(1.0, 1.0);
    e->SetLayer(e->GetLayer());
    e->SetSize(10, 10);
    EXPECT_FALSE(e->IsDirty());
    e->SetOpacity(0.5);
    e->Hide();
    EXPECT_FALSE(e->IsDirty()) << "appearance is not geometry";
    // Commit sends opacity and visibility although IsDirty is false, so callers must not skip it
    // on the strength of that flag.
    e->Commit();
    EXPECT_EQ(EntryOf(e)->alpha, 0.5);
    EXPECT_EQ(EntryOf(e)->visible, 0);
    e->Show();
    e->MoveBy(5, -3);
    EXPECT_TRUE(e->IsDirty());
    EXPECT_EQ(EntryOf(e)->snapshot.x, 50) << "nothing reaches the renderer before the commit";
    e->Commit();
    EXPECT_FALSE(e->IsDirty());
    EXPECT_EQ(EntryOf(e)->snapshot.x, 55);
    EXPECT_EQ(EntryOf(e)->snapshot.y, 57);
    // The answer is checked after a commit, both here and after the move to -500.
    EXPECT_TRUE(e->IsOnScreen());
    e->MoveTo(-500, 57);
    e->Commit();
    EXPECT_FALSE(e->IsOnScreen());
}

TEST_F(EntityTest, AChangeRunsDownTheLinksThatAskForIt)
{
    Entity* parent = Make(50, 50, 10, 10);
    Entity* child = Make(60, 50, 10, 10);
    Entity* grandchild = Make(70, 50, 10, 10);
    Entity* other = Make(80, 50, 10, 10);
    // The three links differ on purpose: the child follows moves, commits and opacity, the
    // grandchild moves and commits, and the other child commits only.
    parent->LinkChild(child, LINK_MOVE | LINK_COMMIT | LINK_OPACITY);
    child->LinkChild(grandchild, LINK_MOVE | LINK_COMMIT);
    parent->LinkChild(other, LINK_COMMIT);
    parent->MoveBy(5, -3);
    // The parent's step of 5, -3 is added to the child's own position: 60 + 5 is 65 and 50 - 3 is
    // 47. It then goes on to the grandchild through the child's own link.
    EXPECT_EQ(child->GetX(), 65);
    EXPECT_EQ(child->GetY(), 47);
    EXPECT_EQ(grandchild->GetX(), 75);
    EXPECT_EQ(grandchild->GetY(), 47);
    EXPECT_EQ(other->GetX(), 80);
    parent->SetOpacity(0.25);
    EXPECT_EQ(child->GetOpacity(), 0.25);
    EXPECT_EQ(grandchild->GetOpacity(), 1.0) << "the grandchild's link has no opacity flag";
    parent->Commit();
    EXPECT_EQ(EntryOf(grandchild)->snapshot.x, 75) << "committed down the tree";
    EXPECT_EQ(EntryOf(child)->alpha, 0.25);
}

TEST_F(EntityTest, TheParentsHidingBringsBackOnlyTheChildrenThatWereVisible)
{
    Entity* parent = Make(50, 50, 10, 10);
    Entity* visible = Make(60, 50, 5, 5);
    Entity* hidden = Make(70, 50, 5, 5);
    Entity* follower = Make(80, 50, 5, 5);
    // Hidden by itself before it is linked, so the parent's hiding finds nothing to hide and must
    // not mark the link.
    hidden->Hide();
    parent->LinkChild(visible, LINK_HIDE_VISIBLE);
    parent->LinkChild(hidden, LINK_HIDE_VISIBLE);
    parent->LinkChild(follower, LINK_SHOW);
    follower->Hide();
    parent->Hide();
    EXPECT_FALSE(visible->IsVisible());
    // Adding no flags changes nothing and returns the link's present flags, which makes
    // AddLinkFlags a way to read them. The parent marks just the link of the child it hid, and
    // Show uses that mark to decide what to bring back.
    EXPECT_EQ(parent->AddLinkFlags(visible->GetId(), 0), LINK_HIDE_VISIBLE | LINK_HIDDEN_BY_PARENT);
    EXPECT_EQ(parent->AddLinkFlags(hidden->GetId(), 0), LINK_HIDE_VISIBLE);
    parent->Show();
    EXPECT_TRUE(visible->IsVisible());
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(follower->IsVisible()) << "flag 4 shows the child whatever it was";
    // Show also removes the mark, so a later Show would not bring back a child that was hidden on
    // its own in the meantime.
    EXPECT_EQ(parent->AddLinkFlags(visible->GetId(), 0), LINK_HIDE_VISIBLE);
}

TEST_F(EntityTest, ALinkWhileRegisteredFollowsOnlyWhileTheChildIsInTheParentsLayer)
{
    Entity* parent = Make(50, 50, 10, 10, 4);
    Entity* elsewhere = Make(60, 50, 5, 5, 3);
    Entity* child = Make(70, 50, 5, 5, 4);
    // The child is registered in layer 3 and the parent in layer 4, so the link is refused and the
    // child stays without a parent.
    EXPECT_EQ(parent->LinkChild(elsewhere, LINK_WHILE_REGISTERED | LINK_MOVE), 0);
    EXPECT_EQ(elsewhere->GetParent(), nullptr);
    ASSERT_EQ(parent->LinkChild(child, LINK_WHILE_REGISTERED | LINK_MOVE), 1);
    parent->MoveBy(1, 0);
    EXPECT_EQ(child->GetX(), 71);
    // Without its element the child no longer follows: the second move leaves it at 71.
    child->Unregister();
    parent->MoveBy(1, 0);
    EXPECT_EQ(child->GetX(), 71);
    // Registering again, even in the same layer, does not revive the link. Link the child again if
    // it is to follow.
    child->Register(renderer(), 4);
    parent->MoveBy(1, 0);
    EXPECT_EQ(child->GetX(), 71) << "the link knows the old element only";
}

TEST_F(EntityTest, HitTestIsStrictOnEverySideAndTurnsThePointBack)
{
    Entity* square = Make(100, 100, 11, 11);
    Entity* bar = Make(100, 100, 21, 5);
    bar->SetAngle(90.0);
    // The square of 11 around 100 covers 95 to 105, five to each side of the centre, so 94 and 106
    // are the first misses.
    struct Case {
        Entity* e;
        int x, y;
        bool hit;
    } cases[] = {
        { square, 94, 100, false }, { square, 95, 100, true }, { square, 105, 100, true }, { square, 106, 100, false },
        { square, 100, 94, false }, { square, 100, 95, true }, { square, 100, 106, false },
        // Turned by 90 degrees the bar stands upright: 5 wide, 21 high.
        { bar, 100, 109, true }, { bar, 100, 111, false }, { bar, 109, 100, false }, { bar, 102, 100, true },
        { bar, 103, 100, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.e->HitTest(c.x, c.y, 0), c.hit) << c.x << "," << c.y;
    // The link has no flags, and the point 150, 100 lies in the child but well outside the square.
    square->LinkChild(Make(150, 100, 10, 10), 0);
    EXPECT_FALSE(square->HitTest(150, 100, 0));
    EXPECT_TRUE(square->HitTest(150, 100, 1)) << "children count with recursion, whatever their flags";
}

TEST_F(EntityTest, ThePositiveTurnIsCounterClockwiseOnTheScreen)
{
    Entity* parent = Make(100, 100, 10, 10);
    Entity* arm = Make(110, 100, 4, 4);
    Entity* tip = Make(120, 100, 2, 2);
    parent->LinkChild(arm, LINK_ROTATE);
    arm->LinkChild(tip, LINK_MOVE);
    // The arm's offset of 10, 0 from the parent turns to 0, -10, which puts it at 100, 90. The
    // tip's link passes on moves only, so it takes the arm's step of -10, -10 from 120, 100 to
    // 110, 90.
    parent->RotateBy(90.0);
    EXPECT_EQ(arm->GetX(), 100);
    EXPECT_EQ(arm->GetY(), 90) << "right of the centre turns to above it";
    EXPECT_EQ(arm->GetAngle(), 90.0);
    EXPECT_EQ(tip->GetX(), 110) << "moved along with the arm, not turned";
    EXPECT_EQ(tip->GetY(), 90);
    // SetAngle turns the children by the difference, here -90, and so brings the arm back to its
    // start.
    parent->SetAngle(0.0);
    EXPECT_EQ(arm->GetX(), 110);
    EXPECT_EQ(arm->GetY(), 100);
    EXPECT_EQ(arm->GetAngle(), 0.0);
}

TEST_F(EntityTest, TheLinkArrayGrowsByTenAndUnlinkingKeepsTheOrder)
{
    Entity* parent = Make(10, 10, 4, 4);
    std::vector<Entity*> children;
    for (int i = 0; i < 21; ++i) {
        children.push_back(Make(20 + i, 10, 2, 2));
        // LinkChild returns the new number of children. The index doubles as the flags, so a link
        // that ends up in the wrong place after the array grows is noticed.
        EXPECT_EQ(parent->LinkChild(children.back(), i), i + 1);
        // Twenty children exactly fill the array; it grows to 30 only when the twenty-first is
        // linked.
        if (i == 19) {
            EXPECT_EQ(parent->GetChildCapacity(), 20);
        }
    }
    EXPECT_EQ(parent->GetChildCapacity(), 30);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(parent->GetChild(i), children[i]);
        EXPECT_EQ(parent->GetLink(i)->flags, i);
    }
    Entity* three = Make(60, 10, 4, 4);
    Entity* a = Make(61, 10, 2, 2);
    Entity* b = Make(62, 10, 2, 2);
    Entity* c = Make(63, 10, 2, 2);
    for (Entity* child : { a, b, c })
        three->LinkChild(child, 0);
    // Returns the number of children left. The later child moves down to close the gap, so an
    // index kept from before an unlink may now name another child.
    EXPECT_EQ(three->UnlinkChild(b->GetId()), 2);
    EXPECT_EQ(three->GetChild(0), a);
    EXPECT_EQ(three->GetChild(1), c);
    EXPECT_EQ(three->GetChild(2), nullptr);
    EXPECT_EQ(b->GetParent(), nullptr);
    // An entity that is not a child gives 0. The same 0 can also mean that no children are left or
    // that a link has no flags.
    EXPECT_EQ(three->UnlinkChild(b->GetId()), 0);
    EXPECT_EQ(three->AddLinkFlags(b->GetId(), LINK_MOVE), 0);
}

TEST_F(EntityTest, ALinkToItselfOrAnAncestorIsRefusedAndRelinkingReplaces)
{
    Entity* root = Make(10, 10, 4, 4);
    Entity* middle = Make(20, 10, 4, 4);
    Entity* leaf = Make(30, 10, 4, 4);
    ASSERT_EQ(root->LinkChild(middle, LINK_MOVE), 1);
    ASSERT_EQ(middle->LinkChild(leaf, LINK_MOVE), 1);
    // A cycle would send each change round the tree without end, so the link is refused for the
    // entity itself, its parent and its more distant ancestors alike.
    EXPECT_EQ(root->LinkChild(root, LINK_MOVE), 0);
    EXPECT_EQ(leaf->LinkChild(root, LINK_MOVE), 0);
    EXPECT_EQ(leaf->LinkChild(middle, LINK_MOVE), 0);
    EXPECT_EQ(root->LinkChild(nullptr, 0), 0);
    root->MoveBy(1, 1);
    EXPECT_EQ(leaf->GetX(), 31) << "the tree is unchanged and still finite";
    // The count stays at 1, since the new flags take the place of the old ones.
    EXPECT_EQ(middle->LinkChild(leaf, LINK_SHOW), 1) << "a second link of the same child replaces the first";
    EXPECT_EQ(middle->GetLink(0)->flags, LINK_SHOW);
    // The result 2 is the root's count after the move. The child leaves its old parent first, so
    // it never has two.
    EXPECT_EQ(root->LinkChild(leaf, 0), 2) << "a child linked elsewhere moves";
    EXPECT_EQ(middle->GetChildCount(), 0);
    EXPECT_EQ(leaf->GetParent(), root);
}

TEST_F(EntityTest, GeometryQueriesAndSizes)
{
    Entity* e = Make(100, 80, 15, 9);
    // The edges lie one outside the covered pixels: a width of 15 around 100 covers 93 to 107,
    // giving 92 and 108. The strict hit test depends on this.
    EXPECT_EQ(e->GetLeft(), 92);
    EXPECT_EQ(e->GetRight(), 108);
    EXPECT_EQ(e->GetTop(), 75);
    EXPECT_EQ(e->GetBottom(), 85);
    EXPECT_EQ(e->GetTopLeft().x, 92);
    // Half the diagonal of 15 x 9 is about 8.75, which becomes 9.
    EXPECT_EQ(e->GetGeometry().radius, 9);
    Entity* child = Make(0, 0, 10, 10);
    e->LinkChild(child, LINK_SIZE | LINK_CLIP);
    // Sizes are cut to whole numbers, 7.5 to 7 and 4.5 to 4, and the child is scaled by the same
    // factor.
    e->Scale(0.5, 0.5);
    EXPECT_EQ(e->GetWidth(), 7);
    EXPECT_EQ(e->GetHeight(), 4);
    EXPECT_EQ(child->GetWidth(), 5);
    // Unlike Scale, SetSize passes on the difference: 7 to 17 and 4 to 14 are both 10 more, so the
    // child grows from 5 x 5 to 15 x 15.
    e->SetSize(17, 14);
    EXPECT_EQ(child->GetWidth(), 15);
    EXPECT_EQ(child->GetHeight(), 15);
    RECT clip { 1, 2, 3, 4 };
    // The linked child receives the rectangle and the flag that turns clipping on.
    e->SetClipRect(clip);
    EXPECT_EQ(child->GetGeometry().clip.bottom, 4);
    EXPECT_TRUE(child->GetGeometry().flags & DRAW_CLIP);
    e->Commit();
    EXPECT_EQ(EntryOf(e)->snapshot.radius, BoundingRadius(17, 14));
}

TEST_F(EntityTest, DepthAndTheTopOfTheLayer)
{
    Entity* a = Make(10, 10, 4, 4);
    Entity* b = Make(20, 10, 4, 4);
    Entity* hiddenHigh = Make(30, 10, 4, 4);
    // SetLayer and GetLayer deal with the depth inside a render layer, not with the number of the
    // render layer given to Make.
    b->SetLayer(40);
    b->Commit();
    hiddenHigh->SetLayer(90);
    hiddenHigh->Hide();
    hiddenHigh->Commit();
    a->LinkChild(b, LINK_DEPTH);
    // With 0 the hidden entity at 90 is passed over, so 40 + 10 gives 50. The linked child is
    // raised by the same 49 as its parent, which started at 1: 40 + 49 is 89.
    a->BringToTop(0);
    EXPECT_EQ(a->GetLayer(), 50) << "ten above the highest visible one";
    EXPECT_EQ(b->GetLayer(), 89);
    // With 1 hidden entities count too, and 90 + 10 gives 100.
    a->BringToTop(1);
    EXPECT_EQ(a->GetLayer(), 100);
}

TEST_F(EntityTest, WhatAnUnregisteredEntityDoes)
{
    Entity* plain = manager->CreateEntity(KIND_PLAIN, "anchor", 10, 10, 0, 0, 0.0, 0, 0, 1.0);
    Entity* image = manager->CreateEntity(CONTENT_IMAGE, "image", 10, 10, 5, 5, 0.0, 1, 0, 1.0);
    EXPECT_EQ(image->Register(renderer(), 4), 0) << "a kind other than 0 needs its content";
    EXPECT_FALSE(image->IsRegistered());
    // The result 0 says that no element took the setting, yet the entity remembers it.
    EXPECT_EQ(image->SetMouseActive(1), 0);
    EXPECT_TRUE(image->IsMouseActive());
    // There is no layer to be on top of, so the depth stays at 1. ScreenToLayer likewise returns
    // the point as it was given.
    image->BringToTop(1);
    EXPECT_EQ(image->GetLayer(), 1);
    EXPECT_EQ(image->ScreenToLayer(33, 44).x, 33);
    image->MoveBy(3, 3);
    image->Commit();
    EXPECT_TRUE(image->IsDirty()) << "no element to commit to";
    // A plain entity has no content to wait for and can be registered straight away.
    EXPECT_NE(plain->Register(renderer(), 1), 0);
    // The world is made wider than the view to give the camera room to move; its 20 pixels are
    // then added to the screen position.
    renderer()->SetWorldSize(2 * kWidth, kHeight);
    renderer()->MoveCamera(20, 0);
    EXPECT_EQ(plain->ScreenToLayer(33, 44).x, 33 + 20);
}

TEST_F(EntityTest, DestroyForgetsTheTreeAndLeavesTheLayer)
{
    Entity* parent = Make(10, 10, 4, 4);
    Entity* e = Make(20, 10, 4, 4);
    Entity* child = Make(30, 10, 4, 4);
    parent->LinkChild(e, LINK_MOVE);
    e->LinkChild(child, LINK_MOVE);
    // Taken before Destroy, which removes the element from the layer.
    int element = e->GetElementId();
    // Destroy cuts the links in both directions but leaves the object alive and listed, which is
    // why it can still be asked below. Use the manager's DestroyEntity to remove it from the
    // registry too.
    e->Destroy();
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(renderer()->GetLayer(4).FindEntry(element), nullptr);
    EXPECT_FALSE(e->IsRegistered());
    EXPECT_EQ(e->GetContent(), nullptr);
    EXPECT_EQ(manager->GetEntityCount(), 3) << "the registry forgets it only through the manager";
}

TEST_F(EntityTest, MouseActivityFollowsLinksIntoTheHitTest)
{
    Entity* parent = Make(50, 50, 10, 10);
    Entity* child = Make(80, 50, 10, 10);
    parent->LinkChild(child, LINK_MOUSE);
    // Only the parent is set; LINK_MOUSE carries the setting to the child. The renderer then
    // answers with the child's id, and with 0 once the setting is gone.
    EXPECT_EQ(parent->SetMouseActive(1), 1);
    EXPECT_TRUE(child->IsMouseActive());
    EXPECT_EQ(renderer()->HitTest(80, 50), static_cast<uint32_t>(child->GetId()));
    parent->SetMouseActive(0);
    EXPECT_EQ(renderer()->HitTest(80, 50), 0u);
}
