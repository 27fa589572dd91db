/*
 * Checks the engine's component type table, its id enumeration and the factory's registrations
 * against a text file of expected values. The file is parsed afresh for each use, so the tests
 * share no parsed state. The first test compares table and enumeration, the second makes
 * components through a factory of its own, and the third walks the process-wide list of constant
 * records.
 */
#include "hexmoor/objects/ComponentTypes.h"
#include "game/RegisterComponentTypes.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ConstantType.h"
#include "hexmoor/objects/Component.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Type
{
    int id;
    std::string className;
    std::string name; // without the namespace
};

// The game's types and ids, written down apart from the engine's table.
struct ComponentFixture
{
    // Kept in file order, because the first test compares entry i with entry i of the engine's
    // table.
    std::vector<Type> types;
    // Keyed by the full enumerator name, "CID_" included, unlike the bare names in types.
    std::map<std::string, int> namedIds;
    // Takes the ids of both "id" and "none" lines; looking up a type for one of them must give
    // null.
    std::vector<int> idsWithoutType;
    std::map<std::string, int> records;
};

ComponentFixture ReadFixture()
{
    ComponentFixture fixture;
    std::ifstream file(TARVIC_TEST_DATA "/objects/component_types.txt");
    for (std::string line; std::getline(file, line);)
    {
        std::istringstream in(line);
        std::string kind, a, b;
        in >> kind >> a >> b;
        // The kind decides the field order: "type" and "id" lines put the number before the name,
        // "record" lines after it. A blank line or an unknown kind is skipped.
        if (kind == "type")
        {
            // For "Hx::GameObjectSpawner" the last colon is at index 3, so the name starts at
            // index 4; a class without a namespace is kept whole.
            const size_t colon = b.rfind(':');
            fixture.types.push_back({std::stoi(a), b, colon == std::string::npos ? b : b.substr(colon + 1)});
        }
        else if (kind == "id")
        {
            fixture.namedIds[b] = std::stoi(a);
            fixture.idsWithoutType.push_back(std::stoi(a));
        }
        else if (kind == "none")
            fixture.idsWithoutType.push_back(std::stoi(a));
        else if (kind == "record")
            fixture.records[a] = std::stoi(b);
    }
    return fixture;
}

TEST(ComponentTypes, TheTableListsEveryTypeInRegistrationOrder)
{
    const ComponentFixture fixture = ReadFixture();
    ASSERT_EQ(fixture.types.size(), 162u);
    ASSERT_EQ(fixture.idsWithoutType.size(), 9u);
    // Has to be an assertion that stops the test, since the loop below indexes the engine's table
    // up to the fixture's size.
    ASSERT_EQ(Hx::ComponentTypeCount, static_cast<int>(fixture.types.size()));
    for (size_t i = 0; i < fixture.types.size(); ++i)
    {
        SCOPED_TRACE(fixture.types[i].className);
        EXPECT_EQ(Hx::ComponentTypes[i].typeName, fixture.types[i].className);
        EXPECT_EQ(static_cast<int>(Hx::ComponentTypes[i].id), fixture.types[i].id);
        EXPECT_EQ(Hx::FindComponentType(fixture.types[i].name), &Hx::ComponentTypes[i]);
    }
    for (int id : fixture.idsWithoutType)
        EXPECT_EQ(Hx::FindComponentType(id), nullptr) << id;
    // Ids with and without a type add up to the total: 162 + 9 = 171.
    EXPECT_EQ(fixture.types.size() + fixture.idsWithoutType.size(), static_cast<size_t>(Hx::CID_Total));

    // The enumeration names every type's id and the named ids without a type.
    const std::map<std::string, int> enumeration = {
#define HX_COMPONENT_TYPE(name, id, nameSpace, record) {"CID_" #name, Hx::CID_##name},
#define HX_COMPONENT_ID(name, id, record) {"CID_" #name, Hx::CID_##name},
#include "hexmoor/objects/ComponentTypeTable.h"
#undef HX_COMPONENT_ID
#undef HX_COMPONENT_TYPE
    };
    // Whole maps are compared, so an enumerator missing from the fixture fails as surely as one
    // missing from the table.
    std::map<std::string, int> expected = fixture.namedIds;
    for (const Type& type : fixture.types)
        expected["CID_" + type.name] = type.id;
    expected["CID_Total"] = 171;
    EXPECT_EQ(enumeration, expected);
}

TEST(ComponentTypes, EveryRegisteredTypeReportsItsOwnId)
{
    Hx::Factory_ factory;
    RegisterComponentTypes(factory);

    int withCreator = 0;
    // The loop's reference to a member of the returned temporary keeps the whole fixture alive
    // until the loop ends.
    for (const Type& type : ReadFixture().types)
    {
        SCOPED_TRACE(type.className);
        if (!factory.HasCreator(type.id))
            continue;
        ++withCreator;
        EXPECT_EQ(factory.GetComponentName(type.id), type.name);
        EXPECT_EQ(factory.GetComponentId(type.name), type.id);
        Hx::Component* component = factory.CreateComponent(type.id);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->VGetID(), type.id);
        EXPECT_EQ(component->GetComponentId(), type.id);
        factory.DestroyComponent(component);
    }
    // Types without a creator are skipped above, so an empty registration would otherwise pass
    // unnoticed.
    EXPECT_GE(withCreator, 1);
    EXPECT_TRUE(factory.HasCreator(0));
    EXPECT_EQ(factory.GetComponentId("GameObjectSpawner"), 3);
    // The factory knows types by their bare names; a qualified one gives -1.
    EXPECT_EQ(factory.GetComponentId("Hx::GameObjectSpawner"), -1);

    for (int id : ReadFixture().idsWithoutType)
    {
        EXPECT_FALSE(factory.HasCreator(id)) << id;
        EXPECT_EQ(factory.CreateComponent(id), nullptr) << id;
    }
}

// The game's process holds the engine's records of its named ids.
TEST(ComponentTypes, TheEnginesNamedIdsHaveRecords)
{
    std::map<std::string, int> records;
    // The list mixes constants of different types, and the cast picks out the component ids.
    for (const Hx::IConstantType* record = Hx::IConstantType::First(); record; record = record->Next())
        if (const auto* id = dynamic_cast<const Hx::ConstantType<Hx::ComponentID>*>(record))
            records[id->GetName()] = id->GetValue();
    EXPECT_EQ(records, ReadFixture().records);
}

} // namespace
