#include "platform/runtimeclass.h"

namespace {

// Built on first use, so that classes registering themselves from static initialisers in any
// translation unit find it ready whatever the initialisation order.
std::vector<const RuntimeClass*>& registry()
{
    static std::vector<const RuntimeClass*> classes;
    return classes;
}

} // namespace

CObject* RuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool RuntimeClass::IsDerivedFrom(const RuntimeClass* base) const
{
    if (!base)
        return false;
    for (const RuntimeClass* cls = this; cls; cls = cls->m_pBaseClass) {
        if (cls == base)
            return true;
    }
    return false;
}

void RuntimeClass::Register(const RuntimeClass* cls)
{
    if (!cls)
        return;
    auto& classes = registry();
    for (const RuntimeClass* known : classes) {
        if (known == cls)
            return;
    }
    classes.push_back(cls);
}

const RuntimeClass* RuntimeClass::Find(std::string_view name)
{
    for (const RuntimeClass* cls : registry()) {
        if (cls->m_lpszClassName && name == cls->m_lpszClassName)
            return cls;
    }
    return nullptr;
}

const std::vector<const RuntimeClass*>& RuntimeClass::Registered()
{
    return registry();
}

// CObject is the root of every chain and cannot be stored by itself: no factory, and the schema
// 0xFFFF that marks a class as not serialisable.
const RuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                            nullptr};

const RuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(Archive&) {}

bool CObject::IsKindOf(const RuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}
