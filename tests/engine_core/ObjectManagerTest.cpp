#include <gtest/gtest.h>

#include "tests/engine_core/CoreTestUtil.h"
#include "tests/support/ScratchProgramFolder.h"

using namespace vinq::core;
using namespace vinq::gfx;

testing::Environment* const programFolder = testing::AddGlobalTestEnvironment(new ScratchProgramFolder);

namespace {

using Codes = std::vector<unsigned>;

class ObjectManagerTest : public CoreTest { };

} // namespace

TEST_F(ObjectManagerTest, TheFactoryNumbersEveryKindAndRefusesOthersWithoutUsingAnId)
{
    struct Case {
        int kind;
        bool made;
    } cases[] = { { KIND_PLAIN, true }, { CONTENT_IMAGE, true }, { 2, false }, { CONTENT_ANIMATION, true },
        { CONTENT_PIXEL_LIST, true }, { CONTENT_RECT_LIST, true }, { -1, false }, { CONTENT_CLONE, true },
        { CONTENT_BUFFER, true }, { CONTENT_PARTICLES, true }, { 0x20000, false } };
    int expectedId = 0;
    for (const Case& c : cases) {
        Entity* e = manager->CreateEntity(c.kind, "name", 10, 20, 30, 40, 15.0, 3, 0, 0.5);
        ASSERT_EQ(e != nullptr, c.made) << c.kind;
        if (!e)
            continue;
        EXPECT_EQ(e->GetId(), ++expectedId);
        EXPECT_EQ(e->GetKind(), c.kind);
        EXPECT_EQ(manager->FindEntity(e->GetId()), e);
        EXPECT_EQ(e->GetX(), 10);
        EXPECT_EQ(e->GetAngle(), 15.0);
        EXPECT_EQ(e->GetLayer(), 3);
        EXPECT_EQ(e->GetOpacity(), 0.5);
        EXPECT_FALSE(e->IsRegistered());
    }
    EXPECT_EQ(manager->GetEntityCount(), expectedId);
    EXPECT_EQ(manager->FindEntity(expectedId + 1), nullptr);
}

TEST_F(ObjectManagerTest, ChainIdsComeFromTheEventCounter)
{
    EXPECT_EQ(manager->NewEventId(), 1u);
    EXPECT_EQ(manager->NewChainId(), 2u);
    EXPECT_EQ(manager->NewEventId(), 3u);
    EXPECT_EQ(manager->NewApplyId(), 1u);
    EXPECT_EQ(manager->NewControlId(), 1);
    EXPECT_EQ(manager->NewControlRecord()->id, 2);
}

TEST_F(ObjectManagerTest, IdsPastTwoBillionAreHandedOutWithAWarningEach)
{
    const std::string applies = "Apply数量超过2亿，警戒!";
    const std::string events = "Event数量超过2亿，警戒!";
    int appliesBefore = GameLogCount(applies), eventsBefore = GameLogCount(events);
    manager->SeedIdCounters(1999999999u, 2000000000u);
    EXPECT_EQ(manager->NewApplyId(), 2000000000u);
    EXPECT_EQ(GameLogCount(applies), appliesBefore);
    EXPECT_EQ(manager->NewApplyId(), 2000000001u);
    EXPECT_EQ(manager->NewApplyId(), 2000000002u);
    EXPECT_EQ(GameLogCount(applies), appliesBefore + 2);
    EXPECT_EQ(manager->NewChainId(), 2000000001u);
    EXPECT_EQ(GameLogCount(events), eventsBefore + 1);
}

TEST_F(ObjectManagerTest, TheLogSettingsFileGoesFromTheProgramDirectory)
{
    std::string disk;
    ASSERT_TRUE(PlatformMapPath(ModulePath("GameLog.ini").c_str(), &disk));
    std::ofstream(disk) << "[LOG]\n";
    ObjectManager other;
    EXPECT_FALSE(std::ifstream(disk).good());
}

