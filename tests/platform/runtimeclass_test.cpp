// The run-time class records: derivation, creation by name and the by-name registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/runtimeclass.h"

namespace {

// RcBase and RcDerived form a two-level chain under CObject, so derivation is checked across more
// than one step; RcUnrelated shares only CObject with them.
class RcBase : public CObject {
    DECLARE_SERIAL(RcBase)
};
class RcDerived : public RcBase {
    DECLARE_SERIAL(RcDerived)
};
// RcUnrelated is never registered, which lets the Find test show that having a record is not
// enough to be found by name.
class RcUnrelated : public CObject {
    DECLARE_SERIAL(RcUnrelated)
};

// The second argument of each IMPLEMENT_SERIAL becomes the record's m_pBaseClass, so it fixes the
// chain that IsDerivedFrom walks.
IMPLEMENT_SERIAL(RcBase, CObject)
IMPLEMENT_SERIAL(RcDerived, RcBase)
IMPLEMENT_SERIAL(RcUnrelated, CObject)

[[maybe_unused]] const bool kRegistered = [] {
    // These registrations run while namespace-scope objects are initialised, before main runs the
    // tests, and in this order: RcBase before RcDerived, which the ordering test relies on.
    RuntimeClass::Register(RUNTIME_CLASS(RcBase));
    RuntimeClass::Register(RUNTIME_CLASS(RcDerived));
    return true;
}();

TEST(RuntimeClassTest, CObjectRecordHasNameAndNoFactory)
{
    const RuntimeClass* cls = RUNTIME_CLASS(CObject);
    EXPECT_STREQ(cls->m_lpszClassName, "CObject");
    // CObject is the root, so its base is null and it has no factory; CreateObject must then
    // return null.
    EXPECT_EQ(cls->m_pBaseClass, nullptr);
    EXPECT_EQ(cls->m_pfnCreateObject, nullptr);
    EXPECT_EQ(cls->CreateObject(), nullptr);
    CObject plain;
    EXPECT_EQ(plain.GetRuntimeClass(), cls);
}

TEST(RuntimeClassTest, SerialClassRecordDescribesTheClass)
{
    const RuntimeClass* cls = RUNTIME_CLASS(RcDerived);
    EXPECT_STREQ(cls->m_lpszClassName, "RcDerived");
    EXPECT_EQ(cls->m_nObjectSize, static_cast<int>(sizeof(RcDerived)));
    EXPECT_EQ(cls->m_wSchema, 0u);
    EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(RcBase));

    // The created object is owned by the caller, so it is wrapped at once to be freed when the
    // test ends.
    std::unique_ptr<CObject> made(cls->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), cls);
}

TEST(RuntimeClassTest, DerivationFollowsTheBaseChain)
{
    // Derivation is reflexive: a class counts as derived from itself.
    EXPECT_TRUE(RUNTIME_CLASS(RcDerived)->IsDerivedFrom(RUNTIME_CLASS(RcDerived)));
    EXPECT_TRUE(RUNTIME_CLASS(RcDerived)->IsDerivedFrom(RUNTIME_CLASS(RcBase)));
    EXPECT_TRUE(RUNTIME_CLASS(RcDerived)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(RcBase)->IsDerivedFrom(RUNTIME_CLASS(RcDerived)));
    EXPECT_FALSE(RUNTIME_CLASS(RcUnrelated)->IsDerivedFrom(RUNTIME_CLASS(RcBase)));
    EXPECT_FALSE(RUNTIME_CLASS(RcBase)->IsDerivedFrom(nullptr));

    RcDerived derived;
    EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(RcBase)));
    EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(derived.IsKindOf(RUNTIME_CLASS(RcUnrelated)));
}

TEST(RuntimeClassTest, FindIsExactAndCaseSensitive)
{
    EXPECT_EQ(RuntimeClass::Find("RcBase"), RUNTIME_CLASS(RcBase));
    EXPECT_EQ(RuntimeClass::Find("RcDerived"), RUNTIME_CLASS(RcDerived));
    EXPECT_EQ(RuntimeClass::Find("rcbase"), nullptr);
    EXPECT_EQ(RuntimeClass::Find("RcBas"), nullptr);
    EXPECT_EQ(RuntimeClass::Find("RcBaseX"), nullptr);
    // The trailing NUL is part of the searched name, so lookup compares the whole view, not a C
    // string.
    EXPECT_EQ(RuntimeClass::Find(std::string_view("RcBase\0", 7)), nullptr);
    EXPECT_EQ(RuntimeClass::Find(""), nullptr);
    // Not registered: a class is found only after it has been registered.
    EXPECT_EQ(RuntimeClass::Find("RcUnrelated"), nullptr);
    // CObject has a record but was never registered, so it is not found either.
    EXPECT_EQ(RuntimeClass::Find("CObject"), nullptr);
}

TEST(RuntimeClassTest, RegistryKeepsOrderAndIgnoresRepeats)
{
    // Registering a class again and registering null both leave the registry as it was.
    RuntimeClass::Register(RUNTIME_CLASS(RcBase));
    RuntimeClass::Register(nullptr);
    const auto& classes = RuntimeClass::Registered();
    EXPECT_EQ(std::count(classes.begin(), classes.end(), RUNTIME_CLASS(RcBase)), 1);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), nullptr), 0);
    const auto base = std::find(classes.begin(), classes.end(), RUNTIME_CLASS(RcBase));
    const auto derived = std::find(classes.begin(), classes.end(), RUNTIME_CLASS(RcDerived));
    ASSERT_NE(derived, classes.end());
    // RcBase stays ahead of RcDerived as registered at start-up; the repeat did not move it.
    EXPECT_LT(base, derived);
}

} // namespace
