#include "hexmoor/objects/ComponentTypes.h"
#include "game/RegisterComponentTypes.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/levels/Factory.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{

TEST(ComponentTypes, EveryRegisteredTypeReportsItsOwnId)
{
    Hx::Factory_ factory;
    RegisterComponentTypes(factory);

    std::set<int> ids;
    std::set<std::string> names;
    int withCreator = 0;
    for (const Hx::ComponentType& type : Hx::ComponentTypes)
    {
        SCOPED_TRACE(type.typeName);
        EXPECT_TRUE(ids.insert(type.id).second);
        const std::string name(type.typeName);
        const std::string shortName =
            name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1);
        EXPECT_TRUE(names.insert(shortName).second);
        if (!factory.HasCreator(type.id))
            continue;
        ++withCreator;
        EXPECT_EQ(factory.GetComponentName(type.id), shortName);
        EXPECT_EQ(factory.GetComponentId(shortName), static_cast<int>(type.id));
        Hx::Component* component = factory.CreateComponent(type.id);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->VGetID(), static_cast<int>(type.id));
        EXPECT_EQ(component->GetComponentId(), static_cast<int>(type.id));
        factory.DestroyComponent(component);
    }
    EXPECT_GE(withCreator, 1);
    EXPECT_TRUE(factory.HasCreator(Hx::CID_Transform));

    // The ids that name no type.
    for (int id : {1, 4, 5, 6, 7, 15, 37, 58, 112})
    {
        EXPECT_EQ(ids.count(id), 0u) << id;
        EXPECT_EQ(factory.CreateComponent(id), nullptr) << id;
    }
    EXPECT_EQ(ids.size() + 9, static_cast<size_t>(Hx::CID_Total));
    EXPECT_EQ(*ids.rbegin(), Hx::CID_Total - 1);
}

} // namespace