TEST_F(ObjectManagerTest, DestroyingAnEntityTakesItsTreeAndItsControlAsTheFlagsSay)
{
    struct Case {
        const char* what;
        int recordFlags;
        bool byDeleteControl;
        bool entityGone;
        bool recordGone;
        bool ownerGone;
    } cases[] = {
        { "destroyed entity, record flag 0x80", CONTROL_DIES_WITH_ENTITY, false, true, true, true },
        { "destroyed entity, no record flag", 0, false, true, false, false },
        { "deleted control, record flag 0x10", CONTROL_DELETES_ENTITY, true, true, true, true },
        { "deleted control, no record flag", 0, true, false, true, true },
    };
    for (const Case& c : cases) {
        Entity* parent = Make(50, 50, 20, 20);
        Entity* doomed = Make(60, 50, 5, 5);
        Entity* doomedChild = Make(70, 50, 5, 5);
        Entity* survivor = Make(80, 50, 5, 5);
        int parentId = parent->GetId(), doomedId = doomed->GetId(), doomedChildId = doomedChild->GetId();
        int doomedElement = doomed->GetElementId();
        parent->LinkChild(doomed, LINK_DESTROY | LINK_MOVE);
        doomed->LinkChild(doomedChild, LINK_DESTROY);
        parent->LinkChild(survivor, LINK_MOVE);
        int deleted = 0;
        RecordingControl* owner = AddControl(&deleted);
        ControlRecord* record = owner->GetControlRecord();
        int recordId = record->id;
        ASSERT_EQ(manager->BindControl(record, parent, c.recordFlags), 1);
        owner->SetStateImage(INPUT_CLICK, 0, nullptr);
        if (c.byDeleteControl)
            EXPECT_EQ(manager->DeleteControl(recordId), 1) << c.what;
        else
            manager->DestroyEntity(parentId);
        EXPECT_EQ(manager->FindEntity(parentId) == nullptr, c.entityGone) << c.what;
        EXPECT_EQ(manager->FindEntity(doomedId) == nullptr, c.entityGone) << c.what;
        EXPECT_EQ(manager->FindEntity(doomedChildId) == nullptr, c.entityGone) << c.what;
        EXPECT_EQ(manager->FindEntity(survivor->GetId()), survivor) << c.what;
        if (c.entityGone) {
            EXPECT_EQ(survivor->GetParent(), nullptr) << c.what;
            EXPECT_EQ(renderer()->GetLayer(4).FindEntry(doomedElement), nullptr) << c.what;
        } else {
            EXPECT_EQ(parent->GetBoundControlId(), 0) << c.what;
            EXPECT_FALSE(parent->IsMouseActive()) << c.what;
        }
        EXPECT_EQ(manager->FindControl(recordId) == nullptr, c.recordGone) << c.what;
        EXPECT_EQ(deleted, c.ownerGone ? 1 : 0) << c.what;
        if (!c.recordGone) {
            EXPECT_EQ(record->entity, nullptr) << c.what;
            EXPECT_EQ(record->flags, 0) << c.what;
        }
        manager->ClearAll();
    }
}

TEST_F(ObjectManagerTest, ASecondBindingTakesTheEntityFromTheFirstRecord)
{
    const std::string conflict = "控件申请冲突，申请绑定实体已被其他控件绑定!";
    const std::string forced = "强制解除原有绑定，可能造成逻辑错误，care!";
    int before = GameLogCount(conflict);
    Entity* e = Make(50, 50, 10, 10);
    ControlRecord* first = manager->NewControlRecord();
    ControlRecord* second = manager->NewControlRecord();
    ASSERT_EQ(manager->BindControl(first, e, 0), 1);
    EXPECT_EQ(manager->BindControl(first, e, 0), 1) << "the same record again is no conflict";
    EXPECT_EQ(GameLogCount(conflict), before);
    ASSERT_EQ(manager->BindControl(second, e, 0x80), 1);
    EXPECT_EQ(GameLogCount(conflict), before + 1);
    EXPECT_EQ(GameLogCount(forced), before + 1);
    EXPECT_EQ(first->entity, nullptr);
    EXPECT_EQ(first->entityId, 0);
    EXPECT_EQ(second->entity, e);
    EXPECT_EQ(second->flags, 0x80);
    EXPECT_EQ(e->GetBoundControlId(), second->id);
    ControlRecord* third = manager->RequestControl(e->GetId(), 0x10);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(GameLogCount(conflict), before + 2);
    EXPECT_EQ(e->GetBoundControlId(), third->id);
    EXPECT_EQ(third->entityId, e->GetId());
    EXPECT_EQ(second->entity, nullptr);
}

