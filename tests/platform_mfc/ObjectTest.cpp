/*
 * Checks the run-time class data behind IsKindOf, creation of objects by class or by name, and the
 * freeing rule of exceptions. CPaneBase is declared dynamic only and CChatPane creatable, so the
 * two show the difference between having a class record and being able to make objects from it.
 */
#include "MfcTestSupport.h"

#include <memory>

namespace {

class CPaneBase : public CWnd {
    DECLARE_DYNAMIC(CPaneBase)
};
// Gives the class a name and a base for IsKindOf but no way to create objects, so CreateObject
// returns null for it.
IMPLEMENT_DYNAMIC(CPaneBase, CWnd)

class CChatPane : public CPaneBase {
    DECLARE_DYNCREATE(CChatPane)
public:
    // A value of 7 in a created object proves that its constructor ran.
    int m_made { 7 };
};
IMPLEMENT_DYNCREATE(CChatPane, CPaneBase)

TEST(RuntimeClass, KindsFollowTheBaseChain)
{
    CChatPane pane;
    EXPECT_TRUE(pane.IsKindOf(RUNTIME_CLASS(CChatPane)));
    EXPECT_TRUE(pane.IsKindOf(RUNTIME_CLASS(CPaneBase)));
    EXPECT_TRUE(pane.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(pane.IsKindOf(RUNTIME_CLASS(CObject)));
    // CFrameWnd also derives from CWnd, but a sibling branch is not a kind of this class.
    EXPECT_FALSE(pane.IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_STREQ(pane.GetRuntimeClass()->m_lpszClassName, "CChatPane");
    EXPECT_EQ(RUNTIME_CLASS(CChatPane)->m_nObjectSize, static_cast<int>(sizeof(CChatPane)));
}

TEST(RuntimeClass, ObjectsAreMadeByClassAndByNameOnlyWhenCreatable)
{
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CChatPane)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<CChatPane*>(made.get())->m_made, 7);

    std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CChatPane"));
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(CPaneBase)));
    EXPECT_EQ(CRuntimeClass::FromName("CChatPane"), RUNTIME_CLASS(CChatPane));
    // The framework's own classes are known by name too.
    EXPECT_EQ(CRuntimeClass::FromName("CFrameWnd"), RUNTIME_CLASS(CFrameWnd));

    EXPECT_EQ(RUNTIME_CLASS(CPaneBase)->CreateObject(), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CPaneBase"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchView"), nullptr);
    // Names are matched with regard to case.
    EXPECT_EQ(CRuntimeClass::FromName("cchatpane"), nullptr);
}

TEST(Exception, DeleteFreesOnlyHeapExceptions)
{
    // FALSE marks an exception that does not free itself, so Delete leaves it alone and the object
    // can still be used on the next lines.
    CException onStack(FALSE);
    onStack.Delete();
    EXPECT_TRUE(onStack.IsKindOf(RUNTIME_CLASS(CException)));
    try {
        throw new CException;
    } catch (CException* e) {
        // LeakSanitizer tells when Delete does not free it.
        e->Delete();
    }
}

} // namespace
