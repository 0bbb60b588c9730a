/*
 * Answers questions about an object's class from static class records: is it of a kind, what has
 * this name, make a new one. Kind tests climb the base pointers, while lookups by name walk the
 * list that the AFX_CLASSINIT constructor builds.
 */
#include "platform/mfc/Object.h"

#include <cstring>

namespace vinq::mfc {
namespace {

    // Constant-initialised, so classes of any translation unit may join during static
    // initialisation in whatever order it runs.
    CRuntimeClass* g_firstClass = nullptr;

} // namespace
} // namespace vinq::mfc

CRuntimeClass CObject::classCObject
    = { "CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr };
static const AFX_CLASSINIT classInitCObject(&CObject::classCObject);

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    // Goes in at the front, so no tail is needed. A record must join only once: adding it again
    // would close the list into a loop.
    pNewClass->m_pNextClass = vinq::mfc::g_firstClass;
    vinq::mfc::g_firstClass = pNewClass;
}

CObject* CRuntimeClass::CreateObject() { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // Starts at the class itself, so a class counts as derived from itself. A null argument gives
    // FALSE.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    for (CRuntimeClass* c = vinq::mfc::g_firstClass; c; c = c->m_pNextClass) {
        if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0)
            return c;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* c = FromName(lpszClassName);
    return c ? c->CreateObject() : nullptr;
}