TEST_F(ObjectManagerTest, FailedControlOperationsWriteTheirTextsAndChangeNothing)
{
    Entity* e = Make(50, 50, 10, 10);
    ControlRecord* record = manager->NewControlRecord();
    struct Case {
        const char* text;
        int result;
        int (*run)(ObjectManager& m, ControlRecord* r, Entity* e);
    } cases[] = {
        { "控件绑定失败，控件不存在", 0, [](ObjectManager& m, ControlRecord*, Entity* e) { return m.BindControl(nullptr, e, 0); } },
        { "控件绑定失败，指定实体不能为空", 0, [](ObjectManager& m, ControlRecord* r, Entity*) { return m.BindControl(r, nullptr, 0); } },
        { "控件申请失败，未能获取指定实体", 0, [](ObjectManager& m, ControlRecord*, Entity*) { return m.RequestControl(999, 0) ? 1 : 0; } },
        { "控件解除失败，控件不存在", 0, [](ObjectManager& m, ControlRecord*, Entity*) { return m.UnbindControl(nullptr); } },
        { "控件添加错误：父控件不存在", 0, [](ObjectManager& m, ControlRecord* r, Entity*) { return m.AddChildControl(999, r->id); } },
        { "控件添加错误：子控件不存在", 0, [](ObjectManager& m, ControlRecord* r, Entity*) { return m.AddChildControl(r->id, 999); } },
        { "控件删除错误：目标控件不存在", 0, [](ObjectManager& m, ControlRecord*, Entity*) { return m.DeleteControl(999); } },
        { "去除子实体错误，父体不存在", 0, [](ObjectManager& m, ControlRecord*, Entity* e) { return m.UnlinkChild(999, e->GetId()); } },
    };
    for (const Case& c : cases) {
        int before = GameLogCount(c.text);
        EXPECT_EQ(c.run(*manager, record, e), c.result) << c.text;
        EXPECT_EQ(GameLogCount(c.text), before + 1) << c.text;
    }
    EXPECT_EQ(manager->GetControlCount(), 1);
    EXPECT_EQ(manager->GetEntityCount(), 1);
    EXPECT_EQ(record->parentId, 0);

    // An entity that went away under a record: the unbinding is refused and the record kept.
    ControlRecord* other = manager->NewControlRecord();
    ASSERT_EQ(manager->BindControl(other, e, 0), 1);
    other->entityId = 12345;
    int before = GameLogCount("控件解除失败，未能获取指定实体");
    EXPECT_EQ(manager->UnbindControl(other), 0);
    EXPECT_EQ(GameLogCount("控件解除失败，未能获取指定实体"), before + 1);
    EXPECT_EQ(other->entity, e);
    EXPECT_EQ(manager->AddChildControl(record->id, other->id), CHILD_CONTROL_ADDED);
    EXPECT_EQ(other->parentId, record->id);
}

TEST_F(ObjectManagerTest, ActivatingSendsLeavingToTheOldTopThenBecomingToTheNew)
{
    RecordingControl* a = AddControl();
    RecordingControl* b = AddControl();
    RecordingControl* low = AddControl();
    a->Bind(Make(40, 40, 10, 10, 4));
    b->Bind(Make(80, 40, 10, 10, 4));
    low->Bind(Make(120, 40, 10, 10, 3));
    manager->ActivateControl(a->GetControlId());
    EXPECT_EQ(a->Codes(), Codes { 15 });
    EXPECT_EQ(manager->GetTopControlId(), a->GetControlId());
    manager->ActivateControl(b->GetControlId());
    EXPECT_EQ(a->Codes(), (Codes { 15, 16 }));
    EXPECT_EQ(b->Codes(), Codes { 15 });
    manager->ActivateControl(b->GetControlId());
    EXPECT_EQ(b->Codes(), (Codes { 15, 16, 15 }));
    manager->DeactivateControl(b->GetControlId());
    EXPECT_EQ(b->Codes(), (Codes { 15, 16, 15, 16 }));
    EXPECT_EQ(a->Codes(), (Codes { 15, 16, 15 }));
    EXPECT_EQ(manager->GetTopControlId(), a->GetControlId());
    // Outside render layer 4 nothing happens at all.
    manager->ActivateControl(low->GetControlId());
    manager->DeactivateControl(low->GetControlId());
    EXPECT_TRUE(low->events.empty());
    EXPECT_EQ(manager->GetTopControlId(), a->GetControlId());
    EXPECT_EQ(a->Codes().size(), 3u);
    EXPECT_EQ(manager->GetQueuedEventCount(), 0);
}

