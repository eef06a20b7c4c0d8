#pragma once
// Run-time class records and the serialisable object base. Classes that can be stored through an
// object reference carry a record with their name, size and schema and can be created by name.

#include <string_view>
#include <vector>

class Archive;
class CObject;

struct RuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;
    CObject* (*m_pfnCreateObject)();  // null for classes that cannot be created by name
    const RuntimeClass* m_pBaseClass; // null for CObject itself

    /// Creates a new object of this class, or returns null when the class has no factory.
    CObject* CreateObject() const;
    /// True when this class is `base` or derives from it.
    bool IsDerivedFrom(const RuntimeClass* base) const;

    /// Adds a class to the registry that archives search by name; registering twice is ignored.
    static void Register(const RuntimeClass* cls);
    /// Returns the registered class with exactly this name (case-sensitive), or null.
    static const RuntimeClass* Find(std::string_view name);
    /// The registered classes in registration order.
    static const std::vector<const RuntimeClass*>& Registered();
};

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;

    virtual const RuntimeClass* GetRuntimeClass() const;
    /// Reads or writes the object's body; the base writes nothing.
    virtual void Serialize(Archive& ar);

    bool IsKindOf(const RuntimeClass* cls) const;

    static const RuntimeClass classCObject;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// In the class body: declares the class record, its override and its factory.
#define DECLARE_SERIAL(class_name)                                                                   \
public:                                                                                              \
    static const RuntimeClass class##class_name;                                                     \
    const RuntimeClass* GetRuntimeClass() const override;                                            \
    static CObject* CreateObject();

// In the class's source file: defines the record with schema 0.
#define IMPLEMENT_SERIAL(class_name, base_name)                                                      \
    CObject* class_name::CreateObject() { return new class_name; }                                   \
    const RuntimeClass class_name::class##class_name = {                                             \
        #class_name, static_cast<int>(sizeof(class_name)), 0, &class_name::CreateObject,             \
        RUNTIME_CLASS(base_name)};                                                                   \
    const RuntimeClass* class_name::GetRuntimeClass() const { return &class##class_name; }
