/*
 * Lets classes be found by name, created and compared at run time through linked CRuntimeClass
 * records. ClassRegistration objects enter the records in one list, which FromName searches and
 * the static CreateObject builds on. CObject is the root, and its own methods ask the record
 * returned by GetRuntimeClass.
 */
#include "platform/afx/RuntimeClass.h"

#include <cstring>
#include <vector>

namespace {

std::vector<CRuntimeClass*>& registeredClasses()
{
    // Made on first use, because registrations run during static initialisation, whose order
    // between source files is not fixed.
    static std::vector<CRuntimeClass*> classes;
    return classes;
}

} // namespace

platform::afx::ClassRegistration::ClassRegistration(CRuntimeClass* runtimeClass)
{
    registeredClasses().push_back(runtimeClass);
}

// The null base ends the walk in IsDerivedFrom, and schema 0xFFFF marks a class as not
// serializable.
CRuntimeClass CObject::classCObject
    = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
static const platform::afx::ClassRegistration registration_CObject(&CObject::classCObject);

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

// A class counts as derived from itself.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    if (!base)
        return FALSE;
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == base)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    for (CRuntimeClass* c : registeredClasses()) {
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className)
{
    const CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&)
{ }

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}
