/*
 * Follows the property record of a class from its registration to calls on an instance. The first
 * request builds the record through VRegisterProperties, with accessors that have no object;
 * GetRTTIConst then gives a copy whose accessors are bound to the instance that was asked. The
 * other checks cover a user that registers nothing and the helpers that cut class and property
 * names out of longer text.
 */
#include "hexmoor/meta/IRTTIUser.h"
#include "hexmoor/meta/RTTIUser.h"
#include "hexmoor/text/String.h"

#include <gtest/gtest.h>
#include <string>
#include <typeinfo>
#include <vector>

namespace RegistryTest
{

// A class that publishes a float and a text property, as the transform and the sound
// emitter do.
class Dial : public RTTIUser<Dial>
{
public:
    float GetAngle() const { return angle; }
    void SetAngle(float value) { angle = value; }
    const char* GetLabel() const { return label; }
    // Keeps the pointer and copies nothing, so the text must outlive the Dial. The tests pass
    // string literals, which do.
    void SetLabel(const char* value) { label = value; }

    // The order of these calls is the order of the properties in the record, which the tests
    // compare. The stored name is the part after "::", so "&Dial::GetAngle" becomes GetAngle.
    void VRegisterProperties() override
    {
        ++registrations;
        CreateRTTIInfo(typeid(Dial).name());
        AddGetter("&Dial::GetAngle", &Dial::GetAngle);
        AddSetter("&Dial::SetAngle", &Dial::SetAngle);
        AddGetter("&Dial::GetLabel", &Dial::GetLabel);
        AddSetter("&Dial::SetLabel", &Dial::SetLabel);
    }
    RTTIInfo GetRTTIConst() override { return GetBoundRTTI(); }

    // Shared by all instances, because the record belongs to the class: however many Dials ask for
    // it, it may rise to 1 and no further.
    static inline int registrations = 0;
    float angle = 0.0f;
    const char* label = "";
};

} // namespace RegistryTest

namespace
{

using RegistryTest::Dial;

std::vector<std::string> NamesOf(const RTTIInfo& info)
{
    std::vector<std::string> names;
    for (const RTTIProperty& property : info.properties)
        names.push_back(property.name);
    return names;
}

TEST(RTTIRegistry, RecordIsBuiltOnceOnFirstUse)
{
    Dial first, second;
    const RTTIInfo info = first.GetRTTI();
    EXPECT_EQ(info.className, "RegistryTest::Dial");
    EXPECT_EQ(NamesOf(info), (std::vector<std::string>{"GetAngle", "SetAngle", "GetLabel", "SetLabel"}));
    const RTTIInfo again = second.GetRTTI();
    EXPECT_EQ(Dial::registrations, 1);
    EXPECT_EQ(NamesOf(again), NamesOf(info));
    ASSERT_NE(RTTIInfo::Find("RegistryTest::Dial"), nullptr);
    // The copies share the registry's accessors.
    EXPECT_EQ(again.properties[0].accessor.Get(), info.properties[0].accessor.Get());
    // Three holders share the accessor: the registry's record, info and again. Another RTTIInfo
    // copy kept alive in this test would raise the number.
    EXPECT_EQ(info.properties[0].accessor.UseCount(), 3);
}

TEST(RTTIRegistry, BoundRecordReadsAndWritesItsOwnInstance)
{
    // The second instance stays at 0.0 throughout, which shows that a write through the bound
    // record reaches dial alone.
    Dial dial, other;
    dial.angle = 0.5f;
    const RTTIInfo bound = dial.GetRTTIConst();
    // Stops the test if the record is incomplete, since the FindProperty results below are used
    // without a null check.
    ASSERT_EQ(bound.properties.size(), 4u);
    for (const RTTIProperty& property : bound.properties)
        EXPECT_EQ(property.accessor->GetObject(), &dial) << property.name;

    // The getters need no arguments, as their object is already bound. The same empty list serves
    // both of them.
    std::vector<MFCore::Any> none;
    // A borrowed pointer: the accessor inside bound owns the function, so bound has to stay alive
    // while it is used.
    MFCore::BoundFunction* getAngle = bound.FindProperty("GetAngle")->accessor.Get();
    getAngle->Invoke(none);
    EXPECT_EQ(getAngle->GetReturnValue().Extract<float>(), 0.5f);

    std::vector<MFCore::Any> angle{MFCore::Any(1.75f)};
    bound.FindProperty("SetAngle")->accessor->Invoke(angle);
    std::vector<MFCore::Any> label{MFCore::Any("north")};
    bound.FindProperty("SetLabel")->accessor->Invoke(label);
    EXPECT_EQ(dial.angle, 1.75f);
    EXPECT_STREQ(dial.label, "north");
    EXPECT_EQ(other.angle, 0.0f);

    MFCore::BoundFunction* getLabel = bound.FindProperty("GetLabel")->accessor.Get();
    getLabel->Invoke(none);
    EXPECT_STREQ(getLabel->GetReturnValue().Extract<const char*>(), "north");

    // The record itself stays unbound.
    EXPECT_EQ(RTTIInfo::Find("RegistryTest::Dial")->properties[0].accessor->GetObject(), nullptr);
}

TEST(RTTIRegistry, PlainUserIsUndefined)
{
    IRTTIUser plain;
    EXPECT_EQ(plain.GetRTTI().className, "undefined");
    EXPECT_TRUE(plain.GetRTTIConst().properties.empty());
}

TEST(RTTIRegistry, ClassAndPropertyNames)
{
    // The text of typeid differs between compilers, so the first rows use whatever this one gives.
    // The literal rows add a name with a leading "class " and names that must come through
    // unchanged.
    const struct
    {
        const char* typeName;
        const char* className;
    } classes[] = {
        {typeid(Hx::String).name(), "Hx::String"},
        {typeid(Dial).name(), "RegistryTest::Dial"},
        {"class Hx::Transform", "Hx::Transform"},
        {"void", "void"},
        {"undefined", "undefined"},
    };
    for (const auto& c : classes)
        EXPECT_EQ(RTTIInfo::ClassNameFromTypeName(c.typeName), c.className) << c.typeName;

    // The name starts after the last "::", or after the "&" if there is none, and a closing
    // parenthesis with the space before it is dropped: "&Transform::GetScaleZ )" gives GetScaleZ.
    const struct
    {
        const char* text;
        const char* name;
    } properties[] = {
        {"&Transform::GetPosX", "GetPosX"},
        {"&Hx::Phantom::SetEventName", "SetEventName"},
        {"&Transform::GetScaleZ )", "GetScaleZ"},
        {"&Transform::GetRotateY)", "GetRotateY"},
        {"&GetPlain", "GetPlain"},
    };
    for (const auto& c : properties)
        EXPECT_EQ(RTTIInfo::PropertyNameFromText(c.text), c.name) << c.text;
}

} // namespace