TEST_F(ObjectManagerTest, RemovingAnObjectDeletesItListedOrNot)
{
    int deleted = 0;
    RecordingControl* listed = new RecordingControl(&deleted);
    manager->AddObject(listed);
    EXPECT_EQ(manager->GetObjectCount(), 1);
    manager->RemoveObject(new RecordingControl(&deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(manager->GetObjectCount(), 1);
    EXPECT_EQ(listed->freed, 0);
    manager->RemoveObject(listed);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(manager->GetObjectCount(), 0);
}

TEST_F(ObjectManagerTest, ClearingLeavesOnlyTheObjectsWithoutARecord)
{
    int deleted = 0;
    for (int kind : std::initializer_list<int> { KIND_PLAIN, CONTENT_IMAGE, CONTENT_BUFFER, CONTENT_PIXEL_LIST, CONTENT_RECT_LIST, CONTENT_PARTICLES }) {
        Entity* e = manager->CreateEntity(kind, "x", 30, 30, 8, 8, 0.0, 1, 1, 1.0);
        if (kind == CONTENT_IMAGE)
            static_cast<ImageEntity*>(e)->SetImageContent(0, 0, 0, 8, 8, 0);
        if (kind == CONTENT_BUFFER)
            static_cast<CanvasEntity*>(e)->Create(8, 8, 0);
        if (kind == CONTENT_PIXEL_LIST)
            static_cast<PixelListEntity*>(e)->Build();
        if (kind == CONTENT_PARTICLES)
            static_cast<ParticleBurstEntity*>(e)->Build(0, 0, 0, 4, 4);
        e->Register(renderer(), 2);
        AddControl(&deleted)->Bind(e);
    }
    manager->AddObject(new RecordingControl(&deleted));
    EXPECT_EQ(manager->GetObjectCount(), 7);
    manager->ClearAll();
    EXPECT_EQ(manager->GetEntityCount(), 0);
    EXPECT_EQ(manager->GetControlCount(), 0);
    EXPECT_EQ(manager->GetObjectCount(), 1);
    EXPECT_EQ(deleted, 6);
    manager.reset();
    EXPECT_EQ(deleted, 7);
}

TEST_F(ObjectManagerTest, CaptureAndRemoveFromManager)
{
    int deleted = 0;
    RecordingControl* c = AddControl(&deleted);
    EXPECT_EQ(manager->SetCapture(7), 0);
    c->SetCapture();
    EXPECT_EQ(manager->GetCapture(), c->GetControlId());
    c->ReleaseCapture();
    EXPECT_EQ(manager->GetCapture(), 0);
    c->RemoveFromManager();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(manager->GetControlCount(), 0);
    EXPECT_EQ(manager->GetObjectCount(), 0);
    RecordingControl* bare = new RecordingControl(&deleted);
    manager->AddObject(bare);
    bare->SetManager(manager.get());
    bare->RemoveFromManager();
    EXPECT_EQ(deleted, 2);
}

namespace {

// An input router as far as cursors go: the one object that does not hand them on.
class CursorRouter : public EngineObject {
public:
    void SetCursor(const char* name) override { cursors.push_back(name); }
    void SetCursorFromResource(const char* name) override { cursors.push_back(std::string("resource ") + name); }
    std::vector<std::string> cursors;
};

} // namespace

TEST_F(ObjectManagerTest, CursorsGoToTheOwnerOfTheInputControl)
{
    RecordingControl* c = AddControl();
    c->SetCursor("IDC_HAND");
    CursorRouter* router = AddControlObject(*manager, new CursorRouter);
    EXPECT_EQ(c->GetInputRouter(), nullptr);
    manager->SetInputControlId(router->GetControlRecord()->id);
    EXPECT_EQ(c->GetInputRouter(), router);
    c->SetCursor("IDC_HAND");
    c->SetCursorFromResource("hand.cur");
    EXPECT_EQ(router->cursors, (std::vector<std::string> { "IDC_HAND", "resource hand.cur" }));
}
